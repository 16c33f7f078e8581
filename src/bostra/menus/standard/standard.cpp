// standard: the menu of the standard problems.
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/menus/standard/menu.hpp"
#include "bostra/menus/standard/standard.hpp"

namespace bostra {

namespace {

constexpr int kMenu = 19;

// "?", H, END and the two problems, each alone on its card.
constexpr ffld::CardShape kStandardCards[] = {
    ffld::kHelpCard,         ffld::kHistoryCard,         ffld::CardShape{"END"},
    ffld::CardShape{"ELASTICITY"}, ffld::CardShape{"HEAT"},
};

// The equation system of a standard problem; the coupling matrix is left as it is.
void choose(int NREQNS, int MAXNREQNS, int ISYM, int IPROB) {
    ceqsys.NREQNS = NREQNS;
    ceqsys.MAXNREQNS = MAXNREQNS;
    csymet.ISYM = ISYM;
    cmode.ICUST = 0;
    cmode.IPROB = IPROB;
    cmode.NPROB = IPROB;
}

}  // namespace

std::span<const ffld::CardShape> standard_cards() { return kStandardCards; }

void standard() {
    menu::log();
    const std::span<const ffld::CardShape> cards = standard_cards();
    for (;;) {
        const int ierr = menu::read(kMenu);
        const ffld::CardShape* card = ffld::which(cards);
        if (const auto c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (!card) {
            menu::no_option(ierr, [] {
                menu::list({"VALID OPTIONS ARE", " ", " ELASTICITY   LINEAR ELASTICITY",
                            " HEAT         PARTIAL DIFFERENTIAL EQUATION", " END          RETURN TO MAIN MENU"});
            });
            continue;
        }
        if (!ffld::take_card(*card)) continue;
        if (ffld::is_command(cards, "END")) {
            menu::log();
            return;
        }
        if (ffld::is_command(cards, "ELASTICITY"))
            choose(2, 4, 1, 1);
        else
            choose(1, 2, 2, 2);
        process();
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
