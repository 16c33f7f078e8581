// The element indicators' shared view of one element.
#include "bostra/menus/usertg0/indicator_element.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/utils.hpp"

namespace bostra {

// Prepares the data of one element and evaluates a solution at points inside it. Geometry, orders
// and rule come first, because the point data read the node coordinates and orders. The state at a
// point then combines its shape functions with the gathered degrees of freedom, and the quotient
// rule turns the result into primitive gradients.
void indicator_element(int NEL, IndicatorElement& E) {
    E.NEL = NEL;
    findno(NEL, E.ROW);
    nodcor(NEL, E.XNOD.view());
    int high = 1;
    for (int j = 1; j <= 9; ++j) {
        int node = 0, order = 0;
        gutil::decode(celem.nick(j, E.ROW), node, order);
        E.NORD(j) = std::abs(order);
        // Only nodes 5 to 9 raise the order, so a highest order of 3 gives four Gauss points. The
        // rule stays between two and ten.
        if (j >= 5) high = std::max(high, E.NORD(j));
    }
    E.NINT = std::min(high + 1, 10);
    const auto& X = E.XNOD;
    auto dist = [&X](int a, int b) { return std::hypot(X(1, b) - X(1, a), X(2, b) - X(2, a)); };
    E.H1 = dist(1, 2);
    E.H2 = dist(1, 4);
    E.HMAX = std::max({dist(1, 2), dist(2, 3), dist(3, 4), dist(4, 1)});
}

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
    rt::Arr1<double, kMaxElementDofs> PXI, PETA;
    shape2(E.NORD.view(), XI, ETA, P.PHI.view());
    dshap2(E.NORD.view(), XI, ETA, PXI.view(), PETA.view());
    for (int i = 1; i <= kMaxElementDofs; ++i) {
        // Chain rule through the inverse map, so the derivatives are in x and y.
        P.PHIX(i) = PXI(i) * P.XIX + PETA(i) * P.ETAX;
        P.PHIY(i) = PXI(i) * P.XIY + PETA(i) * P.ETAY;
    }
}

// Reads the rule through E.NINT, so a caller that changes NINT after indicator_element gets the
// weights and abscissas of the new rule.
double indicator_weight(const IndicatorElement& E, int I, int J) { return cint.WG2(I, J, E.NINT); }
double indicator_abscissa(const IndicatorElement& E, int I) { return cint.XG(I, E.NINT); }

void indicator_state(const IndicatorPoint& P, int NDOF, rt::fmat<const double> UEL, rt::fvec<double> C,
                     rt::fvec<double> CX, rt::fvec<double> CY) {
    solevalu(4, NDOF, UEL, P.PHI.view(), P.PHIX.view(), P.PHIY.view(), C, CX, CY);
}

IndicatorGradients indicator_gradients(rt::fvec<const double> C, rt::fvec<const double> CX,
                                       rt::fvec<const double> CY, rt::fvec<double> W) {
    convert(C, W);
    IndicatorGradients G;
    G.rho = W(1);
    G.u = W(2);
    G.v = W(3);
    G.p = W(4);
    const double g1 = cmat1.W(2), m = C(2), n = C(3);
    G.rx = CX(1);
    G.ry = CY(1);
    // From m = rho u, m_x = rho_x u + rho u_x. With rho 2, u 3, rho_x 1 and m_x 11 this gives u_x
    // = (11 - 3) / 2 = 4. Density must not be zero.
    G.ux = (CX(2) - G.rx * G.u) / G.rho;
    G.uy = (CY(2) - G.ry * G.u) / G.rho;
    G.vx = (CX(3) - G.rx * G.v) / G.rho;
    G.vy = (CY(3) - G.ry * G.v) / G.rho;
    // Differentiates p = g1 (e - (m u + n v) / 2) by the product rule, so the velocity derivatives
    // above must be ready.
    G.px = g1 * (CX(4) - (n * G.vx + CX(2) * G.u + m * G.ux + CX(3) * G.v) / 2);
    G.py = g1 * (CY(4) - (n * G.vy + CY(2) * G.u + m * G.uy + CY(3) * G.v) / 2);
    return G;
}

}  // namespace bostra
