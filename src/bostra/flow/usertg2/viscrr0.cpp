// viscrr0: the shape of the natural artificial viscosity, the Jacobians of the viscous fluxes
// in the gradients for unit kinematic viscosity and no heat conduction.
#include <algorithm>

#include "bostra/flow/usertg2/usertg2.hpp"
#include "runtime/widen.hpp"

namespace bostra {

void viscrr0(rt::fvec<const double> CVECT, rt::farr3<double> RR0) {
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 4; ++j)
            for (int i = 1; i <= 4; ++i) RR0(i, j, k) = 0;
    const double rf = std::max(rt::widen(1.0e-10f), CVECT(1));
    const double u = CVECT(2) / rf, v = CVECT(3) / rf;
    const double f43 = 4.0 / 3.0, f23 = 2.0 / 3.0, f13 = 1.0 / 3.0;

    // x flux, x gradient
    RR0(2, 1, 1) = -f43 * u;
    RR0(2, 2, 1) = f43;
    RR0(3, 1, 1) = -v;
    RR0(3, 3, 1) = 1;
    RR0(4, 1, 1) = -f43 * u * u - v * v;
    RR0(4, 2, 1) = f43 * u;
    RR0(4, 3, 1) = v;
    // y flux, x gradient
    RR0(2, 1, 2) = -v;
    RR0(2, 3, 2) = 1;
    RR0(3, 1, 2) = f23 * u;
    RR0(3, 2, 2) = -f23;
    RR0(4, 1, 2) = -f13 * u * v;
    RR0(4, 2, 2) = -f23 * v;
    RR0(4, 3, 2) = u;
    // x flux, y gradient
    RR0(2, 1, 3) = f23 * v;
    RR0(2, 3, 3) = -f23;
    RR0(3, 1, 3) = -u;
    RR0(3, 2, 3) = 1;
    RR0(4, 1, 3) = -f13 * u * v;
    RR0(4, 2, 3) = v;
    RR0(4, 3, 3) = -f23 * u;
    // y flux, y gradient
    RR0(2, 1, 4) = -u;
    RR0(2, 2, 4) = 1;
    RR0(3, 1, 4) = -f43 * v;
    RR0(3, 3, 4) = f43;
    RR0(4, 1, 4) = -u * u - f43 * v * v;
    RR0(4, 2, 4) = u;
    RR0(4, 3, 4) = f43 * v;
}

}  // namespace bostra
