// Room for a refinement step: the check before it, the undo of a step that fills a table, and
// the sizes of the tables that would take it.
#include <algorithm>
#include <string>
#include <utility>

#include "narvel/blocks/reader.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The table sizes a step needs (0: not measured).
struct Need {
    int nodes = 0;
    int elems = 0;
};

// Runs STEP again from the mesh BEFORE on tables with free slots to spare, its own lines
// unwritten, and measures the most nodes in use at once and the element records in use after
// it; the mesh is then BEFORE again. A step that still finds no room measures nothing.
Need measured_need(const DataStructure2D& BEFORE, const std::function<void()>& STEP) {
    auto& ds = data_structure2D;
    ds = BEFORE;
    // Every break adds a bounded number of records: ten times the tables and more leaves room.
    const int nodes = ds.MAXNODS, elems = ds.MAXELES;
    const int more_nodes = 10 * nodes + 1000, more_elems = 10 * elems + 1000;
    ds.NODES.resize(nodes + more_nodes);
    ds.ELEMS.resize(elems + more_elems);
    for (int k = nodes + 1; k <= nodes + more_nodes; ++k) ds.NODES(k).order = k < nodes + more_nodes ? k + 1 : ds.NPNODS;
    for (int k = elems + 1; k <= elems + more_elems; ++k)
        ds.ELEMS(k).nfather = k < elems + more_elems ? k + 1 : ds.NPELES;
    ds.NPNODS = nodes + 1;
    ds.NPELES = elems + 1;
    ds.MAXNODS = nodes + more_nodes;
    ds.MAXELES = elems + more_elems;
    Need need;
    crefroom.PEAK_NODES = ds.NRNODS;
    crefroom.TRIAL = true;
    try {
        RoomGuard guard;
        STEP();
        need = Need{crefroom.PEAK_NODES, ds.MAXELES - free_elements()};
    } catch (const NoRoom&) {
    }
    crefroom.TRIAL = false;
    ds = BEFORE;
    return need;
}

void room_refusal(std::string_view WHO, const char* table, const Need& need) {
    const auto& ds = data_structure2D;
    const bool elems = std::string_view(table) == "MAXELES";
    const std::string who = " " + std::string(WHO) + ": ";
    rt::term_write(who + "NO ROOM FOR THIS REFINEMENT: " + table + " = " +
                   std::to_string(elems ? ds.MAXELES : ds.MAXNODS) +
                   (elems ? " ELEMENT RECORDS ARE TOO FEW" : " NODES ARE TOO FEW"));
    rt::term_write(who + "REFINEMENT REFUSED, THE MESH AND THE SOLUTION ARE KEPT; RAISE " + table + " IN files/input");
    // What the step takes, for each table that is short.
    std::string sizes;
    if (need.nodes > ds.MAXNODS) sizes += " MAXNODS = " + std::to_string(need.nodes) + " (NOW " + std::to_string(ds.MAXNODS) + ")";
    if (need.elems > ds.MAXELES)
        sizes += std::string(sizes.empty() ? "" : " AND") + " MAXELES = " + std::to_string(need.elems) + " (NOW " +
                 std::to_string(ds.MAXELES) + ")";
    if (!sizes.empty()) rt::term_write(who + "THIS STEP TAKES" + sizes);
    not_done();
}

}  // namespace

void no_room(const char* table, const std::string& message) {
    if (crefroom.GUARDS > 0) throw NoRoom{table, message};
    rt::fail_run(message);
}

void step_line(const std::string& LINE) {
    if (!crefroom.TRIAL) rt::term_write(LINE);
}

int free_elements() {
    const auto& ds = data_structure2D;
    int n = 0;
    for (int k = ds.NPELES; k >= 1 && k <= ds.MAXELES && n < ds.MAXELES; k = ds.ELEMS(k).nfather) ++n;
    return n;
}

int free_nodes() {
    const auto& ds = data_structure2D;
    int n = 0;
    for (int k = ds.NPNODS; k >= 1 && k <= ds.MAXNODS && n < ds.MAXNODS; k = ds.NODES(k).order) ++n;
    return n;
}

int records_of_break(int NEL, bool one_way) {
    if (one_way) return 2;
    return data_structure2D.ELEMS(NEL).type == "trian" ? 4 : 6;
}

bool refinement_step(std::string_view WHO, int NEED_ELEMS, const std::function<void()>& STEP) {
    // The mesh and its solution (held by the nodes) as they were, to come back to.
    DataStructure2D before = data_structure2D;
    if (NEED_ELEMS > free_elements()) {
        Need need = measured_need(before, STEP);
        need.elems = std::max(need.elems, data_structure2D.MAXELES - free_elements() + NEED_ELEMS);
        room_refusal(WHO, "MAXELES", need);
        return false;
    }
    try {
        RoomGuard guard;
        STEP();
    } catch (const NoRoom& full) {
        const Need need = measured_need(before, STEP);
        data_structure2D = std::move(before);
        room_refusal(WHO, full.table, need);
        return false;
    }
    return true;
}

}  // namespace narvel
