// jacobmat: the Jacobians of the inviscid fluxes.
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"

namespace bostra {

// Differentiates the fluxes with p written as a function of the conservative state. UVECT(1) must
// be nonzero, and the pressure enters only through c^2.
void jacobmat(rt::fvec<const double> UVECT, rt::fmat<double> AJAC, rt::fmat<double> BJAC) {
    const auto& W = cmat1.W;
    const double u = UVECT(2), v = UVECT(3);
    const double c2 = W(1) * UVECT(4) / UVECT(1);
    const double q2 = u * u + v * v;
    const double h = c2 / W(2);  // c^2/(GAMMA - 1)
    const double Ht = h + q2 / 2;
    // The derivative of p in rho at fixed momentum and energy; the one in E is W(2).
    const double half = W(6) * q2;
    // Equals Ht - half, so entry (4, 1) is the velocity times (half - Ht).
    const double kin = h + W(7) * q2;

    AJAC(1, 1) = 0;
    AJAC(1, 2) = 1;
    AJAC(1, 3) = 0;
    AJAC(1, 4) = 0;
    // For u = 1, v = 0 and GAMMA near 1.4 this is 0.2 - 1 = -0.8.
    AJAC(2, 1) = half - u * u;
    AJAC(2, 2) = W(4) * u;
    AJAC(2, 3) = -W(2) * v;
    AJAC(2, 4) = W(2);
    AJAC(3, 1) = -u * v;
    AJAC(3, 2) = v;
    AJAC(3, 3) = u;
    AJAC(3, 4) = 0;
    AJAC(4, 1) = -u * kin;
    AJAC(4, 2) = Ht - W(2) * u * u;
    AJAC(4, 3) = -W(2) * u * v;
    AJAC(4, 4) = W(1) * u;

    BJAC(1, 1) = 0;
    BJAC(1, 2) = 0;
    BJAC(1, 3) = 1;
    BJAC(1, 4) = 0;
    BJAC(2, 1) = -u * v;
    BJAC(2, 2) = v;
    BJAC(2, 3) = u;
    BJAC(2, 4) = 0;
    BJAC(3, 1) = half - v * v;
    BJAC(3, 2) = -W(2) * u;
    BJAC(3, 3) = W(4) * v;
    BJAC(3, 4) = W(2);
    BJAC(4, 1) = -v * kin;
    BJAC(4, 2) = -W(2) * u * v;
    BJAC(4, 3) = Ht - W(2) * v * v;
    BJAC(4, 4) = W(1) * v;
}

}  // namespace bostra
