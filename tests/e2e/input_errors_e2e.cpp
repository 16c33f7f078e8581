// What a user reads when the input is wrong: a run that bostra or quenby ends on an error
// leaves its reason in the error listing, above the closing lines; SOLVE without a flow state
// to solve from says so and solves nothing; narvel refuses a coordinate of the geometry too
// large for its arithmetic, naming the point.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace input_errors_e2e {

namespace {

using test::count_of;
using test::has;
using test::in_order;

const std::string kTerminated = "\n\n   *** RUN TERMINATED WITHOUT COMPLETION ***\n";

using test::Program;

// The cards of EXECUTE up to the flow parameters of a ramp problem.
const std::string kExecute = "STANDARD\nHEAT\nEXECUTE\nNRBREAKS=0\nIUNFOR=0\nPROBLEM=RAMP\n";

// A run that ends on an error writes into the error listing what it said on the terminal about
// the card it stopped on, each line once, above the closing lines, which stay as they were;
// the help halt is not part of the reason.
TEST(InputErrors, TheErrorListingHoldsTheReasonOfTheStop) {
    struct Case {
        const char* what;
        std::string deck;
        std::string typed;                 // after the project name
        std::vector<std::string> reason;   // the listing's lines before the closing lines
        const char* routine;               // the routine named by the closing lines ("": none)
    };
    const Case cases[] = {
        {"a word where a number is asked", kExecute + "REYNOLD=ABC\n", "",
         {"REYNOLD = ABC IS NOT A NUMBER", "MISSING DATA, NAME: REYNOLD"}, "READR"},
        {"a value too small", kExecute + "REYNOLD=-1\n", "", {"REYNOLD = -1.0 IS TOO SMALL: IT MUST BE ABOVE 0.0"}, "READR"},
        {"an answer the deck does not give", "STANDARD\nHEAT\nEXECUTE\n0\n", "", {"MISSING DATA, NAME: NRBREAKS"}, "READI"},
        // A name the question does not know is named first, then the name missing, both before
        // the card's line and its halt.
        {"an answer under a name the question does not know", "STANDARD\nHEAT\nEXECUTE\nFOO=1\n", "go\n",
         {"*** UNKNOWN NAME FOO ***\nMISSING DATA, NAME: NRBREAKS\n LINE 4 OF decks/c.com: FOO=1\n"}, "READI"},
        {"a word for a count of the breakpoint facility", "STANDARD\nHEAT\nEXECUTE\nNRBREAKS=ABC\n", "",
         {"NRBREAKS = ABC IS NOT A NUMBER", "MISSING DATA, NAME: NRBREAKS"}, "READI"},
        {"the end of the deck and of the terminal", "STANDARD\nHEAT\n", "",
         {" +++++++++++++ END OF INPUT FILE ++++++++++++++", " *** END OF TERMINAL INPUT - RUN ENDED ***"}, "FFLDIN"},
        // The error message is in the listing once, where it was written; the help halt that
        // followed it is not copied.
        {"a missing include file, then no answer at the halt", "INCLUDE,NOPE\n", "",
         {"UNABLE TO OPEN INCLUDE FILE:NOPE", " *** END OF TERMINAL INPUT - RUN ENDED ***"}, ""},
        {"a halt answered otherwise than go", "INCLUDE,NOPE\n", "stop\n",
         {"UNABLE TO OPEN INCLUDE FILE:NOPE", " *** RUN ENDED: THE HALT WAS ANSWERED 'stop', NOT go"}, ""},
    };
    for (const Program& p : test::bostra_and_quenby()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            test::BostraDir dir;
            test::write_file("decks/c.com", c.deck);
            const auto r = test::run_program(p.exe, "c\n" + c.typed, {}, 30);
            EXPECT_EQ(r.status, 1) << r.out;
            // The reason was shown on the terminal, and is now in the listing too.
            EXPECT_TRUE(in_order(r.out, c.reason));
            const std::string listing = test::read_file("decks/c.err");
            std::vector<std::string> want = c.reason;
            want.push_back(kTerminated);
            EXPECT_TRUE(in_order(listing, want)) << listing;
            for (const std::string& l : c.reason) EXPECT_EQ(count_of(listing, l), 1u) << l << "\n" << listing;
            EXPECT_FALSE(has(listing, "FAKE HELP")) << listing;
            EXPECT_FALSE(has(listing, " HELP - type go")) << listing;
            // Nothing the run said before the card it stopped on.
            EXPECT_FALSE(has(listing, "ENTER:")) << listing;
            if (*c.routine != '\0') {
                EXPECT_TRUE(has(listing, kTerminated + "       TERMINATION OCCURED IN ROUTINE--" + c.routine))
                    << listing;
                EXPECT_TRUE(has(r.out, std::string(" *** RUN TERMINATED IN ") + c.routine +
                                           ", SEE THE ERROR LISTING decks/c.err"));
            } else {
                EXPECT_TRUE(listing.ends_with(kTerminated)) << listing;
            }
        }
    }
}

// A channel of 2 x 2 elements of order 1 from GEOMETRY, every outer side on boundary 1.
const std::string kMesh =
    "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,1,0,1,1,0,1\nEND\nEND\nELEMENT\nILOOP=2\nJLOOP=2\n"
    "LINEAR,1,1,REGION=1\nEND\nBOUNDARY\nBOUNDARY=1\nIJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\nEND\nEND\n";

const std::string kFlowConfig =
    "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n"
    "FLOW                                    compressible flow, four equations\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";

const std::string kNoState = " NO FLOW STATE TO SOLVE FROM, RUN EXECUTE FIRST: NOTHING WAS SOLVED";
const std::string kNoMesh = " NO MESH IN THE DATA BASE, BUILD ONE FIRST (GEOMETRY OR RECOVER): NOTHING WAS SOLVED";

// The elements of every problem are the flow's: a mesh without a flow state has nothing to
// solve from, and a data base without a mesh nothing to solve. Each solver, from each route to
// such a data base, in both modules, from a deck and typed, says so once and solves nothing; the
// session goes on and ends with status 1.
TEST(InputErrors, SolveWithoutAFlowStateSolvesNothing) {
    struct Case {
        const char* what;
        std::string_view config;
        std::string first;   // a run before, on the same project ("": none)
        std::string before;  // the cards before SOLVE, after the problem's
        const std::string& refusal;
    };
    const std::string heat = "STANDARD\nHEAT\n", flow = "CUSTOM\nFLOW\n";
    const Case cases[] = {
        {"HEAT on a mesh from GEOMETRY", test::kCommandConfig, "", heat + kMesh, kNoState},
        {"ELASTICITY on a mesh from GEOMETRY", test::kCommandConfig, "", "STANDARD\nELASTICITY\n" + kMesh, kNoState},
        {"a customised problem before EXECUTE", kFlowConfig, "", flow + kMesh, kNoState},
        {"a data base recovered from a dump of a mesh without a flow state", test::kCommandConfig,
         heat + kMesh + "STORAGE\nSAVE\nEND\nEND\nEND\nEND\n", heat + "STORAGE\nRECOVER\nEND\n", kNoState},
        {"HEAT without a mesh", test::kCommandConfig, "", heat, kNoMesh},
        {"a customised problem without a mesh", kFlowConfig, "", flow, kNoMesh},
    };
    // The cards of SOLVE, and the same typed with a go after each halt (DEFAULT's two).
    const std::string solves = "SOLVE\nFRONTAL\nSOLVE\nITERATIVE\nEND\nSOLVE\nDEFAULT\nEND\n";
    const std::string typed_solves = "SOLVE\nFRONTAL\ngo\nSOLVE\nITERATIVE\nEND\ngo\nSOLVE\nDEFAULT\ngo\ngo\nEND\n";
    const std::string ends = "END\nEND\nEND\n";
    for (const Program& p : test::bostra_and_quenby()) {
        for (const Case& c : cases) {
            for (const bool typed : {false, true}) {
                SCOPED_TRACE(std::string(p.name) + ": " + c.what + (typed ? ", typed" : ", from a deck"));
                test::BostraDir dir(c.config);
                if (!c.first.empty()) {
                    test::write_file("decks/c.com", c.first);
                    const auto r = test::run_program(p.exe, "c\n", {}, 30);
                    ASSERT_EQ(r.status, 0) << r.out;
                }
                // Each refusal is an error message (DEFAULT's two): its help halt goes on after go.
                test::write_file("decks/c.com", typed ? "" : c.before + solves + ends);
                const auto r = test::run_program(p.exe, typed ? "c\n" + c.before + typed_solves + ends : "c\ngo\ngo\ngo\ngo\n",
                                                 {}, 30);
                EXPECT_EQ(r.status, 1) << r.out;
                // FRONTAL and ITERATIVE refused; DEFAULT then has no solver to take.
                EXPECT_EQ(count_of(r.out, c.refusal + "\nFAKE HELP...\n"), 2u) << r.out;
                EXPECT_TRUE(has(r.out, " *** NO DEFAULT SOLVER CURRENTLY CHOSEN ***")) << r.out;
                for (const char* t : {"NEGATIVE DENSITY", "IN PROCESS OF CALCULATING", "CALCULATIONS COMPLETE", "converged",
                                      "enter surfss", "RUN TERMINATED", "END OF TERMINAL INPUT"})
                    EXPECT_FALSE(has(r.out, t)) << t << "\n" << r.out;
                // The session went on to the END of the main menu (whose line a deck does not show).
                if (typed) EXPECT_TRUE(has(r.out, " QORN END OF SESSION\n")) << r.out;
                else EXPECT_FALSE(has(r.out, "END OF INPUT FILE")) << r.out;
                EXPECT_EQ(count_of(test::read_file("decks/c.err"), c.refusal), 2u);
            }
        }
    }
}

// A flow state recovered from a dump lacks the gas model that EXECUTE sets: in a run without
// EXECUTE the solve is refused (it met a pressure of 0 and a singular system); after a step of
// EXECUTE on the recovered mesh it solves.
TEST(InputErrors, ARecoveredFlowStateSolvesAfterExecute) {
    const std::string mesh =
        "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,3\n0,0,2,0,2,1,0,1\nEND\nEND\n"
        "ELEMENT\nILOOP=4\nJLOOP=2\nLINEAR,1,1\nEND\nBOUNDARY\nBOUNDARY=4\nIJ=1,1,5,1\nBOUNDARY=1\nIJ=5,1,5,3\n"
        "IJ=1,3,5,3\nIJ=1,1,1,3\nEND\nEND\n";
    const std::string step =
        "EXECUTE\nNRBREAKS=0\nIUNFOR=0\nPROBLEM=RAMP\nREYNOLD=1E10\nRMACH=2\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\n"
        "ITIP=0\nLENBUF=10000\nIANS=0\nINIREF=0\nALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\n"
        "ASUPG=0\nCFL=0.5\nNOPENAL=0\nEPSPENAL=0.001\nEND\nMAXTIME=1\nEPSCON=1E-6\nISOLVER=1\nGMRESEPS=1E-6\n"
        "IAVE=0\nEND\nMAXTIME=0\n";
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir(kFlowConfig);
        test::write_file("decks/c.com", mesh + step + "STORAGE\nSAVE\nEND\nEND\nEND\nEND\n");
        ASSERT_EQ(test::run_program(p.exe, "c\n", {}, 60).status, 0);
        test::write_file("decks/c.com", "CUSTOM\nFLOW\nSTORAGE\nRECOVER\nEND\nSOLVE\nITERATIVE\nEND\nEND\nEND\nEND\n");
        auto r = test::run_program(p.exe, "c\ngo\n", {}, 60);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(has(r.out, kNoState + "\n")) << r.out;
        EXPECT_FALSE(has(r.out, "NEGATIVE PRESSURE")) << r.out;
        EXPECT_FALSE(has(r.out, "IN PROCESS OF CALCULATING")) << r.out;
        // The recovered mesh, then a step of EXECUTE in this run; the solve typed at the terminal,
        // where its progress lines are shown.
        test::write_file("decks/c.com", "CUSTOM\nFLOW\nSTORAGE\nRECOVER\nEND\n" + step);
        r = test::run_program(p.exe, "c\nSOLVE\nITERATIVE\nEND\nEND\nEND\nEND\n", {}, 60);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(in_order(r.out, {" IN PROCESS OF CALCULATING NEW SOLUTION:\n", "iterative solver converged in ",
                                     " CALCULATIONS COMPLETE!\n"}))
            << r.out;
        EXPECT_FALSE(has(r.out, kNoState)) << r.out;
    }
}

// narvel: a real of the geometry model beyond 1e30 in size (or one the reader takes for no
// number) is refused where it is read, naming the entity, the coordinate and the value, before
// any test of the geometry computes with it. The largest one taken goes on to the checks.
TEST(InputErrors, NarvelRefusesACoordinateTooLargeForTheGeometry) {
    struct Case {
        const char* line;         // the line of files/input replaced (point 3 of the square)
        const char* replacement;
        const char* message;      // the last line of the run
    };
    const std::string beyond = " IS BEYOND +-1.0E+30, THE LARGEST COORDINATE THE GEOMETRY TAKES";
    const std::string point3 = "*** ERROR IN files/input (the coordinates of POINT 3): ";
    const Case cases[] = {
        {"1.0 1.0", "1e308 1e308", "X = 1.0E+308"},
        {"1.0 1.0", "1.0 -1e308", "Y = -1.0E+308"},
        {"1.0 1.0", "1e200 1.0", "X = 1.0E+200"},
        {"1.0 1.0", "1.0 1.0000001e30", "Y = 1.0000001E+30"},
        {"1.0 1.0", "inf 1.0", "*** ERROR READING files/input (the coordinates of POINT 3): expected a number, found 'inf'"},
        {"1.0 1.0", "1.0 nan", "*** ERROR READING files/input (the coordinates of POINT 3): expected a number, found 'nan'"},
        {"1.0 1.0", "1.0 1E999", "*** ERROR READING files/input (the coordinates of POINT 3): expected a number, found '1E999'"},
        // The centre of a circular curve.
        {"1               curve 1", "-2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement);
        test::TempDir dir;
        const std::string answers = test::example("narvel-square");
        test::edit_input(c.line, c.replacement);
        std::string want;
        if (c.message == nullptr) {
            // Curve 1 becomes a quarter circle about (1e200, 0).
            test::edit_input("11              nicknames", "11\n1e200 0.0");
            want = "*** ERROR IN files/input (the centre of CURVE 1): X = 1.0E+200" + beyond;
        } else {
            want = std::string(c.message).starts_with("***") ? c.message : point3 + c.message + beyond;
        }
        const auto r = test::run_program(test::narvel_exe(), answers, {}, 30);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(r.out.ends_with(want + "\n")) << r.out;
        for (const char* t : {"INCONSISTENCY", "ENDPOINTS COINCIDE", "CONSISTENCY CHECK FOR GEOMETRY DATA PASSED"})
            EXPECT_FALSE(has(r.out, t)) << t;
    }
    // 1e30 itself is taken: the square with a corner there has sides that cross, which the
    // checks of the figures find.
    test::TempDir dir;
    const std::string answers = test::example("narvel-square");
    test::edit_input("1.0 1.0", "1.0 -1e30");
    const auto r = test::run_program(test::narvel_exe(), answers, {}, 30);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_FALSE(has(r.out, "IS BEYOND")) << r.out;
    EXPECT_TRUE(has(r.out, "THE FIGURE HAS NO AREA")) << r.out;
}

}  // namespace

}  // namespace input_errors_e2e
