// The end of a flow run: the record of the states and dumps it leaves, and their judgement.
#include "bostra/flow/usertg1/flow_end.hpp"

#include <string>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr std::array<std::string_view, 2> kFlowEndDumps = {"TAPE1", "TAPE2"};

void flow_end_line(const std::string& text) { rt::term_write(" ** " + text + " **"); }

// "THE WORST, PRESSURE = v, AT NODE k (X = x, Y = y)".
std::string flow_end_worst(const NegativeStates& bad) {
    return std::string("THE WORST, ") + (bad.density ? "DENSITY = " : "PRESSURE = ") + rt::fmt::real(bad.value) + ", AT NODE " +
           std::to_string(bad.node) + " (X = " + rt::fmt::real(bad.X) + ", Y = " + rt::fmt::real(bad.Y) + ")";
}

// "n NODES": the count of BAD.
std::string flow_end_nodes(const NegativeStates& bad) {
    return std::to_string(bad.count) + (bad.count == 1 ? " NODE" : " NODES");
}

// "A NEGATIVE PRESSURE OR DENSITY AT n NODES; THE WORST, ...": what a dump holds.
std::string flow_end_holds(const NegativeStates& bad) {
    return "A NEGATIVE PRESSURE OR DENSITY AT " + flow_end_nodes(bad) + "; " + flow_end_worst(bad);
}

// The dump record of NAME ("TAPE1" or "TAPE2"), or null.
const FlowDumpRecord* flow_end_record(std::string_view NAME) {
    for (std::size_t k = 0; k < kFlowEndDumps.size(); ++k)
        if (kFlowEndDumps[k] == NAME) return &cflowend.DUMPS[k];
    return nullptr;
}

// The judgement itself: its lines, and whether what the run leaves is sound.
bool flow_end_verdict() {
    const Cflowend& e = cflowend;
    bool sound = true;
    const FlowDumpRecord* held = flow_end_record(e.HELD_BY);
    const bool bad = e.STATE.count > 0;
    // The state the run ends on is named here when it is this run's, or an earlier run's that
    // this run only read (and perhaps copied); a state read and stored again by this run (a
    // refined mesh) is named with the dumps below.
    const bool named = bad && (e.SOURCE == FlowSource::made || (e.SOURCE == FlowSource::read && (!held || held->copy)));

    if (bad && e.SOURCE == FlowSource::made) {
        sound = false;
        flow_end_line("THE RUN ENDS WITH " + flow_end_nodes(e.STATE) + " HOLDING A NEGATIVE PRESSURE OR DENSITY; " +
                      flow_end_worst(e.STATE));
        bool any = false;
        for (const FlowDumpRecord& d : e.DUMPS) any = any || d.written;
        if (held)
            flow_end_line(e.HELD_BY +
                          " HOLDS THIS STATE: ADAPT IT (WHICH CORRECTS NEGATIVE PRESSURES) OR RESTART IT WITH MORE "
                          "ARTIFICIAL VISCOSITY OR A SMALLER CFL");
        else
            flow_end_line(any ? "NO DUMP OF THIS RUN HOLDS THIS STATE" : "NO DUMP OF THIS RUN HAS BEEN WRITTEN");
    } else if (named) {
        // Read and not stepped: an earlier run's state, which this run only met.
        flow_end_line(e.READ_FROM + ", READ BY THIS RUN" + (held ? " AND COPIED INTO " + e.HELD_BY : std::string()) +
                      ", HOLDS " + flow_end_holds(e.STATE) + ": AN EARLIER RUN'S STATE, WHICH DOES NOT CHANGE THIS RUN'S STATUS");
    }

    // The dumps it wrote, but the one that holds the state named above.
    for (std::size_t k = 0; k < e.DUMPS.size(); ++k) {
        const FlowDumpRecord& d = e.DUMPS[k];
        if (!d.written || d.bad.count == 0 || (named && &d == held)) continue;
        const std::string name(kFlowEndDumps[k]);
        if (d.copy) {
            flow_end_line(name + ", THIS RUN'S COPY OF AN EARLIER RUN'S DUMP, HOLDS " + flow_end_holds(d.bad) +
                          ", WHICH DOES NOT CHANGE THIS RUN'S STATUS");
            continue;
        }
        sound = false;
        flow_end_line(name + ", WRITTEN BY THIS RUN, HOLDS " + flow_end_holds(d.bad));
    }

    // The steps in which convert raised a negative pressure to its floor.
    if (e.CLIPPED > 0) {
        std::string line = std::to_string(e.CLIPPED) + " OF THE " + std::to_string(e.STEPS) +
                           " STEPS OF THIS RUN MET A NEGATIVE PRESSURE, WHICH CONVERT RAISED TO 1.0E-30; THE LAST OF THEM IS STEP " +
                           std::to_string(e.LAST_CLIPPED) + " (TIME = " + rt::fmt::real(e.LAST_CLIPPED_TIME) + ")";
        if (e.STATE_CLIPPED) {
            sound = false;
            line += ", THE STEP THAT MADE THE STATE THE RUN ENDS ON: THAT STATE IS NO RESULT";
        }
        flow_end_line(line);
    }
    return sound;
}

}  // namespace

bool flow_vertex(int node, int NEL) {
    int NROW = 0;
    findno(NEL, NROW);
    for (int j = 1; j <= 4; ++j)
        if (celem.nick(j, NROW) / 100 == node) return true;
    return false;
}

NegativeStates negative_states(rt::fmat<const double> UNEW) {
    NegativeStates found;
    walk_nodes([&](int node, int NEL) {
        const int L = cnode.NADRES(node);
        if (L < 1 || !flow_vertex(node, NEL)) return;
        const double rho = UNEW(L, 1);
        const bool no_density = !(rho >= kStateFloor);
        const double p = no_density ? 0.0 : state_pressure(rho, UNEW(L, 2), UNEW(L, 3), UNEW(L, 4));
        if (!no_density && p >= kStateFloor) return;
        const int count = found.count + 1;
        const double v = no_density ? rho : p;
        const bool worse = count == 1 || (no_density && !found.density) || (no_density == found.density && v < found.value);
        if (worse) found = {count, node, no_density, v, cnode.XNODE(1, node), cnode.XNODE(2, node)};
        found.count = count;
    });
    return found;
}

void flow_end_begin() {
    cflowend.RAN = true;
    cflowend.JUDGED = false;
    cflowend.SOUND = true;
}

void flow_end_state(rt::fmat<const double> UNEW, FlowSource SOURCE, std::string_view FROM) {
    auto& e = cflowend;
    e.STATE = negative_states(UNEW);
    if (SOURCE != FlowSource::none) e.SOURCE = SOURCE;
    if (SOURCE == FlowSource::read) e.READ_FROM = FROM;
    e.HELD_BY.clear();
    e.STATE_CLIPPED = false;
}

void flow_end_step(rt::fmat<const double> UNEW, long CLIPS, double TIME) {
    auto& e = cflowend;
    flow_end_state(UNEW, FlowSource::made);
    ++e.STEPS;
    if (CLIPS <= 0) return;
    ++e.CLIPPED;
    e.LAST_CLIPPED = e.STEPS;
    e.LAST_CLIPPED_TIME = TIME;
    e.STATE_CLIPPED = true;
}

void flow_end_dump(std::string_view NAME, bool COPY) {
    auto& e = cflowend;
    for (std::size_t k = 0; k < kFlowEndDumps.size(); ++k)
        if (kFlowEndDumps[k] == NAME) {
            e.DUMPS[k] = {true, COPY, ++e.WRITES, e.STATE};
            e.HELD_BY = NAME;
        }
}

std::string flow_end_kept(int SINCE) {
    const Cflowend& e = cflowend;
    bool any = false;
    std::size_t sound = e.DUMPS.size();
    for (std::size_t k = 0; k < e.DUMPS.size(); ++k) {
        const FlowDumpRecord& d = e.DUMPS[k];
        if (!d.written || d.copy || d.order <= SINCE) continue;
        any = true;
        if (d.bad.count == 0 && (sound == e.DUMPS.size() || d.order > e.DUMPS[sound].order)) sound = k;
    }
    if (!any) return " ** NO DUMP OF THIS RUN HAS BEEN WRITTEN **";
    if (sound == e.DUMPS.size()) return " ** NO DUMP OF THIS RUN HOLDS A SOUND STATE **";
    return " ** " + std::string(kFlowEndDumps[sound]) + " HOLDS THE LAST SOUND STATE **";
}

bool flow_end_judge() {
    auto& e = cflowend;
    if (!e.RAN) return true;
    if (e.JUDGED) return e.SOUND;
    // Asked again from a stop inside it, it answers sound: the stop's own status holds.
    e.JUDGED = true;
    e.SOUND = flow_end_verdict();
    // The lines of an end that fails the run go into the error listing, as a stop's reasons do.
    if (!e.SOUND) ffld::list_reasons();
    return e.SOUND;
}

void install_flow_end() { rt::run_end().judge = flow_end_judge; }

}  // namespace bostra
