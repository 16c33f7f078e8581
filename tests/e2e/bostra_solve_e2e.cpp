// The SOLVE module of the module menu as a user meets it at the terminal: its refusals, the
// frontal solve (of a data base without elements: nothing to assemble), the options of the
// iterative method and the iterative choice that solves nothing, with the command log.
#include <gtest/gtest.h>

#include <string>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bostra_solve_e2e {

namespace {

using test::count_of;

TEST(BostraSolve, MenuAtTheTerminal) {
    test::BostraDir dir;
    auto r = test::run_program(test::bostra_exe(),
                               "1\nSTANDARD\nHEAT\n"
                               "SOLVE\nDEFAULT\ngo\ngo\nXYZ\nFRONTAL\n"
                               "SOLVE\nFRONTAL\ngo\ngo\n"
                               "SOLVE\nITERATIVE\nEPS=ABC\ngo\ngo\nEPS=1.0E-6,MAXIT=50,END\ngo\n"
                               "END\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string help = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";
    EXPECT_TRUE(test::in_order(
        r.out, {" *** NO DEFAULT SOLVER CURRENTLY CHOSEN ***\n" + help + " PLEASE SELECT A SOLVER\n" + help,
                "SOLVERS:\n \nDEFAULT\nFRONTAL     FRONTAL SOLVER\nITERATIVE   B-JACOBI SOLVER\n",
                " IN PROCESS OF CALCULATING NEW SOLUTION:\n enter surfss\n exit surfss, IERR= 0\n"
                " CALCULATIONS COMPLETE!\n",
                " NOTHING HAS BEEN CHANGED SINCE LAST SOLUTION!\n" + help + " NO NEED TO RECALCULATE SOLUTION.\n" + help,
                " *** MISSING NUMBER AFTER EPS OPTION ***\n" + help + " REST OF LINE WAS IGNORED\n" + help,
                "INTERACTIVE:\n \n DEFAULTS\n GAUSS OR BLOCK-JAC\n EPS,EPS\n MAXIT,MAXIT\n ACCEL,IACCEL\n"
                " FREQ,IFREQ\n PRINT OR NO-PRINT\n",
                " IN PROCESS OF CALCULATING NEW SOLUTION:\n"
                " THE ITERATIVE SOLVER IS NOT AVAILABLE IN SOLVE: NOTHING WAS SOLVED\n" +
                    help + " CALCULATIONS COMPLETE!\n",
                " QORN END OF SESSION\n"}));
    EXPECT_EQ(count_of(r.out, "enter surfss"), 1);
    // Each level of the command log three columns further in; the line that ends the ITERATIVE
    // menu at the SOLVE menu's level.
    EXPECT_EQ(test::read_file("decks/deck.out"),
              "STANDARD\nHEAT\n   SOLVE\n      FRONTAL\n   SOLVE\n      FRONTAL\n   SOLVE\n      ITERATIVE\n"
              "      EPS=1.0E-6,MAXIT=50,END\nEND\nEND\n");
    // The errors are in the error listing too.
    const std::string err = test::read_file("decks/deck.err");
    EXPECT_EQ(count_of(err, "NOTHING HAS BEEN CHANGED SINCE LAST SOLUTION!"), 1);
    EXPECT_EQ(count_of(err, "THE ITERATIVE SOLVER IS NOT AVAILABLE IN SOLVE"), 1);
}

// A replay asked for in the SOLVE menu or in its ITERATIVE menu unwinds both levels to the main
// menu, which replays the problem's lines; the module menu then takes the terminal again.
TEST(BostraSolve, ReplayFromEitherLevelUnwindsToTheMainMenu) {
    test::BostraDir dir;
    auto r = test::run_program(test::bostra_exe(), "1\nSTANDARD\nHEAT\nSOLVE\nH,2\nSOLVE\nITERATIVE\nH,2\n"
                                                   "SOLVE\nEND\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count_of(r.out, "IN PROCESS OF CALCULATING"), 0);
    EXPECT_EQ(test::read_file("decks/deck.out"), "STANDARD\nHEAT\n   SOLVE\n   END\nEND\nEND\n");
}

}  // namespace

}  // namespace bostra_solve_e2e
