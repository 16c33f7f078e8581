// The refinement in a box: the menu and the bounds card, breaking by direction and level,
// enrichment, unrefinement of families, the box test on the layout's corners and the answers
// the menu does not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "support/flow_tools_fixture.hpp"
#include "support/text_search.hpp"

namespace testep4_test {

using test::flow_actives;
using test::flow_first_son;

struct Testep4 : test::FlowToolTest {
    int layouts = 0;
    void SetUp() override {
        test::FlowToolTest::SetUp();
        // The layout of every active element at its own vertices: corner (1, 1) vertex 1,
        // (2, 1) vertex 2, (1, 2) vertex 4, (2, 2) vertex 3.
        bostra::estimator_plot_services() = {};
        bostra::estimator_plot_services().artcoord = [this](rt::fvec<double>, int, rt::fvec<double> W2, int N2,
                                                            rt::fvec<int> LIST, int& NART, std::span<const ffld::Option>) {
            ++layouts;
            NART = 0;
            for (int NEL : flow_actives()) {
                if (NART == N2) break;
                LIST(++NART) = NEL;
                rt::Arr2<double, 2, 9> X;
                bostra::nodcor(NEL, X.view());
                const int vertex[2][2] = {{1, 4}, {2, 3}};  // [i - 1][j - 1]
                for (int i = 1; i <= 2; ++i)
                    for (int j = 1; j <= 2; ++j)
                        for (int c = 1; c <= 2; ++c)
                            W2(8 * (NART - 1) + 2 * (i - 1) + 4 * (j - 1) + c) = X(c, vertex[i - 1][j - 1]);
            }
        };
    }
    void TearDown() override {
        bostra::estimator_plot_services() = {};
        test::FlowToolTest::TearDown();
    }
    // A bounds card that keeps the bounds is LEVMIN=0 here (the level window starts at 0): the
    // bounds card is read against its declaration, and a word none of its bounds is (KEEP, which
    // these tests typed before) is refused and the card asked for again.
    test::ToolRun box(const std::string& typed) {
        layouts = 0;
        return run(typed, [] { bostra::testep4(); });
    }
    static test::BostraMesh mesh(int nx, int ny) {
        auto m = linear(nx, ny, {1, 1, 1, 1});
        test::set_flow([](double x, double y) { return test::conservative(1 + 0.1 * x, 0.2 * y, 0, 1); });
        return m;
    }
};

int level_y(int NEL) {
    int LX = 0, LY = 0, N0 = 0;
    bostra::findlvxy(NEL, LX, LY, N0);
    return LY;
}

// On entry the box is the whole layout: breaking with IXY = 0 and the default levels refines
// every listed element in both directions; the menu, the range, the bounds and the action
// lines are written in order and the menu ends on IACT = 4.
TEST_F(Testep4, TheWholeLayoutIsBrokenOnEntry) {
    mesh(2, 1);
    const auto r = box("IACT=1\nLEVMIN=0\nIXY=0\nIACT=4\n");
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::in_order(
        r.terminal, {" XMINR,XMAXR = 0.0 2.0\n", " YMINR,YMAXR = 0.0 1.0\n", " SET IACT:\n",
                     " BREAK ELEMENTS IN A SUBREGION:     IACT = 1\n", " ENRICH ELEMENTS IN A SUBREGION:    IACT = 2\n",
                     " DISPLAY THE MESH:                  IACT = 3\n", " RETURN:                            IACT = 4\n",
                     " UNRICH ELEMENTS IN A SUBREGION:    IACT = 5\n", " UNREFINE ELEMENTS IN A SUBREGION:  IACT = 6\n",
                     " IACT = 1\n", " CURRENT BOUNDS OF SUBREGION ARE:\n", " XMIN,XMAX = 0.0 2.0\n",
                     " YMIN,YMAX = 0.0 1.0\n", " CURRENT BOUNDS OF LEVELS ARE:\n", " LEVMIN,LEVMAX = 0 100\n",
                     " SET NEW VALUES IF IT IS REQUIRED...\n", " DIRECTION OF BREAKING: IXY=? (0/1/2)\n",
                     " REFINING NEL = 1\n", " REFINING NEL = 2\n", " XMINR,XMAXR = 0.0 2.0\n", " IACT = 4\n"}));
    EXPECT_EQ(bostra::cdata.NRELEM, 8);
    EXPECT_EQ(layouts, 2);  // on entry and for the action
}

// The bounds card: a box that cuts an element leaves it out; LEVMIN = 1 leaves the initial
// elements out of breaking and enrichment; the bounds stay for the next action.
TEST_F(Testep4, TheBoxAndTheLevelWindowSelect) {
    struct Case {
        const char* what;
        std::string typed;
        std::vector<int> broken;  // of the initial elements 1 .. 3
    };
    for (const Case& c : {Case{"cut box", "IACT=1\nXMAX=1.5\nIXY=0\nIACT=4\n", {1}},
                          Case{"box on a side", "IACT=1\nXMIN=1,XMAX=2.0000000000001\nIXY=0\nIACT=4\n", {2}},
                          Case{"y range", "IACT=1\nYMIN=0.5\nIXY=0\nIACT=4\n", {}},
                          Case{"kept", "IACT=6\nXMIN=2\nIACT=1\nLEVMIN=0\nIXY=0\nIACT=4\n", {3}}}) {
        SCOPED_TRACE(c.what);
        mesh(3, 1);
        const auto r = box(c.typed);
        ASSERT_EQ(r.status, -1) << r.terminal;
        std::vector<int> broken;
        for (int NEL : {1, 2, 3})
            if (flow_first_son(NEL) != 0) broken.push_back(NEL);
        EXPECT_EQ(broken, c.broken);
    }

    // LEVMIN = 1: only the sons of the refined element are enriched, and broken (element 2 may
    // then be refined to keep the mesh 1-irregular, but is not chosen).
    for (const bool enrich : {true, false}) {
        SCOPED_TRACE(enrich);
        auto m = mesh(2, 1);
        ASSERT_TRUE(m.split(1, 1));
        const int S1 = flow_first_son(1);
        const auto r = box(enrich ? "IACT=2\nLEVMIN=1\nNORD=3\nIACT=4\n" : "IACT=1\nLEVMIN=1\nIXY=1\nIACT=4\n");
        ASSERT_EQ(r.status, -1) << r.terminal;
        if (enrich) {
            EXPECT_EQ(bostra::celem.nick(9, test::flow_row(2)) % 100, 0);
            EXPECT_EQ(bostra::celem.nick(9, test::flow_row(S1)) % 100, 3);
            EXPECT_EQ(bostra::celem.nick(9, test::flow_row(S1 + 1)) % 100, 3);
        } else {
            EXPECT_TRUE(test::in_order(r.terminal, {" REFINING NEL = " + std::to_string(S1) + "\n",
                                                    " REFINING NEL = " + std::to_string(S1 + 1) + "\n"}));
            EXPECT_EQ(test::count_of(r.terminal, "REFINING NEL ="), 2);
        }
    }
}

// IXY = 1 with LEVMAX = 2 splits in direction 1 only elements with at most two such splits
// above them, whatever their splits in direction 2; an IXY outside 0 .. 2 is asked again.
TEST_F(Testep4, TheLevelOfADirectionCountsItsOwnSplits) {
    mesh(1, 1);
    std::string typed = "IACT=1\nLEVMIN=0\nIXY=2\n";
    for (int k = 0; k < 5; ++k) typed += "IACT=1\nLEVMAX=2\nIXY=" + std::string(k == 0 ? "7\nIXY=" : "") + "1\n";
    const auto r = box(typed + "IACT=4\n");
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::has(r.terminal, "IS NOT ONE OF"));
    const auto act = flow_actives();
    EXPECT_EQ(act.size(), 16u);
    for (int NEL : act) EXPECT_EQ(level_y(NEL), 3) << NEL;
}

// Unrefinement of four grandsons lists their two fathers, each once, and merges each pair; an
// element of the initial mesh in the box has no father and is passed over; corners outside the
// box are named.
TEST_F(Testep4, UnrefinementRestoresTheFathersOfTheBox) {
    auto m = mesh(2, 1);
    ASSERT_TRUE(m.split4(1));
    const int S1 = flow_first_son(1);
    const auto r = box("IACT=6\nLEVMIN=0\nIACT=6\nXMAX=1\nIACT=6\nXMAX=2\nIACT=4\n");
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::in_order(r.terminal, {" ADDED FATHER...\n", " ADDED FATHER...\n", " NUNREF= 2\n",
                                            " UNREFINING NEL = " + std::to_string(S1) + "\n",
                                            " UNREFINING NEL = " + std::to_string(S1 + 1) + "\n"}));
    // The second pass: the two sons of element 1 lie in x <= 1, element 2 beyond; the third:
    // the two initial elements, which have no father.
    EXPECT_TRUE(test::in_order(r.terminal, {" NUNREF= 2\n", " ADDED FATHER...\n", " JUMP... 1.0 2.0\n",
                                            " NUNREF= 1\n", " UNREFINING NEL = 1\n", " NUNREF= 0\n"}));
    EXPECT_EQ(test::count_of(r.terminal, "ADDED FATHER..."), 3);
    EXPECT_EQ(test::count_of(r.terminal, "JUMP..."), 1);
    EXPECT_EQ(bostra::cdata.NRELEM, 2);
    EXPECT_EQ(flow_first_son(1), 0);
}

// More than 100 fathers to restore in one unrefinement ends the run.
TEST_F(Testep4, TooManyFathersEndTheRun) {
    auto m = mesh(11, 10);
    std::vector<std::pair<int, int>> cuts;
    for (int e = 1; e <= 110; ++e) cuts.push_back({e, 1});
    ASSERT_EQ(m.split_all(cuts), 110);
    const auto r = box("IACT=6\nLEVMIN=0\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(test::count_of(r.terminal, "ADDED FATHER..."), 101);
    EXPECT_TRUE(test::has(r.terminal, "TESTEP4: TOO BIG NUNREF - STOP"));
    EXPECT_EQ(bostra::cdata.NRELEM, 220);
}

// Enrichment and its reverse, with the unriching lines.
TEST_F(Testep4, UnrichingWritesItsLines) {
    mesh(2, 1);
    const auto r = box("IACT=2\nLEVMIN=0\nNORD=3\nIACT=5\nLEVMIN=0\nNORD=2\nIACT=4\n");
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_TRUE(test::in_order(r.terminal, {" SET NORD = ?\n", " SET NORD = ?\n", " UNRICHING NEL = 1\n",
                                            " UNRICHING NEL = 2\n"}));
    for (int NEL : {1, 2}) EXPECT_EQ(bostra::celem.nick(9, NEL) % 100, 2);
}

// IACT = 0, 7 and 4 leave the menu; IACT = 3 shows the mesh and comes back.
TEST_F(Testep4, TheMenuEndsOnAnyOtherAnswer) {
    for (const char* last : {"0", "7", "4", "-1"}) {
        mesh(1, 1);
        const auto r = box(std::string("IACT=3\nIACT=") + last + "\n");
        ASSERT_EQ(r.status, -1) << r.terminal;
        EXPECT_EQ(test::count_of(r.terminal, "SET IACT:"), 2);
        EXPECT_EQ(calls, (std::vector<std::string>{"postldem"}));
        EXPECT_EQ(bostra::cdata.NRELEM, 1);
    }
}

}  // namespace testep4_test
