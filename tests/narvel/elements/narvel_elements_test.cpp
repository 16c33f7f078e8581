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
        {"  6.283e0  rest of the line\nnext\n", 6.283, " exinit: OMEGA = 6.283\n"},
        {"\n1\n", 1.0, " exinit: OMEGA = 1.0\n"},
        {"0\n", 0.0, " exinit: OMEGA = 0.0\n"},  // the static case
    };
    for (const auto& c : cases) {
        narvel::comega = {};
        rt::TerminalRedirect term(c.input);
        narvel::exinit();
        EXPECT_EQ(narvel::comega.OMEGA, c.omega);
        EXPECT_EQ(term.output(), std::string("exinit: SET FREQUENCY OMEGA \n") + c.echo);
    }
}

TEST(Exinit, BadOrMissingAnswerEndsTheRun) {
    struct Case {
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {"", "*** END OF TERMINAL INPUT WHILE READING OMEGA\n"},
        {"fast\n", "*** ERROR READING the terminal (OMEGA)"},
        {"-1.5\n", " exinit: OMEGA = -1.5\n*** ERROR IN the terminal's answer (OMEGA): OMEGA = -1.5, MUST BE 0 OR ABOVE\n"},
        {"-1e-300\n", "OMEGA = -1.0E-300, MUST BE 0 OR ABOVE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        rt::TerminalRedirect term(c.input);
        EXPECT_EQ(test::stop_status(narvel::exinit), 1);
        EXPECT_NE(term.output().find(c.message), std::string::npos) << term.output();
    }
}

}  // namespace
