// Test support for end-to-end tests: runs a built program in the current working directory
// (a TempDir holding the fixture files) with a scripted standard input, and returns its
// standard output, standard error and exit status.
#pragma once

#include <string>
#include <vector>

namespace test {

struct RunResult {
    int status = -1;       // exit status; -1 when the program was killed (timeout or signal)
    bool timed_out = false;
    std::string out;
    std::string err;
};

// The program's standard output: a pipe the test reads, closed, or a pipe whose reading end
// is already closed (a reader that went away).
enum class Stdout { captured, closed, broken_pipe };

RunResult run_program(const std::string& exe, const std::string& input, const std::vector<std::string>& args = {},
                      int timeout_seconds = 60, Stdout stdout_mode = Stdout::captured);

// Runs the program as a user typing at a terminal: its standard input is a pseudo-terminal (so
// the program takes its answers as typed and asks again where it would), its standard output
// and error are captured as run_program's are. INPUT is typed as it is written, byte for byte
// (no echo, no special characters but the end-of-file key, no CR to LF translation); after it
// the end-of-file key (Ctrl-D) ends the terminal's input, twice when INPUT does not end a line.
RunResult run_program_typed(const std::string& exe, const std::string& input, const std::vector<std::string>& args = {},
                            int timeout_seconds = 60);

// Paths of the built programs (set by the build).
std::string narvel_exe();
std::string bostra_exe();
std::string quenby_exe();

// A build of the flow program: bostra, or quenby (the older build from the same sources).
struct Program {
    const char* name;
    std::string exe;
};
// Both builds, bostra first, for a test that runs a deck in each.
std::vector<Program> bostra_and_quenby();

}  // namespace test
