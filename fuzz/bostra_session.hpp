// Whole bostra sessions for the fuzz targets: a run of the program on a deck in a child
// process, so that every session starts from the program's fresh state. The fuzzer's coverage
// counters are shared with the child, so that what a session reached guides the fuzzer as an
// in-process run would. A sanitizer report, a failed bounds check, a crash or a session that
// does not end within its processor time is a finding of the parent.
#pragma once

#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
#include <utility>
#include <vector>

#include "bostra/menus/run_state/profile.hpp"
#include "bostra/menus/main/main_menu.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support.hpp"

// The inline 8-bit counters of the instrumented code (the linker names the section's bounds).
extern "C" std::uint8_t __start___sancov_cntrs[];
extern "C" std::uint8_t __stop___sancov_cntrs[];

namespace fuzz {

// The child's status when a sanitizer ends it.
inline constexpr int kSessionSanitizerStatus = 77;

// Makes the whole pages of the counters' section shared memory (once): a child's counts then
// reach the parent. The pages at the section's ends may hold other data and stay private.
inline void share_coverage() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(__start___sancov_cntrs) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(__stop___sancov_cntrs) & ~(page - 1);
    if (to <= from) return;
    const std::size_t size = to - from;
    std::vector<std::uint8_t> keep(reinterpret_cast<std::uint8_t*>(from), reinterpret_cast<std::uint8_t*>(to));
    void* p = mmap(reinterpret_cast<void*>(from), size, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) std::abort();
    std::memcpy(p, keep.data(), size);
}

// The lines of TEXT, without those that hold WORD anywhere (cards that would make a session
// run long on purpose, such as more time steps).
inline std::string without_lines(std::string_view TEXT, std::string_view WORD) {
    std::string out;
    std::size_t at = 0;
    while (at < TEXT.size()) {
        const std::size_t end = std::min(TEXT.find('\n', at), TEXT.size());
        const std::string_view line = TEXT.substr(at, end - at);
        std::string upper(line);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.find(WORD) == std::string::npos) {
            out += line;
            out += '\n';
        }
        at = end + 1;
    }
    return out;
}

// The text of the shipped example's file PATH (under examples/).
inline std::string example_file(const std::string& PATH) {
    return fuzz::read_file(std::filesystem::path(FE2D_SOURCE_DIR) / "examples" / PATH);
}

// The shipped flow example's deck (a ramp in a channel: 48 elements in two regions) with a
// profile WALL along its lower wall, cut after the EXECUTE dialogue, where the first
// post-processing menu reads its lines: the head of the deck and its tail (the END of that
// menu and the rest of the deck, without time steps).
inline std::pair<std::string, std::string> flow_deck() {
    std::string deck = example_file("bostra-flow/decks/flow.com");
    const std::string wall = "END\nSETS\nPROFILE=WALL\nADD,1,SIDE=1,LOOP=4,STEP=4\nADD,17,SIDE=1,LOOP=8,STEP=4\nEND\nBOUNDARY\n";
    if (const std::size_t at = deck.find("END\nBOUNDARY\n"); at != std::string::npos) deck.replace(at, 13, wall);
    if (const std::size_t at = deck.find("MAXTIME=30"); at != std::string::npos) deck.replace(at, 10, "MAXTIME=0");
    const std::string cut = "EPSPENAL=0.001\n";
    const std::size_t at = deck.find(cut);
    if (at == std::string::npos) std::abort();
    return {deck.substr(0, at + cut.size()), deck.substr(at + cut.size())};
}

// Runs bostra's routines (quenby's, in the targets that link those) in the folder FOLDER of the
// work folder, in a child process: TERMINAL is its standard input (TYPED: as typed at a
// terminal), SECONDS its processor time. What the terminal showed goes to FOLDER/stdout.txt, its
// standard error (and a sanitizer's report) to FOLDER/stderr.txt. Returns the run's exit status.
// A crash, a sanitizer report or a run beyond its time is a finding: WHO, what happened, the
// report and CONTEXT are printed and the fuzzer aborts.
inline int run_in_child(const std::string& FOLDER, const std::string& TERMINAL, bool TYPED, rlim_t SECONDS,
                        const std::string& WHO, const std::string& CONTEXT = "") {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        __sanitizer_set_death_callback([] { _exit(kSessionSanitizerStatus); });
        // The fuzzer's own signal handlers stay with the parent.
        std::signal(SIGALRM, SIG_DFL);
        std::signal(SIGXCPU, SIG_DFL);
        const rlimit cpu{SECONDS, SECONDS + 5};
        setrlimit(RLIMIT_CPU, &cpu);
        if (chdir(FOLDER.c_str()) != 0) _exit(2);
        // What the program writes past its terminal goes nowhere.
        std::FILE* err = std::freopen("stderr.txt", "w", stderr);
        std::FILE* out = std::freopen("/dev/null", "w", stdout);
        if (err == nullptr || out == nullptr) _exit(2);
        setenv("UNAME", "fuzz", 1);
        rt::TerminalRedirect term(TERMINAL);
        term.typed(TYPED);
        const int status = rt::run_main([] {
            bostra::install_profile();
            bostra::main_program();
        });
        write_file("stdout.txt", term.output());
        std::fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    const bool died = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == kSessionSanitizerStatus);
    if (!died) return WEXITSTATUS(status);
    const std::string report = fuzz::read_file(FOLDER + "/stderr.txt");
    std::fprintf(stderr, "%s %s (%s):\n%s\n%s\n", WHO.c_str(),
                 WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU ? "did not end" : "died",
                 WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "sanitizer report", report.c_str(),
                 CONTEXT.c_str());
    std::abort();
}

// Runs bostra in a fresh folder "session" holding FILES (path, content; config.sys and the
// deck decks/fz.com among them), with TERMINAL as its standard input (the project name
// first). Returns when the session ended; aborts on a finding.
inline void bostra_session(const std::vector<std::pair<std::string, std::string>>& FILES, const std::string& TERMINAL,
                           rlim_t SECONDS) {
    enter_workdir();
    share_coverage();
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all("session", ec);
    for (const char* d : {"session/decks", "session/DECKS", "session/data", "session/print"}) fs::create_directories(d);
    for (const auto& [path, text] : FILES) write_file("session/" + path, text);
    run_in_child("session", TERMINAL, false, SECONDS, "bostra session");
}

// COMMAND mode, monochrome, no customised problems.
inline constexpr std::string_view kSessionConfig = "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,0\n";

}  // namespace fuzz
