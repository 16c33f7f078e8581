// errindxy: the internal-energy gradient indicator of one element and its two directional parts.
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/menus/usertg0/indicator_element.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"

namespace bostra {

void errindxy(int NEL, double& ERR, double& ERR1, double& ERR2, rt::fmat<const double> U) {
    IndicatorElement E;
    indicator_element(NEL, E);
    // The element's number, values and degree-of-freedom count go into the shared block cpreso, so
    // a call overwrites what an earlier element left there.
    cpreso.NEL = NEL;
    indicator_gather(NEL, U, 4, cpreso.UELOLD.view(), cpreso.NDOF, cpreso.LOC.view());
    double A1 = 0, A2 = 0;
    for (int i = 1; i <= E.NINT; ++i)
        for (int j = 1; j <= E.NINT; ++j) {
            IndicatorPoint P;
            indicator_point(E, indicator_abscissa(E, i), indicator_abscissa(E, j), P);
            rt::Arr1<double, 4> C, CX, CY;
            indicator_state(P, cpreso.NDOF, std::as_const(cpreso.UELOLD).view(), C.view(), CX.view(), CY.view());
            const double rho = C(1), m = C(2), n = C(3);
            // The internal energy per volume is C(4) - (m^2 + n^2) / (2 rho), and the next lines
            // differentiate it by the chain rule. With rho = 2, m = 4, n = 0, q2 is 2; x
            // derivatives 1, 3, 0, 10 then give Ex = 10 - 4 * 3 / 2 + 1 * 2 = 6.
            const double q2 = (m * m + n * n) / (2 * rho * rho);
            const double Ex = CX(4) - (n * CX(3) + m * CX(2)) / rho + CX(1) * q2;
            const double Ey = CY(4) - (n * CY(3) + m * CY(2)) / rho + CY(1) * q2;
            const double D1 = P.T1[0] * Ex + P.T1[1] * Ey, D2 = P.T2[0] * Ex + P.T2[1] * Ey;
            const double w = P.DET * indicator_weight(E, i, j);
            A1 += D1 * D1 * w;
            A2 += D2 * D2 * w;
        }
    ERR = std::sqrt(E.H1 * E.H1 + E.H2 * E.H2) * std::sqrt(A1 + A2);
    // H1 and H2 each appear as a divisor here or below, so both must be nonzero.
    ERR1 = E.H1 * std::sqrt(A1 / E.H2);
    ERR2 = E.H2 * std::sqrt(A2 / E.H1);
}

}  // namespace bostra
