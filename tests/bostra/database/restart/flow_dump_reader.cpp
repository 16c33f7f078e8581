// The tests' checker of flow dumps: the item table, element blocks and node parts.
#include "flow_dump_reader.hpp"

#include "dump_reader.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace test {

using namespace bostra;  // NOLINT: the blocks by their names, as the table names them

// The order of the cursor calls is the expected file layout: counts and tables first, then one
// block per element with its node parts inside. Expected values come from the live blocks, so
// these must still hold what was dumped.
FlowDumpReport check_flow_dump(const std::vector<double>& items, bool text, rt::fmat<const double> UOLD,
                               rt::fmat<const double> UNEW) {
    FlowDumpReport r;
    ItemCursor in(items, text, r.faults);
    in.integer(7750, "MAXTRE");
    in.integer(8000, "MAXNOD");
    in.integer(ceqsys.NREQNS, "NREQNS");
    in.integer(4, "MXEQNS");
    in.real(ctime_.TIME, "TIME");
    in.real(ctime_.DT, "DT");
    // The first index runs fastest: icoupl(1,1), icoupl(2,1) and so on, 16 items.
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) in.integer(ceqsys.icoupl(j, i), "icoupl");
    in.integer(csymet.ISYM, "ISYM");
    in.integer(cdata.NRELEM, "NRELEM");
    in.integer(cdata.nrelin, "nrelin");
    in.integer(cdata.NRNODE, "NRNODE");
    in.integer(cdata.nrdof, "nrdof");
    in.integer(cdata.NRFAM, "NRFAM");
    for (int k = 1; k <= cdata.nrelin; ++k) in.integer(ctree.nrson(k), "nrson " + std::to_string(k));
    // Unlike nrson and NEIG, which stop at nrelin, this table is expected at its full 7750 rows.
    for (int k = 1; k <= 7750; ++k)
        for (int l = 1; l <= 5; ++l) in.integer(ctree.family(l, k), "family " + std::to_string(k));
    for (int k = 1; k <= cdata.nrelin; ++k)
        for (int l = 1; l <= 4; ++l) in.integer(cneig.NEIG(l, k), "NEIG");
    in.integer(cpoint.NPDOF, "NPDOF");
    in.integer(cpoint.NPNOD, "NPNOD");
    in.integer(cpoint.NPFAM, "NPFAM");
    for (int k = 1; k <= 8000; ++k) in.integer(cnode.NADRES(k), "NADRES " + std::to_string(k));
    std::set<int> written;
    int NEL = 0;
    for (int e = 1; e <= cdata.NRELEM; ++e) {
        // Each element number is derived from the one before, starting at 0, so the blocks must
        // follow nelcon's order.
        NEL = nelcon(NEL);
        int row = 0;
        findno(NEL, row);
        const std::string el = "element " + std::to_string(NEL);
        for (int k = 1; k <= 9; ++k) in.integer(celem.nick(k, row), el + " nickname");
        in.integer(0, el + " reserved item");
        for (int k = 1; k <= 9; ++k) {
            // The node number is the nickname without its last two digits: 1203 gives node 12.
            const int node = celem.nick(k, row) / 100;
            if (node <= 0 || written.count(node)) continue;
            r.writes.emplace_back(NEL, node);
            const std::string nd = el + " node " + std::to_string(node);
            in.real(cnode.XNODE(1, node), nd + " x");
            in.real(cnode.XNODE(2, node), nd + " y");
            // A node without an address ends after its coordinates and is not marked as written,
            // so its coordinates are expected again, and recorded in writes, for each later
            // element that has it.
            if (cnode.NADRES(node) == 0) continue;
            written.insert(node);
            // Follows the node's chain through NU until 0; each link takes nine items, four UOLD
            // and UNEW pairs and then the link itself.
            for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L)) {
                for (int n = 1; n <= 4; ++n) {
                    in.real(UOLD(L, n), nd + " UOLD");
                    in.real(UNEW(L, n), nd + " UNEW");
                }
                in.integer(cnu.NU(L), nd + " NU");
            }
        }
    }
    r.used = in.used();
    const auto used = static_cast<std::size_t>(r.used);
    for (std::size_t i = used; i < items.size(); ++i)
        if (items[i] != 0.0) {
            r.faults += "item " + std::to_string(i + 1) + " after the last is not zero\n";
            break;
        }
    // A full last record is followed by one of zeros: 255 items need 1 record, 256 need 2, 257
    // need 2.
    const std::size_t records = (used + 255) / 256 + (used % 256 == 0 ? 1 : 0);
    if (items.size() != 256 * records) r.faults += "the file holds " + std::to_string(items.size()) + " items\n";
    return r;
}

}  // namespace test
