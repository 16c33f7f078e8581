// The node routines: creation between two nodes and in an element, order changes both ways,
// deletion and reuse, the split of a mid-side node, the second array left alone when cdec is 0,
// the stops of exhausted free lists and the operator pause at the last free location.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bostra/database/dbase2o/dbase2o.hpp"
#include "nodes.hpp"
#include "runtime/halt.hpp"
#include "runtime/units.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cdata;
using bostra::cnode;
using bostra::cnu;
using bostra::cpoint;
using test::chain;
using test::kIcolu;
using test::uold;
using test::unew;
using test::values;

// Two unit squares side by side without mid-side or interior nodes: vertices 1 .. 6, each with
// its one location, the rest of the tables free.
struct NodeRoutines : ::testing::Test {
    void SetUp() override {
        test::reset_nodes();
        auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
        m.hand_over();
    }
    // Vertex NODE gets the value V in every component of both arrays.
    static void set_vertex(int NODE, double V) {
        for (int k = 1; k <= 4; ++k) uold()(cnode.NADRES(NODE), k) = unew()(cnode.NADRES(NODE), k) = V;
    }
    // Node NODE gets the values V along its chain in every component of both arrays.
    static void set_chain(int NODE, const std::vector<double>& V) {
        std::size_t i = 0;
        for (int L : chain(NODE)) {
            for (int k = 1; k <= 4; ++k) uold()(L, k) = unew()(L, k) = V[i];
            ++i;
        }
    }
    // Two vertices a unit apart, for the creations below.
    static int node_at(double x, double y) {
        for (int n = 1; n <= cdata.NRNODE; ++n)
            if (cnode.XNODE(1, n) == x && cnode.XNODE(2, n) == y) return n;
        return 0;
    }
};

TEST_F(NodeRoutines, Genod1OfOrderOneIsTheMeanAtTheMidpointAndOfOrderThreeTwoZeros) {
    bostra::cdec.IDEC = 1;
    const int a = node_at(0, 0), b = node_at(1, 0);
    set_vertex(a, 2.0);
    set_vertex(b, 4.0);
    const int node = cpoint.NPNOD, loc = cpoint.NPDOF, nrdof = cdata.nrdof, nrnode = cdata.NRNODE;
    int NICK = 0;
    bostra::genod1(a, b, 1, NICK, uold(), unew(), kIcolu);
    EXPECT_EQ(NICK, 100 * node + 1);
    EXPECT_EQ(chain(node), std::vector<int>{loc});
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(uold()(loc, k), 3.0);
        EXPECT_EQ(unew()(loc, k), 3.0);
    }
    EXPECT_EQ(cnode.XNODE(1, node), 0.5);
    EXPECT_EQ(cnode.XNODE(2, node), 0.0);
    EXPECT_EQ(cdata.NRNODE, nrnode + 1);
    EXPECT_EQ(cdata.nrdof, nrdof + 1);

    // Order 3: two locations, both 0 (whatever the free locations held).
    for (int L : test::free_head(2))
        for (int k = 1; k <= 4; ++k) uold()(L, k) = unew()(L, k) = 9.0;
    const int c = node_at(2, 0);
    bostra::genod1(b, c, 3, NICK, uold(), unew(), kIcolu);
    const int second = NICK / 100;
    EXPECT_EQ(NICK % 100, 3);
    EXPECT_EQ(chain(second).size(), 2U);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(values(second, uold(), k), (std::vector<double>{0.0, 0.0}));
        EXPECT_EQ(values(second, unew(), k), (std::vector<double>{0.0, 0.0}));
    }
    EXPECT_EQ(cdata.nrdof, nrdof + 3);
}

TEST_F(NodeRoutines, Genod2TakesTheMeanOfTheFourVerticesAndItsSquareOfZeros) {
    bostra::cdec.IDEC = 1;
    const std::vector<int> v = {node_at(0, 0), node_at(1, 0), node_at(1, 1), node_at(0, 1)};
    const double vals[4] = {1, 2, 3, 6};
    for (int k = 0; k < 4; ++k) set_vertex(v[static_cast<std::size_t>(k)], vals[k]);
    int NICK = 0;
    bostra::genod2(v, 1, NICK, uold(), unew(), kIcolu);
    const int centre = NICK / 100;
    EXPECT_EQ(NICK % 100, 1);
    EXPECT_EQ(values(centre, uold(), 2), std::vector<double>{3.0});
    EXPECT_EQ(cnode.XNODE(1, centre), 0.5);
    EXPECT_EQ(cnode.XNODE(2, centre), 0.5);
    bostra::genod2(v, 4, NICK, uold(), unew(), kIcolu);
    EXPECT_EQ(values(NICK / 100, unew(), 4), std::vector<double>(9, 0.0));
}

TEST_F(NodeRoutines, ModnodLengthensAndShortensAMidSideChainInOneWalk) {
    int NICK = 0;
    bostra::genod1(node_at(0, 0), node_at(1, 0), 3, NICK, uold(), unew(), kIcolu);
    const int node = NICK / 100;
    set_chain(node, {1.5, 2.5});
    const std::vector<int> before = chain(node);
    const int nrdof = cdata.nrdof;

    bostra::modnod(node, 5, 1, NICK, uold(), unew(), kIcolu);
    EXPECT_EQ(NICK, 100 * node + 5);
    const std::vector<int> longer = chain(node);
    ASSERT_EQ(longer.size(), 4U);
    EXPECT_EQ(std::vector<int>(longer.begin(), longer.begin() + 2), before);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(values(node, uold(), k), (std::vector<double>{1.5, 2.5, 0.0, 0.0}));
    EXPECT_EQ(cdata.nrdof, nrdof + 2);

    // Back to order 3: the last two locations return to the head of the free list, in order.
    bostra::modnod(node, 3, 1, NICK, uold(), unew(), kIcolu);
    EXPECT_EQ(NICK, 100 * node + 3);
    EXPECT_EQ(chain(node), before);
    EXPECT_EQ(test::free_head(2), (std::vector<int>{longer[2], longer[3]}));
    EXPECT_EQ(values(node, uold(), 3), (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(cdata.nrdof, nrdof);

    // The same order: nothing happens, NICK stays as passed.
    const int npdof = cpoint.NPDOF;
    NICK = 12345;
    bostra::modnod(node, 3, 1, NICK, uold(), unew(), kIcolu);
    EXPECT_EQ(NICK, 12345);
    EXPECT_EQ(chain(node), before);
    EXPECT_EQ(cpoint.NPDOF, npdof);
    EXPECT_EQ(cdata.nrdof, nrdof);
}

TEST_F(NodeRoutines, ModnodOfAnInteriorNodeKeepsTheCommonSquare) {
    const std::vector<int> v = {node_at(0, 0), node_at(1, 0), node_at(1, 1), node_at(0, 1)};
    int NICK = 0;
    bostra::genod2(v, 3, NICK, uold(), unew(), kIcolu);
    const int node = NICK / 100;
    // The 2 x 2 square column by column: (1, 1) = 1, (2, 1) = 2, (1, 2) = 3, (2, 2) = 4.
    set_chain(node, {1, 2, 3, 4});
    bostra::modnod(node, 4, 2, NICK, uold(), unew(), kIcolu);
    EXPECT_EQ(values(node, uold(), 1), (std::vector<double>{1, 2, 0, 3, 4, 0, 0, 0, 0}));
    bostra::modnod(node, 2, 2, NICK, uold(), unew(), kIcolu);
    EXPECT_EQ(values(node, uold(), 1), std::vector<double>{1});
}

// A node brought to order 1 keeps its first location, and nrdof counts it.
TEST_F(NodeRoutines, ModnodToOrderOneKeepsNrdofTheSumOfTheChains) {
    const std::vector<int> v = {node_at(0, 0), node_at(1, 0), node_at(1, 1), node_at(0, 1)};
    int NICK = 0;
    bostra::genod1(v[0], v[1], 4, NICK, uold(), unew(), kIcolu);
    const int side = NICK / 100;
    bostra::genod2(v, 3, NICK, uold(), unew(), kIcolu);
    const int interior = NICK / 100;
    const int nrdof = cdata.nrdof;
    bostra::modnod(side, 1, 1, NICK, uold(), unew(), kIcolu);  // 3 locations -> 1
    EXPECT_EQ(NICK, 100 * side + 1);
    EXPECT_EQ(chain(side).size(), 1U);
    EXPECT_EQ(cdata.nrdof, nrdof - 2);
    bostra::modnod(interior, 1, 2, NICK, uold(), unew(), kIcolu);  // 4 locations -> 1
    EXPECT_EQ(chain(interior).size(), 1U);
    EXPECT_EQ(cdata.nrdof, nrdof - 5);
    // And up again from order 1.
    bostra::modnod(side, 3, 1, NICK, uold(), unew(), kIcolu);
    EXPECT_EQ(chain(side).size(), 2U);
    EXPECT_EQ(cdata.nrdof, nrdof - 4);
}

TEST_F(NodeRoutines, DeleteThenGenod1ReusesTheNodeAndItsLocations) {
    int NICK = 0;
    const int a = node_at(0, 1), b = node_at(1, 1);
    bostra::genod1(a, b, 4, NICK, uold(), unew(), kIcolu);
    const int node = NICK / 100;
    const std::vector<int> locs = chain(node);
    const int nrnode = cdata.NRNODE, nrdof = cdata.nrdof;
    bostra::delete_(node);
    EXPECT_EQ(cpoint.NPNOD, node);
    EXPECT_EQ(cpoint.NPDOF, locs[0]);
    EXPECT_EQ(cdata.NRNODE, nrnode - 1);
    EXPECT_EQ(cdata.nrdof, nrdof - 3);
    bostra::genod1(a, b, 4, NICK, uold(), unew(), kIcolu);
    EXPECT_EQ(NICK, 100 * node + 4);
    EXPECT_EQ(chain(node), locs);
}

// The split of an order-1 mid-side node (one location w) on a side bent upwards: the halves
// lie at -1/2 and 1/2 of the parabola through the three nodes and have order 2; the bubble of
// degree 2 (T2 - 1 = 2t^2 - 2) is -2 at the middle and 1/4 of each half's bubble.
TEST_F(NodeRoutines, Split1OfAnOrderOneMidSideNodeGivesTwoHalvesOfOrderTwo) {
    bostra::cdec.IDEC = 1;
    const int a = node_at(0, 0), b = node_at(1, 0);
    cnode.XNODE(1, b) = 2.0;  // the side from (0, 0) to (2, 0)
    int NICK = 0;
    bostra::genod1(a, b, 2, NICK, uold(), unew(), kIcolu);
    const int nod = NICK / 100;
    cnode.XNODE(2, nod) = 0.5;  // the middle node at (1, 0.5)
    set_vertex(a, 2.0);
    set_vertex(b, 6.0);
    set_chain(nod, {8.0});
    const int first = cnode.NADRES(nod), nrnode = cdata.NRNODE, nrdof = cdata.nrdof;

    int NODOF = 0, NODOF1 = 0, NODOF2 = 0;
    bostra::split1(nod, a, b, NODOF, NODOF1, NODOF2, uold(), unew(), kIcolu);
    const int n1 = NODOF1 / 100, n2 = NODOF2 / 100;
    EXPECT_EQ(NODOF, 100 * nod + 1);
    EXPECT_EQ(NODOF1 % 100, 2);
    EXPECT_EQ(NODOF2 % 100, 2);
    EXPECT_EQ(cdata.NRNODE, nrnode + 2);
    EXPECT_EQ(cdata.nrdof, nrdof + 2);
    EXPECT_EQ(chain(nod), std::vector<int>{first});
    EXPECT_EQ(chain(n1).size(), 1U);
    EXPECT_EQ(chain(n2).size(), 1U);
    EXPECT_DOUBLE_EQ(cnode.XNODE(1, n1), 0.5);
    EXPECT_DOUBLE_EQ(cnode.XNODE(2, n1), 0.375);
    EXPECT_DOUBLE_EQ(cnode.XNODE(1, n2), 1.5);
    EXPECT_DOUBLE_EQ(cnode.XNODE(2, n2), 0.375);
    for (int k = 1; k <= 4; ++k)
        for (auto U : {uold(), unew()}) {
            EXPECT_NEAR(U(first, k), 4.0 - 2 * 8.0, 1e-13);
            EXPECT_NEAR(values(n1, U, k)[0], 0.25 * 8.0, 1e-13);
            EXPECT_NEAR(values(n2, U, k)[0], 0.25 * 8.0, 1e-13);
        }
}

// With cdec 0 the routines fill the first array only; the second keeps every value.
TEST_F(NodeRoutines, CdecZeroLeavesTheSecondArrayUntouched) {
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int k = 1; k <= 4; ++k) unew()(L, k) = -7.0 - L;
    const auto saved = bostra::cunew.UNEW;
    const std::vector<int> v = {node_at(0, 0), node_at(1, 0), node_at(1, 1), node_at(0, 1)};
    int NICK = 0, NODOF = 0, NODOF1 = 0, NODOF2 = 0;
    bostra::genod1(v[0], v[1], 3, NICK, uold(), unew(), kIcolu);
    const int side = NICK / 100;
    bostra::genod2(v, 3, NICK, uold(), unew(), kIcolu);
    bostra::modnod(NICK / 100, 5, 2, NICK, uold(), unew(), kIcolu);
    bostra::modnod(side, 4, 1, NICK, uold(), unew(), kIcolu);
    bostra::split1(side, v[0], v[1], NODOF, NODOF1, NODOF2, uold(), unew(), kIcolu);
    bostra::genod1(v[2], v[3], 1, NICK, uold(), unew(), kIcolu);
    EXPECT_TRUE(bostra::cunew.UNEW == saved);
}

// An exhausted free list ends the run with the error report of the routine; the counters the
// call has already changed stay changed.
TEST_F(NodeRoutines, ExhaustedFreeListsStopWithTheRoutinesReport) {
    struct Case {
        const char* routine;
        const char* message;
        std::function<void()> exhaust;
        std::function<void()> call;
        int nrnode_change;
    };
    const std::vector<int> v = {1, 2, 5, 4};
    auto U = [] { return uold(); };
    int NICK = 0, A = 0, B = 0, C = 0;
    const std::vector<Case> cases = {
        {"GENOD1", "ERROR IN GENOD1! NO NEXT FREE NODE AVALAIBLE!", [] { cpoint.NPNOD = 0; },
         [&] { bostra::genod1(1, 2, 1, NICK, U(), U(), kIcolu); }, 1},
        {"GENOD1", "ERROR IN GENOD1! NO NEXT FREE DOF AVALAIBLE!", [] { cpoint.NPDOF = 0; },
         [&] { bostra::genod1(1, 2, 1, NICK, U(), U(), kIcolu); }, 1},
        {"GENOD1", "ERROR IN GENOD1! NO NEXT FREE DOF AVALAIBLE!", [] { cnu.NU(cnu.NU(cpoint.NPDOF)) = 0; },
         [&] { bostra::genod1(1, 2, 5, NICK, U(), U(), kIcolu); }, 1},
        {"GENOD2", "ERROR IN GENOD2! NO NEXT FREE NODE AVALAIBLE!", [] { cpoint.NPNOD = 0; },
         [&] { bostra::genod2(v, 1, NICK, U(), U(), kIcolu); }, 1},
        {"GENOD2", "ERROR IN GENOD2! NO NEXT FREE DOF AVALAIBLE!", [] { cpoint.NPDOF = 0; },
         [&] { bostra::genod2(v, 2, NICK, U(), U(), kIcolu); }, 1},
        {"GENOD2", "ERROR IN GENOD2! NO NEXT FREE DOF AVALAIBLE!", [] { cnu.NU(cpoint.NPDOF) = 0; },
         [&] { bostra::genod2(v, 3, NICK, U(), U(), kIcolu); }, 1},
        {"SPLIT1", "ERROR IN SPLIT1! NO NEXT NEW NODE AVALAIBLE", [] { cpoint.NPNOD = 0; },
         [&] { bostra::split1(3, 1, 2, A, B, C, U(), U(), kIcolu); }, 0},
        {"SPLIT1", "ERROR IN SPLIT1! NO NEXT NEW NODE AVALAIBLE", [] { cnode.NADRES(cpoint.NPNOD) = 0; },
         [&] { bostra::split1(3, 1, 2, A, B, C, U(), U(), kIcolu); }, 0},
        {"SPLIT1", "ERROR IN SPLIT1! NO NEXT NEW DOF AVALAIBLE", [] { cpoint.NPDOF = 0; },
         [&] { bostra::split1(3, 1, 2, A, B, C, U(), U(), kIcolu); }, 2},
        {"MODNOD", "ERROR IN MODNOD! NO NEXT FREE DOF AVALAIBLE", [] { cnu.NU(cpoint.NPDOF) = 0; },
         [&] { bostra::modnod(3, 5, 1, NICK, U(), U(), kIcolu); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        test::Project p("case1");
        // Node 3 stands for a mid-side node of order 2 (its one location) in the split and
        // order change.
        c.exhaust();
        const int nrnode = cdata.NRNODE;
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status(c.call), 1);
        EXPECT_EQ(cdata.NRNODE, nrnode + c.nrnode_change);
        rt::units().flush_all();
        const std::string listing = test::read_file("decks/case1.err");
        std::string name = c.routine;
        name.resize(8, ' ');
        EXPECT_TRUE(test::has(listing, " ***** ERROR NUMBER  1  FOUND IN SUBPROGRAM:  " + name)) << listing;
        EXPECT_TRUE(test::has(listing, std::string(" ===> THE ERROR MESSAGE:\n    ") + c.message)) << listing;
        EXPECT_TRUE(test::has(listing, std::string("       TERMINATION OCCURED IN ROUTINE--") + c.routine)) << listing;
    }
}

// genod1 also writes the missing location on the terminal.
TEST_F(NodeRoutines, Genod1WritesTheMissingLocationOnTheTerminal) {
    test::Project p("case1");
    cpoint.NPDOF = 0;
    rt::TerminalRedirect term;
    int NICK = 0;
    EXPECT_EQ(test::stop_status([&] { bostra::genod1(1, 2, 1, NICK, uold(), uold(), kIcolu); }), 1);
    EXPECT_TRUE(test::has(term.output(), "ERROR IN GENOD1! NO NEXT FREE DOF AVALAIBLE!\n")) << term.output();
}

// Taking the last free location: the report, the chains, and the operator's pause; the run
// goes on after a line, and so at the end of the terminal's input.
TEST_F(NodeRoutines, Genod1PausesAtTheLastFreeLocation) {
    test::Project p("case1");
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered);
        SetUp();
        const int last = cpoint.NPDOF + 1;
        cnu.NU(last) = 0;  // two free locations left
        rt::TerminalRedirect term(answered ? "\n" : "");
        int NICK = 0;
        const int status = test::stop_status([&] { bostra::genod1(1, 2, 3, NICK, uold(), uold(), kIcolu); });
        const std::string out = term.output();
        EXPECT_TRUE(test::has(out, " GENOD1 AT 6: NPDOF= 0\n")) << out;
        EXPECT_TRUE(test::has(out, " NODE= 7 NADRES= 7\n")) << out;
        // NU from location 1 to five past the node's last one (8): the vertices' chains, the
        // node's chain 7 -> 8, then the free chain as the hand-over built it.
        EXPECT_TRUE(test::has(out, " NU= 0 0 0 0 0 0 8 0 10 11 12 13 14\n")) << out;
        EXPECT_EQ(status, -1);
        EXPECT_EQ(NICK, 703);
        EXPECT_EQ(cpoint.NPDOF, 0);
        EXPECT_FALSE(test::has(out, rt::kEndOfTerminalInput)) << out;
    }
}

// The traces name the nodes and the results.
TEST_F(NodeRoutines, TracesOfGenod1AndSplit1) {
    gutil::cdbg1.NRBREAKS = 2;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("GENOD1");
    gutil::cdbg1.LPRNAME(2) = rt::Text8("SPLIT1");
    gutil::cdbg.IPRINT(1 + 12) = 1;
    gutil::cdbg.IPRINT(2 + 12) = 1;
    rt::TerminalRedirect term;
    int NICK = 0, A = 0, B = 0, C = 0;
    bostra::genod1(1, 2, 2, NICK, uold(), unew(), kIcolu);
    bostra::split1(NICK / 100, 1, 2, A, B, C, uold(), unew(), kIcolu);
    const std::string out = term.output();
    EXPECT_TRUE(test::in_order(out, {"GENOD1", "NODE1", "NODE2", "NORD", "NODE", "NADRES", "NICK", "702", "SPLIT1",
                                     "NOD", "NOD1", "NOD2", "NODOF", "701", "NODOF1", "802", "NODOF2", "902"}));
}

}  // namespace
