// The cards of the flow run's hand-driven tools read against their declarations: the refinement
// in a box (its set card and its bounds card) and the boundary-layer adaptation (the card of a
// display's answer, which carries the display's options, and the set card of its exclusions).
// A value more, a value beyond the 32-bit integers and a word nothing takes are refused with
// the card's place and the run ends with status 1, from a deck; typed at a terminal, the card is
// refused with the same words and asked again, and the run ends as it would have.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace flow_tool_cards_e2e {

namespace {

using test::count_of;
using test::has;

// The answer that stores no new mesh: a bare number in bostra, IWS= in quenby.
std::string no_store(const test::Program& P) { return std::string(P.name) == "quenby" ? "IWS=0\n" : "0\n"; }

// The shipped flow example on a fresh start whose INIREF=1 opens the post-processor and then
// the refinement in a box, answered by TOOL, and stores no mesh (STORE); no time step is run
// afterwards.
std::string box_deck(const std::string& TOOL, const std::string& STORE) {
    std::string deck = test::flow_example();
    test::replace_first(deck, "INIREF=0\n", "INIREF=1\n" + TOOL + STORE);
    test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=0\n");
    return deck;
}

// The refinement in a box: the set card, a break (IACT=1) with the bounds card BOUNDS, the
// direction, the set card again, and the return; the post-processors before and after it.
std::string box_tool(const std::string& SET, const std::string& BOUNDS) {
    return "END\n" + SET + "\nIACT=1\n" + BOUNDS + "\nIXY=0\nELSET=MESH\nIACT=0\nEND\n";
}

// The line of the deck DECK that is LINE (1-based), 0 when none is.
int line_in(const std::string& deck, const std::string& line) {
    const std::size_t at = ("\n" + deck).find("\n" + line + "\n");
    return at == std::string::npos ? 0 : count_of(deck.substr(0, at), "\n") + 1;
}

std::string placed(const std::string& message, const std::string& deck, const std::string& card) {
    return message + "\n LINE " + std::to_string(line_in(deck, card)) + " OF decks/flow.com: " + card + "\n";
}

struct Case {
    const char* what;
    std::string set, bounds;  // the cards, one of them faulty
    std::string card;         // the faulty card
    std::string message;
    bool answer = false;  // the card answers a question (the run ends there from a deck)
    std::string good;     // typed: the card typed after the refusal
};

const std::vector<Case>& box_cases() {
    static const std::vector<Case> cases = {
        {"a value more on the bounds card", "ELSET=MESH", "LEVMIN=0,7", "LEVMIN=0,7", "LEVMIN TAKES NOTHING MORE ON ITS CARD: 7",
         false, "LEVMIN=0"},
        {"a level beyond the integers", "ELSET=MESH", "LEVMAX=1E10", "LEVMAX=1E10",
         "LEVMAX = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", false, "LEVMAX=100"},
        {"a misspelt bound", "ELSET=MESH", "LEVMN=0", "LEVMN=0", "*** UNKNOWN NAME LEVMN ***", false, "LEVMIN=0"},
        {"a bound given twice", "ELSET=MESH", "XMIN=0,XMIN=1", "XMIN=0,XMIN=1", "XMIN STANDS MORE THAN ONCE ON ITS CARD",
         false, "XMIN=0"},
        {"a value more on the set card", "ELSET=MESH,7", "LEVMIN=0", "ELSET=MESH,7", "ELSET TAKES NOTHING MORE ON ITS CARD: 7.0",
         true, "ELSET=MESH"},
        {"a set number beyond the integers", "ELSET=1E10", "LEVMIN=0", "ELSET=1E10",
         "ELSET = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", true, "ELSET=MESH"},
        {"a plot option on the set card of no plot", "ELSET=MESH,LEVEL=3", "LEVMIN=0", "ELSET=MESH,LEVEL=3",
         "*** UNKNOWN NAME LEVEL ***", true, "ELSET=MESH"},
    };
    return cases;
}

}  // namespace

// From a deck: the message, the card's place, status 1. A bounds card refused changes no bound
// (the break goes on with the bounds it had, after the help halt answered go); a refused answer
// to "SET ELSET=?" ends the run there.
TEST(FlowToolCards, TheBoxsCardsAreRefusedWithTheirPlaceFromADeck) {
    for (const test::Program& p : test::bostra_and_quenby())
        for (const Case& c : box_cases()) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.what);
            test::TempDir dir;
            const std::string deck = box_deck(box_tool(c.set, c.bounds), no_store(p));
            test::write_file("decks/flow.com", deck);
            const auto r = test::run_program(p.exe, "flow\n" + test::go_lines(3), {}, 60);
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            EXPECT_EQ(count_of(r.out, placed(c.message, deck, c.card)), 1) << r.out;
            if (c.answer) {
                EXPECT_FALSE(has(r.out, "SET IACT:")) << r.out;
            } else {
                // Nothing of the card is done: the bounds stay, every element is broken.
                EXPECT_TRUE(test::in_order(r.out, {c.message, " DIRECTION OF BREAKING: IXY=? (0/1/2)\n",
                                                   " REFINING NEL = 1\n", " STORE NEW MESH"}))
                    << r.out;
            }
        }
}

// Typed at a terminal ("@" hands the post-processor, and with it the tool, over to the
// terminal, and back): the same words, no place, and the card is asked for again; the good card
// typed then is taken and the run ends with status 0.
TEST(FlowToolCards, TheBoxsCardsTypedAreAskedAgain) {
    for (const test::Program& p : test::bostra_and_quenby())
        for (const Case& c : box_cases()) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.what);
            test::TempDir dir;
            const std::string deck = box_deck("@\nEND\n", no_store(p));
            test::write_file("decks/flow.com", deck);
            // A refused bounds card is an error of its level: its help halt is answered go.
            const std::string again = c.card + "\n" + (c.answer ? "" : "go\n") + c.good + "\n";
            std::string typed = box_tool(c.set, c.bounds);
            test::replace_first(typed, c.card + "\n", again);
            test::replace_first(typed, "IACT=0\nEND\n", "IACT=0\n@\n");
            const auto t = test::run_program_typed(p.exe, "flow\n" + typed, {}, 60);
            EXPECT_EQ(t.status, 0) << t.out << t.err;
            EXPECT_EQ(count_of(t.out, c.message + "\n"), 1) << t.out;
            EXPECT_FALSE(has(t.out, "OF decks/flow.com: " + c.card)) << t.out;
            EXPECT_TRUE(test::in_order(t.out, {c.message, " REFINING NEL = 1\n", " STORE NEW MESH"})) << t.out;
        }
}

namespace {

// The shipped example with its floor a solid wall (boundary 2), two steps, direct-access dumps.
std::string wall_example() {
    std::string deck = test::flow_example();
    test::replace_first(deck, "BOUNDARY=4\n", "BOUNDARY=2\n");
    test::replace_first(deck, "BOUNDARY=3\nREGION=2\n", "REGION=2\n");
    test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=2\n");
    test::replace_first(deck, "IUNFOR=1\n", "IUNFOR=0\n");
    return deck;
}

// A restart from the dump of WALL that adapts along the wall (IADAPT=2): the display of the
// candidates is answered by DISPLAY (which ends with IWS=0), the exclusion set by EXCLUDE; the
// new mesh is stored in TAPE1, and the run ends.
std::string adaptb_deck(const std::string& WALL, const std::string& DISPLAY, const std::string& EXCLUDE) {
    const std::string head = WALL.substr(0, WALL.find("IANS=0\n"));
    return head +
           "IANS=1\nALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\nCFL=2.0\nNOPENAL=0\n"
           "EPSPENAL=0.001\nIREFIN=0\nEND\nIADAPT=2\nEND\nTAUREF=0\nHFLUXREF=0\nIWD=1\nIWS=0\nA1=0\nA2=0\n"
           "B31=1E9\nB32=1E9\n" +
           DISPLAY + "\nIWS=2\n" + EXCLUDE + "\nEND\nIWS=0\nIWS=1\n";
}

}  // namespace

// The answer that shows the candidates of the boundary-layer adaptation carries the options of
// their display (diserr1), declared: LEVEL=7 and LASER= are taken, and the picture is drawn; a
// value more after an option, a level beyond the integers and a word the display does not take
// are refused as the answer is, with the card's place, and the run ends there with status 1. So
// is a value more on the card of the exclusion set.
TEST(FlowToolCards, TheAdaptationsDisplayCardCarriesTheDisplaysOptionsDeclared) {
    struct AdaptCase {
        const char* what;
        std::string display, exclude, card, message;
    };
    const AdaptCase cases[] = {
        {"a value more after LEVEL", "IWS=1,LEVEL=7,3\nIWS=0", "ELSET=MESH", "IWS=1,LEVEL=7,3", "LEVEL TAKES NOTHING MORE ON ITS CARD: 3.0"},
        {"a level beyond the integers", "IWS=1,LEVEL=1E10\nIWS=0", "ELSET=MESH", "IWS=1,LEVEL=1E10",
         "LEVEL = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        {"a word the display does not take", "IWS=1,LEVL=7\nIWS=0", "ELSET=MESH", "IWS=1,LEVL=7", "*** UNKNOWN NAME LEVL ***"},
        {"a value more on the exclusion set", "IWS=0", "ELSET=MESH,7", "ELSET=MESH,7", "ELSET TAKES NOTHING MORE ON ITS CARD: 7.0"},
    };
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::TempDir dir;
        const std::string wall = wall_example();
        test::write_file("decks/flow.com", wall);
        const auto first = test::run_program(p.exe, "flow\n", {}, 60);
        ASSERT_EQ(first.status, 0) << first.out;

        for (const AdaptCase& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string deck = adaptb_deck(wall, c.display, c.exclude);
            test::write_file("decks/flow.com", deck);
            const auto b = test::run_program(p.exe, "flow\n", {}, 60);
            EXPECT_EQ(b.status, 1) << b.out << b.err;
            EXPECT_EQ(count_of(b.out, placed(c.message, deck, c.card)), 1) << b.out;
            EXPECT_FALSE(has(b.out, " MESH AFTER RE- UNREFINEMENTS...\n")) << b.out;
        }

        // Last, as it stores the adapted mesh.
        const std::string good = adaptb_deck(wall, "IWS=1,LEVEL=7,LASER=CAND\nIWS=0", "ELSET=MESH");
        test::write_file("decks/flow.com", good);
        const auto r = test::run_program(p.exe, "flow\n", {}, 60);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(std::filesystem::exists("print/cand")) << r.out;
        EXPECT_TRUE(test::in_order(r.out, {" IWS = 1\n", " EXCLUDE REFINEMENTS IN ELSET=?\n", " MESH AFTER RE- UNREFINEMENTS...\n"}))
            << r.out;
    }
}

}  // namespace flow_tool_cards_e2e
