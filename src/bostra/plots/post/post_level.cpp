// The pieces the levels of the POST module share, and the declarations of their cards.
#include "bostra/plots/post/post_level.hpp"

#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "ffld/card.hpp"
#include "ffld/readers.hpp"

namespace bostra::postlevel {

namespace {

using ffld::CardShape;
using ffld::Declared;
using ffld::Empty;
using ffld::Field;
using ffld::Option;
using ffld::ValueKind;

// A component's number (any integer: one outside the equations plots the first) or name.
constexpr Field kComponent[] = {{"COMPONENT", Declared{ValueKind::integer_or_word, {}, Empty::refused, {}, false}}};
// The title: a word (a longer one is in the title whole, put there by the reader).
constexpr Field kTitle[] = {{"TITLE", Declared{ValueKind::word, {}, Empty::refused, {}, false}}};

constexpr Option kSolutionOptions[] = {
    Option{"COMPONENT", kComponent}, Option{"TITLE", kTitle}, Option{"OLDSOL", {}},  Option{"USER", {}},
    Option{"TWODIM", {}},            Option{"TRIDIM", {}},    Option{"PROFILE", {}}, Option{"VECTOR", {}},
};
constexpr Option kStressesOptions[] = {
    Option{"MEAN", {}},   Option{"SIGMA-X", {}}, Option{"SIGMA-Y", {}}, Option{"SIGMA-XY", {}},
    Option{"TITLE", kTitle}, Option{"L2", {}},   Option{"DISPLAC", {}}, Option{"TWODIM", {}},
    Option{"TRIDIM", {}}, Option{"PROFILE", {}},
};

constexpr CardShape command(std::string_view WORD) { return CardShape{.COMMAND = WORD}; }

constexpr CardShape kPostCards[] = {
    ffld::kHelpCard,    ffld::kHistoryCard, command("END"),   command("MESH"),
    command("SOLUTION"), command("ERROR"),   command("DEFAULT"),
};
constexpr CardShape kStressPostCards[] = {
    ffld::kHelpCard,     ffld::kHistoryCard, command("END"),      command("MESH"),    command("SOLUTION"),
    command("ERROR"),    command("DEFAULT"), command("STRESSES"), command("DISPLAC"),
};
constexpr CardShape kSolutionCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    command("END"),
    CardShape{.OPTIONS = kSolutionOptions, .NAME = "THE SOLUTION CARD"},
};
constexpr CardShape kStressesCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    command("END"),
    CardShape{.OPTIONS = kStressesOptions, .NAME = "THE STRESSES CARD"},
};
// A plot's level: "?", H, END, and the plot's line of options (its menu the help topic of the
// reader's refusals).
template <const auto& GROUP, int MENU>
constexpr CardShape kPlotLevel[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    command("END"),
    CardShape{.OPTIONS = GROUP, .NAME = "THE PLOT'S LINE", .TOPIC = MENU},
};

}  // namespace

std::span<const CardShape> post_cards(bool STRESS) {
    if (STRESS) return kStressPostCards;
    return kPostCards;
}
std::span<const CardShape> solution_cards() { return kSolutionCards; }
std::span<const CardShape> stresses_cards() { return kStressesCards; }
std::span<const CardShape> plot_level_cards(Plot PLOT) {
    switch (PLOT) {
        case Plot::mapcnc: return kPlotLevel<plotcards::kMapcncOptions, 45>;
        case Plot::mapc3d: return kPlotLevel<plotcards::kMapc3dOptions, 46>;
        case Plot::drprof: return kPlotLevel<plotcards::kDrprofOptions, 47>;
        case Plot::mapcsd: return kPlotLevel<plotcards::kMapcsdOptions, 49>;
        case Plot::graphd: return kPlotLevel<plotcards::kGraphdOptions, 62>;
        case Plot::mapvec: return kPlotLevel<plotcards::kMapvecOptions, 63>;
    }
    return kPlotLevel<plotcards::kMapcncOptions, 45>;
}

const CardShape* read_card(int MENU, std::span<const CardShape> CARDS, int& IERR, menu::Common& COMMON) {
    IERR = menu::read(MENU);
    const CardShape* card = ffld::which(CARDS);
    COMMON = menu::help_or_history(card);
    if (COMMON != menu::Common::other) return nullptr;
    if (!card) return nullptr;
    if (!ffld::take_card(*card)) {
        COMMON = menu::Common::answered;
        return nullptr;
    }
    return card;
}

void enter() {
    menu::log();
    ffld::iodati.INDENT += 3;
}

void leave() {
    ffld::iodati.INDENT -= 3;
    menu::log();
}

bool plot_level(int MENU, Plot PLOT, const std::function<void()>& DRAW) {
    const std::span<const CardShape> cards = plot_level_cards(PLOT);
    for (;;) {
        int ierr = 0;
        menu::Common common = menu::Common::other;
        const CardShape* card = read_card(MENU, cards, ierr, common);
        if (common == menu::Common::replay) return true;
        if (common != menu::Common::other) continue;
        if (card && ffld::is_command(cards, "END")) {
            leave();
            return false;
        }
        // A line that begins with a word none of the plot's takes is the plot's line too: the
        // reader names the words nothing takes, and nothing is drawn.
        if (!card && !ffld::take_card(cards.back())) continue;
        // Any other line is the plot's: it reads its options from what the reader took.
        menu::log();
        DRAW();
    }
}

void warn_not_current(std::string_view LAST) {
    ffld::ffldou(165, 2, " *** WARNING: SOLUTION IS NOT CURRENT ***");
    ffld::ffldou(0, 5, " SOLUTION SHOULD BE RECALCULATED BEFORE");
    ffld::ffldou(0, 5, LAST);
}

bool title_option() {
    const ffld::Taken& card = ffld::taken();
    if (!card.has("TITLE") || !card.given_value("TITLE")) return false;
    // A longer word is in the title already, whole.
    const rt::Text8 word = card.word("TITLE");
    if (ffld::ctitle.LTITLE > 8 && ffld::ctitle.TITLE.sub(1, 8) == word.view()) return true;
    ffld::ctitle.TITLE.clear();
    ffld::ctitle.TITLE.put(1, word.view());
    return true;
}

int last_of(std::initializer_list<std::string_view> KEYS) {
    const ffld::Taken& card = ffld::taken();
    int found = 0, at = 0, k = 0;
    for (std::string_view key : KEYS) {
        ++k;
        const int n = card.times(key);
        const int where = n > 0 ? card.at(key, n) : 0;
        if (where > at) at = where, found = k;
    }
    return found;
}

bool has(std::string_view KEY) { return ffld::taken().has(KEY); }

void no_plot_kind(int IERR, bool VECTOR) {
    menu::no_option(IERR, [VECTOR] {
        menu::list({"VALID OPTIONS ARE", " ", " TWODIM   CONTOUR PLOT", " TRIDIM   3 DIMENSIONAL PLOT", " PROFILE  PROFILE PLOT "});
        if (VECTOR) menu::list({" VECTOR   VELOCITY PLOT "});
    });
}

void set_title(int FROM, std::string_view TEXT) { ffld::ctitle.TITLE.put(static_cast<std::size_t>(FROM), TEXT); }

}  // namespace bostra::postlevel
