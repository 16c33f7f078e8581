// Generated narvel sessions (tests/support/narvel_session_generator.hpp): each gives one wrong
// form at a question, list, card or pause that a script reaches, then a sentinel card, and its
// run must end as the session says: ended at the mistake with its line and status 1 (a refused
// answer), the sentinel run with status 1 (a refused card of a menu), or status 0 (no mistake).
// Fixed seeds here; FE2D_NARVEL_SESSION_SEEDS=n runs n more (seeds 1001 to 1000 + n).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <vector>
#include <string>

#include "support/examples.hpp"
#include "support/narvel_session_generator.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace narvel_sessions_e2e {

namespace {

namespace gen = test::narvel_sessions;

// Runs session S in a fresh folder; empty when its run ends as S says, else why not.
std::string run_session(const gen::Session& s) {
    test::TempDir dir;
    test::example(s.example);
    test::write_file("files/debug", s.debug);
    const auto r = test::run_program(test::narvel_exe(), s.terminal, {}, 120);
    if (r.timed_out) return "the run did not end";
    const std::string why = gen::judge(s, r.status, r.out, std::filesystem::exists(gen::kSentinelFile));
    if (why.empty()) return {};
    return why + "\n" + s.text() + "---- output (its end)\n" + r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
}

gen::Session session_of(int seed) {
    test::SeededChoices c(static_cast<std::uint64_t>(seed) * 7919);
    return gen::Generator(c).make();
}

// Seeds whose sessions together reach every kind of question and of end, every wrong form, and
// the NAME=value answers of files/debug with a value more or one that is not finite.
constexpr int kSeeds[] = {1, 3, 6, 7, 10, 15, 16, 17, 20, 22, 31, 33, 37, 45, 52, 126, 153, 166, 452};

TEST(NarvelSessions, EveryGeneratedMistakeIsJudgedWhereItStands) {
    std::vector<int> seeds(std::begin(kSeeds), std::end(kSeeds));
    if (const char* more = std::getenv("FE2D_NARVEL_SESSION_SEEDS"))
        for (int k = 1; k <= std::atoi(more); ++k) seeds.push_back(1000 + k);
    std::set<std::string> reached;
    for (const int seed : seeds) {
        const gen::Session s = session_of(seed);
        reached.insert(gen::outcome_name(s.outcome));
        reached.insert(s.mistake.substr(0, s.mistake.find(':')));
        reached.insert(s.mistake.substr(s.mistake.find(':') + 1));
        const std::string why = run_session(s);
        EXPECT_TRUE(why.empty()) << "seed " << seed << ": " << why;
    }
    // The fixed seeds still reach what they were chosen for.
    for (int o = 0; o < 5; ++o) EXPECT_TRUE(reached.count(gen::outcome_name(static_cast<gen::Outcome>(o)))) << o;
    for (int q = 0; q < gen::kQuestions; ++q)
        EXPECT_TRUE(reached.count(gen::question_name(static_cast<gen::Question>(q)))) << gen::question_name(static_cast<gen::Question>(q));
    for (int f = 0; f < gen::kForms; ++f)
        EXPECT_TRUE(reached.count(std::string(" ") + gen::form_name(static_cast<gen::Form>(f)))) << gen::form_name(static_cast<gen::Form>(f));
}

}  // namespace

}  // namespace narvel_sessions_e2e
