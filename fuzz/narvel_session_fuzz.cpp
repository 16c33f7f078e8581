// Generated narvel sessions (tests/support/narvel_session_generator.hpp, the choices drawn from
// the input's bytes): a shipped example headless (with "T4014"), one mistake where a script
// answers or commands, then the sentinel card. Each session runs in a child process that starts
// from the program's fresh state; the parent holds its end to what the session expects (its
// status, the line it names, whether the sentinel ran), as the end-to-end test NarvelSessions
// does for its fixed seeds. A difference, a sanitizer report, a crash or a session that does not
// end within seconds of processor time in the child is a finding.
#include <sanitizer/common_interface_defs.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "narvel/blocks/profile.hpp"
#include "narvel/driver/startup.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support.hpp"
#include "support/narvel_session_generator.hpp"

namespace fs = std::filesystem;

namespace {

namespace gen = test::narvel_sessions;

// The child's status when a sanitizer ends it.
constexpr int kSanitizerStatus = 77;
// Processor seconds a session may take (a session of the examples takes about 2 in this
// build; the limit is on processor time so that a loaded machine does not make a finding).
constexpr rlim_t kSessionSeconds = 20;

// The session's working directory: the example's files/input, an empty "T4014" and the
// session's files/debug. False when the example's file cannot be read.
bool prepare(const gen::Session& s) {
    const fs::path from = fs::path(FE2D_SOURCE_DIR) / "examples" / s.example / "files" / "input";
    if (!fs::is_regular_file(from)) return false;
    std::error_code ec;
    fs::remove_all("session", ec);
    fs::create_directories("session/files");
    fuzz::write_file("session/files/input", fuzz::read_file(from));
    fuzz::write_file("session/files/debug", s.debug);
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
    if (chdir("session") != 0) _exit(2);
    // The program's standard error (and a sanitizer's report) goes to a file the parent shows;
    // what it writes on the terminal, to a file the parent judges.
    std::FILE* err = std::freopen("stderr.txt", "w", stderr);
    std::FILE* out = std::freopen("/dev/null", "w", stdout);
    if (err == nullptr || out == nullptr) _exit(2);
    rt::TerminalRedirect term(terminal);
    const int status = rt::run_main([] {
        narvel::install_profile();
        narvel::MAIN();
    });
    fuzz::write_file("terminal.txt", term.output());
    std::fflush(nullptr);
    _exit(status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    test::ByteChoices choices(data, size);
    const gen::Session s = gen::Generator(choices).make();
    if (!prepare(s)) return 0;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return 0;
    if (pid == 0) session(s.terminal);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    const bool died = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == kSanitizerStatus);
    if (died) {
        std::fprintf(stderr, "narvel session %s (%s):\n%s\n%s\n",
                     WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU ? "did not end" : "failed",
                     WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "sanitizer report",
                     fuzz::read_file("session/stderr.txt").c_str(), s.text().c_str());
        std::abort();
    }
    const std::string out = fuzz::read_file("session/terminal.txt");
    const std::string why = gen::judge(s, WEXITSTATUS(status), out, fs::exists("session/" + gen::kSentinelFile));
    if (!why.empty()) {
        std::fprintf(stderr, "narvel session not judged sound: %s\n%s\n---- output (its end)\n%s\n", why.c_str(),
                     s.text().c_str(), out.substr(out.size() > 3000 ? out.size() - 3000 : 0).c_str());
        std::abort();
    }
    return 0;
}
