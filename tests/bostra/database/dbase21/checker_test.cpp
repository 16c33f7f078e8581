// The invariant checker of the test support finds the faults it is there to find: each case
// damages one thing in a refined mesh that is whole before.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cdata;
using bostra::celem;
using bostra::cnode;
using bostra::cnu;
using bostra::cpoint;
using bostra::ctree;

// An active element with a constrained side: its row, the hanging vertex and the mid-side
// position of that side.
struct Hanging {
    int row = 0, vertex = 0, mid = 0;
};

// Returns the first constrained side met in walk order, told by a negative entry at one of the
// mid-side positions 5 to 8. With no such side the row stays 0, which the test rules out before a
// damage function uses the result.
Hanging find_hanging(const test::BostraMesh& m) {
    for (int e : m.active()) {
        const int r = m.row(e);
        for (int s = 1; s <= 4; ++s)
            if (celem.nick(s + 4, r) < 0) {
                // Side s runs from vertex s to vertex s % 4 + 1, and one of the two ends is the
                // hanging one. If vertex 4 of side 4 is not marked -1, then 4 % 4 + 1 gives vertex
                // 1.
                const int v = celem.nick(s, r) == -1 ? s : s % 4 + 1;
                return {r, v, s + 4};
            }
    }
    return {};
}

// Each damage function writes straight into the global blocks, and the fault text is a fragment
// that must occur in the checker's report. The report may hold further faults, since one wrong
// entry can break several rules.
TEST(Checker, FindsEachKindOfDamage) {
    struct Case {
        std::string name, fault;
        std::function<void(const test::BostraMesh&)> damage;
    };
    const std::vector<Case> cases = {
        {"two vertex nicknames swapped", "different end nicknames",
         [](const test::BostraMesh& m) {
             const int r = m.row(m.active().front());
             std::swap(celem.nick(1, r), celem.nick(2, r));
         }},
        {"a constrained mid-side position cleared", "on a half of a side of order 3",
         [](const test::BostraMesh& m) { celem.nick(find_hanging(m).mid, find_hanging(m).row) = 0; }},
        {"a hanging vertex given a node", "in the middle of a larger side has nickname",
         [](const test::BostraMesh& m) {
             // The position is looked up once and kept, because the write removes the -1 that
             // marks the vertex. The value 101 reads as 100 * 1 + 1, node 1 with order 1.
             const Hanging h = find_hanging(m);
             celem.nick(h.vertex, h.row) = 101;
         }},
        {"a vertex marked hanging that is not", "lies in the middle of no larger side",
         [](const test::BostraMesh& m) {
             const int r = m.row(m.active().back());
             for (int v = 1; v <= 4; ++v)
                 if (celem.nick(v, r) > 0) {
                     celem.nick(v, r) = -1;
                     return;
                 }
         }},
        {"a node named with two orders", "has order",
         [](const test::BostraMesh& m) {
             // A mid-side node that two elements share, raised in the first of them.
             std::map<int, int> first_row;
             for (int e : m.active())
                 for (int j = 5; j <= 8; ++j) {
                     const int n = celem.nick(j, m.row(e));
                     if (n <= 0) continue;
                     // The map is keyed by the whole nickname, so a second meeting means the same
                     // node with the same order. Adding 1 in the earlier row turns, say, 1203 into
                     // 1204: still node 12, but order 4 there and order 3 in the row at hand.
                     if (first_row.count(n)) {
                         for (int i = 5; i <= 8; ++i)
                             if (celem.nick(i, first_row[n]) == n) celem.nick(i, first_row[n]) += 1;
                         return;
                     }
                     first_row[n] = m.row(e);
                 }
         }},
        {"two chains sharing a location", "is in the chains of nodes",
         [](const test::BostraMesh&) {
             // Node 1's chain is made to run on into node 2's.
             int last = cnode.NADRES(1);
             while (cnu.NU(last) != 0) last = cnu.NU(last);
             // The 0 that ended node 1's chain is replaced by node 2's first location, so node 2's
             // locations are reached from both nodes.
             cnu.NU(last) = cnode.NADRES(2);
         }},
        {"a chain one location short", "chain of",
         [](const test::BostraMesh& m) {
             const int r = m.row(m.active().front());
             for (int j = 5; j <= 8; ++j)
                 if (celem.nick(j, r) > 0) {
                     // A mid-side node of order 3 has two locations, so a 0 after the first leaves
                     // one.
                     cnu.NU(cnode.NADRES(celem.nick(j, r) / 100)) = 0;
                     return;
                 }
         }},
        {"a free node list cut short", "free do not make the table's 8000",
         [](const test::BostraMesh&) { cnode.NADRES(cpoint.NPNOD) = 0; }},
        {"a used node on the free node list", "free node list: node",
         [](const test::BostraMesh&) { cnode.NADRES(cpoint.NPNOD) = 1; }},
        {"a free location list cut short", "locations:", [](const test::BostraMesh&) { cnu.NU(cpoint.NPDOF) = 0; }},
        {"a free family list cut short", "families:", [](const test::BostraMesh&) { ctree.family(2, cpoint.NPFAM) = 0; }},
        {"NRNODE one too many", "NRNODE", [](const test::BostraMesh&) { cdata.NRNODE += 1; }},
        {"nrdof one too few", "nrdof", [](const test::BostraMesh&) { cdata.nrdof -= 1; }},
        {"NRELEM one too many", "NRELEM", [](const test::BostraMesh&) { cdata.NRELEM += 1; }},
        {"a family whose father does not name it", "father",
         [](const test::BostraMesh&) { ctree.family(1, 1) = 99; }},
        {"an initial element pointing at a family in use", "is reached twice",
         [](const test::BostraMesh& m) {
             // Another initial element takes the sons of family 1 as its own.
             const int owner = m.ancestor(ctree.family(1, 1));
             // Family 1 holds elements nrelin + 1 and nrelin + 2. The entry changed is that of
             // element 2 if the family lies under element 1, otherwise that of element 1, so it is
             // never the true ancestor's and the family gets a second way in.
             ctree.nrson(owner == 1 ? 2 : 1) = m.nrelin() + 1;
         }},
        {"initial elements not facing each other", "do not face each other",
         [](const test::BostraMesh&) { bostra::cneig.NEIG(4, 2) = -6; }},
        {"a corner node moved", "areas sum to",
         [](const test::BostraMesh& m) {
             const int n = m.vertex_node(0, 0);
             cnode.XNODE(1, n) = -0.5;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage stays in the global blocks, so each case starts from a cleared state and
        // builds its own mesh.
        bostra::reset_run_state();
        gutil::cdbg1 = {};
        auto m = test::BostraMesh::lshape(2, {.side = 3, .interior = 2});
        m.hand_over();
        std::mt19937 rng(3);
        m.refine_randomly(rng, 30);
        const double area = m.domain_area();
        ASSERT_EQ(test::check_dbase({.area = area}), "");
        ASSERT_GT(find_hanging(m).row, 0);
        c.damage(m);
        const std::string faults = test::check_dbase({.area = area});
        EXPECT_TRUE(test::has(faults, c.fault)) << faults;
    }
}

}  // namespace
