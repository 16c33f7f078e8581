// The halts that wait for the terminal.
#include "runtime/halt.hpp"

#include <cctype>

#include "runtime/ftext.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace rt {

namespace {

// A halt's line: through the program's asker when its profile names one (Profile::Reads),
// else from the terminal. False at the end of the terminal's input.
bool halt_line(std::string& line) {
    if (cprofile.installed && cprofile.value.reads.halt_line) {
        units().flush_all();
        return cprofile.value.reads.halt_line(line);
    }
    return term_read(line);
}

// One line; at the end of the input the run ends with kEndOfTerminalInput and status 1.
std::string read_terminal_or_stop() {
    std::string line;
    if (!halt_line(line)) fail_run(kEndOfTerminalInput);
    return line;
}

}  // namespace

bool halt_reads_nothing() {
    if (!cprofile.installed) return false;
    const auto& a = cprofile.value.answers;
    return a.halts_skip_scripts && a.scripted && a.scripted();
}

void halt_any(std::string_view prompt) {
    {
        const TermlogQuiet quiet;
        term_write(prompt);
    }
    // A script holds no line for a halt: its next line is an answer of its own.
    if (halt_reads_nothing()) return;
    // Any line would do, so the end of the input is as good as one: nothing is left to wait
    // for. The end stays: a later read that needs an answer meets it and ends the run.
    std::string line;
    (void)halt_line(line);
}

void halt_pause() { halt_any(profile().pause_prompt); }

void halt_go(std::string_view prompt) {
    {
        const TermlogQuiet quiet;
        term_write(prompt);
    }
    // From a script the halt goes on: the caller has refused what led to it.
    if (halt_reads_nothing()) return;
    std::string a(trim(read_terminal_or_stop()));
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (a != "go") fail_run(" *** RUN ENDED: THE HALT WAS ANSWERED '" + a + "', NOT go");
}

}  // namespace rt
