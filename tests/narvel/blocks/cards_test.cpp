// narvel's words for a card that the declared reader refuses, under narvel's profile: a value
// not of its kind, with a fraction, outside its range (the declaration's, or the run's) or
// beyond the integers, said with what the field takes and the level's line after the card's
// place; the fields that nothing takes named as a value more, in card order, in the level's
// words where it has them; the cards that end the run or a menu; an option past ten places; a
// card looked through for a word before it is taken; and the reader's clearing of what it took
// for each new card.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ffld/cards.hpp"
#include "ffld/narvel_cards.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/reader.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/narvel_dir.hpp"
#include "support/stop_status.hpp"

namespace narvel_cards_test {

namespace {

using ffld::CardShape;
using ffld::Declared;
using ffld::Empty;
using ffld::Field;
using ffld::Option;
using ffld::Refusal;
using ffld::Repeat;
using ffld::ValueKind;
using test::stop_status;

// The top of N's range, as a run sets it (the size of a table).
int top = 200;
ffld::Range up_to_top() { return ffld::between(1, top); }

constexpr Declared kWhole{ValueKind::integer, {}, Empty::refused, {}, false};
constexpr Field kN[] = {{"N", kWhole, up_to_top}};
constexpr Field kX[] = {{"X", Declared{ValueKind::real, {}, Empty::refused, {}, false}}};
constexpr Field kD[] = {{"D", kWhole}};
constexpr Field kK[] = {{"K", Declared{ValueKind::integer, ffld::between(-7, 8), Empty::refused, {}, false}}};

std::string too_many(std::string_view NAME, std::string_view EXTRA) {
    return " *** TOO MANY FIELDS FOR " + std::string(NAME) + ": " + std::string(EXTRA) + " ***";
}
std::vector<std::string> own_words(const CardShape&, const ffld::CardFault& F) {
    const narvel::Untaken u = narvel::untaken(F);
    return {" WORDS: " + narvel::joined(u.words), " VALUES: " + narvel::joined(u.values)};
}

// D is clamped by the level: its Refusal says what it takes.
constexpr Refusal kDLine{.TEXT = "AN INTEGER FROM 0 TO 5", .AFTER = " ***D UNREADABLE***"};
constexpr Refusal kNLine{.AFTER = " ***N UNREADABLE***"};
constexpr Option kOptions[] = {Option{"X", kX, -1, Repeat::again}, Option{"D", kD, -1, Repeat::again, {}, kDLine, kDLine},
                               Option{"K", kK, -1, Repeat::again}, Option{"G", {}}};
constexpr CardShape kSet{.COMMAND = "SET",
                         .OWN = Option{"", kN, -1, Repeat::once, {}, kNLine, kNLine},
                         .OPTIONS = kOptions,
                         .AFTER = " THE COMMANDS ARE SET,N",
                         .MORE_WORDS = too_many};
constexpr CardShape kPlain{.COMMAND = "PLAIN", .OPTIONS = kOptions};
constexpr CardShape kOwnWords{.OPTIONS = kOptions, .NAME = "THE CARD", .UNTAKEN_WORDS = own_words};

// The next card of the readers' current input.
int card() {
    int ierr = 0;
    narvel::read_menu_card(ffld::narvel::cdebug.IN, ierr);
    return ierr;
}

struct Case {
    const CardShape* shape;
    std::string text;
    bool taken;
    std::string said;  // before the place
    std::string after = {};  // after the place
};

// Every refusal says why, what the field takes, and where; a script's refused card leaves the
// run going, to end with status 1; a typed one is typed again.
TEST(NarvelCardWords, EachRefusalInNarvelsWords) {
    const std::vector<Case> cases = {
        {&kSet, "SET,5", true, ""},
        {&kSet, "SET,X", false, " N = X REFUSED: NOT A NUMBER, AN INTEGER FROM 1 TO 200\n", " ***N UNREADABLE***\n"},
        {&kSet, "SET", false, " N = (nothing) REFUSED: NOT A NUMBER, AN INTEGER FROM 1 TO 200\n", " ***N UNREADABLE***\n"},
        {&kSet, "SET, ,G", false, " N = (nothing) REFUSED: NOT A NUMBER, AN INTEGER FROM 1 TO 200\n",
         " ***N UNREADABLE***\n"},
        {&kSet, "SET,2.5", false, " N = 2.5 REFUSED: NOT AN INTEGER, AN INTEGER FROM 1 TO 200\n", " ***N UNREADABLE***\n"},
        {&kSet, "SET,0", false, " N = 0 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 200\n", " ***N UNREADABLE***\n"},
        {&kSet, "SET,201", false, " N = 201 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 200\n", " ***N UNREADABLE***\n"},
        // Beyond the integers: shown as a whole number, refused as out of range.
        {&kSet, "SET,1E10", false, " N = 10000000000 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 200\n",
         " ***N UNREADABLE***\n"},
        {&kSet, "SET,-2147483649", false, " N = -2147483649 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 200\n",
         " ***N UNREADABLE***\n"},
        {&kSet, "SET,5,D=2.5", false, " D = 2.5 REFUSED: NOT AN INTEGER, AN INTEGER FROM 0 TO 5\n", " ***D UNREADABLE***\n"},
        {&kSet, "SET,5,D=-3,D=99", true, ""},  // the level clamps D, within the integers
        {&kSet, "SET,5,D=1E10", false, " D = 10000000000 REFUSED: OUT OF RANGE, AN INTEGER FROM 0 TO 5\n",
         " ***D UNREADABLE***\n"},
        {&kSet, "SET,5,X=A", false, " X = A REFUSED: NOT A NUMBER, A NUMBER IS NEEDED\n"},
        {&kSet, "SET,5,X", false, " X = (nothing) REFUSED: NOT A NUMBER, A NUMBER IS NEEDED\n"},
        {&kSet, "SET,5,K=9", false, " K = 9 REFUSED: OUT OF RANGE, AN INTEGER FROM -7 TO 8\n"},
        {&kSet, "SET,5,K=1E300", false, " K = 1.0E+300 REFUSED: OUT OF RANGE, AN INTEGER FROM -7 TO 8\n"},
        // What nothing takes, in card order, words and values together, with the level's list.
        {&kSet, "SET,5,7", false, " *** TOO MANY FIELDS FOR SET: 7 ***\n THE COMMANDS ARE SET,N\n"},
        {&kSet, "SET,5,7,FOO=3,G,1E10", false,
         " *** TOO MANY FIELDS FOR SET: 7, FOO, 3, 10000000000 ***\n THE COMMANDS ARE SET,N\n"},
        // An option that stands once, given twice, with its value.
        {&kSet, "SET,5,G,X=1,G", false, " *** TOO MANY FIELDS FOR SET: G ***\n THE COMMANDS ARE SET,N\n"},
        {&kPlain, "PLAIN,NOW,2", false, " *** PLAIN TAKES NOTHING MORE ON ITS CARD: NOW, 2 ***\n"},
        // The level's own words: the value written after an unknown NAME= is the word's.
        {&kOwnWords, "FOO=1,X=2,BAR,3,BAZ=Q", false, " WORDS: FOO, BAR, BAZ\n VALUES: 3\n"},
    };
    for (const bool typed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text + (typed ? " typed" : " from files/debug"));
            test::NarvelDir d(typed ? "" : c.text + "\n");
            rt::TerminalRedirect term(typed ? c.text + "\n" : "");
            if (typed) {
                term.typed();
                ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
            }
            rt::crunfail = {};
            ASSERT_EQ(card(), 0);
            term.clear_output();
            EXPECT_EQ(ffld::take_card(*c.shape), c.taken);
            const std::string place =
                typed ? " LINE 1 OF THE TERMINAL INPUT: " + c.text + "\n" : " LINE 1 OF files/debug: " + c.text + "\n";
            EXPECT_EQ(term.output(), c.taken ? "" : c.said + place + c.after);
            EXPECT_EQ(rt::crunfail.FAILED, !c.taken && !typed);
            EXPECT_EQ(ffld::card_declared(), c.taken);
        }
    }
}

// The values of a card taken: an option that stands more than once is read at its first place.
TEST(NarvelCardWords, TheValuesTaken) {
    test::NarvelDir d("SET,7,X=1.5,K=-2,X=3,D=9\n");
    rt::TerminalRedirect term;
    ASSERT_EQ(card(), 0);
    ASSERT_TRUE(ffld::take_card(kSet));
    const ffld::Taken& t = ffld::taken();
    EXPECT_EQ(t.integer("", 1), 7);
    EXPECT_EQ(t.real("X"), 1.5);
    EXPECT_EQ(t.times("X"), 2);
    EXPECT_EQ(t.integer("K"), -2);
    EXPECT_EQ(t.integer("D"), 9);
    EXPECT_FALSE(t.has("G"));
    // The next card clears them, taken or not.
    ASSERT_EQ(stop_status([] { card(); }), 1);  // files/debug ends: the run cannot go on
    EXPECT_FALSE(ffld::card_declared());
    EXPECT_EQ(ffld::taken().SHAPE, nullptr);
}

// The range of a field that the run sets is asked when the card is taken.
TEST(NarvelCardWords, ARangeTheRunSets) {
    test::NarvelDir d("SET,150\nSET,150\n");
    rt::TerminalRedirect term;
    top = 100;
    ASSERT_EQ(card(), 0);
    EXPECT_FALSE(ffld::take_card(kSet));
    EXPECT_EQ(term.output(), " N = 150 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 100\n LINE 1 OF files/debug: SET,150\n"
                             " ***N UNREADABLE***\n");
    top = 200;
    ASSERT_EQ(card(), 0);
    EXPECT_TRUE(ffld::take_card(kSet));
    EXPECT_EQ(ffld::taken().integer("", 1), 150);
}

// END and QUIT hold their card alone wherever END stands; a second END is more than the card
// takes. From a script the run ends at the card.
TEST(NarvelCardWords, EndingCards) {
    {
        test::NarvelDir d("MESH,END,END,1\n");
        rt::TerminalRedirect term;
        ASSERT_EQ(card(), 0);
        EXPECT_TRUE(ffld::stands(narvel::end_card(), "END"));
        EXPECT_EQ(stop_status([] { narvel::ending_card_alone("END"); }), 1);
        EXPECT_EQ(term.output(), " *** END TAKES NOTHING MORE ON ITS CARD: MESH, END, 1 ***\n"
                                 " LINE 1 OF files/debug: MESH,END,END,1\n");
    }
    test::NarvelDir d("QUIT,QUIT\n");
    rt::TerminalRedirect term;
    EXPECT_EQ(stop_status([] { card(); }), 1);
    EXPECT_EQ(term.output(), " *** QUIT TAKES NOTHING MORE ON ITS CARD: QUIT ***\n LINE 1 OF files/debug: QUIT,QUIT\n");
}

// narvel's readers keep ten places of a name on a card: an eleventh ends the run.
TEST(NarvelCardWords, AnOptionPastTenPlacesEndsTheRun) {
    std::string ten = "SET,1";
    for (int i = 0; i < 10; ++i) ten += ",X=1";
    test::NarvelDir d(ten + "\n" + ten + ",X=1\n");
    rt::TerminalRedirect term;
    ASSERT_EQ(card(), 0);
    EXPECT_TRUE(ffld::take_card(kSet));
    ASSERT_EQ(card(), 0);
    term.clear_output();
    EXPECT_EQ(stop_status([] { ffld::take_card(kSet); }), 1);
    EXPECT_EQ(term.output(), "findop: AN ITEM APPEARS MORE THAN 10 TIMES\n");
}

// A level looks a card through for one of its words before it takes it (the keyword loop's
// keywords anywhere); a word its declaration does not hold ends the run.
TEST(NarvelCardWords, AWordLookedForAnywhere) {
    test::NarvelDir d("1,X=2,G\n");
    rt::TerminalRedirect term;
    ASSERT_EQ(card(), 0);
    EXPECT_TRUE(ffld::stands(kSet, "G"));
    EXPECT_TRUE(ffld::stands(kSet, "X"));
    EXPECT_FALSE(ffld::stands(kSet, "K"));
    EXPECT_EQ(stop_status([] { ffld::stands(kSet, "SET"); }), 1);
    EXPECT_TRUE(term.output().find("THE OPTION SET, WHICH ITS DECLARATION DOES NOT HOLD") != std::string::npos)
        << term.output();
}

}  // namespace

}  // namespace narvel_cards_test
