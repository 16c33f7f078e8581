// narvel's keyword loop after start-up: a whole session of a shipped example (headless, with
// "T4014") driven by the input. The input is
//   the example's name (square, strip, ring, scatter, lshape, exact, refine, annulus; any
//   other first line picks one of them by its bytes, so that every input runs a session)
//   the cards of "files/debug" (the breakpoint answer, the REFINE menu's commands, ADAPT's
//   display answer, ...), up to a line "===="
//   the terminal: OMEGA, the problem number, the angle and the ring answers, then the
//   keywords (MESH, TWODIM and TRIDIM with their options, REFINE with its lists, ADAPT,
//   SOLVE) and every answer they ask for.
// A session touches every block of the program, so each one runs in a child process that
// starts from the program's fresh state; a sanitizer report, a failed bounds check, a crash
// or a session that does not end within seconds of processor time in the child is a finding
// of the parent.
#include <sanitizer/common_interface_defs.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "narvel/blocks/profile.hpp"
#include "narvel/driver/startup.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support.hpp"

namespace fs = std::filesystem;

namespace {

// The child's status when a sanitizer ends it.
constexpr int kSanitizerStatus = 77;
// Processor seconds a session may take (a session of the examples takes about 2 in this
// build; the limit is on processor time so that a loaded machine does not make a finding).
constexpr rlim_t kSessionSeconds = 20;

constexpr const char* kExamples[] = {"square", "strip", "ring", "scatter", "lshape", "exact", "refine", "annulus"};

// The example a first line names, or the one its bytes pick.
std::string example_of(std::string_view line) {
    unsigned sum = 0;
    for (const char* e : kExamples)
        if (line == e) return e;
    for (char c : line) sum += static_cast<unsigned char>(c);
    return kExamples[sum % (sizeof kExamples / sizeof kExamples[0])];
}

// The session's working directory: the example's files/input, an empty "T4014" and the
// input's files/debug. False when the example's file cannot be read.
bool prepare(const std::string& example, std::string_view debug) {
    const fs::path from = fs::path(FE2D_SOURCE_DIR) / "examples" / ("narvel-" + example) / "files" / "input";
    if (!fs::is_regular_file(from)) return false;
    std::error_code ec;
    fs::remove_all("session", ec);
    fs::create_directories("session/files");
    fuzz::write_file("session/files/input", fuzz::read_file(from));
    fuzz::write_file("session/files/debug", debug);
    fuzz::write_file("session/T4014", "");
    return true;
}

[[noreturn]] void session(const std::string& terminal) {
    __sanitizer_set_death_callback([] { _exit(kSanitizerStatus); });
    // The fuzzer's own signal handlers stay with the parent.
    std::signal(SIGALRM, SIG_DFL);
    std::signal(SIGXCPU, SIG_DFL);
    const rlimit cpu{kSessionSeconds, kSessionSeconds + 5};
    setrlimit(RLIMIT_CPU, &cpu);
    if (chdir("session") != 0) _exit(0);
    // The program's own output goes nowhere; its standard error (and a sanitizer's report)
    // to a file the parent shows.
    std::FILE* err = std::freopen("stderr.txt", "w", stderr);
    std::FILE* out = std::freopen("/dev/null", "w", stdout);
    if (err == nullptr || out == nullptr) _exit(0);
    rt::TerminalRedirect term(terminal);
    rt::run_main([] {
        narvel::install_profile();
        narvel::MAIN();
    });
    _exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    const std::string_view text = fuzz::as_text(data, size);
    const std::size_t eol = std::min(text.find('\n'), text.size());
    const std::string example = example_of(text.substr(0, eol));
    std::string_view rest = text.substr(std::min(eol + 1, text.size()));
    std::string_view debug = "NRBREAKS=0\n";
    if (const std::size_t sep = rest.find("====\n"); sep != std::string_view::npos) {
        debug = rest.substr(0, sep);
        rest = rest.substr(sep + 5);
    }
    if (!prepare(example, debug)) return 0;
    const std::string terminal(rest);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return 0;
    if (pid == 0) session(terminal);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    const bool died = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == kSanitizerStatus);
    if (!died) return 0;
    const std::string report = fuzz::read_file("session/stderr.txt");
    std::fprintf(stderr, "narvel session %s (%s):\n%s\n",
                 WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU ? "did not end" : "failed",
                 WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "sanitizer report", report.c_str());
    std::abort();
}
