// The hanging-node analysis of one element: the four kinds of element (no constraint, one
// wall, two walls with one anchor, two walls with two anchors) on meshes whose facts the
// builder knows, and the nicknames handed to the solvers on meshes of random refinement.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "constrained.hpp"
#include "gutil/utils.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::celem;
using test::info;

struct Hanging : ::testing::Test {
    void SetUp() override { test::reset_constrained(); }
};

// The node at position K of element NEL's nickname row.
int node_of(int NEL, int K) {
    int row = 0;
    bostra::findno(NEL, row);
    return celem.nick(K, row) / 100;
}

using Ints = std::vector<int>;

TEST_F(Hanging, UnconstrainedElementCountsItsDegreesOfFreedom) {
    struct Case {
        test::MeshOrders orders;
        std::array<int, 9> counts;  // degrees of freedom per position; -1 where there is no node
    };
    const std::vector<Case> cases = {
        {{3, 4}, {1, 1, 1, 1, 2, 2, 2, 2, 9}},
        {{8, 8}, {1, 1, 1, 1, 7, 7, 7, 7, 49}},
        // Mid-side nodes of order 1 have no degree of freedom in the element; no interior node.
        {{1, 0}, {1, 1, 1, 1, 0, 0, 0, 0, -1}},
    };
    for (const Case& c : cases) {
        test::reset_constrained();
        auto mesh = test::BostraMesh::rectangle(1, 1, c.orders);
        mesh.hand_over();
        const test::Info r = info(1);
        EXPECT_EQ(r.ICASE, 0);
        rt::Arr1<int, 9> nicks;
        bostra::infnick(1, nicks);
        for (int k = 1; k <= 9; ++k) {
            const int n = c.counts[static_cast<std::size_t>(k - 1)];
            const int want = n < 0 ? 0 : 100 * node_of(1, k) + n;
            EXPECT_EQ(r.NICKS[static_cast<std::size_t>(k - 1)], want) << "position " << k;
            EXPECT_EQ(nicks(k), want) << "position " << k;
        }
    }
}

TEST_F(Hanging, LowerSonWithAnUnsplitLeftNeighbourHasOneWall) {
    // Elements 1 | 2; element 2 cut into 3 (lower) and 4: element 3's left side is the lower
    // half of element 1's right side, its vertex 4 hangs at (1, 0.5), its anchor is vertex 1.
    auto mesh = test::BostraMesh::rectangle(2, 1, {3, 2});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split(2, 1));
    const test::Info r = info(3);
    EXPECT_EQ(r.ICASE, 1);
    EXPECT_EQ(r.J00[0], 1);
    EXPECT_EQ(r.NCW1, 4);
    // Position 4 is element 1's corner at (1, 1), position 8 element 1's right mid-side node.
    EXPECT_EQ(r.NICKS[3], 100 * mesh.vertex_node(1, 1) + 1);
    EXPECT_EQ(r.NICKS[7], 100 * node_of(1, 6) + 2);
    EXPECT_EQ(r.IDGS[7], 3);
    // Layout: vertices 1-4, sides at 5, 7, 9, 11 (two each), interior 13.
    EXPECT_EQ(r.NDOF(), 13);
    EXPECT_EQ(r.NWIN1, (Ints{4, 11, 12}));
    EXPECT_EQ(r.NFREE, (Ints{5, 6, 2, 13, 7, 8, 9, 10, 3}));
    // The same analysis, step by step: one wall (4, 8), the free nodes in grid order.
    int ICON = 0, NCONWA = 0, NDFR = 0;
    rt::Arr1<int, 2> J00;
    rt::Arr2<int, 2, 2> NODWAL;
    rt::Arr1<int, 9> NODFRE, LOCNOD, LNODS, LOCS, IDGS;
    bostra::logic1(3, ICON, J00, NCONWA, NODWAL.view(), NDFR, NODFRE, LOCNOD, LNODS, LOCS, IDGS);
    EXPECT_EQ(ICON, 1);
    EXPECT_EQ(NCONWA, 1);
    EXPECT_EQ(NODWAL(1, 1), 4);
    EXPECT_EQ(NODWAL(2, 1), 8);
    EXPECT_EQ(NDFR, 6);
    EXPECT_EQ((Ints{NODFRE(1), NODFRE(2), NODFRE(3), NODFRE(4), NODFRE(5), NODFRE(6)}), (Ints{5, 2, 9, 6, 7, 3}));
    EXPECT_EQ((Ints{LOCNOD(1), LOCNOD(5), LOCNOD(8), LOCNOD(9)}), (Ints{1, 5, 11, 13}));
}

TEST_F(Hanging, BottomRightSonOfAFourWaySplitHasTwoWallsFromOneAnchor) {
    // The centre of a 3 x 3 mesh cut into four: its bottom-right son (element 13) hangs
    // vertex 1 on element 2's top side and vertex 3 on element 6's left side; anchor 2.
    auto mesh = test::BostraMesh::rectangle(3, 3, {2, 2});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split4(5));
    ASSERT_EQ(mesh.rect(13), (test::Rect{1.5, 2, 1, 1.5}));
    const test::Info r = info(13);
    EXPECT_EQ(r.ICASE, 2);
    EXPECT_EQ(r.J00[0], 2);
    EXPECT_EQ(r.NCW1, 3);  // the vertical wall first
    EXPECT_EQ(r.NCW2, 1);
    EXPECT_EQ(r.NICKS[2], 100 * mesh.vertex_node(2, 2) + 1);
    EXPECT_EQ(r.NICKS[5], 100 * node_of(6, 8) + 1);
    EXPECT_EQ(r.NICKS[0], 100 * mesh.vertex_node(1, 1) + 1);
    EXPECT_EQ(r.NICKS[4], 100 * node_of(2, 7) + 1);
    // Positions: vertices 1-4, sides 5..8 one each, interior 9.
    EXPECT_EQ(r.NWIN1, (Ints{3, 6}));
    EXPECT_EQ(r.NWIN2, (Ints{1, 5}));
    EXPECT_EQ(r.NFREE, (Ints{8, 9, 4, 7}));
}

TEST_F(Hanging, LowerSonBetweenTwoUnsplitNeighboursHasTwoAnchors) {
    // 1 | 2 | 3 with element 2 cut into 4 (lower) and 5: element 4 hangs vertex 4 on element
    // 1's right side and vertex 3 on element 3's left side, both ends of its side 3.
    auto mesh = test::BostraMesh::rectangle(3, 1, {2, 0});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split(2, 1));
    int ICON = 0, NCONWA = 0, NDFR = 0;
    rt::Arr1<int, 2> J00;
    rt::Arr2<int, 2, 2> NODWAL;
    rt::Arr1<int, 9> NODFRE, LOCNOD, LNODS, LOCS, IDGS;
    bostra::logic1(4, ICON, J00, NCONWA, NODWAL.view(), NDFR, NODFRE, LOCNOD, LNODS, LOCS, IDGS);
    EXPECT_EQ(ICON, 2);
    EXPECT_EQ(NCONWA, 2);
    const test::Info r = info(4);
    EXPECT_EQ(r.ICASE, 3);
    EXPECT_EQ(r.J00, (std::array<int, 2>{1, 2}));
    EXPECT_EQ(r.NCW1, 4);
    EXPECT_EQ(r.NCW2, 3);
    EXPECT_EQ(r.NICKS[3], 100 * mesh.vertex_node(1, 1) + 1);
    EXPECT_EQ(r.NICKS[7], 100 * node_of(1, 6) + 1);
    EXPECT_EQ(r.NICKS[2], 100 * mesh.vertex_node(2, 1) + 1);
    EXPECT_EQ(r.NICKS[5], 100 * node_of(3, 8) + 1);
    EXPECT_EQ(r.NICKS[8], 0);  // no interior node
    EXPECT_EQ(r.NWIN1, (Ints{4, 8}));
    EXPECT_EQ(r.NWIN2, (Ints{3, 6}));
    EXPECT_EQ(r.NFREE, (Ints{5, 7}));
}

TEST_F(Hanging, TraceNamesTheCaseAndItsWalls) {
    // The solver's switch words, which the breakpoint loop reads, as a program linking the
    // solver installs them.
    int frontal[12] = {};
    gutil::dbg_services().frontal_switches = [&frontal] { return frontal; };
    auto mesh = test::BostraMesh::rectangle(3, 3, {2, 2});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split4(5));
    ASSERT_TRUE(mesh.split(1, 1));  // element 1's sons hang on element 2 only at their right
    struct Case {
        int NEL;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {13, {" OLD ELEMENT WITH TWO SIDES...", " X WALL IS CONSTRAINED", " Y WALL IS CONSTRAINED"}},
        {12, {" OLD ELEMENT WITH TWO SIDES...", " X WALL IS CONSTRAINED", " Y WALL IS CONSTRAINED"}},
        {16, {" OLD ELEMENT WITH ONE SIDE...", " X WALL IS CONSTRAINED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.NEL);
        test::Project p("case1", "G\n");
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = "LOGIC1";
        gutil::cdbg.IPRINT(13) = -c.NEL;
        rt::TerminalRedirect term;
        info(c.NEL);
        info(3);  // not traced
        std::vector<std::string> want = c.lines;
        want.push_back("LOGIC1  :ICON");
        EXPECT_TRUE(test::in_order(term.output(), want));
        EXPECT_EQ(test::count_of(term.output(), "WALL IS CONSTRAINED"), static_cast<int>(c.lines.size()) - 1);
        EXPECT_EQ(test::count_of(term.output(), "LOGIC1  :ICON"), 1);
    }
    // Two hanging vertices at the ends of one side.
    test::reset_constrained();
    auto three = test::BostraMesh::rectangle(3, 1, {2, 2});
    three.hand_over();
    ASSERT_TRUE(three.split(2, 1));
    test::Project p("case1", "G\n");
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "LOGIC1";
    gutil::cdbg.IPRINT(13) = 1;
    rt::TerminalRedirect term;
    info(4);
    EXPECT_TRUE(test::in_order(term.output(), {" TWO HANGING NODES CASE...\n", " NEW KIND OF CONSTRAINTS...\n",
                                               " X WALL IS CONSTRAINED\n", " X WALL IS CONSTRAINED\n"}));
    gutil::dbg_services().frontal_switches.uninstall();
}

// On random refinements: every element's positions are either free, an anchor or on a wall,
// once each; the solvers' nicknames name nodes with chains long enough; a node is handed over
// with one count by every element that names it; and every node of a larger side that a
// constrained element names belongs to one of its neighbours.
TEST_F(Hanging, NicknamesOfRandomMeshesAreConsistent) {
    std::mt19937 rng(7);
    std::set<int> cases;
    for (int trial = 0; trial < 6; ++trial) {
        test::reset_constrained();
        auto mesh = test::BostraMesh::rectangle(3, 2, {0, 0, 4, static_cast<std::uint32_t>(trial + 1)});
        mesh.hand_over();
        mesh.refine_randomly(rng, 25);
        // And one element cut into four, for sons with two walls from one anchor, and a
        // batch of cuts made at once.
        for (int e : mesh.active())
            if (mesh.split4(e)) break;
        std::vector<std::pair<int, int>> cuts;
        for (int e : mesh.active())
            if (rng() % 3 == 0) cuts.emplace_back(e, static_cast<int>(rng() % 2) + 1);
        EXPECT_GT(mesh.split_all(cuts), 0);
        ASSERT_EQ(test::check_dbase({.area = mesh.domain_area()}), "");
        std::map<int, int> count_of_node;
        for (int NEL : mesh.active()) {
            const test::Info r = info(NEL);
            cases.insert(r.ICASE);
            const int N = r.NDOF();
            std::vector<int> seen(static_cast<std::size_t>(N) + 1, 0);
            for (int f : r.NFREE) ++seen[static_cast<std::size_t>(f)];
            if (r.ICASE != 0) {
                ++seen[static_cast<std::size_t>(r.J00[0])];
                if (r.ICASE == 3) ++seen[static_cast<std::size_t>(r.J00[1])];
                for (int c : r.NWIN1) ++seen[static_cast<std::size_t>(c)];
                for (int c : r.NWIN2) ++seen[static_cast<std::size_t>(c)];
                for (int i = 1; i <= N; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], 1) << NEL << " position " << i;
            }
            rt::Arr1<int, 8> NEIG;
            bostra::neigbr(NEL, NEIG);
            for (int k = 1; k <= 9; ++k) {
                const int v = r.NICKS[static_cast<std::size_t>(k - 1)];
                const int node = v / 100, n = v % 100;
                if (k <= 4) {
                    EXPECT_GT(node, 0) << NEL;
                }
                if (node == 0) continue;
                int len = 0, last = 0;
                bostra::ndofr(node, len, last);
                EXPECT_GE(len, n);
                auto [it, fresh] = count_of_node.emplace(node, n);
                if (!fresh) {
                    EXPECT_EQ(it->second, n) << "node " << node;
                }
                // A node the element does not name in its own row is a neighbour's.
                if (node_of(NEL, k) != node) {
                    bool found = false;
                    for (int s = 1; s <= 8; ++s)
                        for (int q = 1; q <= 9 && NEIG(s) != 0; ++q)
                            if (node_of(NEIG(s), q) == node) found = true;
                    EXPECT_TRUE(found) << NEL << " position " << k;
                }
            }
        }
    }
    EXPECT_EQ(cases, (std::set<int>{0, 1, 2, 3}));
}

}  // namespace
