// step2: one Taylor-Galerkin step of the flow run, and the entries of the flow services.
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/flow/usertg1/step_blocks.hpp"
#include "bostra/iterative/gmres/gmres.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "bostra/flow/usertg1/flow_questions.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The frontal solver's mode for the step's matrices: the flow matrices are never symmetric.
constexpr int kStep2Unsymmetric = 2;

// The subdomains of the iterative solver: made on the first iterative step of the run and
// again whenever the mesh changed since.
void step2_subdomains() {
    auto& fs = flow_services();
    if (cstep2.ISUBDOM == 1 && !fs.subdomains_stale()) return;
    rt::term_write(rt::fmt::free("STEP2, GENERATE COARSE GRID:  K2,L2=1,2,4..."));
    int K2 = 0, L2 = 0;
    ask_flow("K2", K2);
    ask_flow("L2", L2);
    fs.submesh0(K2, L2);
    cstep2.ISUBDOM = 1;
}

}  // namespace

void set_step_constants() {
    auto& t = ctime_;
    ctime2.DTSTEP = t.DT;
    ctime2.DTBETA = ctime2.DTSTEP * ctime2.BETA;
    ctime2.DTBETA1 = ctime2.DTSTEP * ctime2.BETA1;
    t.DTSQ2 = t.DT * t.DT / 2;
    ctgal2.TGA = t.DTSQ2 * ctgal2.ALPHA;
    ctgal2.TGA1 = t.DTSQ2 * (1 - ctgal2.ALPHA);
}

void step2(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ISOLVER, double GMRESEPS) {
    cstep2.ISTEPS += 1;

    set_step_constants();

    ceqsys.NREQNS = 4;
    scopyds(UNEW, UOLD, 1, 2, 3, 4);
    control.ICONTROL = 1;

    // The flow time advances with the step, so that the output and the dumps show it.
    auto& t = ctime_;
    t.TIME += t.DT;
    rt::term_write(rt::fmt::free("THE EULER STEP. TIME = ", t.TIME));

    if (ISOLVER == 1) {
        solve1(kStep2Unsymmetric, UOLD, UNEW);
    } else if (ISOLVER == 2) {
        step2_subdomains();
        double RATE = 0;
        int ICONV = 0, ITER = 0, NWRITE = 0;
        flow_services().solve2(2, 1, 20, GMRESEPS, 1, UOLD, UNEW, RATE, ICONV, ITER, NWRITE);
    }
}

void install_flow_services() {
    auto& fs = flow_services();
    fs.submesh0 = submesh0;
    fs.solve2 = solve2;
    fs.subdomains_stale = subdomains_stale;
}

}  // namespace bostra
