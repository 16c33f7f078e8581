// viscpp: the Jacobians of the viscous fluxes in the state, at fixed gradients and viscosity.
#include <algorithm>

#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/trace.hpp"
#include "runtime/widen.hpp"

namespace bostra {

// Writes closed-form derivatives of the viscous x flux (third index 1) and y flux (2) by density,
// momenta and energy. Viscosity and stresses come first, then the momentum rows, which the energy
// rows reuse through the product rule.
void viscpp(rt::fvec<const double> CVECT, rt::fvec<const double> DU, rt::farr3<double> PP) {
    const gutil::Trace t(gutil::routine<"viscpp">, "VISCPP");
    // Row 1 stays zero because mass has no viscous flux, and column 4 of rows 2 and 3 because the
    // stresses do not depend on energy.
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 4; ++j)
            for (int i = 1; i <= 4; ++i) PP(i, j, k) = 0;
    double RMU = 0, RLAM = 0;
    getvisc(temperature(CVECT), RMU, RLAM);
    const double kp = cmat.GAMMA * RMU / cmat2.PRNUM;
    const double m = CVECT(2), n = CVECT(3), E = CVECT(4);
    // The floor keeps the divisions by powers of density finite when density is zero or negative.
    const double rf = std::max(rt::widen(1.0e-10f), CVECT(1));
    const double rf2 = rf * rf, rf3 = rf2 * rf;
    const double u = m / rf, v = n / rf;
    double TXX = 0, TYY = 0, TXY = 0;
    stresses(CVECT, DU, DU.from(5), RLAM, RMU, TXX, TYY, TXY);
    const double rx = DU(1), mx = DU(2), nx = DU(3), Ex = DU(4);
    const double ry = DU(5), my = DU(6), ny = DU(7), Ey = DU(8);
    // These factors build in a second viscosity of -2/3 RMU; the rows match the stresses above
    // only while RLAM has that value.
    const double f43 = 4.0 / 3.0 * RMU, f23 = 2.0 / 3.0 * RMU;
    const double a = 2 * E / rf - 3 * u * u - 3 * v * v;

    // P1 = dFV/dCVECT
    PP(2, 1, 1) = f23 * (ny / rf2 + 4 * m * rx / rf3 - 2 * mx / rf2 - 2 * n * ry / rf3);
    // With RMU 3, rf 2 and rx 1, f43 is 4 and the entry is -4 * 1 / 4 = -1.
    PP(2, 2, 1) = -f43 * rx / rf2;
    PP(2, 3, 1) = f23 * ry / rf2;
    PP(3, 1, 1) = RMU * (2 * n * rx / rf3 + 2 * m * ry / rf3 - my / rf2 - nx / rf2);
    PP(3, 2, 1) = -RMU * ry / rf2;
    PP(3, 3, 1) = -RMU * rx / rf2;
    const double Qx = kp / rf2 * (a * rx + 2 * u * mx + 2 * v * nx - Ex);
    // Needs rows 2 and 3 already filled: stress work is u*TXX + v*TXY, and its last term comes
    // from du/drho = -m/rf2.
    PP(4, 1, 1) = Qx + u * PP(2, 1, 1) + v * PP(3, 1, 1) - (m * TXX + n * TXY) / rf2;
    PP(4, 2, 1) = kp * (2 * u * rx - mx) / rf2 + TXX / rf + u * PP(2, 2, 1) + v * PP(3, 2, 1);
    PP(4, 3, 1) = kp * (2 * v * rx - nx) / rf2 + TXY / rf + u * PP(2, 3, 1) + v * PP(3, 3, 1);
    PP(4, 4, 1) = -kp * rx / rf2;

    // P2 = dGV/dCVECT
    for (int j = 1; j <= 4; ++j) PP(2, j, 2) = PP(3, j, 1);
    PP(3, 1, 2) = f23 * (mx / rf2 + 4 * n * ry / rf3 - 2 * ny / rf2 - 2 * m * rx / rf3);
    PP(3, 2, 2) = f23 * rx / rf2;
    PP(3, 3, 2) = -f43 * ry / rf2;
    const double Qy = kp / rf2 * (a * ry + 2 * u * my + 2 * v * ny - Ey);
    PP(4, 1, 2) = Qy + u * PP(2, 1, 2) + v * PP(3, 1, 2) - (m * TXY + n * TYY) / rf2;
    PP(4, 2, 2) = kp * (2 * u * ry - my) / rf2 + TXY / rf + u * PP(2, 2, 2) + v * PP(3, 2, 2);
    PP(4, 3, 2) = kp * (2 * v * ry - ny) / rf2 + TYY / rf + u * PP(2, 3, 2) + v * PP(3, 3, 2);
    PP(4, 4, 2) = -kp * ry / rf2;

    if (t) {
        const double tau[3] = {TXX, TYY, TXY};
        t.array("TAU", rt::fvec<const double>(tau, 3)).array("U", CVECT, 1, 4).array("DU", DU, 1, 8);
        t.value("F43", f43).value("RHO2", rf2);
    }
}

}  // namespace bostra
