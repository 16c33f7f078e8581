// The tests' own dump reader: items from the record forms, parts from the table.
#include "dump_reader.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/restart/cerrest.hpp"
#include "bostra/database/restart/cestdefs.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"

namespace test {

namespace {

using namespace bostra;  // NOLINT: the blocks by their names, as the table names them

// A file that cannot be opened yields an empty string, which read_dump_items takes as zero items
// without a fault; check_dump then reports that the file ends too soon.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The active elements in tree order with their nickname rows, from the tree's description:
// initial elements in increasing number; an element is active when its first-born-son entry
// is 0; son 1 of family F is nrelin + 2F - 1 and keeps its father's row, son 2 takes row
// nrelin + F.
void active_elements(int e, int row, std::vector<std::pair<int, int>>& out) {
    const int nrelin = cdata.nrelin;
    int fs = 0;
    if (e <= nrelin) {
        fs = ctree.nrson(e);
    } else {
        // Halving with the 1 added gives the same family for both sons: with nrelin = 4, elements
        // 5 and 6 both give F = 1. The odd offset is son 1, whose first-born son is in word 2; son
        // 2's is in word 3.
        const int F = (e - nrelin + 1) / 2;
        fs = ctree.family((e - nrelin) % 2 == 1 ? 2 : 3, F);
    }
    if (fs == 0) {
        out.emplace_back(e, row);
        return;
    }
    // Here fs is a son 1, so this is the family it belongs to: with nrelin = 4 and fs = 7, F = 2,
    // and son 8 takes row 6.
    const int F = (fs - nrelin + 1) / 2;
    // Son 1's whole subtree goes before son 2, because part 12 is compared in this order.
    active_elements(fs, row, out);
    active_elements(fs + 1, nrelin + F, out);
}

}  // namespace

DumpItems read_dump_items(const std::string& path, bool text) {
    DumpItems r;
    const std::string bytes = slurp(path);
    if (!text) {
        if (bytes.size() % 2048 != 0) r.faults += "the file is not a whole number of 2048-byte records\n";
        // Rounds down, so up to 7 trailing bytes of a damaged file are dropped after the fault is
        // noted.
        r.items.resize(bytes.size() / 8);
        std::memcpy(r.items.data(), bytes.data(), r.items.size() * 8);
        return r;
    }
    // The zero before the point is optional because a negative value with a three-digit exponent
    // has no room for it, as in -.25000000000000E+251.
    static const std::regex field(R"( *-?(0?)\.\d{14}E[+-]\d{2,3})");
    std::istringstream in(bytes);
    std::string line;
    long lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        // A line of the wrong length adds no items, so the items after it move up by four and
        // check_dump may report many more differences.
        if (line.size() != 1 + 4 * 22 || line[0] != ' ') {
            r.faults += "line " + std::to_string(lines) + " is not (1x,4e22.14)\n";
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            const std::string f = line.substr(1 + 22 * static_cast<std::size_t>(k), 22);
            std::smatch m;
            // The leading blank is required as well, since a field that fills all 22 columns would
            // run into its neighbour.
            if (!std::regex_match(f, m, field) || f[0] != ' ')
                r.faults += "line " + std::to_string(lines) + " field " + std::to_string(k + 1) + " '" + f +
                            "' is not E22.14\n";
            // Stored even after a fault, so that later items keep their positions.
            r.items.push_back(std::strtod(f.c_str(), nullptr));
        }
    }
    // 64 lines of four items make the same 256-item record as the unformatted form.
    if (lines % 64 != 0) r.faults += "the file is not a whole number of 64-line records\n";
    return r;
}

DumpReport check_dump(const std::vector<double>& items, bool text) {
    DumpReport rep;
    ItemCursor in(items, text, rep.faults);
    // Part 1.
    const long header[10] = {32000, 8000, 500, 7750, 500, 8000, 8000, 160000, 8000, 50};
    for (int h = 0; h < 10; ++h) in.integer(header[h], "header item " + std::to_string(h + 1));
    // Parts 2 to 11.
    const int M = ceqsys.MAXNREQNS;
    // Loop bounds come from memory, not from the file, so a wrong count in the file is one
    // difference and does not shift the items after it.
    in.integer(ceqsys.NREQNS, "NREQNS");
    in.integer(M, "MAXNREQNS");
    in.real(ctime_.TIME, "TIME");
    in.real(ctime_.DT, "DT");
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j) in.integer(ceqsys.icoupl(j, i), "icoupl");
    in.integer(csymet.ISYM, "ISYM");
    in.integer(cdata.NRELEM, "NRELEM");
    in.integer(cdata.nrelin, "nrelin");
    in.integer(cdata.NRNODE, "NRNODE");
    in.integer(cdata.nrdof, "nrdof");
    in.integer(cdata.NRFAM, "NRFAM");
    for (int k = 1; k <= cdata.nrelin; ++k) in.integer(ctree.nrson(k), "nrson");
    // All 7750 families are in the file, however many are in use; nrson and NEIG stop at nrelin.
    for (int f = 1; f <= 7750; ++f)
        for (int w = 1; w <= 5; ++w) in.integer(ctree.family(w, f), "family " + std::to_string(f));
    for (int e = 1; e <= cdata.nrelin; ++e)
        for (int s = 1; s <= 4; ++s) in.integer(cneig.NEIG(s, e), "NEIG");
    in.integer(cpoint.NPDOF, "NPDOF");
    in.integer(cpoint.NPNOD, "NPNOD");
    in.integer(cpoint.NPFAM, "NPFAM");
    for (int n = 1; n <= 8000; ++n) in.integer(cnode.NADRES(n), "NADRES(" + std::to_string(n) + ")");
    // Part 12.
    std::vector<std::pair<int, int>> active;
    for (int e = 1; e <= cdata.nrelin; ++e) active_elements(e, e, active);
    if (static_cast<int>(active.size()) != cdata.NRELEM) rep.faults += "the tree does not hold NRELEM elements\n";
    std::set<int> written;
    for (const auto& [e, row] : active) {
        ++rep.elements;
        const std::string el = "element " + std::to_string(e);
        for (int k = 1; k <= 9; ++k) in.integer(celem.nick(k, row), el + " nickname " + std::to_string(k));
        for (int k = 1; k <= 9; ++k) {
            // The last two digits of a nickname are not part of the node number: 800101 gives node
            // 8001. Negative marks such as -1 give 0 or less and are skipped.
            const int node = celem.nick(k, row) / 100;
            if (node <= 0 || written.count(node)) continue;
            rep.writes.emplace_back(e, node);
            const std::string nd = el + " node " + std::to_string(node);
            in.real(cnode.XNODE(1, node), nd + " x");
            in.real(cnode.XNODE(2, node), nd + " y");
            // A node without locations is not put in the written set, so its coordinates are
            // expected again with each later element that names it.
            if (cnode.NADRES(node) == 0) continue;
            written.insert(node);
            // Each location takes 2M + 1 items: M pairs of old and new values, then the link,
            // whose 0 ends the chain.
            for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L)) {
                for (int c = 1; c <= M; ++c) {
                    in.real(cuold.UOLD(L, c), nd + " UOLD");
                    in.real(cunew.UNEW(L, c), nd + " UNEW");
                }
                in.integer(cnu.NU(L), nd + " next location");
            }
        }
    }
    // Parts 13 to 17.
    for (int b = 1; b <= 50; ++b) in.integer(cbound.IBOUND(b), "cbound");
    for (int f = 1; f <= 6; ++f) in.integer(cflags.IFLAG(f), "cflags");
    if (cflags.IFLAG(5) == 1)
        for (int i = 1; i <= 10; ++i) {
            in.integer(cslvdefs.ISLV(i), "ISLV");
            in.real(cslvdefs.RSLV(i), "RSLV");
        }
    if (cflags.IFLAG(4) != 0)
        for (int i = 1; i <= 10; ++i) in.integer(cestdefs.IDEF(i), "cestdefs");
    if (cflags.IFLAG(2) == 1) {
        in.integer(cerresi.IRESI, "cerresi");
        for (int w = 32001; w <= 32005; ++w) in.real(cerrest.ERREST(w), "cerrest global");
        // Four columns of 8000 words, read across: i = 3, l = 2 is word 8003. The five global
        // words above lie just past them.
        for (int i = 1; i <= cdata.NRELEM; ++i)
            for (int l = 1; l <= 4; ++l) in.real(cerrest.ERREST(i + 8000 * (l - 1)), "cerrest element");
    }
    rep.used = in.used();
    // The last record is written whole when the dump ends, even when it is just full.
    const long records = static_cast<long>(items.size()) / 256;
    // 600 items need 3 records, and so do 512, because a full last record is followed by one more
    // that holds only zeros.
    if (records != rep.used / 256 + 1)
        rep.faults += "the file holds " + std::to_string(records) + " records for " + std::to_string(rep.used) +
                      " items\n";
    // After the last item the last record holds zeros.
    else
        for (long i = rep.used; i < records * 256; ++i)
            if (items[static_cast<std::size_t>(i)] != 0.0) {
                rep.faults += "item " + std::to_string(i + 1) + " after the last part is not zero\n";
                break;
            }
    return rep;
}

}  // namespace test
