// p-enrichment: order codes on an element among equal neighbours, a neighbour of higher
// interior order, one of two smaller elements along a larger side, the single order of
// enrichol, orders above 8, lowering on the boundary, the stop on a wrong order, raising and
// lowering back, and the side nodes of check.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "bostra/database/dbase21/solve_blocks.hpp"
#include "history_support.hpp"
#include "runtime/units.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cdata;
using bostra::celem;
using test::nicks;
using test::order;

struct Enrich : ::testing::Test {
    void SetUp() override { test::reset_nodes(); }
};

// The chain length of the node at position J of NEL.
int chain_length(int NEL, int J) { return static_cast<int>(test::chain(nicks(NEL)[static_cast<std::size_t>(J - 1)] / 100).size()); }

// The 3 x 3 squares of order 1; element 5 in the middle, 2 below, 4 left, 6 right, 8 above.
void linear_nine() {
    auto m = test::BostraMesh::rectangle(3, 3, {.side = 0, .interior = 0});
    m.hand_over();
}

TEST_F(Enrich, AllTwosOnALinearElementGiveItsNeighboursTheSameSideNodes) {
    linear_nine();
    const int nodes = cdata.NRNODE;
    test::enrich(5, 22222);
    for (int j = 5; j <= 9; ++j) EXPECT_EQ(order(5, j), 2) << j;
    EXPECT_EQ(cdata.NRNODE, nodes + 5);
    // The neighbour across each side and its position facing element 5.
    const int across[4][2] = {{2, 7}, {6, 8}, {8, 5}, {4, 6}};
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(nicks(across[s - 1][0])[static_cast<std::size_t>(across[s - 1][1] - 1)], nicks(5)[static_cast<std::size_t>(s + 3)])
            << "side " << s;
    EXPECT_EQ(test::check_dbase({.area = 9.0, .side_orders = true}), "");
    EXPECT_EQ(test::straight_faults(), "");
}

TEST_F(Enrich, ASideTakesTheHigherInteriorOrderOfItsNeighbour) {
    linear_nine();
    bostra::cdec.IDEC = 1;
    test::random_values(4);
    test::FieldSnapshot field;
    field.take();
    test::enrich(6, 55555);
    test::enrich(5, 33332);
    EXPECT_EQ(order(5, 5), 3);
    EXPECT_EQ(order(5, 6), 5);
    EXPECT_EQ(order(5, 7), 3);
    EXPECT_EQ(order(5, 8), 3);
    EXPECT_EQ(order(5, 9), 2);
    EXPECT_EQ(chain_length(5, 6), 4);
    EXPECT_EQ(chain_length(5, 9), 1);
    EXPECT_EQ(test::check_dbase({.area = 9.0, .side_orders = true}), "");
    std::mt19937 rng(1);
    EXPECT_EQ(field.compare(rng, 4), "");
}

// A small code is one order for every node; a digit 9, or a single order above 8, is taken
// as 8 (the element vector holds orders up to 8).
TEST_F(Enrich, SingleOrdersAndOrdersAboveEight) {
    struct Case {
        int NORDER, want;
    };
    for (const Case c : {Case{2, 2}, Case{99999, 8}, Case{9, 8}, Case{39393, 0}}) {
        SCOPED_TRACE(c.NORDER);
        SetUp();
        linear_nine();
        test::enrich(5, c.NORDER);
        const std::array<int, 5> want = c.want ? std::array<int, 5>{c.want, c.want, c.want, c.want, c.want}
                                               : std::array<int, 5>{3, 8, 3, 8, 3};
        for (int j = 5; j <= 9; ++j) {
            const int p = want[static_cast<std::size_t>(j - 5)];
            EXPECT_EQ(order(5, j), p) << j;
            EXPECT_EQ(chain_length(5, j), j == 9 ? (p - 1) * (p - 1) : p - 1) << j;
        }
        EXPECT_EQ(test::check_dbase({.area = 9.0, .side_orders = true}), "");
    }
}

// Element 2 cut across: its sons 3 (lower) and 4 (upper) share element 1's right side. Order 3
// on son 3 gives element 1's side node order 3, and both sons carry -3 on that side.
TEST_F(Enrich, OneOfTwoSmallerElementsRaisesTheLargerSide) {
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
    m.hand_over();
    test::refinexy(2, 1);
    bostra::cdec.IDEC = 1;
    test::random_values(6);
    test::FieldSnapshot field;
    field.take();
    test::enrich(3, 33333);
    EXPECT_EQ(order(1, 6), 3);
    EXPECT_EQ(order(3, 8), -3);
    EXPECT_EQ(order(4, 8), -3);
    EXPECT_EQ(order(3, 7), 3);
    EXPECT_EQ(nicks(4)[4], nicks(3)[6]);  // the side between the sons
    EXPECT_EQ(order(3, 9), 3);
    EXPECT_EQ(test::check_dbase({.area = 2.0, .side_orders = true}), "");
    EXPECT_EQ(test::straight_faults(), "");
    std::mt19937 rng(2);
    EXPECT_EQ(field.compare(rng, 4), "");
}

TEST_F(Enrich, LoweringToOneOnTheBoundaryKeepsTheSharedSide) {
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 3, .interior = 3});
    m.hand_over();
    const int nodes = cdata.NRNODE, shared = nicks(1)[5];
    test::unrich(1, 1);
    EXPECT_EQ(nicks(1), (std::array<int, 9>{nicks(1)[0], nicks(1)[1], nicks(1)[2], nicks(1)[3], 0, shared, 0, 0, 0}));
    EXPECT_EQ(order(1, 6), 3);
    EXPECT_EQ(cdata.NRNODE, nodes - 4);
    EXPECT_EQ(test::check_dbase({.area = 2.0, .side_orders = true}), "");
}

TEST_F(Enrich, UnrichToTheCurrentOrderEndsTheRun) {
    test::Project p("case1");
    auto m = test::BostraMesh::rectangle(1, 1, {.side = 3, .interior = 3});
    m.hand_over();
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([] { test::unrich(1, 3); }), 1);
    rt::units().flush_all();
    const std::string listing = test::read_file("decks/case1.err");
    EXPECT_TRUE(test::has(listing, " ***** ERROR NUMBER  1  FOUND IN SUBPROGRAM:  UNRICH  ")) << listing;
    EXPECT_TRUE(test::has(listing, " ===> THE ERROR MESSAGE:\n    WRONG INPUT TO UNRICH!")) << listing;
    EXPECT_TRUE(test::has(listing, "   *** RUN TERMINATED WITHOUT COMPLETION ***\n       TERMINATION OCCURED IN ROUTINE--UNRICH"))
        << listing;
}

// Raised and lowered back, the element and its neighbours hold the values they had.
TEST_F(Enrich, RaisingAndLoweringBackRestoresTheValues) {
    auto m = test::BostraMesh::rectangle(3, 3, {.side = 2, .interior = 2});
    m.hand_over();
    bostra::cdec.IDEC = 1;
    test::random_values(8);
    const auto before = test::Canonical::take();
    test::enrich(5, 5);
    test::enrich(1, 34443);
    EXPECT_EQ(test::check_dbase({.area = 9.0, .side_orders = true}), "");
    test::unrich(1, 2);
    test::unrich(5, 2);
    EXPECT_EQ(test::check_dbase({.area = 9.0, .side_orders = true}), "");
    EXPECT_EQ(test::Canonical::take().differences(before, 0.0), "");
}

// check: element 1 refined into four beside element 2 refined into four; the two sons of
// element 2 along element 1 get interior nodes of order 3 (without their sides knowing). check
// gives the sons of element 1 along that side side nodes of order 3, shared with them.
TEST_F(Enrich, CheckRaisesTheSonsSidesToTheNeighboursInteriors) {
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
    m.hand_over();
    test::refine(1);
    test::refine(2);
    rt::Arr1<int, 8> NEIG;
    rt::Arr1<int, 4> NSN, NR;
    bostra::neigbr(1, NEIG);
    ASSERT_NE(NEIG(6), 0);
    for (int s = 1; s <= 4; ++s)
        if (NEIG(s) != 0) bostra::findsn(1, NEIG, s, NSN(s));
    for (int e : {NEIG(2), NEIG(6)}) {
        rt::Arr1<int, 4> V;
        for (int k = 1; k <= 4; ++k) V(k) = nicks(e)[static_cast<std::size_t>(k - 1)] / 100;
        int nick = 0;
        bostra::genod2(rt::fvec<const int>(V.data(), 4), 3, nick, test::uold(), test::unew(), test::kIcolu);
        celem.nick(9, test::row(e)) = nick;
    }
    // The sons of element 1 counterclockwise from its vertex 1.
    int F1 = 0;
    bostra::findfs(1, F1);
    int lower = 0, upper = 0;
    bostra::findfs(F1, lower);
    bostra::findfs(F1 + 1, upper);
    NR(1) = test::row(lower), NR(2) = test::row(lower + 1), NR(3) = test::row(upper + 1), NR(4) = test::row(upper);
    bostra::check(NR, NEIG, NSN, test::uold(), test::unew(), test::kIcolu);
    EXPECT_EQ(order(lower + 1, 6), 3);
    EXPECT_EQ(order(upper + 1, 6), 3);
    EXPECT_EQ(nicks(NEIG(2))[7], nicks(lower + 1)[5]);
    EXPECT_EQ(nicks(NEIG(6))[7], nicks(upper + 1)[5]);
    EXPECT_EQ(test::check_dbase({.area = 2.0}), "");
}

}  // namespace
