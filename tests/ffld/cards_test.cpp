// The reader of declared cards: what it takes of a card against a declaration (own values,
// options anywhere, optional trailing values, lists of groups, counts set elsewhere) and every
// way it refuses one (a value more, a word nothing takes, an option given twice or missing, a
// field not of its kind, outside its range or beyond the integers), in the program's words with
// the card's place; and the trace a test holds a run to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/reader.hpp"
#include "runtime/stop.hpp"
#include "support/project.hpp"
#include "support/scoped_env.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace cards_test {

namespace {

using ffld::CardShape;
using ffld::Declared;
using ffld::Empty;
using ffld::Field;
using ffld::Option;
using ffld::Refusal;
using ffld::Repeat;
using ffld::ValueKind;

constexpr Declared kInteger{.kind = ValueKind::integer};
constexpr Declared kReal{.kind = ValueKind::real};
constexpr Declared kName{.kind = ValueKind::integer_or_word};

constexpr Field kNel[] = {{"NEL", kInteger}};
constexpr Field kOrder[] = {{"ORDER", Declared{.kind = ValueKind::integer, .range = ffld::between(1, 8)}}};
constexpr Field kIj[] = {{"IMIN", kInteger}, {"JMIN", kInteger}, {"IMAX", kInteger}, {"JMAX", kInteger}};
constexpr Field kFrame[] = {{"X0", kReal}, {"Y0", kReal}, {"A0", kReal}};
constexpr Field kRegion[] = {{"REGION", kName}};
constexpr Field kComponent[] = {{"COMPONENT", Declared{.kind = ValueKind::integer_or_word, .empty = Empty::zero}}};
constexpr Field kPair[] = {{"X", kReal}, {"Y", kReal}};
constexpr Field kCoupling[] = {{"COUPLE", kInteger}};
constexpr Field kPoints[] = {{"POINT", Declared{.kind = ValueKind::integer, .range = ffld::between(4, 8)}}};

int equations = 2;
int coupling_count() { return equations * equations; }

std::string points_range(const ffld::CardFault& F) { return "BAD NUMBER OF POINTS: " + F.WRITTEN; }

constexpr Option kDefinition[] = {
    Option{.WORD = "IJ",
           .FIELDS = kIj,
           .MISSING = Refusal{.TEXT = "*** OPTION \"IJ\" MISSING ***", .TOPIC = 71, .AFTER = " FORMAT  IJ=IMIN,JMIN,IMAX,JMAX"},
           .BAD = Refusal{.TEXT = "*** I,J BOUNDS NOT FOUND ***", .TOPIC = 70}},
    Option{.WORD = "CS", .FIELDS = kFrame, .REQUIRED = 2},
    Option{.WORD = "PS", .FIELDS = kFrame, .REQUIRED = 2},
    Option{.WORD = "REGION", .FIELDS = kRegion},
    Option{.WORD = "ORDER", .FIELDS = kOrder},
    Option{.WORD = "POINT", .FIELDS = kPoints, .RANGE = Refusal{.MAKE = points_range}},
    Option{.WORD = "COMPONENT", .FIELDS = kComponent},
    Option{.WORD = "GLOBAL"},
};
constexpr Option kRefineOptions[] = {
    Option{.WORD = "REGION", .FIELDS = kRegion},
    Option{.WORD = "ORDER", .FIELDS = kOrder},
    Option{.WORD = "COMPONENT", .FIELDS = kComponent},
    Option{.WORD = "GLOBAL"},
};
constexpr Option kListWords[] = {Option{.WORD = "XY", .FIELDS = kPair, .REPEAT = Repeat::groups},
                                 Option{.WORD = "RT", .FIELDS = kPair, .REPEAT = Repeat::groups}};
constexpr Option kCouple[] = {Option{.WORD = "COUPLE", .FIELDS = kCoupling, .HOW_MANY = coupling_count}};

constexpr CardShape kLevel[] = {
    ffld::kHelpCard,
    CardShape{.COMMAND = "REFINE", .OWN = Option{.FIELDS = kNel, .REQUIRED = 0}, .OPTIONS = kRefineOptions},
    CardShape{.COMMAND = "END"},
    CardShape{.COMMAND = "SYSTEM", .OPTIONS = kCouple},
    CardShape{.OPTIONS = kDefinition, .NAME = "THE DEFINITION CARD"},
};
constexpr CardShape kList{.OWN = Option{.FIELDS = kPair, .REPEAT = Repeat::groups}, .OPTIONS = kListWords, .NAME = "THE POINT LIST"};

// Reads the next card of the deck and takes it against its shape among kLevel (or SHAPE).
bool next(const CardShape* SHAPE = nullptr) {
    int ierr = 0;
    ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 0, ierr);
    const CardShape* s = SHAPE ? SHAPE : ffld::which(kLevel);
    return s && ffld::take_card(*s);
}

const ffld::Taken& card() { return ffld::taken(); }

}  // namespace

// A card's values wherever its options stand, with '=' and ',' alike, optional trailing values
// taken only when they stand, a fraction truncated toward zero, a number or a name.
TEST(Cards, TakesOwnValuesAndOptionsAnywhere) {
    test::Project p("case1",
                    "CS,1,0,IJ=1,2,3,4\nIJ,1,2,3,4,CS=0.5,0,30,PS,2,2\nREFINE,2.7,REGION=WING\n"
                    "REFINE,7,REGION=2,GLOBAL\nREFINE,-2.7\nREFINE,COMPONENT=\nSYSTEM,COUPLE=1,0,0,1\n");
    rt::TerminalRedirect term;
    ASSERT_TRUE(next());
    EXPECT_EQ(card().integer("IJ", 4), 4);
    EXPECT_EQ(card().at("IJ"), 4);
    EXPECT_EQ(card().given("CS"), 2);
    EXPECT_EQ(card().real("CS", 2), 0.0);
    EXPECT_FALSE(card().given_value("CS", 3));
    ASSERT_TRUE(next());
    EXPECT_EQ(card().given("CS"), 3);
    EXPECT_EQ(card().real("CS", 3), 30.0);
    EXPECT_TRUE(card().has("PS"));
    ASSERT_TRUE(next());
    EXPECT_EQ(card().integer(""), 2);
    EXPECT_FALSE(card().number("REGION"));
    EXPECT_EQ(card().word("REGION").trimmed(), "WING");
    ASSERT_TRUE(next());
    EXPECT_EQ(card().integer(""), 7);
    EXPECT_TRUE(card().number("REGION"));
    EXPECT_EQ(card().integer("REGION"), 2);
    EXPECT_TRUE(card().has("GLOBAL"));
    EXPECT_FALSE(card().has("IJ"));
    ASSERT_TRUE(next());
    EXPECT_EQ(card().integer(""), -2);
    // Nothing where nothing means 0.
    ASSERT_TRUE(next());
    EXPECT_TRUE(card().has("COMPONENT"));
    EXPECT_FALSE(card().given_value("COMPONENT"));
    // A count of values that another answer sets.
    ASSERT_TRUE(next());
    EXPECT_EQ(card().given("COUPLE"), 4);
    EXPECT_EQ(card().integer("COUPLE", 4), 1);
    EXPECT_FALSE(rt::crunfail.FAILED) << term.output();
}

// A list takes its values in groups after each word that switches its mode, in card order;
// values before any word belong to the card itself.
TEST(Cards, ListsTakeGroupsInCardOrder) {
    test::Project p("case1", "0,0,1,0,XY,1,1,RT,1,90,0.5,45\n0,0,1,0,1,1,0,1,7\n");
    rt::TerminalRedirect term("go\n");
    ASSERT_TRUE(next(&kList));
    ASSERT_EQ(card().ITEMS.size(), 3u);
    EXPECT_EQ(card().given(""), 4);
    EXPECT_EQ(card().given("XY"), 2);
    EXPECT_EQ(card().given("RT"), 4);
    EXPECT_EQ(card().real("RT", 4), 45.0);
    // Half a point more is a value no field takes.
    EXPECT_FALSE(next(&kList));
    EXPECT_TRUE(test::has(term.output(), "THE POINT LIST TAKES NOTHING MORE ON ITS CARD: 7\n LINE 2 OF decks/case1.com: "))
        << term.output();
}

// Every way a card of a file is refused: the reason in the reader's words, or the level's own
// message with its line after it, then the card's place; the run will end with status 1. The
// card's values are not taken.
TEST(Cards, RefusalsOfAFilesCardNameThePlace) {
    struct Case {
        const char* card;
        std::string says;
    };
    const Case cases[] = {
        {"REFINE,1,2", "REFINE TAKES NOTHING MORE ON ITS CARD: 2"},
        {"REFINE,1,ORDER=2,3", "ORDER TAKES NOTHING MORE ON ITS CARD: 3"},
        {"REFINE,1E10", "NEL = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        {"REFINE,-2147483649", "NEL = -2147483649 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        {"REFINE,X", "NEL = X IS NOT A NUMBER"},
        {"REFINE,1,ORDER=9", "ORDER = 9 IS NOT ONE OF 1 .. 8"},
        {"REFINE,1,ORDER=", "ORDER = (NOTHING) IS NOT A NUMBER"},
        {"REFINE,1,FOO", "*** UNKNOWN NAME FOO ***"},
        {"REFINE,1,GLOBAL,GLOBAL", "GLOBAL STANDS MORE THAN ONCE ON ITS CARD"},
        // (Its format line is a listing line, which a card of a file does not get.)
        {"REGION=1", "*** OPTION \"IJ\" MISSING ***"},
        {"IJ=1,1,2,2,REFINE", "*** UNKNOWN NAME REFINE ***"},
        {"IJ=1,1,REGION=2", "*** I,J BOUNDS NOT FOUND ***"},
        {"IJ=1,1,5,1,POINT=9", "BAD NUMBER OF POINTS: 9"},
        {"IJ=1,1,5,1,7", "IJ TAKES NOTHING MORE ON ITS CARD: 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        test::Project p("case1", std::string(c.card) + "\n");
        rt::TerminalRedirect term("go\n");
        rt::crunfail.FAILED = false;
        EXPECT_FALSE(next());
        EXPECT_FALSE(card().SOUND);
        const std::string place = " LINE 1 OF decks/case1.com: " + std::string(c.card) + "\n";
        EXPECT_TRUE(test::has(term.output(), c.says + "\n" + place + "FAKE HELP...\n")) << term.output();
        EXPECT_TRUE(rt::crunfail.FAILED);
        rt::units().flush_all();
        EXPECT_TRUE(test::has(test::read_file("decks/case1.err"), c.says + "\n" + place));
    }
}

// Typed at the terminal the same card is refused by its reason alone, and the run does not fail:
// the user types it again.
TEST(Cards, ATypedCardIsRefusedWithoutAPlace) {
    test::Project p("case1", "");
    ffld::cinout.IN = ffld::cinout.ITERM;
    rt::TerminalRedirect term("REFINE,1,2\ngo\nREGION=1\ngo\nREFINE,1\n");
    rt::crunfail.FAILED = false;
    EXPECT_FALSE(next());
    EXPECT_FALSE(next());
    ASSERT_TRUE(next());
    EXPECT_EQ(card().integer(""), 1);
    EXPECT_TRUE(test::in_order(term.output(), {"REFINE TAKES NOTHING MORE ON ITS CARD: 2\nFAKE HELP...\n",
                                               // The level's format line after its own message.
                                               "*** OPTION \"IJ\" MISSING ***\nFAKE HELP...\n",
                                               "\n FORMAT  IJ=IMIN,JMIN,IMAX,JMAX\n"}))
        << term.output();
    EXPECT_FALSE(test::has(term.output(), " LINE ")) << term.output();
    EXPECT_FALSE(rt::crunfail.FAILED);
}

// The shape of a card among a level's: by its command word; a card that begins with an option
// (or a number) is the level's card of options; another word is a command the level does not
// know. A level that tests for a command its declarations do not hold is a fault of the program.
TEST(Cards, WhichShapeAndCommandTests) {
    test::Project p("case1", "REFINE,1\nIJ=1,1,2,2\n1,2\nREFINEE,1\n");
    rt::TerminalRedirect term;
    int ierr = 0;
    ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 0, ierr);
    EXPECT_EQ(ffld::which(kLevel), &kLevel[1]);
    EXPECT_TRUE(ffld::is_command(kLevel, "REFINE"));
    EXPECT_FALSE(ffld::is_command(kLevel, "END"));
    EXPECT_EQ(test::stop_status([] { (void)ffld::is_command(kLevel, "UNREFINE"); }), 1);
    test::take_card();
    ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 0, ierr);
    EXPECT_EQ(ffld::which(kLevel), &kLevel[4]);
    test::take_card();
    ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 0, ierr);
    EXPECT_EQ(ffld::which(kLevel), &kLevel[4]);
    test::take_card();
    ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 0, ierr);
    EXPECT_EQ(ffld::which(kLevel), nullptr);
    test::take_card();
}

// The trace of a run: each card taken or refused with its place, every lookup of a name on a
// card outside a declaration, and every read of a value its card's declaration does not hold
// (which finds nothing).
TEST(Cards, TheTraceNotesWhatTheReaderWasAsked) {
    test::Project p("case1", "REFINE,3\nREFINE,3,4\n");
    const std::string trace = (std::filesystem::current_path() / "trace.txt").string();
    const test::ScopedEnv env("FE2D_CARD_TRACE", trace);
    rt::TerminalRedirect term("go\n");
    ASSERT_TRUE(next());
    EXPECT_FALSE(card().has("LASER"));
    EXPECT_EQ(card().integer("CFLMAX"), 0);
    int hits = 0, at = 0;
    ffld::findop("NEL", hits, at);
    EXPECT_FALSE(next());
    const std::string t = test::read_file(trace);
    EXPECT_TRUE(test::in_order(t, {"CARD REFINE TAKEN LINE 1 OF decks/case1.com: REFINE,3\n",
                                   "UNDECLARED READ LASER OF REFINE LINE 1 OF decks/case1.com: REFINE,3\n",
                                   "UNDECLARED READ CFLMAX OF REFINE",
                                   "UNDECLARED LOOKUP NEL LINE 1 OF decks/case1.com: REFINE,3\n",
                                   "CARD REFINE REFUSED MORE LINE 2 OF decks/case1.com: REFINE,3,4\n"}))
        << t;
    // The reader's own lookups are no such lookups.
    EXPECT_EQ(test::count_of(t, "UNDECLARED"), 3) << t;
}

}  // namespace cards_test
