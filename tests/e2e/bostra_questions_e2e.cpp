// The questions of the flow run and of SOLVE that a deck meets beyond the ordered list of
// EXECUTE, answered as docs/bostra.md shows them: the decks are read from the page itself
// (test::docs_deck), so that the page and what the programs ask cannot drift apart. Each runs
// to its end with status 0; a deck that leaves one of them out is named where it goes wrong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/docs_deck.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

namespace bostra_questions_e2e {

namespace {

namespace fs = std::filesystem;

using test::count_of;
using test::has;

using test::Program;

// The flow example's loop cards of its first block, as its deck answers them.
const std::string kLoop = "MAXTIME=30\nEPSCON=1e-6\nISOLVER=1\nGMRESEPS=1e-6\nIAVE=0\n";

}  // namespace

// ISOLVER=2 asks K2, L2 and IWS at its first step: the flow example's deck with the loop cards
// of the page runs its steps with the iterative solver. Without the last three cards the END
// meant for the post-processing menu is named where K2 is asked, and the deck's run ends there.
TEST(BostraQuestions, TheIterativeSolversQuestionsAsThePageAnswersThem) {
    const std::string cards = test::docs_deck("docs/bostra.md", "iterative");
    ASSERT_TRUE(has(cards, "ISOLVER=2\n")) << cards;
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        {
            test::TempDir dir;
            std::string deck = test::flow_example();
            test::replace_first(deck, kLoop, cards);
            test::write_file("decks/iter.com", deck);
            const auto r = test::run_program(p.exe, "iter\n", {}, 120);
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_TRUE(test::in_order(r.out, {" ISOLVER = 2\n", " STEP2, GENERATE COARSE GRID:  K2,L2=1,2,4...\n",
                                               " K2 = 1\n", " L2 = 1\n", " CALLING DISERR2...? IWS=0/1\n", " IWS = 0\n",
                                               " TIME STEP NUMBER = 30\n", " MORE ITERATIONS ? (maxtime=?)\n"}))
                << r.out;
            EXPECT_FALSE(has(r.out, "UNKNOWN")) << r.out;
        }
        test::TempDir dir;
        std::string deck = test::flow_example();
        std::string without = cards;
        test::replace_first(without, "K2=1\nL2=1\nIWS=0\n", "");
        test::replace_first(deck, kLoop, without);
        test::write_file("decks/iter.com", deck);
        const auto r = test::run_program(p.exe, "iter\ngo\n", {}, 60);
        EXPECT_EQ(r.status, 1) << r.out;
        // The missing name is said with the unknown one, before the card's line and its halt.
        EXPECT_TRUE(test::in_order(r.out, {" STEP2, GENERATE COARSE GRID",
                                           "*** UNKNOWN NAME END ***\nMISSING DATA, NAME: K2\n LINE "}))
            << r.out;
        EXPECT_FALSE(has(r.out, "STORING IN TAPE")) << r.out;
    }
}

// A restart that adapts: the two display questions, the post-processing menu of the final mesh
// and the store question, answered by the deck of the page after the restart example's session.
// bostra takes the bare numbers the page shows; quenby asks the same questions by name, and
// takes the same deck with IWS= on those cards.
TEST(BostraQuestions, TheAdaptationsQuestionsAsThePageAnswersThem) {
    const std::string cards = test::docs_deck("docs/bostra.md", "adapt");
    ASSERT_TRUE(has(cards, "IADAPT=1\n0\n0\nEND\n1\n")) << cards;
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::TempDir dir;
        fs::copy(test::kExamples / "bostra-restart", fs::current_path(), fs::copy_options::recursive);
        fs::create_directories("data");
        const std::string session = "PROGRAM=" + test::bostra_exe() + " sh session.sh >session.out 2>&1";
        ASSERT_EQ(std::system(session.c_str()), 0) << test::read_file("session.out");
        std::string deck = cards;
        const bool named = std::string(p.name) == "quenby";
        if (named) test::replace_first(deck, "IADAPT=1\n0\n0\nEND\n1\n", "IADAPT=1\nIWS=0\nIWS=0\nEND\nIWS=1\n");
        test::write_file("decks/adapt.com", deck);
        const auto r = test::run_program(p.exe, "adapt\n", {}, 120);
        EXPECT_EQ(r.status, 0) << r.out;
        const std::vector<std::string> asked =
            named ? std::vector<std::string>{" DISPLAY ERRORS ? (IWS = 0/1)\n", " DISPLAY ELEMENTS TO BE RE-UNREFINED ? (IWS = 0/1)\n",
                                             " S E E   F I N A L   M E S H ...", " SOLVE.....", " STORE NEW MESH: IWS=(0/1)\n",
                                             " STORING IN TAPE1"}
                  : std::vector<std::string>{" DISPLAY ERRORS ? 0/1\n", " DISPLAY ELEMENTS TO BE RE-UNREFINED ? 0/1\n",
                                             " S E E   F I N A L   M E S H ...", " SOLVE.....", " STORE NEW MESH? 0/1\n",
                                             " STORING IN TAPE1"};
        EXPECT_TRUE(test::in_order(r.out, asked)) << r.out;
        EXPECT_FALSE(has(r.out, "UNKNOWN")) << r.out;
        EXPECT_FALSE(has(r.out, "TIME STEP NUMBER")) << r.out;
        if (named) continue;
        // Without the END of the final mesh's menu the menu takes the 1 for a line, the deck
        // ends there and nothing is stored.
        const std::string stored = test::read_file("TAPE1");
        test::replace_first(deck, "IADAPT=1\n0\n0\nEND\n1\n", "IADAPT=1\n0\n0\n1\n");
        test::write_file("decks/adapt.com", deck);
        const auto w = test::run_program(p.exe, "adapt\n", {}, 120);
        EXPECT_EQ(w.status, 1) << w.out;
        EXPECT_TRUE(test::in_order(w.out, {" S E E   F I N A L   M E S H ...", " END OF INPUT FILE"})) << w.out;
        EXPECT_FALSE(has(w.out, "STORE NEW MESH")) << w.out;
        EXPECT_EQ(test::read_file("TAPE1"), stored);
    }
}

// SOLVE after EXECUTE finds the solution current: two error messages, each with the help halt
// that reads go at the terminal as the page says, and the deck goes on; the run's status is 0.
// One go only: the second halt meets the end of the terminal's input and the run ends there.
TEST(BostraQuestions, SolveAfterExecuteHaltsTwiceAndGoesOn) {
    for (const Program& p : test::bostra_and_quenby()) {
        for (const char* typed : {"go\ngo\n", "go\n"}) {
            SCOPED_TRACE(std::string(p.name) + ", typed " + typed);
            test::TempDir dir;
            std::string deck = test::flow_example();
            test::replace_first(deck, "MAXTIME=30", "MAXTIME=2");
            test::replace_first(deck, "END\nMAXTIME=0\n", "END\nMAXTIME=0\nSOLVE\nFRONTAL\n");
            test::write_file("decks/flow.com", deck);
            const auto r = test::run_program(p.exe, std::string("flow\n") + typed, {}, 60);
            const bool answered = count_of(typed, "go") == 2;
            EXPECT_EQ(r.status, answered ? 0 : 1) << r.out;
            EXPECT_TRUE(test::in_order(r.out, {" NOTHING HAS BEEN CHANGED SINCE LAST SOLUTION!\nFAKE HELP...\n",
                                               answered ? " NO NEED TO RECALCULATE SOLUTION.\nFAKE HELP...\n"
                                                        : " END OF TERMINAL INPUT - RUN ENDED"}))
                << r.out;
            EXPECT_EQ(has(r.out, "END OF TERMINAL INPUT"), !answered) << r.out;
        }
    }
}

// ITERATIVE after EXECUTE solves the step again with the iterative solver, and reports as the
// page says: typed, "iterative solver converged in N iterations" and the progress lines; from
// a deck, which shows only error messages, a solve that converged says nothing. One that does
// not converge is an error either way: " ** did not converge **" with the line of how far it
// got, both before the help halt and in the error listing, and the run ends with status 1.
TEST(BostraQuestions, IterativeAfterExecuteReportsAsThePageSays) {
    const std::string solves = "SOLVE\nITERATIVE\nEPS=1E-3,END\nSOLVE\nITERATIVE\nMAXIT=1,EPS=1E-30,END\n";
    for (const Program& p : test::bostra_and_quenby()) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (typed ? ", typed" : ", from a deck"));
            test::TempDir dir;
            std::string deck = test::flow_example();
            test::replace_first(deck, "MAXTIME=30", "MAXTIME=2");
            // Typed: the deck stops after EXECUTE and the terminal takes the rest.
            const std::string rest = solves + (typed ? "go\n" : "") + "END\nEND\nEND\n";
            test::replace_first(deck, "END\nMAXTIME=0\nEND\nEND\nEND\n", "END\nMAXTIME=0\n" + (typed ? "" : rest));
            test::write_file("decks/flow.com", deck);
            const auto r = test::run_program(p.exe, "flow\n" + (typed ? rest : std::string("go\n")), {}, 120);
            EXPECT_EQ(r.status, 1) << r.out;
            const std::string failed = " ** did not converge **\n u-err =";
            EXPECT_EQ(count_of(r.out, failed), 1) << r.out;
            EXPECT_TRUE(has(r.out, " rsid-r =")) << r.out;
            EXPECT_TRUE(test::in_order(r.out, {failed, "\nFAKE HELP...\n"})) << r.out;
            EXPECT_EQ(count_of(r.out, "iterative solver converged in "), typed ? 1 : 0) << r.out;
            EXPECT_EQ(count_of(r.out, " CALCULATIONS COMPLETE!\n"), typed ? 2 : 0) << r.out;
            if (typed) {
                EXPECT_TRUE(test::in_order(r.out, {" IN PROCESS OF CALCULATING NEW SOLUTION:\n", "iterative solver converged in ",
                                                   " CALCULATIONS COMPLETE!\n", " IN PROCESS OF CALCULATING NEW SOLUTION:\n",
                                                   failed, " CALCULATIONS COMPLETE!\n"}))
                    << r.out;
            }
            const std::string listing = test::read_file("decks/flow.err");
            EXPECT_TRUE(has(listing, failed)) << listing;
        }
    }
}

}  // namespace bostra_questions_e2e
