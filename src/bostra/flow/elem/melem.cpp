// melem: the element matrix and load of the coupled equations from the coefficients that the
// problem's hook gives at every Gauss point of the element.
#include <algorithm>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/elem/elem_point.hpp"
#include "gutil/trace.hpp"

namespace bostra {

namespace {

// The coefficient arrays of one interior point, as the hook writes them.
struct MelemCoefficients {
    rt::Arr2<double, kMxeqns, kMxeqns> A11, A12, A21, A22, B1, B2, D1, D2, C;
    rt::Arr1<double, kMxeqns> RH, RHX, RHY;
};

// The block (i, j) of XK from its element (1, 1), leading dimension of XK.
rt::fmat<double> melem_block(rt::fmat<double> XK, int N, int i, int j) {
    return rt::fmat<double>(&XK((i - 1) * N + 1, (j - 1) * N + 1), XK.ld(), N);
}

}  // namespace

void melem(int NEL, rt::fvec<const int> NORD, int N, rt::fmat<const double> XNOD, int /*LDIM*/, rt::fmat<double> XK,
           rt::fvec<double> RHS) {
    const int NRQ = ceqsys.NREQNS;
    const int n = NRQ * N;
    const int NINT = std::max({1, NORD(5), NORD(6), NORD(7), NORD(8)}) + 1;
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) XK(i, j) = 0.0;
        RHS(j) = 0.0;
    }
    MelemCoefficients k;
    auto& PHI = cmelem.PHI;
    auto& PHIX = cmelem.PHIX;
    auto& PHIY = cmelem.PHIY;
    const gutil::Trace t1 = gutil::Trace::word(6, "MELEM", NEL);
    const auto& mcoeff = coeff_services().mcoeff;
    for (int IJNT = 1; IJNT <= NINT; ++IJNT)
        for (int IINT = 1; IINT <= NINT; ++IINT) {
            const double xi = cint.XG(IINT, NINT), eta = cint.XG(IJNT, NINT);
            cmelem.IINT = IINT;
            cmelem.IJNT = IJNT;
            cmelem.XI = xi;
            cmelem.ETA = eta;
            double XA = 0, YA = 0, DETJ = 0;
            elem_point(NORD, N, XNOD, xi, eta, XA, YA, DETJ, PHI, PHIX, PHIY);

            mcoeff(kMxeqns, XA, YA, element_point_of_blocks(), k.A11.view(), k.A12.view(), k.A21.view(), k.A22.view(),
                   k.B1.view(), k.B2.view(), k.D1.view(), k.D2.view(), k.C.view(), k.RH.view(), k.RHX.view(),
                   k.RHY.view());
            if (t1) {
                t1.value("IINT", IINT).value("IJNT", IJNT).value("XA", XA).value("YA", YA);
                t1.matrix("A11", k.A11.view(), 1, NRQ, 1, NRQ).matrix("A12", k.A12.view(), 1, NRQ, 1, NRQ);
                t1.matrix("A21", k.A21.view(), 1, NRQ, 1, NRQ).matrix("A22", k.A22.view(), 1, NRQ, 1, NRQ);
                t1.matrix("B1", k.B1.view(), 1, NRQ, 1, NRQ).matrix("B2", k.B2.view(), 1, NRQ, 1, NRQ);
                t1.matrix("D1", k.D1.view(), 1, NRQ, 1, NRQ).matrix("D2", k.D2.view(), 1, NRQ, 1, NRQ);
                t1.matrix("C", k.C.view(), 1, NRQ, 1, NRQ);
                t1.array("RH", k.RH.view(), 1, NRQ).array("RHX", k.RHX.view(), 1, NRQ).array("RHY", k.RHY.view(), 1, NRQ);
            }
            const double W = DETJ * cint.WG2(IINT, IJNT, NINT);

            // Block (i, j) gains, for test function k (row) and trial function l (column),
            // W (A11 v_x u_x + A12 v_x u_y + A21 v_y u_x + A22 v_y u_y + D1 v_x u + D2 v_y u
            //    + B1 v u_x + B2 v u_y + C v u); a block whose nine entries are all 0.0 is skipped.
            for (int j = 1; j <= NRQ; ++j)
                for (int i = 1; i <= NRQ; ++i) {
                    const double a11 = k.A11(i, j), a12 = k.A12(i, j), a21 = k.A21(i, j), a22 = k.A22(i, j);
                    const double d1 = k.D1(i, j), d2 = k.D2(i, j), b1 = k.B1(i, j), b2 = k.B2(i, j), c = k.C(i, j);
                    const bool gx = a11 != 0.0 || a12 != 0.0 || d1 != 0.0;
                    const bool gy = a21 != 0.0 || a22 != 0.0 || d2 != 0.0;
                    const bool g0 = b1 != 0.0 || b2 != 0.0 || c != 0.0;
                    if (!gx && !gy && !g0) continue;
                    const rt::fmat<double> B = melem_block(XK, N, i, j);
                    for (int l = 1; l <= N; ++l) {
                        // The column's trial function against the test function's v_x, v_y and v.
                        const double cx = W * (a11 * PHIX(l) + a12 * PHIY(l) + d1 * PHI(l));
                        const double cy = W * (a21 * PHIX(l) + a22 * PHIY(l) + d2 * PHI(l));
                        const double c0 = W * (b1 * PHIX(l) + b2 * PHIY(l) + c * PHI(l));
                        for (int r = 1; r <= N; ++r) B(r, l) += cx * PHIX(r) + cy * PHIY(r) + c0 * PHI(r);
                    }
                }
            for (int i = 1; i <= NRQ; ++i) {
                const double rh = W * k.RH(i), rhx = W * k.RHX(i), rhy = W * k.RHY(i);
                if (rh == 0.0 && rhx == 0.0 && rhy == 0.0) continue;
                const int r0 = (i - 1) * N;
                for (int r = 1; r <= N; ++r) RHS(r0 + r) += rh * PHI(r) + rhx * PHIX(r) + rhy * PHIY(r);
            }
        }

    const gutil::Trace t2 = gutil::Trace::word(7, "MELEM", NEL);
    if (t2) {
        for (int i = 1; i <= NRQ; ++i)
            for (int j = 1; j <= NRQ; ++j) {
                t2.value("NEL", NEL).value("IVAR1", i).value("IVAR2", j);
                t2.matrix("YK", rt::fmat<const double>(melem_block(XK, N, i, j).data(), XK.ld()), 1, N, 1, N);
                t2.array("PH", RHS.from((i - 1) * N + 1), 1, N);
            }
    }
}

}  // namespace bostra
