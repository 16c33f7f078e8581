// Anisotropic refinement: one linear element cut both ways, the cut-line node of a father with
// sides of order 3, a larger neighbour cut first across the side that touches, a cut of type 2
// by a negative element number, the family limit, the father's interior node given back, and
// the traces.
#include <gtest/gtest.h>

#include <array>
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

struct RefineXY : ::testing::Test {
    void SetUp() override { test::reset_nodes(); }
    static void refinexy(int NEL, int IXY) { bostra::refinexy(NEL, IXY, uold(), unew(), kIcolu); }
};

TEST_F(RefineXY, OneLinearElementCutBothWays) {
    struct Case {
        int IXY;
        Row son1, son2;
        double mid5[2], mid6[2];
    };
    const Case cases[] = {
        {1, {101, 201, 501, 601, 0, 0, 0, 0, 0}, {601, 501, 301, 401, 0, 0, 0, 0, 0}, {1, 0.5}, {0, 0.5}},
        {2, {101, 501, 601, 401, 0, 0, 0, 0, 0}, {501, 201, 301, 601, 0, 0, 0, 0, 0}, {0.5, 0}, {0.5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.IXY);
        SetUp();
        test::one_element();
        refinexy(1, c.IXY);
        EXPECT_EQ(test::check_dbase({.area = 1.0}), "");
        EXPECT_EQ(cdata.NRELEM, 2);
        EXPECT_EQ(cdata.NRFAM, 1);
        EXPECT_EQ(ctree.family(1, 1), 1);
        EXPECT_EQ(ctree.family(4, 1), c.IXY);
        EXPECT_EQ(test::row(2), 1);
        EXPECT_EQ(test::row(3), 2);
        EXPECT_EQ(nicks(2), c.son1);
        EXPECT_EQ(nicks(3), c.son2);
        EXPECT_EQ(cnode.XNODE(1, 5), c.mid5[0]);
        EXPECT_EQ(cnode.XNODE(2, 5), c.mid5[1]);
        EXPECT_EQ(cnode.XNODE(1, 6), c.mid6[0]);
        EXPECT_EQ(cnode.XNODE(2, 6), c.mid6[1]);
    }
}

// Sides 1 and 3 of order 3 (two dofs each), no interior: the cut along eta = 0 makes a cut-line
// node of order 3 holding half the sum of the two sides' dofs; sides 1 and 3 keep their nodes.
TEST_F(RefineXY, CutLineOfSidesOfOrderThreeHoldsHalfTheirSum) {
    test::one_element({1, 1, 1, 1, 3, 0, 3, 0, 0});
    const int s1 = celem.nick(5, 1), s3 = celem.nick(7, 1);
    const std::vector<double> a = {0.7, -1.3}, b = {2.1, 0.4};
    const auto l1 = test::chain(s1 / 100), l3 = test::chain(s3 / 100);
    for (int i = 0; i < 2; ++i)
        for (int c = 1; c <= 4; ++c) {
            uold()(l1[static_cast<std::size_t>(i)], c) = c * a[static_cast<std::size_t>(i)];
            uold()(l3[static_cast<std::size_t>(i)], c) = c * b[static_cast<std::size_t>(i)];
            unew()(l1[static_cast<std::size_t>(i)], c) = -a[static_cast<std::size_t>(i)];
            unew()(l3[static_cast<std::size_t>(i)], c) = -b[static_cast<std::size_t>(i)];
        }
    refinexy(1, 1);
    EXPECT_EQ(test::check_dbase({.area = 1.0}), "");
    const Row r1 = nicks(2), r2 = nicks(3);
    EXPECT_EQ(r1[4], s1);
    EXPECT_EQ(r2[6], s3);
    EXPECT_EQ(r1[8], 0);
    EXPECT_EQ(r2[8], 0);
    EXPECT_EQ(r1[6] % 100, 3);
    EXPECT_EQ(r1[6], r2[4]);
    const auto cut = test::chain(r1[6] / 100);
    ASSERT_EQ(cut.size(), 2u);
    for (int i = 0; i < 2; ++i)
        for (int c = 1; c <= 4; ++c) {
            const double half = (a[static_cast<std::size_t>(i)] + b[static_cast<std::size_t>(i)]) / 2;
            EXPECT_DOUBLE_EQ(uold()(cut[static_cast<std::size_t>(i)], c), c * half);
            EXPECT_DOUBLE_EQ(unew()(cut[static_cast<std::size_t>(i)], c), -half);
        }
}

// Element 1 cut along eta = 0 by hand: its lower son's side 2 is half of element 2's side 4.
// Whatever direction is asked for the son, element 2 is cut first by type 1.
TEST_F(RefineXY, ALargerNeighbourIsCutFirstAcrossTheTouchingSide) {
    for (int IXY : {1, 2}) {
        SCOPED_TRACE(IXY);
        SetUp();
        auto m = test::BostraMesh::rectangle(2, 1, {.side = 3, .interior = 2});
        m.hand_over();
        ASSERT_TRUE(m.split(1, 1));
        test::random_values(11);
        test::FieldSnapshot before;
        before.take();
        refinexy(3, IXY);  // the lower son of element 1 (family 1)
        EXPECT_EQ(test::check_dbase({.area = 2.0}), "");
        EXPECT_EQ(ctree.family(1, 2), 2);
        EXPECT_EQ(ctree.family(4, 2), 1);
        EXPECT_EQ(ctree.family(1, 3), 3);
        EXPECT_EQ(ctree.family(4, 3), IXY);
        EXPECT_EQ(test::straight_faults(), "");
        std::mt19937 rng(5);
        EXPECT_EQ(before.compare(rng, 8), "");
    }
}

// A negative element number asks breakxy for the cut along xi = 0: element 5 of a 3 x 2 mesh.
TEST_F(RefineXY, NegativeNumberCutsAlongXiZero) {
    auto m = test::BostraMesh::rectangle(3, 2, {.side = 2, .interior = 3});
    m.hand_over();
    test::random_values(13);
    test::FieldSnapshot before;
    before.take();
    bostra::breakxy(-5, uold(), unew(), kIcolu);
    EXPECT_EQ(test::check_dbase({.area = 6.0}), "");
    EXPECT_EQ(ctree.family(1, 1), 5);
    EXPECT_EQ(ctree.family(4, 1), 2);
    EXPECT_EQ(ctree.nrson(5), 7);
    // Element 5 is [1, 2] x [1, 2]: son 1 (element 7) is its left half.
    rt::Arr2<double, 2, 9> X;
    bostra::nodcor(7, X.view());
    EXPECT_EQ(X(1, 1), 1.0);
    EXPECT_EQ(X(1, 2), 1.5);
    EXPECT_EQ(X(2, 3), 2.0);
    std::mt19937 rng(6);
    EXPECT_EQ(before.compare(rng, 8), "");
}

// The family list: the last free family is never used, a son 2 needs a nickname row, and a
// cut counts at most the table's families. Each stop names BREAK; breakxy writes the count.
TEST_F(RefineXY, NoFreeFamilyStopsInBreak) {
    struct Case {
        bool xy;
        int nx, ny;  // the mesh
        int NPFAM;   // the head of the free list (its successor as setvec made it)
        int last;    // a family whose successor is 0 (cuts the list), or 0
        int NRFAM;   // the count before
        int count;  // the count written before the stop, or -1 for none
    };
    const Case cases[] = {
        {true, 1, 1, 5, 5, 0, 1},         // one free family: not used
        {false, 1, 1, 5, 6, 0, -1},       // the second of break's three is the last
        {true, 1, 1, 1, 0, 7750, 7751},   // the table's count is reached
        {true, 26, 10, 7745, 0, 0, 1},    // row 260 + 7745 is beyond the 8000 rows
        {false, 26, 10, 7739, 0, 0, -1},  // break's third family: row 8001
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xy << " " << c.NPFAM);
        SetUp();
        test::Project p("case1");
        auto m = test::BostraMesh::rectangle(c.nx, c.ny, {.side = 0, .interior = 0});
        m.hand_over();
        cpoint.NPFAM = c.NPFAM;
        if (c.last) ctree.family(2, c.last) = 0;
        cdata.NRFAM = c.NRFAM;
        rt::TerminalRedirect term;
        const int status = test::stop_status([&c] {
            if (c.xy)
                bostra::refinexy(1, 1, uold(), unew(), kIcolu);
            else
                bostra::refine(1, uold(), unew(), kIcolu);
        });
        EXPECT_EQ(status, 1);
        rt::units().flush_all();
        const std::string err = test::read_file("decks/case1.err"), out = term.output();
        EXPECT_TRUE(test::has(err, "ERROR IN BREAK ! NO NEXT FREE FAMILY AVALAIBLE!")) << err;
        EXPECT_TRUE(test::has(err, "BREAK")) << err;
        if (c.count >= 0) {
            const auto at = out.find("NRFAM =");
            ASSERT_NE(at, std::string::npos) << out;
            EXPECT_EQ(std::stoi(out.substr(at + 7)), c.count) << out;
        } else {
            EXPECT_FALSE(test::has(out, "NRFAM =")) << out;
        }
    }
}

// The nodes in use after many cuts of fathers with interior nodes (every father has one) are
// exactly those that the rows name: the fathers' interior nodes went back to the free lists.
TEST_F(RefineXY, CutsGiveBackTheFathersInteriorNodes) {
    auto m = test::BostraMesh::rectangle(2, 2, {.side = 2, .interior = 3});
    m.hand_over();
    test::random_values(17);
    test::FieldSnapshot before;
    before.take();
    const int nodes = cdata.NRNODE, locations = cdata.nrdof;
    std::mt19937 rng(9);
    for (int k = 0; k < 40; ++k) {
        const auto act = test::actives();
        refinexy(act[rng() % act.size()], 1 + static_cast<int>(rng() % 2));
    }
    EXPECT_EQ(test::check_dbase({.area = 4.0}), "");
    std::set<int> named;
    for (int e : test::actives())
        for (int n : nicks(e))
            if (n > 0) named.insert(n / 100);
    EXPECT_EQ(static_cast<int>(named.size()), cdata.NRNODE);
    EXPECT_EQ(test::straight_faults(), "");
    int free_nodes = 0;
    for (int n = cpoint.NPNOD; n != 0; n = cnode.NADRES(n)) ++free_nodes;
    EXPECT_EQ(free_nodes + cdata.NRNODE, bostra::kMaxNodes);
    EXPECT_GT(cdata.NRNODE, nodes);
    EXPECT_GT(cdata.nrdof, locations);
    EXPECT_EQ(before.compare(rng, 3), "");
}

// The traces of refinexy and breakxy.
TEST_F(RefineXY, TracesAnnounceTheStepsAndAskForElements) {
    struct Case {
        const char* name;
        int IXY;
        std::string deck;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"REFINEXY", 2, "",
         {"REFINEXY AT 10:", "CASE 1", "PUT ON LIST neigbor big", "ELEMENTS TO BE BROKEN", "CALL BREAKXY",
          "REFINEXY AT 10:", "ELEMENTS TO BE BROKEN", "CALL BREAKXY"}},
        {"REFINEXY", 1, "", {"REFINEXY AT 10:", "NEIGBOR EQUAL", "CALL BREAKXY"}},
        {"BREAK2", 2, "NELP=3\nNELP=0\nNELP=7\nNELP=0\nNELP=0\nNELP=0\n",
         {"ENTERING BREAKXY: CHECK COORD OF NELP=", "BREAK2  :XNODE", "ENTERING BREAKXY: CHECK COORD OF NELP=",
          "BEFORE SPLIT1...", "BREAK2  :NODE", "EXITING BREAKXY: CHECK COORD OF NELP=", "BREAK2  :XNODE",
          "EXITING BREAKXY: CHECK COORD OF NELP=", "ENTERING BREAKXY"}},
        {"BREAK", 2, "NELP=0\nNELP=0\nNELP=0\nNELP=0\nNELP=0\nNELP=0\n",
         {"CHECK NICKNAMES...", "CHECK NICKNAMES AFTER SPLITTING CENTRAL NODE:", "SIDE=", "TWO NEIGHBORS CASE...",
          "OUTPUT FROM SPLIT1...", "CHECK NICKNAMES AFTER SPLITTING SIDE NODES:"}},
        {"BREAK1", 1, "NELP=0\nNELP=6\nNELP=0\nNELP=0\nNELP=0\n",
         {"CHECK DOF OF ANY ELEMENT", "SET NELP=?", "CHECK DOF OF ANY ELEMENT", "SET NELP=?", "BREAK1  :UNEW",
          "SET NELP=?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.IXY);
        SetUp();
        test::Project p("case1", c.deck);
        // Element 2 cut along xi = 0 by hand (elements 3 and 4), then its right half along
        // eta = 0 (elements 5 and 6): element 5 is half of element 3's right side, element 3
        // faces element 1 with a side of the same length.
        auto m = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 2});
        m.hand_over();
        ASSERT_TRUE(m.split(2, 2));
        ASSERT_TRUE(m.split(4, 1));
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = rt::Text8(c.name);
        gutil::cdbg.IPRINT(1 + 12) = 1;
        rt::TerminalRedirect term;
        const int status = test::stop_status([&c] { refinexy(c.IXY == 2 ? 5 : 1, c.IXY); });
        EXPECT_EQ(status, -1) << term.output();
        EXPECT_TRUE(test::in_order(term.output(), c.lines));
        EXPECT_EQ(test::check_dbase({.area = 2.0}), "");
    }
}

}  // namespace
