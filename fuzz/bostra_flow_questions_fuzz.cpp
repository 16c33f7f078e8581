// The flow run's questions (tests/support/flow_question_generator.hpp, its choices drawn from
// the input's bytes): a deck that reaches one question of the EXECUTE dialogue, a card drawn from
// the question's declaration in the place of its answer and a sentinel after it, the cards from
// the deck, piped after '@' or typed. Each case runs in a child process (bostra_session.hpp's way:
// the program's fresh state, the coverage counters shared); a run that does not end as the
// declaration says (the generator's judge: its status, the refusal and its line or the echo, the
// reader it ends in, the sentinel read or not), a crash, a sanitizer report or a run beyond its
// processor time is a finding. bostra_flow_questions_fuzz runs bostra's cases;
// quenby_flow_questions_fuzz, the same source linked with quenby's routines, quenby's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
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
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        __sanitizer_set_death_callback([] { _exit(fuzz::kSessionSanitizerStatus); });
        std::signal(SIGALRM, SIG_DFL);
        std::signal(SIGXCPU, SIG_DFL);
        const rlimit cpu{20, 25};
        setrlimit(RLIMIT_CPU, &cpu);
        if (chdir("case") != 0) _exit(2);
        std::FILE* err = std::freopen("stderr.txt", "w", stderr);
        std::FILE* out = std::freopen("/dev/null", "w", stdout);
        if (err == nullptr || out == nullptr) _exit(2);
        setenv("UNAME", "fuzz", 1);
        rt::TerminalRedirect term(c.terminal);
        term.typed(c.delivery == gen::Delivery::typed);
        const int status = rt::run_main([] {
            bostra::install_profile();
            bostra::main_program();
        });
        fuzz::write_file("stdout.txt", term.output());
        std::fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    const bool died = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == fuzz::kSessionSanitizerStatus);
    if (died) {
        std::fprintf(stderr, "%s: the case %s:\n%s\n%s\n", gen::program_name(kProgram),
                     WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU ? "did not end" : "died",
                     fuzz::read_file("case/stderr.txt").c_str(), c.text().c_str());
        std::abort();
    }
    const std::string project(gen::kProject);
    return gen::Run{WEXITSTATUS(status), false, fuzz::read_file("case/stdout.txt"), fuzz::read_file("case/stderr.txt"),
                    fuzz::read_file("case/decks/" + project + ".err"), fuzz::read_file("case/decks/" + project + ".out")};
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
