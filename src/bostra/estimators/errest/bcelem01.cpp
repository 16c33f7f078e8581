// bcelem01: the normal flux of an element's solution along one side, or one half of it,
// against the two linear functions of an interval, for every equation.
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/estimators/errest/flux_element.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

// Integrates the normal flux over a whole side or one half of it against a pair of linear
// functions, giving two numbers per equation. IDOM selects the stretch of side where the flux is
// taken, IFUN the stretch of the linear functions' own interval that the same quadrature points
// cover. As the two functions add up to 1, F(1, k) + F(2, k) is the total flux of equation k over
// the chosen stretch.
void bcelem01(int NEL, int IS, int IDOM, int IFUN, rt::fmat<double> F, int /*NC*/) {
    const gutil::Trace t(gutil::routine<"bcelem01">, "BCELEM01");
    cbelem.IS = IS;
    const FluxOrders O = flux_load(NEL, t);
    const int NDOF = O.NDOF, NRQ = ceqsys.NREQNS;
    for (int k = 1; k <= NRQ; ++k) F(1, k) = F(2, k) = 0.0;
    rt::Arr2<double, 2, 9> XNOD;
    rt::Arr1<int, 8> KINDBC;
    flux_sides(NEL, XNOD, KINDBC, t);
    // The return comes after F was cleared, so the caller gets zeros for a side with a boundary
    // condition.
    if (KINDBC(IS) != 0) return;

    rt::Arr1<double, kFluxPoints> XILOC, WALOC;
    const int IGA = flux_rule("BCELEM01", O.IDG(IS + 4), 0, XILOC.view(), WALOC.view());
    t.value("IS", IS).value("IGA", IGA).array("XILOC", XILOC, 1, IGA).array("WALOC", WALOC, 1, IGA);

    const auto XN = std::as_const(XNOD).view();
    const rt::fvec<const int> IDG = std::as_const(O.IDG).view();
    // A half covers half the parameter length, so its weights are halved: DS = 2 gives FAC = 1 for
    // a half and 2 for the whole side. IFUN does not enter this factor.
    const double half = IDOM == 0 ? 1.0 : 0.5;
    rt::Arr1<double, kMaxEquations> FLUXN;
    for (int IINT = 1; IINT <= IGA; ++IINT) {
        const double t1 = flux_half(IDOM, XILOC(IINT)), t2 = flux_half(IFUN, XILOC(IINT));
        double xi = 0, eta = 0;
        flux_point_ccw(IS, t1, xi, eta);
        const FluxSidePoint P = flux_side_point(IS, IINT, xi, eta, IDG, NDOF, XN);
        // At t2 = 0.5 this gives F1 = 0.25 and F2 = 0.75. The pair is not symmetric, so the
        // direction in which the side is run decides which row of F receives which end.
        const double F1 = (1 - t2) / 2, F2 = (1 + t2) / 2;
        bcoeff0(NEL, P.ANX, P.ANY, P.TX, P.TY, FLUXN.view(), P.X, P.Y);
        const double FAC = P.DS * half;
        for (int k = 1; k <= NRQ; ++k) {
            const double G = WALOC(IINT) * FLUXN(k) * FAC;
            F(1, k) += F1 * G;
            F(2, k) += F2 * G;
        }
        if (t) {
            rt::term_write(rt::fmt::free("DURING SIDE IS, at IINT=", IS, IINT));
            t.value("IINT", IINT).value("XS", P.X).value("YS", P.Y);
            t.array("VX", cbelem.PHIX, 1, NDOF).array("VY", cbelem.PHIY, 1, NDOF).array("V", cbelem.PHI, 1, NDOF);
            t.value("TX", P.TX).value("TY", P.TY).array("FLUXN", FLUXN, 1, NRQ).value("F1", F1).value("F2", F2);
            t.matrix("RHS", rt::fmat<const double>(F), 1, 2, 1, NRQ);
        }
    }
    t.say("AFTER SIDE IS=", IS);
}

}  // namespace bostra
