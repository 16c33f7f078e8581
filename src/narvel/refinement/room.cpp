// Room for a refinement step: the check before it, and the undo of a step that fills a table.
#include <string>
#include <utility>

#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

void room_refusal(std::string_view WHO, const char* table) {
    const auto& ds = data_structure2D;
    const bool elems = std::string_view(table) == "MAXELES";
    const std::string who = " " + std::string(WHO) + ": ";
    rt::term_write(who + "NO ROOM FOR THIS REFINEMENT: " + table + " = " +
                   std::to_string(elems ? ds.MAXELES : ds.MAXNODS) +
                   (elems ? " ELEMENT RECORDS ARE TOO FEW" : " NODES ARE TOO FEW"));
    rt::term_write(who + "REFINEMENT REFUSED, THE MESH AND THE SOLUTION ARE KEPT; RAISE " + table + " IN files/input");
}

}  // namespace

void no_room(const char* table, const std::string& message) {
    if (crefroom.GUARDS > 0) throw NoRoom{table, message};
    rt::fail_run(message);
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
    if (NEED_ELEMS > free_elements()) {
        room_refusal(WHO, "MAXELES");
        return false;
    }
    // The mesh and its solution (held by the nodes) as they were, to come back to.
    DataStructure2D before = data_structure2D;
    try {
        RoomGuard guard;
        STEP();
    } catch (const NoRoom& full) {
        data_structure2D = std::move(before);
        room_refusal(WHO, full.table);
        return false;
    }
    return true;
}

}  // namespace narvel
