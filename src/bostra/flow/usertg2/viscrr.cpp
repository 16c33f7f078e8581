// viscrr: the Jacobians of the viscous fluxes in the state gradients.
#include <algorithm>

#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "runtime/widen.hpp"

namespace bostra {

// Writes the matrices that multiply the x and y gradients of the state to give the viscous fluxes.
// Those fluxes are linear in the gradients, so the state alone is enough input. The third index
// runs x flux then y flux for the x gradient, then the same pair for the y gradient.
void viscrr(rt::fvec<const double> CVECT, rt::farr3<double> RR) {
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 4; ++j)
            for (int i = 1; i <= 4; ++i) RR(i, j, k) = 0;
    double RMU = 0, RLAM = 0;
    getvisc(temperature(CVECT), RMU, RLAM);
    const double rf = std::max(rt::widen(1.0e-10f), CVECT(1));
    const double u = CVECT(2) / rf, v = CVECT(3) / rf;
    const double nu = RMU / rf;
    // Conduction acts on the gradient of internal energy, so kappa enters only blocks 1 and 4,
    // where flux and gradient share a direction.
    const double kappa = cmat.GAMMA * RMU / cmat2.PRNUM / rf;
    const double Er = CVECT(4) / rf;
    const double n43 = 4.0 / 3.0 * nu, n23 = 2.0 / 3.0 * nu, n13 = 1.0 / 3.0 * nu;

    // dFV/dCVECTX
    RR(2, 1, 1) = -n43 * u;
    RR(2, 2, 1) = n43;
    RR(3, 1, 1) = -nu * v;
    RR(3, 3, 1) = nu;
    RR(4, 1, 1) = (kappa - nu) * v * v + (kappa - n43) * u * u - kappa * Er;
    RR(4, 2, 1) = (n43 - kappa) * u;
    RR(4, 3, 1) = (nu - kappa) * v;
    RR(4, 4, 1) = kappa;
    // dGV/dCVECTX
    RR(2, 1, 2) = -nu * v;
    RR(2, 3, 2) = nu;
    RR(3, 1, 2) = n23 * u;
    RR(3, 2, 2) = -n23;
    // Sum of u times row 2 and v times row 3: -nu*u*v + n23*u*v. With nu 3, u 2 and v 1 that is -6
    // + 4 = -2.
    RR(4, 1, 2) = -n13 * u * v;
    RR(4, 2, 2) = -n23 * v;
    RR(4, 3, 2) = nu * u;
    // dFV/dCVECTY
    RR(2, 1, 3) = n23 * v;
    RR(2, 3, 3) = -n23;
    RR(3, 1, 3) = -nu * u;
    RR(3, 2, 3) = nu;
    RR(4, 1, 3) = -n13 * u * v;
    RR(4, 2, 3) = nu * v;
    RR(4, 3, 3) = -n23 * u;
    // dGV/dCVECTY
    RR(2, 1, 4) = -nu * u;
    RR(2, 2, 4) = nu;
    RR(3, 1, 4) = -n43 * v;
    RR(3, 3, 4) = n43;
    RR(4, 1, 4) = (kappa - n43) * v * v + (kappa - nu) * u * u - kappa * Er;
    RR(4, 2, 4) = (nu - kappa) * u;
    RR(4, 3, 4) = (n43 - kappa) * v;
    RR(4, 4, 4) = kappa;
}

}  // namespace bostra
