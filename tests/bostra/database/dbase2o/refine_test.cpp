// Isotropic refinement: one linear element (families, elements, node numbers and rows, the
// values of both arrays), larger neighbours broken first, hanging marks next to a neighbour of
// the father's size, an interior node that becomes the centre, the stack limit, the
// biquadratic map, the trace dialogues, and the stops of split2 on exhausted free lists.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bostra/database/dbase2o/dbase2o.hpp"
#include "nodes.hpp"
#include "refine_support.hpp"
#include "runtime/units.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cdata;
using bostra::celem;
using bostra::cnode;
using bostra::cpoint;
using bostra::ctree;
using test::kIcolu;
using test::nicks;
using test::uold;
using test::unew;

using Row = std::array<int, 9>;

struct Refine : ::testing::Test {
    void SetUp() override { test::reset_nodes(); }
    static void refine(int NEL) { bostra::refine(NEL, uold(), unew(), kIcolu); }
};

// The active element whose builder rectangle is R, or 0.
int element_at(const test::BostraMesh& m, const test::Rect& R) {
    for (int e : m.active())
        if (m.rect(e) == R) return e;
    return 0;
}

TEST_F(Refine, OneLinearElementGivesTheFourSonsAndNodesInOrder) {
    test::one_element();
    bostra::cdec.IDEC = 1;
    for (int k = 1; k <= 4; ++k)
        for (int c = 1; c <= 4; ++c) {
            uold()(k, c) = k;  // vertex k holds location k
            unew()(k, c) = 10 * k + c;
        }
    refine(1);
    EXPECT_EQ(test::check_dbase({.area = 1.0}), "");
    EXPECT_EQ(cdata.NRELEM, 4);
    EXPECT_EQ(cdata.NRFAM, 3);
    EXPECT_EQ(cpoint.NPFAM, 4);
    EXPECT_EQ(test::actives(), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(ctree.nrson(1), 2);
    const int families[3][5] = {{1, 4, 6, 1, 0}, {2, 0, 0, 2, 0}, {3, 0, 0, 2, 0}};
    for (int F = 1; F <= 3; ++F)
        for (int w = 1; w <= 5; ++w) EXPECT_EQ(ctree.family(w, F), families[F - 1][w - 1]) << F << " " << w;
    // Centre 5, midpoints of sides 1 to 4 = nodes 6 to 9; sons at vertices 1, 2, 4, 3.
    EXPECT_EQ(test::row(4), 1);
    EXPECT_EQ(nicks(4), (Row{101, 601, 501, 901, 0, 0, 0, 0, 0}));
    EXPECT_EQ(nicks(5), (Row{601, 201, 701, 501, 0, 0, 0, 0, 0}));
    EXPECT_EQ(nicks(6), (Row{901, 501, 801, 401, 0, 0, 0, 0, 0}));
    EXPECT_EQ(test::row(7), 4);
    EXPECT_EQ(nicks(7), (Row{501, 701, 301, 801, 0, 0, 0, 0, 0}));
    const double at[5][2] = {{0.5, 0.5}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
    const double mean[5] = {2.5, 1.5, 2.5, 3.5, 2.5};  // of the vertices' values 1 to 4
    for (int n = 5; n <= 9; ++n) {
        EXPECT_EQ(cnode.XNODE(1, n), at[n - 5][0]);
        EXPECT_EQ(cnode.XNODE(2, n), at[n - 5][1]);
        const int L = cnode.NADRES(n);
        for (int c = 1; c <= 4; ++c) {
            EXPECT_DOUBLE_EQ(uold()(L, c), mean[n - 5]) << "node " << n;
            EXPECT_DOUBLE_EQ(unew()(L, c), 10 * mean[n - 5] + c) << "node " << n;
        }
    }
}

// Element 1 split into four by hand beside element 2: refining its son next to element 2
// breaks element 2 first, and the hanging vertex between them becomes one node of all.
TEST_F(Refine, ALargerNeighbourIsBrokenFirstAndItsHangingVertexBecomesANode) {
    for (int p : {1, 3}) {
        SCOPED_TRACE(p);
        SetUp();
        auto m = test::BostraMesh::rectangle(2, 1, {.side = p, .interior = p});
        m.hand_over();
        ASSERT_TRUE(m.split4(1));
        test::random_values(7);
        test::FieldSnapshot before;
        before.take();
        const int son = element_at(m, {0.5, 1, 0, 0.5});
        ASSERT_NE(son, 0);
        refine(son);
        EXPECT_EQ(test::check_dbase({.area = 2.0}), "");
        // Element 2 is broken (family 4, first taken), then the son (family 7).
        EXPECT_EQ(ctree.family(1, 4), 2);
        EXPECT_EQ(ctree.family(1, 7), son);
        EXPECT_EQ(cdata.NRELEM, 11);
        int hanging = 0, at_middle = 0;
        for (int e : test::actives()) {
            for (int v = 1; v <= 4; ++v) {
                const int n = nicks(e)[static_cast<std::size_t>(v - 1)];
                if (n == -1) ++hanging;
                if (n > 0 && cnode.XNODE(1, n / 100) == 1.0 && cnode.XNODE(2, n / 100) == 0.5) ++at_middle;
            }
        }
        // The new sons hang on three larger neighbours (left, top, right), two sons on each.
        EXPECT_EQ(hanging, 6);
        EXPECT_EQ(at_middle, 4);  // two sons of element 1, two of element 2
        EXPECT_EQ(test::straight_faults(), "");
        std::mt19937 rng(1);
        EXPECT_EQ(before.compare(rng, 6), "");
    }
}

// Both elements split into four by hand; the son of element 1 at vertex 2 has a neighbour of
// its own size in element 2: its new sons there get -1 and -p (0 when p <= 1), and the
// neighbour keeps its row.
TEST_F(Refine, ASonNextToANeighbourOfItsSizeGetsHangingMarks) {
    for (int p : {0, 1, 2, 5}) {
        SCOPED_TRACE(p);
        SetUp();
        auto m = test::BostraMesh::rectangle(2, 1, {.side = p, .interior = 0});
        m.hand_over();
        ASSERT_TRUE(m.split4(1));
        ASSERT_TRUE(m.split4(2));
        test::random_values(3);
        test::FieldSnapshot before;
        before.take();
        const int son = element_at(m, {0.5, 1, 0, 0.5}), nb = element_at(m, {1, 1.5, 0, 0.5});
        const Row nb_row = nicks(nb);
        refine(son);
        EXPECT_EQ(test::check_dbase({.area = 2.0}), "");
        EXPECT_EQ(nicks(nb), nb_row);
        // The new sons at the father's vertices 2 and 3 (right side): vertex 3 and vertex 2.
        const int F = cdata.NRFAM - 2;  // the first family of the break
        const int E12 = cdata.nrelin + 2 * (F + 1), E22 = cdata.nrelin + 2 * (F + 2);
        EXPECT_EQ(nicks(E12)[2], -1);
        EXPECT_EQ(nicks(E22)[1], -1);
        const int mark = p > 1 ? -p : 0;
        EXPECT_EQ(nicks(E12)[5], mark);
        EXPECT_EQ(nicks(E22)[5], mark);
        EXPECT_EQ(test::straight_faults(), "");
        std::mt19937 rng(2);
        EXPECT_EQ(before.compare(rng, 6), "");
    }
}

// An interior of order 3 (four locations) and sides of order 2: the interior node becomes the
// centre with its first location, the other three go to the head of the free list (where the
// first inner half side finds them), and the inner nodes take order 3.
TEST_F(Refine, AnInteriorOfOrderThreeBecomesTheCentre) {
    test::one_element({1, 1, 1, 1, 2, 2, 2, 2, 3});
    test::random_values(5);
    test::FieldSnapshot before;
    before.take();
    const int inner = celem.nick(9, 1) / 100;
    const std::vector<int> locs = test::chain(inner);
    ASSERT_EQ(locs.size(), 4u);
    refine(1);
    EXPECT_EQ(test::check_dbase({.area = 1.0}), "");
    EXPECT_EQ(test::chain(inner), std::vector<int>{locs[0]});
    const Row v1 = nicks(4), v2 = nicks(5), v3 = nicks(7), v4 = nicks(6);
    EXPECT_EQ(v1[2], 100 * inner + 1);
    EXPECT_EQ(v3[0], 100 * inner + 1);
    // Inner half sides of order 3, son interiors of order 3.
    for (int n : {v1[5], v2[6], v3[7], v4[4], v1[6], v2[7], v3[4], v4[5]}) EXPECT_EQ(n % 100, 3) << n;
    for (const Row& r : {v1, v2, v3, v4}) {
        EXPECT_EQ(r[8] % 100, 3);
        EXPECT_EQ(test::chain(r[8] / 100).size(), 4u);
    }
    EXPECT_EQ(test::chain(v1[5] / 100), (std::vector<int>{locs[1], locs[2]}));
    EXPECT_EQ(test::chain(v2[6] / 100).front(), locs[3]);
    std::mt19937 rng(3);
    EXPECT_EQ(before.compare(rng, 10), "");
}

// A linear father whose interior node has order 1 (one location, no functions) gives that node
// to the sons as the centre instead of leaving it without an element.
TEST_F(Refine, AnInteriorOfOrderOneBecomesTheCentreToo) {
    test::one_element({1, 1, 1, 1, 0, 0, 0, 0, 1});
    const int inner = celem.nick(9, 1) / 100;
    const int nodes = cdata.NRNODE;
    refine(1);
    EXPECT_EQ(test::check_dbase({.area = 1.0}), "");
    EXPECT_EQ(nicks(4)[2], 100 * inner + 1);
    EXPECT_EQ(cdata.NRNODE, nodes + 4);  // the four midpoints only
    for (int e : test::actives()) EXPECT_EQ(nicks(e)[8], 0);
}

// A unit square graded by hand towards its corner (0, 0), LEVELS times into four: the element
// [h, 2h]^2 at the finest level waits for LEVELS - 1 successively larger neighbours along the
// bottom (and as many along the left side after them). Eight fit on the stack, nine do not.
TEST_F(Refine, NineSuccessivelyLargerNeighboursOverflowTheStack) {
    for (int levels : {9, 10}) {
        SCOPED_TRACE(levels);
        SetUp();
        test::Project p("case1");
        auto m = test::BostraMesh::rectangle(1, 1, {.side = 0, .interior = 0});
        m.hand_over();
        double h = 1;
        for (int k = 1; k <= levels; ++k) {
            ASSERT_TRUE(m.split4(element_at(m, {0, h, 0, h})));
            h /= 2;
        }
        const int A = element_at(m, {h, 2 * h, h, 2 * h});
        ASSERT_NE(A, 0);
        rt::TerminalRedirect term;
        const int families = cdata.NRFAM;
        const int status = test::stop_status([A] { refine(A); });
        rt::units().flush_all();
        if (levels == 9) {
            EXPECT_EQ(status, -1);
            // Eight larger ones along the bottom, then eight along the left side, and A.
            EXPECT_EQ(cdata.NRFAM, families + 3 * 17);
            EXPECT_EQ(test::check_dbase({.area = 1.0}), "");
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(cdata.NRFAM, families);  // nothing was broken
            const std::string err = test::read_file("decks/case1.err");
            EXPECT_TRUE(test::has(err, "ERROR IN REFINE! TOO LITTLE SPACE IN NEIGA")) << err;
            EXPECT_TRUE(test::has(err, "REFINE")) << err;
        }
    }
}

TEST(Funsh2, IsTheBiquadraticLagrangeBasis) {
    const double P[9][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}};
    for (int K = 1; K <= 9; ++K)
        for (int j = 1; j <= 9; ++j)
            EXPECT_EQ(bostra::funsh2(K, P[j - 1][0], P[j - 1][1]), K == j ? 1.0 : 0.0) << K << " at node " << j;
    // Any biquadratic is reproduced from its nine values, e.g. x^2 y + 3 x y^2 - y.
    auto g = [](double x, double y) { return x * x * y + 3 * x * y * y - y; };
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int k = 0; k < 20; ++k) {
        const double x = u(rng), y = u(rng);
        double s = 0;
        for (int K = 1; K <= 9; ++K) s += bostra::funsh2(K, x, y) * g(P[K - 1][0], P[K - 1][1]);
        EXPECT_NEAR(s, g(x, y), 1e-14);
        for (int K : {0, 10, -3}) EXPECT_EQ(bostra::funsh2(K, x, y), bostra::funsh2(1, x, y));
    }
}

// split2 places the inner nodes by the father's biquadratic map: with the mid-side nodes of
// sides 1 and 2 moved off the straight middles, the points at local (0, -1/2) and (1/2, -1/2)
// are sums of the father's points with the Lagrange weights there.
TEST_F(Refine, Split2PlacesInnerNodesByTheFathersMap) {
    test::one_element({1, 1, 1, 1, 2, 2, 2, 2, 2});
    cnode.XNODE(2, 5) = -0.2;
    cnode.XNODE(1, 6) = 1.1;
    refine(1);
    // (0, -1/2): weights 3/8 of node 5, -1/8 of node 7, 3/4 of the centre (0.5, 0.5).
    const int n6 = nicks(4)[5] / 100;
    EXPECT_NEAR(cnode.XNODE(1, n6), 0.5, 1e-15);
    EXPECT_NEAR(cnode.XNODE(2, n6), 0.375 * -0.2 - 0.125 * 1.0 + 0.75 * 0.5, 1e-15);
    // (1/2, -1/2), the interior of the son at vertex 2.
    const int n9 = nicks(5)[8] / 100;
    EXPECT_NEAR(cnode.XNODE(1, n9), 0.778125, 1e-15);
    EXPECT_NEAR(cnode.XNODE(2, n9), 0.19375, 1e-15);
}

// The trace dialogues of the break: BREAK1 asks for elements whose dofs it prints, BREAK for
// elements whose nicknames it prints, SPLIT2 prints the inner orders and the old node.
TEST_F(Refine, TraceDialoguesAskForElements) {
    struct Case {
        const char* name;
        std::string deck;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"BREAK1", "NELP=1\nNELP=0\nNELP=4\nNELP=0\nNELP=0\n",
         {"CHECK DOF OF ANY ELEMENT", "SET NELP=?", "BREAK1  :LOC", "SET NELP=?", "CHECK DOF OF ANY ELEMENT",
          "SET NELP=?", "BREAK1  :UNEW", "CHECK DOF OF ANY ELEMENT", "SET NELP=?"}},
        {"BREAK", "NELP=1\nNELP=-1\nNELP=0\nNELP=7\nNELP=0\n",
         {"CHECK NICKNAMES...", "SET NELP=?", "BREAK   :NICK", "SET NELP=?", "KIND", "LORDMAX",
          "BEFORE CALLING SPLIT2...", "CHECK NICKNAMES AFTER SPLITTING CENTRAL NODE:", "SET NELP=?", "SIDE=",
          "AT MOST ONE NEIGHBOR CASE", "NODES ON BOUNDARY GENERATED...", "CHECK NICKNAMES AFTER SPLITTING SIDE NODES:",
          "SET NELP=?", "BREAK   :NICK", "************** I E Q = "}},
        {"SPLIT2", "", {"NORDCENT", "NORDXMAX", "NORDYMAX", "THE OLD NODE, I=", "COORDINATES OF NEW NODES:", "NF8", "NODOF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        test::Project p("case1", c.deck);
        test::one_element({1, 1, 1, 1, 2, 2, 2, 2, 3});
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = rt::Text8(c.name);
        gutil::cdbg.IPRINT(1 + 12) = 1;
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { refine(1); }), -1);
        EXPECT_TRUE(test::in_order(term.output(), c.lines)) << term.output();
    }
}

// split2 with too few free nodes or locations stops the run as genod1 does, naming SPLIT2,
// instead of taking node or location 0.
TEST_F(Refine, Split2StopsOnExhaustedFreeLists) {
    struct Case {
        bool nodes;  // cut the node list (else the location list)
        int keep;    // free items left
        const char* message;
    };
    const Case cases[] = {{true, 0, "ERROR IN SPLIT2! NO NEXT FREE NODE AVALAIBLE!"},
                          {true, 3, "ERROR IN SPLIT2! NO NEXT FREE NODE AVALAIBLE!"},
                          {false, 0, "ERROR IN SPLIT2! NO NEXT FREE DOF AVALAIBLE!"},
                          {false, 7, "ERROR IN SPLIT2! NO NEXT FREE DOF AVALAIBLE!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nodes << " " << c.keep);
        SetUp();
        test::Project p("case1");
        // The interior of order 3 is the centre: split2 needs 8 nodes and 2 x 4 + 4 x 4 locations.
        test::one_element({1, 1, 1, 1, 2, 2, 2, 2, 3});
        // The head of the chosen free list ends after KEEP items (3 of the centre's come first).
        auto& head = c.nodes ? cpoint.NPNOD : cpoint.NPDOF;
        auto next = [&c](int i) -> int& { return c.nodes ? cnode.NADRES(i) : bostra::cnu.NU(i); };
        const int keep = c.keep;
        if (keep == 0) {
            head = 0;
        } else {
            int i = head;
            for (int k = 1; k < keep; ++k) i = next(i);
            next(i) = 0;
        }
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { refine(1); }), 1);
        rt::units().flush_all();
        const std::string err = test::read_file("decks/case1.err");
        EXPECT_TRUE(test::has(err, c.message)) << err;
        EXPECT_TRUE(test::has(err, "SPLIT2")) << err;
    }
}

}  // namespace
