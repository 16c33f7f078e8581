// Refused cards with their message, their place and the run's status, end to end in bostra and
// quenby: from a deck the message, then " LINE n OF decks/x.com: <card>", the help halt, and the
// run goes on and ends with status 1; typed at a terminal the message and the halt without a
// place, the card typed again, and the run ends with status 0. Beside them what the levels keep
// as they were (a fraction cut, an EVAL line's blanks dropped, a negative MAXTIME).
//
// The rows here are the cases no other test pins. Those pinned elsewhere, with message, place
// and status, from a deck and typed, in both programs:
// - GRID's corner list of nine numbers, POINT=4,IJ=1,1,5,5,7, GRID,CURV,0,0: nodes_cards_e2e.cpp;
// - ILOOP=4,5, LINEAR,1,1,7,REGION=1, REGION=2,3, BOUNDARY=4,5, ADD,1,2, BOUNDARY's IJ=1,1,1E10,1,
//   IJ=1,1,2147483648,1 and IJ=-1E10,1,3,1: bostra_generator_cards_e2e.cpp (and its
//   WhatThePartsPrescribeIsTaken: BOUNDARY=1.5 from a deck, ADD,0, LOOP=0, STEP=0, IJ=0 failing
//   at END);
// - POST's TWODIM,COMPONENT=2,7: post_cards_e2e.cpp;
// - the post-processing menu's NEL,1E10, NEL with 0 and 99999, COMP with 0, -1 and 1E10,
//   PROFILE=2,COMP,8,LASER=DFLOOR; NEL,-1 and MAX=%A (A infinite) from a deck; COMP,13:
//   bostra_post_cards_e2e.cpp;
// - a misspelt name of EXECUTE from a deck (IUNFOX, ALPHX: both lines before the place and the
//   halt): bostra_flow_e2e.cpp's BadCardsEndADeckRunAndAreAskedAgainAtTheTerminal;
// - an EVAL file of 120 assignments: declared_menus_e2e.cpp;
// - names leaving their folder, project names, pictures without their files (narvel's too),
//   a card continued past the end of its file: names_and_ends_e2e.cpp; a replay of logs holding
//   long values of every level (IJ=1,5,1000,5 among them): log_replay_e2e.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace refusal_table_e2e {

namespace {

namespace fs = std::filesystem;

using test::count_of;
using test::has;

const std::string kHalt = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";

// The line of TEXT (1-based) that is LINE whole; 0 when none is.
int line_of(const std::string& TEXT, const std::string& LINE) {
    const std::size_t at = ("\n" + TEXT).find("\n" + LINE + "\n");
    return at == std::string::npos ? 0 : count_of(TEXT.substr(0, at), "\n") + 1;
}

// A refused card, and the card that, typed again (or the deck's next card), does what it meant.
struct Row {
    const char* card;
    std::string message;
    const char* again;
    bool logged = true;  // the card typed again is logged (MESH logs its changes, not a choice)
};

// The neighbour records of a grid file (after " INITIAL NUMBER OF ELEMENTS = " and its count).
std::string neighbours(const std::string& grid) {
    const std::size_t at = grid.find(" INITIAL NUMBER OF ELEMENTS = ");
    const std::size_t from = grid.find('\n', grid.find('\n', at) + 1) + 1;
    return grid.substr(from, grid.find("THEIR FIRST-BORN SONS") - from);
}

}  // namespace

// BOUNDARY and MESH of a 2 x 2 square: text after the '/' that continues a card, a value more
// on MESH's cards, an element beyond the integers, and REFINE,0 (no element: MESH's own
// message, placed as its other refusals are). One run holds them all: each refusal lets the run
// go on, and the card after it does what the refused one meant. Kept by design:
// BOUNDARY=1.5 is boundary 1 (every outer side on it), and an EVAL line "A B C=3." sets ABC,
// which the retyped IJ card reads.
TEST(RefusalTable, BoundaryAndMeshCards) {
    const std::vector<Row> boundary = {
        {"IJ=1,1,3,1/ 7", "** '/' CONTINUES THE CARD ON THE NEXT LINE: NOTHING MAY FOLLOW IT ON ITS LINE: 7", "IJ=1,1,%ABC,1"},
    };
    const std::vector<Row> mesh = {
        {"REFINE,1,2", "REFINE TAKES NOTHING MORE ON ITS CARD: 2", "REFINE,1"},
        {"ENRICH,1,ORDER=2,3", "ORDER TAKES NOTHING MORE ON ITS CARD: 3", "ENRICH,2,ORDER=2"},
        {"PLOT,COMPONENT=1,2", "COMPONENT TAKES NOTHING MORE ON ITS CARD: 2", "COMPONENT=1", false},
        {"COMPONENT=1,3", "COMPONENT TAKES NOTHING MORE ON ITS CARD: 3", "COMPONENT=1", false},
        {"UNREFINE,1E10", "NEL = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", "UNREFINE,1"},
        {"REFINE,0", "** UNKNOWN OPTION ***", "REFINE,3"},
    };
    const auto cards = [](const std::vector<Row>& rows, bool typed) {
        std::string s;
        for (const Row& r : rows) s += std::string(r.card) + "\n" + (typed ? "go\n" : "") + r.again + "\n";
        return s;
    };
    const auto session = [&](bool typed) {
        return "%\nA B C=3.\n%\nSTANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,1,0,1,1,0,1\nEND\nEND\n"
               "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nEND\nBOUNDARY\nBOUNDARY=1.5\n" +
               cards(boundary, typed) + "IJ=3,1,3,3\nIJ=3,3,1,3\nIJ=1,3,1,1\nEND\nMESH\n" + cards(mesh, typed) +
               "END\nEND\nEND\nEND\nEND\n";
    };
    std::vector<Row> all = boundary;
    all.insert(all.end(), mesh.begin(), mesh.end());
    // Typed, BOUNDARY draws its grid and MESH its plot where no display is.
    const test::ScopedEnv display("DISPLAY", std::nullopt), user("UNAME", "tester");
    for (const test::Program& p : test::bostra_and_quenby())
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (typed ? ", typed" : ", from a deck"));
            test::BostraDir dir;
            const std::string deck = session(false);
            test::write_file("decks/d.com", typed ? "" : deck);
            const test::RunResult r = typed ? test::run_program_typed(p.exe, "d\n" + session(true), {}, 60)
                                            : test::run_program(p.exe, "d\n" + test::go_lines(static_cast<int>(all.size())), {}, 60);
            EXPECT_EQ(r.status, typed ? 0 : 1) << r.out;
            EXPECT_EQ(count_of(r.out, "HELP - type go"), static_cast<int>(all.size())) << r.out;
            for (const Row& c : all) {
                const std::string place = " LINE " + std::to_string(line_of(deck, c.card)) + " OF decks/d.com: " + c.card + "\n";
                EXPECT_EQ(count_of(r.out, c.message + "\n" + (typed ? "" : place) + kHalt), 1) << c.card << "\n" << r.out;
                if (!typed) {
                    EXPECT_TRUE(has(test::read_file("decks/d.err"), c.message + "\n" + place)) << c.card;
                }
            }
            EXPECT_FALSE(has(r.out, " LINE 1 OF THE TERMINAL")) << r.out;
            // The deck's cards led back to the main menu, whose END ended the run.
            if (!typed) {
                EXPECT_FALSE(has(r.out, "END OF INPUT FILE")) << r.out;
            }
            EXPECT_FALSE(has(r.out, "NOT DEFINED")) << r.out;
            if (typed) {
                EXPECT_TRUE(has(r.out, " QORN END OF SESSION")) << r.out;
            }
            // Nothing of a refused card is done or logged: each retyped card is logged once, as
            // it was read, and did what it meant (UNREFINE,1 found element 1 refined by REFINE,1,
            // and every element named existed).
            const std::string log = test::read_file("decks/d.out");
            for (const Row& c : all) {
                EXPECT_FALSE(has(log, std::string(c.card) + "\n")) << c.card << "\n" << log;
                EXPECT_EQ(count_of(log, std::string(" ") + c.again + "\n"), c.logged ? 1 : 0) << c.again << "\n" << log;
            }
            EXPECT_FALSE(has(r.out, "HAS NOT BEEN REFINED")) << r.out;
            EXPECT_FALSE(has(r.out, "DOES NOT EXIST")) << r.out;
            // BOUNDARY=1.5 was boundary 1: all eight outer sides of the four elements on it.
            const std::string n = neighbours(test::read_file("output.grid"));
            EXPECT_EQ(count_of(n, "      -1"), 8) << n;
        }
}

namespace {

// The flow example with the first block's MAXTIME=-5 (kept: no step is run), whose
// post-processing menu after the block is handed to the terminal ("@").
std::string flow_deck() {
    std::string deck = test::flow_example();
    test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=-5\n");
    test::replace_first(deck, "IAVE=0\nEND\n", "IAVE=0\n@\nEND\n");
    return deck;
}

}  // namespace

// EXECUTE's misspelt VISCOFF=0.5 where VISCOEFF is asked: from a deck both lines, the unknown
// name and the name that was wanted, come before the card's place and the halt, and the run
// ends there (in READR) with status 1; typed, the name wanted is said and asked again, as for
// any card without it. After it the post-processing menu, typed: NEL,-1 and MAX=%A with A
// infinite are refused, said with the halt and typed again, and the run ends with status 0;
// MAXTIME=-5 ran no step. LASER=1, typed, draws without its file, says so with its line of the
// terminal's input, and the run ends with status 1.
TEST(RefusalTable, ExecuteAndThePostProcessingMenu) {
    const std::string misspelt = "*** UNKNOWN NAME VISCOFF ***\n";
    const std::string wanted = "MISSING DATA, NAME: VISCOEFF\n";
    const test::ScopedEnv display("DISPLAY", std::nullopt), user("UNAME", "tester");
    for (const test::Program& p : test::bostra_and_quenby()) {
        {
            SCOPED_TRACE(std::string(p.name) + ", VISCOFF from a deck");
            test::TempDir dir;
            std::string deck = test::flow_example();
            test::replace_first(deck, "\nVISCOEFF=0.5\n", "\nVISCOFF=0.5\n");
            test::write_file("decks/flow.com", deck);
            const test::RunResult r = test::run_program(p.exe, "flow\ngo\n", {}, 60);
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(has(r.out, misspelt + wanted + " LINE " + std::to_string(line_of(deck, "VISCOFF=0.5")) +
                                       " OF decks/flow.com: VISCOFF=0.5\n" + kHalt + " *** RUN TERMINATED IN READR"))
                << r.out;
            EXPECT_EQ(count_of(r.out, "HELP - type go"), 1) << r.out;
        }
        {
            SCOPED_TRACE(std::string(p.name) + ", typed");
            test::TempDir dir;
            std::string deck = flow_deck();
            test::replace_first(deck, "\nVISCOEFF=0.5\n", "\n@\n");
            test::write_file("decks/flow.com", deck);
            const test::RunResult r = test::run_program_typed(
                p.exe,
                "flow\nVISCOFF=0.5\nVISCOEFF=0.5\n@\n"
                "NEL,-1\ngo\n%\nA=1E300*1E300\n%\nTWODIM,MAX=%A,LASER=R1\ngo\nTWODIM,COMP=8,LASER=TYPED\n@\n",
                {}, 60);
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_TRUE(test::in_order(r.out, {" SET COEFFICIENT OF ART VISCOSITY: VISCOEFF=?\n", wanted, " VISCOEFF = 0.5\n"}))
                << r.out;
            EXPECT_EQ(count_of(r.out, wanted), 1) << r.out;
            EXPECT_FALSE(has(r.out, misspelt)) << r.out;
            EXPECT_FALSE(has(r.out, "TIME STEP NUMBER")) << r.out;
            EXPECT_EQ(count_of(r.out, "NEL = -1 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED\n" + kHalt), 1) << r.out;
            // The value is no number: the card is refused whole and draws nothing.
            EXPECT_TRUE(test::in_order(r.out, {"\nMAX = ", " IS NOT A NUMBER\n" + kHalt})) << r.out;
            EXPECT_EQ(count_of(r.out, "HELP - type go"), 2) << r.out;
            EXPECT_FALSE(has(r.out, " LINE ")) << r.out;
            EXPECT_FALSE(has(r.out, "NaN")) << r.out;
            EXPECT_FALSE(fs::exists("print/r1"));
            EXPECT_TRUE(fs::exists("print/typed"));
        }
        {
            SCOPED_TRACE(std::string(p.name) + ", LASER=1 typed");
            test::TempDir dir;
            test::write_file("decks/flow.com", flow_deck());
            const test::RunResult r = test::run_program_typed(p.exe, "flow\nLASER=1\ngo\nTWODIM,COMP=8,LASER=TYPED\n@\n", {}, 60);
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(has(r.out, "** THE PICTURE IS DRAWN WITHOUT ITS FILE: LASER= NAMES NO FILE (LASER=NAME WRITES "
                                   "print/name)\n LINE 2 OF THE TERMINAL INPUT: LASER=1\n" + kHalt))
                << r.out;
            EXPECT_EQ(count_of(r.out, "HELP - type go"), 1) << r.out;
            EXPECT_TRUE(fs::exists("print/typed"));
            EXPECT_FALSE(fs::exists("print/1"));
        }
    }
}

}  // namespace refusal_table_e2e
