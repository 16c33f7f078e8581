// logrid: an initial mesh of 4-node elements read from a grid file of the data folder
// (free format): the counts of nodes and elements, then per node a number and x, y, per element
// a number and its four vertices counter-clockwise, per element a number, its four neighbours
// and four further integers.
#include <memory>
#include <string>

#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbutil2/dbutil2.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

struct LogridFile {
    int NRNODE = 0;
    int nrelin = 0;
    rt::Arr2<double, 2, kMaxNodes> XNODE;
    rt::Arr2<int, 4, kMaxIel> VERT;
    rt::Arr2<int, 4, kMaxIel> NEIG;
};

std::string logrid_of(int e) { return " of element " + std::to_string(e); }

// Reads and checks the whole file open on the include unit; false after the message.
bool logrid_read(int UNIT, LogridFile& G) {
    int unused = 0;
    double unused_value = 0.0;
    if (!mesh_file_values(UNIT, "the numbers of nodes and elements", G.NRNODE, G.nrelin, unused, unused_value))
        return false;
    if (G.NRNODE < 0 || G.NRNODE > kMaxNodes - 1)
        return mesh_file_refuse(UNIT, "the number of nodes",
                                std::to_string(G.NRNODE) + " is not 0 to " + std::to_string(kMaxNodes - 1));
    if (G.nrelin < 0 || G.nrelin > kMaxIel)
        return mesh_file_refuse(UNIT, "the number of elements",
                                std::to_string(G.nrelin) + " is not 0 to " + std::to_string(kMaxIel));
    for (int n = 1; n <= G.NRNODE; ++n)
        if (!mesh_file_values(UNIT, "node " + std::to_string(n), unused, G.XNODE(1, n), G.XNODE(2, n))) return false;
    for (int e = 1; e <= G.nrelin; ++e) {
        const std::string what = "the vertices" + logrid_of(e);
        if (!mesh_file_values(UNIT, what, unused, G.VERT(1, e), G.VERT(2, e), G.VERT(3, e), G.VERT(4, e))) return false;
        for (int p = 1; p <= 4; ++p)
            if (G.VERT(p, e) < 1 || G.VERT(p, e) > G.NRNODE)
                return mesh_file_refuse(UNIT, what, "node " + std::to_string(G.VERT(p, e)) + " is not 1 to " +
                                                  std::to_string(G.NRNODE));
    }
    for (int e = 1; e <= G.nrelin; ++e) {
        const std::string what = "the neighbours" + logrid_of(e);
        int rest[4] = {};
        if (!mesh_file_values(UNIT, what, unused, G.NEIG(1, e), G.NEIG(2, e), G.NEIG(3, e), G.NEIG(4, e), rest[0], rest[1],
                              rest[2], rest[3]))
            return false;
        for (int s = 1; s <= 4; ++s) {
            const int v = G.NEIG(s, e);
            if (v > G.nrelin || v == e || v < -kMaxBoundaries)
                return mesh_file_refuse(UNIT, what, "neighbour " + std::to_string(v) + " across side " + std::to_string(s) +
                                                  " is out of range");
        }
    }
    return true;
}

}  // namespace

int grid_file_unit() {
    return rt::units().is_open(ffld::cinout.IINC) ? kGridFileSpareUnit : ffld::cinout.IINC;
}

bool logrid(std::string_view NAME) {
    std::string name(NAME);
    ffld::lower(name);
    rt::OpenSpec spec;
    spec.path = "data/" + name;
    spec.status = rt::Status::old;
    spec.action = rt::Action::read;
    const int unit = grid_file_unit();
    if (std::string err; !rt::units().open(unit, spec, &err)) {
        // The file looked for, and the card's line when it came from a file.
        rt::note_failure();
        ffld::ffldou_at(0, " GRID FILE NAME UNREADABLE", "** CANNOT OPEN " + err,
                        ffld::card_from_file() ? ffld::card_place() : std::string());
        return false;
    }
    ffld::log_card();
    auto G = std::make_unique<LogridFile>();
    const bool ok = logrid_read(unit, *G);
    rt::units().close(unit);
    if (!ok) {
        rt::note_failure();
        return false;
    }
    handover_setup(G->nrelin, G->NRNODE, false);
    for (int e = 1; e <= G->nrelin; ++e) {
        for (int p = 1; p <= 4; ++p) celem.nick(p, e) = 100 * G->VERT(p, e) + 1;
        for (int p = 5; p <= 9; ++p) celem.nick(p, e) = 0;
        for (int s = 1; s <= 4; ++s) cneig.NEIG(s, e) = G->NEIG(s, e);
    }
    for (int n = 1; n <= G->NRNODE; ++n) {
        cnode.XNODE(1, n) = G->XNODE(1, n);
        cnode.XNODE(2, n) = G->XNODE(2, n);
    }
    return true;
}

}  // namespace bostra
