// inflovec: the inflow and initial state at a point.
#include <cmath>

#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"

namespace bostra {

// Chooses density, velocity and pressure on one side of the shock line or the other, then converts
// them to conservative form. RMACH must be nonzero on both paths.
void inflovec(double X, double Y, rt::fvec<double> CVECT, rt::fvec<double> DCVX, rt::fvec<double> DCVY) {
    const gutil::Trace t(gutil::routine<"inflovec">, "INFLOVEC");
    const double g = cmat.GAMMA;
    double rho = 1, u = 1, v = 0;
    double p = 0;
    const bool below = cshock.IMPSHOCK == 1 && cshockr.ASHOCK * X + cshockr.BSHOCK * Y + cshockr.CSHOCK <= 0;
    if (below) {
        rho = cshockr.RO21;
        // Mach number ratio times sound speed ratio, the root of the temperature ratio, gives
        // speed relative to the free stream.
        const double speed = cshockr.RMACH21 * std::sqrt(cshockr.THETA21);
        u = cshockr.COSANG * speed;
        v = cshockr.SINANG * speed;
        p = cshockr.THETA21 * cshockr.RO21 / (g * cmat2.RMACH * cmat2.RMACH);
    } else {
        // With RMACH = 2, c = 0.5 and p = 0.25/GAMMA, about 0.179.
        const double c = std::sqrt(u * u + v * v) / cmat2.RMACH;
        p = rho * c * c / g;
    }
    CVECT(1) = rho;
    CVECT(2) = rho * u;
    CVECT(3) = rho * v;
    // Inverts state_pressure, so convert recovers p up to rounding.
    CVECT(4) = p / cmat1.W(2) + rho * (u * u + v * v) / 2;
    for (int k = 1; k <= 4; ++k) DCVX(k) = DCVY(k) = 0;
    t.value("IMPSHOCK", cshock.IMPSHOCK).value("XCOORD", X).value("YCOORD", Y).array("CVECT", CVECT, 1, 4);
}

}  // namespace bostra
