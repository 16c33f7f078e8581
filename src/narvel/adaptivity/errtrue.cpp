// errtrue: the L2 norms of the difference of two fields and of their curls over one
// quadrilateral, with a tensor Gauss rule or, at the singular point, the Duffy rule.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>

#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "narvel/adaptivity/convergence.hpp"
#include "narvel/adaptivity/work.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

// An absolute tolerance applied to each coordinate on its own and not scaled by element size, so
// the singular point has to be entered to about ten decimals to match a vertex.
constexpr double kAtPoint = 1.0e-10;
constexpr std::string_view kErrtrueRout = "ERRTRUE";
// Gauss points per direction. The rule takes the largest order plus 4, so order 6 needs exactly 10
// points and order 7 would be refused.
constexpr int kMaxGauss = 10;
constexpr int kMaxE = ErrtrueWork::kMaxE, kMaxG = ErrtrueWork::kMaxG, kMaxP = ErrtrueWork::kMaxP,
              kMaxCoef = ErrtrueWork::kMaxCoef;


[[noreturn]] void refuse(int NEL, const std::string& why) {
    rt::fail_run(rt::fmt::free("ERRTRUE: ELEMENT", NEL, why));
}

}  // namespace

// MODE 2 measures the current solution's counterpart ZSOL0 against the exact field; any other
// value measures it against ZSOL1. Both results are norms, not squares, so a caller adding up
// elements must square them first.
void errtrue(int MODE, int NEL, double& ERR1, double& ERR2) {
    // The work arrays are shared by all calls, so each call overwrites the orders, coordinates and
    // shape values of the one before.
    ErrtrueWork& w = errtrue_work;
    const gutil::Trace trace(gutil::routine<"errtrue">, kErrtrueRout, NEL);

    // 1. The singular point, once per run.
    auto& S = cerrtrue;
    // The flag is set only after both coordinates are read; later elements reuse the stored point
    // without asking.
    if (!S.asked) {
        rt::term_write(" SET SINGULARUTY COORDINATES X,Y=?");
        ffld::readr("X", S.XC);
        ffld::readr("Y", S.YC);
        S.asked = true;
    }

    // 2. Orders, geometry, both solutions; the element must fit the arrays and the rules.
    if (!(data_structure2D.ELEMS(NEL).type == "quadr")) refuse(NEL, " IS NOT A QUADRILATERAL");
    findap(NEL, w.NORDER);
    const rt::fvec<const int> NORDER(w.NORDER.data(), 5);
    int NORDH = 0, NORDV = 0;
    decode(NORDER(5), NORDH, NORDV);
    // Orders are checked before they size the rule or index any array. The middle code packs two
    // orders, so 23 decodes to NORDH = 2 and NORDV = 3.
    bool fits = NORDH >= 1 && NORDH <= kMaxOrderErrtrue && NORDV >= 1 && NORDV <= kMaxOrderErrtrue;
    for (int k = 1; k <= 4; ++k) fits = fits && NORDER(k) >= 1 && NORDER(k) <= kMaxOrderErrtrue;
    if (!fits)
        refuse(NEL, " OF ORDERS " + std::to_string(NORDER(1)) + " " + std::to_string(NORDER(2)) + " " +
                        std::to_string(NORDER(3)) + " " + std::to_string(NORDER(4)) + " " + std::to_string(NORDER(5)) +
                        " IS BEYOND THE ARRAYS: ORDERS 1 TO " + std::to_string(kMaxOrderErrtrue));
    // Sides 1 and 3 share the first direction with NORDH, sides 2 and 4 the second with NORDV.
    // With orders 2 and 3 on sides 1 and 3 and NORDH = 2, NINTH is 3 + 4 = 7.
    const int NINTH = std::max({NORDER(1), NORDER(3), NORDH, 1}) + 4;
    const int NINTV = std::max({NORDER(2), NORDER(4), NORDV, 1}) + 4;
    if (NINTH > kMaxGauss || NINTV > kMaxGauss)
        refuse(NEL, rt::fmt::free(" NEEDS", NINTH, " BY", NINTV, " GAUSS POINTS, AT MOST", kMaxGauss).substr(1));
    w.XNOD = {};
    nodcor(NEL, w.XNOD.view());
    solelmem(NEL, w.ZSOL1);
    solelmem0(NEL, w.ZSOL0);
    if (trace) {
        trace.value("MODE", MODE);
        trace.value("NEL", NEL);
        trace.array("NORDER", w.NORDER, 1, 5);
    }

    // 3. The rule.
    int NPTS = 0, IVERT = 0;
    // The search stops at the first matching vertex; IVERT = 0 means that no vertex lies at the
    // singular point.
    for (int j = 1; j <= 4 && IVERT == 0; ++j)
        if (std::abs(w.XNOD(1, j) - S.XC) < kAtPoint && std::abs(w.XNOD(2, j) - S.YC) < kAtPoint) IVERT = j;
    if (IVERT != 0) {
        // One point count serves both directions here, so the larger is passed; duffy sets NPTS
        // itself.
        duffy(std::max(NINTH, NINTV), IVERT, NPTS, w.XS.view(), w.WA.view());
        rt::term_write(rt::fmt::free("ERRTRUE:DUFFY INTEGRATION, NEL=", NEL));
    } else {
        for (int i = 1; i <= NINTH; ++i)
            for (int j = 1; j <= NINTV; ++j) {
                // NPTS numbers the points consecutively: 7 by 6 points end at 42.
                ++NPTS;
                w.XS(1, NPTS) = cint.XIGAUS(i, NINTH);
                w.XS(2, NPTS) = cint.XIGAUS(j, NINTV);
                w.WA(NPTS) = cint.WAGAUS(i, NINTH) * cint.WAGAUS(j, NINTV);
            }
    }

    // 4. The integrals.
    double e1 = 0.0, e2 = 0.0;
    for (int q = 1; q <= NPTS; ++q) {
        const std::array<double, 2> XI{w.XS(1, q), w.XS(2, q)};
        int NRDOFG = 0, NRDOFP = 0, NRDOFE = 0, NRDOFET = 0, NRDOFEN = 0, NRDOFEB = 0;
        shape2qem(XI, NORDER, NRDOFG, w.VG.view(), w.DVG.view(), NRDOFP, w.VP.view(), w.DVP.view(), NRDOFE, NRDOFET,
                  NRDOFEN, NRDOFEB, w.VE.view(), w.DVE.view());
        if (trace) {
            trace.array("VSHAPG", w.VG, 1, NRDOFG);
            trace.matrix("VSHAPE", w.VE.view(), 1, 2, 1, NRDOFE);
            // With tracing on, the run pauses at every integration point.
            rt::halt_pause();
        }
        // The map and its Jacobian.
        std::array<double, 2> X{0.0, 0.0};
        double D[2][2] = {{0.0, 0.0}, {0.0, 0.0}};  // D[m][n] = dx_m/dxi_n
        for (int k = 1; k <= NRDOFG; ++k)
            for (int m = 0; m < 2; ++m) {
                X[static_cast<std::size_t>(m)] += w.XNOD(m + 1, k) * w.VG(k);
                for (int n = 0; n < 2; ++n) D[m][n] += w.XNOD(m + 1, k) * w.DVG(n + 1, k);
            }
        // RJAC must be positive: it is a divisor below and also weights the sums whose roots are
        // taken.
        const double RJAC = D[0][0] * D[1][1] - D[0][1] * D[1][0];
        // The inverse: DI[n][m] = dxi_n/dx_m.
        const double DI[2][2] = {{D[1][1] / RJAC, -D[0][1] / RJAC}, {-D[1][0] / RJAC, D[0][0] / RJAC}};
        zc ZE1[2] = {0.0, 0.0}, ZE0[2] = {0.0, 0.0}, ZC1 = 0.0, ZC0 = 0.0;
        for (int i = 1; i <= NRDOFE; ++i) {
            const double r1 = w.VE(1, i), r2 = w.VE(2, i);
            // The covariant map E_m = sum_n dxi_n/dx_m  E^_n.
            const double E1 = DI[0][0] * r1 + DI[1][0] * r2;
            const double E2 = DI[0][1] * r1 + DI[1][1] * r2;
            // This is the curl on the reference element; the physical curl is c / RJAC, a division
            // left to the final sum.
            const double c = w.DVE(1, 2, i) - w.DVE(2, 1, i);
            const zc z1 = w.ZSOL1[static_cast<std::size_t>(i - 1)], z0 = w.ZSOL0[static_cast<std::size_t>(i - 1)];
            ZE1[0] += z1 * E1;
            ZE1[1] += z1 * E2;
            ZC1 += z1 * c;
            ZE0[0] += z0 * E1;
            ZE0[1] += z0 * E2;
            ZC0 += z0 * c;
        }
        if (MODE == 2) {
            const std::array<double, 2> RT{0.0, 0.0};
            zc a, b, c, d;
            exactem(rt::fvec<const double>(X.data(), 2), rt::fvec<const double>(RT.data(), 2), a, b, c, d);
            // The exact values are taken from cder1 after the call, not from a to d. The exact
            // curl is multiplied by RJAC to match the reference scaling of ZC0.
            ZE1[0] = cder1.ZDER(1);
            ZE1[1] = cder1.ZDER(2);
            ZC1 = RJAC * (cder1.ZDER(4) - cder1.ZDER(6));
        }
        if (trace) {
            trace.value("ZE1", ZE1[0]).value("ZE2", ZE1[1]).value("ZE10", ZE0[0]).value("ZE20", ZE0[1]);
        }
        const double wq = w.WA(q);
        e1 += wq * RJAC * (std::norm(ZE1[0] - ZE0[0]) + std::norm(ZE1[1] - ZE0[1]));
        // Squaring the curl gives 1/RJAC², the area element gives RJAC, leaving one division. For
        // RJAC = 4 and a difference of 8, 64 / 4 = 16, the same as (8 / 4)² * 4.
        e2 += wq * std::norm(ZC1 - ZC0) / RJAC;
    }
    ERR1 = std::sqrt(e1);
    ERR2 = std::sqrt(e2);
    if (trace) {
        trace.value("ERR1", ERR1);
        trace.value("ERR2", ERR2).stop();
    }
}

}  // namespace narvel
