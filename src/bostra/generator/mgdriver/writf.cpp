// writf: the mesh of the data base, refined or not, written for the user to <name>.grid in the
// working directory: the equation system, the nodes of the active elements, their nickname rows,
// the neighbours and first-born sons of the initial elements, the families, the element blocks
// of the generator and the heads of the free lists.
#include <cmath>
#include <string>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kWritfMaxName = 73;

class WritfOut {
public:
    explicit WritfOut(int unit) : unit_(unit) {}
    template <class... T>
    void free(const T&... items) {
        rt::units().write_line(unit_, rt::fmt::free(items...));
    }
    void line(const std::string& s) { rt::units().write_line(unit_, s); }

private:
    int unit_;
};

// The first node of an active element whose coordinates are not both finite, as "NODE 7 AT X =
// Infinity, Y = 0.0"; empty when there is none.
std::string writf_non_finite_node() {
    std::string bad;
    walk_nodes([&bad](int n) {
        if (!bad.empty() || (std::isfinite(cnode.XNODE(1, n)) && std::isfinite(cnode.XNODE(2, n)))) return;
        bad = "NODE " + std::to_string(n) + " AT X = " + rt::fmt::real(cnode.XNODE(1, n)) +
              ", Y = " + rt::fmt::real(cnode.XNODE(2, n));
    });
    return bad;
}

}  // namespace

void writf(std::string_view NAME, int NBLOCK) {
    std::string name(NAME);
    ffld::lower(name);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (static_cast<int>(name.size()) > kWritfMaxName) {
        ffld::ffldou(0, 2, "FILE NAME + PATH NAME EXCEED 80 CHARACTERS");
        ffld::sstop(0, "WRITF");
    }
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".grid") != 0) name += ".grid";
    // A grid file holds finite coordinates only: a node that has none is named, and the file,
    // old or new, is left as it was.
    if (const std::string bad = writf_non_finite_node(); !bad.empty()) {
        ffld::refuse_reader_card(" *** THE GRID FILE " + name + " IS NOT WRITTEN: " + bad);
        return;
    }
    const int unit = grid_file_unit();
    rt::OpenSpec spec;
    spec.path = name;
    spec.status = rt::Status::replace;
    spec.action = rt::Action::readwrite;
    if (!rt::units().open(unit, spec)) {
        ffld::file_failed(0, " *** THE GRID FILE " + name + " CANNOT BE WRITTEN");
        return;
    }
    ffld::cflnam.NAME(2) = name;
    WritfOut out(unit);

    out.free("  NUMBER OF EQUATIONS :");
    out.free(ceqsys.NREQNS);
    out.free("  COUPLING ARRAY:");
    for (int q = 1; q <= ceqsys.NREQNS; ++q) {
        rt::fmt::Free row;
        for (int j = 1; j <= ceqsys.NREQNS; ++j) row << ceqsys.icoupl(q, j);
        out.line(row.str());
    }
    out.free(" SYMMETRY :");
    out.free(csymet.ISYM);
    out.free(" NUMBER OF NODES   NUMBER OF DOF");
    out.free(cdata.NRNODE, cdata.nrdof);

    // Each node of an active element once, in the order of its first appearance.
    walk_nodes([&out](int n) { out.free(n, cnode.XNODE(1, n), cnode.XNODE(2, n)); });

    out.free(" NUMBER OF ELEMENTS");
    out.free(cdata.NRELEM);
    int nel = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) {
        nel = nelcon(nel);
        int row = 0;
        findno(nel, row);
        out.free(" ELEMENT  NICKNAMES   ");
        out.line(" ");
        std::string s = "   " + rt::fmt::I(nel, 4) + rt::fmt::I(row, 4) + "   ";
        for (int p = 1; p <= 9; ++p) s += rt::fmt::I(celem.nick(p, row), 7);
        out.line(s);
    }

    out.free(" INITIAL NUMBER OF ELEMENTS = ");
    out.free(cdata.nrelin);
    for (int e = 1; e <= cdata.nrelin; ++e) {
        std::string s = " ";
        for (int k = 1; k <= 4; ++k) s += rt::fmt::I(cneig.NEIG(k, e), 8);
        out.line(s);
    }
    out.free("THEIR FIRST-BORN SONS : ");
    if (cdata.nrelin == 0) out.line(" ");
    for (int e0 = 1; e0 <= cdata.nrelin; e0 += 10) {
        std::string s = " ";
        for (int e = e0; e <= cdata.nrelin && e < e0 + 10; ++e) s += rt::fmt::I(ctree.nrson(e), 5);
        out.line(s);
    }

    out.free("NUMBER OF FAMILES = ");
    out.free(cdata.NRFAM);
    if (cdata.NRFAM != 0) {
        out.free("FAMILY,FATHER,GRANDSONS = ");
        int counted = 0;
        for (int f = 1; f <= kMaxTre && counted < cdata.NRFAM; ++f) {
            if (ctree.family(1, f) == 0) continue;
            ++counted;
            out.free(f, ctree.family(1, f), ctree.family(2, f), ctree.family(3, f), ctree.family(4, f),
                     ctree.family(5, f));
        }
    }

    out.free("NUMBER OF BLOCKS");
    out.free(NBLOCK);
    for (int b = 1; b <= NBLOCK; ++b) out.free(elemij.IELBLK(1, b), elemij.IELBLK(2, b));
    out.free("NPDOF,NPNOD,NPFAM =");
    out.free(cpoint.NPDOF, cpoint.NPNOD, cpoint.NPFAM);
    rt::units().close(unit);
}

}  // namespace bostra
