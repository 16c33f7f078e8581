// Unrefinement: one linear element refined and unrefined (rows, counters, the order in which
// nodes go back), refusals that change nothing, half sides of different orders beside two
// smaller neighbours, the candidate test, the merge of side nodes of higher order that gives
// the father's field back in both arrays, and the merges the data base does not support.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bostra/database/dbase21/solve_blocks.hpp"
#include "dump_fixture.hpp"
#include "history_support.hpp"
#include "runtime/units.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cdata;
using bostra::cpoint;
using bostra::ctree;
using test::nicks;
using Row = std::array<int, 9>;

struct Unrefine : ::testing::Test {
    void SetUp() override { test::reset_nodes(); }
};

TEST_F(Unrefine, OneLinearElementComesBackWithItsNodesFreedInOrder) {
    test::one_element();
    test::refine(1);
    rt::TerminalRedirect term;
    int IER = 99, NEXELE = 0;
    test::unrefi(1, IER, NEXELE);
    EXPECT_EQ(IER, 0);
    EXPECT_TRUE(test::has(term.output(), " UNREFI: NEL = 1\n")) << term.output();
    EXPECT_EQ(nicks(1), (Row{101, 201, 301, 401, 0, 0, 0, 0, 0}));
    EXPECT_EQ(test::actives(), std::vector<int>{1});
    EXPECT_EQ(ctree.nrson(1), 0);
    EXPECT_EQ(cdata.NRELEM, 1);
    EXPECT_EQ(cdata.NRFAM, 0);
    EXPECT_EQ(cdata.NRNODE, 4);
    EXPECT_EQ(cdata.nrdof, 4);
    // Lower pair: the midpoint of side 1 (6) and the centre (5); upper pair: the top
    // midpoint (8); the halves: the right (7) and the left (9) midpoints.
    std::vector<int> freed;
    for (int n = cpoint.NPNOD; n != 0 && freed.size() < 5; n = bostra::cnode.NADRES(n)) freed.push_back(n);
    EXPECT_EQ(freed, (std::vector<int>{9, 7, 8, 5, 6}));
    EXPECT_EQ(test::check_dbase({.area = 1.0}), "");
}

// Refusals: a refined son, a refined neighbour, a son beside elements two levels smaller,
// different interior orders of the sons; the data base is left as it was, bit for bit.
TEST_F(Unrefine, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        void (*build)(int& father);
        int IER;
        int (*nexele)(int father);
    };
    const Case cases[] = {
        {"refined son",
         [](int& father) {
             test::refine(1);  // sons 3 and 4, both cut
             father = 1;
         },
         bostra::kUnrefSon, [](int) { return 3; }},
        {"smaller elements beside a son",
         [](int& father) {
             test::refinexy(1, 1);  // sons 3, 4 (lower, upper)
             test::refinexy(2, 1);  // sons 5, 6, beside them
             test::refinexy(5, 1);  // 5 cut again: two elements beside son 3
             father = 1;
         },
         bostra::kUnrefNeighbour, [](int) { return 5; }},
        {"different interior orders",
         [](int& father) {
             test::refinexy(1, 1);
             test::enrich(4, 22222);
             father = 1;
         },
         bostra::kUnrefOrders, [](int f) { return f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
        m.hand_over();
        test::random_values(3);
        int father = 0;
        c.build(father);
        ASSERT_EQ(test::check_dbase({.area = 2.0}), "");
        const auto before = test::snapshot();
        rt::TerminalRedirect term;
        int IER = 0, NEXELE = 0;
        test::unrefixy(father, IER, NEXELE);
        EXPECT_EQ(IER, c.IER);
        EXPECT_EQ(NEXELE, c.nexele(father));
        EXPECT_EQ(test::differences(*before, *test::snapshot()), "");
    }
}

// Element 1 beside element 2, both cut across (type 1) into equal halves; the upper son of 1
// gets order 3 on its right half side, the lower keeps 2. The merge raises the lower half to
// 3 (IER 1), makes one side node of order 3 from the halves and their middle vertex, and the
// two sons of element 2 get -1 at the midpoint and -3 on their half sides.
TEST_F(Unrefine, HalfSidesOfOrdersTwoAndThreeMergeIntoOneSideOfOrderThree) {
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 0});
    m.hand_over();
    test::refinexy(1, 1);  // 3 lower, 4 upper
    test::refinexy(2, 1);  // 5 lower, 6 upper
    test::enrich(4, 23221);
    ASSERT_EQ(test::order(4, 6), 3);
    ASSERT_EQ(test::order(3, 6), 2);
    ASSERT_EQ(test::check_dbase({.area = 2.0, .side_orders = true}), "");
    const int middle = nicks(3)[2] / 100;  // vertex 3 of the lower son
    int IER = 0, NEXELE = 0;
    rt::TerminalRedirect term;
    test::unrefixy(1, IER, NEXELE);
    EXPECT_EQ(IER, 1);
    EXPECT_EQ(test::actives(), (std::vector<int>{1, 5, 6}));
    EXPECT_EQ(nicks(1)[5], 100 * middle + 3);
    EXPECT_EQ(nicks(5)[3], -1);  // vertex 4 of the lower son of element 2
    EXPECT_EQ(nicks(6)[0], -1);  // vertex 1 of the upper son
    EXPECT_EQ(nicks(5)[7], -3);
    EXPECT_EQ(nicks(6)[7], -3);
    EXPECT_EQ(test::check_dbase({.area = 2.0, .side_orders = true}), "");
}

TEST_F(Unrefine, CandidatesOfUnrefinement) {
    auto m = test::BostraMesh::rectangle(3, 1, {.side = 0, .interior = 0});
    m.hand_over();
    test::refine(1);         // families 1 (type 1), 2 and 3 (type 2 on its sons)
    test::refinexy(3, 1);    // family 4: element 3 cut across, sons 10, 11
    test::refinexy(11, 2);   // element 2 cut across first (family 5, sons 12, 13), then
                             // element 11 the other way (family 6, sons 14, 15)
    ASSERT_EQ(test::check_dbase({.area = 3.0}), "");
    struct Case {
        int IFAM, IRES, NEL;
        std::vector<int> LIST;
    };
    const Case cases[] = {
        {1, 1, 1, {6, 7, 8, 9}},  // the isotropic refinement of element 1
        {2, 0, 4, {}},            // its middle family: removed only with family 1
        {4, 0, 3, {}},            // a cut with a refined son
        {5, 0, 2, {}},            // element 2, cut first for element 11: smaller beside its son
        {6, 3, 11, {14, 15}},     // a cut of the other way under a cut across: alone
        {7, -1, 0, {}},           // free
        {7750, -1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.IFAM);
        int IRES = 99, NEL = 0;
        rt::Arr1<int, 4> LIST;
        bostra::checkun(c.IFAM, IRES, NEL, LIST);
        EXPECT_EQ(IRES, c.IRES);
        if (IRES >= 0) {
            EXPECT_EQ(NEL, c.NEL);
        }
        for (std::size_t k = 0; k < c.LIST.size(); ++k) EXPECT_EQ(LIST(static_cast<int>(k) + 1), c.LIST[k]);
    }
    // Family 6 removed, family 4 is a cut with two unrefined sons.
    int IER = 0, NEXELE = 0;
    rt::TerminalRedirect term;
    test::unrefixy(11, IER, NEXELE);
    ASSERT_EQ(IER, 0);
    int IRES = 0, NEL = 0;
    rt::Arr1<int, 4> LIST;
    bostra::checkun(4, IRES, NEL, LIST);
    EXPECT_EQ(IRES, 2);
    EXPECT_EQ(LIST(1), 10);
    EXPECT_EQ(LIST(2), 11);
}

// Side nodes of order 3 and 4 and no interiors: refined into four or cut either way and
// unrefined again, the data base is the one before, each array with its own values.
void fathers_field_comes_back(Unrefine& fixture, std::initializer_list<int> orders) {
    for (int kind : {0, 1, 2}) {
        for (int p : orders) {
            SCOPED_TRACE(kind * 10 + p);
            fixture.SetUp();
            auto m = test::BostraMesh::rectangle(2, 2, {.side = p, .interior = 0});
            m.hand_over();
            bostra::cdec.IDEC = 1;
            test::random_values(static_cast<std::uint32_t>(kind * 10 + p));
            const auto before = test::Canonical::take();
            rt::TerminalRedirect term;
            int IER = 0, NEXELE = 0;
            for (int e : {1, 4}) {
                if (kind == 0) {
                    test::refine(e);
                    test::unrefi(e, IER, NEXELE);
                } else {
                    test::refinexy(e, kind);
                    test::unrefixy(e, IER, NEXELE);
                }
                EXPECT_GE(IER, 0);
                ASSERT_EQ(test::check_dbase({.area = 4.0, .side_orders = true}), "");
            }
            EXPECT_EQ(test::Canonical::take().differences(before), "");
        }
    }
}

TEST_F(Unrefine, AFieldOfTheFathersSpaceComesBackInBothArrays) { fathers_field_comes_back(*this, {3, 4}); }

// The same with the element library's own shape functions and constraint coefficients, side
// orders 2 to 8.
TEST_F(Unrefine, AFieldOfTheFathersSpaceComesBackWithTheLibrarysFunctions) {
    test::LibraryBubbles library;
    fathers_field_comes_back(*this, {2, 3, 4, 5, 6, 7, 8});
}

// Sons with interior nodes: unrefixy and unrefi refuse before any change, checkun answers 0.
TEST_F(Unrefine, SonsWithInteriorNodesAreRefusedUnchanged) {
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        SetUp();
        auto m = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 2});
        m.hand_over();
        rt::TerminalRedirect term;
        if (kind == 0)
            test::refine(1);
        else
            test::refinexy(1, 1);
        test::random_values(5);
        const auto before = test::snapshot();
        int IER = 0, NEXELE = 0;
        if (kind == 0)
            test::unrefi(1, IER, NEXELE);
        else
            test::unrefixy(1, IER, NEXELE);
        EXPECT_EQ(IER, bostra::kUnrefInterior);
        EXPECT_EQ(NEXELE, kind == 0 ? 3 : 1);  // the lower son's pair, or the father
        EXPECT_EQ(test::differences(*before, *test::snapshot()), "");
        EXPECT_FALSE(test::has(term.output(), "stop"));
        int IRES = 99, NEL = 0;
        rt::Arr1<int, 4> LIST;
        bostra::checkun(1, IRES, NEL, LIST);
        EXPECT_EQ(IRES, 0);
    }
}

// unbrea meeting halves of different orders stops the run.
TEST_F(Unrefine, UnbreaStopsOnHalvesOfDifferentOrders) {
    auto m = test::BostraMesh::rectangle(1, 1, {.side = 2, .interior = 0});
    m.hand_over();
    test::refinexy(1, 1);
    bostra::celem.nick(6, test::row(3)) = 0;  // the lower half of side 2 loses its node
    rt::TerminalRedirect term;
    const std::array<int, 2> NROW = {test::row(2), test::row(3)}, NSS = {0, 0};
    EXPECT_EQ(test::stop_status([&] {
                  bostra::unbrea(1, 1, NROW, NSS, test::uold(), test::unew(), test::kIcolu);
              }),
              1);
    EXPECT_TRUE(test::has(term.output(), "ERROR IN UNBREA: LO1.NE.LO2 - STOP")) << term.output();
}

}  // namespace

namespace {

// Element 1 below element 2, both cut the other way (3, 4 and 5, 6), and 5 and 6 cut across
// (7, 8 and 9, 10). The neighbours above 3 and 4 are of one level, but merging 3 and 4 first
// would leave 7 and 9 beside the larger element 1 across sides their own cuts do not halve:
// neither their families nor family 2 could ever go. Family 1 waits for them.
TEST_F(Unrefine, AMergeWaitsForTheNeighboursItWouldStrand) {
    auto m = test::BostraMesh::rectangle(1, 2, {.side = 0, .interior = 0});
    m.hand_over();
    test::refinexy(1, 2);
    test::refinexy(2, 2);
    test::refinexy(5, 1);
    test::refinexy(6, 1);
    ASSERT_EQ(test::check_dbase({.area = 2.0}), "");
    auto code = [](int F) {
        int IRES = 99, NEL = 0;
        rt::Arr1<int, 4> LIST;
        bostra::checkun(F, IRES, NEL, LIST);
        return IRES;
    };
    EXPECT_EQ(code(1), 0);
    EXPECT_EQ(code(2), 0);
    EXPECT_EQ(code(3), 2);
    EXPECT_EQ(code(4), 2);
    rt::TerminalRedirect term;
    int IER = 0, NEXELE = 0;
    for (int father : {5, 6, 2, 1}) {
        test::unrefixy(father, IER, NEXELE);
        EXPECT_EQ(IER, 0) << father;
        ASSERT_EQ(test::check_dbase({.area = 2.0}), "") << father;
    }
    EXPECT_EQ(cdata.NRFAM, 0);
}

}  // namespace

namespace {

// The traces: UNREFI prints the grandsons and their neighbour lists, then IER and NEXELE after
// each merge; UNREFIXY prints the sons' rows and orders and asks for rows to check.
TEST_F(Unrefine, Traces) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"UNREFI",
         {"NFSON1", "NFSON2", "NFSON11", "NEIG11", "NFSON22", "NEIG22", "AFTER UNREFINING NFSON1...", "IER", "NEXELE",
          "AFTER UNREFINING NFSON2...", "AFTER UNREFINING NEL...", "IER", "NEXELE"}},
        {"UNREFIXY",
         {"NICKNAMES OF 1 SON:", "NICKNAMES OF 2 SON:", "IXY", "LO1", "LO2", "LO3",
          "CHECK ANY NICKNAMES YOU WISH, NELP=?", "NROW", "NICK", "CHECK ANY NICKNAMES YOU WISH, NELP=?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const bool xy = std::string(c.name) == "UNREFIXY";
        test::Project p("case1", "NELP=1\nNELP=0\n");
        test::one_element();
        if (xy)
            test::refinexy(1, 1);
        else
            test::refine(1);
        gutil::cdbg1.NRBREAKS = 1;
        gutil::cdbg1.LPRNAME(1) = rt::Text8(c.name);
        gutil::cdbg.IPRINT(1 + 12) = 1;
        rt::TerminalRedirect term;
        int IER = -9, NEXELE = 0;
        if (xy)
            test::unrefixy(1, IER, NEXELE);
        else
            test::unrefi(1, IER, NEXELE);
        EXPECT_GE(IER, 0);
        EXPECT_TRUE(test::in_order(term.output(), c.lines)) << term.output();
    }
}

}  // namespace
