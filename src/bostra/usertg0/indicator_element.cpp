// The element indicators' shared view of one element.
#include "bostra/usertg0/indicator_element.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/elem_blocks.hpp"
#include "bostra/constrn2/constrn2.hpp"
#include "bostra/dbase21/dbase21.hpp"
#include "bostra/elem/elem.hpp"
#include "gutil/utils.hpp"

namespace bostra {

// Finds the element's row in celem first, because the nicknames are looked up by row.
// indicator_point and the two table lookups below read what is set here, so E must be filled
// before they are called.
void indicator_element(int NEL, IndicatorElement& E) {
    E.NEL = NEL;
    findno(NEL, E.ROW);
    nodcor(NEL, E.XNOD.view());
    int high = 1;
    for (int j = 1; j <= 9; ++j) {
        int node = 0, order = 0;
        gutil::decode(celem.nick(j, E.ROW), node, order);
        E.NORD(j) = std::abs(order);
        if (j >= 5) high = std::max(high, E.NORD(j));
    }
    // The largest order among nodes 5 to 9, taken without its sign and at least 1, plus one picks
    // the integration rule. Order 3 gives 4, and order 10 is held at 10.
    E.NINT = std::min(high + 1, 10);
    const auto& X = E.XNOD;
    auto dist = [&X](int a, int b) { return std::hypot(X(1, b) - X(1, a), X(2, b) - X(2, a)); };
    E.H1 = dist(1, 2);
    E.H2 = dist(1, 4);
    E.HMAX = std::max({dist(1, 2), dist(2, 3), dist(3, 4), dist(4, 1)});
}

// Every column passes the same NDOF and LOC to solelm. With NCOL below 1 nothing is called and all
// outputs keep the caller's values.
void indicator_gather(int NEL, rt::fmat<const double> U, int NCOL, rt::fmat<double> UEL, int& NDOF,
                      rt::fvec<int> LOC) {
    for (int k = 1; k <= NCOL; ++k) solelm(NEL, NDOF, LOC, UEL.col(k), U.col(k));
}

void indicator_point(const IndicatorElement& E, double XI, double ETA, IndicatorPoint& P) {
    bjcbian(std::as_const(E.XNOD).view(), XI, ETA, P.XXI, P.XETA, P.YXI, P.YETA, P.X, P.Y, P.XIX, P.XIY, P.ETAX,
            P.ETAY, P.DET);
    const double L1 = std::hypot(P.XXI, P.YXI), L2 = std::hypot(P.XETA, P.YETA);
    P.T1[0] = P.XXI / L1;
    P.T1[1] = P.YXI / L1;
    P.T2[0] = P.XETA / L2;
    P.T2[1] = P.YETA / L2;
    rt::Arr1<double, 81> PXI, PETA;
    shape2(E.NORD.view(), XI, ETA, P.PHI.view());
    dshap2(E.NORD.view(), XI, ETA, PXI.view(), PETA.view());
    // Chain rule from XI, ETA to x, y. It uses the inverse derivatives that bjcbian left in P, so
    // that call has to come first.
    for (int i = 1; i <= 81; ++i) {
        P.PHIX(i) = PXI(i) * P.XIX + PETA(i) * P.ETAX;
        P.PHIY(i) = PXI(i) * P.XIY + PETA(i) * P.ETAY;
    }
}

double indicator_weight(const IndicatorElement& E, int I, int J) { return cint.WG2(I, J, E.NINT); }
double indicator_abscissa(const IndicatorElement& E, int I) { return cint.XG(I, E.NINT); }

}  // namespace bostra
