// Ending a run: the stop helpers, the messages of a missing profile or service, and the
// program wrapper that turns a stop into an exit status.
#include "runtime/stop.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "runtime/ftext.hpp"
#include "runtime/profile.hpp"
#include "runtime/service.hpp"
#include "runtime/units.hpp"

namespace rt {

RunEnd& run_end() {
    static RunEnd hook;
    return hook;
}

void end_run(const std::function<int(bool sound)>& closing, std::string_view reason) {
    if (const auto judge = run_end().judge; judge && !judge()) note_failure();
    const int status = closing(!crunfail.FAILED);
    throw RunStop(status, std::string(reason));
}

void stop_run(int status, std::string_view reason) {
    end_run([status](bool) { return status; }, reason);
}

namespace {

// The program's report of a stop on an error outside a routine's stop, when it has one; the
// status of such a stop.
int failure_report(bool) {
    if (cprofile.installed && cprofile.value.failure_report) cprofile.value.failure_report();
    return kStatusError;
}

}  // namespace

void fail_run(std::string_view message, int unit) {
    units().write_line(unit, message);
    // A message on standard error is a reason of the stop as well.
    if (unit != kTerminalOut) ctermlog.LINES.emplace_back(message);
    end_run(failure_report, message);
}

void fail_run(std::initializer_list<std::string_view> lines) {
    for (std::string_view l : lines) units().write_line(kTerminalOut, l);
    end_run(failure_report, lines.size() > 0 ? *lines.begin() : std::string_view{});
}

void fail_run(std::span<const std::string> lines) {
    for (const std::string& l : lines) units().write_line(kTerminalOut, l);
    end_run(failure_report, lines.empty() ? std::string_view{} : std::string_view(lines.front()));
}

void fail_in(std::string_view routine, std::initializer_list<std::string_view> lines) {
    cfailin.MESSAGE.clear();
    for (std::string_view l : lines) {
        units().write_line(kTerminalOut, l);
        if (cfailin.MESSAGE.empty()) cfailin.MESSAGE = trim(l);
    }
    end_run(
        [routine](bool) {
            if (auto report = profile().closing_report) report(routine);
            return kStatusError;
        },
        "terminated in " + std::string(routine));
}

void profile_missing() { fail_run(" *** NO PROGRAM PROFILE INSTALLED"); }

void service_missing(std::string_view name) { fail_run(" *** SERVICE NOT INSTALLED: " + std::string(name)); }

namespace {

// A standard stream the program was started without (fd 0, 1 or 2 closed) is opened on
// /dev/null, so that no file the run opens takes its place and receives terminal output.
// A closed standard output loses the run's output: that is reported and fails the run.
void reserve_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        const int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got != fd && got >= 0) ::close(got);
        if (fd == 1) units().output_failed(kTerminalOut, EBADF);
    }
}

// What the exception in hand says of itself (called inside a handler).
std::string escaped_what() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is no std::exception";
    }
}

}  // namespace

int run_main(const std::function<void()>& body) {
    // A closed pipe or a file-size limit makes a write fail (and get reported) rather than
    // kill the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    reserve_standard_streams();
    crunfail = Crunfail{};
    termlog_clear();
    int status = kStatusOk;
    try {
        body();
        // A body that returns ends the run as a stop does.
        stop_run(kStatusOk, "returned");
    } catch (const RunStop& s) {
        status = s.status();
    } catch (...) {
        // Whatever else escapes, of any type, is an internal error.
        units().flush_all();
        const std::string what = escaped_what();
        std::fprintf(stderr, "internal error: %s\n", what.c_str());
        status = kStatusError;
        // What the run leaves is judged all the same; a judgement that cannot be made (a stop
        // or an error inside it) changes nothing of this end.
        try {
            stop_run(kStatusError, what);
        } catch (...) {
        }
    }
    try {
        units().close_all();
    } catch (...) {
        std::fprintf(stderr, "error closing files: %s\n", escaped_what().c_str());
        status = kStatusError;
    }
    if (std::fflush(stdout) != 0) units().output_failed(kTerminalOut, errno);
    // Output that could not be written, or a failure the session went on after, fails the
    // run, however it ended.
    if (units().failed() || crunfail.FAILED) status = kStatusError;
    return status;
}

}  // namespace rt
