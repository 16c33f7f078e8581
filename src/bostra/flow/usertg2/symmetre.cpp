// symmetre: the symmetrising matrix of a flow state.
#include <cmath>

#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

// Fills ASYM with the second derivatives of -rho ln(e/rho^GAMMA) in (rho, m, n, E), where e is the
// internal energy per volume. That makes it symmetric, so only the upper triangle is computed.
void symmetre(rt::fvec<const double> CVECT, rt::fvec<const double> /*CVECTX*/, rt::fvec<const double> /*CVECTY*/,
              rt::fmat<double> ASYM, rt::fmat<double> ASYMX, rt::fmat<double> ASYMY) {
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) ASYMX(i, j) = ASYMY(i, j) = 0;
    const double rho = CVECT(1);
    // The negated test also stops the run when the density is not a number.
    if (!(rho >= kStateFloor)) {
        rt::term_write(rt::fmt::free("DENSITY IN SYMMETR = ", rho));
        ffld::sstop(0, "SYMMETRE");
    }
    const double U2 = CVECT(2), U3 = CVECT(3);
    const double u = U2 / rho, v = U3 / rho;
    const double k = rho * (u * u + v * v) / 2;
    double e = CVECT(4) - k;
    if (e < kStateFloor) {
        rt::term_write(rt::fmt::free("!!! INTERNAL ENERGY IN SYMMETR = ", e));
        // The root makes e2 about 1.0E-30, the floor itself; using the floor for e would give
        // 1.0E-60. The kinetic energy k is left as it was.
        e = std::sqrt(kStateFloor);
    }
    const double r = k / e;
    const double e2 = e * e;
    ASYM(1, 1) = (cmat1.W(1) + r * r) / rho;
    ASYM(1, 2) = -r * u / e;
    ASYM(1, 3) = -r * v / e;
    ASYM(1, 4) = (r - 1) / e;
    ASYM(2, 2) = (1 + U2 * u / e) / e;
    ASYM(2, 3) = U2 * v / e2;
    ASYM(2, 4) = -U2 / e2;
    ASYM(3, 3) = (1 + U3 * v / e) / e;
    ASYM(3, 4) = -U3 / e2;
    ASYM(4, 4) = rho / e2;
    // Copies the upper triangle down, so it must follow the assignments above.
    for (int j = 1; j <= 4; ++j)
        for (int i = j + 1; i <= 4; ++i) ASYM(i, j) = ASYM(j, i);
}

}  // namespace bostra
