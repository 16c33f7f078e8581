// The ELEMENT level on the generator's stores: which lattice nodes each element row names, the
// numbering of looped blocks, the block table, the orientation of the generated elements and
// what a refused card leaves behind. Cards come from a project deck or from the terminal.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::ccon;
using bostra::ccon2;
using bostra::celem;
using bostra::cnodet;
using bostra::elemij;

struct ElementBlocks : ::testing::Test {
    int nblock = 0;
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cnodix = {};
        bostra::init_node_store();
        bostra::cregion();
    }
    struct Result {
        std::string terminal, listing, log;
    };
    // Runs ELEMENT on the cards DECK (END added) from a project deck, the terminal answering go
    // to every error; or with TYPED on the cards typed at the terminal, where the kind-5 lines
    // are shown (the go answers among the cards).
    Result relem(const std::string& deck, bool typed = false) {
        test::Project p("case1", typed ? "" : deck + "END\n");
        if (typed) ffld::cinout.IN = ffld::cinout.ITERM;
        ffld::iodati.INDENT = 1;
        rt::TerminalRedirect term(typed ? deck + "END\n" : test::go_lines(20));
        EXPECT_EQ(test::stop_status([&] { bostra::relem(nblock); }), -1) << term.output();
        rt::units().flush_all();
        EXPECT_EQ(ffld::iodati.INDENT, 1);
        return {term.output(), test::read_file("decks/case1.err"), test::read_file("decks/case1.out")};
    }
    // Nodes at x = i, y = j on the lattice IMAX x JMAX of the current region.
    void lattice(int IMAX, int JMAX) {
        for (int j = 1; j <= JMAX; ++j)
            for (int i = 1; i <= IMAX; ++i) bostra::frame::define(i, j, i, j);
    }
};

int frame_at(int I, int J) { return bostra::frame::find(I, J); }

// The row of element NEL, positions 1 to 9.
std::array<int, 9> row(int NEL) {
    std::array<int, 9> r{};
    for (int p = 1; p <= 9; ++p) r[static_cast<std::size_t>(p - 1)] = celem.nick(p, NEL);
    return r;
}

// The row of a LINEAR element with origin (I, J) and steps S, T.
std::array<int, 9> linear(int I, int J, int S = 1, int T = 1) {
    return {frame_at(I, J), frame_at(I + S, J), frame_at(I + S, J + T), frame_at(I, J + T), 0, 0, 0, 0, 0};
}

TEST_F(ElementBlocks, LoopedCardsNumberTheirElementsAlongTheInnerLoop) {
    struct Case {
        std::string deck;
        std::vector<std::array<int, 2>> origins;  // of elements 1, 2, ... in order
        std::array<int, 2> steps;
    };
    const Case cases[] = {
        {"LINEAR,2,3\n", {{2, 3}}, {1, 1}},
        {"ILOOP=3\nJLOOP=2\nLINEAR,1,1\n", {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}, {1, 1}},
        {"JLOOP=2\nILOOP=3\nLINEAR,1,1\n", {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}, {1, 1}},
        {"ILOOP=-2\nLINEAR,5,1\n", {{5, 1}, {4, 1}}, {1, 1}},
        {"ILOOP=2\nJLOOP=-2\nLINEAR,1,4,STEP=2,1\n", {{1, 4}, {1, 3}, {3, 4}, {3, 3}}, {2, 1}},
        // A closed loop leaves the order free for the next loop.
        {"JLOOP=2\nJENDLOOP\nILOOP=2\nLINEAR,1,1\n", {{1, 1}, {2, 1}}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        SetUp();
        nblock = 0;
        lattice(7, 5);
        const auto r = relem(c.deck);
        EXPECT_EQ(r.listing, "");
        ASSERT_EQ(ccon.NGELEM, static_cast<int>(c.origins.size()));
        for (std::size_t e = 0; e < c.origins.size(); ++e) {
            EXPECT_EQ(row(static_cast<int>(e + 1)), linear(c.origins[e][0], c.origins[e][1], c.steps[0], c.steps[1])) << e + 1;
            EXPECT_EQ(ccon2.NPEL(static_cast<int>(e + 1)), 4);
        }
        EXPECT_EQ(nblock, 1);
        EXPECT_EQ(elemij.IELBLK(1, 1), 1);
        EXPECT_EQ(elemij.IELBLK(2, 1), ccon.NGELEM);
        EXPECT_EQ(bostra::csetf.ISETC, 1);
    }
}

TEST_F(ElementBlocks, EachGeneratingCardOpensABlockAndLoopsStayOpenAcrossCards) {
    lattice(5, 5);
    nblock = 3;  // blocks of earlier ELEMENT commands
    ccon.NGELEM = 2;
    relem("ILOOP=2\nLINEAR,1,1\nLINEAR,1,3\nIENDLOOP\nLINEAR,4,4\n");
    EXPECT_EQ(nblock, 6);
    EXPECT_EQ(ccon.NGELEM, 7);
    const std::array<std::array<int, 2>, 3> blocks{{{3, 4}, {5, 6}, {7, 7}}};
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(elemij.IELBLK(1, 4 + b), blocks[static_cast<std::size_t>(b)][0]);
        EXPECT_EQ(elemij.IELBLK(2, 4 + b), blocks[static_cast<std::size_t>(b)][1]);
    }
    EXPECT_EQ(row(6), linear(2, 3));
    EXPECT_EQ(row(7), linear(4, 4));
}

TEST_F(ElementBlocks, QuadraticElementsNameNinePositionsAndAMissingMiddleNodeIsZero) {
    lattice(5, 3);
    // (4, 2) is missing: the interior node of the second element.
    bostra::cnodix = {};
    for (int s = 1; s <= bostra::kMaxGeneratorNodes; ++s)
        if (cnodet.INOD(s) == 4 && cnodet.JNOD(s) == 2) cnodet.INOD(s) = 40;
    ASSERT_EQ(frame_at(4, 2), 0);
    relem("ILOOP=2\nQUADR,1,1\n");
    ASSERT_EQ(ccon.NGELEM, 2);
    EXPECT_EQ(row(1), (std::array<int, 9>{frame_at(1, 1), frame_at(3, 1), frame_at(3, 3), frame_at(1, 3), frame_at(2, 1), frame_at(3, 2), frame_at(2, 3), frame_at(1, 2),
                                           frame_at(2, 2)}));
    EXPECT_EQ(row(2), (std::array<int, 9>{frame_at(3, 1), frame_at(5, 1), frame_at(5, 3), frame_at(3, 3), frame_at(4, 1), frame_at(5, 2), frame_at(4, 3), frame_at(3, 2), 0}));
    EXPECT_EQ(ccon2.NPEL(1), 9);
    EXPECT_EQ(ccon.NODPEL, 0);  // the END card was being recognised
}

TEST_F(ElementBlocks, RefusedCardsGenerateNothing) {
    struct Case {
        std::string card, listing;
    };
    const Case cases[] = {
        {"QUADR,1,1,STEP=3,2", "***ERROR IMPROPER ISTEP OR JSTEP ****\n"},
        {"LINEAR,1,1,STEP=0,1", "***ERROR IMPROPER ISTEP OR JSTEP ****\n"},
        {"QUADR,1,1,STEP=2,0", "***ERROR IMPROPER ISTEP OR JSTEP ****\n"},
        {"LINEAR,0,1", "ERROR IMIN OR JMIN OUT OF BOUNDS :    0   1\n"},
        {"LINEAR,1,101", "ERROR IMIN OR JMIN OUT OF BOUNDS :    1 101\n"},
        {"LINEAR,5,1", " I,J NODE NUMBER NOT SPECIFIED :   6   1\n"},
        {"LINEAR,1,1,STEP=2", " ISTEP AND JSTEP ARE NOT DEFINED AFTER \"STEP\"\n"},
        {"LINEAR,1", " IMIN,JMIN NOT DEFINED\n"},
        // ILOOP=-3 from i = 2 reaches i = 0.
        {"ILOOP=-3\nLINEAR,2,1", " I,J NODE NUMBER NOT SPECIFIED :   0   1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        SetUp();
        nblock = 0;
        lattice(5, 5);
        const auto r = relem(c.card + "\n");
        // The refusal places the card of the deck: its last line here.
        const std::size_t nl = c.card.rfind('\n');
        const std::string last = nl == std::string::npos ? c.card : c.card.substr(nl + 1);
        const std::string place = " LINE " + std::to_string(nl == std::string::npos ? 1 : 2) + " OF decks/case1.com: " + last + "\n";
        EXPECT_EQ(r.listing, c.listing + place);
        EXPECT_TRUE(rt::crunfail.FAILED);
        EXPECT_EQ(ccon.NGELEM, 0);
        EXPECT_EQ(nblock, 0);
        EXPECT_FALSE(test::has(r.log, "LINEAR") || test::has(r.log, "QUADR")) << r.log;
    }
}

// REGION= is looked up first: a card that the level refuses after it (a corner out of bounds)
// leaves the region current, and a REGION= card alone selects it and is refused as making no
// element. A card the reader refuses (a value more) does nothing, its REGION= included.
TEST_F(ElementBlocks, ARegionStaysCurrentOnlyWhereTheLevelRefusesTheCard) {
    struct Case {
        std::string card, listing;
        int region;  // IREG after the card
    };
    const Case cases[] = {
        {"REGION=2", "*** ELEMENTS ARE \"LINEAR\" OR \"QUADR\"ATIC\n", 2},
        {"LINEAR,0,1,REGION=2", "ERROR IMIN OR JMIN OUT OF BOUNDS :    0   1\n", 2},
        {"LINEAR,1,1,7,REGION=2", "LINEAR TAKES NOTHING MORE ON ITS CARD: 7\n", 1},
        {"ILOOP=2,REGION=2,3", "REGION TAKES NOTHING MORE ON ITS CARD: 3\n", 1},
        {"REGION=21", "** INVALID REGION NUMBER **\n", 1},
        {"ILOOP=2,REGION=7", "** UNKNOWN REGION **\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        SetUp();
        nblock = 0;
        lattice(5, 5);
        bostra::cregio.NREG = 2;
        bostra::cregio.REGNUM(2) = 2;
        const auto r = relem(c.card + "\n");
        EXPECT_EQ(r.listing, c.listing + " LINE 1 OF decks/case1.com: " + c.card + "\n");
        EXPECT_EQ(bostra::cregio.IREG, c.region);
        EXPECT_EQ(ccon.NGELEM, 0);
        EXPECT_EQ(r.log, "END\n");
    }
}

TEST_F(ElementBlocks, ACardThatWouldOverfillTheElementRowsOrTheBlockTableIsRefused) {
    lattice(3, 3);
    ccon.NGELEM = bostra::kMaxGeneratorElements - 1;
    auto r = relem("ILOOP=2\nLINEAR,1,1\n");
    EXPECT_EQ(r.listing, "*** TOO BIG: AT MOST 7200 ELEMENTS MAY BE GENERATED ***\n LINE 2 OF decks/case1.com: LINEAR,1,1\n");
    EXPECT_EQ(ccon.NGELEM, bostra::kMaxGeneratorElements - 1);
    r = relem("LINEAR,1,1\n");  // the last row still takes one
    EXPECT_EQ(ccon.NGELEM, bostra::kMaxGeneratorElements);
    ccon.NGELEM = 0;
    nblock = bostra::kMaxElementBlocks;
    r = relem("LINEAR,1,1\n");
    EXPECT_EQ(r.listing, "*** TOO BIG: AT MOST 50 ELEMENT BLOCKS MAY BE GENERATED ***\n LINE 1 OF decks/case1.com: LINEAR,1,1\n");
    EXPECT_EQ(ccon.NGELEM, 0);
    EXPECT_EQ(nblock, bostra::kMaxElementBlocks);
}

TEST_F(ElementBlocks, AClockwiseElementTakesBackTheWholeCard) {
    // Nodes placed one by one: the lattice row j = 1 runs backwards from i = 3 to 4, so the
    // third element of the card (origin (3, 1)) turns clockwise.
    const std::array<double, 5> bottom{1, 2, 3, 2.5, 5};
    for (int i = 1; i <= 5; ++i) {
        bostra::frame::define(i, 1, bottom[static_cast<std::size_t>(i - 1)], 0);
        bostra::frame::define(i, 2, i, 1);
    }
    relem("LINEAR,1,1\n");
    const auto before = row(1);
    ccon2.NPEL(2) = 77;  // whatever the rows after the last element hold stays
    celem.nick(1, 2) = 55;
    const auto r = relem("ILOOP=4\nLINEAR,1,1\n");
    EXPECT_EQ(r.listing,
              "** ELEMENTS DEFINED WITH CLOCKWISE NODE NUMBERING\n LINE 2 OF decks/case1.com: LINEAR,1,1\n"
              "** DO HISTORY AND REDEFINE REGION#  1 ALIAS: ONE\n");
    EXPECT_EQ(ffld::chelp.ITOPIC, 105);
    EXPECT_EQ(ccon.NGELEM, 1);
    EXPECT_EQ(nblock, 1);
    EXPECT_EQ(elemij.IELBLK(1, 2), 0);
    EXPECT_EQ(row(1), before);
    EXPECT_EQ(ccon2.NPEL(2), 77);
    EXPECT_EQ(celem.nick(1, 2), 55);
    EXPECT_EQ(celem.nick(1, 3), 0);
    EXPECT_EQ(ccon2.NPEL(3), 0);
    // Collinear first vertices pass.
    bostra::frame::define(6, 1, 6, 0);
    bostra::frame::define(7, 1, 7, 0);
    bostra::frame::define(7, 2, 8, 0);
    bostra::frame::define(6, 2, 6, 1);
    relem("LINEAR,6,1\n");
    EXPECT_EQ(ccon.NGELEM, 2);
}

TEST_F(ElementBlocks, TheTerminalSeesTheCountsAndTheUnclosedLoopWarning) {
    struct Case {
        std::string cards;
        std::vector<std::string> shown;
        bool warned;
    };
    const std::string warning = "*** WARNING *** ILOOP,JLOOP MAY BE NOT CLOSED\n";
    const Case cases[] = {
        {"ILOOP=2\nLINEAR,1,1\nLINEAR,1,3\nENDLOOPS\n",
         {"NUMBER OF ELEMENTS GENERATED =    2\n", "NUMBER OF ELEMENTS GENERATED =    4\n",
          "TOTAL NUMBER OF ELEMENTS DEFINED =    5\n"},
         false},
        {"IENDLOOP\n", {"TOTAL NUMBER OF ELEMENTS DEFINED =    1\n"}, true},
        {"ILOOP=1\nENDLOOPS\n", {"TOTAL NUMBER OF ELEMENTS DEFINED =    1\n"}, true},
        {"ILOOP=2\n", {"TOTAL NUMBER OF ELEMENTS DEFINED =    1\n"}, true},
        {"ILOOP=2\nJLOOP=2\nENDLOOPS\n", {"TOTAL NUMBER OF ELEMENTS DEFINED =    1\n"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        SetUp();
        nblock = 0;
        lattice(5, 5);
        ccon.NGELEM = 1;
        const auto r = relem(c.cards, true);
        std::vector<std::string> shown = c.shown;
        if (c.warned) shown.insert(shown.end() - 1, warning);
        EXPECT_TRUE(test::in_order(r.terminal, shown)) << r.terminal;
        EXPECT_EQ(test::has(r.terminal, warning), c.warned) << r.terminal;
    }
}

TEST_F(ElementBlocks, TheLogIndentsTheCardsOfEachOpenLoop) {
    lattice(5, 5);
    const auto r = relem("ILOOP=2\nJLOOP=2\nLINEAR,1,1\nJENDLOOP\nLINEAR,1,4\nIENDLOOP\nLINEAR,4,4\n");
    EXPECT_EQ(r.log,
              "   ILOOP=2\n      JLOOP=2\n         LINEAR,1,1\n      JENDLOOP\n      LINEAR,1,4\n   IENDLOOP\n   LINEAR,4,4\nEND\n");
}

// Bilinear map of the corners C at (XI, ETA) of the master square: its Jacobian determinant.
double jacobian(const std::array<std::array<double, 2>, 4>& C, double XI, double ETA) {
    const std::array<double, 4> dxi{-(1 - ETA) / 4, (1 - ETA) / 4, (1 + ETA) / 4, -(1 + ETA) / 4};
    const std::array<double, 4> deta{-(1 - XI) / 4, -(1 + XI) / 4, (1 + XI) / 4, (1 - XI) / 4};
    double xx = 0, xe = 0, yx = 0, ye = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        xx += dxi[k] * C[k][0];
        xe += deta[k] * C[k][0];
        yx += dxi[k] * C[k][1];
        ye += deta[k] * C[k][1];
    }
    return xx * ye - xe * yx;
}

double shoelace(const std::array<std::array<double, 2>, 4>& C) {
    double a = 0;
    for (std::size_t k = 0; k < 4; ++k) a += C[k][0] * C[(k + 1) % 4][1] - C[(k + 1) % 4][0] * C[k][1];
    return a / 2;
}

TEST_F(ElementBlocks, ElementsOverRandomConvexGridBlocksTileTheBlockCounterClockwise) {
    std::mt19937 rng(890);
    std::uniform_real_distribution<double> jitter(-0.45, 0.45);
    const double g = 1 / std::sqrt(3.0);
    for (int trial = 0; trial < 12; ++trial) {
        const bool quadr = trial % 2 == 1;
        SCOPED_TRACE(std::to_string(trial) + (quadr ? " QUADR" : " LINEAR"));
        SetUp();
        nblock = 0;
        ccon.NGNOD = 0;
        std::array<std::array<double, 2>, 4> c{{{0 + jitter(rng), 0 + jitter(rng)}, {4 + jitter(rng), 0 + jitter(rng)},
                                                {4 + jitter(rng), 3 + jitter(rng)}, {0 + jitter(rng), 3 + jitter(rng)}}};
        std::string list;
        for (const auto& p : c) list += std::to_string(p[0]) + "," + std::to_string(p[1]) + ",";
        {
            test::Project p("case1", "POINT=4,IJ=1,1,9,7\n" + list + "\nEND\n");
            rt::TerminalRedirect term("");
            int b = 0;
            bostra::grid(b);
        }
        // The corners as the nodes hold them (the typed digits).
        for (std::size_t k = 0; k < 4; ++k) {
            const int n = frame_at(k == 0 || k == 3 ? 1 : 9, k < 2 ? 1 : 7);
            c[k] = {cnodet.XNOD(n), cnodet.YNOD(n)};
        }
        relem(quadr ? "ILOOP=4\nJLOOP=3\nQUADR,1,1\n" : "ILOOP=8\nJLOOP=6\nLINEAR,1,1\n");
        ASSERT_EQ(ccon.NGELEM, quadr ? 12 : 48);
        const int s = quadr ? 2 : 1;
        double area = 0;
        int nel = 0;
        for (int a = 0; a < (quadr ? 4 : 8); ++a)
            for (int b = 0; b < (quadr ? 3 : 6); ++b) {
                const int i = 1 + a * s, j = 1 + b * s;
                const auto r = row(++nel);
                if (quadr)
                    EXPECT_EQ(r, (std::array<int, 9>{frame_at(i, j), frame_at(i + 2, j), frame_at(i + 2, j + 2), frame_at(i, j + 2), frame_at(i + 1, j),
                                                     frame_at(i + 2, j + 1), frame_at(i + 1, j + 2), frame_at(i, j + 1), frame_at(i + 1, j + 1)}));
                else
                    EXPECT_EQ(r, linear(i, j));
                std::array<std::array<double, 2>, 4> v{};
                for (std::size_t k = 0; k < 4; ++k) v[k] = {cnodet.XNOD(r[k]), cnodet.YNOD(r[k])};
                for (double xi : {-g, g})
                    for (double eta : {-g, g}) EXPECT_GT(jacobian(v, xi, eta), 0.0) << nel;
                area += shoelace(v);
            }
        EXPECT_NEAR(area, shoelace(c), 1e-12 * shoelace(c));
    }
    // The same block with its corners given clockwise is refused.
    SetUp();
    nblock = 0;
    ccon.NGNOD = 0;
    {
        test::Project p("case1", "POINT=4,IJ=1,1,3,3\n0,0,0,2,2,2,2,0\nEND\n");
        rt::TerminalRedirect term("");
        int b = 0;
        bostra::grid(b);
    }
    const auto r = relem("ILOOP=2\nJLOOP=2\nLINEAR,1,1\n");
    EXPECT_TRUE(test::has(r.listing, "** ELEMENTS DEFINED WITH CLOCKWISE NODE NUMBERING\n"));
    EXPECT_EQ(ccon.NGELEM, 0);
    EXPECT_EQ(nblock, 0);
}

}  // namespace
