// fluxese: the inviscid fluxes of a flow state.
#include "bostra/flow/usertg2/usertg2.hpp"

namespace bostra {

// Convective terms multiply momentum or E from CVECT by velocity from UVECT, so both views must
// describe one state. The pressure is convert's, already raised to its floor.
void fluxese(rt::fvec<const double> UVECT, rt::fvec<const double> CVECT, rt::fvec<double> FFLUX,
             rt::fvec<double> GFLUX) {
    const double u = UVECT(2), v = UVECT(3), p = UVECT(4);
    const double m = CVECT(2), n = CVECT(3), E = CVECT(4);
    FFLUX(1) = m;
    FFLUX(2) = m * u + p;
    FFLUX(3) = n * u;
    FFLUX(4) = (E + p) * u;
    GFLUX(1) = n;
    GFLUX(2) = m * v;
    GFLUX(3) = n * v + p;
    GFLUX(4) = (E + p) * v;
}

}  // namespace bostra
