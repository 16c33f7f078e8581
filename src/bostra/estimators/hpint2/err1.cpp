// err1, err2, err3: the norm on one element of the difference of two solutions, in the form of
// the problem with the symmetrising matrix of a third solution, from the element's own
// functions.
#include <algorithm>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/hpint2/hpint2_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem_point.hpp"
#include "bostra/estimators/hpint2/estimator_point.hpp"
#include "bostra/estimators/hpint2/hpint2.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

using Err1Mat = rt::Arr2<double, kMxeqns, kMxeqns>;
using Err1Vec = rt::Arr1<double, kMxeqns>;

// The symmetrising matrix A0 of the old state at a point of the element's functions V.
void err1_symmetrizer(int NDOF, rt::fvec<const double> V, Err1Mat& A0) {
    Err1Vec Q, QX, QY;
    Err1Mat S2, S3;
    // The state is formed for all kMxeqns components, even when NREQNS is smaller, because symmetr
    // takes the full vector.
    for (int k = 1; k <= kMxeqns; ++k) {
        double q = 0;
        for (int i = 1; i <= NDOF; ++i) q += cpreso.UELOLD(i, k) * V(i);
        Q(k) = q;
    }
    // symmetr fills three matrices; A0 alone is passed on, and S2 and S3 are dropped here.
    coeff_services().symmetr(std::as_const(Q).view(), std::as_const(QX).view(), std::as_const(QY).view(), A0.view(),
                             S2.view(), S3.view());
}

// D(k) = the sum over the element's functions of (UELNEW - UEL2)(., k) F, k = 1 .. NREQNS; 0 above.
void err1_difference(rt::fmat<const double> UEL2, int NDOF, rt::fvec<const double> F, rt::fvec<double> D) {
    // F may hold the functions or one of their derivatives, which gives the difference or the same
    // derivative of it. The zeros above NREQNS let err1_apply multiply by the full matrix without
    // picking up equations that are not being measured.
    for (int k = 1; k <= kMxeqns; ++k) {
        double d = 0;
        if (k <= ceqsys.NREQNS)
            for (int i = 1; i <= NDOF; ++i) d += (cpreso.uelnew(i, k) - UEL2(i, k)) * F(i);
        D(k) = d;
    }
}

// P must not share storage with D, since P(k) is written while later rows still need the whole of
// D.
void err1_apply(const Err1Mat& A0, rt::fvec<const double> D, rt::fvec<double> P) {
    for (int k = 1; k <= kMxeqns; ++k) {
        double s = 0;
        for (int l = 1; l <= kMxeqns; ++l) s += A0(k, l) * D(l);
        P(k) = s;
    }
}

}  // namespace

// Measures UC - UB, with the symmetrising matrix taken at UA. The element's coefficients of UA and
// UC are left in cpreso, replacing what was there, and err3 reads them from it; those of UB travel
// as an argument. ERROR is a plain sum until error_root turns it into the result.
void err1(int NEL, rt::fmat<const double> UA, rt::fmat<const double> UB, rt::fmat<const double> UC, int /*LDIM*/,
          double& ERROR) {
    rt::Arr1<int, 9> IDG;
    estimator_orders(NEL, IDG.view());
    const auto idg = std::as_const(IDG).view();
    rt::Arr2<double, kMaxElementDofs, kMxeqns> UEL2;
    cpreso.NEL = NEL;
    // The columns run to MAXNREQNS rather than NREQNS, because the old state is needed beyond the
    // equations whose difference is measured.
    for (int IEQ = 1; IEQ <= ceqsys.MAXNREQNS; ++IEQ) {
        solelm(NEL, cpreso.NDOF, cpreso.LOC.view(), cpreso.UELOLD.view().col(IEQ), UA.col(IEQ));
        solelm(NEL, cpreso.NDOF, cpreso.LOC.view(), cpreso.uelnew.view().col(IEQ), UC.col(IEQ));
        solelm(NEL, cpreso.NDOF, cpreso.LOC.view(), UEL2.view().col(IEQ), UB.col(IEQ));
    }
    rt::Arr2<double, 2, 9> XNOD;
    nodcor(NEL, XNOD.view());
    const auto xnod = std::as_const(XNOD).view();
    const auto uel2 = std::as_const(UEL2).view();

    const int NRQ = ceqsys.NREQNS;
    const int NDOF = cpreso.NDOF;
    // One point more than the highest side order, which counts as at least 1: side orders 2, 3, 1,
    // 1 give 4 points each way, and all zeros give 2. The order of node 9 does not enter.
    const int NG = 1 + std::max({1, IDG(5), IDG(6), IDG(7), IDG(8)});
    auto& S = cerr1;
    InteriorCoefficients k;
    Err1Mat A0;
    ERROR = 0;
    for (int IJNT = 1; IJNT <= NG; ++IJNT)
        for (int IINT = 1; IINT <= NG; ++IINT) {
            const double xi = cint.XG(IINT, NG), eta = cint.XG(IJNT, NG);
            // These are views into cerr1, so the values at the points stay in the block after the
            // call, until another element overwrites them.
            const rt::fvec<double> V(&S.V(1, IINT, IJNT), kMaxElementDofs), VX(&S.VX(1, IINT, IJNT), kMaxElementDofs),
                VY(&S.VY(1, IINT, IJNT), kMaxElementDofs);
            elem_point(idg, NDOF, xnod, xi, eta, S.X(IINT, IJNT), S.Y(IINT, IJNT), S.DJAC(IINT, IJNT), V, VX, VY);
            // The coefficient call below is given just X and Y, so the point's indices, functions
            // and derivatives are put in place first.
            cmelem.IJNT = IJNT;
            interior_point(IINT, xi, eta, NDOF, V, VX, VY);
            const rt::fvec<double> DU(&S.DU(1, IINT, IJNT), 4), DUX(&S.DUX(1, IINT, IJNT), 4),
                DUY(&S.DUY(1, IINT, IJNT), 4);
            err1_difference(uel2, NDOF, V, DU);
            err1_difference(uel2, NDOF, VX, DUX);
            err1_difference(uel2, NDOF, VY, DUY);
            err1_symmetrizer(NDOF, V, A0);
            const rt::fvec<double> P(&S.A0DU(1, IINT, IJNT), 4), PX(&S.A0DUX(1, IINT, IJNT), 4),
                PY(&S.A0DUY(1, IINT, IJNT), 4);
            err1_apply(A0, DU, P);
            // A0 multiplies the derivative of the difference; no term with the derivative of A0 is
            // added, unlike in errcon, where SX and SY enter.
            err1_apply(A0, DUX, PX);
            err1_apply(A0, DUY, PY);
            k.call(S.X(IINT, IJNT), S.Y(IINT, IJNT));
            double sum = 0;
            // K is the test row, carrying A0 times the difference, and L the trial column,
            // carrying the difference itself. With one equation, A0 = 1, A11 = 2, DUX = 3 and all
            // else zero, the sum is 3 * 2 * 3 = 18.
            for (int K = 1; K <= NRQ; ++K)
                for (int L = 1; L <= NRQ; ++L)
                    sum += PX(K) * (k.A11(K, L) * DUX(L) + k.A12(K, L) * DUY(L) + k.D1(K, L) * DU(L)) +
                           PY(K) * (k.A21(K, L) * DUX(L) + k.A22(K, L) * DUY(L) + k.D2(K, L) * DU(L)) +
                           P(K) * (k.B1(K, L) * DUX(L) + k.B2(K, L) * DUY(L) + k.C(K, L) * DU(L));
            ERROR += S.DJAC(IINT, IJNT) * cint.WG2(IINT, IJNT, NG) * sum;
        }
    err2(idg, xnod, uel2, ERROR);
    // The side terms go into the same running sum, so they must be in before the root is taken.
    err3(idg, xnod, uel2, ERROR);
    // The side terms can make the sum negative: its magnitude is used, and said.
    ERROR = error_root(NEL, ERROR);
}

void err2(rt::fvec<const int> /*IDG*/, rt::fmat<const double> /*XNOD*/, rt::fmat<const double> /*UEL2*/,
          double& /*ERROR*/) {
    rt::term_write("FAKE ERR2...");
    rt::halt_go(" PAUSE - type go to continue, anything else ends the run");
}

// Subtracts the convective flux through the shared sides from ERROR, which must come in holding
// the interior sum. It relies on cpreso still describing the element that err1 loaded: its number,
// NDOF and both coefficient arrays.
void err3(rt::fvec<const int> IDG, rt::fmat<const double> XNOD, rt::fmat<const double> UEL2, double& ERROR) {
    const int NRQ = ceqsys.NREQNS;
    const int NDOF = cpreso.NDOF;
    rt::Arr1<int, 8> KIND;
    decod2(cpreso.NEL, 4, KIND.view());
    InteriorCoefficients k;
    Err1Mat A0;
    rt::Arr1<double, kSidePoints> XI, WA;
    rt::Arr1<double, kMaxElementDofs> V, VX, VY;
    for (int IS = 1; IS <= 4; ++IS) {
        // A nonzero entry marks a side on the boundary, which adds nothing here.
        if (KIND(4 + IS) != 0) continue;
        int NINT = 0;
        coeff_services().bointg(std::max(IDG(4 + IS), 1), KIND(IS), XI.view(), WA.view(), NINT);
        // The hook chooses the number of points, so it is checked before the loop uses it to index
        // the rule and the cerr3 arrays.
        if (NINT < 1 || NINT > 9)
            rt::fail_in("ERR3", {rt::fmt::free("ERR3: A RULE OF", NINT, " POINTS ALONG A SIDE, NOT 1 TO", 9)});
        for (int j = 1; j <= NINT; ++j) {
            double xi = 0, eta = 0, X = 0, Y = 0, DJAC = 0;
            side_point(IS, XI(j), xi, eta);
            elem_point(IDG, NDOF, XNOD, xi, eta, X, Y, DJAC, V.view(), VX.view(), VY.view());
            // On a side IJNT holds the side number, where err1 puts the second index of the
            // interior rule.
            cmelem.IJNT = IS;
            interior_point(j, xi, eta, NDOF, std::as_const(V).view(), std::as_const(VX).view(),
                           std::as_const(VY).view());
            double TX = 0, TY = 0, DS = 0, ANX = 0, ANY = 0;
            side_frame(IS, TX, TY, DS, ANX, ANY);
            const rt::fvec<double> DU(&cerr3.DU(1, j, IS), 4), P(&cerr3.A0DU(1, j, IS), 4);
            err1_difference(UEL2, NDOF, std::as_const(V).view(), DU);
            err1_symmetrizer(NDOF, std::as_const(V).view(), A0);
            err1_apply(A0, DU, P);
            k.call(X, Y);
            double sum = 0;
            for (int K = 1; K <= NRQ; ++K)
                for (int L = 1; L <= NRQ; ++L) sum += P(K) * (ANX * k.D1(K, L) + ANY * k.D2(K, L)) * DU(L);
            // With WA * DS = 0.5, normal (1, 0), D1 = 2, DU = 3 and A0 = 1, the point's sum is 18
            // and ERROR falls by 9.
            ERROR -= WA(j) * DS * sum;
        }
    }
}

}  // namespace bostra
