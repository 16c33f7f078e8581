// postproc: the first part of every h-adaptation step of the flow run, with its two-grid
// indicator step.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/menus/usertg0/flow_tools_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "bostra/menus/usertg0/tool_answers.hpp"
#include "ffld/cards.hpp"
#include "ffld/readers.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"
#include "runtime/widen.hpp"

namespace bostra {

namespace {

constexpr double kPostprocEps = rt::widen(1.0e-10f);  // the accuracy of the projections
constexpr double kPostprocLn4 = rt::widen(1.386f);

void postproc_say(const std::string& line) { rt::term_write(line); }

// One L2 projection of the gradients chosen by ICONTROL into UNEW.
void postproc_project(int ICONTROL) {
    control.ICONTROL = ICONTROL;
    ceqsys.NREQNS = 4;
    double RATE = 0;
    int ICONV = 0, ITER = 0, NWRITE = 0;
    flow_services().solve2(2, 1, 20, kPostprocEps, 1, std::as_const(cuold.UOLD).view(), cunew.UNEW.view(), RATE, ICONV,
                           ITER, NWRITE);
}

void postproc_display(rt::fvec<double> VAL) {
    for (;;) {
        postproc_say(rt::fmt::free("DISPLAY INDICATORS, IWS= ?"));
        int IWS = 0;
        // Its card carries the options of the display (diserr).
        IWS = read_tool_answer(kPostprocIndicators).integer;
        if (IWS != 1) return;
        flow_services().diserr(VAL);
    }
}

// The direction ratios of every active element on the projections in UNEW; FIRST: the first
// pass, else combined with the first pass's value and turned into its logarithm.
void postproc_pass(rt::fmat<double> UOLD, rt::fmat<double> UNEW, rt::fvec<double> VAL, bool FIRST) {
    postproc_say(rt::fmt::free("LOOK AT UNEW, ICASE=5,9,10,11"));
    postproc_say(rt::fmt::free("***********************"));
    flow_services().postldem(UOLD, UNEW);
    postproc_say(rt::fmt::free("COMPUTING INDICATORS..."));
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        int ROW = 0;
        findno(NEL, ROW);
        rt::Arr1<double, 4> ERR1, ERR2;
        inddir(NEL, ERR1.view(), ERR2.view(), UNEW);
        const double R1 = ERR2(1) / ERR1(1), R2 = ERR2(2) / ERR1(2);
        double& v = VAL(ROW);
        if (FIRST) {
            if (R1 > 1 && R2 > 1)
                v = std::min(R1, R2);
            else if (R1 < 1 && R2 < 1)
                v = std::max(R1, R2);
            else
                v = 1;
        } else {
            if (R1 > 1 && R2 > 1 && v > 1)
                v = std::min({R1, R2, v});
            else if (R1 < 1 && R2 < 1 && v < 1)
                v = std::max({R1, R2, v});
            else
                v = 1;
            v = std::log(v) / kPostprocLn4;
        }
    }
    postproc_display(VAL);
}

}  // namespace

void postproc(rt::fmat<double> UOLD, rt::fmat<double> UNEW, rt::fvec<double> VAL) {
    // The estimators that follow work with the constants of the last flow step.
    set_step_constants();
    if (cpostproc.ISTEP != 1) return;

    postproc_say(rt::fmt::free("STEP2, GENERATE COARSE GRID:  K2,L2=1,2,4..."));
    int K2 = 0, L2 = 0;
    ffld::readi("K2", K2);
    ffld::readi("L2", L2);
    flow_services().submesh0(K2, L2);

    auto& keep = cuold2.UOLD2;
    ceqsys.NREQNS = 4;
    scopyds(UNEW, keep.view(), 1, 2, 3, 4);
    // The momentum gradients.
    postproc_project(2);
    postproc_pass(UOLD, UNEW, VAL, true);
    ceqsys.NREQNS = 4;
    scopyds(keep.view(), UNEW, 1, 2, 3, 4);
    // The density and energy gradients.
    postproc_project(3);
    postproc_pass(UOLD, UNEW, VAL, false);
    ceqsys.NREQNS = 4;
    scopyds(keep.view(), UNEW, 1, 2, 3, 4);
}

}  // namespace bostra
