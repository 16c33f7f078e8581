// convert: the primitive variables of a flow state.
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

double state_pressure(double RHO, double M, double N, double E) {
    const double u = M / RHO, v = N / RHO;
    return cmat1.W(2) * (E - (M * u + N * v) / 2);
}

void convert(rt::fvec<const double> CVECT, rt::fvec<double> UVECT) {
    const double rho = CVECT(1);
    // Not a number fails the test as well: it must not reach the fluxes.
    if (!(rho >= kStateFloor)) {
        rt::term_write(rt::fmt::free("NEGATIVE DENSITY!", rho));
        ffld::sstop(0, "CONVERT");
    }
    const double m = CVECT(2), n = CVECT(3);
    const double u = m / rho, v = n / rho;
    double p = state_pressure(rho, m, n, CVECT(4));
    if (p < kStateFloor) {
        rt::term_write(rt::fmt::free("NEGATIVE PRESSURE! ", p));
        p = kStateFloor;
        ++cconvert.CLIPS;
    }
    UVECT(1) = rho;
    UVECT(2) = u;
    UVECT(3) = v;
    UVECT(4) = p;
}

}  // namespace bostra
