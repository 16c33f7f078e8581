// The levels' cards (tests/support/card_session_generator.hpp, its choices drawn from the
// input's bytes): a deck that reaches a level whose cards are declared, a card drawn from one of
// its declarations and a sentinel after it, from the deck or typed. Each case runs in a child
// process (bostra_session.hpp's way: the program's fresh state, the coverage counters shared)
// in the folder cs/a/b/run, with its card trace in cs; a run that does not end as the
// declaration says (the generator's judge: its status, the refusal and its line, the halts, the
// sentinel read or not, the drawn card's verdict in the trace, a lookup outside a declaration),
// a file written outside the run's folder, a crash, a sanitizer report or a run beyond its
// processor time is a finding. bostra_card_sessions_fuzz runs bostra's cases;
// quenby_card_sessions_fuzz, the same source linked with quenby's routines, quenby's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bostra_session.hpp"
#include "support/card_session_generator.hpp"

namespace {

namespace fs = std::filesystem;
namespace gen = test::card_sessions;

#ifdef FE2D_CARD_SESSIONS_QUENBY
constexpr gen::Program kProgram = gen::Program::quenby;
#else
constexpr gen::Program kProgram = gen::Program::bostra;
#endif

// Runs case C in a fresh folder cs/a/b/run; returns what the run left (aborts on a crash, a
// sanitizer report or a run that does not end).
gen::Run run_case(const gen::Case& c) {
    std::error_code ec;
    fs::remove_all("cs", ec);
    for (const char* d : {"cs/a/b/run/decks", "cs/a/b/run/DECKS", "cs/a/b/run/data", "cs/a/b/run/print"}) fs::create_directories(d);
    for (const auto& [path, text] : c.files) fuzz::write_file("cs/a/b/run/" + path, text);
    const std::string trace = fs::absolute("cs/trace.txt").string();
    setenv("FE2D_CARD_TRACE", trace.c_str(), 1);
    unsetenv("DISPLAY");
    const int status = fuzz::run_in_child("cs/a/b/run", c.terminal, c.delivery == gen::Delivery::typed, 20,
                                          std::string(gen::program_name(kProgram)) + ": the case", c.text());
    unsetenv("FE2D_CARD_TRACE");
    const std::string project(gen::kProject);
    gen::Run run{status, false, fuzz::read_file("cs/a/b/run/stdout.txt"), fuzz::read_file("cs/a/b/run/stderr.txt"),
                 fuzz::read_file("cs/a/b/run/decks/" + project + ".out"), fuzz::read_file(trace), {}};
    for (const auto& e : fs::recursive_directory_iterator("cs")) {
        if (!e.is_regular_file() || fs::absolute(e.path()) == fs::path(trace)) continue;
        const std::string rel = e.path().generic_string();
        if (!rel.starts_with("cs/a/b/run/")) run.escaped.push_back(rel);
    }
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::share_coverage();
    test::ByteChoices choices(data, size);
    const gen::Case c = gen::generate_case(choices, kProgram);
    const gen::Run run = run_case(c);
    if (const std::string why = gen::judge(c, run); !why.empty()) {
        std::fprintf(stderr, "%s: %s\n%s---- output\n%s\n---- trace\n%s\n", gen::program_name(kProgram), why.c_str(),
                     c.text().c_str(), run.out.c_str(), run.trace.c_str());
        std::abort();
    }
    return 0;
}
