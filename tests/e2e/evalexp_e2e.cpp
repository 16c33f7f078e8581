// bostra with its expression evaluator: EVAL files, EVAL mode at the terminal, expression
// fields on cards, and the errors that refuse a line or end the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace evalexp_e2e {

namespace fs = std::filesystem;

namespace {

using test::BostraDir;

using test::count_of;
using test::has;

}  // namespace

// The EVAL file sets B; the card H,%B-5. then reaches the main menu as the number 1: the run
// is the same as with H,1 (a replay of the first logged line, which reads the EVAL file again).
TEST(EvalexpE2E, EvalFileSetsVariablesThatALaterCardUses) {
    std::string out[2], log[2];
    const char* h_cards[2] = {"H,%B-5.", "H,1"};
    for (int k = 0; k < 2; ++k) {
        BostraDir dir;
        test::write_file("decks/abc.eva", "A=2.\nB = A*3.\n");
        test::write_file("decks/case1.com", std::string("EVAL,ABC\n") + h_cards[k] + "\n");
        auto r = test::run_program(test::bostra_exe(), "case1\n%\n?B+1.\n%\nQUIT\n");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        out[k] = r.out;
        log[k] = test::read_file("decks/case1.out");
    }
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(log[0], log[1]);
    EXPECT_EQ(count_of(out[0], " +++++++++++++ END OF INPUT FILE ++++++++++++++"), 2);  // read twice
    EXPECT_FALSE(has(out[0], " *   1 * "));  // H did not list the log
    EXPECT_TRUE(has(out[0], "B+1. =     7.00000\n")) << out[0];
    EXPECT_TRUE(has(log[0], "EVAL,ABC\n#>A=2.\n#>B = A*3.\n# END OF EVAL\n")) << log[0];
}

TEST(EvalexpE2E, EvalModeAtTheTerminal) {
    BostraDir dir;
    auto r = test::run_program(test::bostra_exe(), "case1\n%\nX = -Y*2.\nY=1.5\n?X\n?MOD(3.,10.)+SIGN(-1.,5.)\n%\nQUIT\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // X was evaluated again after Y was set, before the query.
    EXPECT_TRUE(has(r.out, "X =    -3.00000\n")) << r.out;
    EXPECT_TRUE(has(r.out, "MOD(3.,10.)+SIGN(-1.,5.) =    -4.00000\n")) << r.out;
    EXPECT_EQ(test::read_file("decks/case1.out"), "%\nX=-Y*2.\nY=1.5\n%\n");
}

// EVAL mode's warnings, as docs/bostra.md tells them: one " EVALEXP: WARNING !!!" for each
// argument of each function an evaluation meets (a leading minus is a function of one argument),
// none for a variable, a number or an operator; and each new line evaluates the stored
// assignments again first, so an assignment with a function warns at its own line and at every
// line after it.
TEST(EvalexpE2E, EvalModeWarnsForEachArgumentOfAFunction) {
    const std::pair<const char*, int> cases[] = {
        {"?D\n", 0},                         // D undefined: "D = 0.00000" alone
        {"?A+B*2.\n", 0},                    // variables, a number and operators
        {"?-D\n", 1},                        // the leading minus
        {"?SQRT(4.)\n", 1},
        {"?MOD(3.,10.)+SIGN(-1.,5.)\n", 5},  // two arguments each, and the minus of -1.
        {"X=-Y*2.\n", 1},                    // at its own line
        {"X=-Y*2.\n?D\n", 2},               // and again before the query
        {"X=-Y*2.\nY=1.5\n?X\n", 3},         // at each line from its own on
    };
    for (const auto& [lines, warnings] : cases) {
        SCOPED_TRACE(lines);
        BostraDir dir;
        const auto r = test::run_program(test::bostra_exe(), std::string("case1\n%\n") + lines + "%\nQUIT\n");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(count_of(r.out, " EVALEXP: WARNING !!!\n"), warnings) << r.out;
    }
    BostraDir dir;
    const auto r = test::run_program(test::bostra_exe(), "case1\n%\n?D\n%\nQUIT\n");
    EXPECT_TRUE(has(r.out, "D =     0.00000\n")) << r.out;
}

// A refused line of a file is named by its line, and the run goes on and fails at its end.
TEST(EvalexpE2E, RefusedLinesLetTheRunGoOn) {
    BostraDir dir;
    test::write_file("decks/abc.eva", "ENDT=1.\nP=2.\nEND\nQ=5.\n");
    test::write_file("decks/case1.com", "EVAL,ABC\nX,%\n");
    auto r = test::run_program(test::bostra_exe(), "case1\ngo\ngo\n%\n?P\n?Q\n%\nQUIT\n");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(has(r.out, " *** SYNTAX ERROR: AN EXPRESSION MAY NOT BEGIN WITH END: ENDT=1.\n"
                           " LINE 1 OF decks/abc.eva: ENDT=1.\n")) << r.out;
    EXPECT_TRUE(has(r.out, " *** SYNTAX ERROR: EMPTY EXPRESSION\n LINE 2 OF decks/case1.com: X,%\n")) << r.out;
    EXPECT_EQ(test::count_of(r.out, "FAKE HELP..."), 2) << r.out;
    EXPECT_TRUE(has(r.out, "P =     2.00000\n")) << r.out;
    EXPECT_TRUE(has(r.out, "Q =     0.00000\n")) << r.out;  // the file ended at END
    // The refused card is copied into the error listing.
    EXPECT_TRUE(has(test::read_file("decks/case1.err"), " X,%")) << test::read_file("decks/case1.err");
}

// The docs' way to an expression longer than a field keeps: a variable set in EVAL mode and
// named in the field. Their lines, in the flow example's deck where CFL is asked, give CFL =
// 2.0 and the run goes on; the same expression in the field is refused with its line.
TEST(EvalexpE2E, ALongExpressionGoesThroughAVariable) {
    const std::string page = test::read_file(test::kExamples.parent_path() / "docs" / "bostra.md");
    const std::string lead = "in the field; in a deck, where CFL is asked:\n\n```plain\n";
    const std::size_t at = page.find(lead);
    ASSERT_NE(at, std::string::npos);
    const std::string advice = page.substr(at + lead.size(), page.find("```", at + lead.size()) - at - lead.size());
    for (const auto& [cfl, status] : {std::pair{advice, 0}, std::pair{std::string("CFL=%SQRT(4.)/1.\n"), 1}}) {
        SCOPED_TRACE(cfl);
        test::TempDir dir;
        std::string deck = test::flow_example();
        deck = std::regex_replace(deck, std::regex("\nCFL=[^\n]*\n"), "\n" + cfl, std::regex_constants::format_first_only);
        deck = std::regex_replace(deck, std::regex("MAXTIME=[0-9]+\n"), "MAXTIME=1\n", std::regex_constants::format_first_only);
        test::write_file("decks/flow.com", deck);
        const auto line = std::count(deck.begin(), deck.begin() + static_cast<long>(deck.find("\nCFL=") + 1), '\n') + 1;
        const auto r = test::run_program(test::bostra_exe(), "flow\ngo\n");
        EXPECT_EQ(r.status, status) << r.out;
        EXPECT_EQ(has(r.out, " CFL = 2.0\n"), status == 0) << r.out;
        EXPECT_EQ(has(r.out, " LINE " + std::to_string(line) + " OF decks/flow.com: CFL=%SQRT(4.)/1.\n"), status == 1) << r.out;
    }
}

TEST(EvalexpE2E, SyntaxErrorEndsTheRunWithStatusOne) {
    BostraDir dir;
    test::write_file("decks/case1.com", "X,%2*-3\nQUIT\n");
    auto r = test::run_program(test::bostra_exe(), "case1\n\n\n");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(has(r.out, " *** SYNTAX ERROR:TWO ADJACENT OPERATORS")) << r.out;
    EXPECT_EQ(count_of(r.out, ":: DUMP OF LINE ::"), 2);
    const std::string err = test::read_file("decks/case1.err");
    EXPECT_TRUE(has(err, "   *** RUN TERMINATED WITHOUT COMPLETION ***\n")) << err;
    EXPECT_TRUE(has(err, "       TERMINATION OCCURED IN ROUTINE--SYNTAX")) << err;
}

TEST(EvalexpE2E, MissingEvalFileIsReportedAndTheRunGoesOn) {
    BostraDir dir;
    test::write_file("DECKS/NONE.EVA", "A=1.\n");
    test::write_file("decks/case1.com", "EVAL,NONE\nQUIT\n");
    auto r = test::run_program(test::bostra_exe(), "case1\ngo\n");
    // The run went on to the deck's QUIT, which ends it; the file it could not read fails it,
    // and QUIT's listing does not call the run a success.
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "UNABLE TO OPEN INCLUDE FILE:decks/none.eva")) << r.out;
    EXPECT_FALSE(has(test::read_file("decks/case1.err"), "RUN COMPLETED SUCCESSFULLY"));
    EXPECT_TRUE(has(test::read_file("decks/case1.err"), "   *** RUN TERMINATED WITHOUT COMPLETION ***\n"));
    EXPECT_TRUE(has(test::read_file("decks/case1.err"), "UNABLE TO OPEN INCLUDE FILE:decks/none.eva"));
}

// A line of EVAL mode beyond the 80 columns is refused with its true last column, never cut
// into another expression: A keeps its value. The value of a query whose text fills the line
// is shown on the next line.
TEST(EvalexpE2E, LongLinesAreRefusedAndLongQueriesShowTheirValue) {
    BostraDir dir;
    std::string sum = "A=1.";
    for (int k = 2; k <= 1000; ++k) sum += "+1.";  // 3001 columns; cut at 80 it would give 26.
    std::string query = "?1.";
    for (int k = 2; k <= 26; ++k) query += "+1.";  // 78 columns
    auto r = test::run_program(test::bostra_exe(), "case1\n%\nA=2.\n" + sum + "\ngo\ngo\n?A\n" + query + "\n%\nQUIT\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "** TOO MANY CHARACTERS ON THE LINE\n")) << r.out;
    EXPECT_TRUE(has(r.out, "** LIMIT=80   CURRENT NUMBER=3001\n")) << r.out;
    EXPECT_TRUE(has(r.out, "\nA =     2.00000\n")) << r.out;
    EXPECT_TRUE(has(r.out, "\n" + query.substr(1) + "\n =     26.0000\n")) << r.out;
    EXPECT_FALSE(has(test::read_file("decks/case1.out"), "+1.+1.")) << test::read_file("decks/case1.out");
}

}  // namespace evalexp_e2e
