// testcon: the change between the old and the new solution, with the worst element shown on
// request.
#include <cmath>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/flow/usertg1/flow_questions.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The display loop and the element values of the worst element NELNUM.
void testcon_worst(const gutil::Trace& t, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int NELNUM) {
    for (;;) {
        rt::term_write(rt::fmt::free("DISPLAY THE WORST ELEMENT ? IWS=0/1"));
        int IWS = 0;
        // Its card carries the options of the display (diserr1).
        ask_flow("IWS", IWS, plotcards::kDiserr1Options);
        if (IWS == 0) break;
        if (IWS == 1) {
            // The display reads refinement entries, 100 x element + kind: kind 0 marks the element.
            rt::Arr1<int, 1> LIST;
            LIST(1) = 100 * NELNUM;
            flow_services().diserr1(rt::fvec<const int>(), 0, std::as_const(LIST).view(), 1);
        }
    }
    if (NELNUM < 1) return;  // nothing was walked
    cpreso.NEL = NELNUM;
    for (int k = 1; k <= kMaxEquations; ++k) {
        solelm(NELNUM, cpreso.NDOF, cpreso.LOC, cpreso.UELOLD.view().col(k), UOLD.col(k));
        solelm(NELNUM, cpreso.NDOF, cpreso.LOC, cpreso.uelnew.view().col(k), UNEW.col(k));
    }
    const int NDOF = cpreso.NDOF;
    t.matrix("UELOLD", std::as_const(cpreso.UELOLD).view(), 1, NDOF, 1, kMaxEquations);
    t.matrix("UELNEW", std::as_const(cpreso.uelnew).view(), 1, NDOF, 1, kMaxEquations);
    for (int k = 1; k <= kMaxEquations; ++k)
        for (int i = 1; i <= NDOF; ++i) cpreso.uelnew(i, k) -= cpreso.UELOLD(i, k);
    t.matrix("UELDIFF", std::as_const(cpreso.uelnew).view(), 1, NDOF, 1, kMaxEquations);
}

}  // namespace

void testcon(rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, double EPSCON, int& NCOUNT, double& DIFFMAX,
             double& DIFFTOT, int& NELNUM) {
    const gutil::Trace t(gutil::routine<"testcon">, "TESTCON");
    NCOUNT = 0;
    DIFFMAX = 0;
    DIFFTOT = 0;
    NELNUM = 0;
    const int NRQ = ceqsys.NREQNS;
    walk_locations(
        [&](int L, int NEL) {
            for (int k = 1; k <= NRQ; ++k) {
            const double d = std::fabs(UOLD(L, k) - UNEW(L, k));
            if (d > EPSCON) ++NCOUNT;
            if (d > DIFFMAX) {
                DIFFMAX = d;
                NELNUM = NEL;
            }
            DIFFTOT += d;
        }
        },
        [](int NEL) { cpreso.NEL = NEL; });
    if (!t) return;
    t.value("NELNUM", NELNUM).value("DIFFMAX", DIFFMAX);
    testcon_worst(t, UOLD, UNEW, NELNUM);
}

}  // namespace bostra
