// Generated cases of the flow run's questions (tests/support/flow_question_generator.hpp): for a
// question of the EXECUTE dialogue's table, a deck that reaches it, a card drawn from its
// declaration in the place of its answer and a sentinel after it, from the deck, piped after '@'
// or typed at a pseudo-terminal; each run must end as the declaration says. Fixed seeds here in
// both programs; FE2D_FLOW_QUESTION_SEEDS=n runs n more (seeds 1001 to 1000 + n).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/flow_question_generator.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"

namespace flow_question_sessions_e2e {

namespace {

namespace gen = test::flow_questions;

std::string exe_of(gen::Program p) { return p == gen::Program::bostra ? test::bostra_exe() : test::quenby_exe(); }

// Runs case C in the folder a/b of a fresh folder; OUTSIDE gets what the run wrote beside a/b.
gen::Run run_case(const gen::Case& c, std::vector<std::string>& OUTSIDE) {
    test::NestedBostraDir dir(gen::kConfig);
    for (const auto& [path, text] : c.files) test::write_file(path, text);
    // The card trace, beside the run's files.
    const test::ScopedEnv tracing("FE2D_CARD_TRACE", (std::filesystem::current_path() / "card.trace").string());
    const test::RunResult r = c.delivery == gen::Delivery::typed ? test::run_program_typed(exe_of(c.program), c.terminal, {}, 120)
                                                                 : test::run_program(exe_of(c.program), c.terminal, {}, 120);
    const std::string project(gen::kProject);
    OUTSIDE = dir.outside();
    return gen::Run{r.status,
                    r.timed_out,
                    r.out,
                    r.err,
                    test::read_file("decks/" + project + ".err"),
                    test::read_file("decks/" + project + ".out"),
                    test::read_file("card.trace")};
}

// Why the run of C is not what C expects (empty when it is), with the case and the output's end.
// No run writes a file outside its folder, whatever its answers name.
std::string check(const gen::Case& c) {
    std::vector<std::string> outside;
    const gen::Run r = run_case(c, outside);
    std::string why = gen::judge(c, r);
    for (const std::string& f : outside) why += "a file outside the run's folder: " + f + "\n";
    if (why.empty()) return {};
    return why + "\n" + c.text() + "---- output (its end)\n" + r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0);
}

const gen::Program kPrograms[] = {gen::Program::bostra, gen::Program::quenby};

// Every question of the table has a road in a program that asks it, or is one that no command
// asks; each road, all its answers sound, runs to its end with every question's echo (a bare
// question's prompt) where the walk of the road puts it.
TEST(FlowQuestionSessions, EveryQuestionIsReachedOnItsRoads) {
    std::set<std::string> none(std::begin(gen::kAskedByNoCommand), std::end(gen::kAskedByNoCommand));
    for (const auto& q : bostra::flow_questions()) {
        const std::string name(q.name);
        const bool road = !gen::roads_of(gen::Program::bostra, name).empty() || !gen::roads_of(gen::Program::quenby, name).empty();
        EXPECT_NE(road, none.contains(name)) << (road ? "a question asked by no command has a road: " : "no road to the question ")
                                             << name;
        none.erase(name);
    }
    EXPECT_TRUE(none.empty()) << "not a question of the table: " << *none.begin();
    for (const gen::Program p : kPrograms) {
        std::set<gen::Road> roads;
        for (const auto& q : bostra::flow_questions())
            for (const gen::Road r : gen::roads_of(p, q.name)) roads.insert(r);
        test::SeededChoices unused(0);
        for (const gen::Road r : roads) {
            SCOPED_TRACE(std::string(gen::program_name(p)) + ": the road of the " + gen::road_name(r));
            const gen::Case c = gen::Generator(unused, p).road(r);
            for (const auto& q : bostra::flow_questions())
                for (const gen::Road on : gen::roads_of(p, q.name))
                    if (on == r) {
                        const std::string key = q.declared.kind == ffld::ValueKind::bare ? std::string(q.name) : "=" + std::string(q.name);
                        EXPECT_TRUE(c.asked.contains(key)) << "the road's walk does not ask " << q.name;
                    }
            const std::string why = check(c);
            EXPECT_TRUE(why.empty()) << why;
        }
    }
}

gen::Case case_of(int seed, gen::Program p, int k) {
    test::SeededChoices c(static_cast<std::uint64_t>(seed) * 104729 + static_cast<std::uint64_t>(k) * 31 +
                          (p == gen::Program::quenby ? 7 : 0));
    return gen::generate_case(c, p);
}

// Seeds whose cases together take every kind of draw, each delivery with both verdicts, and
// numerals beyond the largest number from the deck, piped and typed.
constexpr int kSeeds[] = {71, 181, 43, 118};
constexpr int kCasesPerSeed = 6;

TEST(FlowQuestionSessions, EachDrawnAnswerIsJudgedByItsDeclaration) {
    std::vector<int> seeds(std::begin(kSeeds), std::end(kSeeds));
    if (const char* more = std::getenv("FE2D_FLOW_QUESTION_SEEDS"))
        for (int k = 1; k <= std::atoi(more); ++k) seeds.push_back(1000 + k);
    std::set<std::string> reached;
    for (const int seed : seeds)
        for (const gen::Program p : kPrograms)
            for (int k = 0; k < kCasesPerSeed; ++k) {
                const gen::Case c = case_of(seed, p, k);
                reached.insert(gen::draw_name(c.draw));
                reached.insert(gen::delivery_name(c.delivery));
                reached.insert(c.taken ? "taken" : "refused");
                const std::string why = check(c);
                EXPECT_TRUE(why.empty()) << "seed " << seed << ", case " << k << ": " << why;
            }
    // And the rarer roads through the reader: an option's note, a display's options from the deck
    // and typed, a word where a deck gives a bare number, a bare number piped that the card reader
    // refuses.
    struct Pinned {
        gen::Program program;
        const char* question;
        gen::Road road;
        gen::Draw draw;
        gen::Delivery delivery;
    };
    const Pinned pinned[] = {
        {gen::Program::bostra, "ISOLVER", gen::Road::fresh, gen::Draw::outside_options, gen::Delivery::deck},
        {gen::Program::bostra, "DISPLAY ERRORS ? 0/1", gen::Road::adapt_errors, gen::Draw::option_word, gen::Delivery::deck},
        {gen::Program::bostra, "STORE NEW MESH? 0/1", gen::Road::box, gen::Draw::word, gen::Delivery::deck},
        {gen::Program::bostra, "DISPLAY ELEMENTS TO BE RE-UNREFINED ? 0/1", gen::Road::adapt_elements, gen::Draw::overflow,
         gen::Delivery::piped},
        {gen::Program::quenby, "IWS", gen::Road::adapt_elements, gen::Draw::option_word, gen::Delivery::typed},
        // A value more on a numeric question's card, from the deck and typed: refused, whatever
        // the seeds draw.
        {gen::Program::bostra, "CFL", gen::Road::fresh, gen::Draw::value_more, gen::Delivery::deck},
        {gen::Program::quenby, "LENBUF", gen::Road::fresh, gen::Draw::value_more, gen::Delivery::typed},
    };
    for (const Pinned& q : pinned) {
        test::SeededChoices choices(1);
        const gen::Case c = gen::Generator(choices, q.program).make(q.question, q.road, q.draw, q.delivery);
        if (q.draw == gen::Draw::value_more) {
            // The card holds the answer and one value more, and the declaration refuses it.
            EXPECT_TRUE(c.card.ends_with(",7") || c.card.ends_with(",0.5")) << c.card;
            EXPECT_FALSE(c.taken) << c.card;
        }
        const std::string why = check(c);
        EXPECT_TRUE(why.empty()) << why;
    }
    // Names that would leave a folder where a word is asked (PROBLEM, NFILE): '..' and '\\' are
    // characters of the word, plain or quoted; a quoted '/' is refused by the reader. From the
    // deck, piped and typed; no run writes beside its folder.
    struct Seeded {
        gen::Program program;
        int seed, k;
        const char* card;
    };
    const Seeded names[] = {{gen::Program::bostra, 236, 0, "PROBLEM=\"A/B\""}, {gen::Program::bostra, 293, 3, "NFILE=\"../X\""},
                            {gen::Program::bostra, 646, 1, "NFILE=\"../X\""},  {gen::Program::bostra, 317, 3, "NFILE=\"..\\X\""},
                            {gen::Program::bostra, 77, 0, "NFILE=A..B"},       {gen::Program::bostra, 341, 2, "NFILE=A\\B"},
                            {gen::Program::quenby, 968, 0, "NFILE=\"A/B\""}};
    for (const Seeded& n : names) {
        const gen::Case c = case_of(n.seed, n.program, n.k);
        EXPECT_EQ(c.card, n.card) << "seed " << n.seed << ", case " << n.k << " draws another card";
        const std::string why = check(c);
        EXPECT_TRUE(why.empty()) << "seed " << n.seed << ", case " << n.k << ": " << why;
    }
    // The fixed seeds still reach what they were chosen for.
    for (int d = 1; d < gen::kDraws; ++d) EXPECT_TRUE(reached.contains(gen::draw_name(static_cast<gen::Draw>(d)))) << gen::draw_name(static_cast<gen::Draw>(d));
    for (const gen::Delivery d : {gen::Delivery::deck, gen::Delivery::piped, gen::Delivery::typed})
        EXPECT_TRUE(reached.contains(gen::delivery_name(d))) << gen::delivery_name(d);
    EXPECT_TRUE(reached.contains("taken") && reached.contains("refused"));
}



// The judge holds a run to its case: canned runs of CFL=ABC refused from a deck and of CFL=2.5
// taken, right and wrong.
TEST(FlowQuestionSessions, TheJudgeTellsAWrongRunFromARightOne) {
    gen::Case refused;
    refused.question = "CFL";
    refused.card = "CFL=ABC";
    refused.taken = false;
    refused.status = 1;
    refused.sentinel = false;
    refused.blocks = {{"CFL = ABC IS NOT A NUMBER", "MISSING DATA, NAME: CFL", " LINE 51 OF decks/fq.com: CFL=ABC"}};
    refused.last = " *** RUN TERMINATED IN READR";
    refused.listing = "TERMINATION OCCURED IN ROUTINE--READR";
    refused.asked = {{"=ASUPG", {" ASUPG = 0.0"}}, {"=CFL", {}}};
    gen::Case taken = refused;
    taken.card = "CFL=2.5";
    taken.taken = true;
    taken.status = -1;
    taken.sentinel = true;
    taken.blocks = {{" CFL = 2.5"}};
    taken.last.clear();
    taken.listing.clear();
    taken.asked = {{"=ASUPG", {" ASUPG = 0.0"}}, {"=CFL", {" CFL = 2.5"}}};

    const std::string head = " SET ASUPG=?)\n ASUPG = 0.0\n SET CFL = ?\n";
    const std::string said = "CFL = ABC IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n LINE 51 OF decks/fq.com: CFL=ABC\n";
    const std::string end = " *** RUN TERMINATED IN READR, SEE THE ERROR LISTING decks/fq.err\n";
    const std::string listing = "   *** RUN TERMINATED WITHOUT COMPLETION ***\n       TERMINATION OCCURED IN ROUTINE--READR   \n";
    const std::string went_on = " SET NOPENAL=0/1\n NOPENAL = 0\n QORN END OF SESSION\n";
    const std::string log = "   CFL=2.5\n%\n   FQSENTRY=1.\n%\n   NOPENAL=0\n";
    struct Canned {
        const char* what;
        const gen::Case& c;
        gen::Run run;
        bool right;
    };
    const Canned canned[] = {
        {"the refusal, its line, the end in READR", refused, {1, false, head + said + end, "", listing, "   ASUPG=0\n", ""}, true},
        {"all of the refusal, but status 0", refused, {0, false, head + said + end, "", listing, "", ""}, false},
        {"the refusal, and a help halt", refused,
         {1, false, head + said + "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n" + end, "", listing, "", ""},
         false},
        {"the refusal, but the run goes on and ends with status 0", refused,
         {0, false, head + said + " CFL = 0.5\n" + went_on, "", "", "   CFL=0.5\n", ""}, false},
        {"the refusal without its line", refused,
         {1, false, head + "CFL = ABC IS NOT A NUMBER\nMISSING DATA, NAME: CFL\n" + end, "", listing, "", ""}, false},
        {"the refusal and an echo of the card", refused, {1, false, head + said + " CFL = 0.0\n" + end, "", listing, "", ""}, false},
        {"the refusal, and the sentinel read", refused, {1, false, head + said + end, "", listing, log, ""}, false},
        {"the end in another reader", refused,
         {1, false, head + said + " *** RUN TERMINATED IN READI, SEE THE ERROR LISTING decks/fq.err\n", "", listing, "", ""}, false},
        {"the end not in the error listing", refused, {1, false, head + said + end, "", "", "", ""}, false},
        {"a run that does not end", refused, {-1, true, head + said, "", "", "", ""}, false},
        {"a sanitizer's report", refused, {1, false, head + said + end, "runtime error: signed integer overflow", listing, "", ""}, false},
        {"the answer echoed, the run going on to the sentinel", taken, {0, false, head + " CFL = 2.5\n" + went_on, "", "", log, ""}, true},
        {"the same, ending with status 1", taken, {1, false, head + " CFL = 2.5\n" + went_on, "", listing, log, ""}, true},
        {"the answer taken without its echo", taken, {0, false, head + went_on, "", "", log, ""}, false},
        {"the answer echoed as another value", taken, {0, false, head + " CFL = 2.0\n" + went_on, "", "", log, ""}, false},
        {"the answer echoed, the sentinel unread", taken, {0, false, head + " CFL = 2.5\n" + went_on, "", "", "   CFL=2.5\n", ""}, false},
        {"the answer echoed, a status that is no end", taken, {-1, false, head + " CFL = 2.5\n", "", "", log, ""}, false},
        // A name looked up on the answer's card outside its declaration (a helper reading CFLMAX
        // there), whatever routine did it; on another card (the channel's GEOMETRY, whose cards
        // are read by hand) it is no answer's.
        {"a lookup on the answer's card outside its declaration", taken,
         {0, false, head + " CFL = 2.5\n" + went_on, "", "", log, "UNDECLARED LOOKUP CFLMAX LINE 51 OF decks/fq.com: CFL=2.5\n"},
         false},
        {"a lookup on another card", taken,
         {0, false, head + " CFL = 2.5\n" + went_on, "", "", log, "UNDECLARED LOOKUP ILOOP LINE 12 OF decks/fq.com: ILOOP=4\n"},
         true},
    };
    for (const Canned& k : canned) {
        const std::string why = gen::judge(k.c, k.run);
        EXPECT_EQ(why.empty(), k.right) << k.what << ": " << why;
    }
}

}  // namespace

}  // namespace flow_question_sessions_e2e
