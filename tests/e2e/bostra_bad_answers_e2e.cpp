// Bad answers to the mesh generator, the MESH level and the flow run's post-processing menu, as
// a user writes them in a deck: integers far out of range, element numbers of no element, files
// that cannot be read or written, and tables that run out. Each is reported and the session
// goes on (a card of the generator's levels, of a mesh menu or of the flow run's menu that is
// refused names its line, and the run ends with status 1, as does a file that failed; a
// warning ends it normally), or, for a table that runs out, the run ends with a
// terminal line naming the error listing and its message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

namespace bostra_bad_answers_e2e {

namespace {

namespace fs = std::filesystem;

using test::go_lines;

// A square of 2 x 2 elements with one boundary, a profile P along two sides, up to its MESH
// level.
const std::string kSquare =
    "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,1,0,1,1,0,1\nEND\nEND\n"
    "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nEND\n"
    "BOUNDARY\nBOUNDARY=1\nIJ=1,1,3,1\nIJ=3,1,3,3\nIJ=3,3,1,3\nIJ=1,3,1,1\nEND\nMESH\n";
// From the MESH level back to the main menu.
const std::string kLeave = "END\nEND\nEND\nEND\n";

// The shipped flow example with a profile WALL along its lower wall and no time steps, whose
// first post-processing menu reads LINES.
std::string flow_deck(const std::string& lines) {
    std::string deck = test::flow_example();
    test::replace_first(deck, "END\nBOUNDARY\n",
                        "END\nSETS\nPROFILE=WALL\nADD,1,SIDE=1,LOOP=4,STEP=4\nADD,17,SIDE=1,LOOP=8,STEP=4\nEND\nBOUNDARY\n");
    test::replace_first(deck, "MAXTIME=30", "MAXTIME=0");
    test::replace_first(deck, "EPSPENAL=0.001\n", "EPSPENAL=0.001\n" + lines);
    return deck;
}

void no_sanitizer_report(const test::RunResult& r) {
    EXPECT_FALSE(test::has(r.err, "runtime error")) << r.err;
    EXPECT_FALSE(test::has(r.err, "Sanitizer")) << r.err;
}

struct Case {
    const char* name;
    std::string lines;    // the lines of the level
    int halts;            // error messages, each waiting for go
    std::string message;  // what the user is told
};

// A card of a level of the generator or of a mesh menu that is refused, from a deck: its line
// comes with the message and the run ends with status 1 (a warning's card is no refused card).
void expect_refused(const test::RunResult& r, const Case& c) {
    const bool refused = c.halts > 0 && !test::has(c.message, "WARNING");
    EXPECT_EQ(r.status, refused ? 1 : 0) << r.out;
    EXPECT_EQ(test::has(r.out, c.message + "\n LINE "), refused) << r.out;
}

// Each line is refused with a message naming the value; the next line still runs and the run
// ends normally.
TEST(BostraBadAnswers, IntegersFarOutOfRangeAreRefusedWhereTheyEnter) {
    const Case mesh_cases[] = {
        {"an increment near the largest integer", "ENRICH,1,INCREMENT=2147483647\n", 1,
         "*** INCREMENT=2147483647 IS NOT ONE OF -999999 .. 999999 ***"},
        // Beyond the integers: shown as written.
        {"a bulk increment beyond the integers", "ENRICH,GLOBAL,INCREMENT=3E9\n", 1,
         "INCREMENT = 3E9 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        {"an order of minus a billion", "ENRICH,2,ORDER=-1E12\n", 1,
         "ORDER = -1E12 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        // Legal but odd: clipped as before.
        {"a large increment", "ENRICH,1,INCREMENT=100\n", 1, "WARNING: REQUEST IMPOSSIBLE"},
        {"the smallest integer as a boundary", "REFINE,BOUNDARY=-2147483648\n", 1, " BOUNDARY  UNREADABLE"},
        {"a boundary beyond the boundary lines", "UNREFINE,GLOBAL,BOUNDARY=51\n", 1, " BOUNDARY  UNREADABLE"},
    };
    for (const auto& c : mesh_cases) {
        SCOPED_TRACE(c.name);
        test::BostraDir dir;
        test::write_file("decks/case1.com", kSquare + c.lines + "ENRICH,1,ORDER=2\n" + kLeave);
        const auto r = test::run_program(test::bostra_exe(), "CASE1\n" + go_lines(c.halts) + "END\n", {}, 20);
        expect_refused(r, c);
        EXPECT_TRUE(test::in_order(r.out, {c.message, " QORN END OF SESSION"})) << r.out;
        EXPECT_TRUE(test::has(test::read_file("decks/case1.out"), "ENRICH,1,ORDER=2\n"));
        no_sanitizer_report(r);
    }
    {
        SCOPED_TRACE("a profile side of the largest integer");
        test::BostraDir dir;
        test::write_file("decks/case1.com", "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,1,0,1,1,0,1\nEND\n"
                                            "END\nELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nEND\nSETS\nPROFILE=P\n"
                                            "ADD,1,SIDE=2147483647\nADD,1,SIDE=0\nADD,1,SIDE=-4\nEND\nEND\nEND\nEND\n");
        const auto r = test::run_program(test::bostra_exe(), "CASE1\n" + go_lines(2) + "END\n", {}, 20);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {"** SIDE 2147483647 IS NOT ONE OF 1 .. 4 OR -4 .. -1",
                                           "** SIDE 0 IS NOT ONE OF 1 .. 4 OR -4 .. -1", " QORN END OF SESSION"}))
            << r.out;
        EXPECT_TRUE(test::has(test::read_file("decks/case1.out"), "ADD,1,SIDE=-4\n"));
        no_sanitizer_report(r);
    }
    // The post-processing menu refuses its card as the mesh menus do (these were said and the
    // run ended with status 0 before its lines were read against their declarations): beyond
    // the integers the value is shown as written.
    const Case flow_cases[] = {
        {"a quantity code beyond the integers", "COMP,1E20\n", 1, "COMP = 1E20 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        {"a negative quantity code", "COMP=-5,TWODIM\n", 1, "COMP = -5 IS NO QUANTITY: COMP = 5 KEPT"},
        {"a level count beyond the integers", "NEL,17,LEVEL=1E30\n", 1,
         "LEVEL = 1E30 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        {"an increment of the flow mesh menu", "MESH\nENRICH,3,INCREMENT=1E10\nEND\n", 1,
         "INCREMENT = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
    };
    for (const auto& c : flow_cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::write_file("decks/flow.com", flow_deck(c.lines + "TWODIM,COMP=8,LASER=AFTER\n"));
        const auto r = test::run_program(test::bostra_exe(), "flow\n" + go_lines(c.halts) + "\n\n", {}, 30);
        expect_refused(r, c);
        EXPECT_TRUE(test::in_order(r.out, {c.message, "MORE ITERATIONS"})) << r.out;
        EXPECT_TRUE(fs::exists("print/after"));
        no_sanitizer_report(r);
    }
}

// An element number of no element is named as such and the menu goes on.
TEST(BostraBadAnswers, ElementNumbersOfNoElementAreNamed) {
    const Case mesh_cases[] = {
        {"REFINE beyond the mesh", "REFINE,99999\n", 1, " SUCH AN ELEMENT DOES NOT EXIST!"},
        {"UNREFINE of a negative number", "UNREFINE,-5\n", 1, " SUCH AN ELEMENT DOES NOT EXIST!"},
        {"ENRICH of a son that was never made", "REFINE,1\nENRICH,100,ORDER=2\n", 1, " SUCH AN ELEMENT DOES NOT EXIST!"},
        {"UNREFINE of an active element", "UNREFINE,4\n", 1, "ELEMENT    4 HAS NOT BEEN REFINED YET!"},
    };
    for (const auto& c : mesh_cases) {
        SCOPED_TRACE(c.name);
        test::BostraDir dir;
        test::write_file("decks/case1.com", kSquare + c.lines + "ENRICH,2,ORDER=2\n" + kLeave);
        const auto r = test::run_program(test::bostra_exe(), "CASE1\n" + go_lines(c.halts) + "END\n", {}, 20);
        expect_refused(r, c);
        EXPECT_TRUE(test::in_order(r.out, {c.message, " QORN END OF SESSION"})) << r.out;
        EXPECT_TRUE(test::has(test::read_file("decks/case1.out"), "ENRICH,2,ORDER=2\n"));
        no_sanitizer_report(r);
    }
    // The post-processing menu refuses NEL of no element with its line, and the run fails (it
    // ended with status 0 before); beyond the integers, as written.
    const Case flow_cases[] = {
        {"NEL beyond the mesh", "NEL,99999\n", 1, "NEL = 99999 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED"},
        {"NEL 0", "NEL,0\n", 1, "NEL = 0 IS NO ACTIVE ELEMENT OF THE MESH: NOTHING DISPLAYED"},
        {"NEL beyond the integers", "NEL=-3E9\n", 1, "NEL = -3E9 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        {"REFINE in the flow mesh menu", "MESH\nREFINE,99999\nEND\n", 1, " SUCH AN ELEMENT DOES NOT EXIST!"},
    };
    for (const auto& c : flow_cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::write_file("decks/flow.com", flow_deck(c.lines + "TWODIM,COMP=8,LASER=AFTER\n"));
        const auto r = test::run_program(test::bostra_exe(), "flow\n" + go_lines(c.halts) + "\n\n", {}, 30);
        expect_refused(r, c);
        EXPECT_TRUE(test::in_order(r.out, {c.message, "MORE ITERATIONS"})) << r.out;
        EXPECT_TRUE(fs::exists("print/after"));
        no_sanitizer_report(r);
    }
}

struct FileCase {
    const char* name;
    std::function<void()> setup;  // the file (or what stands in its place)
    std::string lines;
    int halts;
    std::string message;
    std::function<void()> unchanged;  // what stands there afterwards
};

// A command that cannot read or write its file says so, the commands after it run, and the run
// ends with status 1; what stood in the file's place is left as it was.
TEST(BostraBadAnswers, FilesThatCannotBeReadOrWrittenFailTheRun) {
    const auto is_dir = [](const char* p) { return [p] { EXPECT_TRUE(fs::is_directory(p)) << p; }; };
    const auto is_fifo = [](const char* p) { return [p] { EXPECT_TRUE(fs::is_fifo(p)) << p; }; };
    const auto holds = [](const char* p, std::string text) {
        return [p, text] { EXPECT_EQ(test::read_file(p), text) << p; };
    };
    const auto fifo = [](const char* p) { return [p] { ASSERT_EQ(mkfifo(p, 0644), 0); }; };
    const auto dir = [](const char* p) { return [p] { fs::create_directories(p); }; };
    const auto file = [](const char* p, std::string text) { return [p, text] { test::write_file(p, text); }; };
    const std::string arc = "NODES\nARC\nFILE=PTS,IJ=1,1,5,1\nPOINT=2,IJ=1,2,5,2\n0,1,4,1\nEND\nEND\n";
    const FileCase geometry_cases[] = {
        {"an ARC point file that is a folder", dir("data/pts"), arc, 2, " ERROR READING FILE data/pts: is a directory",
         is_dir("data/pts")},
        {"an ARC point file that is a pipe", fifo("data/pts"), arc, 2,
         " ERROR READING FILE data/pts: is a named pipe, not a regular file", is_fifo("data/pts")},
        {"an empty ARC point file", file("data/pts", ""), arc, 2,
         " ERROR READING FILE data/pts: THE NUMBER OF POINTS: THE FILE ENDS", holds("data/pts", "")},
        {"a binary ARC point file", file("data/pts", std::string("\x01\x02\xff garbage\n", 12)), arc, 2,
         " ERROR READING FILE data/pts: THE NUMBER OF POINTS: LINE 1 OF data/pts HOLDS A CONTROL CHARACTER (CODE 1)",
         holds("data/pts", std::string("\x01\x02\xff garbage\n", 12))},
        {"an ARC point file cut short", file("data/pts", "5\n0 0\n1 -0.2\n2\n"), arc, 2,
         " ERROR READING FILE data/pts: POINT 3: THE FILE ENDS", holds("data/pts", "5\n0 0\n1 -0.2\n2\n")},
        {"an ARC point file of too many points", file("data/pts", "101\n0 0\n"), arc, 2,
         " ERROR READING FILE data/pts: THE FILE HOLDS 101 POINTS, NOT 0 TO 100", holds("data/pts", "101\n0 0\n")},
    };
    for (const auto& c : geometry_cases) {
        SCOPED_TRACE(c.name);
        test::BostraDir d;
        c.setup();
        test::write_file("decks/case1.com", "STANDARD\nHEAT\nGEOMETRY\n" + c.lines +
                                                "NODES\nPOINT\nIJ=7,7,XY,1,1\nEND\nEND\nEND\nEND\nEND\n");
        const auto r = test::run_program(test::bostra_exe(), "CASE1\n" + go_lines(c.halts) + "END\n", {}, 20);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {c.message, " QORN END OF SESSION"})) << r.out;
        EXPECT_TRUE(test::has(test::read_file("decks/case1.out"), "IJ=7,7,XY,1,1\n"));
        c.unchanged();
        no_sanitizer_report(r);
    }
    const FileCase flow_cases[] = {
        {"DRPLOT without data/xyplot", [] { fs::remove("data/xyplot"); }, "DRPLOT\n", 1,
         "DRPLOT: data/xyplot: NO SUCH FILE - NO PLOT", [] { EXPECT_FALSE(fs::exists("data/xyplot")); }},
        {"DRPLOT of a folder", [] { fs::remove("data/xyplot"); fs::create_directories("data/xyplot"); }, "DRPLOT\n", 1,
         "DRPLOT: data/xyplot: CANNOT BE OPENED (is a directory) - NO PLOT", is_dir("data/xyplot")},
        {"DRPLOT of a file of nine curves", file("data/xyplot", "9\n"), "DRPLOT\n", 1,
         "DRPLOT: data/xyplot: THE NUMBER OF CURVES 9 IS NOT ONE OF 1 .. 5 - NO PLOT", holds("data/xyplot", "9\n")},
        {"DUMPPROF into a folder", dir("WALLDUMP"), "DUMPPROF,PROFILE=WALL,COMP=8\nNFILE=WALLDUMP\n", 1,
         "DUMPPROF: THE FILE WALLDUMP COULD NOT BE WRITTEN", is_dir("WALLDUMP")},
        {"DUMPPROF into a pipe", fifo("WALLDUMP"), "DUMPPROF,PROFILE=WALL,COMP=8\nNFILE=WALLDUMP\n", 1,
         "DUMPPROF: THE FILE WALLDUMP COULD NOT BE WRITTEN", is_fifo("WALLDUMP")},
        {"a plot file that is a folder", dir("print/p"), "TWODIM,COMP=8,LASER=P\n", 1,
         "** CANNOT WRITE THE PLOT FILE print/p (print/p: is a directory)", is_dir("print/p")},
    };
    for (const auto& c : flow_cases) {
        SCOPED_TRACE(c.name);
        test::TempDir d;
        test::write_file("decks/flow.com", flow_deck(c.lines + "TWODIM,COMP=8,LASER=AFTER\n"));
        c.setup();
        const auto r = test::run_program(test::bostra_exe(), "flow\n" + go_lines(c.halts) + "\n\n", {}, 30);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {c.message, "MORE ITERATIONS"})) << r.out;
        EXPECT_TRUE(fs::exists("print/after"));
        c.unchanged();
        no_sanitizer_report(r);
    }
}

// A table of the data base that runs out ends the run; the terminal names the error listing
// and the message in it, which the listing holds.
TEST(BostraBadAnswers, ARunThatEndsOnAnErrorNamesItOnTheTerminal) {
    struct StopCase {
        const char* name;
        std::string deck;
        std::string message;
    };
    std::string nine_refinements;
    for (int k = 0; k < 9; ++k) nine_refinements += "REFINE,GLOBAL\n";
    std::string large = kSquare;
    test::replace_first(large, "IJ=1,1,3,3", "IJ=1,1,9,9");
    test::replace_first(large, "ILOOP=2\nJLOOP=2", "ILOOP=8\nJLOOP=8");
    test::replace_first(large, "IJ=1,1,3,1\nIJ=3,1,3,3\nIJ=3,3,1,3\nIJ=1,3,1,1", "IJ=1,1,9,1\nIJ=9,1,9,9\nIJ=9,9,1,9\nIJ=1,9,1,1");
    const StopCase cases[] = {
        {"the family table", kSquare + nine_refinements + kLeave,
         " *** RUN TERMINATED IN BREAK, SEE THE ERROR LISTING decks/case1.err: ERROR IN BREAK ! NO NEXT FREE FAMILY AVALAIBLE!"},
        {"the table of degree-of-freedom locations", large + "REFINE,GLOBAL\nENRICH,GLOBAL,ORDER=8\n" + kLeave,
         " *** RUN TERMINATED IN GENOD2, SEE THE ERROR LISTING decks/case1.err: ERROR IN GENOD2! NO NEXT FREE DOF AVALAIBLE!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::BostraDir dir;
        test::write_file("decks/case1.com", c.deck);
        const auto r = test::run_program(test::bostra_exe(), "CASE1\nEND\n", {}, 30);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(test::has(r.out, c.message + "\n")) << r.out;
        EXPECT_EQ(test::count_of(r.out, "SEE THE ERROR LISTING"), 1) << r.out;
        const std::string listing = test::read_file("decks/case1.err");
        EXPECT_TRUE(test::in_order(listing, {c.message.substr(c.message.find(": ") + 2), "TERMINATION OCCURED IN ROUTINE"}))
            << listing;
        no_sanitizer_report(r);
    }
}

}  // namespace

}  // namespace bostra_bad_answers_e2e
