// The data base's records and queries: the walk over the active elements, rows, families,
// levels, first-born sons, chain lengths, element sets, boundary numbers, and the hand-over of
// an initial mesh with its free lists.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "support/project.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cdata;
using bostra::cnode;
using bostra::cnu;
using bostra::cpoint;
using bostra::ctree;

// The data base lives in global blocks that outlast a test, so they are cleared before each one.
// Tests that set nrelin or NRNODE by hand instead of handing over a mesh count on the rest being
// in the reset state.
struct TreeQueries : ::testing::Test {
    void SetUp() override {
        bostra::reset_run_state();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
};

// Starts nelcon at 0 to get the first active element and feeds each answer back in to get the
// next. The loop is bounded by NRELEM because asking for the element after the last one stops the
// run.
std::vector<int> walk() {
    std::vector<int> v;
    int NEL = 0;
    for (int k = 1; k <= cdata.NRELEM; ++k) v.push_back(NEL = bostra::nelcon(NEL));
    return v;
}

int row_of(int NEL) {
    int r = 0;
    bostra::findno(NEL, r);
    return r;
}

TEST_F(TreeQueries, OneElementAndTheStopAfterTheLastElement) {
    auto m = test::BostraMesh::rectangle(1, 1);
    m.hand_over();
    EXPECT_EQ(bostra::nelcon(0), 1);
    EXPECT_EQ(row_of(1), 1);
    // The -1 start values make the expected zeros count: a query that left its output alone would
    // fail.
    int fs = -1, level = -1, ini = -1;
    bostra::findfs(1, fs);
    bostra::findlv(1, level, ini);
    EXPECT_EQ(fs, 0);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(ini, 1);

    // The project gives the error listing its name, decks/case1.err. The units are flushed before
    // the file is read, so that the message has reached it.
    test::Project p("case1");
    EXPECT_EQ(test::stop_status([] { bostra::nelcon(1); }), 1);
    rt::units().flush_all();
    const std::string listing = test::read_file("decks/case1.err");
    EXPECT_TRUE(test::has(listing, " ***** ERROR NUMBER  1  FOUND IN SUBPROGRAM:  NELCON  ")) << listing;
    EXPECT_TRUE(test::has(listing, " ===> THE ERROR MESSAGE:\n    ERROR IN NELCON ")) << listing;
    EXPECT_TRUE(test::has(listing, "   *** RUN TERMINATED WITHOUT COMPLETION ***\n       TERMINATION OCCURED IN ROUTINE--NELCON"))
        << listing;
}

TEST_F(TreeQueries, AnElementBrokenIntoFourByThreeFamilies) {
    auto m = test::BostraMesh::rectangle(1, 1);
    m.hand_over();
    ASSERT_TRUE(m.split4(1));
    // Family 1 (type 1) gives 2 and 3, family 2 (type 2 on 2) gives 4 and 5, family 3 (type 2
    // on 3) gives 6 and 7.
    EXPECT_EQ(ctree.family(1, 2), 2);
    EXPECT_EQ(ctree.family(1, 3), 3);
    EXPECT_EQ(walk(), (std::vector<int>{4, 5, 6, 7}));
    // The rows expected show the rule of a split: the first son takes over its father's row and
    // the second gets the next new one. Element 1 in row 1 gives 2 in row 1 and 3 in row 2; then 2
    // gives 4 in row 1 and 5 in row 3, and 3 gives 6 in row 2 and 7 in row 4.
    EXPECT_EQ(row_of(4), 1);
    EXPECT_EQ(row_of(5), 3);
    EXPECT_EQ(row_of(6), 2);
    EXPECT_EQ(row_of(7), 4);
    int levx = 0, levy = 0, ini = 0, level = 0;
    // Element 7 comes from one cut of type 1 and one of type 2, so each direction counts one and
    // the level is their sum.
    bostra::findlvxy(7, levx, levy, ini);
    EXPECT_EQ(levx, 1);
    EXPECT_EQ(levy, 1);
    EXPECT_EQ(ini, 1);
    bostra::findlv(7, level, ini);
    EXPECT_EQ(level, 2);
    const int want_fs[8] = {0, 2, 4, 6, 0, 0, 0, 0};
    for (int e = 1; e <= 7; ++e) {
        int fs = -1;
        bostra::findfs(e, fs);
        EXPECT_EQ(fs, want_fs[e]) << e;
    }
    EXPECT_EQ(test::check_dbase({.area = 1}), "");
}

TEST_F(TreeQueries, FamilyAndSonNumberFollowFromTheElementNumber) {
    cdata.nrelin = 10;
    struct Case {
        int nel, f, s;
    };
    // Sons are numbered in pairs after the initial elements: nel = nrelin + 2 * (f - 1) + s. With
    // nrelin 10, element 13 is 3 past them, so family 2, son 1; the last case, 15510, is the
    // second son of the last family in the table.
    for (auto c : {Case{11, 1, 1}, Case{12, 1, 2}, Case{13, 2, 1}, Case{14, 2, 2}, Case{10 + 2 * 7750, 7750, 2}}) {
        int f = 0, s = 0;
        bostra::faminf(c.nel, f, s);
        EXPECT_EQ(f, c.f) << c.nel;
        EXPECT_EQ(s, c.s) << c.nel;
    }
}

TEST_F(TreeQueries, HandOverOfFiveNodesBuildsTheFreeLists) {
    cdata.nrelin = 1;
    cdata.NRNODE = 5;
    // Already 4, so setcon has nothing to correct and the terminal must stay empty.
    bostra::ceqsys.MAXNREQNS = 4;
    ctree.nrson(3) = 9;  // left over from an earlier mesh
    int ICOLU = 0;
    rt::TerminalRedirect term;
    bostra::setcon(ICOLU);
    bostra::setvec();
    EXPECT_EQ(term.output(), "");
    EXPECT_EQ(ICOLU, 8000);
    EXPECT_EQ(cdata.NRELEM, 1);
    EXPECT_EQ(cdata.nrdof, 5);
    EXPECT_EQ(cdata.NRFAM, 0);
    EXPECT_EQ(cpoint.NPNOD, 6);
    EXPECT_EQ(cpoint.NPDOF, 6);
    EXPECT_EQ(cpoint.NPFAM, 1);
    // Each node handed over owns the one location of its own number, and 0 ends that chain. The
    // slots after them form the free lists: NPNOD and NPDOF point at slot 6, each free slot names
    // the next, and slot 8000 ends both.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(cnode.NADRES(i), i);
        EXPECT_EQ(cnu.NU(i), 0);
    }
    for (int i = 6; i <= 7999; ++i) {
        ASSERT_EQ(cnode.NADRES(i), i + 1) << i;
        ASSERT_EQ(cnu.NU(i), i + 1) << i;
    }
    EXPECT_EQ(cnode.NADRES(8000), 0);
    EXPECT_EQ(cnu.NU(8000), 0);
    // In a free family the second entry holds the link to the next free family.
    for (int f = 1; f <= 7749; ++f) ASSERT_EQ(ctree.family(2, f), f + 1) << f;
    EXPECT_EQ(ctree.family(2, 7750), 0);
    EXPECT_EQ(ctree.nrson(3), 0);
}

TEST_F(TreeQueries, HandOverCorrectsTheMaximumNumberOfEquations) {
    for (int maxn : {2, 4}) {
        cdata.NRNODE = 4;
        bostra::ceqsys.MAXNREQNS = maxn;
        int ICOLU = 0;
        rt::TerminalRedirect term;
        bostra::setcon(ICOLU);
        EXPECT_EQ(bostra::ceqsys.MAXNREQNS, 4);
        EXPECT_EQ(term.output(), maxn == 4 ? "" : " SETCON: MAXNREQNS corrected to 4\n") << maxn;
    }
}

// Both free chains end in slot 8000, so a hand-over must leave node 8000 free.
TEST_F(TreeQueries, HandOverOf7999NodesIsTheLargest) {
    cdata.nrelin = 1;
    cdata.NRNODE = 7999;
    bostra::ceqsys.MAXNREQNS = 4;
    int ICOLU = 0;
    bostra::setcon(ICOLU);
    bostra::setvec();
    EXPECT_EQ(cnode.NADRES(7999), 7999);
    EXPECT_EQ(cpoint.NPNOD, 8000);
    EXPECT_EQ(cnode.NADRES(8000), 0);
    EXPECT_EQ(cpoint.NPDOF, 8000);
    EXPECT_EQ(cnu.NU(7999), 0);

    // The first half left NPNOD at 8000. After the reset it is 0, so the checks below can tell
    // that the refused hand-over wrote nothing there; the 77 does the same for slot 8000.
    bostra::reset_run_state();
    test::Project p("case1");
    cdata.nrelin = 1;
    cdata.NRNODE = 8000;
    cnode.NADRES(8000) = 77;
    bostra::ceqsys.MAXNREQNS = 2;
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([&] { bostra::setcon(ICOLU); }), 1);
    // Refused before the correction of MAXNREQNS; the terminal names the listing and its message.
    EXPECT_EQ(term.output(), " *** RUN TERMINATED IN SETCON, SEE THE ERROR LISTING decks/case1.err: PARAMETER MAXNOD TOO SMALL!\n");
    EXPECT_EQ(bostra::ceqsys.MAXNREQNS, 2);
    EXPECT_EQ(cpoint.NPNOD, 0);
    EXPECT_EQ(cnode.NADRES(8000), 77);
    rt::units().flush_all();
    const std::string listing = test::read_file("decks/case1.err");
    EXPECT_TRUE(test::has(listing, "FOUND IN SUBPROGRAM:  SETCON  ")) << listing;
    EXPECT_TRUE(test::has(listing, "    PARAMETER MAXNOD TOO SMALL! ")) << listing;
    EXPECT_TRUE(test::has(listing, "TERMINATION OCCURED IN ROUTINE--SETCON")) << listing;
}

TEST_F(TreeQueries, ChainLengthAndLastLocation) {
    // Sides of order 4 (3 locations), interiors of order 3 (4 locations).
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 4, .interior = 3});
    m.hand_over();
    ASSERT_EQ(test::check_dbase({.area = 2}), "");
    const int nick[3] = {bostra::celem.nick(1, 1), bostra::celem.nick(6, 1), bostra::celem.nick(9, 2)};
    // A vertex has one location, a side of order p has p - 1 and an interior of order p has (p -
    // 1) squared, which gives 1, 4 - 1 = 3 and 2 * 2 = 4.
    const int want[3] = {1, 3, 4};
    for (int i = 0; i < 3; ++i) {
        const int node = nick[i] / 100;
        // The chain is also walked by hand, from NADRES to the location whose link is 0, as a
        // check on ndofr. len starts at 1 because the first location counts.
        int n = 0, last = 0, walked = cnode.NADRES(node), len = 1;
        while (cnu.NU(walked) != 0) walked = cnu.NU(walked), ++len;
        bostra::ndofr(node, n, last);
        EXPECT_EQ(n, want[i]) << nick[i];
        EXPECT_EQ(n, len);
        EXPECT_EQ(last, walked);
    }
}

TEST_F(TreeQueries, FacingSideOfANeighbour) {
    auto m = test::BostraMesh::rectangle(2, 1);
    m.hand_over();
    rt::Arr1<int, 8> NEIG;
    NEIG(2) = 2;
    int isn = -1;
    bostra::findsn(1, NEIG, 2, isn);
    EXPECT_EQ(isn, 4);
    // Brothers face each other with opposite sides, also across a second-neighbour entry.
    ASSERT_TRUE(m.split(2, 2));  // 3 left, 4 right
    NEIG(4) = 3;
    bostra::findsn(4, NEIG, 4, isn);
    EXPECT_EQ(isn, 2);
    // Entry 7 is the second neighbour across side 3, as 7 - 4 = 3, and the side opposite 3 is 1.
    NEIG(7) = 3;
    bostra::findsn(4, NEIG, 7, isn);
    EXPECT_EQ(isn, 1);
    // An initial element that does not list the ancestor leaves ISN as it was.
    bostra::cneig.NEIG(4, 2) = -4;
    isn = 9;
    NEIG(2) = 3;
    bostra::findsn(1, NEIG, 2, isn);
    EXPECT_EQ(isn, 9);
}

TEST_F(TreeQueries, BoundaryNumberOfASide) {
    // No mesh at all: element 0 answers 0 without looking at the tree.
    int itype = -1;
    bostra::findty(0, 3, itype);
    EXPECT_EQ(itype, 0);

    auto m = test::BostraMesh::lshape(1);
    m.hand_over();
    ASSERT_TRUE(m.split4(3));  // the top left square: 6, 7 below, 8, 9 above
    // Sons keep their father's side numbering: son 9 (top right) has the inner vertical side
    // (boundary 4) on its right and the top (5) above.
    bostra::findty(9, 2, itype);
    EXPECT_EQ(itype, 4);
    bostra::findty(9, 3, itype);
    EXPECT_EQ(itype, 5);
    bostra::findty(2, 2, itype);
    EXPECT_EQ(itype, 2);

    rt::TerminalRedirect term;
    // The bottom of son 6 borders another element instead of the edge of the domain, so it has no
    // boundary number and the run stops with status 1.
    EXPECT_EQ(test::stop_status([&] { bostra::findty(6, 1, itype); }), 1);
    EXPECT_EQ(term.output(),
              " INCOMPATIBILITY IN FINDTY\n  A NON REAL BOUNDARY HAS BEEN CHECKED\n  ELEMENT: 6\n  SIDE: 1\n");
}

TEST_F(TreeQueries, WalkOnRandomTreesMeetsEveryActiveElementInTreeOrder) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        bostra::reset_run_state();
        auto m = seed % 2 ? test::BostraMesh::rectangle(3, 2, {.random_max = 5, .seed = seed})
                          : test::BostraMesh::lshape(2, {.side = 0, .interior = 0});
        m.hand_over();
        std::mt19937 rng(seed);
        for (int step = 0; step < 12; ++step) {
            m.refine_randomly(rng, 5);
            ASSERT_EQ(test::check_dbase({.area = m.domain_area()}), "") << "step " << step;
            ASSERT_EQ(walk(), m.active());
            for (int e : m.active()) {
                int level = 0, ini = 0, levx = 0, levy = 0, ini2 = 0;
                bostra::findlv(e, level, ini);
                bostra::findlvxy(e, levx, levy, ini2);
                ASSERT_EQ(ini, m.ancestor(e));
                ASSERT_EQ(ini2, ini);
                ASSERT_EQ(levx + levy, level);
                // Each cut of type 2 halves the width, each of type 1 the height.
                const test::Rect& r = m.rect(e);
                // Initial squares have side 1, so levx = 2 means a width of 1/4. Halving gives
                // powers of two that a double holds exactly, hence no tolerance.
                ASSERT_EQ(r.x1 - r.x0, 1.0 / (1 << levx));
                ASSERT_EQ(r.y1 - r.y0, 1.0 / (1 << levy));
                ASSERT_EQ(row_of(e), m.row(e));
            }
        }
    }
}

TEST_F(TreeQueries, ElementSetsOfTheInitialAncestors) {
    auto m = test::BostraMesh::rectangle(4, 3);
    m.hand_over();
    std::mt19937 rng(7);
    m.refine_randomly(rng, 40);
    ASSERT_EQ(test::check_dbase({.area = 12}), "");

    // Three sets built with interleaved additions, so their entries interleave; element 6 is
    // in sets 2 and 4, and is met first in set 4's chain.
    test::reset_sets();
    const int a = test::create_set("LEFT"), b = test::create_set("MIDDLE"), c = test::create_set("TOP");
    test::add_to_set(c, 6);
    for (int e : {1, 5, 9}) test::add_to_set(a, e);
    for (int e : {2, 6, 10}) test::add_to_set(b, e);
    test::add_to_set(c, 11);
    // Indexed by set number: LEFT, MIDDLE and TOP get 2, 3 and 4. Number 1 is the answer of findse
    // for an element in none of them, and with 1 as the current set findst answers 0 for every
    // element.
    std::vector<std::set<int>> members = {{}, {}, {1, 5, 9}, {2, 6, 10}, {6, 11}};
    // Indexed by initial element 1 to 12, slot 0 unused. Element 6 is in both MIDDLE and TOP but
    // answers c, and the answer must not change with the current set.
    const int first_set[13] = {0, a, b, 1, 1, a, c, 1, 1, a, b, c, 1};
    for (int cur : {1, a, b, c}) {
        bostra::csetf.ISETC = cur;
        for (int e : m.active()) {
            const int anc = m.ancestor(e);
            int in = -1, iset = -1;
            bostra::findst(e, in);
            bostra::findse(e, iset);
            ASSERT_EQ(in, cur == 1 ? 0 : static_cast<int>(members[static_cast<std::size_t>(cur)].count(anc)))
                << "set " << cur << " element " << e;
            ASSERT_EQ(iset, first_set[anc]) << "element " << e;
        }
    }
    // No current set, and an empty current set.
    bostra::csetf.ISETC = 0;
    int in = -1;
    bostra::findst(m.active().back(), in);
    EXPECT_EQ(in, 0);
    const int empty = test::create_set("EMPTY");
    bostra::csetf.ISETC = empty;
    bostra::findst(m.active().front(), in);
    EXPECT_EQ(in, 0);
}

TEST_F(TreeQueries, TheSolveDriverReachesNelconOnceInstalled) {
    auto m = test::BostraMesh::rectangle(1, 1);
    m.hand_over();
    ASSERT_TRUE(m.split4(1));
    bostra::dbase_services() = {};
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { bostra::dbase_services().nelcon(0); }), 1);
        EXPECT_EQ(term.output(), " *** SERVICE NOT INSTALLED: bostra::dbase_services().nelcon\n");
    }
    bostra::install_dbase_services();
    EXPECT_EQ(bostra::dbase_services().nelcon(0), 4);
    // From 5, the last son of element 2, the walk goes on to 6, the first son of element 3.
    EXPECT_EQ(bostra::dbase_services().nelcon(5), 6);
    bostra::dbase_services() = {};
}

}  // namespace
