// exinit: the frequency read from the terminal.
#include <gtest/gtest.h>

#include <string>

#include "narvel/elements/elements.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

TEST(Exinit, ReadsOmegaFromTheTerminal) {
    struct Case {
        const char* input;
        double omega;
        const char* echo;
    };
    const Case cases[] = {
        {"2.5\n", 2.5, " exinit: OMEGA = 2.5\n"},
        {"  6.283e0 ,  \nnext\n", 6.283, " exinit: OMEGA = 6.283\n"},
        {"\n1\n", 1.0, " exinit: OMEGA = 1.0\n"},
        {"0\n", 0.0, " exinit: OMEGA = 0.0\n"},  // the static case
    };
    for (const auto& c : cases) {
        narvel::comega = {};
        rt::TerminalRedirect term(c.input);
        term.typed();
        narvel::exinit();
        EXPECT_EQ(narvel::comega.OMEGA, c.omega);
        EXPECT_EQ(term.output(), std::string("exinit: SET FREQUENCY OMEGA \n") + c.echo);
    }
}

// A wrong answer typed at the terminal is refused and asked again; the end of the terminal's input ends the run.
TEST(Exinit, BadAnswerIsAskedAgainAndMissingAnswerEndsTheRun) {
    struct Case {
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {"fast\n2\n", "*** ERROR READING the terminal (OMEGA)"},
        {"-1.5\n2\n", "*** OMEGA = -1.5 REFUSED, MUST BE FROM 0.0 TO 1.0E+06\n LINE 1 OF THE TERMINAL INPUT: -1.5\n ANSWER AGAIN\n"},
        {"-1e-300\n2\n", "*** OMEGA = -1.0E-300 REFUSED, MUST BE FROM 0.0 TO 1.0E+06\n"},
        {"1e300\n2\n", "*** OMEGA = 1.0E+300 REFUSED, MUST BE FROM 0.0 TO 1.0E+06\n"},
        // Nothing left on the answer's line is dropped unread: a value more, a word after it.
        {"6.283 rest of the line\n2\n",
         "*** ERROR READING the terminal (OMEGA): the line holds more than the answer needs: 'rest of the line'\n"
         " LINE 1 OF THE TERMINAL INPUT: 6.283 rest of the line\n ANSWER AGAIN\n"},
        {"4,5\n2\n", "(OMEGA): the line holds more than the answer needs: ',5'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        narvel::comega = {};
        rt::TerminalRedirect term(c.input);
        term.typed();
        narvel::exinit();
        EXPECT_EQ(narvel::comega.OMEGA, 2.0);
        EXPECT_NE(term.output().find(c.message), std::string::npos) << term.output();
        EXPECT_NE(term.output().find(" exinit: OMEGA = 2.0\n"), std::string::npos) << term.output();
    }
    // From a script a refused answer ends the run there: the next line is not read for it.
    for (const char* input : {"fast\n2\n", "-1\n2\n", "4.0 7\n2\n"}) {
        SCOPED_TRACE(input);
        narvel::comega = {};
        rt::TerminalRedirect term(input);
        EXPECT_EQ(test::stop_status(narvel::exinit), 1);
        EXPECT_TRUE(term.output().ends_with(" LINE 1 OF THE TERMINAL INPUT: " + std::string(input).substr(0, std::string(input).find('\n')) +
                                            "\n *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"))
            << term.output();
        EXPECT_EQ(narvel::comega.OMEGA, 0.0);
    }
    for (const char* input : {"", "fast\n", "-1\n"}) {
        SCOPED_TRACE(input);
        rt::TerminalRedirect term(input);
        term.typed();
        EXPECT_EQ(test::stop_status(narvel::exinit), 1);
        EXPECT_NE(term.output().find("*** END OF TERMINAL INPUT WHILE READING OMEGA\n"), std::string::npos)
            << term.output();
    }
}

}  // namespace
