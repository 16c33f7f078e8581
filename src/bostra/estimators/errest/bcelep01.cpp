// bcelep01: the equilibrated-flux side load of one side of an element: the element's normal
// flux times a split weight that varies linearly between the side's vertices, integrated over
// the side or one half of it against the side's one-dimensional functions.
#include <algorithm>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/errest/errest_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

// Gathers the element's solution, picks a quadrature rule from the side's order, and at each point
// multiplies the flux from bcoeff0 by the interpolated split weight and the side's functions. IDOM
// places the point on the element's side, while IFUN places it in the range of the side functions,
// so the two can cover different halves. The result is packed with NS entries per equation, unlike
// the N per equation of bcelemp0.
void bcelep01(int NEL, int IS, rt::farr4<const double> W, int IDOM, int IFUN, rt::fvec<double> RHSIDE,
              rt::fmat<int> INLIST, rt::fvec<int> NSF, int /*NC*/, int& IERR) {
    IERR = kFluxDone;
    cbelem.IS = IS;
    const gutil::Trace t(gutil::routine<"bcelep01">, "BCELEMP0");
    // The rule is printed under the name of the routine that shares the side's integration.
    const gutil::Trace trule = gutil::Trace::when("BCELEM0", t.on());
    t.value("NELT", NEL);
    const int NRQ = ceqsys.NREQNS;
    flux_gather(NEL);
    const FluxOrders O = flux_orders(NEL);
    // bcoeff0 sums the solution over cpreso.NDOF functions, so this has to be set before the first
    // flux is formed.
    cpreso.NDOF = O.NDOF;
    const int NDOF = O.NDOF, N = O.NRDOFEXT;
    t.value("NRDOF", N).value("NRDOFGEO", NDOF);
    t.matrix("UELNEW", std::as_const(cpreso.uelnew).view(), 1, NDOF, 1, NRQ);
    const int ORD = O.IDG0(4 + IS);
    if (ORD > kFluxMaxOrder) {
        flux_say("BCELEP01: ENRICHED ORDERS TOO HIGH...");
        IERR = kFluxAbandoned;
        return;
    }
    // There must be room for ORD + 1 functions per equation: order 2 with 2 equations needs 6
    // entries. A negative size skips the test.
    if (RHSIDE.size() >= 0 && RHSIDE.size() < long{NRQ} * (ORD + 1)) {
        flux_say("BCELEP01: RHSIDE TOO SMALL...");
        IERR = kFluxAbandoned;
        return;
    }

    // The side load over the entries the caller's array holds.
    const long clear = RHSIDE.size() < 0 ? long{NRQ} * N : std::min<long>(RHSIDE.size(), long{NRQ} * N);
    // When the size is negative, all NRQ * N entries are cleared, so such a caller must own that
    // many; otherwise the clearing stops at the array's end.
    for (long i = 1; i <= clear; ++i) RHSIDE(i) = 0.0;

    t.array("IDG", O.IDG0).value("NRDOF", N);
    rt::Arr2<double, 2, 9> XNOD;
    rt::Arr1<int, 8> KINDBC;
    flux_sides(NEL, XNOD, KINDBC, t);

    rt::Arr1<double, kFluxPoints> XILOC, WALOC;
    const int IGA = flux_rule("BCELEP01", ciflower.IFLOWER == 1 ? ORD - 1 : ORD, 0, XILOC.view(), WALOC.view());
    trule.value("IS", IS).value("IGA", IGA).array("XILOC", XILOC, 1, IGA).array("WALOC", WALOC, 1, IGA);

    rt::Arr1<int, kFluxSideList> IN;
    const int NS = flux_side_list(std::as_const(O.IDG0).view(), IS, IN);
    NSF(IS) = NS;
    for (int j = 1; j <= NS; ++j) INLIST(j, IS) = IN(j);
    t.value("NSF", NS).array("IN", IN, 1, NS);
    // The list is already stored and RHSIDE is zero, so a side with a nonzero KINDBC returns a
    // valid empty load with IERR still kFluxDone.
    if (KINDBC(IS) != 0) return;

    const int J1 = IS, J2 = IS % 4 + 1;
    // Picks the slot of W. IFUN 0 takes slot 1. With IDOM 0, IFUN 1 takes slot 2 and IFUN 2 takes
    // slot 1; with IDOM nonzero the slot is IFUN itself.
    const int IV = IFUN == 0 ? 1 : IDOM == 0 ? 3 - IFUN : IFUN;
    // Integrating over half of the side halves the length that each quadrature weight stands for.
    const double half = IDOM == 0 ? 1.0 : 0.5;
    const auto XN = std::as_const(XNOD).view();
    const rt::fvec<const int> IDG = std::as_const(O.IDG).view();
    rt::Arr1<double, kFluxSideList> PHI;
    rt::Arr1<double, kMaxEquations> FLUXN, AVEF;
    for (int IINT = 1; IINT <= IGA; ++IINT) {
        // TT is where the element's flux is taken and T is where the side functions and the split
        // weight are taken.
        const double TT = flux_half(IDOM, XILOC(IINT)), T = flux_half(IFUN, XILOC(IINT));
        double xi = 0, eta = 0;
        flux_point_ccw(IS, TT, xi, eta);
        const FluxSidePoint P = flux_side_point(IS, IINT, xi, eta, IDG, NDOF, XN);
        t.value("TX", P.TX).value("TY", P.TY);
        bcoeff0(NEL, P.ANX, P.ANY, P.TX, P.TY, FLUXN.view(), P.X, P.Y);
        shape1(ORD, T, PHI.view());
        t.array("FLUXN", FLUXN, 1, NRQ).array("VSHAP", PHI, 1, NS);
        // The first two side functions carry the weights of end vertices J1 and J2, and are
        // evaluated at T, not at TT.
        for (int k = 1; k <= NRQ; ++k) AVEF(k) = PHI(1) * W(IV, IS, J1, k) + PHI(2) * W(IV, IS, J2, k);
        t.array("AVEF", AVEF, 1, NRQ);
        const double DSF = P.DS * half;
        for (int k = 1; k <= NRQ; ++k) {
            const double g = WALOC(IINT) * FLUXN(k) * AVEF(k) * DSF;
            // With NS = 3, the first function of equation 2 goes to entry 4.
            for (int j = 1; j <= NS; ++j) RHSIDE((k - 1) * NS + j) += PHI(j) * g;
        }
        t.say("DURING IS, AT IINT=", IS, IINT);
        t.array("RHS", RHSIDE, 1, NRQ * NS);
    }
    t.say("AFTER SIDE IS=", IS);
    t.array("RHS", RHSIDE, 1, NRQ * NS);
}

}  // namespace bostra
