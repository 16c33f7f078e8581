// rconst and rplot: a level of data-constant lines, and a one-line plot of the generator grid.
#include <span>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "ffld/cards.hpp"
#include "ffld/readers.hpp"

namespace bostra {

namespace {

constexpr int kConstantMenu = 35;
constexpr int kPlotLineMenu = 61;

using ffld::CardShape;

// A data line is the reader's: the level knows only its own words.
constexpr CardShape kConstantCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    CardShape{"END", {}, {}, {}, {}, {}, 0, nullptr, nullptr},
};

// NODE on the line plots with the line's options; without it the plot reads a line of its own.
// ELEMENT is the plot's.
constexpr CardShape kPlotLine[] = {
    CardShape{"", {}, plotcards::kGraphmOptions, {}, "THE PLOT LINE", {}, 0, nullptr, nullptr},
};

}  // namespace

std::span<const ffld::CardShape> constant_cards() { return kConstantCards; }
std::span<const ffld::CardShape> plot_line_cards() { return kPlotLine; }

void rconst() {
    menu::log();
    ffld::iodati.INDENT += 3;
    for (;;) {
        const int ierr = menu::read(kConstantMenu, menu::Numbers::finite);
        const std::span<const CardShape> cards = constant_cards();
        const CardShape* card = ffld::which(cards);
        if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (card) {
            // END (a card the reader refused does nothing).
            if (!ffld::take_card(*card)) continue;
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        // A data constant's name is the user's: the card holds no name to check.
        ffld::skip_card_names();
        if (ierr == 0) menu::log();
        if (!menu_mode()) menu::list({"ENTER DATA CONSTANT", "FORMAT:  *DATA=VALUE,...            "});
    }
}

void rplot() {
    ffld::iodati.INDENT += 3;
    menu::read(kPlotLineMenu, menu::Numbers::finite);
    const CardShape* card = ffld::which(plot_line_cards());
    // A line that is no plot line (named with its place from a script), or that the reader
    // refused, draws nothing.
    if (!card) {
        if (!menu::unknown_card()) menu::refuse(0, "*** UNKNOWN OPTION ***");
    } else if (ffld::take_card(*card)) {
        plot_services().graphm(ffld::taken().has("NODE") ? 1 : 0);
    }
    ffld::iodati.INDENT -= 3;
}

}  // namespace bostra
