// The flow run's questions (tests/support/flow_question_generator.hpp, its choices drawn from
// the input's bytes): a deck that reaches one question of the EXECUTE dialogue, a card drawn from
// the question's declaration in the place of its answer and a sentinel after it, the cards from
// the deck, piped after '@' or typed. Each case runs in a child process (bostra_session.hpp's way:
// the program's fresh state, the coverage counters shared); a run that does not end as the
// declaration says (the generator's judge: its status, the refusal and its line or the echo, the
// reader it ends in, the sentinel read or not), a crash, a sanitizer report or a run beyond its
// processor time is a finding. bostra_flow_questions_fuzz runs bostra's cases;
// quenby_flow_questions_fuzz, the same source linked with quenby's routines, quenby's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bostra_session.hpp"
#include "support/flow_question_generator.hpp"

namespace {

namespace fs = std::filesystem;
namespace gen = test::flow_questions;

#ifdef FE2D_FLOW_QUESTIONS_QUENBY
constexpr gen::Program kProgram = gen::Program::quenby;
#else
constexpr gen::Program kProgram = gen::Program::bostra;
#endif

// Runs case C in a fresh folder "case"; returns what the run left (aborts on a crash, a sanitizer
// report or a run that does not end).
gen::Run run_case(const gen::Case& c) {
    std::error_code ec;
    fs::remove_all("case", ec);
    for (const char* d : {"case/decks", "case/DECKS", "case/data", "case/print"}) fs::create_directories(d);
    for (const auto& [path, text] : c.files) fuzz::write_file("case/" + path, text);
    // The card trace, beside the run's files.
    setenv("FE2D_CARD_TRACE", fs::absolute("case/card.trace").c_str(), 1);
    const int status = fuzz::run_in_child("case", c.terminal, c.delivery == gen::Delivery::typed, 20,
                                          std::string(gen::program_name(kProgram)) + ": the case", c.text());
    unsetenv("FE2D_CARD_TRACE");
    const std::string project(gen::kProject);
    return gen::Run{status,
                    false,
                    fuzz::read_file("case/stdout.txt"),
                    fuzz::read_file("case/stderr.txt"),
                    fuzz::read_file("case/decks/" + project + ".err"),
                    fuzz::read_file("case/decks/" + project + ".out"),
                    fuzz::read_file("case/card.trace")};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workdir();
    fuzz::share_coverage();
    test::ByteChoices choices(data, size);
    const gen::Case c = gen::generate_case(choices, kProgram);
    const gen::Run run = run_case(c);
    if (const std::string why = gen::judge(c, run); !why.empty()) {
        std::fprintf(stderr, "%s: %s\n%s---- output\n%s\n", gen::program_name(kProgram), why.c_str(), c.text().c_str(),
                     run.out.c_str());
        std::abort();
    }
    return 0;
}
