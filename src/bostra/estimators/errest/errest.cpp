// errest: the equilibrated-flux estimate of one element: the split factors of its sides, its
// local problem on the enriched space, and the energy of the problem's solution.
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/estimators/errest/errest_blocks.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "ffld/readers.hpp"
#include "gutil/trace.hpp"
#include "mutil/dense.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Most unknowns the local problem may have, counted as functions times equations.
constexpr int kErrestRows = 40;

// Every early exit of errest passes through here, so a failed element returns 0 and is named in
// the printed output.
void kErrestAbandon(int NEL, double& ERROR) {
    ERROR = 0.0;
    rt::term_write(rt::fmt::free("ERREST: NO ESTIMATE FOR ELEMENT", NEL));
}

}  // namespace

// Gets the split factors from equiflux, hands them to residu1 for the local matrix and load,
// solves that system, and returns the square root of the solution's energy in ERROR.
void errest(int NEL, double& ERROR) {
    const gutil::Trace t(gutil::routine<"errest">, "ERREST");
    t.value("NEL", NEL);
    ERROR = 0.0;
    // Asked once and remembered in the shared block. It must come before equiflux, which limits
    // its factors by ALPHAMX.
    if (calphamx.ASKED == 0) {
        rt::term_write(rt::fmt::free("SET ALPHAMX=?"));
        ffld::readr("ALPHAMX", calphamx.ALPHAMX);
        calphamx.ASKED = 1;
    }
    rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
    int IERR = kFluxDone;
    equiflux(NEL, FSPLIT.view(), IERR);
    if (IERR != kFluxDone) return kErrestAbandon(NEL, ERROR);

    t.say("CALLING RESIDU1...");
    t.value("NEL", NEL);
    // bcelemp0 and bcelep01 read this flag when they choose their quadrature rule.
    ciflower.IFLOWER = 1;
    rt::Arr2<double, kErrestRows, kErrestRows> XK, XKC;
    rt::Arr1<double, kErrestRows> RH, FI;
    rt::Arr1<int, 4> NSF;
    rt::Arr2<int, 11, 4> INLIST;
    int NRDOFEXT = 0;
    residu1(NEL, rt::farr4<const double>(FSPLIT.data(), 2, 4, 4, 4), XK.view(), RH.view(), kErrestRows, NRDOFEXT, NSF.view(), INLIST.view(),
            IERR);
    if (IERR != kFluxDone) return kErrestAbandon(NEL, ERROR);
    const int NC = NRDOFEXT * ceqsys.NREQNS;
    t.say("AFTER RESIDU1...");
    t.value("NRDOFEXT", NRDOFEXT);
    // Nine functions and 4 equations make 36 and fit; 11 functions make 44 and do not.
    if (NC > kErrestRows) {
        flux_say("ERREST: NC TOO SMALL...");
        flux_pause();
        return kErrestAbandon(NEL, ERROR);
    }
    t.matrix("XK", std::as_const(XK).view(), 1, NC, 1, NC).array("RH", RH, 1, NC);

    // decomp works in place on XK, and the energy below needs the original matrix.
    for (int j = 1; j <= NC; ++j)
        for (int i = 1; i <= NC; ++i) XKC(i, j) = XK(i, j);
    rt::Arr1<int, kErrestRows> IPVT;
    int INFO = 0;
    linalg::decomp(NC, XK.view(), IPVT.view(), INFO);
    linalg::gauss2(NC, std::as_const(XK).view(), std::as_const(IPVT).view(), RH.view(), FI.view());
    t.array("FI", FI, 1, NC);
    double S = 0;
    // The quadratic form of the solution with the matrix: diagonal (3, 4) and FI = (2, 1) give 12
    // + 4 = 16, so ERROR is 4.
    for (int j = 1; j <= NC; ++j)
        for (int i = 1; i <= NC; ++i) S += XKC(i, j) * FI(i) * FI(j);
    ERROR = std::sqrt(S);
    t.value("ERROR", ERROR);
}

}  // namespace bostra
