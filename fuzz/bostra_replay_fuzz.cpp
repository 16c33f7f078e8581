// Generated sessions (tests/support/session_generator.hpp, the choices drawn from the input's
// bytes) and the replay of their command logs, in bostra (bostra_replay_fuzz) or in quenby
// (quenby_replay_fuzz, the same source linked with quenby's routines): the session runs in a
// child process, its terminal piped or typed as the session says, then its logs, as its
// projects' decks with the main menu's END after them, run in another. The run must end with
// the status its session expects and write the files it names (and none it must not); the
// replay must end with its own status, having written the same files and logged the same lines.
// A difference, like a crash or a sanitizer report, is a finding.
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

#ifdef FE2D_REPLAY_QUENBY
constexpr const char* kProgram = "quenby";
#else
constexpr const char* kProgram = "bostra";
#endif

// Runs the program in a fresh folder FOLDER holding FILES and the configuration, with TERMINAL
// as its standard input (TYPED: taken as typed at a terminal); returns its exit status (aborts
// on a crash, a sanitizer report or a session that does not end).
int run_program(const std::string& FOLDER, const test::SessionFiles& FILES, const std::string& TERMINAL, bool TYPED) {
    std::error_code ec;
    fs::remove_all(FOLDER, ec);
    for (const char* d : {"decks", "DECKS", "data", "print"}) fs::create_directories(fs::path(FOLDER) / d);
    fuzz::write_file(FOLDER + "/config.sys", fuzz::kSessionConfig);
    for (const auto& [path, text] : FILES) fuzz::write_file(FOLDER + "/" + path, text);
    return fuzz::run_in_child(FOLDER, TERMINAL, TYPED, 10, std::string(kProgram) + " session in " + FOLDER);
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

// A log of FOLDER's project PROJECT (empty for no project, or none written).
std::string log_of(const std::string& FOLDER, const std::string& PROJECT) {
    if (PROJECT.empty() || !fs::exists(FOLDER + "/decks/" + PROJECT + ".out")) return {};
    return fuzz::read_file(FOLDER + "/decks/" + PROJECT + ".out");
}

[[noreturn]] void finding(const char* what, const test::GeneratedSession& s, int status, int replayed) {
    std::fprintf(stderr, "%s: %s (run %d, expected %d; replay %d, expected %d)\n%s\n---- log\n%s\n---- run\n%s\n---- replay\n%s\n",
                 kProgram, what, status, s.status, replayed, s.replay_status, s.text().c_str(),
                 log_of("run", s.project).c_str(), fuzz::read_file("run/stdout.txt").c_str(),
                 fuzz::read_file("replay/stdout.txt").c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::share_coverage();
    test::ByteChoices choices(data, size);
    const test::GeneratedSession s = test::generate_session(choices);
    const int status = run_program("run", s.files, s.terminal, s.typed);
    if (status != s.status) finding("the run's status", s, status, -1);
    const auto files = written("run");
    for (const std::string& f : s.written)
        if (!files.contains(f)) finding(("the run did not write " + f).c_str(), s, status, -1);
    for (const std::string& f : s.unwritten)
        if (files.contains(f)) finding(("the run wrote " + f).c_str(), s, status, -1);
    const test::SessionReplay r = test::session_replay(s, log_of("run", s.project), log_of("run", s.second));
    const int replayed = run_program("replay", r.files, r.terminal, false);
    if (replayed != s.replay_status) finding("the replay's status", s, status, replayed);
    const std::string out = fuzz::read_file("replay/stdout.txt");
    int halts = 0;
    for (std::size_t at = out.find("HELP - type go"); at != std::string::npos; at = out.find("HELP - type go", at + 1)) ++halts;
    if (halts != s.replay_halts) finding("the replay's halts", s, status, replayed);
    if (files != written("replay")) finding("the files written", s, status, replayed);
    if (log_of("run", s.project) != log_of("replay", s.project) || log_of("run", s.second) != log_of("replay", s.second))
        finding("the logs", s, status, replayed);
    return 0;
}
