// bostra's main menu, problem menus and module menu as a user meets them at the terminal and
// through a project deck.
#include <gtest/gtest.h>

#include <string>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bostra_menus_e2e {

namespace {

using test::count_of;
using test::has;

// Two customised problems; the second is named like a standard problem.
const std::string kConfig =
    "MODE,COMMAND\nDISPLAY,COLOR\nCUSTOM,2\n"
    "FLOW                                    compressible flow\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
    "HEAT                                    heat named like a standard problem\n"
    "EQUATION=1,SYMMETRIC=1,COUPLE=1\n";

// A number as the project name: project "deck", commands from the terminal.
test::RunResult run_at_terminal(const std::string& typed) { return test::run_program(test::bostra_exe(), "1\n" + typed); }

}  // namespace

TEST(BostraMenus, StandardProblemsReachTheirPlaceholders) {
    test::BostraDir dir(kConfig);
    auto r = run_at_terminal(
        "STANDARD\nELASTICITY\nPARAMS\np\nBCONDS\np\nADAPT\np\nGEOMETRY\nEND\nSOLVE\nEND\nSTORAGE\nEND\nPOST\nFOO\nEND\n"
        "END\n"
        "HEAT\nPARAMS\np\nBCONDS\np\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string pause = "\npause - type anything\n";
    EXPECT_TRUE(test::in_order(r.out, {"IN fake SETPARAM1" + pause, "IN fake SETBCS1" + pause, "IN FAKE ADAPT" + pause,
                               "CURRENT OPTIONS ARE:\n \n   NODES      GENERATE A BLOCK OF NODES\n",
                               "VALID OPTIONS ARE\n \n SOLUTION  DISPLAY SOLUTION\n MESH      DISPLAY MESH\n"
                               " STRESSES  DISPLAY STRESSES\n",
                               "IN fake SETPARAM2" + pause,
                               "IN fake SETBCS2" + pause, " QORN END OF SESSION"}));
    // Every module is logged as it is entered, the placeholders too.
    EXPECT_EQ(test::read_file("decks/deck.out"),
              "STANDARD\nELASTICITY\n   PARAMS\n   BCONDS\n   ADAPT\n   GEOMETRY\n   END\n   SOLVE\n   END\n   STORAGE\n   END\n"
              "   POST\n   END\nEND\nHEAT\n   PARAMS\n   BCONDS\nEND\nEND\n");
}

TEST(BostraMenus, UnknownLinesGetTheLevelsList) {
    test::BostraDir dir(kConfig);
    auto r = run_at_terminal("FOO\nSTANDARD\nFOO\nHEAT\nFOO\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // The main menu's list before the first read and after FOO.
    EXPECT_EQ(count_of(r.out, "CURRENT OPTIONS ARE:\n \n DATABASE    MANAGING FILES IN DATABASE\n"
                              " STANDARD    EXECUTE STANDARD PROBLEM MODULE\n"
                              " CUSTOM      EXECUTE CUSTOMIZED PROBLEM MODULE\n END         END OF QORN\n"),
              2);
    EXPECT_TRUE(test::in_order(r.out, {"VALID OPTIONS ARE\n \n ELASTICITY   LINEAR ELASTICITY\n"
                               " HEAT         PARTIAL DIFFERENTIAL EQUATION\n END          RETURN TO MAIN MENU\n",
                               " OPTIONS ARE:\n \n GEOMETRY   MESH GENERATOR\n            & PROBLEM DEFINITION\n"
                               " BCONDS     SET BOUNDARY CONDITIONS\n EXECUTE    ACCESS USER DRIVING ROUTINES\n"
                               " ADAPT      MESH ADAPTIVITY\n POST       POST PROCESSING\n"
                               " STORAGE    LOAD & SAVE  SOLUTION\n END        END OF MODULE\n"}));
}

TEST(BostraMenus, CustomisedProblemsAndTheirBoundaryConditions) {
    test::BostraDir dir(kConfig);
    auto r = run_at_terminal("CUSTOM\nNOPE\nFLOW\nPARAMS\nBCONDS\nKIND=1,BOUNDARY=1\nEND\nEND\nHEAT\nBCONDS\nEND\nEND\n"
                             "END\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "VALID OPTIONS ARE\n \nFLOW       compressible flow\n"
                           "HEAT       heat named like a standard problem\n END      RETURN TO MAIN MENU\n"))
        << r.out;
    // PARAMS is no option of a customised problem; HEAT here is the customised one.
    EXPECT_EQ(count_of(r.out, "\n OPTIONS ARE:\n"), 1);
    EXPECT_FALSE(has(r.out, "IN fake"));
    // Each level logs its entry and its END at its own depth.
    EXPECT_EQ(test::read_file("decks/deck.out"),
              "CUSTOM\nFLOW\n   BCONDS\n      KIND=1,BOUNDARY=1\n   END\nEND\nHEAT\n   BCONDS\n   END\nEND\nEND\n");
}

TEST(BostraMenus, ReplayUnwindsEveryLevelToTheMainMenu) {
    test::BostraDir dir(kConfig);
    // H,2 three levels down replays CUSTOM and FLOW from the main menu; the module menu then
    // takes the terminal again.
    auto r = run_at_terminal("CUSTOM\nFLOW\nBCONDS\nH,2\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(test::read_file("decks/deck.out"), "CUSTOM\nFLOW\nEND\nEND\n");
    EXPECT_TRUE(has(r.out, " QORN END OF SESSION"));
}

TEST(BostraMenus, EndOfTerminalInputAtAPauseOrAMenuEndsTheRun) {
    for (const char* typed : {"STANDARD\nHEAT\nADAPT\n", "CUSTOM\nFLOW\nBCONDS\n"}) {
        test::BostraDir dir(kConfig);
        auto r = run_at_terminal(typed);
        EXPECT_EQ(r.status, 1) << typed;
        EXPECT_TRUE(has(r.out, " *** END OF TERMINAL INPUT - RUN ENDED ***\n")) << r.out;
    }
}

TEST(BostraMenus, QuestionMarkWithAMenuHeadingGivesItsHelpFirst) {
    test::BostraDir dir(kConfig);
    // SOLVE heads menu 29: its help, then the main menu's; an unknown heading only the last.
    auto r = run_at_terminal("?,SOLVE\ngo\ngo\n?,NOSUCH\ngo\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count_of(r.out, "FAKE HELP..."), 3);
}

TEST(BostraMenus, DatabaseThenEndKeepsTheProject) {
    test::BostraDir dir(kConfig);
    test::write_file("decks/case1.com", "DATABASE\nEND\nSTANDARD\nEND\n");
    auto r = test::run_program(test::bostra_exe(), "case1\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "NO PROJECT HAS BEEN DEFINED"));
    EXPECT_EQ(test::read_file("decks/case1.out"), "STANDARD\nEND\n");
}

}  // namespace bostra_menus_e2e
