// Generated cases of the levels' cards (tests/support/card_session_generator.hpp): for a level
// whose cards are declared, a deck that reaches it, a card drawn from one of its declarations and
// a sentinel after it, from the deck or typed at a pseudo-terminal, in bostra and quenby; each
// run must end as the declaration says, its card trace must give the drawn card the
// declaration's verdict and hold no lookup outside a declaration, and no file may be written
// outside the run's folder. Fixed seeds here; FE2D_CARD_SESSION_SEEDS=n runs n more (seeds 1001
// to 1000 + n).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/card_session_generator.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/tempdir.hpp"

namespace card_sessions_e2e {

namespace {

namespace fs = std::filesystem;
namespace gen = test::card_sessions;

std::string exe_of(gen::Program p) { return p == gen::Program::bostra ? test::bostra_exe() : test::quenby_exe(); }

// Runs case C in a fresh folder a/b/run of a fresh temporary folder (so that a name going up two
// folders still lands inside the temporary one, where it is found), with the card trace beside
// the run's folder.
gen::Run run_case(const gen::Case& c) {
    test::TempDir top;
    const fs::path run = top.path() / "a" / "b" / "run";
    for (const char* d : {"decks", "DECKS", "data"}) fs::create_directories(run / d);
    for (const auto& [path, text] : c.files) test::write_file(run / path, text);
    const fs::path trace = top.path() / "trace.txt";
    const test::ScopedEnv tracing("FE2D_CARD_TRACE", trace.string());
    const test::ScopedEnv headless("DISPLAY", std::nullopt);
    fs::current_path(run);
    const test::RunResult r = c.delivery == gen::Delivery::typed ? test::run_program_typed(exe_of(c.program), c.terminal, {}, 120)
                                                                 : test::run_program(exe_of(c.program), c.terminal, {}, 120);
    fs::current_path(top.path());
    const std::string project(gen::kProject);
    gen::Run out{r.status, r.timed_out, r.out, r.err, test::read_file(run / "decks" / (project + ".out")), test::read_file(trace), {}};
    for (const auto& e : fs::recursive_directory_iterator(top.path())) {
        if (!e.is_regular_file() || e.path() == trace) continue;
        const std::string rel = fs::relative(e.path(), top.path()).generic_string();
        if (!rel.starts_with("a/b/run/")) out.escaped.push_back(rel);
    }
    return out;
}

// Why the run of C is not what C expects (empty when it is), with the case and the output's end.
std::string check(const gen::Case& c, std::set<gen::Reader>* pending = nullptr) {
    const gen::Run r = run_case(c);
    const std::string why = gen::judge(c, r, pending);
    if (why.empty()) return {};
    return why + "\n" + c.text() + "---- output (its end)\n" + r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0);
}

const gen::Program kPrograms[] = {gen::Program::bostra, gen::Program::quenby};

// Each level's road, with the level's sound card in the place of the drawn one, reaches the
// level, has the card taken, reads the sentinel and comes back to the program's end with status
// 0, from the deck and typed; the levels it passes whose cards are not declared yet are named.
TEST(CardSessions, EachLevelIsReachedAndItsSoundCardTaken) {
    std::set<gen::Reader> pending;
    for (const gen::Program p : kPrograms)
        for (const gen::Level& l : gen::levels(p)) {
            SCOPED_TRACE(std::string(gen::program_name(p)) + ": " + gen::reader_name(l.reader));
            ASSERT_FALSE(gen::cards_of(l.reader, p).empty());
            // A card without a command word has a name for its messages ("THE LABEL LINE TAKES
            // NOTHING MORE ON ITS CARD: 1").
            for (const ffld::CardShape& s : gen::cards_of(l.reader, p)) EXPECT_FALSE(s.COMMAND.empty() && s.NAME.empty());
            test::SeededChoices choices(1);
            gen::Generator g(choices, p);
            const std::string command = gen::shape_of(gen::cards_of(l.reader, p), l.sound_card);
            for (const gen::Delivery d : {gen::Delivery::deck, gen::Delivery::typed}) {
                gen::Case c = g.make(l.reader, command, gen::Draw::sound, false, d, false);
                const std::string why = check(c, &pending);
                EXPECT_TRUE(why.empty()) << why;
            }
        }
    std::string names;
    for (const gen::Reader r : pending) names += std::string(names.empty() ? "" : ", ") + gen::reader_name(r);
    if (!names.empty()) std::printf("levels on the roads whose cards are not declared yet: %s\n", names.c_str());
}

gen::Case case_of(int seed, gen::Program p, int k) {
    test::SeededChoices c(static_cast<std::uint64_t>(seed) * 7919 + static_cast<std::uint64_t>(k) * 131 +
                          (p == gen::Program::quenby ? 17 : 0));
    return gen::generate_case(c, p);
}

constexpr int kSeeds[] = {1, 2, 3, 4};
constexpr int kCasesPerSeed = 8;

// Fixed seeds of cases drawn at every level; then each kind of draw that a card of some level
// takes and the seeds did not reach, at the first level and card that take it (so that a draw
// no seed happens to reach, or a level added with a card of a new shape, still runs).
TEST(CardSessions, EachDrawnCardIsJudgedByItsDeclaration) {
    std::vector<int> seeds(std::begin(kSeeds), std::end(kSeeds));
    if (const char* more = std::getenv("FE2D_CARD_SESSION_SEEDS"))
        for (int k = 1; k <= std::atoi(more); ++k) seeds.push_back(1000 + k);
    std::set<std::string> reached;
    auto run = [&](const gen::Case& c, const std::string& what) {
        reached.insert(gen::draw_name(c.draw));
        reached.insert(gen::delivery_name(c.delivery));
        reached.insert(gen::reader_name(c.level));
        reached.insert(c.expect.verdict == gen::Verdict::taken ? "taken" : "refused");
        const std::string why = check(c);
        EXPECT_TRUE(why.empty()) << what << ": " << why;
    };
    for (const int seed : seeds)
        for (const gen::Program p : kPrograms)
            for (int k = 0; k < kCasesPerSeed; ++k) run(case_of(seed, p, k), "seed " + std::to_string(seed) + ", case " + std::to_string(k));
    for (int d = 0; d < gen::kDraws; ++d) {
        const gen::Draw draw = static_cast<gen::Draw>(d);
        bool done = reached.contains(gen::draw_name(draw));
        for (const gen::Program p : kPrograms)
            for (const gen::Level& l : gen::levels(p))
                for (const ffld::CardShape& s : gen::cards_of(l.reader, p)) {
                    if (done || s.COMMAND == ffld::kHelpCard.COMMAND) continue;
                    test::SeededChoices choices(static_cast<std::uint64_t>(d) + 1);
                    gen::Generator g(choices, p);
                    const std::vector<gen::Draw> draws = g.draws_of(l, s);
                    if (std::find(draws.begin(), draws.end(), draw) == draws.end()) continue;
                    run(g.make(l.reader, std::string(s.COMMAND.empty() ? s.NAME : s.COMMAND), draw, false), gen::draw_name(draw));
                    done = true;
                }
    }
    // Every kind of draw ran (an option the card must hold can be left off only where a level
    // declares one), every level, both deliveries and both verdicts.
    bool must = false;
    for (const gen::Program p : kPrograms)
        for (const gen::Level& l : gen::levels(p))
            for (const ffld::CardShape& s : gen::cards_of(l.reader, p))
                for (const ffld::Option& o : s.OPTIONS) must = must || o.MISSING.given();
    for (int d = 0; d < gen::kDraws; ++d) {
        const gen::Draw draw = static_cast<gen::Draw>(d);
        if (draw != gen::Draw::option_missing || must) {
            EXPECT_TRUE(reached.contains(gen::draw_name(draw))) << gen::draw_name(draw);
        }
    }
    // Every level, both deliveries and both verdicts.
    for (const gen::Program p : kPrograms)
        for (const gen::Level& l : gen::levels(p)) EXPECT_TRUE(reached.contains(gen::reader_name(l.reader))) << gen::reader_name(l.reader);
    for (const char* r : {"from the deck", "typed at a terminal", "taken", "refused"}) EXPECT_TRUE(reached.contains(r)) << r;
}

// The judge holds a run to its case: canned runs of MESH's REFINE with a value more, refused
// from the deck, right and wrong.
TEST(CardSessions, TheJudgeTellsAWrongRunFromARightOne) {
    test::SeededChoices choices(1);
    const gen::Case c = gen::Generator(choices, gen::Program::bostra)
                            .make(gen::Reader::mesh, "REFINE", gen::Draw::value_more, false, gen::Delivery::deck, false);
    ASSERT_EQ(c.expect.verdict, gen::Verdict::refused);
    ASSERT_EQ(c.expect.message.size(), 1u);
    const std::string said = c.expect.message[0] + "\n" + c.place + "\nFAKE HELP...\n" + std::string(gen::kHalt) + "\n";
    const std::string log = "      MESH\n%\n         CSSENTRY=1.\n%\n      END\n";
    const std::string verdict = "CARD REFINE REFUSED MORE" + c.place + "\n";
    // A lookup on a line of GEOMETRY (its cards not declared yet) is let pass; one on MESH's is not.
    const std::string geometry = "UNDECLARED LOOKUP ILOOP LINE 11 OF decks/cs.com: ILOOP=2\n";
    const std::string mesh = "UNDECLARED LOOKUP ELSET" + c.place + "\n";
    struct Canned {
        const char* what;
        gen::Run run;
        bool right;
    };
    const Canned canned[] = {
        {"the refusal, its line, the halt, the sentinel read", {1, false, said, "", log, verdict, {}}, true},
        {"the same, a lookup on a line of GEOMETRY", {1, false, said, "", log, geometry + verdict, {}}, true},
        {"the same, a lookup on the drawn card", {1, false, said, "", log, verdict + mesh, {}}, false},
        {"a lookup with no place", {1, false, said, "", log, verdict + "UNDECLARED READ ELSET OF NO CARD\n", {}}, false},
        {"status 0", {0, false, said, "", log, verdict, {}}, false},
        {"the refusal without its line", {1, false, c.expect.message[0] + "\nFAKE HELP...\n" + std::string(gen::kHalt) + "\n", "", log, verdict, {}},
         false},
        {"two halts", {1, false, said + said, "", log, verdict, {}}, false},
        {"the sentinel unread", {1, false, said, "", "      MESH\n", verdict, {}}, false},
        {"the card taken by the reader", {1, false, said, "", log, "CARD REFINE TAKEN" + c.place + "\n", {}}, false},
        {"refused for another fault", {1, false, said, "", log, "CARD REFINE REFUSED UNKNOWN" + c.place + "\n", {}}, false},
        {"the refused card in the log", {1, false, said, "", log + "         " + c.card + "\n", verdict, {}}, false},
        {"a file written outside the run's folder", {1, false, said, "", log, verdict, {"a/ES"}}, false},
        {"a sanitizer's report", {1, false, said, "runtime error: load of misaligned address", log, verdict, {}}, false},
        {"a run that does not end", {-1, true, said, "", log, verdict, {}}, false},
    };
    for (const Canned& k : canned) {
        const std::string why = gen::judge(c, k.run);
        EXPECT_EQ(why.empty(), k.right) << k.what << ": " << why;
    }
}

}  // namespace

}  // namespace card_sessions_e2e
