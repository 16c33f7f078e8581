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

// Seeds whose sessions together reach every kind of question and of end, every wrong form, the
// NAME=value answers of files/debug with a value more or one that is not finite, the breakpoint
// loop's number card, word card, G with no switch, misspelt switch and switch value beyond the
// integers, and a clean session through the loop.
constexpr int kSeeds[] = {1, 3, 5, 6, 7, 15, 17, 18, 19, 33, 37, 73, 112, 186, 195, 204, 276, 416, 444, 512};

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
        reached.insert(s.mistake);
        const std::string why = run_session(s);
        EXPECT_TRUE(why.empty()) << "seed " << seed << ": " << why;
    }
    // The fixed seeds still reach what they were chosen for.
    for (int o = 0; o < 5; ++o) EXPECT_TRUE(reached.count(gen::outcome_name(static_cast<gen::Outcome>(o)))) << o;
    for (int q = 0; q < gen::kQuestions; ++q)
        EXPECT_TRUE(reached.count(gen::question_name(static_cast<gen::Question>(q)))) << gen::question_name(static_cast<gen::Question>(q));
    for (int f = 0; f < gen::kForms; ++f)
        EXPECT_TRUE(reached.count(std::string(" ") + gen::form_name(static_cast<gen::Form>(f)))) << gen::form_name(static_cast<gen::Form>(f));
    for (const char* loop_card : {"a line meant for the next question", "a keyword's card", "G with no switch set",
                                  "a misspelt switch", "a value out of range"}) {
        const std::string mistake = gen::question_name(gen::Question::break_loop) + std::string(": ") + loop_card;
        EXPECT_TRUE(reached.count(mistake)) << mistake;
    }
}

// The judge, on canned runs: a run is judged right only when it ends as its session says. A
// script's refused answer that exits with status 0, a card passed over where the run should end,
// a run that names another line or the sentinel run after the mistake are each judged wrong.
TEST(NarvelSessions, TheJudgeHoldsARunToItsSession) {
    gen::Session ended;
    ended.outcome = gen::Outcome::ended;
    ended.place = " LINE 3 OF files/debug";
    ended.reason = " *** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***";
    const std::string refused = " SET BREAKPOINTS\n" + ended.reason + "\n THE BREAKPOINT LOOP TAKES: G STOP @\n" + ended.place + ": 4.0\n";
    gen::Session passed = ended;
    passed.outcome = gen::Outcome::passed_over;
    const gen::Session clean;
    const std::string went_on = " exinit: OMEGA = 4.0\n ***IN ROUTINE MESHDISP***\n";
    struct Case {
        const char* run;
        const gen::Session& session;
        int status;
        std::string out;
        bool sentinel;
        std::string fault;  // a part of the judge's reason; empty: judged right
    };
    const Case cases[] = {
        {"ended at the mistake", ended, 1, refused + gen::kEnded, false, ""},
        {"ended at the mistake with status 0", ended, 0, refused + gen::kEnded, false, "status 0, not 1"},
        {"the card passed over, status 0", ended, 0, refused + went_on, true, "status 0, not 1"},
        {"the card passed over, status 1", ended, 1, refused + went_on, true, "the sentinel ran after the mistake"},
        {"another line named", ended, 1, " LINE 4 OF files/debug: IWS=0\n" + gen::kEnded, false, "the line is not named"},
        {"the reason not written", ended, 1, ended.place + ": 4.0\n" + gen::kEnded, false, "no line"},
        {"an internal error", ended, 1, refused + " *** INTERNAL ERROR: X\n" + gen::kEnded, false, "an internal error"},
        {"a menu card passed over", passed, 1, refused + went_on, true, ""},
        {"a menu card passed over, status 0", passed, 0, refused + went_on, true, "status 0, not 1"},
        {"a menu card that ended the run", passed, 1, refused + gen::kEnded, false, "the sentinel did not run"},
        {"a clean run", clean, 0, went_on, true, ""},
        {"a clean run with status 1", clean, 1, went_on, true, "status 1, not 0"},
        {"a clean run ended early", clean, 0, refused + gen::kEnded, true, "the run ended early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        const std::string why = gen::judge(c.session, c.status, c.out, c.sentinel);
        if (c.fault.empty()) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.fault), std::string::npos) << why;
        }
    }
}

}  // namespace

}  // namespace narvel_sessions_e2e
