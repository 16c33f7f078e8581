// test: the interactive check of the equilibrated-flux estimator: solve, estimate the elements
// asked for, then every active element, and show the errors.
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "ffld/cards.hpp"
#include "ffld/readers.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The error table, by element storage row: every row an element can have.
constexpr int kTestRows = 8000;

}  // namespace

// Runs on the shared solution blocks cuold and cunew: errest gets just an element number, so the
// solve has to come before the estimates that follow it.
void test() {
    rt::Arr1<double, kTestRows> ERR;
    // This loop has no exit of its own: leaving the display prompt leads back to the menu and a
    // new solve.
    for (;;) {
        const rt::fmat<double> UOLD = cuold.UOLD.view(), UNEW = cunew.UNEW.view();
        flow_services().postldem(UOLD, UNEW);
        rt::term_write(rt::fmt::free("CALLING SOLVE1..."));
        solve1(csymet.ISYM, UOLD, UNEW);
        rt::term_write(rt::fmt::free("SUCCESSFUL..."));
        flow_services().postldem(UOLD, UNEW);

        for (;;) {
            int NEL = 0;
            rt::term_write(rt::fmt::free("SET NEL=?"));
            ffld::readi("NEL", NEL);
            // NEL is reset to 0 before the prompt, so an answer below 1, or one that leaves it
            // unset, moves on to the full sweep.
            if (NEL < 1) break;
            double ERROR = 0;
            errest(NEL, ERROR);
            rt::term_write(rt::fmt::free("NEL,ERROR = ", NEL, ERROR));
        }

        const int NRELEM = cdata.NRELEM;
        int NEL = 0;
        for (int IEL = 1; IEL <= NRELEM; ++IEL) {
            // nelcon is handed the previous element, starting from 0, so the sweep follows its
            // order and not the numbers 1 to NRELEM.
            NEL = nelcon(NEL);
            double ERROR = 0;
            errest(NEL, ERROR);
            rt::term_write(rt::fmt::free("NEL,ERROR = ", NEL, ERROR));
            int NROW = 0;
            findno(NEL, NROW);
            // An element whose row falls outside 1 .. kTestRows is still printed, but not stored.
            if (NROW >= 1 && NROW <= kTestRows) ERR(NROW) = ERROR;
        }

        for (;;) {
            int IWS = 0;
            rt::term_write(rt::fmt::free("DISPLAY ERRORS, IWS=0/1"));
            ffld::readi_display("IWS", IWS, plotcards::kDiserrOptions);
            if (IWS != 1) break;
            flow_services().diserr(ERR.view());
        }
    }
}

}  // namespace bostra
