// dumpout3: the flow dump writer. Header, user data, tree, neighbours, free-list heads and node
// table, then for each active element its nicknames, a reserved item and every node not
// written before with its chain of values.
#include <string>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/flow/usertg1/flowdump.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

void kDumpout3Int(int v) { wrbuf(1, v, 0.0); }
void kDumpout3Real(double v) { wrbuf(2, 0, v); }

void dumpout3_items(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    wrbuf(-1, kMaxTre, 0.0);
    kDumpout3Int(kMaxNodes);
    kDumpout3Int(ceqsys.NREQNS);
    kDumpout3Int(kMaxEquations);
    userdout();
    for (int i = 1; i <= kMaxEquations; ++i)
        for (int j = 1; j <= kMaxEquations; ++j) kDumpout3Int(ceqsys.icoupl(j, i));
    kDumpout3Int(csymet.ISYM);
    kDumpout3Int(cdata.NRELEM);
    kDumpout3Int(cdata.nrelin);
    kDumpout3Int(cdata.NRNODE);
    kDumpout3Int(cdata.nrdof);
    kDumpout3Int(cdata.NRFAM);
    for (int k = 1; k <= cdata.nrelin; ++k) kDumpout3Int(ctree.nrson(k));
    for (int k = 1; k <= kMaxTre; ++k)
        for (int l = 1; l <= 5; ++l) kDumpout3Int(ctree.family(l, k));
    for (int k = 1; k <= cdata.nrelin; ++k)
        for (int l = 1; l <= 4; ++l) kDumpout3Int(cneig.NEIG(l, k));
    kDumpout3Int(cpoint.NPDOF);
    kDumpout3Int(cpoint.NPNOD);
    kDumpout3Int(cpoint.NPFAM);
    for (int k = 1; k <= kMaxNodes; ++k) kDumpout3Int(cnode.NADRES(k));
    // The elements: a node with locations is written once, at its first slot; a node without
    // any (NADRES 0) cannot be marked and is written at every slot that names it.
    walk_nodes(
        [&](int node) {
            kDumpout3Real(cnode.XNODE(1, node));
            kDumpout3Real(cnode.XNODE(2, node));
            for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L)) {
                for (int n = 1; n <= kMaxEquations; ++n) {
                    kDumpout3Real(UOLD(L, n));
                    kDumpout3Real(UNEW(L, n));
                }
                kDumpout3Int(cnu.NU(L));
            }
        },
        [](int NEL) {
            int row = 0;
            findno(NEL, row);
            for (int k = 1; k <= 9; ++k) kDumpout3Int(celem.nick(k, row));
            kDumpout3Int(0);  // reserved
        });
    wrbuf(0, 0, 0.0);
}

}  // namespace

void dumpout3(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICU, std::string_view NAME) {
    const std::string path(rt::trim(NAME));
    std::string why;
    if (ICU < 1 || ICU > UOLD.ld() || ICU > UNEW.ld() || (UOLD.ncol() >= 0 && UOLD.ncol() < kMaxEquations) ||
        (UNEW.ncol() >= 0 && UNEW.ncol() < kMaxEquations))
        why = "ICU = " + std::to_string(ICU) + " does not fit the solution arrays";
    else
        why = write_dump_file(NAME, [&] { dumpout3_items(UOLD, UNEW); }).why;
    if (why.empty()) return;
    rt::fail_run({" ** FLOW DUMP FAILED, FILE " + path + " NOT WRITTEN **",
                  " ** " + why + "; AN EARLIER FILE OF THAT NAME IS KEPT **"});
}

}  // namespace bostra
