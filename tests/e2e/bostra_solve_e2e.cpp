// The SOLVE module of the module menu as a user meets it at the terminal: its refusals (a data
// base without a mesh has nothing to solve), the options of the iterative method, with the
// command log; and the iterative solve of a flow problem's step system on a generated mesh.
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

// The menu typed at the terminal on a data base without a mesh: each solver says there is
// nothing to solve and solves nothing, which fails the run (status 1) though the session goes
// on; the refusals of the menu and of the ITERATIVE options; the command log.
TEST(BostraSolve, MenuAtTheTerminal) {
    test::BostraDir dir;
    auto r = test::run_program(test::bostra_exe(),
                               "1\nSTANDARD\nHEAT\n"
                               "SOLVE\nDEFAULT\ngo\ngo\nXYZ\nFRONTAL\ngo\n"
                               "SOLVE\nITERATIVE\nEPS=ABC\ngo\ngo\nEPS=1.0E-6,MAXIT=50,END\ngo\n"
                               "END\nEND\nEND\n");
    EXPECT_EQ(r.status, 1) << r.out;
    const std::string help = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";
    const std::string no_mesh =
        " NO MESH IN THE DATA BASE, BUILD ONE FIRST (GEOMETRY OR RECOVER): NOTHING WAS SOLVED\n" + help;
    EXPECT_TRUE(test::in_order(
        r.out, {" *** NO DEFAULT SOLVER CURRENTLY CHOSEN ***\n" + help + " PLEASE SELECT A SOLVER\n" + help,
                "SOLVERS:\n \nDEFAULT\nFRONTAL     FRONTAL SOLVER\nITERATIVE   B-JACOBI SOLVER\n", no_mesh,
                " *** MISSING NUMBER AFTER EPS OPTION ***\n" + help + " REST OF LINE WAS IGNORED\n" + help,
                no_mesh, " QORN END OF SESSION\n"}));
    // The options card refused for its value (read against its declaration) gets its two
    // messages, not the list of options that a line taking no option gets.
    EXPECT_FALSE(test::has(r.out, "INTERACTIVE:")) << r.out;
    for (const char* t : {"IN PROCESS OF CALCULATING", "enter surfss", "converge", "CALCULATIONS COMPLETE"})
        EXPECT_FALSE(test::has(r.out, t)) << t << "\n" << r.out;
    // Each level of the command log three columns further in; the line that ends the ITERATIVE
    // menu at the SOLVE menu's level.
    EXPECT_EQ(test::read_file("decks/deck.out"),
              "STANDARD\nHEAT\n   SOLVE\n      FRONTAL\n   SOLVE\n      ITERATIVE\n"
              "      EPS=1.0E-6,MAXIT=50,END\nEND\nEND\n");
    // The errors are in the error listing too.
    EXPECT_EQ(count_of(test::read_file("decks/deck.err"), "NO MESH IN THE DATA BASE"), 2);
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

// A customised flow problem on a generated mesh of order 1 after one time step of EXECUTE:
// ITERATIVE typed at the terminal makes its subdomains without a question and solves the step's
// system. The step's solution is its start, so that no cycle can reduce the residual much
// (rounding): that counts as converged. The solution is then current, and DEFAULT with the
// iterative solver does not solve again. A mesh of order 2 (with its flow state) is refused,
// and the run then ends with status 1.
TEST(BostraSolve, IterativeSolveOfAFlowStep) {
    const std::string config =
        "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n"
        "FLOW                                    compressible flow, four equations\n"
        "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";
    // A channel of linear (4 x 2) or quadratic (2 x 1) elements, walls below and open elsewhere.
    const auto mesh = [](bool quadratic) {
        return std::string("CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,3\n0,0,2,0,2,1,0,1\nEND\nEND\n") +
               (quadratic ? "ELEMENT\nILOOP=2\nQUADR,1,1,STEP=2,2\nEND\n" : "ELEMENT\nILOOP=4\nJLOOP=2\nLINEAR,1,1\nEND\n") +
               "BOUNDARY\nBOUNDARY=4\nIJ=1,1,5,1\nBOUNDARY=1\nIJ=5,1,5,3\nIJ=1,3,5,3\nIJ=1,1,1,3\nEND\nEND\n";
    };
    // One time step of the flow run.
    const std::string step =
        "EXECUTE\nNRBREAKS=0\nIUNFOR=1\nPROBLEM=RAMP\nREYNOLD=1E10\nRMACH=2\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\n"
        "ITIP=0\nLENBUF=10000\nIANS=0\nINIREF=0\nALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\n"
        "ASUPG=0\nCFL=0.5\nNOPENAL=0\nEPSPENAL=0.001\nEND\nMAXTIME=1\nEPSCON=1E-6\nISOLVER=1\nGMRESEPS=1E-6\n"
        "IAVE=0\nEND\nMAXTIME=0\n";
    {
        test::BostraDir dir(config);
        test::write_file("decks/ramp.com", mesh(false) + step);
        const auto r = test::run_program(test::bostra_exe(), "ramp\nSOLVE\nITERATIVE\nEPS=1E-8,END\nSOLVE\nDEFAULT\ngo\ngo\n"
                                                             "END\nEND\nEND\n", {}, 60);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" IN PROCESS OF CALCULATING NEW SOLUTION:\n", "CALL SUBMESH5...\n",
                                           "CALLING GMRES...IFGS= 0\n", "iterative solver converged in ",
                                           " CALCULATIONS COMPLETE!\n", " NOTHING HAS BEEN CHANGED SINCE LAST SOLUTION!\n"}))
            << r.out;
        EXPECT_FALSE(test::has(r.out, "IWS")) << r.out;
        EXPECT_FALSE(test::has(r.out, "K2")) << r.out;
    }
    {
        test::BostraDir dir(config);
        test::write_file("decks/ramp.com", mesh(true) + step);
        const auto r = test::run_program(test::bostra_exe(), "ramp\nSOLVE\nITERATIVE\nEND\ngo\nEND\nEND\nEND\n", {}, 60);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" IN PROCESS OF CALCULATING NEW SOLUTION:\n",
                                           " THE ITERATIVE SOLVER TAKES ELEMENTS OF ORDER 1 ONLY: NOTHING WAS SOLVED\n",
                                           " CALCULATIONS COMPLETE!\n", " QORN END OF SESSION\n"}))
            << r.out;
        const std::size_t solve_at = r.out.find(" IN PROCESS OF CALCULATING");
        ASSERT_NE(solve_at, std::string::npos);
        EXPECT_FALSE(test::has(r.out.substr(solve_at), "GMRES")) << r.out;
    }
}

}  // namespace

}  // namespace bostra_solve_e2e
