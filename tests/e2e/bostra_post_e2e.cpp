// The POST module of the standard problems run from a project deck on a small generated mesh:
// the plots of an evaluator variable written to PostScript files, the titles the SOLUTION level
// gives its plots, the refused projected stresses and the displacement plot.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/plot_file.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bostra_post_e2e {

namespace {

using test::count_of;
using test::has;

// 4 x 4 first-order squares on [0, 2] x [0, 2], its four sides on boundaries 1 to 4, the
// profile TOP along the top side.
const std::string kGeometry =
    "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,5\n0,0,2,0,2,2,0,2\nEND\nEND\n"
    "ELEMENT\nILOOP=4\nJLOOP=4\nLINEAR,1,1,REGION=1\nEND\n"
    "SETS\nPROFILE=TOP\nADD,13,SIDE=3,LOOP=4\nEND\n"
    "BOUNDARY\nBOUNDARY=1\nIJ=1,1,5,1\nBOUNDARY=2\nIJ=5,1,5,5\nBOUNDARY=3\nIJ=1,5,5,5\nBOUNDARY=4\nIJ=1,1,1,5\nEND\nEND\n";

// Runs PROBLEM's deck: the mesh, then POST with the lines POST_LINES; the terminal answers
// each halt with go.
test::RunResult run_post(const std::string& PROBLEM, const std::string& POST_LINES, const std::string& EVAL = "") {
    test::write_file("decks/fx.eva", "FX = X*Y\n");
    test::write_file("decks/case1.com", EVAL + "STANDARD\n" + PROBLEM + "\n" + kGeometry + "POST\n" + POST_LINES +
                                            "END\nEND\nEND\nQUIT\n");
    return test::run_program(test::bostra_exe(), "case1\ngo\ngo\ngo\ngo\ngo\ngo\n");
}

// The texts a plot file shows.
bool shows(const std::string& file, const std::string& text) { return has(test::read_file(file), "(" + text); }

}  // namespace

// The field FX = X*Y of the evaluator, which no solve has computed, as a contour map, a
// three-dimensional view and a profile along the top side: its range is 0 to 4 on the square,
// and 2x (up to 4) along the top.
TEST(BostraPost, PlotsOfAnEvaluatorVariable) {
    test::BostraDir dir("MODE,COMMAND\nDISPLAY,COLOR\nCUSTOM,0\n");
    std::filesystem::create_directories("print");
    const auto r = run_post("HEAT",
                            "SOLUTION\nCOMPONENT=FX,TWODIM\nLASER=FXMAP\nEND\nTRIDIM\nLASER=FX3D\nEND\nPROFILE\n"
                            "PROFILE=TOP,LASER=FXPROF\nEND\nEND\n",
                            "EVAL,FX\n");
    EXPECT_EQ(r.status, 0) << r.out;
    for (const char* f : {"print/fxmap", "print/fx3d", "print/fxprof"}) {
        EXPECT_TRUE(test::renders(f)) << f;
        EXPECT_TRUE(shows(f, "MAX= 4 ")) << f;
    }
    EXPECT_TRUE(shows("print/fxmap", "MIN= 0 "));
    EXPECT_TRUE(shows("print/fx3d", "MIN= 0 "));
    EXPECT_TRUE(shows("print/fxprof", "PROFILE=TOP"));
    // The solution was never computed: one warning on entering SOLUTION.
    EXPECT_EQ(count_of(r.out, " *** WARNING: SOLUTION IS NOT CURRENT ***"), 1) << r.out;
    EXPECT_TRUE(has(test::read_file("decks/case1.out"),
                    "   POST\n      SOLUTION\n         COMPONENT=FX,TWODIM\n            LASER=FXMAP\n         END\n"))
        << test::read_file("decks/case1.out");
}

// The first line of a choice draws nothing; the plots of the later lines carry the titles of
// the chosen component, of VECTOR (over TITLE=) and of TITLE=.
TEST(BostraPost, TitlesOfTheSolutionPlots) {
    test::BostraDir dir("MODE,COMMAND\nDISPLAY,COLOR\nCUSTOM,0\n");
    std::filesystem::create_directories("print");
    const auto r = run_post("ELASTICITY",
                            "SOLUTION\nTWODIM,COMPONENT=2,LASER=NONE\nTWODIM,COMPONENT=2\nLASER=P1\nEND\nTWODIM\nLASER=P2\nEND\n"
                            "VECTOR,TITLE=WING\nLASER=P3\nEND\nTWODIM,TITLE=WINGLOADS\nLASER=P4\nEND\n"
                            "TWODIM,TRIDIM,COMPONENT=SPEED\nLASER=P5\nEND\nEND\n");
    // The choice's line plots nothing: a line that holds LASER= is refused whole, named as a
    // name it does not know (nothing of it is done: the next line chooses again), and the run
    // ends with status 1. (Before its cards were declared the line was taken all the same.)
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "*** UNKNOWN NAME LASER ***\n LINE 32 OF decks/case1.com: TWODIM,COMPONENT=2,LASER=NONE\n"))
        << r.out;
    EXPECT_FALSE(std::filesystem::exists("print/none"));
    EXPECT_TRUE(shows("print/p1", "Y DISPLACEMENTS"));
    EXPECT_TRUE(shows("print/p2", "Y DISPLACEMENTS"));
    EXPECT_TRUE(shows("print/p3", "VELOCITY VECTORS"));
    EXPECT_TRUE(shows("print/p4", "WINGLOADS"));
    for (const char* f : {"print/p1", "print/p2", "print/p3", "print/p4"}) EXPECT_TRUE(test::renders(f)) << f;
    // An unknown name is reported; TWODIM,TRIDIM chooses the view, which writes none of the
    // contour map's progress marks.
    EXPECT_TRUE(has(r.out, " **UNKNOWN COMPONENT")) << r.out;
    EXPECT_EQ(count_of(r.out, " MAPCNC 1..."), 3) << r.out;
}

// STRESSES with L2 is refused and the level goes on; the run ends normally. The displacement
// plot reports its failure and returns to its level, the run goes on and ends with status 1.
TEST(BostraPost, RefusedStressesAndTheDisplacementPlot) {
    test::BostraDir dir("MODE,COMMAND\nDISPLAY,COLOR\nCUSTOM,0\n");
    std::filesystem::create_directories("print");
    auto r = run_post("ELASTICITY", "STRESSES\nL2,TWODIM\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "POST: UNEXPECTED\n")) << r.out;
    EXPECT_TRUE(has(test::read_file("decks/case1.out"), "   POST\n      STRESSES\n      END\n   END\n"));

    // (The plot's line is one of its options, SCALE=2: a line the plot does not take, such as
    // the A this test drew with before the plots' lines were declared, is refused and draws
    // nothing.)
    r = run_post("ELASTICITY", "DISPLAC\nSCALE=2\nEND\nSOLUTION\nTWODIM\nLASER=D1\nEND\nEND\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "PLTMAP UNEXPECT 1\n")) << r.out;
    EXPECT_TRUE(test::renders("print/d1"));
    EXPECT_TRUE(has(test::read_file("decks/case1.out"), "   POST\n      DISPLAC\n         SCALE=2\n      END\n      SOLUTION\n"));
}

// A line of a plot's level is taken against the plot's options: one that holds anything else
// is refused whole (from the deck with its line, the run ending with status 1; typed, the
// message alone, and the next line is read) and draws nothing, not even its LASER= file; the
// level goes on and the next line draws. In bostra and quenby, from a deck and typed, with a
// card trace that holds no read outside the declarations.
TEST(BostraPost, APlotLineHoldingWhatThePlotDoesNotTakeIsRefused) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"LASER=BAD,LEVEL=5,FOO", "*** UNKNOWN NAME FOO ***"},
        {"LASER=BAD,LEVEL=1E10", "LEVEL = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        {"LASER=BAD,DIVISION=1,2", "DIVISION TAKES NOTHING MORE ON ITS CARD: 2"},
        {"LASER=BAD,MIN=X", "MIN = X IS NOT A NUMBER"},
        {"LASER=BAD,TWODIM", "*** UNKNOWN NAME TWODIM ***"},
    };
    for (const test::Program& program : test::bostra_and_quenby())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + ": " + c.line);
            test::BostraDir dir("MODE,COMMAND\nDISPLAY,COLOR\nCUSTOM,0\n");
            std::filesystem::create_directories("print");
            const std::string post = std::string("SOLUTION\nTWODIM\n") + c.line + "\nLASER=GOOD\nEND\nEND\n";
            const std::string deck =
                "STANDARD\nHEAT\n" + kGeometry + "POST\n" + post + "END\nEND\nEND\nQUIT\n";
            test::write_file("decks/case1.com", deck);
            const std::string trace = (std::filesystem::current_path() / "trace").string();
            std::optional<test::ScopedEnv> traced;
            traced.emplace("FE2D_CARD_TRACE", trace);
            const auto r = test::run_program(program.exe, "case1\n" + test::go_lines(8));
            EXPECT_EQ(r.status, 1) << r.out;
            const int line = count_of(deck.substr(0, deck.find(c.line)), "\n") + 1;
            EXPECT_TRUE(has(r.out, std::string(c.message) + "\n LINE " + std::to_string(line) + " OF decks/case1.com: " +
                                       c.line + "\n"))
                << r.out;
            EXPECT_FALSE(std::filesystem::exists("print/bad"));
            EXPECT_TRUE(test::renders("print/good"));
            EXPECT_FALSE(has(test::read_file("decks/case1.out"), c.line));
            EXPECT_FALSE(has(test::read_file(trace), "UNDECLARED")) << test::read_file(trace);

            // Typed: the message without a place, the help halt, and the next line draws.
            traced.reset();
            std::filesystem::remove_all("print");
            std::filesystem::create_directories("print");
            test::write_file("decks/c.com", "");
            std::string typed = "STANDARD\nHEAT\n" + kGeometry + "POST\n" + post + "END\nEND\nEND\nQUIT\n";
            // The halts: the warning of a solution not computed, and the refusal's.
            test::replace_first(typed, "\nSOLUTION\n", "\nSOLUTION\ngo\n");
            test::replace_first(typed, std::string("\n") + c.line + "\n", std::string("\n") + c.line + "\ngo\n");
            const test::ScopedEnv no_server("DISPLAY", std::nullopt);
            const auto t = test::run_program_typed(program.exe, "c\n" + typed, {}, 60);
            EXPECT_EQ(t.status, 0) << t.out;
            EXPECT_TRUE(has(t.out, std::string(c.message) + "\n")) << t.out;
            EXPECT_FALSE(has(t.out, " OF THE TERMINAL INPUT: " + std::string(c.line))) << t.out;
            EXPECT_FALSE(std::filesystem::exists("print/bad"));
            EXPECT_TRUE(std::filesystem::exists("print/good"));
        }
}

// The ERROR choice has no estimate to show: it says so and waits for the operator.
TEST(BostraPost, ErrorChoice) {
    test::BostraDir dir;
    const auto r = test::run_program(test::bostra_exe(), "1\nSTANDARD\nHEAT\nPOST\nERROR\nx\nEND\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "IN FAKE PICKEST\n")) << r.out;
    EXPECT_EQ(test::read_file("decks/deck.out"), "STANDARD\nHEAT\n   POST\n   END\nEND\nEND\n");
}

}  // namespace bostra_post_e2e
