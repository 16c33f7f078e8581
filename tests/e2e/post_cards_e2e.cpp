// The cards of the POST module read against their declarations: a value more, a value beyond
// the 32-bit integers, an option given twice and a word no option of the level takes are
// refused with the card's place from a deck (the run goes on after the help halt and ends with
// status 1), and typed at a terminal with the same words and no place (the run ends with
// status 0). Nothing of a refused card is done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

namespace post_cards_e2e {

namespace {

using test::count_of;
using test::has;

struct Case {
    const char* what;
    const char* problem;
    std::string lines;  // the POST lines, the faulty card among them
    std::string card;
    std::string message;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"a value more on a command", "HEAT", "MESH,7\n", "MESH,7", "MESH TAKES NOTHING MORE ON ITS CARD: 7"},
        {"a value more after a component", "HEAT", "SOLUTION\nTWODIM,COMPONENT=2,7\nEND\n", "TWODIM,COMPONENT=2,7",
         "COMPONENT TAKES NOTHING MORE ON ITS CARD: 7"},
        {"a component beyond the integers", "HEAT", "SOLUTION\nTWODIM,COMPONENT=1E10\nEND\n", "TWODIM,COMPONENT=1E10",
         "COMPONENT = 1E10 IS BEYOND THE INTEGERS -2147483648 .. 2147483647"},
        {"a component left off", "HEAT", "SOLUTION\nTWODIM,COMPONENT\nEND\n", "TWODIM,COMPONENT",
         "COMPONENT = (NOTHING) IS NOT A NUMBER"},
        {"a plot option on the choice's line", "HEAT", "SOLUTION\nTWODIM,LEVEL=5\nEND\n", "TWODIM,LEVEL=5",
         "*** UNKNOWN NAME LEVEL ***"},
        {"a plot kind twice", "ELASTICITY", "STRESSES\nMEAN,TWODIM,TWODIM\nEND\n", "MEAN,TWODIM,TWODIM",
         "TWODIM STANDS MORE THAN ONCE ON ITS CARD"},
        {"a value more on a stress", "ELASTICITY", "STRESSES\nSIGMA-X,2,TWODIM\nEND\n", "SIGMA-X,2,TWODIM",
         "SIGMA-X TAKES NOTHING MORE ON ITS CARD: 2"},
    };
    return c;
}

// The line of the deck DECK that is LINE (1-based).
int line_in(const std::string& deck, const std::string& line) {
    const std::size_t at = ("\n" + deck).find("\n" + line + "\n");
    return at == std::string::npos ? 0 : count_of(deck.substr(0, at), "\n") + 1;
}

}  // namespace

TEST(PostCards, RefusedFromADeckWithTheirPlace) {
    for (const test::Program& p : test::bostra_and_quenby())
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.what);
            test::BostraDir dir("MODE,COMMAND\nDISPLAY,COLOR\nCUSTOM,0\n");
            const std::string deck = std::string("STANDARD\n") + c.problem + "\nPOST\n" + c.lines + "END\nEND\nEND\nQUIT\n";
            test::write_file("decks/case1.com", deck);
            const auto r = test::run_program(p.exe, "case1\n" + test::go_lines(4));
            EXPECT_EQ(r.status, 1) << r.out;
            const std::string placed =
                c.message + "\n LINE " + std::to_string(line_in(deck, c.card)) + " OF decks/case1.com: " + c.card + "\n";
            EXPECT_EQ(count_of(r.out, placed), 1) << r.out;
            // Nothing of the card is done: no plot level opens, no mesh menu.
            EXPECT_FALSE(has(r.out, "IN ROUTINE MESH")) << r.out;
            EXPECT_FALSE(has(r.out, "END OF INPUT FILE")) << r.out;
        }
}

TEST(PostCards, TypedAtTheTerminal) {
    for (const test::Program& p : test::bostra_and_quenby())
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.what);
            test::BostraDir dir("MODE,COMMAND\nDISPLAY,COLOR\nCUSTOM,0\n");
            // The refusal's help halt is answered go; so is the warning of a solution that is not
            // current, on entering SOLUTION or STRESSES.
            std::string lines = c.lines;
            test::replace_first(lines, c.card + "\n", c.card + "\ngo\n");
            if (has(lines, "SOLUTION\n")) test::replace_first(lines, "SOLUTION\n", "SOLUTION\ngo\n");
            if (has(lines, "STRESSES\n")) test::replace_first(lines, "STRESSES\n", "STRESSES\ngo\n");
            const std::string session = std::string("1\nSTANDARD\n") + c.problem + "\nPOST\n" + lines + "END\nEND\nEND\nEND\n";
            const auto t = test::run_program_typed(p.exe, session);
            EXPECT_EQ(t.status, 0) << t.out;
            EXPECT_EQ(count_of(t.out, c.message + "\n"), 1) << t.out;
            EXPECT_FALSE(has(t.out, " OF THE TERMINAL INPUT: " + c.card)) << t.out;
        }
}

}  // namespace post_cards_e2e
