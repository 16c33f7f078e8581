// The runner of typed sessions: a program started by test::run_program_typed reads a terminal,
// gets the bytes typed as they were written, one line per read, and then the end of the
// terminal's input; a program reading a pipe is not typed at.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.hpp"

namespace typed_runs_e2e {

namespace {

// A shell that says whether its input is a terminal, then shows each line it reads, byte for
// byte (od), until the end of its input.
const std::string kShow =
    "show() { printf '<%s>' \"$1\" | od -An -c | tr -s ' ' | sed 's/^ //'; }; "
    "if [ -t 0 ]; then echo TERMINAL; else echo PIPE; fi; "
    "while IFS= read -r line; do show \"$line\"; done; [ -n \"$line\" ] && show \"$line\"; echo END";

TEST(TypedRuns, LinesReachTheProgramAsTypedThenTheEndOfInput) {
    const test::RunResult r = test::run_program_typed("/bin/sh", "one two\nx\ry\x01\x03\x7f\n\nlast", {"-c", kShow}, 20);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    // The CR, the control bytes and the delete stay in their line; the line without its end is
    // read too (the end-of-file key hands it over); no signal ended the shell.
    EXPECT_EQ(r.out, "TERMINAL\n< o n e t w o >\n< x \\r y 001 003 177 >\n< >\n< l a s t >\nEND\n");
}

TEST(TypedRuns, ALongInputIsTypedWhileTheProgramReads) {
    std::string input;
    for (int i = 0; i < 3000; ++i) input += "line " + std::to_string(i) + "\n";
    const test::RunResult r =
        test::run_program_typed("/bin/sh", input, {"-c", "n=0; while read -r a b; do n=$((n+1)); last=$b; done; echo $n $last"}, 30);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, "3000 2999\n");
}

TEST(TypedRuns, APipedRunIsNotTyped) {
    const test::RunResult r = test::run_program("/bin/sh", "a\n", {"-c", kShow}, 20);
    EXPECT_EQ(r.out, "PIPE\n< a >\nEND\n");
}

}  // namespace

}  // namespace typed_runs_e2e
