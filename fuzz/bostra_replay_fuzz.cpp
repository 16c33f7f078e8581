// Generated bostra sessions (tests/support/session_generator.hpp, the choices drawn from the
// input's bytes) and the replay of their command logs: the session runs in a child process, then
// its log, as the project's deck with the main menu's END after it, runs in another. The run must
// end with the status its session expects, and the replay with its own, having written the same
// files; a difference, like a crash or a sanitizer report, is a finding.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bostra_session.hpp"
#include "support/session_generator.hpp"

namespace {

namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::string>>;

// Runs bostra in a fresh folder FOLDER holding FILES and the configuration, with TERMINAL as its
// standard input; returns its exit status (aborts on a crash, a sanitizer report or a session
// that does not end).
int run_bostra(const std::string& FOLDER, const Files& FILES, const std::string& TERMINAL) {
    std::error_code ec;
    fs::remove_all(FOLDER, ec);
    for (const char* d : {"decks", "DECKS", "data", "print"}) fs::create_directories(fs::path(FOLDER) / d);
    fuzz::write_file(FOLDER + "/config.sys", fuzz::kSessionConfig);
    for (const auto& [path, text] : FILES) fuzz::write_file(FOLDER + "/" + path, text);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        __sanitizer_set_death_callback([] { _exit(fuzz::kSessionSanitizerStatus); });
        std::signal(SIGALRM, SIG_DFL);
        std::signal(SIGXCPU, SIG_DFL);
        const rlimit cpu{10, 15};
        setrlimit(RLIMIT_CPU, &cpu);
        if (chdir(FOLDER.c_str()) != 0) _exit(2);
        std::FILE* err = std::freopen("stderr.txt", "w", stderr);
        std::FILE* out = std::freopen("stdout.txt", "w", stdout);
        if (err == nullptr || out == nullptr) _exit(2);
        setenv("UNAME", "fuzz", 1);
        rt::TerminalRedirect term(TERMINAL);
        const int status = rt::run_main([] {
            bostra::install_profile();
            bostra::main_program();
        });
        std::fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == fuzz::kSessionSanitizerStatus)) {
        std::fprintf(stderr, "bostra session in %s died:\n%s\n", FOLDER.c_str(), fuzz::read_file(FOLDER + "/stderr.txt").c_str());
        std::abort();
    }
    return WEXITSTATUS(status);
}

// The files a run wrote (its decks, the solver's scratch files and its own output aside).
std::map<std::string, std::string> written(const std::string& FOLDER) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(FOLDER)) {
        const fs::path rel = fs::relative(e.path(), FOLDER);
        const std::string top = rel.begin()->string();
        if (!e.is_regular_file() || top == "decks" || top == "DECKS" || rel == "config.sys" || rel == "for50" ||
            rel == "stderr.txt" || rel == "stdout.txt" || rel == "data/front" || rel == "data/help")
            continue;
        files[rel.string()] = fuzz::read_file(e.path());
    }
    return files;
}

[[noreturn]] void finding(const char* what, const test::GeneratedSession& s, int status, int replayed) {
    std::fprintf(stderr, "%s (run %d, expected %d; replay %d, expected %d)\n%s\n---- log\n%s\n---- run\n%s\n---- replay\n%s\n",
                 what, status, s.status, replayed, s.replay_status, s.text().c_str(),
                 fuzz::read_file("run/decks/" + s.project + ".out").c_str(), fuzz::read_file("run/stdout.txt").c_str(),
                 fuzz::read_file("replay/stdout.txt").c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::share_coverage();
    test::ByteChoices choices(data, size);
    const test::GeneratedSession s = test::generate_session(choices);
    const int status = run_bostra("run", s.files, s.terminal);
    if (status != s.status) finding("the run's status", s, status, -1);
    Files again;
    for (const auto& f : s.files)
        if (f.first != "decks/" + s.project + ".com") again.push_back(f);
    again.push_back({"decks/" + s.project + ".com", fuzz::read_file("run/decks/" + s.project + ".out") + "END\n"});
    const int replayed = run_bostra("replay", again, s.project + "\n" + fuzz::go_lines(s.replay_halts + 1));
    if (replayed != s.replay_status) finding("the replay's status", s, status, replayed);
    if (written("run") != written("replay")) finding("the files written", s, status, replayed);
    return 0;
}
