// The BOUNDARY level on the generator's stores: boundary lines, numbers and names, curve codes,
// and the mesh its END leaves (merged nodes, neighbours, renumbered nodes), checked by the
// generator mesh checker after every END.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/generator/mgtools/idfc.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_gencheck.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cbcons;
using bostra::cbcons1;
using bostra::ccon;
using bostra::cgeomtyp;
using bostra::idfc;

struct Boundary : ::testing::Test {
    std::vector<int> redraws;
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cnodix = {};
        bostra::idfc = {};
        bostra::locals = {};
        bostra::cbcons2 = {};
        bostra::init_node_store();
        bostra::cregion();
        bostra::plot_services() = {};
        bostra::plot_services().graphm = [this](int mode) { redraws.push_back(mode); };
    }
    void TearDown() override { bostra::plot_services() = {}; }
    struct Result {
        std::string terminal, listing, log;
        int status;
    };
    // Runs COMMAND on the cards DECK (END added unless OPEN) from a project deck, the terminal
    // answering go; or with TYPED on cards typed at the terminal.
    template <class F>
    Result run(F command, const std::string& deck, bool typed = false) {
        test::Project p("case1", typed ? "" : deck);
        if (typed) ffld::cinout.IN = ffld::cinout.ITERM;
        ffld::iodati.INDENT = 1;
        rt::TerminalRedirect term(typed ? deck : test::go_lines(40));
        const int status = test::stop_status(command);
        rt::units().flush_all();
        return {term.output(), test::read_file("decks/case1.err"), test::read_file("decks/case1.out"), status};
    }
    void nodes(const std::string& cards) {
        int b = 0;
        EXPECT_EQ(run([&b] { bostra::grid(b); }, cards + "END\n").status, -1);
    }
    void elements(const std::string& cards) {
        int b = 0;
        const auto r = run([&b] { bostra::relem(b); }, cards + "END\n");
        EXPECT_EQ(r.listing, "");
    }
    Result boundary(const std::string& cards, bool typed = false) {
        return run([] { bostra::bcons(); }, cards, typed);
    }
    // One region: a 5 x 4 lattice over [0,4] x [0,3] with its 12 elements.
    void block() {
        nodes("POINT=4,IJ=1,1,5,4\n0,0,4,0,4,3,0,3\n");
        elements("ILOOP=4\nJLOOP=3\nLINEAR,1,1\n");
    }
};

const std::string kSides = "IJ=1,1,5,1\nIJ=5,1,5,4\nIJ=1,4,5,4\nIJ=1,1,1,4\n";

TEST_F(Boundary, LinesNumbersAndNames) {
    block();
    const auto before = test::generator_snapshot();
    const auto r = boundary("BOUNDARY=3\nIJ=1,1,5,1\nIJ=5,4,5,1\nBOUNDARY=WALL\nIJ=1,4,5,4\nBOUNDARY=WALL,IJ=1,1,1,4\nEND\n");
    EXPECT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(r.listing, "");
    ASSERT_EQ(cbcons.NBLINE, 4);
    EXPECT_EQ(cbcons.NBLN(1), -3);
    EXPECT_EQ(cbcons.NBLN(2), -3);
    // Bounds in either order.
    EXPECT_EQ((std::vector<int>{cbcons.IBMIN(2), cbcons.JBMIN(2), cbcons.IBMAX(2), cbcons.JBMAX(2)}),
              (std::vector<int>{5, 1, 5, 4}));
    // A name takes the number after the lines so far unless a boundary has it: 3 is taken.
    EXPECT_EQ(cbcons.NBLN(3), -4);
    EXPECT_EQ(cbcons1.BNAME(4), rt::Text8("WALL"));
    // A second WALL is another boundary.
    EXPECT_EQ(cbcons.NBLN(4), -5);
    EXPECT_EQ(cbcons1.BNAME(5), rt::Text8("WALL"));
    EXPECT_EQ(bostra::cbcons2.NBLAST, 5);
    EXPECT_EQ(cbcons1.BNAME(3), rt::Text8());
    EXPECT_EQ(test::check_generated_mesh(before, 1), "");
    EXPECT_FALSE(test::has(r.terminal, "MATCHING"));
    // The cards are logged as they were read, once each (not as the lines the window shows).
    EXPECT_EQ(r.log, "   BOUNDARY=3\n   IJ=1,1,5,1\n   IJ=5,4,5,1\n   BOUNDARY=WALL\n   IJ=1,4,5,4\n"
                     "   BOUNDARY=WALL,IJ=1,1,1,4\nEND\n");
    EXPECT_TRUE(redraws.empty());  // from a deck the grid is not drawn
}

// BOUNDARY= on an IJ card opens the boundary it names, wherever it stands on the card (it was
// read from the card's second field); a number's fraction is cut.
TEST_F(Boundary, ABoundaryAfterIJOnItsCardIsTheOneItNames) {
    block();
    const auto before = test::generator_snapshot();
    const auto r = boundary("IJ=1,1,5,1,BOUNDARY=3\nIJ=5,1,5,4\nBOUNDARY=1.9\nIJ=1,4,5,4\nIJ=1,1,1,4,BOUNDARY=WALL\nEND\n");
    EXPECT_EQ(r.listing, "");
    ASSERT_EQ(cbcons.NBLINE, 4);
    EXPECT_EQ(cbcons.NBLN(1), -3);
    EXPECT_EQ(cbcons.NBLN(2), -3);
    EXPECT_EQ(cbcons.NBLN(3), -1);
    EXPECT_EQ(cbcons.NBLN(4), -4);
    EXPECT_EQ(cbcons1.BNAME(4), rt::Text8("WALL"));
    EXPECT_EQ(test::check_generated_mesh(before, 1), "");
    // Logged as read, once each.
    EXPECT_EQ(r.log, "   IJ=1,1,5,1,BOUNDARY=3\n   IJ=5,1,5,4\n   BOUNDARY=1.9\n   IJ=1,4,5,4\n   IJ=1,1,1,4,BOUNDARY=WALL\nEND\n");
}

TEST_F(Boundary, NamesTakeFreeNumbersAndNumberCardsKeepNames) {
    block();
    auto before = test::generator_snapshot();
    boundary("BOUNDARY=WALL\nBOUNDARY=ROOF\nBOUNDARY=2\nIJ=1,1,5,1\nBOUNDARY=1\n" + kSides + "END\n");
    EXPECT_EQ(test::check_generated_mesh(before, 1), "");
    EXPECT_EQ(cbcons1.BNAME(1), rt::Text8("WALL"));
    EXPECT_EQ(cbcons1.BNAME(2), rt::Text8("ROOF"));
    EXPECT_EQ(cbcons.NBLN(1), -2);
    EXPECT_EQ(cbcons.NBLN(2), -1);
    // A name given first is boundary 1.
    SetUp();
    block();
    before = test::generator_snapshot();
    boundary("BOUNDARY=WALL\n" + kSides + "END\n");
    EXPECT_EQ(test::check_generated_mesh(before, 1), "");
    EXPECT_EQ(cbcons.NBLN(1), -1);
    EXPECT_EQ(cbcons1.BNAME(1), rt::Text8("WALL"));
}

TEST_F(Boundary, RefusedAndSelectingCards) {
    struct Case {
        std::string card, listing;
        int lines;  // lines the card adds
    };
    // A refusal places the card of the deck (here the card's last line).
    const auto placed = [](const std::string& text, const std::string& card) {
        const std::size_t nl = card.rfind('\n');
        return text + "\n LINE " + (nl == std::string::npos ? "1" : "2") + " OF decks/case1.com: " +
               (nl == std::string::npos ? card : card.substr(nl + 1)) + "\n";
    };
    const Case cases[] = {
        {"BOUNDARY=0", placed("** BOUNDARY NUMBERS MUST BE 0 < X < 11 **", "BOUNDARY=0"), 0},
        {"BOUNDARY=51", placed("** BOUNDARY NUMBERS MUST BE 0 < X < 11 **", "BOUNDARY=51"), 0},
        {"BOUNDARY", placed(" BOUNDARY IS UNREADABLE", "BOUNDARY"), 0},
        {"IJ=1,1,1,4", placed("*** BOUNDARY NUMBER UNDEFINED ***", "IJ=1,1,1,4"), 0},
        {"BOUNDARY=1\nIJ=1,1,1", placed("*** IMIN,JMIN,IMAX,JMAX NOT INTEGERS ***", "BOUNDARY=1\nIJ=1,1,1"), 0},
        {"BOUNDARY=1\n1,1,1,4", placed("*** OPTION \"IJ\" IS MISSING ***", "BOUNDARY=1\n1,1,1,4"), 0},
        {"BOUNDARY=1\nIJ=1,1,5,4", placed("****ERROR CONSTANT I OR J MUST BE SPECIFIED****", "BOUNDARY=1\nIJ=1,1,5,4"), 0},
        {"BOUNDARY=1\nIJ=4,4,4,4", "", 1},
        {"BOUNDARY=1,IJ=1,1,1,4", "", 1},
        // A REGION or PLOT card takes nothing else: its IJ is named as a name it does not know.
        {"BOUNDARY=1\nREGION=1,IJ=1,1,1,4", "*** UNKNOWN NAME IJ ***\n LINE 2 OF decks/case1.com: REGION=1,IJ=1,1,1,4\n", 0},
        {"BOUNDARY=1\nPLOT,IJ=1,1,1,4", "*** UNKNOWN NAME IJ ***\n LINE 2 OF decks/case1.com: PLOT,IJ=1,1,1,4\n", 0},
        // The options of the grid that the terminal redraws are the card's; REGION there is the
        // redraw's labels, and takes no region.
        {"BOUNDARY=1\nIJ=1,1,1,4,NODE,ZOOM,REGION", "", 1},
        {"BOUNDARY=1\nIJ=1,1,1,4,REGION=2", "REGION TAKES NOTHING MORE ON ITS CARD: 2\n LINE 2 OF decks/case1.com: IJ=1,1,1,4,REGION=2\n", 0},
        // A card of the deck that is none of the level's.
        {"BOUNDARIES=1", "*** UNKNOWN COMMAND BOUNDARIES ***\n LINE 1 OF decks/case1.com: BOUNDARIES=1\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        SetUp();
        block();
        const auto before = test::generator_snapshot();
        const auto r = boundary(c.card + "\nBOUNDARY=9\n" + kSides + "END\n");
        EXPECT_EQ(r.listing, c.listing);
        EXPECT_EQ(cbcons.NBLINE, 4 + c.lines);
        EXPECT_EQ(test::check_generated_mesh(before, 1), "");
    }
}

TEST_F(Boundary, TheReminderAndTheRedrawsAtTheTerminal) {
    block();
    const auto before = test::generator_snapshot();
    const auto r = boundary("BOUNDARY=1\nIJ=1,1,5,4\ngo\nBOUNDARY=77\ngo\n" + kSides + "PLOT\nEND\n", true);
    EXPECT_EQ(test::check_generated_mesh(before, 1), "");
    EXPECT_TRUE(test::in_order(r.terminal, {"****ERROR CONSTANT I OR J MUST BE SPECIFIED****\n",
                                            " FORMAT  {BOUNDARY=N},IJ=IMIN,JMIN,IMAX,JMAX\n",
                                            "** BOUNDARY NUMBERS MUST BE 0 < X < 11 **\n"}))
        << r.terminal;
    EXPECT_EQ(test::count_of(r.terminal, " FORMAT  {BOUNDARY"), 1);
    // Entry, the refused card, each line, then PLOT's drawing on request.
    EXPECT_EQ(redraws, (std::vector<int>{1, 1, 1, 1, 1, 1, 0}));
}

TEST_F(Boundary, AMissingSideKeepsTheLevelOpenUntilItsLineIsGiven) {
    block();
    const auto before = test::generator_snapshot();
    auto r = boundary("BOUNDARY=1\nIJ=1,1,5,1\nIJ=5,1,5,4\nIJ=1,4,5,4\nEND\ngo\ngo\ngo\nIJ=1,1,1,4\nEND\n", true);
    EXPECT_EQ(r.status, -1) << r.terminal;
    const std::string head = "*** BOUNDARY NOT DEFINED FOR ELEMENT #";
    EXPECT_TRUE(test::in_order(
        r.terminal, {head + "  1\n", " FACE=  4 I CONSTANT LINE=  1 REGION=  1\n", head + "  2\n",
                     " FACE=  4 I CONSTANT LINE=  1 REGION=  1\n", head + "  3\n", " FACE=  4 I CONSTANT LINE=  1 REGION=  1\n"}))
        << r.terminal;
    EXPECT_EQ(test::count_of(r.terminal, head), 3);
    EXPECT_EQ(ffld::chelp.ITOPIC, 127);
    EXPECT_EQ(test::check_generated_mesh(before, 1), "");
    EXPECT_EQ(ffld::iodati.INDENT, 1);
}

TEST_F(Boundary, ALineBetweenTwoElementsIsInterior) {
    block();
    const auto before = test::generator_snapshot();
    boundary("BOUNDARY=1\n" + kSides + "BOUNDARY=2\nIJ=1,2,5,2\nEND\n");
    EXPECT_EQ(test::check_generated_mesh(before, 1), "");
    // Element 1 (origin (1,1)) has element 2 (origin (1,2)) across its side 3.
    EXPECT_EQ(idfc.NEIGH(3, 1), 2);
    EXPECT_EQ(idfc.NEIGH(1, 2), 1);
    EXPECT_EQ(idfc.NEIGH(1, 1), -1);
}

TEST_F(Boundary, CurveCodesOfTheBoundaries) {
    // The nodes of the line j = 1 between its ends follow curve line 1, an ellipse (code 101);
    // those of i = 5, curve line 2 (code 102).
    block();
    for (int s = 1; s <= bostra::kMaxGeneratorNodes; ++s) {
        auto& c = bostra::cnodet;
        if (c.JNOD(s) == 1 && c.INOD(s) >= 2 && c.INOD(s) <= 4) c.KCURV(s) = 101;
        if (c.INOD(s) == 5 && c.JNOD(s) >= 2 && c.JNOD(s) <= 3) c.KCURV(s) = 102;
    }
    bostra::cnodix = {};
    const auto before = test::generator_snapshot();
    boundary("BOUNDARY=1\nIJ=1,1,5,1\nBOUNDARY=2\nIJ=1,1,5,1\nIJ=5,1,5,4\nBOUNDARY=3\nIJ=1,4,5,4\n"
             "BOUNDARY=4\nIJ=1,1,1,4\nBOUNDARY=5\nIJ=2,1,3,1\nBOUNDARY=6\nIJ=3,1,5,1\nEND\n");
    EXPECT_EQ(cgeomtyp.IBCURV(1), 101);
    EXPECT_EQ(cgeomtyp.IBCURV(2), 0);  // two codes
    EXPECT_EQ(cgeomtyp.IBCURV(3), 0);  // straight
    EXPECT_EQ(cgeomtyp.IBCURV(5), 0);  // one step
    EXPECT_EQ(cgeomtyp.IBCURV(6), 101);
    EXPECT_EQ(test::check_generated_mesh(before, 1), "");
    // A lattice point of the line without a node: straight.
    SetUp();
    bostra::frame::define(1, 1, 0, 0);
    bostra::frame::define(2, 1, 1, 0);
    bostra::frame::define(4, 1, 3, 0);
    for (int s = 1; s <= bostra::kMaxGeneratorNodes; ++s)
        if (bostra::cnodet.INOD(s) == 2 && bostra::cnodet.JNOD(s) == 1) bostra::cnodet.KCURV(s) = 101;
    bostra::cnodix = {};
    int itype = -1;
    bostra::defgeom(7, 1, 4, 1, 1, 1, itype);
    EXPECT_EQ(itype, 0);
    EXPECT_EQ(cgeomtyp.IBCURV(7), 0);
}

TEST_F(Boundary, BlocksOfTwoRegionsShareTheirCommonEdge) {
    nodes("POINT=4,IJ=1,1,3,3\n0,0,2,0,2,2,0,2\nPOINT=4,IJ=1,1,3,3,REGION=2\n2,0,4,0,4,2,2,2\n");
    elements("ILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=1\nLINEAR,1,1,REGION=2\n");
    ASSERT_EQ(ccon.NGNOD, 18);
    const auto before = test::generator_snapshot();
    const auto r = boundary("BOUNDARY=1\nREGION=1\nIJ=1,1,3,1\nIJ=1,1,1,3\nIJ=1,3,3,3\n"
                            "REGION=2\nIJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nEND\n");
    EXPECT_EQ(r.listing, "");
    EXPECT_EQ(test::count_of(r.terminal, "MATCHING NODE NUMBERS"), 3);
    EXPECT_EQ(bostra::locals.NMATCH, 3);
    EXPECT_EQ(ccon.NGNOD, 15);
    EXPECT_EQ(test::check_generated_mesh(before, 1), "");
}

TEST_F(Boundary, ARingOfFourBlocks) {
    nodes("POINT=4,IJ=1,1,5,2\n-2,-2,2,-2,1,-1,-1,-1\n"
          "POINT=4,IJ=1,1,5,2,REGION=2\n2,-2,2,2,1,1,1,-1\n"
          "POINT=4,IJ=1,1,5,2,REGION=3\n2,2,-2,2,-1,1,1,1\n"
          "POINT=4,IJ=1,1,5,2,REGION=4\n-2,2,-2,-2,-1,-1,-1,1\n");
    elements("ILOOP=4\nLINEAR,1,1,REGION=1\nLINEAR,1,1,REGION=2\nLINEAR,1,1,REGION=3\nLINEAR,1,1,REGION=4\n");
    const auto before = test::generator_snapshot();
    std::string cards = "BOUNDARY=1\n";
    for (int k = 1; k <= 4; ++k) cards += "REGION=" + std::to_string(k) + "\nIJ=1,1,5,1\n";
    cards += "BOUNDARY=2\n";
    for (int k = 1; k <= 4; ++k) cards += "REGION=" + std::to_string(k) + "\nIJ=1,2,5,2\n";
    const auto r = boundary(cards + "END\n");
    EXPECT_EQ(r.listing, "");
    EXPECT_EQ(bostra::locals.NMATCH, 8);
    EXPECT_EQ(ccon.NGNOD, 32);
    EXPECT_EQ(test::check_generated_mesh(before, 0), "");
}

TEST_F(Boundary, TheFiftyFirstLineIsRefused) {
    block();
    const auto before = test::generator_snapshot();
    std::string cards = "BOUNDARY=1\n" + kSides;
    for (int k = 5; k <= 51; ++k) cards += "IJ=1,1,5,1\n";
    const auto r = boundary(cards + "END\n");
    EXPECT_EQ(cbcons.NBLINE, 50);
    EXPECT_EQ(r.listing, "*** TOO BIG: AT MOST 50 BOUNDARY LINES ***\n LINE 52 OF decks/case1.com: IJ=1,1,5,1\n");
    EXPECT_EQ(test::check_generated_mesh(before, 1), "");
}

}  // namespace
