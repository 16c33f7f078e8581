// data, readdat and initilz: an initial mesh read from a text file of list-directed records:
// NREQNS, MAXNREQNS, ISYM; NREQNS rows of the coupling array; nrelin, NRNODE; the nine
// nicknames of each initial element; its four neighbours; x and y of each node.
#include <memory>
#include <string>

#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/dbutil2.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

int unit() { return ffld::cinout.IINC; }

[[noreturn]] void too_small(std::string_view name) {
    rt::fail_run(rt::fmt::free("PARAMETER ", name, " TOO SMALL!"));
}

// An initial mesh has no constrained sides and one location per node: a nickname names a node
// of the file, with order 1 at a vertex and 1 or 2 elsewhere, or is 0 where there is no node
// (not at a vertex). Returns what is wrong, or an empty text.
std::string nickname_fault(int nick, int position, int NRNODE) {
    const std::string head = "nickname " + std::to_string(nick) + " at position " + std::to_string(position) + ": ";
    if (nick < 0) return head + "an initial mesh has no constrained sides";
    if (nick == 0) return position <= 4 ? head + "a vertex needs a node" : "";
    const int node = nick / 100, order = nick % 100;
    if (node < 1 || node > NRNODE)
        return head + "node " + std::to_string(node) + " is not 1 to " + std::to_string(NRNODE);
    if (position <= 4 && order != 1) return head + "a vertex has order 1";
    if (order != 1 && order != 2) return head + "the order must be 1 or 2";
    return "";
}

std::string of_element(int e) { return " of initial element " + std::to_string(e); }

}  // namespace

bool mesh_file_refuse(int unit, const std::string& what, const rt::ReadResult& r) {
    // A value that is no number (a word, a numeral beyond the largest number) is placed by its
    // line in the file; a refused line names its own.
    if (r.stat == rt::IoStat::error && rt::units().lines_read(unit) > 0) {
        ffld::ffldou_at(0, rt::read_failure_message(unit, what, r),
                        " LINE " + std::to_string(rt::units().lines_read(unit)) + " OF " + rt::units().path(unit), {});
        return false;
    }
    ffld::ffldou(0, 2, rt::read_failure_message(unit, what, r));
    return false;
}

bool mesh_file_refuse(int unit, const std::string& what, const std::string& detail) {
    rt::ReadResult r;
    r.stat = rt::IoStat::error;
    r.detail = detail;
    return mesh_file_refuse(unit, what, r);
}

bool readdat(GridFile& G) {
    int head[3] = {};
    if (!mesh_file_record(unit(), "the number of equations, their maximum and the symmetry flag", head, 3)) return false;
    G.NREQNS = head[0];
    G.MAXNREQNS = head[1];
    G.ISYM = head[2];
    if (G.NREQNS < 1 || G.NREQNS > kMaxEquations)
        return mesh_file_refuse(unit(), "the number of equations", std::to_string(G.NREQNS) + " is not 1 to 4");
    for (int i = 1; i <= G.NREQNS; ++i)
        if (!mesh_file_record(unit(), "row " + std::to_string(i) + " of the coupling array", &G.icoupl(i, 1), G.NREQNS,
                         kMaxEquations))
            return false;

    int sizes[2] = {};
    if (!mesh_file_record(unit(), "the numbers of initial elements and nodes", sizes, 2)) return false;
    G.nrelin = sizes[0];
    G.NRNODE = sizes[1];
    if (G.nrelin > kMaxIel) too_small("MAXIEL");
    if (G.NRNODE > kMaxNodes - 1) too_small("MAXNOD");
    if (G.nrelin < 1) return mesh_file_refuse(unit(), "the number of initial elements", std::to_string(G.nrelin) + " is below 1");
    if (G.NRNODE < 1) return mesh_file_refuse(unit(), "the number of nodes", std::to_string(G.NRNODE) + " is below 1");

    for (int e = 1; e <= G.nrelin; ++e) {
        const std::string what = "the nicknames" + of_element(e);
        if (!mesh_file_record(unit(), what, &G.nick(1, e), 9)) return false;
        for (int j = 1; j <= 9; ++j) {
            const std::string fault = nickname_fault(G.nick(j, e), j, G.NRNODE);
            if (!fault.empty()) return mesh_file_refuse(unit(), what, fault);
        }
    }
    for (int e = 1; e <= G.nrelin; ++e) {
        const std::string what = "the neighbours" + of_element(e);
        if (!mesh_file_record(unit(), what, &G.NEIG(1, e), 4)) return false;
        for (int s = 1; s <= 4; ++s) {
            const int v = G.NEIG(s, e);
            if (v > G.nrelin || v == e || v < -kMaxBoundaries)
                return mesh_file_refuse(unit(), what, "neighbour " + std::to_string(v) + " across side " + std::to_string(s) +
                                        " is out of range");
        }
    }
    for (int n = 1; n <= G.NRNODE; ++n)
        if (!mesh_file_record(unit(), "the coordinates of node " + std::to_string(n), &G.XNODE(1, n), 2)) return false;
    return true;
}

void initilz(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    celem.nick.fill(0);
    cneig.NEIG.fill(0);
    ctree.family.fill(0);
    ctree.nrson.fill(0);
    cnode.XNODE.fill(0.0);
    for (long j = 1; j <= UOLD.ncol(); ++j)
        for (long i = 1; i <= UOLD.ld(); ++i) UOLD(i, j) = 0.0;
    for (long j = 1; j <= UNEW.ncol(); ++j)
        for (long i = 1; i <= UNEW.ld(); ++i) UNEW(i, j) = 0.0;
}

namespace {

// DATA,NAME: the grid file data/NAME (no name: data/ itself, which is no grid file).
constexpr ffld::Field kGridName[] = {{"DATA", ffld::Declared{ffld::ValueKind::word, {}, ffld::Empty::blank, {}, false}}};
constexpr ffld::CardShape kDataCard{"DATA", ffld::Option{"", kGridName, 0}};

}  // namespace

const ffld::CardShape& data_card() { return kDataCard; }

void data(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int& ICOLU) {
    ffld::cinout.IOUT = rt::kTerminalOut;
    ffld::cinout.ITERM = rt::kTerminalIn;
    // A card that holds more than the name is refused, and nothing is read.
    if (!ffld::take_card(kDataCard)) return;
    rt::OpenSpec spec;
    spec.path = "data/" + std::string(ffld::taken().word("").trimmed());
    spec.status = rt::Status::old;
    spec.action = rt::Action::read;
    // A missing name (data/ itself), a folder, a pipe or a device is no grid file.
    std::string err;
    if (!rt::units().open(unit(), spec, &err)) {
        ffld::file_failed(0, " GRID FILE NAME UNREADABLE (" + err + ")");
        return;
    }
    ffld::log_card();
    auto G = std::make_unique<GridFile>();
    const bool ok = readdat(*G);
    rt::units().close(unit());
    if (!ok) {
        rt::note_failure();
        return;
    }

    initilz(UOLD, UNEW);
    ceqsys.NREQNS = G->NREQNS;
    ceqsys.MAXNREQNS = G->MAXNREQNS;
    csymet.ISYM = G->ISYM;
    ceqsys.icoupl = G->icoupl;
    cdata.nrelin = G->nrelin;
    cdata.NRNODE = G->NRNODE;
    for (int e = 1; e <= G->nrelin; ++e) {
        for (int j = 1; j <= 9; ++j) celem.nick(j, e) = G->nick(j, e);
        for (int s = 1; s <= 4; ++s) cneig.NEIG(s, e) = G->NEIG(s, e);
    }
    for (int n = 1; n <= G->NRNODE; ++n)
        for (int i = 1; i <= 2; ++i) cnode.XNODE(i, n) = G->XNODE(i, n);
    setcon(ICOLU);
    setvec();
    icolu.ICOLU = ICOLU;
}

}  // namespace bostra
