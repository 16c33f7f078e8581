// melemp, melemps: the element matrices of the flux estimator's local problem on the
// element's enriched space: the operator matrix and load, and the matrix symmetrised by the
// symmetrising matrix of the flow state at each point.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/errest/errest_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem_point.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "gutil/trace.hpp"

namespace bostra {

namespace {

// The tolerance of the symmetry test (a single-precision constant).
constexpr double kMelempSymTol = static_cast<double>(1.0E-7f);

using Mat4 = rt::Arr2<double, kMxeqns, kMxeqns>;

// One instance is declared ahead of the point loop and handed to mcoeff at each integration point,
// so its values belong to the current point alone. The views are passed with the full dimension
// kMxeqns, while the assembly reads just the leading NRQ equations.
struct MelempCoefficients {
    Mat4 A11, A12, A21, A22, B1, B2, D1, D2, C;
    rt::Arr1<double, kMxeqns> RH, RHX, RHY;
};

// True when an N x N part of a matrix view (N rows, N columns) lies in it.
bool kMelempHolds(rt::fmat<double> A, int LD, int N) {
    // Both the row count the caller declares and the view's own leading dimension must reach N. A
    // negative column count is let through, so for such a view only the rows are checked.
    return LD >= N && A.ld() >= N && (A.ncol() < 0 || A.ncol() >= N);
}

// AS = S A over the NRQ equations.
void kMelempPremultiply(const Mat4& S, const Mat4& A, Mat4& AS, int NRQ) {
    // AS must be a different matrix from A, because later rows of the product still read the
    // entries of A that earlier rows would have replaced. Entries beyond NRQ are left as they
    // were.
    for (int k = 1; k <= NRQ; ++k)
        for (int l = 1; l <= NRQ; ++l) {
            double s = 0;
            for (int m = 1; m <= NRQ; ++m) s += S(k, m) * A(m, l);
            AS(k, l) = s;
        }
}

// The first pair (k, l) at which the symmetrised blocks are not symmetric: true when there is one.
bool kMelempUnsymmetric(const Mat4& AS11, const Mat4& AS12, const Mat4& AS21, const Mat4& AS22, const Mat4& CS,
                        int NRQ) {
    // AS11, AS22 and CS are each compared with their own transpose, but AS12 with the transpose of
    // AS21: exchanging test and trial function turns an x-y derivative product into a y-x one. The
    // tolerance is absolute, so it does not scale with the size of the coefficients.
    for (int k = 1; k <= NRQ; ++k)
        for (int l = 1; l <= NRQ; ++l)
            if (std::fabs(AS11(k, l) - AS11(l, k)) > kMelempSymTol || std::fabs(AS22(k, l) - AS22(l, k)) > kMelempSymTol ||
                std::fabs(AS12(k, l) - AS21(l, k)) > kMelempSymTol || std::fabs(AS21(k, l) - AS12(l, k)) > kMelempSymTol ||
                std::fabs(CS(k, l) - CS(l, k)) > kMelempSymTol)
                return true;
    return false;
}

// M(r, c) += W (A11 VX_i VX_j + A12 VX_i VY_j + A21 VY_i VX_j + A22 VY_i VY_j + C V_i V_j) for
// every pair of equations and of enriched functions.
void kMelempAdd(rt::fmat<double> M, double W, const Mat4& A11, const Mat4& A12, const Mat4& A21, const Mat4& A22,
                const Mat4& C, int NRQ, int N, const rt::Arr1<double, kFluxFunctions>& VE,
                const rt::Arr1<double, kFluxFunctions>& VXE, const rt::Arr1<double, kFluxFunctions>& VYE) {
    // Rows and columns are grouped by equation, N functions to a block. With N = 9, the entry for
    // k = 2, i = 3 against l = 1, j = 4 has r0 = 9 and c0 = 0 and lands in M(12, 4). The routine
    // only accumulates, so M must be zeroed before the first integration point.
    for (int k = 1; k <= NRQ; ++k)
        for (int l = 1; l <= NRQ; ++l) {
            const double a11 = W * A11(k, l), a12 = W * A12(k, l), a21 = W * A21(k, l), a22 = W * A22(k, l);
            const double c = W * C(k, l);
            const int r0 = (k - 1) * N, c0 = (l - 1) * N;
            for (int j = 1; j <= N; ++j) {
                // Everything that depends on the trial function j is gathered here once, which
                // leaves three products per row i in the inner loop.
                const double gx = a11 * VXE(j) + a12 * VYE(j);  // against the test function's x derivative
                const double gy = a21 * VXE(j) + a22 * VYE(j);
                const double g0 = c * VE(j);
                for (int i = 1; i <= N; ++i) M(r0 + i, c0 + j) += gx * VXE(i) + gy * VYE(i) + g0 * VE(i);
            }
        }
}

// The work of both routines; YK and PH only when WITH_OPERATOR.
void kMelempIntegrate(std::string_view NAME, int NEL, int NC, rt::fmat<double> XK, int NC2, rt::fmat<double> YK,
                      rt::fvec<double> PH, bool WITH_OPERATOR, int& NRDOFEXT, int& IERR) {
    // The orders are read and the sizes checked first, then the matrices are zeroed and the points
    // summed. Apart from its arguments it works through shared blocks: it sets cpreso.NEL and
    // cpreso.NDOF, rewrites cmelem at each point and reads the old solution from cpreso.UELOLD,
    // which must therefore hold this element's values on entry.
    IERR = kFluxDone;
    const int NRQ = ceqsys.NREQNS;
    cpreso.NEL = NEL;
    const gutil::Trace t1 = gutil::Trace::word(6, NAME);
    t1.value("NREQNS", NRQ).value("NEL", NEL);

    const FluxOrders O = flux_orders(NEL);
    cpreso.NDOF = O.NDOF;
    // Set ahead of the size checks, so the caller receives the enriched count even when the call
    // is abandoned.
    NRDOFEXT = O.NRDOFEXT;
    const int N = O.NRDOFEXT, NDOF = O.NDOF;
    t1.array("IDG", O.IDG0).value("MAXORD", O.MAXORD).value("NRDOFEXT", N);

    const int n = N * NRQ;
    // The YK and PH tests are reached only when WITH_OPERATOR is true, which is what lets melemps
    // pass empty views. Both early exits come before XK, YK or PH is touched.
    const bool fits = kMelempHolds(XK, NC, n) &&
                      (!WITH_OPERATOR || (kMelempHolds(YK, NC2, n) && (PH.size() < 0 || PH.size() >= n)));
    if (!fits) {
        flux_say("MELEMP: NC TOO SMALL...");
        flux_pause();
        IERR = kFluxAbandoned;
        return;
    }
    if (!flux_enriched_fits(O)) {
        flux_say("MELEMP: ENRICHED ORDERS TOO HIGH...");
        IERR = kFluxAbandoned;
        return;
    }

    rt::Arr2<double, 2, 9> XNOD;
    nodcor(NEL, XNOD.view());
    t1.matrix("XNOD", std::as_const(XNOD).view(), 1, 2, 1, 9);
    t1.matrix("UELNEW", std::as_const(cpreso.uelnew).view(), 1, NDOF, 1, NRQ);
    t1.matrix("UELOLD", std::as_const(cpreso.UELOLD).view(), 1, NDOF, 1, NRQ);

    // With the operator and IFLOWER equal to 1 the rule has one point fewer in each direction: for
    // MAXORD = 3 that is 3 x 3 = 9 points, where the other cases take 4 x 4 = 16.
    const int IGA = WITH_OPERATOR && ciflower.IFLOWER == 1 ? O.MAXORD : O.MAXORD + 1;
    t1.value("IGA", IGA);

    // The sums below only add, so the old contents must go first. Each of the first n columns is
    // cleared over all its declared rows, not just n, but never past the view's leading dimension;
    // columns beyond n keep their values.
    for (int c = 1; c <= n; ++c) {
        for (int r = 1; r <= std::min<long>(NC, XK.ld()); ++r) XK(r, c) = 0.0;
        if (WITH_OPERATOR) {
            for (int r = 1; r <= std::min<long>(NC2, YK.ld()); ++r) YK(r, c) = 0.0;
            PH(c) = 0.0;
        }
    }

    const gutil::Trace t2 = gutil::Trace::word(7, NAME, NEL);
    MelempCoefficients k;
    Mat4 S, S2, S3, AS11, AS12, AS21, AS22, CS;
    rt::Arr1<double, kMxeqns> U, UX, UY;
    rt::Arr1<double, kFluxFunctions> VE, VXE, VYE;
    const auto XN = std::as_const(XNOD).view();
    const rt::fvec<const int> IDG = std::as_const(O.IDG).view(), IDG0 = std::as_const(O.IDG0).view();
    const auto& hooks = coeff_services();
    for (int IINT = 1; IINT <= IGA; ++IINT)
        for (int IJNT = 1; IJNT <= IGA; ++IJNT) {
            const double xi = cint.XG(IINT, IGA), eta = cint.XG(IJNT, IGA);
            // The point goes into the shared block before mcoeff is called, since
            // element_point_of_blocks() takes no argument that would carry it.
            cmelem.IINT = IINT;
            cmelem.IJNT = IJNT;
            cmelem.XI = xi;
            cmelem.ETA = eta;
            double X = 0, Y = 0, DETJ = 0;
            // Two function sets are evaluated at the same point: the element's own NDOF functions,
            // which interpolate the old solution, and below them the N enriched functions, which
            // serve as test and trial functions.
            elem_point(IDG, NDOF, XN, xi, eta, X, Y, DETJ, cmelem.PHI.view(), cmelem.PHIX.view(), cmelem.PHIY.view());
            t2.array("VX", cmelem.PHIX, 1, NDOF).array("VY", cmelem.PHIY, 1, NDOF);
            flux_enriched(IDG0, N, xi, eta, VE.view(), VXE.view(), VYE.view());

            hooks.mcoeff(kMxeqns, X, Y, element_point_of_blocks(), k.A11.view(), k.A12.view(), k.A21.view(),
                         k.A22.view(), k.B1.view(), k.B2.view(), k.D1.view(), k.D2.view(), k.C.view(), k.RH.view(),
                         k.RHX.view(), k.RHY.view());

            // The state of the point from the old solution; the components beyond the
            // problem's equations are 0.
            U.fill(0), UX.fill(0), UY.fill(0);
            // The sum runs over the own functions, so UELOLD must still be in the element's own
            // numbering. For that reason residu1 moves coefficients to their enriched positions in
            // UELOLD only after both melemp and melemps have returned.
            for (int e = 1; e <= NRQ; ++e)
                for (int i = 1; i <= NDOF; ++i) {
                    U(e) += cpreso.UELOLD(i, e) * cmelem.PHI(i);
                    UX(e) += cpreso.UELOLD(i, e) * cmelem.PHIX(i);
                    UY(e) += cpreso.UELOLD(i, e) * cmelem.PHIY(i);
                }
            hooks.symmetr(std::as_const(U).view(), std::as_const(UX).view(), std::as_const(UY).view(), S.view(),
                          S2.view(), S3.view());
            kMelempPremultiply(S, k.A11, AS11, NRQ);
            kMelempPremultiply(S, k.A12, AS12, NRQ);
            kMelempPremultiply(S, k.A21, AS21, NRQ);
            kMelempPremultiply(S, k.A22, AS22, NRQ);
            kMelempPremultiply(S, k.C, CS, NRQ);
            // A failed test is only reported: after the pause the point is still added and IERR
            // stays kFluxDone. The message can come up again at each further point.
            if (kMelempUnsymmetric(AS11, AS12, AS21, AS22, CS, NRQ)) {
                flux_say("MELEMP: LACK OF SYMMETRY of AS,CS...");
                flux_pause();
            }

            const double W = DETJ * cint.WG2(IINT, IJNT, IGA);
            if (WITH_OPERATOR) {
                for (int e = 1; e <= NRQ; ++e) {
                    // The load uses the same numbering as the matrix rows, (e - 1) * N + i, so PH
                    // and YK can be combined row by row.
                    const double rh = W * k.RH(e), rhx = W * k.RHX(e), rhy = W * k.RHY(e);
                    for (int i = 1; i <= N; ++i) PH((e - 1) * N + i) += rh * VE(i) + rhx * VXE(i) + rhy * VYE(i);
                }
                // YK takes the coefficients as mcoeff gave them, while XK below takes the blocks
                // multiplied by S. PH goes with YK, as its terms are not multiplied by S.
                kMelempAdd(YK, W, k.A11, k.A12, k.A21, k.A22, k.C, NRQ, N, VE, VXE, VYE);
            }
            kMelempAdd(XK, W, AS11, AS12, AS21, AS22, CS, NRQ, N, VE, VXE, VYE);
        }

    if (WITH_OPERATOR)
        t1.matrix("YK", rt::fmat<const double>(YK), 1, n, 1, n).array("PH", PH, 1, n);
    else
        t1.matrix("YKSYM", rt::fmat<const double>(XK), 1, n, 1, n);
}

}  // namespace

// When residu1 calls melemps next with the same XK, that matrix is cleared and integrated again
// with the rule of MAXORD + 1 points, while YK and PH stay as left here.
void melemp(int NEL, int NC, rt::fmat<double> XK, int NC2, rt::fmat<double> YK, rt::fvec<double> PH, int& NRDOFEXT,
            int& IERR) {
    kMelempIntegrate("MELEMP", NEL, NC, XK, NC2, YK, PH, true, NRDOFEXT, IERR);
}

// The zero NC2 and the empty views stand for YK and PH, which are not accessed when the operator
// is switched off.
void melemps(int NEL, int NC, rt::fmat<double> XK, int& NRDOFEXT, int& IERR) {
    kMelempIntegrate("MELEMPS", NEL, NC, XK, 0, {}, {}, false, NRDOFEXT, IERR);
}

}  // namespace bostra
