// bointg, eigen, symmetr, bcoeff4: the side rule of the flow problem's boundary integrals, the
// characteristic data of the normal flux, the estimators' symmetrising matrix and the empty
// boundary term of the projection problems.
#include <cmath>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"

namespace bostra {

void bointg(int NORDS, int KINDS, rt::fvec<double> XBND, rt::fvec<double> WBND, int& NINTB) {
    if (KINDS >= 1 && KINDS <= 4) {
        NINTB = cboint.IBOINT == 0 ? NORDS + 1 : NORDS;
        if (NINTB >= 2) {
            for (int i = 1; i <= NINTB; ++i) {
                XBND(i) = cint1l.XL(i, NINTB);
                WBND(i) = cint1l.WL(i, NINTB);
            }
            return;
        }
        // No Lobatto rule has a single point: the midpoint rule integrates the side instead.
        NINTB = 1;
    } else {
        NINTB = NORDS + 1;
    }
    for (int i = 1; i <= NINTB; ++i) {
        XBND(i) = cint.XG(i, NINTB);
        WBND(i) = cint1.WG(i, NINTB);
    }
}

void eigen(rt::fvec<const double> W, double XNORM, double YNORM, rt::fvec<double> EIGV, rt::fmat<double> EIGL,
           rt::fmat<double> EIGR) {
    const double g = cmat1.W(1), g1 = cmat1.W(2);
    const double rho = W(1), u = W(2), v = W(3), p = W(4);
    const double c2 = g * p / rho, c = std::sqrt(c2);
    const double un = u * XNORM + v * YNORM;
    const double q2 = u * u + v * v;
    const double H = c2 / g1 + q2 / 2;
    const double s = XNORM * v - YNORM * u;
    EIGV(1) = un - c;
    EIGV(2) = un;
    EIGV(3) = un;
    EIGV(4) = un + c;
    const double r[4][4] = {{1, u - XNORM * c, v - YNORM * c, H - un * c},
                            {0, YNORM * c, -XNORM * c, -c * s},
                            {1, u, v, q2 / 2},
                            {1, u + XNORM * c, v + YNORM * c, H + un * c}};
    const double t = 2 * c2;
    const double l[4][4] = {{(c * un + g1 * q2 / 2) / t, (-g1 * u - XNORM * c) / t, (-g1 * v - YNORM * c) / t, g1 / t},
                            {s / c, YNORM / c, -XNORM / c, 0},
                            {g1 * (H - q2) / c2, g1 * u / c2, g1 * v / c2, -g1 / c2},
                            {(g1 * q2 / 2 - c * un) / t, (XNORM * c - g1 * u) / t, (YNORM * c - g1 * v) / t, g1 / t}};
    for (int k = 1; k <= 4; ++k)
        for (int i = 1; i <= 4; ++i) {
            EIGR(k, i) = r[k - 1][i - 1];
            EIGL(k, i) = l[k - 1][i - 1];
        }
}

void symmetr(rt::fvec<const double> U, rt::fvec<const double> UX, rt::fvec<const double> UY, rt::fmat<double> S,
             rt::fmat<double> S2, rt::fmat<double> S3) {
    symmetre(U, UX, UY, S, S2, S3);
}

void bcoeff4(int /*NEL*/, int /*MXEQNS*/, int /*KINDS*/, int /*NRBND*/, double /*XA*/, double /*YA*/,
             double /*XNORM*/, double /*YNORM*/, double /*XTANG*/, double /*YTANG*/, const SidePoint& /*S*/,
             rt::fmat<double> ATT, rt::fmat<double> BT, rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT,
             rt::fvec<double> G) {
    const int n = ceqsys.NREQNS;
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) ATT(i, j) = BT(i, j) = PT(i, j) = C(i, j) = 0;
        GT(j) = G(j) = 0;
    }
}

}  // namespace bostra
