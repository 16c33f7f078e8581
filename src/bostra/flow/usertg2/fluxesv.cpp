// fluxesv: the viscous fluxes of a flow state and its gradients.
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"

namespace bostra {

// Builds the viscous fluxes in two stages: temperature and getvisc give the viscosity, stresses
// turns it into the tensor, and the work of the stresses fills component 4. That result is kept
// without conduction in the 0 views, then copied and completed with the heat term. CVECT and UVECT
// must belong to the same state, and cmat21 must be filled first.
void fluxesv(rt::fvec<const double> UVECT, rt::fvec<const double> CVECT, rt::fvec<const double> CVECTX,
             rt::fvec<const double> CVECTY, rt::fvec<double> FFLUXV, rt::fvec<double> GFLUXV, rt::fvec<double> FFLUXV0,
             rt::fvec<double> GFLUXV0) {
    const gutil::Trace t(gutil::routine<"fluxesv">, "FLUXESV");
    const double rho = CVECT(1), m = CVECT(2), n = CVECT(3), E = CVECT(4);
    const double u = UVECT(2), v = UVECT(3);
    // Only the trace reads e; temperature derives its own from CVECT.
    const double e = (E - (m * m + n * n) / (2 * rho)) / rho;
    double T = 0, TX = 0, TY = 0;
    temperature(CVECT, CVECTX, CVECTY, T, TX, TY);
    double RMU = 0, RLAM = 0;
    getvisc(T, RMU, RLAM);
    const double k = RMU / cmat21.W(1);
    double TAUXX = 0, TAUYY = 0, TAUXY = 0;
    stresses(CVECT, CVECTX, CVECTY, RLAM, RMU, TAUXX, TAUYY, TAUXY);
    FFLUXV0(1) = 0;
    FFLUXV0(2) = TAUXX;
    FFLUXV0(3) = TAUXY;
    FFLUXV0(4) = u * TAUXX + v * TAUXY;
    GFLUXV0(1) = 0;
    GFLUXV0(2) = TAUXY;
    GFLUXV0(3) = TAUYY;
    GFLUXV0(4) = u * TAUXY + v * TAUYY;
    for (int i = 1; i <= 4; ++i) {
        FFLUXV(i) = FFLUXV0(i);
        GFLUXV(i) = GFLUXV0(i);
    }
    // Conduction enters the energy component alone, after the copy, so FFLUXV0 and GFLUXV0 stay
    // free of it.
    FFLUXV(4) += k * TX;
    GFLUXV(4) += k * TY;
    t.value("TAU", e).value("TAU", RMU).value("TAU", RLAM);
    t.array("FFLUXV", FFLUXV).array("GFLUXV", GFLUXV);
}

}  // namespace bostra
