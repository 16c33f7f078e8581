// bcelemp: the boundary-condition terms of the flux estimator's local problem on the sides of
// the element that lie on the boundary of the domain, on the enriched functions of each side.
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "gutil/trace.hpp"

namespace bostra {

namespace {

// Adds the boundary-condition terms of one element to the matrix YK and the load PH of its local
// problem, using enriched shape functions. Sizes and orders are checked first; then each side with
// a nonzero kind is integrated, and the bcoeff hook fills this coefficient set at every point. The
// coefficients multiply products of function values and tangential derivatives on the side. YK and
// PH are added to and never cleared here, so the caller must hand them over with their starting
// values.
struct BcelempCoefficients {
    rt::Arr2<double, kMxeqns, kMxeqns> ATT, BT, PT, C;
    rt::Arr1<double, kMxeqns> GT, G;
};

}  // namespace

void bcelemp(int NEL, int NC, rt::fmat<double> YK, rt::fvec<double> PH, int& IERR) {
    IERR = kFluxDone;
    // t1 traces the element's data and final matrices, t2 the values of each side and point.
    const gutil::Trace t1 = gutil::Trace::word(8, "BCELEMP", NEL);
    const gutil::Trace t2 = gutil::Trace::word(9, "BCELEMP", NEL);
    t1.value("NEL", NEL);
    const int NRQ = ceqsys.NREQNS;
    const FluxOrders O = flux_orders(NEL);
    // The unknowns are numbered equation by equation with N enriched functions each: N = 25 and
    // two equations need n = 50 rows and columns.
    const int N = O.NRDOFEXT, NDOF = O.NDOF, n = N * NRQ;
    // A negative ncol() or size() is not compared, so for such views the caller answers for the
    // extent. Both rejections return before YK or PH is touched.
    if (NC < n || YK.ld() < n || (YK.ncol() >= 0 && YK.ncol() < n) || (PH.size() >= 0 && PH.size() < n)) {
        flux_say("BCELEMP: NC TOO SMALL...");
        flux_pause();
        IERR = kFluxAbandoned;
        return;
    }
    if (!flux_enriched_fits(O)) {
        flux_say("BCELEMP: ENRICHED ORDERS TOO HIGH...");
        IERR = kFluxAbandoned;
        return;
    }
    t1.array("IDG0", O.IDG0).value("NRDOFEXT", N);
    rt::Arr2<double, 2, 9> XNOD;
    rt::Arr1<int, 8> KINDBC;
    flux_sides(NEL, XNOD, KINDBC, t1);

    const auto XN = std::as_const(XNOD).view();
    const rt::fvec<const int> IDG = std::as_const(O.IDG).view(), IDG0 = std::as_const(O.IDG0).view();
    const auto& hooks = coeff_services();
    BcelempCoefficients k;
    rt::Arr1<double, kFluxPoints> XILOC, WALOC;
    rt::Arr1<int, kFluxSideList> IN;
    rt::Arr1<double, kFluxSideList> VV, VT;
    rt::Arr1<double, kFluxFunctions> VE, VXE, VYE;
    for (int IS = 1; IS <= 4; ++IS) {
        // This is the reverse of the test in bcelem0: here the sides with a boundary condition are
        // the ones that count.
        if (KINDBC(IS) == 0) continue;
        cbelem.IS = IS;
        // The rule follows the enriched order in IDG0, since products of enriched functions are
        // integrated.
        const int IGA = flux_rule("BCELEMP", IDG0(4 + IS), KINDBC(IS), XILOC.view(), WALOC.view());
        t2.value("IS", IS).value("IGA", IGA).array("XILOC", XILOC, 1, IGA).array("WALOC", WALOC, 1, IGA);
        const int NSF = flux_side_list(IDG0, IS, IN);
        t2.value("NSF", NSF).array("IN", IN, 1, NSF);
        for (int IINT = 1; IINT <= IGA; ++IINT) {
            double xi = 0, eta = 0;
            flux_point_master(IS, XILOC(IINT), xi, eta);
            // The point uses the element's own orders IDG with NDOF functions, while the test and
            // trial functions below come from IDG0 with N. Mixing the two sets would mismatch
            // function numbers and array lengths.
            const FluxSidePoint P = flux_side_point(IS, IINT, xi, eta, IDG, NDOF, XN);
            flux_enriched(IDG0, N, xi, eta, VE.view(), VXE.view(), VYE.view());
            t2.array("VXE", VXE, 1, N).array("VYE", VYE, 1, N);
            const double TX = P.TX, TY = P.TY;
            t2.value("TX", TX).value("TY", TY);
            for (int j = 1; j <= NSF; ++j) {
                VV(j) = VE(IN(j));
                // Derivative along the side, the x and y derivatives projected on the tangent (TX,
                // TY).
                VT(j) = TX * VXE(IN(j)) + TY * VYE(IN(j));
            }
            t2.array("VV", VV, 1, NSF);
            // KINDBC holds two entries per side, at IS and 4 + IS, and the hook receives both.
            hooks.bcoeff(NEL, kMxeqns, KINDBC(IS), KINDBC(4 + IS), P.X, P.Y, P.ANX, P.ANY, TX, TY,
                         side_point_of_blocks(), k.ATT.view(), k.BT.view(), k.PT.view(), k.C.view(), k.GT.view(),
                         k.G.view());
            t2.matrix("ATT", std::as_const(k.ATT).view(), 1, NRQ, 1, NRQ)
                .matrix("BT", std::as_const(k.BT).view(), 1, NRQ, 1, NRQ)
                .matrix("PT", std::as_const(k.PT).view(), 1, NRQ, 1, NRQ)
                .matrix("C", std::as_const(k.C).view(), 1, NRQ, 1, NRQ)
                .array("GT", k.GT, 1, NRQ)
                .array("G", k.G, 1, NRQ);

            const double WD = WALOC(IINT) * P.DS;
            for (int e = 1; e <= NRQ; ++e) {
                // Rows of equation e start after r0: with N = 25, e = 2 and IN(a) = 3 the row is
                // 28. Columns follow the same scheme through c0 and l.
                const int r0 = (e - 1) * N;
                for (int l = 1; l <= NRQ; ++l) {
                    const int c0 = (l - 1) * N;
                    // ATT: v_s u_s, BT: v_s u, PT: v u_s, C: v u (test function a, trial b).
                    const double blocks[4] = {k.ATT(e, l), k.BT(e, l), k.PT(e, l), k.C(e, l)};
                    for (int m = 0; m < 4; ++m) {
                        // An exactly zero coefficient would add nothing, so its NSF by NSF loop is
                        // skipped.
                        if (blocks[m] == 0.0) continue;
                        const double F = WD * blocks[m];
                        const auto& test = m < 2 ? VT : VV;
                        const auto& trial = m == 0 || m == 2 ? VT : VV;
                        for (int a = 1; a <= NSF; ++a)
                            for (int b = 1; b <= NSF; ++b) YK(r0 + IN(a), c0 + IN(b)) += F * test(a) * trial(b);
                    }
                }
                // GT loads the tangential derivative of the test function, G below its value.
                if (k.GT(e) != 0.0)
                    for (int a = 1; a <= NSF; ++a) PH(r0 + IN(a)) += WD * k.GT(e) * VT(a);
                if (k.G(e) != 0.0)
                    for (int a = 1; a <= NSF; ++a) PH(r0 + IN(a)) += WD * k.G(e) * VV(a);
            }
        }
    }

    if (t1)
        for (int i = 1; i <= NRQ; ++i)
            for (int j = 1; j <= NRQ; ++j) {
                t1.value("NEL", NEL).value("IVAR1", i).value("IVAR2", j);
                // Views the N by N block of equations i and j inside YK; it needs YK's leading
                // dimension to step from column to column.
                t1.matrix("XK", rt::fmat<const double>(&YK((i - 1) * N + 1, (j - 1) * N + 1), YK.ld()), 1, N, 1, N);
                t1.array("RHS", PH.from((i - 1) * N + 1), 1, N);
            }
}

}  // namespace bostra
