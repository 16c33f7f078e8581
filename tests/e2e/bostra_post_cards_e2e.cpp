// The flow run's post-processing menu reads each line against what its words and the options of
// its plots take: a line holding a value nothing takes, an integer beyond the 32-bit integers, a
// number that is not finite, a word nobody knows, an element or a quantity that is none, or a
// profile that does not exist is refused as a whole (nothing of it is drawn); from a deck the
// message names the line, and the run ends with status 1, typed at a terminal the line is typed
// again. What the menu keeps by design stays: COMP,13 and an empty COMP, DIVISION outside 0 .. 5, MIN
// above MAX, and LEVEL outside 1 .. 17 (13 levels, said, status 0). In bostra and in quenby.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_post_cards_e2e {

namespace {

namespace fs = std::filesystem;

// The flow example with a profile WALL along its floor and no time steps; its first
// post-processing menu reads LINES, then draws the pressure into print/after and ends.
std::string post_deck(const std::string& lines) {
    std::string deck = test::flow_example();
    test::replace_first(deck, "END\nBOUNDARY\n",
                        "END\nSETS\nPROFILE=WALL\nADD,1,SIDE=1,LOOP=4,STEP=4\nADD,17,SIDE=1,LOOP=8,STEP=4\nEND\nBOUNDARY\n");
    test::replace_first(deck, "MAXTIME=30", "MAXTIME=0");
    test::replace_first(deck, "EPSPENAL=0.001\n", "EPSPENAL=0.001\n" + lines + "TWODIM,COMP=8,LASER=AFTER\n");
    return deck;
}

// The line of the deck that holds TEXT as a whole line (1 ..).
int line_of(const std::string& deck, const std::string& text) {
    std::istringstream in(deck);
    int n = 0;
    for (std::string l; std::getline(in, l);) {
        ++n;
        if (l == text) return n;
    }
    return 0;
}

struct Refused {
    const char* name;
    std::string before;  // lines the deck holds before the card (an EVAL block)
    std::string card;
    std::string message;
    std::string file;  // a file the card would have written, which it does not
    std::string typed = {};  // the message typed at the terminal, where it differs
};

// The cases of the issue: each refused card keeps its message, gains its place, and ends the
// run with status 1; nothing of it is done.
const std::vector<Refused>& refused_cases() {
    static const std::vector<Refused> kCases = {
        {"NEL beyond the integers", "", "NEL,1E10", "NEL = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", ""},
        {"NEL 0", "", "NEL,0,LASER=R1", "NEL = 0 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED", "print/r1"},
        {"NEL -1", "", "NEL,-1", "NEL = -1 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED", ""},
        {"NEL of no element", "", "NEL,99999", "NEL = 99999 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED", ""},
        {"NEL left off", "", "NEL", "NEL = 0 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED", ""},
        {"COMP 0", "", "TWODIM,COMP,0,LASER=R1", "COMP = 0 IS NO QUANTITY: COMP = 5 KEPT", "print/r1"},
        {"COMP -1", "", "COMP=-1", "COMP = -1 IS NO QUANTITY: COMP = 5 KEPT", ""},
        {"COMP beyond the integers", "", "COMP,1E10,LASER=R1",
         "COMP = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", "print/r1"},
        {"a level count beyond the integers", "", "TWODIM,LEVEL=1E30,LASER=R1",
         "LEVEL = 1E30 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", "print/r1"},
        {"a subdivision beyond the integers", "", "DIVISION=-3E9",
         "DIVISION = -3E9 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", ""},
        {"MAX of an infinite value", "%\nA=1E300*1E300\n%\n", "TWODIM,MAX=%A,LASER=R1", " IS NOT A NUMBER", "print/r1"},
        {"MIN that is no number", "", "TWODIM,MIN=LOW", "MIN = LOW IS NOT A NUMBER", ""},
        // The profile table's selection makes profile 1 current after the refusal, and the plot
        // draws it, as designed; the run fails all the same.
        {"a profile that does not exist", "", "PROFILE=2,COMP,8,LASER=DFLOOR", "** UNKNOWN PROFILE **", ""},
        {"a value more after COMP", "", "COMP,8,9,LASER=R1", "COMP TAKES NOTHING MORE ON ITS CARD: 9", "print/r1"},
        {"a value more after EYE", "", "TRIDIM,EYE=1,1,1,5", "EYE TAKES NOTHING MORE ON ITS CARD: 5", ""},
        {"a value more before any word", "", "7,TWODIM", "THE PLOT LINE TAKES NOTHING MORE ON ITS CARD: 7", ""},
        {"an option given twice", "", "TWODIM,LEVEL=5,LEVEL=6", "LEVEL STANDS MORE THAN ONCE ON ITS CARD", ""},
        {"a misspelt option", "", "TWODIM,COMP=8,LASER=R1,LEVLE=5", "*** UNKNOWN NAME LEVLE ***", "print/r1"},
        {"a command the menu does not know", "", "TWODIN,COMP,8,LASER=R1", "*** UNKNOWN COMMAND TWODIN ***", "print/r1",
         "*** UNKNOWN NAME TWODIN ***"},
        {"a misspelt plot word", "", "TWODIM,VECTR", "*** UNKNOWN NAME VECTR ***", ""},
        {"a word after SWITCH", "", "SWITCH,TWODIM", "*** UNKNOWN NAME TWODIM ***", ""},
    };
    return kCases;
}

TEST(BostraPostCards, ARefusedLineNamesItsPlaceAndFailsTheRun) {
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Refused& c : refused_cases()) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            test::TempDir dir;
            const std::string deck = post_deck(c.before + c.card + "\n");
            test::write_file("decks/flow.com", deck);
            const auto r = test::run_program(p.exe, "flow\ngo\n\n\n", {}, 60);
            EXPECT_EQ(r.status, 1) << r.out;
            const std::string place = " LINE " + std::to_string(line_of(deck, c.card)) + " OF decks/flow.com: " + c.card + "\n";
            EXPECT_TRUE(test::in_order(r.out, {c.message + "\n" + place, "MORE ITERATIONS"})) << r.out;
            // The card's own fault comes first, alone: no word of a declared option is named.
            EXPECT_EQ(test::count_of(r.out, "\n LINE "), 1) << r.out;
            EXPECT_EQ(test::count_of(r.out, "HELP - type go"), 1) << r.out;
            if (!c.file.empty()) {
                EXPECT_FALSE(fs::exists(c.file)) << c.file;
            }
            // The run went on after go: the next line drew its picture.
            EXPECT_TRUE(fs::exists("print/after"));
            EXPECT_FALSE(test::has(r.out, "NaN")) << r.out;
        }
    }
}

// A card that another menu's line would refuse and that the menu gives a meaning to stays as it
// was: drawn, and the run ends with status 0.
TEST(BostraPostCards, WhatThePartsPrescribeStays) {
    struct Kept {
        const char* name;
        std::string card;
        std::string shown;  // a line the drawing shows
    };
    const Kept cases[] = {
        {"the post-processed heat flux", "TWODIM,COMP,13,LASER=K1", " MAPCNC 1..."},
        {"COMP without a value", "TWODIM,COMP,LASER=K1", " MAPCNC 1..."},
        {"COMP with an empty value", "TWODIM,COMP=,LASER=K1", " MAPCNC 1..."},
        {"COMP followed by a word of the line", "COMP,TWODIM,LASER=K1", " MAPCNC 1..."},
        {"a subdivision outside 0 to 5", "TWODIM,DIVISION=9,LASER=K1", " MAPCNC 1..."},
        {"a subdivision far outside, within the integers", "TWODIM,DIVISION=-2000000000,LASER=K1", " MAPCNC 1..."},
        {"MIN above MAX", "TWODIM,MIN=2,MAX=1,LASER=K1", " FN= 2.0 1.923076923076923"},
        {"a level count outside 1 to 17", "TWODIM,LEVEL=30,LASER=K1", "** LEVEL MUST LIE BETWEEN 1 AND 17: 13 LEVELS TAKEN **"},
    };
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Kept& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            test::TempDir dir;
            test::write_file("decks/flow.com", post_deck(c.card + "\n"));
            const auto r = test::run_program(p.exe, "flow\ngo\n\n\n", {}, 60);
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_TRUE(test::has(r.out, c.shown)) << r.out;
            EXPECT_FALSE(test::has(r.out, "\n LINE ")) << r.out;
            EXPECT_TRUE(fs::exists("print/k1"));
            EXPECT_TRUE(fs::exists("print/after"));
        }
    }
}

// Typed at a terminal (the deck hands the menu over with @), a refused line says why, with no
// place, and is typed again; the session goes on to its end with status 0.
TEST(BostraPostCards, ARefusedLineTypedAtTheTerminalIsTypedAgain) {
    const test::ScopedEnv display("DISPLAY", std::nullopt);
    // The issue's cases and one of each kind of the reader's refusals (the deck's table holds
    // them all).
    const std::vector<std::string> typed = {"NEL beyond the integers", "NEL 0", "NEL of no element", "COMP 0",
                                            "COMP -1", "COMP beyond the integers", "a profile that does not exist",
                                            "a value more after COMP", "a misspelt option", "a command the menu does not know",
                                            "MIN that is no number"};
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Refused& c : refused_cases()) {
            if (std::find(typed.begin(), typed.end(), c.name) == typed.end()) continue;
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            test::TempDir dir;
            test::write_file("decks/flow.com", post_deck("@\n"));
            const auto r =
                test::run_program_typed(p.exe, "flow\n" + c.card + "\ngo\nTWODIM,COMP=8,LASER=TYPED\n@\n", {}, 60);
            EXPECT_EQ(r.status, 0) << r.out;
            const std::string message = c.typed.empty() ? c.message : c.typed;
            EXPECT_TRUE(test::in_order(r.out, {message + "\n", "HELP - type go", "MORE ITERATIONS"})) << r.out;
            EXPECT_FALSE(test::has(r.out, "\n LINE ")) << r.out;
            if (!c.file.empty()) {
                EXPECT_FALSE(fs::exists(c.file)) << c.file;
            }
            EXPECT_TRUE(fs::exists("print/typed"));
            EXPECT_TRUE(fs::exists("print/after"));
        }
    }
}

// Every option of every plot the menu draws is one its line declares: a deck using each of them
// leaves no undeclared read or look-up in the reader's trace, and every line is taken.
TEST(BostraPostCards, EveryPlotOptionIsDeclaredOnTheLine) {
    const std::vector<std::string> lines = {
        "TWODIM,COMP,8,COLOR,LASER=PRESSURE,GRID=ON,ELSET=MESH,NOSCALE,MONO",
        "TWODIM,NO-RESET,RESET,MIN=0,MAX=2,LEVEL=5,DIVISION=2,ZOOM=0,0,1,1",
        "TRIDIM,COMP,5,LASER=DENSITY,EYE=1,2,3,FILL=OFF,RD,YMULT=2,TG=0.5",
        "TRIDIM,ZOO=0,3,0,1,DIVISION=1,NO-RESET,MIN=0,MAX=3,ELSET=MESH,NOART",
        "VECTOR,ARROW,COMP,9,DIVISION=1,LASER=VECTORS,NORM,SCALE,MESH=ON",
        "VECTOR,ZOOM=0,0,1,1,RESET,ELSET=MESH,SCALE=2,MESH=OFF",
        "PROFILE=WALL,COMP,8,LASER=WALL,FLIP-XY,LEVELX=5,LEVELY=6,POINT=3",
        "PROFILE,ZOO=0,0.5,SMOOTH=0.5,NOSCALE,MIN=0,MAX=2,NO-RESET",
        "PROFILE2=WALL,COMP,9,OLDSOL",
        "DUMPPROF,PROFILE=WALL,COMP=8,NEWSOL",
        "NFILE=WDUMP",
        "NEL,3,LEVEL=7,ELSET=MESH,YMULT=2,TG=1,ZOOM=0,3,0,1",
        "DRPLOT,LASER=XYPLOT,LEVELX=4,LEVELY=4,BSPLINE,FACTOR=2,NOSCALE",
        "MESH",
        "PLOT,LASER=FLOWMESH",
        "END",
        "SWITCH",
        "SWITCH",
    };
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::TempDir dir;
        std::string deck = post_deck(text);
        if (std::string(p.name) == "quenby") test::replace_first(deck, "PLOT,LASER=FLOWMESH\n", "PLOT\nNO-LABEL,LASER=FLOWMESH\n");
        test::write_file("decks/flow.com", deck);
        const std::string trace = (fs::current_path() / "trace.txt").string();
        const test::ScopedEnv env("FE2D_CARD_TRACE", trace);
        const auto r = test::run_program(p.exe, "flow\n\n\n", {}, 60);
        EXPECT_EQ(r.status, 0) << r.out;
        std::ifstream in(trace);
        int taken = 0;
        for (std::string l; std::getline(in, l);) {
            static const std::regex kPlace(R"( LINE (\d+) OF decks/flow\.com: )");
            std::smatch m;
            const int line = std::regex_search(l, m, kPlace) ? std::stoi(m[1].str()) : 0;
            const int first = line_of(deck, lines.front()), last = line_of(deck, "TWODIM,COMP=8,LASER=AFTER");
            if (line < first || line > last) continue;
            EXPECT_FALSE(test::has(l, "UNDECLARED")) << l;
            EXPECT_FALSE(test::has(l, "REFUSED")) << l;
            taken += test::has(l, " TAKEN ") ? 1 : 0;
        }
        // Each line of the menu, the mesh menu's PLOT and END; NFILE is an answer.
        EXPECT_EQ(taken, static_cast<int>(lines.size()) - 1 + (std::string(p.name) == "quenby" ? 1 : 0) + 1);
        for (const char* f : {"print/pressure", "print/vectors", "print/wall", "print/xyplot", "print/flowmesh", "WDUMP"})
            EXPECT_TRUE(fs::exists(f)) << f;
    }
}

// GEOMETRY's PLOT reads the grid plot's own line of options (NODE, ELEMENT, NO-LABEL, IJ,
// REGION, ELSET, ZOOM, RESET, LASER) against them: from a deck a refused line names its place,
// draws nothing and the run fails, the deck's next card going to GEOMETRY; typed, it is typed
// again.
TEST(BostraPostCards, TheGridPlotsLineIsReadAgainstItsOptions) {
    const std::string grid = "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,1,0,1,1,0,1\nEND\nEND\n"
                             "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nEND\n";
    struct Line {
        std::string card, message;
    };
    const Line cases[] = {
        {"NODE,FOO,LASER=G1", "*** UNKNOWN NAME FOO ***"},
        {"ELSET=1E10,LASER=G1", "ELSET = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        {"NODE,5,LASER=G1", "NODE TAKES NOTHING MORE ON ITS CARD: 5"},
        {"IJ,ZOOM=0,0,1,1,LASER=G1,ZOOM=0,0,1,1", "ZOOM STANDS MORE THAN ONCE ON ITS CARD"},
    };
    for (const Line& c : cases) {
        SCOPED_TRACE(c.card);
        test::TempDir dir;
        for (const char* d : {"decks", "DECKS", "data", "print"}) fs::create_directories(d);
        test::write_file("config.sys", "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,0\n");
        const std::string deck = grid + "PLOT\n" + c.card + "\nPLOT\nNODE,ELEMENT,REGION,ELSET=MESH,LASER=G2\nEND\nEND\nEND\n";
        test::write_file("decks/case1.com", deck);
        const auto r = test::run_program(test::bostra_exe(), "CASE1\ngo\nEND\n", {}, 60);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(test::has(r.out, c.message + "\n LINE " + std::to_string(line_of(deck, c.card)) +
                                         " OF decks/case1.com: " + c.card + "\n"))
            << r.out;
        EXPECT_EQ(test::count_of(r.out, "\n LINE "), 1) << r.out;
        EXPECT_FALSE(fs::exists("print/g1"));
        EXPECT_TRUE(fs::exists("print/g2"));

        // Typed: said without a place, and the line typed again draws.
        const test::ScopedEnv display("DISPLAY", std::nullopt);
        fs::remove_all("print");
        fs::create_directories("print");
        fs::remove("decks/case1.com");
        const auto t = test::run_program_typed(test::bostra_exe(), "CASE1\n" + grid + "PLOT\n" + c.card +
                                                                       "\ngo\nNODE,LASER=G3\nEND\nEND\nEND\nEND\n",
                                               {}, 60);
        EXPECT_EQ(t.status, 0) << t.out;
        EXPECT_TRUE(test::in_order(t.out, {c.message + "\n", "HELP - type go"})) << t.out;
        EXPECT_FALSE(test::has(t.out, "\n LINE ")) << t.out;
        EXPECT_FALSE(fs::exists("print/g1"));
        EXPECT_TRUE(fs::exists("print/g3"));
    }
}

}  // namespace

}  // namespace bostra_post_cards_e2e
