// run_flow_dialogue: the EXECUTE dialogue, its branches and the time loop of the flow run.
#include "bostra/flow/usertg1/flow_driver.hpp"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/flow/usertg1/flow_end.hpp"
#include "bostra/flow/usertg1/flow_questions.hpp"
#include "bostra/flow/usertg1/flowdump.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/readers.hpp"
#include "gutil/dbg.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr std::string_view kFlowDriverName = "NAVSTO1";
constexpr std::string_view kTape1 = "TAPE1";
constexpr std::string_view kTape2 = "TAPE2";

void flow_driver_line(std::string_view text) { rt::term_write(rt::fmt::free(text)); }

template <class... T>
void flow_driver_values(std::string_view text, const T&... v) {
    rt::term_write(rt::fmt::free(text, v...));
}

int flow_driver_answer(const FlowQuestion& q) {
    flow_driver_line(q.prompt);
    int answer = 0;
    // A question without a name is answered by a bare number, declared under its prompt.
    ask_flow(q.name.empty() ? q.prompt : q.name, answer);
    return answer;
}

// The first value of UOLD or UNEW, in the walk of the active elements, that is not a finite
// number, or the first density at a vertex that is no gas: a line naming the element, the node
// and the value; empty when the state is sound.
std::string flow_driver_unsound(rt::fmat<const double> UOLD, rt::fmat<const double> UNEW) {
    std::string found;
    walk_nodes([&](int node, int NEL) {
        if (!found.empty()) return;
        const bool vertex = flow_vertex(node, NEL);
        bool first = true;
        for (int L = cnode.NADRES(node); L != 0 && found.empty(); L = cnu.NU(L), first = false)
            for (const auto& [U, which] : {std::pair{UNEW, "UNEW"}, std::pair{UOLD, "UOLD"}})
                for (int k = 1; k <= kMaxEquations && found.empty(); ++k) {
                    const double v = U(L, k);
                    const bool bad = !std::isfinite(v) || (vertex && first && k == 1 && v < kStateFloor);
                    if (bad)
                        found = " ** ELEMENT " + std::to_string(NEL) + ", NODE " + std::to_string(node) + ": COMPONENT " +
                                std::to_string(k) + " OF " + which + " = " + rt::fmt::real(v) +
                                (std::isfinite(v) ? ", A DENSITY OF NO GAS **" : ", NOT A FINITE NUMBER **");
                }
    });
    return found;
}

// A side numbered 3 or 4 (a wall, or a symmetry line, whose gas starts with the free stream's
// velocity, and whose penalty takes the normal momentum away) that the stream meets: the vertex
// where the free stream's velocity has the largest component into the side, as a fraction of
// its speed, and the side's number (node 0 when no such side faces the stream). An open side 1
// is left out: the stream crosses its inflow sides. The outward normal of a side is taken from
// its two vertices and the turn of the element's vertices.
struct FacingWall {
    int node = 0;
    double into = 0;
    int number = 0;
};

FacingWall flow_driver_facing_wall() {
    constexpr double kFacing = 1e-6;  // a component below this fraction of the speed is along the wall
    FacingWall found;
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        NEL = nelcon(NEL);
        rt::Arr1<int, 8> IBC;
        decod2(NEL, 4, IBC);
        int NROW = 0;
        findno(NEL, NROW);
        std::array<int, 4> node{};
        double area = 0;
        for (int j = 1; j <= 4; ++j) node[static_cast<std::size_t>(j - 1)] = celem.nick(j, NROW) / 100;
        bool all = true;
        for (int n : node) all = all && n > 0;
        if (!all) continue;  // an element with a hanging vertex is passed over
        for (std::size_t j = 0; j < 4; ++j) {
            const int a = node[j], b = node[(j + 1) % 4];
            area += cnode.XNODE(1, a) * cnode.XNODE(2, b) - cnode.XNODE(1, b) * cnode.XNODE(2, a);
        }
        const double turn = area > 0 ? 1.0 : -1.0;
        for (int side = 1; side <= 4; ++side) {
            const int number = IBC(4 + side);
            if (number != 3 && number != 4) continue;
            const int a = node[static_cast<std::size_t>(side - 1)], b = node[static_cast<std::size_t>(side % 4)];
            const double dx = cnode.XNODE(1, b) - cnode.XNODE(1, a), dy = cnode.XNODE(2, b) - cnode.XNODE(2, a);
            const double len = std::hypot(dx, dy);
            if (!(len > 0)) continue;
            const double nx = turn * dy / len, ny = -turn * dx / len;
            for (const int n : {a, b}) {
                std::array<double, 4> C{}, DX{}, DY{};
                inflovec(cnode.XNODE(1, n), cnode.XNODE(2, n), C, DX, DY);
                const double u = C[1] / C[0], v = C[2] / C[0], speed = std::hypot(u, v);
                if (!(speed > 0)) continue;
                const double into = (u * nx + v * ny) / speed;
                if (into > kFacing && into > found.into) found = {n, into, number};
            }
        }
    }
    return found;
}

// What one EXECUTE keeps between its questions and its steps.
struct FlowRun {
    rt::fmat<double> UOLD, UNEW;
    const FlowDialogue& D;
    std::string PROBLEM = std::string(7, ' ');
    double CFL = 0;
    int IUPDT = 0;
    int MAXTIME = 0;
    double EPSCON = 0;
    int ISOLVER = 1;
    double GMRESEPS = 0;
    int IAVE = 0;
    int dump_switch = 1;
    // The dumps the program run had written when this EXECUTE began.
    int writes_before = cflowend.WRITES;

    int ICU() const { return static_cast<int>(UOLD.ld()); }

    // Writes the state in memory into the dump NAME (COPY: a conversion's copy of the dump it
    // read), for the end of the run to judge.
    void dump(std::string_view NAME, bool COPY = false) {
        dumpout3(UOLD, UNEW, ICU(), NAME);
        flow_end_dump(NAME, COPY);
    }

    // The state in memory is new: made (the initial state), read from the dump FROM, or changed
    // (FlowSource::none: refined or adapted).
    void settle(FlowSource SOURCE, std::string_view FROM = {}) const { flow_end_state(UNEW, SOURCE, FROM); }

    // A state, time or time step that no step can go on from ends the run before anything of
    // it is dumped: the dumps keep what the steps before made, and the line after WHAT names the
    // one that holds the last state without a negative pressure or density, as the judgement of
    // the run's end finds them.
    // A state that broke down (STATE; not a time step that is no number) names a wall numbered 3
    // or 4 that faces the stream.
    [[noreturn]] void unsound(const std::string& what, bool state = true) {
        const std::string kept = flow_end_kept(writes_before);
        const FacingWall facing = state ? flow_driver_facing_wall() : FacingWall{};
        if (facing.node == 0) rt::fail_in(kFlowDriverName, {" ** THE FLOW RUN CANNOT GO ON **", what, kept});
        // The free stream's velocity into a side numbered 3 or 4 is taken away by the penalty in
        // one step; a wall numbered 2 starts with its gas at rest and lets a shock form ahead of it.
        const std::string hint = " ** THE STREAM STARTS AGAINST A WALL NUMBERED " + std::to_string(facing.number) +
                                 " (AT NODE " + std::to_string(facing.node) +
                                 ", X = " + rt::fmt::real(cnode.XNODE(1, facing.node)) +
                                 ", Y = " + rt::fmt::real(cnode.XNODE(2, facing.node)) +
                                 "): NUMBER A WALL THE STREAM STRIKES 2, WHICH STARTS WITH ITS GAS AT REST **";
        rt::fail_in(kFlowDriverName, {" ** THE FLOW RUN CANNOT GO ON **", what, kept, hint});
    }

    void not_finite(std::string_view figure, double v) {
        if (!std::isfinite(v)) unsound(" ** " + std::string(figure) + " = " + rt::fmt::real(v) + " IS NOT A FINITE NUMBER **");
    }

    // The end of a branch that did what it was asked.
    [[noreturn]] void done() { ffld::sstop_done(kFlowDriverName); }

    [[noreturn]] void store_in_tape1() {
        dump_switch = 1;
        dump(kTape1);
        flow_driver_line("STORING IN TAPE1");
        done();
    }

    void step_parameters() {
        flow_driver_line("SET: ALPHA=?");
        ask_flow("ALPHA", ctgal2.ALPHA);
        flow_driver_line("SET: BETA =?");
        ask_flow("BETA", ctime2.BETA);
        flow_driver_line("SET ARTIFICIAL VISCOSITY FLAG: IVISCFL=1/2)");
        ask_flow("IVISCFL", cartvis.IVISCFL);
        flow_driver_line("SET COEFFICIENT OF ART VISCOSITY: VISCOEFF=?");
        ask_flow("VISCOEFF", cartvisr.VISCOEFF);
        flow_driver_line("SET ISUPG=0/1)");
        ask_flow("ISUPG", csupg.ISUPG);
        flow_driver_line("SET ASUPG=?)");
        ask_flow("ASUPG", csupgr.ASUPG);
        flow_driver_line("SET CFL = ?");
        ask_flow("CFL", CFL);
        ctime2.BETA1 = 1 - ctime2.BETA;
        flow_driver_line("SET NOPENAL=0/1");
        flow_driver_line("SET EPSPENAL=?");
        ask_flow("NOPENAL", cpenal.NOPENAL);
        ask_flow("EPSPENAL", cpenal.EPSPENAL);
    }

    void new_time_step() {
        double DTNEW = 0;
        timestep(CFL, UNEW, DTNEW);
        flow_driver_values("DTOLD=", ctime_.DT);
        flow_driver_values("DTNEW=", DTNEW);
        ctime_.DT = DTNEW;
    }

    // A restart that keeps the dump's time step: one line when it is more than twice the step
    // that CFL gives on the mesh in memory (an adaptation that refined, or a smaller CFL); the
    // run goes on with it, as asked.
    void kept_time_step() const {
        const double DTCFL = cfl_time_step(CFL, UNEW);
        if (ctime_.DT > 2 * DTCFL)
            rt::term_write(" ** THE TIME STEP KEPT FROM TAPE1, DT = " + rt::fmt::real(ctime_.DT) +
                           ", IS MORE THAN TWICE THE STEP CFL = " + rt::fmt::real(CFL) + " GIVES ON THIS MESH (" +
                           rt::fmt::real(DTCFL) + "); IUPDT=1 TAKES A NEW ONE **");
    }

    void restart();
    void fresh_start();
    void loop_parameters();
    void time_loop();
    void one_step(int NSTEP);
};

void FlowRun::restart() {
    const int ICU = this->ICU();
    auto& IUNFOR = ciunfor.IUNFOR;
    if (IUNFOR == 2) {
        IUNFOR = 0;
        dumpin3(UOLD, UNEW, ICU, kTape1);
        settle(FlowSource::read, kTape1);
        IUNFOR = 1;
        flow_driver_line("dumping out...");
        dump(kTape2, true);
        done();
    }
    if (IUNFOR == 1) {
        dumpin3(UOLD, UNEW, ICU, kTape1);
        settle(FlowSource::read, kTape1);
        IUNFOR = 0;
        flow_driver_line("dumping out...");
        dump(kTape2, true);
        done();
    }
    if (IUNFOR == 4) {
        dumpin4(UNEW, ICU, kTape1);
        // Side by side only when both hold one mesh.
        dumpin4(UOLD, ICU, kTape2, true);
        settle(FlowSource::read, kTape1);
        D.menu(UOLD, UNEW);
        done();
    }
    dumpin3(UOLD, UNEW, ICU, kTape1);
    settle(FlowSource::read, kTape1);
    flow_driver_line("INITIAL CONVERGENCE TEST...");
    int NCOUNT = 0, NELNUM = 0;
    double DIFFMAX = 0, DIFFTOT = 0, DIFFSTRESS = 0, STRESSMAX = 0;
    testcon(UOLD, UNEW, 0.0, NCOUNT, DIFFMAX, DIFFTOT, NELNUM);
    flow_driver_values("DIFFMAX,DIFFTOT,NELNUM =", DIFFMAX, DIFFTOT, NELNUM);
    testcons(UNEW, DIFFSTRESS, STRESSMAX);
    flow_driver_values("DIFFSTRESS, STRESSMAX = ", DIFFSTRESS, STRESSMAX);

    step_parameters();

    flow_driver_line("INTRODUCE EXTRA REFINEMENTS ALONG THE WALL ? ");
    flow_driver_line("IREFIN= (1-YES)");
    int IREFIN = 0;
    ask_flow("IREFIN", IREFIN);
    if (IREFIN == 1) {
        flow_services().testep4();
        settle(FlowSource::none);
        if (flow_driver_answer(D.store) == 1) store_in_tape1();
    }

    int IADAPT = 0;
    if (D.older) {
        D.menu(UOLD, UNEW);
        flow_driver_line("ADAPT OR PROCEED: IADAPT=(1/0)");
        ask_flow("IADAPT", IADAPT);
    } else if (D.menu(UOLD, UNEW) == 1) {
        IADAPT = 1;
    } else {
        flow_driver_line("type @");
        ask_flow("IADAPT", IADAPT);
    }
    if (IADAPT == 1) {
        D.adapt(UOLD, UNEW);
        settle(FlowSource::none);
        if (flow_driver_answer(D.store) == 1) store_in_tape1();
    } else if (IADAPT == 2) {
        flow_services().adaptb(UOLD, UNEW);
        settle(FlowSource::none);
        if (flow_driver_answer(D.store_after_adaptb) == 1) store_in_tape1();
    }

    flow_driver_line(D.older ? "update timestep ? (IUPDT=1 - yes)" : "type @");
    ask_flow("IUPDT", IUPDT);
    if (IUPDT == 1) new_time_step();
    if (IUPDT != 1 && IUPDT != 2) kept_time_step();
    if (D.older) flow_driver_line("SET NUMBER OF ITERATIONS: MAXTIME=?");
}

void FlowRun::fresh_start() {
    flow_driver_line("INTRODUCE INITIAL REFINEMENTS ? ( INIREF=1 -YES )");
    int INIREF = 0;
    ask_flow("INIREF", INIREF);
    if (INIREF == 1) {
        D.menu(UOLD, UNEW);
        flow_services().testep4();
        D.menu(UOLD, UNEW);
        if (flow_driver_answer(D.store_after_initial) == 1) {
            flow_driver_line("INITIATING SOLUTION VECTOR...");
            initcon(UOLD, UNEW);
            settle(FlowSource::made);
            ctime_.TIME = 0;
            dump_switch = 1;
            flow_driver_line("STORING IN TAPE1...");
            dump(kTape1);
            done();
        }
    }
    initcon(UOLD, UNEW);
    settle(FlowSource::made);
    // The run starts at time 0 with the initial state.
    ctime_.TIME = 0;
    step_parameters();
    timestep(CFL, UNEW, ctime_.DT);
    flow_driver_values("DTNEW=", ctime_.DT);
    if (D.older) {
        D.menu(UOLD, UNEW);
        flow_driver_line("SET NUMBER OF ITERATIONS: MAXTIME=?");
        return;
    }
    while (D.menu(UOLD, UNEW) == 1) {
        flow_driver_line("you cannot adapt: must SOLVE first!");
        ffld::pause_();
    }
    flow_driver_line("type @");
}

void FlowRun::loop_parameters() {
    ask_flow("MAXTIME", MAXTIME);
    flow_driver_line("SET EPSCON=?");
    ask_flow("EPSCON", EPSCON);
    flow_driver_line("FRONTAL OR JACOBI, OR JACOBI-LINEAR");
    flow_driver_line("ISOLVER= (1/2)");
    ask_flow("ISOLVER", ISOLVER);
    flow_driver_line("ACCURACY GMRESEPS=?");
    ask_flow("GMRESEPS", GMRESEPS);
    flow_driver_line("AVERAGING IAVE=(1-YES)");
    ask_flow("IAVE", IAVE);
}

void FlowRun::one_step(int NSTEP) {
    rt::term_write(" " + std::string(53, '-'));
    rt::term_write("");
    rt::term_write("");
    rt::term_write(rt::fmt::X(30) + rt::fmt::A(PROBLEM, 8));
    rt::term_write("");
    rt::term_write("");
    flow_driver_values("TIME STEP NUMBER = ", NSTEP);
    // The pressures convert raises to its floor in this step, from here to its dump.
    const long clips = cconvert.CLIPS;
    if (IAVE == 1) transfa(UOLD, UNEW);
    const double DTOLD = ctime_.DT;
    if (IUPDT == 2) new_time_step();
    flow_driver_values("DT, DTOLD =", ctime_.DT, DTOLD);
    if (!(ctime_.DT > 0) || !std::isfinite(ctime_.DT))
        unsound(" ** THE TIME STEP DT = " + rt::fmt::real(ctime_.DT) + " IS NOT A POSITIVE FINITE NUMBER **", false);
    step2(UOLD, UNEW, ISOLVER, GMRESEPS);
    ceqsys.NREQNS = 4;
    if (!std::isfinite(ctime_.TIME)) unsound(" ** THE TIME = " + rt::fmt::real(ctime_.TIME) + " IS NOT A FINITE NUMBER **");
    if (const std::string bad = flow_driver_unsound(UOLD, UNEW); !bad.empty()) unsound(bad);
    int NCOUNT = 0, NELNUM = 0;
    double DIFFMAX = 0, DIFFTOT = 0, DIFFSTRESS = 0, STRESSMAX = 0;
    testcon(UOLD, UNEW, EPSCON, NCOUNT, DIFFMAX, DIFFTOT, NELNUM);
    const double RATE = DIFFMAX / ctime_.DT;
    flow_driver_values("DIFFMAX,DIFF/DT,NELNUM =", DIFFMAX, RATE, NELNUM);
    // A figure of the step that is not finite (a change that overflows, or over a time step so
    // small that its rate does) is no convergence: the step stops as an unsound state does.
    not_finite("DIFFMAX", DIFFMAX);
    not_finite("DIFF/DT", RATE);
    testcons(UNEW, DIFFSTRESS, STRESSMAX);
    flow_driver_values("DIFFSTRESS, STRESSMAX = ", DIFFSTRESS, STRESSMAX);
    not_finite("DIFFSTRESS", DIFFSTRESS);
    not_finite("STRESSMAX", STRESSMAX);
    // Convergence is reported, never acted on: the block runs to its end.
    if (NCOUNT == 0) flow_driver_values("PROBLEM CONVERGED, DIFFMAX,NOTIMEST= ", DIFFMAX, NSTEP);
    flow_end_step(UNEW, cconvert.CLIPS - clips, ctime_.TIME);
    if (dump_switch == 1) {
        dump_switch = 2;
        dump(kTape2);
        flow_driver_line("STORING IN TAPE2");
    } else {
        dump_switch = 1;
        dump(kTape1);
        flow_driver_line("STORING IN TAPE1");
    }
}

void FlowRun::time_loop() {
    // Blocks of MAXTIME steps, numbered from 1 in each block.
    int NSTEP = 1;
    for (;;) {
        for (; NSTEP <= MAXTIME; ++NSTEP) one_step(NSTEP);
        const int IADAPT = D.menu(UOLD, UNEW);
        if (!D.older && IADAPT == 1) {
            // ADAPTH ends the run here: its card is checked first, as any other's is.
            ffld::check_card_names();
            rt::term_write(" ");
            rt::term_write(std::string(46, '~'));
            rt::term_write(std::string(D.adapt_stop1));
            rt::term_write(std::string(D.adapt_stop2));
            rt::term_write(std::string(46, '_'));
            rt::term_write(" ");
            // The stop judges what the run leaves.
            rt::stop_run(rt::kStatusOk, "adaptation needs a restart");
        }
        flow_driver_line("MORE ITERATIONS ? (maxtime=?)");
        ask_flow("MAXTIME", MAXTIME);
        // What the run leaves is judged at its end, however it ends.
        if (MAXTIME == 0) return;
        // The first step of the new block runs whatever the count (a negative count runs one).
        one_step(1);
        NSTEP = 2;
    }
}

int flow_driver_menu_stud(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    int IADAPT = 0;
    postldem_stud(UOLD, UNEW, IADAPT);
    return IADAPT;
}

}  // namespace

FlowDialogue flow_dialogue_stud() {
    FlowDialogue d;
    d.menu = flow_driver_menu_stud;
    d.adapt = adapth_stud;
    d.store = {"STORE NEW MESH? 0/1", ""};
    d.store_after_adaptb = {"STORE NEW MESH: IWS=(0/1)", "IWS"};
    // The refinements in a box of a fresh start are stored on the same question as those of a
    // restart.
    d.store_after_initial = d.store;
    d.adapt_stop1 = "STOP. For adaptivity you must restart program!";
    d.adapt_stop2 = "Use then:  deck_r  (instead of deck).";
    return d;
}

void run_flow_dialogue(rt::fmat<double> UOLD, rt::fmat<double> UNEW, const FlowDialogue& D) {
    FlowRun run{UOLD, UNEW, D};
    flow_end_begin();

    gutil::read_breakpoint_names();
    if (gutil::cdbg1.NRBREAKS > 0) {
        flow_driver_line("SET BREAKPOINTS");
        gutil::Trace::when("EXECUTE", true).value("NRBREAKS", gutil::cdbg1.NRBREAKS).stop();
    }
    flow_driver_line("set IUNFOR = ?");
    ask_flow("IUNFOR", ciunfor.IUNFOR);

    ceqsys.NREQNS = 4;
    ceqsys.MAXNREQNS = 4;
    cdec.IDEC = 1;

    flow_driver_line("SPECIFY THE PROBLEM (CHAR*7):");
    flow_driver_line("SET: PROBLEM=?");
    ask_flow("PROBLEM", run.PROBLEM);
    matcone();
    matconv();
    flow_driver_line("SET BUFFER LENGTH, LENBUF=?");
    ask_flow("LENBUF", cbuff31.LENBUF);
    flow_driver_line("PROCEED - 0,  DUMPIN - 1, IANS=?");
    int IANS = 0;
    ask_flow("IANS", IANS);
    // Only a conversion of the dumps runs without a mesh in the data base; every other road
    // works on it (a restart keeps its initial elements' neighbours).
    const bool conversion = IANS != 0 && (ciunfor.IUNFOR == 1 || ciunfor.IUNFOR == 2);
    if (!conversion && (cdata.NRELEM < 1 || cdata.nrelin < 1)) {
        rt::note_failure();
        ffld::ffldou(0, 2, " ** NO MESH IN THE DATA BASE: THE FLOW RUN NEEDS ONE (GEOMETRY OR RECOVER) **");
        return;
    }
    if (IANS != 0)
        run.restart();
    else
        run.fresh_start();
    run.loop_parameters();
    run.time_loop();
}

}  // namespace bostra
