// Ending a run. Nothing deep inside a routine calls exit(): a stop throws RunStop,
// which the program's main catches after flushing and closing every file unit.
#pragma once

#include <exception>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "runtime/units.hpp"

namespace rt {

// Exit status of a run: 0 for a normal end, 1 for every stop on an error.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusError = 1;

class RunStop : public std::exception {
public:
    RunStop(int status, std::string reason) : status_(status), reason_(std::move(reason)) {}
    int status() const noexcept { return status_; }
    const std::string& reason() const noexcept { return reason_; }
    const char* what() const noexcept override { return reason_.c_str(); }

private:
    int status_;
    std::string reason_;
};

// Ends the run with the given exit status, through end_run (whose judgement of what the run
// leaves may make the run's status 1). REASON is for tests and diagnostics only; it is not
// printed (the routine that stops prints its own messages first).
[[noreturn]] void stop_run(int status, std::string_view reason = {});

// The one way to stop on an error outside the system's own sstop: writes MESSAGE as one line
// on UNIT (the terminal, or standard error) and ends the run with status 1.
[[noreturn]] void fail_run(std::string_view message, int unit = kTerminalOut);

// The same for a message of several lines, written in order on the terminal.
[[noreturn]] void fail_run(std::initializer_list<std::string_view> lines);
[[noreturn]] void fail_run(std::span<const std::string> lines);

// The same for a stop in routine ROUTINE: writes LINES on the terminal, then the program's
// closing report of a run stopped in that routine (profile().closing_report, which finds the
// first line that is not blank in cfailin), and ends the run with status 1.
[[noreturn]] void fail_in(std::string_view routine, std::initializer_list<std::string_view> lines = {});

// The message of the stop in hand of fail_in (blank when it wrote none).
struct Cfailin {
    std::string MESSAGE;
};
inline Cfailin cfailin;

// Failures the run survives: a command that could not read or write the file it was asked
// for (a SAVE that failed and kept the old dump, a refused RECOVER, an include, EVAL or grid
// file that could not be opened or read) is reported where it happens and the session goes
// on, but the run then ends with status 1, so that a script sees that it did not do all it
// said.
struct Crunfail {
    bool FAILED = false;
};
inline Crunfail crunfail;

// Remembers a failure that the run survives.
inline void note_failure() { crunfail.FAILED = true; }

// What a run leaves (its final state and the files it wrote) is judged at its end, whichever
// way it ends: every stop goes through end_run, which asks the judgement before the stop's
// closing lines. A program part that leaves results installs its judgement here at start-up
// (bostra: the flow run's); the judgement
// writes what it finds on the terminal and returns false when what the run leaves is no result,
// and the run then ends with status 1. A stop inside the judgement or the closing lines asks
// it again: it answers as it did, writing nothing again. This is a hook, not a service entry:
// a run with nothing to judge (narvel, a test of one routine) installs none, and its stops
// must not fail for that.
struct RunEnd {
    bool (*judge)() = nullptr;
};
RunEnd& run_end();

// The one end of a run, through which every stop goes (stop_run, fail_run, fail_in and the
// program's own stops): asks the installed judgement of what the run leaves once (a judgement
// that finds it no result is remembered as a failure), then CLOSING, which writes the stop's
// closing lines knowing whether the run ends without a failure (SOUND: none remembered, from
// the judgement or earlier) and returns the stop's exit status; then the run ends with it.
// REASON as for stop_run.
[[noreturn]] void end_run(const std::function<int(bool sound)>& closing, std::string_view reason);

// Runs BODY as a program: returns its exit status. A RunStop gives its status; any other
// escaping exception, of whatever type, is reported on standard error, ends the run through
// end_run (what the run leaves is judged all the same) and gives status 1. Every file unit is
// flushed and closed in all cases, and output that could not be written anywhere in the run
// (rt::Units::failed) or a failure the run survived (crunfail) makes the status 1.
int run_main(const std::function<void()>& body);

}  // namespace rt
