// The breakpoint loop's cards, end to end: the loop takes each card against its declaration (the
// switches NAME=value, the registered routines' names, STATUS, DELALL, G, STOP, @), and a card it
// cannot take (a value more, a word it does not know, a switch's value beyond the integers, a
// card with none of its words) is refused through the program's one refusal, in the program's
// words, with the card's place, and nothing of it acts. From a script (narvel's files/debug,
// bostra's and quenby's deck) the run ends there with status 1; typed at a terminal the card is
// asked again, and the corrected session goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace breakpoint_cards_e2e {

namespace {

const std::string kEnded = " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n";
// What the loop takes, after the switches, where a routine is named.
const std::string kTakesNarvel = " SOLVE1 STATUS DELALL G STOP @\n";
const std::string kTakesBostra = " TESTCON STATUS DELALL G STOP @\n";

struct Case {
    const char* what;
    std::string card;
    std::string narvel;  // narvel's words
    std::string bostra;  // bostra's (and quenby's)
};

const Case kCases[] = {
    {"a value more", "SOLOUT=1,5,G", " *** SOLOUT TAKES NOTHING MORE ON ITS CARD: 5 ***\n",
     "SOLOUT TAKES NOTHING MORE ON ITS CARD: 5\n"},
    {"a value more after a word", "SOLOUT=1,STATUS,2,G",
     " *** STATUS TAKES NOTHING MORE ON ITS CARD: 2 ***\n", "STATUS TAKES NOTHING MORE ON ITS CARD: 2\n"},
    {"an unknown switch", "SOLOUX=-3,G", " *** UNKNOWN BREAKPOINT SWITCH SOLOUX ***\n", "*** UNKNOWN NAME SOLOUX ***\n"},
    {"a word the loop does not know", "SOLOUT=1,MESH,G", " *** THE BREAKPOINT LOOP TAKES NO MESH ***\n",
     "*** UNKNOWN NAME MESH ***\n"},
    {"a value beyond the integers", "SOLOUT=1E10,G", " SOLOUT = 10000000000 REFUSED: OUT OF RANGE, AN INTEGER\n",
     "SOLOUT = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647\n"},
    {"a value just past the integers", "IPFSLH=-2147483649,G",
     " IPFSLH = -2147483649 REFUSED: OUT OF RANGE, AN INTEGER\n",
     "IPFSLH = -2147483649 IS BEYOND THE INTEGERS -2147483648 .. 2147483647\n"},
    {"a switch without its value", "SOLOUT,G", " SOLOUT = G REFUSED: NOT A NUMBER, AN INTEGER\n",
     "SOLOUT = G IS NOT A NUMBER\n"},
    {"no word of the loop", "4.0", " *** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***\n",
     "*** THE CARD HOLDS NO WORD OF THE BREAKPOINT LOOP ***\n"},
};

// narvel on the square: files/debug names SOLVE1 and then holds CARD (a deck), or ends there
// and CARD is typed at the terminal, corrected by a switch that never fires.
test::RunResult narvel_run(const std::string& card, bool typed) {
    test::example("narvel-square");
    const std::string names = "NRBREAKS=1\nLPRNAME=SOLVE1\n";
    const std::string answers = "4.0\n7\nSOLVE\nEND\n";
    if (!typed) {
        test::write_file("files/debug", names + card + "\n");
        return test::run_program(test::narvel_exe(), answers, {}, 60);
    }
    test::write_file("files/debug", names);
    return test::run_program_typed(test::narvel_exe(), card + "\nSOLOUT=999,G\n" + answers, {}, 60);
}

TEST(BreakpointCards, NarvelRefusesACardTheLoopCannotTakeWithItsPlace) {
    for (const Case& c : kCases) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (typed ? ", typed" : ", files/debug"));
            test::TempDir dir;
            const auto r = narvel_run(c.card, typed);
            ASSERT_FALSE(r.timed_out);
            const std::string place =
                typed ? " LINE 1 OF THE TERMINAL INPUT: " + c.card + "\n" : " LINE 3 OF files/debug: " + c.card + "\n";
            // The loop's own words say what it takes before the place; narvel's refusal of a
            // value says it after.
            const bool value_refused = c.narvel.starts_with(" SOLOUT =") || c.narvel.starts_with(" IPFSLH =");
            const std::vector<std::string> texts =
                value_refused ? std::vector<std::string>{"SET BREAKPOINTS\n", c.narvel + place, kTakesNarvel}
                              : std::vector<std::string>{"SET BREAKPOINTS\n", c.narvel, kTakesNarvel + place};
            EXPECT_TRUE(test::in_order(r.out, texts)) << r.out;
            if (typed) {
                // Asked again: the corrected card goes on, and the session ends as it would have.
                EXPECT_EQ(r.status, 0) << r.out;
                EXPECT_TRUE(test::has(r.out, " BCELEM: 0 edges")) << r.out;
                EXPECT_FALSE(test::has(r.out, "RUN ENDED")) << r.out;
            } else {
                EXPECT_EQ(r.status, 1) << r.out;
                EXPECT_TRUE(r.out.ends_with(kEnded)) << r.out;
                // Nothing of the card acted: no element was solved.
                EXPECT_FALSE(test::has(r.out, "OMEGA")) << r.out;
            }
        }
    }
}

// The shipped flow example with SWITCHES where it answers NRBREAKS=0: TESTCON named, then the
// loop's cards.
std::string flow_deck(const std::string& switches) {
    std::string deck = test::flow_example();
    test::replace_first(deck, "NRBREAKS=0\n", "NRBREAKS=1\nLPRNAME=TESTCON\n" + switches);
    test::replace_first(deck, "MAXTIME=30", "MAXTIME=0");
    return deck;
}

TEST(BreakpointCards, BostraAndQuenbyRefuseADecksCardWithItsLineAndEndTheRun) {
    for (const Case& c : kCases) {
        for (const test::Program& p : test::bostra_and_quenby()) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            test::TempDir dir;
            const std::string deck = flow_deck(c.card + "\nSTOP\n");
            test::write_file("decks/flow.com", deck);
            const auto line = std::count(deck.begin(), deck.begin() + static_cast<long>(deck.find(c.card + "\n")), '\n') + 1;
            // The refusal's halt is answered: the loop says what it takes, and the deck cannot
            // answer again.
            const auto r = test::run_program(p.exe, "flow\ngo\n", {}, 60);
            ASSERT_FALSE(r.timed_out);
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(test::in_order(r.out, {" SET BREAKPOINTS\n", c.bostra,
                                               " LINE " + std::to_string(line) + " OF decks/flow.com: " + c.card + "\n",
                                               kTakesBostra + kEnded}))
                << r.out;
            // Nothing after it ran: neither the deck's STOP nor the flow run.
            EXPECT_FALSE(test::has(r.out, "TERMINATION OCCURED IN ROUTINE--DBGPRINT")) << r.out;
            EXPECT_FALSE(test::has(r.out, "set IUNFOR")) << r.out;
        }
    }
}

// Typed, the refused card is asked again after the halt; a corrected card sets its switch and
// goes on, and the sound cards' lines are the loop's own (STATUS lists a switch at the largest
// integer).
TEST(BreakpointCards, BostraAsksATypedCardAgain) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        std::string deck = flow_deck("");
        const std::size_t at = deck.find("LPRNAME=TESTCON\n") + 16;
        test::write_file("decks/flow.com", deck.substr(0, at));
        const std::string typed = "flow\n" + c.card + "\ngo\nSOLOUT=2147483647,STATUS\nTESTCON=-999,G\n" + deck.substr(at);
        const auto r = test::run_program_typed(test::bostra_exe(), typed, {}, 60);
        ASSERT_FALSE(r.timed_out);
        EXPECT_TRUE(test::in_order(r.out, {" SET BREAKPOINTS\n", c.bostra, " HELP - type go to continue", kTakesBostra,
                                           " SOLOUT   = 2147483647\n", " TESTCON  =    0\n", "set IUNFOR"}))
            << r.out;
        EXPECT_FALSE(test::has(r.out, "RUN ENDED")) << r.out;
        EXPECT_EQ(r.status, 0) << r.out;
    }
}

}  // namespace

}  // namespace breakpoint_cards_e2e
