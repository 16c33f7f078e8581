// The declared reader's count of values set by another option of the same card (COUPLE of
// config.sys takes EQUATION squared values): the count is known once the card is taken,
// wherever the option that sets it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ffld/cards.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace cards_test {

namespace {

using ffld::Declared;
using ffld::Field;
using ffld::Option;
using ffld::ValueKind;

int squared() {
    const int m = ffld::taken().integer("M");
    return m * m;
}
constexpr Declared kInteger{ValueKind::integer, {}, ffld::Empty::refused, {}, false};
constexpr Field kM[] = {{"M", Declared{ValueKind::integer, ffld::between(1, 4), ffld::Empty::refused, {}, false}}};
constexpr Field kC[] = {{"C", kInteger}};
constexpr Option kOptions[] = {
    Option{"M", kM},
    Option{"C", kC, -1, ffld::Repeat::once, {}, ffld::Refusal{"** C SHORT **"}, {}, squared},
    Option{"S", {}},
};
constexpr ffld::CardShape kCard{{}, {}, kOptions, {}, "THE CARD"};

// Reads the deck's card and takes it; true when taken.
bool take(const std::string& card, std::string& out) {
    test::Project p("case1", card + "\n");
    rt::TerminalRedirect term(test::go_lines(2));
    int ierr = 0;
    ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 0, ierr);
    const bool taken = ffld::take_card(kCard);
    out = term.output();
    return taken;
}

TEST(Cards, ACountSetByAnotherOptionHoldsItsOptionToThatManyValues) {
    struct Case {
        std::string card;
        bool taken;
        std::vector<int> values;  // C's, when taken
        std::string message;      // the refusal's first line, when refused
    };
    const Case cases[] = {
        {"M=2,C=1,2,3,4", true, {1, 2, 3, 4}, ""},
        // The option that sets the count may stand after the one it counts.
        {"C=1,2,3,4,S,M=2", true, {1, 2, 3, 4}, ""},
        {"C=7.9,M=1.5", true, {7}, ""},
        // Fewer values: the option's own refusal; more: values no field takes.
        {"M=2,C=1,2,3", false, {}, "** C SHORT **"},
        {"C=1,2,M=1", false, {}, "C TAKES NOTHING MORE ON ITS CARD: 2"},
        {"M=1,C=1,2,3,S", false, {}, "C TAKES NOTHING MORE ON ITS CARD: 2, 3"},
        // A word among the values is no number of C's; the count's own range is checked first.
        {"M=2,C=1,X,3,4", false, {}, "** C SHORT **"},
        {"C=1,M=5", false, {}, "M = 5 IS NOT ONE OF 1 .. 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        std::string out;
        ASSERT_EQ(take(c.card, out), c.taken) << out;
        if (!c.taken) {
            EXPECT_TRUE(test::has(out, c.message + "\n LINE 1 OF decks/case1.com: " + c.card + "\n")) << out;
            continue;
        }
        ASSERT_EQ(ffld::taken().given("C"), static_cast<int>(c.values.size()));
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(ffld::taken().integer("C", static_cast<int>(k) + 1), c.values[k]) << k;
    }
}

}  // namespace

}  // namespace cards_test
