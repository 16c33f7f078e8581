// errind: the density gradient indicator of one element.
#include <cmath>
#include <utility>

#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/menus/usertg0/indicator_element.hpp"

namespace bostra {

// Gathers only the first component of U into local arrays, so unlike errindxy it leaves cpreso
// untouched, then sums the squared gradient over the NINT x NINT points of the element.
void errind(int NEL, double& ERROR, rt::fmat<const double> U) {
    IndicatorElement E;
    indicator_element(NEL, E);
    rt::Arr2<double, kMaxElementDofs, 1> UEL;
    rt::Arr1<int, 9> LOC;
    int NDOF = 0;
    indicator_gather(NEL, U, 1, UEL.view(), NDOF, LOC.view());
    double sum = 0;
    for (int i = 1; i <= E.NINT; ++i)
        for (int j = 1; j <= E.NINT; ++j) {
            IndicatorPoint P;
            indicator_point(E, indicator_abscissa(E, i), indicator_abscissa(E, j), P);
            double rx = 0, ry = 0;
            for (int l = 1; l <= NDOF; ++l) {
                rx += P.PHIX(l) * UEL(l, 1);
                ry += P.PHIY(l) * UEL(l, 1);
            }
            sum += (rx * rx + ry * ry) * P.DET * indicator_weight(E, i, j);
        }
    // An order of 0 or 1 counts as 1, which keeps the division below defined. With HMAX = 0.5 and
    // order 2 the root of the integral is scaled by 0.25 / 4 = 0.0625.
    const double p = E.NORD(9) <= 1 ? 1.0 : E.NORD(9);
    ERROR = std::sqrt(sum) * E.HMAX * E.HMAX / (p * p);
}

}  // namespace bostra
