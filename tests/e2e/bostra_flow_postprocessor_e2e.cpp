// The flow post-processor (the older menu with ICASE, which the refinement in a box shows at
// IACT=3) reads each line against what its words and the options of its plots take: a line
// holding a value nothing takes, an integer beyond the 32-bit integers, a word nobody knows, an
// element that is none, a quantity that is none or one its plot does not offer is refused as a
// whole (nothing of it is drawn); from a deck the message names the line and the run ends with
// status 1, typed at a terminal the line is typed again. In bostra and in quenby.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_flow_postprocessor_e2e {

namespace {

namespace fs = std::filesystem;

// The answer that stores no new mesh: a bare number in bostra, IWS= in quenby.
std::string no_store(const test::Program& P) { return std::string(P.name) == "quenby" ? "IWS=0\n" : "0\n"; }

// The shipped flow example with a profile WALL along its floor and direct-access dumps.
std::string wall_example() {
    std::string deck = test::flow_example();
    test::replace_first(deck, "END\nBOUNDARY\n",
                        "END\nSETS\nPROFILE=WALL\nADD,1,SIDE=1,LOOP=4,STEP=4\nADD,17,SIDE=1,LOOP=8,STEP=4\nEND\nBOUNDARY\n");
    test::replace_first(deck, "IUNFOR=1\n", "IUNFOR=0\n");
    return deck;
}

// The dump TAPE1 of two steps of the example that program P writes (made once).
const std::string& two_steps(const test::Program& P) {
    static std::map<std::string, std::string> dumps;
    std::string& dump = dumps[P.name];
    if (dump.empty()) {
        test::TempDir dir;
        std::string deck = wall_example();
        test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=2\n");
        test::write_file("decks/flow.com", deck);
        const auto r = test::run_program(P.exe, "flow\n", {}, 60);
        EXPECT_EQ(r.status, 0) << r.out;
        dump = test::read_file("TAPE1");
    }
    return dump;
}

// Makes, in the current folder, a restart of the example from its dump after two steps whose
// IREFIN=1 opens the refinement in a box, whose IACT=3 shows the flow post-processor: it reads
// LINES, then draws the pressure into print/after and ends; the box is left, no mesh is stored,
// the run's post-processing menu is ended, and no step is run. Returns the deck.
std::string post_deck(const test::Program& P, const std::string& lines) {
    const std::string dump = two_steps(P);
    std::string deck = wall_example();
    deck = deck.substr(0, deck.find("IANS=0\n")) +
           "IANS=1\nALPHA=0.5\nBETA=0.5\nIVISCFL=312\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\nCFL=2.0\nNOPENAL=0\n"
           "EPSPENAL=0.001\nIREFIN=1\nELSET=MESH\nIACT=3\n" +
           lines + "TWODIM,ICASE=8,LASER=AFTER\nEND\nIACT=0\n" + no_store(P) +
           "END\nIADAPT=0\nIUPDT=0\nMAXTIME=0\nEPSCON=1e-6\nISOLVER=1\nGMRESEPS=1e-6\nIAVE=0\nEND\nMAXTIME=0\n"
           "END\nEND\nEND\n";
    test::write_file("TAPE1", dump);
    test::write_file("decks/flow.com", deck);
    return deck;
}

// The line of the deck that holds TEXT as a whole line (1 ..), the first after the box's IACT=3.
int line_of(const std::string& deck, const std::string& text) {
    std::istringstream in(deck);
    int n = 0;
    bool menu = false;
    for (std::string l; std::getline(in, l);) {
        ++n;
        if (menu && l == text) return n;
        menu = menu || l == "IACT=3";
    }
    return 0;
}

struct Refused {
    const char* name;
    std::string before;  // lines the menu reads before the card
    std::string card;
    std::string message;
    std::string file;        // a file the card would have written, which it does not
    std::string typed = {};  // the message typed at the terminal, where it differs
};

// The cases of the issue and the menu's own refusals: each refused line keeps its message,
// gains its place, and ends the run with status 1; nothing of it is done.
const std::vector<Refused>& refused_cases() {
    static const std::vector<Refused> kCases = {
        {"NEL beyond the integers", "", "NEL=1E10", "NEL = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", ""},
        {"NEL 0", "", "NEL,0,LASER=R1", "NEL = 0 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED", "print/r1"},
        {"NEL -1", "", "NEL=-1", "NEL = -1 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED", ""},
        {"NEL of no element", "", "NEL=99999,LASER=R1", "NEL = 99999 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED",
         "print/r1"},
        {"ICASE 0", "", "TWODIM,ICASE=0,LASER=R1", "ICASE = 0 IS NO QUANTITY: ICASE = 5 KEPT", "print/r1"},
        {"ICASE -1", "", "ICASE=-1", "ICASE = -1 IS NO QUANTITY: ICASE = 5 KEPT", ""},
        {"ICASE past the quantities", "ICASE=8\n", "ICASE=19,LASER=R1", "ICASE = 19 IS NO QUANTITY: ICASE = 8 KEPT",
         "print/r1"},
        {"ICASE beyond the integers", "", "ICASE=1E10,LASER=R1",
         "ICASE = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", "print/r1"},
        // A quantity the plot does not offer: the plot drew the quantity of before, or nothing,
        // until the menu's lines were read against their declarations.
        {"a profile's quantity on the contour map", "", "TWODIM,ICASE=15,LASER=R1",
         "ICASE = 15 IS NOT OFFERED BY THIS PLOT: ICASE = 5 KEPT", "print/r1"},
        {"a derived quantity on the profile dump", "", "DUMPPROF,PROFILE=WALL,ICASE=14",
         "ICASE = 14 IS NOT OFFERED BY THIS PLOT: ICASE = 5 KEPT", ""},
        {"the profiles of both solutions of a derived quantity", "ICASE=8\n", "PROFILE2=WALL,LASER=R1",
         "ICASE = 8 IS NOT OFFERED BY THIS PLOT: NOTHING DRAWN", "print/r1"},
        {"a value more after ICASE", "", "ICASE=8,9,LASER=R1", "ICASE TAKES NOTHING MORE ON ITS CARD: 9", "print/r1"},
        {"a value more after NEL", "", "NEL=1,2", "NEL TAKES NOTHING MORE ON ITS CARD: 2", ""},
        {"a value more before any word", "", "7,TWODIM", "THE PLOT LINE TAKES NOTHING MORE ON ITS CARD: 7", ""},
        {"ICASE given twice", "", "TWODIM,ICASE=8,ICASE=9", "ICASE STANDS MORE THAN ONCE ON ITS CARD", ""},
        {"a level count beyond the integers", "", "TWODIM,LEVEL=1E30,LASER=R1",
         "LEVEL = 1E30 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", "print/r1"},
        {"MAX of an infinite value", "%\nA=1E300*1E300\n%\n", "TWODIM,MAX=%A,LASER=R1", " IS NOT A NUMBER", "print/r1"},
        {"a misspelt option", "", "TWODIM,ICASE=8,LASER=R1,LEVLE=5", "*** UNKNOWN NAME LEVLE ***", "print/r1"},
        // COMP is the run's own menu's word, not this one's.
        {"the other menu's quantity word", "", "TWODIM,COMP=8,LASER=R1", "*** UNKNOWN NAME COMP ***", "print/r1"},
        {"a command the menu does not know", "", "TWODIN,ICASE=8,LASER=R1", "*** UNKNOWN COMMAND TWODIN ***", "print/r1",
         "*** UNKNOWN NAME TWODIN ***"},
        {"a word after SWITCH", "", "SWITCH,TWODIM", "*** UNKNOWN NAME TWODIM ***", ""},
        {"a profile that does not exist", "", "PROFILE=2,ICASE=8,LASER=DFLOOR", "** UNKNOWN PROFILE **", ""},
        // A derived quantity of the difference of the solutions draws nothing: it was said with
        // status 0 until a picture of nothing counted as the failure it is.
        {"a derived quantity of the difference", "", "NEWSOL-OLDSOL,ICASE=1,LASER=R1",
         "CANNOT DISPLAY FUNCTIONS FOR THE DIFFERENCE OF SOLUTIONS", "print/r1"},
    };
    return kCases;
}

TEST(BostraFlowPostprocessor, ARefusedLineNamesItsPlaceAndFailsTheRun) {
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Refused& c : refused_cases()) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            test::TempDir dir;
            const std::string deck = post_deck(p, c.before + c.card + "\n");
            const auto r = test::run_program(p.exe, "flow\ngo\n\n\n", {}, 60);
            EXPECT_EQ(r.status, 1) << r.out;
            const std::string place = " LINE " + std::to_string(line_of(deck, c.card)) + " OF decks/flow.com: " + c.card + "\n";
            EXPECT_TRUE(test::in_order(r.out, {c.message + "\n" + place, "HELP - type go", "MORE ITERATIONS"})) << r.out;
            // The card's own fault comes alone, once.
            EXPECT_EQ(test::count_of(r.out, "\n LINE "), 1) << r.out;
            EXPECT_EQ(test::count_of(r.out, "HELP - type go"), 1) << r.out;
            EXPECT_FALSE(test::has(r.out, "DISPLAY NEL")) << r.out;
            if (!c.file.empty()) {
                EXPECT_FALSE(fs::exists(c.file)) << c.file;
            }
            // The run went on after go: the next line drew its picture.
            EXPECT_TRUE(fs::exists("print/after"));
            EXPECT_FALSE(test::has(r.out, "NaN")) << r.out;
        }
    }
}

// What the menu and its plots take is drawn, with the title of the quantity asked for, and the
// run ends with status 0.
TEST(BostraFlowPostprocessor, WhatTheMenuTakesIsDrawn) {
    struct Kept {
        const char* name;
        std::string lines;  // the last writes print/k1
        std::string title;  // the picture's title
        std::string shown = {};  // a line the run shows
    };
    const Kept cases[] = {
        {"the post-processed heat flux", "TWODIM,ICASE=13,LASER=K1\n", "post-processed heat flux"},
        {"ICASE without a value", "ICASE=9\nTWODIM,ICASE,LASER=K1\n", "M - MOMENTUM"},
        {"ICASE with an empty value", "ICASE=9\nTWODIM,ICASE=,LASER=K1\n", "M - MOMENTUM"},
        {"ICASE followed by a word of the line", "ICASE=9\nICASE,TWODIM,LASER=K1\n", "M - MOMENTUM"},
        {"a fraction truncated", "TRIDIM,ICASE=8.7,LASER=K1\n", "PRESSURE"},
        {"a profile's own quantity", "PROFILE=WALL,ICASE=15,LASER=K1\n", ""},
        {"the profiles of both solutions of a component", "PROFILE2=WALL,ICASE=9,LASER=K1\n", ""},
        {"an element shown in the error display", "NEL=3,LEVEL=7,LASER=K1\n", "", " DISPLAY NEL = 3\n"},
        {"a level count outside 1 to 17", "TWODIM,ICASE=11,LEVEL=30,LASER=K1\n", "TOTAL ENERGY",
         "** LEVEL MUST LIE BETWEEN 1 AND 17: 13 LEVELS TAKEN **"},
    };
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Kept& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            test::TempDir dir;
            post_deck(p, c.lines);
            // go answers LEVEL's notice, which halts.
            const auto r = test::run_program(p.exe, "flow\ngo\n\n\n", {}, 60);
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_FALSE(test::has(r.out, "\n LINE ")) << r.out;
            EXPECT_TRUE(test::has(r.out, c.shown)) << r.out;
            ASSERT_TRUE(fs::exists("print/k1"));
            if (!c.title.empty()) {
                EXPECT_TRUE(test::has(test::read_file("print/k1"), "(" + c.title + ")")) << c.title;
            }
            EXPECT_TRUE(fs::exists("print/after"));
        }
    }
}

// Typed at a terminal (the deck hands the menu over with @), a refused line says why, with no
// place, and is typed again; the session goes on to its end with status 0.
TEST(BostraFlowPostprocessor, ARefusedLineTypedAtTheTerminalIsTypedAgain) {
    const test::ScopedEnv display("DISPLAY", std::nullopt);
    const std::vector<std::string> typed = {"NEL beyond the integers", "NEL 0", "NEL of no element", "ICASE 0",
                                            "ICASE -1", "ICASE beyond the integers", "a profile's quantity on the contour map",
                                            "a value more after ICASE", "a misspelt option",
                                            "a command the menu does not know", "a profile that does not exist"};
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Refused& c : refused_cases()) {
            if (std::find(typed.begin(), typed.end(), c.name) == typed.end()) continue;
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            test::TempDir dir;
            post_deck(p, "@\n");
            const auto r =
                test::run_program_typed(p.exe, "flow\n" + c.card + "\ngo\nTWODIM,ICASE=8,LASER=TYPED\n@\n", {}, 60);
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

// Every word of the menu and every option of every plot it draws is one its line declares: a
// deck using them leaves no undeclared read or look-up in the reader's trace, every line is
// taken, and each picture is written.
TEST(BostraFlowPostprocessor, EveryWordAndPlotOptionIsDeclaredOnTheLine) {
    const std::vector<std::string> lines = {
        "TWODIM,ICASE=8,COLOR,LASER=PRESSURE,GRID=ON,ELSET=MESH,NOSCALE,MONO",
        "TWODIM,NO-RESET,RESET,MIN=0,MAX=2,LEVEL=5,DIVISION=2,ZOOM=0,0,1,1",
        "TRIDIM,ICASE=5,OLDSOL,LASER=DENSITY,EYE=1,2,3,FILL=OFF,RD,YMULT=2,TG=0.5",
        "TRIDIM,NEWSOL-OLDSOL,ICASE=11,ZOO=0,3,0,1,DIVISION=1,NO-RESET",
        "MIN=0,MAX=3,ELSET=MESH,NOART,LASER=ENERGY",
        "VECTOR,NEWSOL,ARROW,DIVISION=1,LASER=VECTORS,NORM,SCALE,MESH=ON",
        "VECTOR,ZOOM=0,0,1,1,RESET,ELSET=MESH,SCALE=2,MESH=OFF",
        "PROFILE=WALL,ICASE=8,LASER=WALL,FLIP-XY,LEVELX=5,LEVELY=6,POINT=3",
        "PROFILE,ZOO=0,0.5,SMOOTH=0.5,NOSCALE,MIN=0,MAX=2,NO-RESET",
        "PROFILE2=WALL,ICASE=9,OLDSOL",
        "DUMPPROF,PROFILE=WALL,ICASE=8,NEWSOL",
        "NFILE=WDUMP",
        "NEL=3,LEVEL=7,ELSET=MESH,YMULT=2,TG=1,ZOOM=0,3,0,1",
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
        std::string deck = post_deck(p, text);
        if (std::string(p.name) == "quenby") test::replace_first(deck, "PLOT,LASER=FLOWMESH\n", "PLOT\nNO-LABEL,LASER=FLOWMESH\n");
        test::write_file("decks/flow.com", deck);
        const std::string trace = (fs::current_path() / "trace.txt").string();
        const test::ScopedEnv env("FE2D_CARD_TRACE", trace);
        const auto r = test::run_program(p.exe, "flow\n\n\n", {}, 60);
        EXPECT_EQ(r.status, 0) << r.out;
        std::ifstream in(trace);
        int taken = 0;
        const int first = line_of(deck, lines.front()), last = line_of(deck, "TWODIM,ICASE=8,LASER=AFTER");
        for (std::string l; std::getline(in, l);) {
            static const std::regex kPlace(R"( LINE (\d+) OF decks/flow\.com: )");
            std::smatch m;
            const int line = std::regex_search(l, m, kPlace) ? std::stoi(m[1].str()) : 0;
            if (line < first || line > last) continue;
            EXPECT_FALSE(test::has(l, "UNDECLARED")) << l;
            EXPECT_FALSE(test::has(l, "REFUSED")) << l;
            taken += test::has(l, " TAKEN ") ? 1 : 0;
        }
        // Each line of the menu, the mesh menu's PLOT (and quenby's label line) and END, and
        // the last; NFILE is an answer.
        EXPECT_EQ(taken, static_cast<int>(lines.size()) - 1 + (std::string(p.name) == "quenby" ? 1 : 0) + 1);
        for (const char* f : {"print/pressure", "print/density", "print/energy", "print/vectors", "print/wall", "print/xyplot",
                              "print/flowmesh", "WDUMP", "print/after"})
            EXPECT_TRUE(fs::exists(f)) << f;
        EXPECT_TRUE(test::has(r.out, " DISPLAY NEL = 3\n")) << r.out;
    }
}

}  // namespace

}  // namespace bostra_flow_postprocessor_e2e
