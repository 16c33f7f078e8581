// The element-set commands' routines: the codes and messages of refel, unrefel and enrichel,
// the boundary and set filters, the run-state flags cleared by every change (and only by a
// change), the refusals of unrefinement reported, and reproj.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "dump_fixture.hpp"
#include "ffld/units.hpp"
#include "history_support.hpp"
#include "runtime/units.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cdata;
using bostra::cflags;
using test::kIcolu;
using test::uold;
using test::unew;

struct ElementSets : ::testing::Test {
    void SetUp() override {
        test::reset_nodes();
        cflags = {};
        bostra::csetf = {};
    }
    // Words 1 and 2 set (a solution and error data), word 3 the solver.
    static void flags_set() { cflags.IFLAG(1) = 1, cflags.IFLAG(2) = 1, cflags.IFLAG(3) = 3; }
    static std::array<int, 3> flags() { return {cflags.IFLAG(1), cflags.IFLAG(2), cflags.IFLAG(3)}; }
    static int refel(int NEL, int IBOUND = 0) {
        int IRET = -9;
        bostra::refel(NEL, IBOUND, uold(), unew(), kIcolu, IRET);
        return IRET;
    }
    static int unrefel(int NEL, int IBOUND = 0) {
        int IRET = -9;
        bostra::unrefel(NEL, IBOUND, uold(), unew(), kIcolu, IRET);
        return IRET;
    }
    static int enrichel(int NEL, int K, int IABS, int IBOUND = 0) {
        int IRET = -9;
        bostra::enrichel(NEL, IBOUND, uold(), unew(), kIcolu, K, IABS, IRET);
        return IRET;
    }
};

constexpr std::array<int, 3> kCleared = {0, 0, 3}, kKept = {1, 1, 3};

TEST_F(ElementSets, RefelCodesAndMessages) {
    test::Project p("case1");
    ffld::cinout.IN = ffld::cinout.ITERM;  // the commands typed: every message line shows
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
    m.hand_over();
    rt::TerminalRedirect term("go\ngo\n");
    flags_set();
    EXPECT_EQ(refel(1, 3), 0);  // element 1 touches the top
    EXPECT_EQ(flags(), kCleared);
    EXPECT_EQ(cdata.NRELEM, 5);
    flags_set();
    EXPECT_EQ(refel(1), 1);  // refined: no message
    EXPECT_EQ(refel(2, 4), 4);  // element 2 is not on the left
    EXPECT_EQ(term.output(), "");
    EXPECT_EQ(refel(cdata.nrelin + 2 * 7751 - 1), 2);
    EXPECT_TRUE(test::has(term.output(), " ELEMENT**** HAS A NONEXISTENT\n")) << term.output();
    EXPECT_TRUE(test::has(term.output(), " FAMILY NUMBER AND WAS NOT REFINED\n")) << term.output();
    term.clear_output();
    EXPECT_EQ(refel(cdata.nrelin + 2 * 20 - 1), 3);  // family 20 is free
    EXPECT_TRUE(test::has(term.output(), " ELEMENT  41 HAS A NONEXISTENT\n")) << term.output();
    EXPECT_TRUE(test::has(term.output(), " FATHER AND WAS NOT REFINED\n")) << term.output();
    EXPECT_EQ(flags(), kKept);
    EXPECT_EQ(cdata.NRELEM, 5);
}

// Set 2 holds element 1 only; with it current, element 2 and its sons are outside.
TEST_F(ElementSets, TheCurrentSetFiltersAndSetOneDoesNot) {
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
    m.hand_over();
    auto& s = bostra::csetf;
    s.NSETS = 2;
    s.ISHEAD(2) = 1, s.ISTAIL(2) = 2;
    s.ISELEM(1) = 1, s.ISNEXT(1) = 2;
    s.ISELEM(2) = 0, s.ISNEXT(2) = 0;
    s.ISFREE = 3, s.ISHIGH = 3;
    rt::TerminalRedirect term;
    s.ISETC = 1;
    EXPECT_EQ(refel(2), 0);
    const int son = test::actives().back();
    s.ISETC = 2;
    EXPECT_EQ(unrefel(son), 7);
    EXPECT_EQ(enrichel(son, 2, 1), 7);
    EXPECT_EQ(refel(1), 0);
    s.ISETC = 1;
    EXPECT_EQ(unrefel(son), 0);
    EXPECT_EQ(cdata.NRELEM, 5);
}

TEST_F(ElementSets, UnrefelCodes) {
    test::Project p("case1");
    ffld::cinout.IN = ffld::cinout.ITERM;  // the commands typed: every message line shows
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
    m.hand_over();
    rt::TerminalRedirect term("go\ngo\ngo\n");
    EXPECT_EQ(unrefel(1), 2);
    EXPECT_EQ(term.output(), "");
    ASSERT_EQ(refel(1), 0);
    const auto grandsons = test::actives();  // 5, 6, 7, 8, then element 2
    ASSERT_EQ(grandsons.size(), 5u);
    EXPECT_EQ(unrefel(3), 5);
    EXPECT_TRUE(test::has(term.output(), " ELEMENT   3 HAS BEEN REFINED,\n")) << term.output();
    EXPECT_TRUE(test::has(term.output(), " AND ITS FATHER CANNOT BE UNREFINED\n")) << term.output();
    EXPECT_EQ(unrefel(cdata.nrelin + 2 * 7751), 3);
    EXPECT_TRUE(test::has(term.output(), " FAMILY NUMBER AND ITS FATHER WAS NOT UNREFINED\n")) << term.output();
    EXPECT_EQ(unrefel(cdata.nrelin + 2 * 30), 4);
    EXPECT_TRUE(test::has(term.output(), " FATHER AND ITS FATHER WAS NOT UNREFINED\n")) << term.output();
    EXPECT_EQ(unrefel(grandsons[0], 2), 6);  // element 1 is not on the right
    flags_set();
    term.clear_output();
    EXPECT_EQ(unrefel(grandsons[3]), 0);  // the element refined into four comes back
    EXPECT_EQ(flags(), kCleared);
    EXPECT_EQ(test::actives(), (std::vector<int>{1, 2}));
    EXPECT_EQ(test::check_dbase({.area = 2.0}), "");
}

// The lower pair merges, the upper pair has sons of different orders: unrefi pauses, unrefel
// reports the brother's order, and the flags are cleared since the mesh did change.
TEST_F(ElementSets, AFailureAfterAMergeStillClearsTheFlags) {
    test::Project p("case1");
    ffld::cinout.IN = ffld::cinout.ITERM;  // the commands typed: every message line shows
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
    m.hand_over();
    rt::TerminalRedirect term("\ngo\n");
    ASSERT_EQ(refel(1), 0);
    test::enrich(7, 22222);  // the upper left grandson
    flags_set();
    const int families = cdata.NRFAM;
    EXPECT_EQ(unrefel(5), bostra::kUnrefOrders);
    EXPECT_EQ(cdata.NRFAM, families - 1);
    EXPECT_EQ(flags(), kCleared);
    const std::string out = term.output();
    EXPECT_TRUE(test::has(out, " ILLEGEL UNREFINEMENT 1, IER= -3\n")) << out;
    EXPECT_TRUE(test::has(out, " WARNING! ELEMENT    5 HAS A DIFFERENT ORDER\n")) << out;
    EXPECT_TRUE(test::has(out, " THAN ONE OF ITS BROTHERS AND COULD NOT BE UNREFINED\n")) << out;
    EXPECT_EQ(test::check_dbase({.area = 2.0, .side_orders = true}), "");
}

// Sons with interior nodes: refused and reported, nothing changed.
TEST_F(ElementSets, UnrefelReportsSonsWithInteriorNodes) {
    test::Project p("case1");
    ffld::cinout.IN = ffld::cinout.ITERM;  // the commands typed: every message line shows
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 2});
    m.hand_over();
    rt::TerminalRedirect term("go\n");
    ASSERT_EQ(refel(2), 0);
    flags_set();
    const auto before = test::snapshot();
    const int son = test::actives().back();
    EXPECT_EQ(unrefel(son), bostra::kUnrefInterior);
    EXPECT_EQ(test::differences(*before, *test::snapshot()), "");
    EXPECT_TRUE(test::has(term.output(), "HAS AN INTERIOR NODE\n")) << term.output();
    EXPECT_TRUE(test::has(term.output(), " AND ITS FATHER COULD NOT BE UNREFINED\n")) << term.output();
}

TEST_F(ElementSets, EnrichelOrdersAndCodes) {
    struct Case {
        int K, IABS, IRET, order;
    };
    for (const Case c : {Case{10, 0, 4, 8}, Case{-5, 0, 3, 1}, Case{3, 1, 5, 3}, Case{1, 0, 0, 4}, Case{2, 1, 0, 2}}) {
        SCOPED_TRACE(c.K * 10 + c.IABS);
        SetUp();
        auto m = test::BostraMesh::rectangle(2, 1, {.side = 3, .interior = 3});
        m.hand_over();
        flags_set();
        const auto before = test::snapshot();
        EXPECT_EQ(enrichel(1, c.K, c.IABS), c.IRET);
        EXPECT_EQ(test::order(1, 9), c.order == 1 ? 0 : c.order);
        EXPECT_EQ(flags(), c.IRET == 5 ? kKept : kCleared);
        if (c.IRET == 5) {
            EXPECT_EQ(test::differences(*before, *test::snapshot()), "");
        }
        EXPECT_EQ(test::check_dbase({.area = 2.0, .side_orders = true}), "");
    }
}

TEST_F(ElementSets, EnrichelRefusals) {
    test::Project p("case1");
    ffld::cinout.IN = ffld::cinout.ITERM;  // the commands typed: every message line shows
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
    m.hand_over();
    rt::TerminalRedirect term("go\ngo\ngo\n");
    EXPECT_EQ(enrichel(2, 1, 0, 4), 6);  // element 2 is not on the left
    ASSERT_EQ(refel(1), 0);
    flags_set();
    EXPECT_EQ(enrichel(1, 1, 0), 1);
    EXPECT_TRUE(test::has(term.output(), " ELEMENT   1 HAS BEEN H-REFINED\n")) << term.output();
    EXPECT_TRUE(test::has(term.output(), " AND ITS P-ORDER WAS NOT CHANGED\n")) << term.output();
    EXPECT_EQ(enrichel(cdata.nrelin + 2 * 40, 1, 0), 2);
    EXPECT_TRUE(test::has(term.output(), " FATHER AND WAS NOT CHANGED\n")) << term.output();
    EXPECT_EQ(enrichel(cdata.nrelin + 2 * 7751 - 1, 1, 0), 2);
    EXPECT_TRUE(test::has(term.output(), " FAMILY NUMBER AND WAS NOT CHANGED\n")) << term.output();
    EXPECT_EQ(flags(), kKept);
}

// The inner nodes of an element of order 2 refined into four, moved away, are put back from
// the sides: on a straight square every node is again at its side's middle or its centre.
TEST_F(ElementSets, ReprojPlacesTheInnerNodesFromTheSides) {
    auto m = test::BostraMesh::rectangle(1, 1, {.side = 2, .interior = 2});
    m.hand_over();
    test::refine(1);
    int lower = 0;
    bostra::findfs(1, lower);
    int E11 = 0, E21 = 0;
    bostra::findfs(lower, E11);
    bostra::findfs(lower + 1, E21);
    // The centre, then each son's inner half side and interior, counterclockwise.
    const int NR[4] = {E11, E11 + 1, E21 + 1, E21};
    std::vector<int> moved = {test::nicks(E11)[2] / 100};
    for (int k = 1; k <= 4; ++k) {
        const auto n = test::nicks(NR[k - 1]);
        for (int j : {k % 4 + 5, 9}) moved.push_back(n[static_cast<std::size_t>(j - 1)] / 100);
    }
    for (int node : moved) bostra::cnode.XNODE(1, node) += 0.125, bostra::cnode.XNODE(2, node) -= 0.0625;
    ASSERT_NE(test::straight_faults(), "");
    bostra::reproj(test::row(E11), test::row(E11 + 1), test::row(E21 + 1), test::row(E21));
    EXPECT_EQ(test::straight_faults(), "");
    EXPECT_EQ(bostra::cnode.XNODE(1, test::nicks(E11)[2] / 100), 0.5);
    EXPECT_EQ(bostra::cnode.XNODE(2, test::nicks(E11)[2] / 100), 0.5);
}

}  // namespace
