// The cards of GEOMETRY and of its levels ELEMENT, SETS and BOUNDARY, read against their
// declarations, in bostra and quenby: a value that no field of the card takes, and an integer
// beyond the 32-bit integers, refuse the card with the reader's words and its place from a
// deck (the run ends with status 1, the level goes on), and are refused the same way typed at a
// terminal, where the card is typed again; what the levels take as designed (a fraction
// cut, an element 0, an empty sequence, a step of 0, a line off the lattice) is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_generator_cards_e2e {

namespace {

using test::count_of;
using test::has;
using test::in_order;
using test::Program;

// A heat problem's GEOMETRY: a 3 x 3 lattice of nodes over the square (0, 2) x (0, 2), its four
// elements, their outer sides on boundary 1.
const std::string kGeometry = "STANDARD\nHEAT\nGEOMETRY\n";
const std::string kNodes = kGeometry + "NODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,2,0,2,2,0,2\nEND\nEND\n";
const std::string kElementCards = "ILOOP=2\nJLOOP=2\nLINEAR,1,1\n";
const std::string kElements = kNodes + "ELEMENT\n" + kElementCards + "END\n";
const std::string kSideCards = "IJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\n";
const std::string kBoundary = "BOUNDARY\nBOUNDARY=1\n" + kSideCards + "END\n";
// From GEOMETRY back to the main menu, whose END ends the run.
const std::string kLeave = "END\nEND\nEND\nEND\n";

const std::string kBeyond = " IS BEYOND THE INTEGERS -2147483648 .. 2147483647";

// A card refused where it stands: the cards before it, the card, the cards after it (the level
// goes on and the deck ends at the main menu), and the reader's words.
struct Refused {
    const char* level;
    std::string before, card, after, message;
};

std::vector<Refused> refused_cards() {
    const std::string element = kNodes + "ELEMENT\n";
    const std::string element_rest = kElementCards + "END\n" + kLeave;
    const std::string boundary = kElements + "BOUNDARY\n";
    const std::string boundary_open = boundary + "BOUNDARY=1\n";
    const std::string boundary_rest = kSideCards + "END\n" + kLeave;
    const std::string sets = kElements + "SETS\nELSET=A\n";
    const std::string sets_rest = "ADD,1\nEND\n" + kBoundary + kLeave;
    return {
        // A value more.
        {"ELEMENT", element, "ILOOP=4,5", element_rest, "ILOOP TAKES NOTHING MORE ON ITS CARD: 5"},
        {"ELEMENT", element, "LINEAR,1,1,7,REGION=1", element_rest, "LINEAR TAKES NOTHING MORE ON ITS CARD: 7"},
        {"ELEMENT", element, "REGION=2,3", element_rest, "REGION TAKES NOTHING MORE ON ITS CARD: 3"},
        {"ELEMENT", element, "LINEAR,1,1,STEP=1,1,2", element_rest, "STEP TAKES NOTHING MORE ON ITS CARD: 2"},
        {"BOUNDARY", boundary, "BOUNDARY=4,5", "BOUNDARY=1\n" + boundary_rest, "BOUNDARY TAKES NOTHING MORE ON ITS CARD: 5"},
        {"BOUNDARY", boundary_open, "REGION=2,3", boundary_rest, "REGION TAKES NOTHING MORE ON ITS CARD: 3"},
        {"BOUNDARY", boundary_open, "IJ=1,1,5,1,7", boundary_rest, "IJ TAKES NOTHING MORE ON ITS CARD: 7"},
        {"SETS", sets, "ADD,1,2", sets_rest, "ADD TAKES NOTHING MORE ON ITS CARD: 2"},
        {"SETS", sets, "ADD,1,LOOP=2,3", sets_rest, "LOOP TAKES NOTHING MORE ON ITS CARD: 3"},
        {"SETS", kElements + "SETS\n", "ELSET=A,2", "ELSET=A\n" + sets_rest, "ELSET TAKES NOTHING MORE ON ITS CARD: 2"},
        {"GEOMETRY", kElements, "SETS,1", kBoundary + kLeave, "SETS TAKES NOTHING MORE ON ITS CARD: 1"},
        {"GEOMETRY", kElements + kBoundary, "END,GRID=WING,3", kLeave, "GRID TAKES NOTHING MORE ON ITS CARD: 3"},
        // Integers beyond the 32-bit integers, shown as written.
        {"BOUNDARY", boundary_open, "IJ=1,1,1E10,1", boundary_rest, "IMAX = 1E10" + kBeyond},
        {"BOUNDARY", boundary_open, "IJ=1,1,2147483648,1", boundary_rest, "IMAX = 2147483648" + kBeyond},
        {"BOUNDARY", boundary_open, "IJ=-1E10,1,3,1", boundary_rest, "IMIN = -1E10" + kBeyond},
        {"BOUNDARY", boundary, "BOUNDARY=1E10", "BOUNDARY=1\n" + boundary_rest, "BOUNDARY = 1E10" + kBeyond},
        {"ELEMENT", element, "ILOOP=1E10", element_rest, "ILOOP = 1E10" + kBeyond},
        {"ELEMENT", element, "LINEAR,1,-2147483649", element_rest, "JMIN = -2147483649" + kBeyond},
        {"ELEMENT", element, "LINEAR,1,1,STEP=1,4E9", element_rest, "JSTEP = 4E9" + kBeyond},
        {"SETS", sets, "ADD,1E10", sets_rest, "I = 1E10" + kBeyond},
        {"SETS", sets, "ADD,1,LOOP=3E9", sets_rest, "LOOP = 3E9" + kBeyond},
        {"SETS", sets, "ADD,1,STEP=-3E9", sets_rest, "STEP = -3E9" + kBeyond},
    };
}

int line_of(const Refused& c) { return count_of(c.before, "\n") + 1; }

}  // namespace

// From a deck: the message, then the card's place, in the listing too; the level goes on with
// the deck's next card and the run ends with status 1.
TEST(GeneratorCards, ARefusedCardOfADeckNamesItsPlaceAndFailsTheRun) {
    for (const Program& p : test::bostra_and_quenby())
        for (const Refused& c : refused_cards()) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.level + ": " + c.card);
            test::BostraDir dir;
            test::write_file("decks/case1.com", c.before + c.card + "\n" + c.after);
            const auto r = test::run_program(p.exe, "case1\n" + test::go_lines(2), {}, 60);
            const std::string placed =
                c.message + "\n LINE " + std::to_string(line_of(c)) + " OF decks/case1.com: " + c.card + "\n";
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(count_of(r.out, placed), 1) << r.out;
            EXPECT_EQ(count_of(r.out, "FAKE HELP..."), 1) << r.out;
            EXPECT_EQ(test::read_file("decks/case1.err"), placed);
            // The deck's later cards ended the run at the main menu, the mesh built.
            EXPECT_FALSE(has(r.out, "END OF INPUT FILE")) << r.out;
            EXPECT_FALSE(has(r.out, "UNKNOWN")) << r.out;
            EXPECT_TRUE(std::filesystem::exists("output.grid"));
            // The refused card is not in the log.
            EXPECT_FALSE(has(test::read_file("decks/case1.out"), c.card)) << test::read_file("decks/case1.out");
        }
}

// Typed at a terminal: the same words with the help halt, no place; the card is typed again
// (here the deck's next card) and the run ends with status 0.
TEST(GeneratorCards, ARefusedCardTypedIsSaidAndTypedAgain) {
    // A plot typed at the terminal (BOUNDARY's grid) finds no display.
    const test::ScopedEnv no_server("DISPLAY", std::nullopt);
    for (const Program& p : test::bostra_and_quenby())
        for (const Refused& c : refused_cards()) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.level + ": " + c.card);
            test::BostraDir dir;
            test::write_file("decks/c.com", "");
            const auto r = test::run_program_typed(p.exe, "c\n" + c.before + c.card + "\ngo\n" + c.after, {}, 60);
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(count_of(r.out, c.message + "\nFAKE HELP...\n"), 1) << r.out;
            EXPECT_FALSE(has(r.out, " LINE ")) << r.out;
            EXPECT_FALSE(has(r.out, "TERMINATED")) << r.out;
            EXPECT_TRUE(std::filesystem::exists("output.grid"));
        }
}

namespace {

// The neighbour records of a grid file (after " INITIAL NUMBER OF ELEMENTS = " and its count).
std::string neighbours(const std::string& grid) {
    const std::size_t at = grid.find(" INITIAL NUMBER OF ELEMENTS = ");
    const std::size_t from = grid.find('\n', grid.find('\n', at) + 1) + 1;
    return grid.substr(from, grid.find("THEIR FIRST-BORN SONS") - from);
}

}  // namespace

// What the levels take by design: BOUNDARY=1.5 is boundary 1; SETS' ADD,0 (element 0, which
// matches none), LOOP= of 0 or less (no element) and STEP=0 (the element again) add what they
// say and refuse nothing; a line of IJ=0 or -1 lies off the lattice and is taken, and END then
// finds the sides it was meant for without a number.
TEST(GeneratorCards, WhatThePartsPrescribeIsTaken) {
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir;
        test::write_file("decks/case1.com", kElements + "SETS\nELSET=A\nADD,0\nADD,1,LOOP=0\nADD,1,LOOP=-3\nADD,2,STEP=0,LOOP=2\n"
                                                       "END\nBOUNDARY\nBOUNDARY=1.5\n" + kSideCards + "END\n" + kLeave);
        auto r = test::run_program(p.exe, "case1\n", {}, 60);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(test::read_file("decks/case1.err"), "");
        EXPECT_TRUE(has(test::read_file("decks/case1.out"), "   ADD,2,STEP=0,LOOP=2\n"));
        // Every outer side of the four elements on boundary 1.
        const std::string n = neighbours(test::read_file("output.grid"));
        EXPECT_EQ(count_of(n, "      -1"), 8) << n;
        EXPECT_EQ(count_of(n, "\n"), 4) << n;

        // A line at i = 0 (or j = -1) is taken; END names each side it left without a number, and
        // the deck's run ends with status 1 once the missing line is given.
        test::write_file("decks/case1.com", kElements + "BOUNDARY\nBOUNDARY=1\nIJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\n"
                                                       "IJ=0,1,0,3\nIJ=1,-1,3,-1\nEND\nIJ=1,1,1,3\nEND\n" + kLeave);
        r = test::run_program(p.exe, "case1\n" + test::go_lines(2), {}, 60);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(count_of(r.out, "*** BOUNDARY NOT DEFINED FOR ELEMENT #"), 2) << r.out;
        EXPECT_TRUE(in_order(r.out, {"*** BOUNDARY NOT DEFINED FOR ELEMENT #  1\n FACE=  4 I CONSTANT LINE=  1 REGION=  1\n"}))
            << r.out;
        EXPECT_FALSE(has(r.out, " LINE 1")) << r.out;  // no card refused
        EXPECT_TRUE(std::filesystem::exists("output.grid"));
    }
}

namespace {

// The lines of the trace file PATH.
std::vector<std::string> trace_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// A deck through GEOMETRY, ELEMENT, SETS and BOUNDARY, refused cards among its cards, leaves in
// the reader's trace a verdict for each card of these levels and no read outside their
// declarations.
TEST(GeneratorCards, TheLevelsReadNothingOutsideTheirDeclarations) {
    test::BostraDir dir;
    const std::string deck = kNodes + "ELEMENT\nILOOP=2\nJLOOP=2,5\nJLOOP=2\nLINEAR,1,1,STEP=1,1,REGION=1\nREGION=1\nIENDLOOP\n"
                                      "JENDLOOP\nENDLOOPS\nEND\nSETS\nELSET=A\nADD,1,LOOP=2,STEP=1\nADDD\nPROFILE=P\n"
                                      "ADD,1,SIDE=1\nADD,SIDE=2\nEND\nBOUNDARY\nBOUNDARY=WALL,IJ=1,1,3,1\nREGION=1\nIJ=3,1,3,3,7\n"
                                      "IJ=3,1,3,3\nIJ=1,3,3,3,BOUNDARY=2\nBOUNDARY=3\nIJ=1,1,1,3\nEND\nEND,GRID=TRACE\n" +
                             std::string("END\nEND\nEND\n");
    test::write_file("decks/case1.com", deck);
    const std::string trace = (std::filesystem::current_path() / "trace").string();
    const test::ScopedEnv traced("FE2D_CARD_TRACE", trace);
    const auto r = test::run_program(test::bostra_exe(), "case1\n" + test::go_lines(8), {}, 60);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(std::filesystem::exists("trace.grid"));
    // The lines of the deck that GEOMETRY and its four levels read: GEOMETRY's NODES card, and
    // those after NODES' END up to GEOMETRY's END (GEOMETRY is the module menu's card, GRID's
    // cards another level's).
    const int geometry = 4;
    const int last = count_of(deck, "\n") - 3;
    const std::string place = " OF decks/case1.com: ";
    std::set<int> judged;
    for (const std::string& line : trace_lines(trace)) {
        const std::size_t at = line.find(" LINE ");
        if (at == std::string::npos || !has(line, place)) continue;
        const int n = std::stoi(line.substr(at + 6));
        if (n != geometry && (n <= count_of(kNodes, "\n") || n > last)) continue;
        EXPECT_FALSE(has(line, "UNDECLARED")) << line;
        if (has(line, "CARD ")) judged.insert(n);
    }
    // Every card of the levels was taken or refused by the reader, but the misspelt command.
    const int misspelt = count_of(deck.substr(0, deck.find("ADDD\n")), "\n") + 1;
    for (int n = count_of(kNodes, "\n") + 1; n <= last; ++n)
        if (n != misspelt) {
            EXPECT_EQ(judged.count(n), 1u) << "line " << n;
        }
    EXPECT_EQ(judged.count(geometry), 1u);
    EXPECT_TRUE(in_order(r.out, {"JLOOP TAKES NOTHING MORE ON ITS CARD: 5\n", "*** UNKNOWN COMMAND ADDD ***\n",
                                 "*** STARTING ELEMENT NOT DEFINED\n", "IJ TAKES NOTHING MORE ON ITS CARD: 7\n"}))
        << r.out;

    // Typed, where BOUNDARY redraws the grid with the options of its cards: no value is read
    // that the card's declaration does not hold.
    std::filesystem::remove(trace);
    test::write_file("decks/c.com", "");
    std::string typed = deck;
    for (const std::string refused : {"\nJLOOP=2,5\n", "\nREGION=1\n", "\nADDD\n", "\nADD,SIDE=2\n", "\nIJ=3,1,3,3,7\n"})
        test::replace_first(typed, refused, refused + "go\n");
    const test::ScopedEnv no_server("DISPLAY", std::nullopt);
    const auto t = test::run_program_typed(test::bostra_exe(), "c\n" + typed + "END\n", {}, 60);
    EXPECT_EQ(t.status, 0) << t.out;
    EXPECT_EQ(count_of(t.out, "FAKE HELP..."), 5) << t.out;
    // The deck's line of each typed line (0 for the project's name and the answers to the halts).
    std::vector<int> deck_line{0, 0};
    {
        std::istringstream in(typed);
        int n = 0;
        for (std::string line; std::getline(in, line);) deck_line.push_back(line == "go" ? 0 : ++n);
    }
    int cards = 0;
    const std::string terminal = " OF THE TERMINAL INPUT: ";
    for (const std::string& line : trace_lines(trace)) {
        EXPECT_FALSE(has(line, "UNDECLARED READ")) << line;
        const std::size_t at = line.find(" LINE ");
        if (!has(line, "CARD ") || at == std::string::npos || !has(line, terminal)) continue;
        const std::size_t k = static_cast<std::size_t>(std::stoi(line.substr(at + 6)));
        const int n = k < deck_line.size() ? deck_line[k] : 0;
        if (n == geometry || (n > count_of(kNodes, "\n") && n <= last)) ++cards;
    }
    // The same cards, each taken or refused, and the misspelt ADDD, which typed is taken as an
    // addition card and answered with the format.
    EXPECT_EQ(cards, static_cast<int>(judged.size()) + 1);
}

}  // namespace bostra_generator_cards_e2e
