// The generator's node store and region table: finding and defining nodes of a region, the
// slot of a global number, region definitions and look-ups, and the curve records.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"
#include "support/declared_card.hpp"

namespace {

using bostra::cnodet;
using bostra::cregio;
using bostra::fref;

constexpr int kFind = 1;
constexpr int kDefine = 2;

struct NodeStore : ::testing::Test {
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cnodix = {};
        bostra::init_node_store();
        bostra::cregion();
    }
};

int find(int I, int J, int K) {
    int node = -1;
    fref(I, J, K, node, kFind);
    return node;
}

void define(int I, int J, int K, int NODE) { fref(I, J, K, NODE, kDefine); }

int list_length(int K) {
    int n = 0;
    for (int s = cnodet.LHEAD(K); s != 0; s = cnodet.LINK(s)) ++n;
    return n;
}

// The walks along the region lists by which a look-up is defined, as the reference for the
// store's answers.
int walk_find(int I, int J, int K) {
    for (int s = cnodet.LHEAD(K); s != 0; s = cnodet.LINK(s))
        if (cnodet.INOD(s) == I && cnodet.JNOD(s) == J) return cnodet.NUMNOD(s);
    return 0;
}

std::array<int, 4> walk_fnref(int NODE, int KC) {
    for (int k = 1; k <= bostra::kMaxRegions; ++k)
        for (int s = cnodet.LHEAD(k); s != 0; s = cnodet.LINK(s))
            if (cnodet.NUMNOD(s) == NODE) return {cnodet.INOD(s), cnodet.JNOD(s), k, cnodet.KCURV(s)};
    return {0, 0, 0, KC};
}

std::array<int, 4> fnref(int NODE, int KC) {
    int I = -1, J = -1, K = -1;
    bostra::fnref(NODE, I, J, K, KC);
    return {I, J, K, KC};
}

TEST_F(NodeStore, AFoundNodeKeepsItsFirstSlotAndAnotherNumberDefinesNothing) {
    EXPECT_EQ(find(1, 1, 1), 0);
    bostra::cgeomtyp.ICTYPE = 2;
    bostra::cgeomtyp.ILINE = 3;
    define(1, 1, 1, 5);
    bostra::cgeomtyp.ICTYPE = 0;
    define(1, 1, 1, 5);  // the same number again: a second slot, behind the first
    EXPECT_EQ(list_length(1), 2);
    EXPECT_EQ(find(1, 1, 1), 5);
    EXPECT_EQ(fnref(5, -7), (std::array<int, 4>{1, 1, 1, 302}));  // the first slot's curve code
    const int free_before = cnodet.LFREE;
    rt::TerminalRedirect term;
    define(1, 1, 1, 6);
    EXPECT_EQ(term.output(), " WARNING : I,J,K DEFINED 1 1 1\n");
    EXPECT_EQ(cnodet.LFREE, free_before);
    EXPECT_EQ(list_length(1), 2);
    // Unknown numbers and other regions.
    EXPECT_EQ(fnref(6, -7), (std::array<int, 4>{0, 0, 0, -7}));
    EXPECT_EQ(find(1, 1, 2), 0);
    define(1, 1, 2, 6);
    EXPECT_EQ(find(1, 1, 2), 6);
    EXPECT_EQ(fnref(6, -7), (std::array<int, 4>{1, 1, 2, 0}));
}

// The store's answers equal the walks along the lists, whatever the order of definitions, and
// also after the store was written without fref.
TEST_F(NodeStore, LookupsAgreeWithTheWalksAlongTheRegionLists) {
    std::mt19937 rng(86);
    std::uniform_int_distribution<int> region(1, 3), index(-3, 12), coin(0, 9);
    int numbers = 0;
    rt::TerminalRedirect term;
    for (int step = 0; step < 3000; ++step) {
        const int k = region(rng), i = index(rng), j = index(rng);
        int node = find(i, j, k);
        ASSERT_EQ(node, walk_find(i, j, k));
        const int c = coin(rng);
        if (node == 0) node = ++numbers;
        else if (c == 0) node += 1;  // another number: refused
        else if (c == 1) node = 20000;  // a number beyond the store's range, refused or defined
        bostra::cgeomtyp.ICTYPE = c % 3;
        bostra::cgeomtyp.ILINE = c;
        define(i, j, k, node);
        const int q = coin(rng) + 1;
        ASSERT_EQ(fnref(q, -1), walk_fnref(q, -1)) << q;
    }
    auto agree = [&] {
        for (int k = 1; k <= bostra::kMaxRegions; ++k)
            for (int i = -4; i <= 13; ++i)
                for (int j = -4; j <= 13; ++j) ASSERT_EQ(find(i, j, k), walk_find(i, j, k)) << k << " " << i << " " << j;
        for (int n = -1; n <= numbers + 1; ++n) ASSERT_EQ(fnref(n, -1), walk_fnref(n, -1)) << n;
        ASSERT_EQ(fnref(20000, -1), walk_fnref(20000, -1));
    };
    agree();

    // A slot linked into region 2 by hand, at the head of the list, at a position region 2
    // holds under another number.
    int held = 0, old = 0;
    for (int i = 1; i <= 12 && old == 0; ++i) {
        held = i;
        old = find(i, 0, 2);
    }
    ASSERT_NE(old, 0);
    const int s = cnodet.LFREE;
    cnodet.LFREE = cnodet.LINK(s);
    cnodet.LINK(s) = cnodet.LHEAD(2);
    cnodet.LHEAD(2) = s;
    cnodet.INOD(s) = held;
    cnodet.JNOD(s) = 0;
    cnodet.NUMNOD(s) = 9999;
    agree();
    EXPECT_EQ(find(held, 0, 2), 9999);
    // Either number defined there again meets a slot holding the other.
    for (int number : {old, 9999}) {
        term.clear_output();
        const int before = cnodet.LFREE;
        define(held, 0, 2, number);
        EXPECT_EQ(cnodet.LFREE, before);
        EXPECT_TRUE(test::has(term.output(), "WARNING : I,J,K DEFINED")) << number;
    }
}

TEST_F(NodeStore, AFullStoreEndsTheRunAtTheNextDefinition) {
    test::Project p;
    for (int n = 1; n <= bostra::kMaxGeneratorNodes; ++n) define(n, 1, 1 + n % 3, n);
    EXPECT_EQ(cnodet.LFREE, 0);
    EXPECT_EQ(find(bostra::kMaxGeneratorNodes, 1, 2), bostra::kMaxGeneratorNodes);
    rt::TerminalRedirect term(test::go_lines(1));
    EXPECT_EQ(test::stop_status([] { define(1, 2, 1, 10001); }), 1);
    EXPECT_TRUE(test::has(term.output(), "INSUFFICIENT NUMBER OF NODES")) << term.output();
    rt::units().flush_all();
    EXPECT_TRUE(test::has(test::read_file("decks/case1.err"), "TERMINATION OCCURED IN ROUTINE--FREF"));
}

TEST_F(NodeStore, InitialisationEmptiesTheListsAndTheCurveRecords) {
    define(2, 3, 1, 1);
    bostra::cgeomtyp.ILINE = 4;
    bostra::cgeomtyp.NEXTR = 30;
    bostra::init_node_store();
    EXPECT_EQ(find(2, 3, 1), 0);
    EXPECT_EQ(cnodet.LFREE, 1);
    EXPECT_EQ(cnodet.LINK(bostra::kMaxGeneratorNodes), 0);
    EXPECT_EQ(bostra::cgeomtyp.ILINE, 0);
    EXPECT_EQ(bostra::cgeomtyp.NEXTR, 1);
}

// fregion on a card "REGION,<what>" (its own value, as a level takes it).
int region(const std::string& what, int MODE) {
    EXPECT_TRUE(test::take_declared("REGION," + what, {}, test::kOwnName)) << what;
    bostra::fregion(ffld::taken().value(""), MODE);
    return MODE;
}

struct Regions : NodeStore {
    test::Project project;
};

TEST_F(Regions, DefinitionsAndLookUpsByNameAndNumber) {
    rt::TerminalRedirect term;
    // The first region answers to its name and its number.
    cregio.IREG = 0;
    EXPECT_EQ(region("ONE", bostra::kRegionCurrent), 0);
    EXPECT_EQ(cregio.IREG, 1);
    cregio.IREG = 0;
    EXPECT_EQ(region("1", bostra::kRegionCurrent), 0);
    EXPECT_EQ(cregio.IREG, 1);
    // Every definition makes a region, even under a name in use; a look-up finds the first.
    EXPECT_EQ(region("WING", bostra::kRegionDefine), 0);
    EXPECT_EQ(region("WING", bostra::kRegionDefine), 0);
    EXPECT_EQ(region("7.9", bostra::kRegionDefine), 0);
    EXPECT_EQ(cregio.NREG, 4);
    EXPECT_EQ(cregio.IREG, 4);
    EXPECT_EQ(cregio.REGNUM(4), 7);
    EXPECT_EQ(cregio.REGNAM(4), "");
    EXPECT_EQ(region("WING", bostra::kRegionCurrent), 0);
    EXPECT_EQ(cregio.IREG, 2);
    EXPECT_EQ(region("7", bostra::kRegionSource), 0);
    EXPECT_EQ(cregio.IREGF, 4);
    EXPECT_EQ(cregio.IREG, 2);
    // Number 0 finds the first region defined by name.
    EXPECT_EQ(region("0", bostra::kRegionCurrent), 0);
    EXPECT_EQ(cregio.IREG, 2);
    EXPECT_EQ(term.output(), "");
    // A reset keeps the source region.
    bostra::cregion();
    EXPECT_EQ(cregio.NREG, 1);
    EXPECT_EQ(cregio.IREG, 1);
    EXPECT_EQ(cregio.IREGF, 4);
    EXPECT_EQ(cregio.REGNAM(2), "");
}

TEST_F(Regions, RefusalsNameTheirTopicAndAFailedLookUpMakesRegionOneCurrent) {
    struct Case {
        std::string what;
        int mode;
        std::string message;
        int topic;
        int ireg;  // the current region after it
    };
    const Case cases[] = {
        {"21", bostra::kRegionDefine, "** INVALID REGION NUMBER **", 128, 2},
        {"-1", bostra::kRegionCurrent, "** INVALID REGION NUMBER **", 128, 2},
        {"", bostra::kRegionDefine, "** EXPECTING NAME OR NUMBER AFTER \"REGION\" **", 130, 2},
        {"NOPE", bostra::kRegionCurrent, "** UNKNOWN REGION **", 129, 1},
        {"12", bostra::kRegionSource, "** UNKNOWN REGION **", 129, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bostra::cregion();
        region("TWO", bostra::kRegionDefine);
        cregio.IREGF = 5;
        rt::TerminalRedirect term(test::go_lines(1));
        EXPECT_EQ(region(c.what, c.mode), 1);
        EXPECT_TRUE(test::has(term.output(), "FAKE HELP...")) << term.output();
        EXPECT_TRUE(test::has(term.output(), c.message + "\n")) << term.output();
        EXPECT_EQ(ffld::chelp.ITOPIC, c.topic);
        EXPECT_EQ(cregio.NREG, 2);
        EXPECT_EQ(cregio.IREG, c.ireg);
        EXPECT_EQ(cregio.IREGF, 5);
    }
}

TEST_F(Regions, AnEleventhRegionIsRefusedAndTheTableKept) {
    for (int r = 2; r <= 10; ++r) EXPECT_EQ(region("R" + std::to_string(r), bostra::kRegionDefine), 0);
    const bostra::Cregio full = cregio;
    rt::TerminalRedirect term(test::go_lines(2));
    EXPECT_EQ(region("R11", bostra::kRegionDefine), 1);
    EXPECT_EQ(region("15", bostra::kRegionDefine), 1);
    EXPECT_TRUE(test::has(term.output(), "** NO ROOM FOR REGION R11: AT MOST 10 REGIONS **\n")) << term.output();
    EXPECT_TRUE(test::has(term.output(), "** NO ROOM FOR REGION 15: AT MOST 10 REGIONS **\n")) << term.output();
    EXPECT_EQ(cregio.NREG, full.NREG);
    EXPECT_EQ(cregio.IREG, full.IREG);
    EXPECT_EQ(cregio.REGNAM, full.REGNAM);
    EXPECT_EQ(cregio.REGNUM, full.REGNUM);
}

TEST(CurveRecords, AnEllipseAndASplineFollowEachOther) {
    bostra::reset_run_state();
    bostra::init_node_store();
    auto& g = bostra::cgeomtyp;
    const std::array<double, 5> ellipse{2.0, 1.0, 0.5, -0.5, 0.25};
    g.ICTYPE = 1;
    g.ILINE = 1;
    bostra::geomtyp(0, 0, rt::fvec<const double>(ellipse.data(), 5));
    // Three points: x in V(1..3), y in V(101..103).
    std::array<double, 200> v{};
    v[0] = 1, v[1] = 2, v[2] = 3, v[100] = 4, v[101] = 5, v[102] = 6;
    g.ICTYPE = 2;
    g.ILINE = 2;
    bostra::geomtyp(3, 100, rt::fvec<const double>(v.data(), 200));
    g.ICTYPE = 0;
    g.ILINE = 3;
    bostra::geomtyp(3, 100, rt::fvec<const double>(v.data(), 200));  // no curve: nothing
    EXPECT_EQ(g.IPCURV(1), 1);
    EXPECT_EQ(g.NPCURV(1), -5);
    EXPECT_EQ(g.IPCURV(2), 6);
    EXPECT_EQ(g.NPCURV(2), 3);
    EXPECT_EQ(g.NEXTR, 13);
    const std::array<double, 12> want{2, 1, 0.5, -0.5, 0.25, 3, 1, 4, 2, 5, 3, 6};
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(g.RCURV(k), want[static_cast<std::size_t>(k - 1)]) << k;
    // Room for the 50 lines and the 1000 values.
    EXPECT_TRUE(bostra::curve_fits(988));
    EXPECT_FALSE(bostra::curve_fits(989));
    g.ILINE = bostra::kMaxCurves;
    EXPECT_FALSE(bostra::curve_fits(5));
}

TEST(Polar, AnglesLieBetweenMinusAQuarterAndThreeQuartersOfATurn) {
    constexpr double pi = bostra::kGeneratorPi;
    struct Case {
        double x, y, r, t;
    };
    const Case cases[] = {
        {0, -2, 2, 4.71238911151886}, {-1, 0, 1, pi},       {1, -1, std::sqrt(2.0), -0.7853981633974483},
        {0, 0, 0, 0},                 {0, 3, 3, pi / 2},    {2, 0, 2, 0},
        {-1, -1, std::sqrt(2.0), 0.7853981633974483 + pi},  {-3, 4, 5, pi - 0.9272952180016122},
    };
    for (const Case& c : cases) {
        double r = -1, t = -1;
        bostra::polar(c.x, c.y, r, t);
        EXPECT_DOUBLE_EQ(r, c.r) << c.x << " " << c.y;
        EXPECT_NEAR(t, c.t, 1e-15) << c.x << " " << c.y;
    }
}

}  // namespace
