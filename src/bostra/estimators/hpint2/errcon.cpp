// errcon, errconb, errconc: the local form of the estimator's problem at (trial e, test S e),
// e the error function of the local solution and S the symmetrising matrix of the old
// solution: over the element, on its boundary sides, and the convective term on its shared
// sides.
#include <algorithm>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/hpint2/hpint2_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/estimators/hpint2/estimator_point.hpp"
#include "bostra/estimators/hpint2/hpint2.hpp"
#include "gutil/trace.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

using Mat4 = rt::Arr2<double, kMxeqns, kMxeqns>;
using Vec4 = rt::Arr1<double, kMxeqns>;

// The symmetrising matrices of the old solution at a point.
struct ErrconSymmetrizer {
    // S at the point with its x and y derivatives, and the old state with its own derivatives from
    // which they are formed. They are overwritten by the next call of at, so products with them
    // must be taken first.
    Mat4 S, SX, SY;
    Vec4 CV, CVX, CVY;

    // From the element's old coefficients and its functions at the point.
    void at(int NDOF, rt::fvec<const double> PHI, rt::fvec<const double> PHIX, rt::fvec<const double> PHIY) {
        // All MAXNREQNS components are evaluated, since the matrices depend on the full state even
        // when fewer equations are solved.
        solution_at(cpreso.UELOLD.view(), ceqsys.MAXNREQNS, NDOF, PHI, PHIX, PHIY, CV.view(), CVX.view(), CVY.view());
        coeff_services().symmetr(CV.view(), CVX.view(), CVY.view(), S.view(), SX.view(), SY.view());
    }
};

// The error function at a point: E(I) = sum over K of FIERR((I - 1) NB + K) F(K), through the
// blank word when BLANK is set.
void errcon_error(rt::fvec<const double> FIERR, int NB, rt::fvec<const double> F, rt::fvec<double> E, bool BLANK = false) {
    // Passing PSI, PSIX or PSIY as F gives the error function or its x or y derivative. Components
    // above NREQNS are set to 0, because FIERR is read for NREQNS blocks only while the products
    // with S run over all kMxeqns components.
    for (int I = 1; I <= kMxeqns; ++I) {
        double e = 0;
        if (I <= ceqsys.NREQNS) {
            if (BLANK) {
                cblank.ACC = 0;
                // FIERR is grouped by equation: with NB = 5, I = 2 and K = 3 this reads entry 8,
                // the numbering used for the rows of the local matrix.
                for (int K = 1; K <= NB; ++K) cblank.ACC += FIERR((I - 1) * NB + K) * F(K);
                e = cblank.ACC;
            } else {
                for (int K = 1; K <= NB; ++K) e += FIERR((I - 1) * NB + K) * F(K);
            }
        }
        E(I) = e;
    }
}

// P = M V (+ P when ADD), for 4 x 4 M.
void errcon_apply(const Mat4& M, rt::fvec<const double> V, rt::fvec<double> P, bool ADD = false) {
    // V and P must be different arrays, as P is overwritten row by row while V is still being
    // read.
    for (int I = 1; I <= kMxeqns; ++I) {
        double s = ADD ? P(I) : 0.0;
        for (int L = 1; L <= kMxeqns; ++L) s += M(I, L) * V(L);
        P(I) = s;
    }
}

}  // namespace

// ERR is reset here, gets the interior integral, and is then passed on to errconb and errconc,
// which add their sides to it. It is returned as the value of the form, with no root taken, and
// may have either sign. The element must already be loaded in cpreso.
void errcon(rt::fvec<const int> NORD, rt::fmat<const double> XYEL, rt::fvec<const double> FIERR, double& ERR) {
    const gutil::Trace t(gutil::routine<"errcon">, "ERRCON");
    const int NRQ = ceqsys.NREQNS;
    const int NB = nrdofb(NORD(9));
    const int NDOF = cpreso.NDOF;
    // Two points more than the highest side order, taken as at least 1: orders 2, 3, 1, 1 give NG
    // = 5, so 25 points.
    const int NG = std::max({1, NORD(5), NORD(6), NORD(7), NORD(8)}) + 2;
    t.value("NREQNS", NRQ);
    ERR = 0;
    auto& S = cerrcon;
    InteriorCoefficients k;
    ErrconSymmetrizer y;
    rt::Arr1<double, kEnrichedFunctions> PSI, PSIX, PSIY;
    for (int IJNT = 1; IJNT <= NG; ++IJNT)
        for (int IINT = 1; IINT <= NG; ++IINT) {
            // The points are numbered row by row and p picks the column of the cerrcon arrays:
            // with NG = 4, IINT = 3 and IJNT = 2 it is 7.
            const int p = (IJNT - 1) * NG + IINT;
            const double xi = cint.XG(IINT, NG), eta = cint.XG(IJNT, NG);
            const rt::fvec<double> PHI = S.PHI.view().col(p), PHIX = S.PHIX.view().col(p), PHIY = S.PHIY.view().col(p);
            estimator_point(NORD, NDOF, XYEL, xi, eta, S.X(p), S.Y(p), S.DETJ(p), PHI, PHIX, PHIY, PSI.view(),
                            PSIX.view(), PSIY.view());
            const rt::fvec<double> E = S.FIVECT.view().col(p), EX = S.FIXVECT.view().col(p),
                                   EY = S.FIYVECT.view().col(p);
            errcon_error(FIERR, NB, PSI.view(), E);
            errcon_error(FIERR, NB, PSIX.view(), EX);
            errcon_error(FIERR, NB, PSIY.view(), EY);
            y.at(NDOF, PHI, PHIX, PHIY);
            const rt::fvec<double> P = S.PSIVECT.view().col(p), PX = S.PSIXVECT.view().col(p),
                                   PY = S.PSIYVECT.view().col(p);
            errcon_apply(y.S, E, P);
            // The test function is S e, so its x derivative is SX e + S e,x. The first call sets
            // PX and the second adds to it; in the other order the second term would be lost. With
            // S = 2, SX = 0.5, e = 4 and e,x = 3 the result is 2 + 6 = 8.
            errcon_apply(y.SX, E, PX);
            errcon_apply(y.S, EX, PX, true);
            errcon_apply(y.SY, E, PY);
            errcon_apply(y.S, EY, PY, true);
            // The indices and the functions of the point go in before the coefficient call, which
            // itself receives just X and Y.
            cmelem.IJNT = IJNT;
            interior_point(IINT, xi, eta, NDOF, PHI, PHIX, PHIY);
            k.call(S.X(p), S.Y(p));
            if (t) {
                t.value("IINT", IINT).value("IJNT", IJNT).value("X", S.X(p)).value("Y", S.Y(p));
                t.array("FIVECT", E, 1, NRQ).array("PSIVECT", P, 1, NRQ);
            }
            double sum = 0;
            for (int I = 1; I <= NRQ; ++I)
                for (int L = 1; L <= NRQ; ++L)
                    sum += P(I) * (k.C(I, L) * E(L) + k.B1(I, L) * EX(L) + k.B2(I, L) * EY(L)) +
                           PX(I) * (k.D1(I, L) * E(L) + k.A11(I, L) * EX(L) + k.A12(I, L) * EY(L)) +
                           PY(I) * (k.D2(I, L) * E(L) + k.A21(I, L) * EX(L) + k.A22(I, L) * EY(L));
            ERR += S.DETJ(p) * cint.WG2(IINT, IJNT, NG) * sum;
        }
    if (t) {
        // The two trace messages show the running total before the boundary sides and before the
        // shared sides, so the share of the boundary is their difference.
        rt::term_write(" BEFORE ERRCONB...");
        gutil::Trace::when("ERREST", true).value("ERR", ERR);
    }
    errconb(NORD, XYEL, FIERR, ERR);
    if (t) {
        rt::term_write(" BEFORE ERRCONC...");
        gutil::Trace::when("ERREST", true).value("ERR", ERR);
    }
    errconc(NORD, XYEL, FIERR, ERR);
}

// Adds the boundary sides to ERR without resetting it. The form is the one belemb puts into the
// local matrix, here with S e as the test function.
void errconb(rt::fvec<const int> NORD, rt::fmat<const double> XYEL, rt::fvec<const double> FIERR, double& ERR) {
    const gutil::Trace t(gutil::routine<"errconb">, "ERRCONB");
    const int NRQ = ceqsys.NREQNS;
    const int NB = nrdofb(NORD(9));
    const int NDOF = cpreso.NDOF;
    const int NEL = cpreso.NEL;
    t.value("NREQNS", NRQ);
    rt::Arr1<int, 8> IBC;
    decod2(NEL, 4, IBC.view());
    const auto& hooks = coeff_services();
    Mat4 BTT, BTU, BUT, BUU;
    Vec4 GT, GU, EX, EY, PX, PY;
    ErrconSymmetrizer y;
    rt::Arr1<double, kSidePoints> XBND, WBND;
    rt::Arr1<double, kEnrichedFunctions> PSI, PSIX, PSIY;
    auto& S = cerrconb;
    for (int s = 1; s <= 4; ++s) {
        if (IBC(4 + s) == 0) continue;
        int NINTB = 0;
        // The same request as in belemb, order plus one with the order at least 1, so the form is
        // integrated with the rule that built the matrix.
        hooks.bointg(std::max(NORD(4 + s), 1) + 1, IBC(s), XBND.view(), WBND.view(), NINTB);
        estimator_rule("ERRCONB", NINTB);
        for (int j = 1; j <= NINTB; ++j) {
            double xi = 0, eta = 0, X = 0, Y = 0, DETJ = 0;
            side_point(s, XBND(j), xi, eta);
            const rt::fvec<double> PHI(&S.PHI(1, j, s), kMaxElementDofs), PHIX(&S.PHIX(1, j, s), kMaxElementDofs),
                PHIY(&S.PHIY(1, j, s), kMaxElementDofs);
            estimator_point(NORD, NDOF, XYEL, xi, eta, X, Y, DETJ, PHI, PHIX, PHIY, PSI.view(), PSIX.view(),
                            PSIY.view());
            double TX = 0, TY = 0, DS = 0, NX = 0, NY = 0;
            side_frame(s, TX, TY, DS, NX, NY);
            const rt::fvec<double> E(&S.FIVECT(1, j, s), 4), P(&S.PSIVECT(1, j, s), 4), ET(&S.FITVECT(1, j, s), 4),
                PT(&S.PSITVECT(1, j, s), 4);
            // The sums go through the blank word here, as belemb's do, while errcon and errconc
            // use a local variable.
            errcon_error(FIERR, NB, PSI.view(), E, true);
            errcon_error(FIERR, NB, PSIX.view(), EX.view(), true);
            errcon_error(FIERR, NB, PSIY.view(), EY.view(), true);
            y.at(NDOF, PHI, PHIX, PHIY);
            errcon_apply(y.S, E, P);
            errcon_apply(y.SX, E, PX.view());
            errcon_apply(y.S, EX.view(), PX.view(), true);
            errcon_apply(y.SY, E, PY.view());
            errcon_apply(y.S, EY.view(), PY.view(), true);
            for (int I = 1; I <= kMxeqns; ++I) {
                // A boundary term sees the derivative along the side only: with tangent (0.6,
                // 0.8), EX = 5 and EY = 10, ET is 3 + 8 = 11. PT already contains the derivatives
                // of S, through PX and PY.
                ET(I) = TX * EX(I) + TY * EY(I);
                PT(I) = TX * PX(I) + TY * PY(I);
            }
            // Keep this ahead of bcoeff, whose side_point_of_blocks argument is taken after the
            // point has been set.
            boundary_point(s, j, xi, eta, NDOF, PHI, PHIX, PHIY);
            // GT and GU are filled because the hook returns them, but the loads are no part of the
            // form and are not used.
            hooks.bcoeff(NEL, kMxeqns, IBC(s), IBC(4 + s), X, Y, NX, NY, TX, TY, side_point_of_blocks(), BTT.view(),
                         BTU.view(), BUT.view(), BUU.view(), GT.view(), GU.view());
            if (t) {
                t.value("IS", s).value("IINT", j).value("X", X).value("Y", Y);
                t.array("FIVECT", E, 1, NRQ).array("PSIVECT", P, 1, NRQ);
            }
            double sum = 0;
            for (int I = 1; I <= NRQ; ++I)
                for (int L = 1; L <= NRQ; ++L)
                    sum += P(I) * (BUU(I, L) * E(L) + BUT(I, L) * ET(L)) + PT(I) * (BTU(I, L) * E(L) + BTT(I, L) * ET(L));
            ERR += WBND(j) * DS * sum;
        }
    }
}

// Subtracts the convective flux of e through the shared sides, tested with S e. This mirrors the
// matrix term of delemb1; the viscous fluxes, which delemb1 and delemb2 put on the right-hand
// side, do not depend on e and are absent here.
void errconc(rt::fvec<const int> NORD, rt::fmat<const double> XYEL, rt::fvec<const double> FIERR, double& ERR) {
    const int NRQ = ceqsys.NREQNS;
    const int NB = nrdofb(NORD(9));
    const int NDOF = cpreso.NDOF;
    rt::Arr1<int, 8> IBC;
    decod2(cpreso.NEL, 4, IBC.view());
    InteriorCoefficients k;
    ErrconSymmetrizer y;
    rt::Arr1<double, kMaxElementDofs> PHI, PHIX, PHIY;
    rt::Arr1<double, kEnrichedFunctions> PSI, PSIX, PSIY;
    auto& S = cerrconc;
    for (int s = 1; s <= 4; ++s) {
        if (IBC(4 + s) != 0) continue;
        cmelem.IJNT = s;
        // The count matches delemb_points, so a side of order 0 or 1 has 3 points and one of order
        // 3 has 5.
        const int n = std::max(NORD(4 + s), 1) + 2;
        for (int j = 1; j <= n; ++j) {
            double xi = 0, eta = 0, X = 0, Y = 0, DETJ = 0;
            side_point(s, cint.XG(j, n), xi, eta);
            estimator_point(NORD, NDOF, XYEL, xi, eta, X, Y, DETJ, PHI.view(), PHIX.view(), PHIY.view(), PSI.view(),
                            PSIX.view(), PSIY.view());
            interior_point(j, xi, eta, NDOF, PHI.view(), PHIX.view(), PHIY.view());
            double TX = 0, TY = 0, DS = 0, NX = 0, NY = 0;
            side_frame(s, TX, TY, DS, NX, NY);
            const rt::fvec<double> E(&S.FIVECT(1, j, s), 4), P(&S.PSIVECT(1, j, s), 4);
            errcon_error(FIERR, NB, PSI.view(), E);
            // Only S is needed from this call: no derivative of the test function enters a
            // convective side term.
            y.at(NDOF, PHI.view(), PHIX.view(), PHIY.view());
            errcon_apply(y.S, E, P);
            k.call(X, Y);
            double sum = 0;
            for (int I = 1; I <= NRQ; ++I)
                for (int L = 1; L <= NRQ; ++L) sum += P(I) * (k.D1(I, L) * NX + k.D2(I, L) * NY) * E(L);
            // The minus sign is that of delemb1's matrix entry. With weight times DS = 0.5, normal
            // (1, 0), D1 = 2, E = 3 and S = 1, the sum is 18 and ERR falls by 9.
            ERR -= cint1.WG(j, n) * DS * sum;
        }
    }
}

}  // namespace bostra
