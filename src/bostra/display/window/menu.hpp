// The pieces every menu level shares: read a line for the level's menu, refuse a card, list
// plain lines, and answer a line no option took.
#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/services.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"

namespace bostra::menu {

// What a level takes of a card's numbers: any value the reader gives, or (the levels whose
// numbers build a mesh: coordinates, angles, ratios, counts) finite ones only.
enum class Numbers { any, finite };

// The first number field of the current card whose value is not finite (an expression that
// overflowed, LOG(0.)), or 0.
inline int non_finite_field() {
    for (int i = 1; i <= ffld::iodati.NFIELD && i <= ffld::kFieldSlots; ++i)
        if (ffld::iodati.ITYPE(i) == ffld::kNumber && !std::isfinite(ffld::iodata.VALUE(i))) return i;
    return 0;
}

// Reads the next line of menu MENU from the current input; returns the reader's IERR. Where the level declares
// finite NUMBERS, a card holding a number that is not finite is refused whole, with its line
// (the run then ends with status 1; typed, the user types it again), and the next card is read.
inline int read(int MENU, Numbers NUMBERS = Numbers::any) {
    for (;;) {
        int ierr = 0;
        ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, MENU, ierr);
        const int bad = NUMBERS == Numbers::finite && ierr == 0 ? non_finite_field() : 0;
        if (bad == 0) return ierr;
        ffld::refuse_reader_card("** FIELD " + std::to_string(bad) + " = " + rt::fmt::real(ffld::iodata.VALUE(bad)) +
                                 " IS NOT A FINITE NUMBER: NO MESH IS BUILT FROM IT");
    }
}

// An error message TEXT (kind 2, help topic NUM) that refuses the current card or part of it,
// through the reader's one refusal of a card (ffld::refuse_card): at the terminal it is written
// as any error message is; a card of a file fails the run and is placed by its line.
inline void refuse(int NUM, std::string_view TEXT) { ffld::refuse_card(NUM, TEXT); }

// True while a replay asks every level to return to the main menu.
inline bool unwinding() { return ffld::cbinrec.IUNWIND == 1; }

// "?" and "H", which every level answers alike, for a card whose shape CARD the level's
// declarations gave (ffld::which; null: none): "?" was answered by the reader (its help and
// halt, once), "H" is the history listing or replay request.
enum class Common { other, answered, replay };
inline Common help_or_history(const ffld::CardShape* CARD) {
    if (!CARD) return Common::other;
    if (CARD->COMMAND == ffld::kHelpCard.COMMAND) return Common::answered;
    if (CARD->COMMAND != ffld::kHistoryCard.COMMAND) return Common::other;
    if (!ffld::take_card(*CARD)) return Common::answered;
    ffld::history();
    return unwinding() ? Common::replay : Common::answered;
}

// Logs the lines of the current command in the command log, once.
inline void log() { ffld::log_card(); }

// Plain listing lines (kind 5, no help topic).
inline void list(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) ffld::ffldou(0, 5, line);
}

// A line that no option of the level took, read from a file (the deck, an include or EVAL
// file, a replay of the history): an error that names the card and its line, and the run will
// end with status 1 (ffld::unknown_command). True when the card was so reported: the level
// then gives no error of its own for it, and goes on as it does for a line typed at the
// terminal (its option list, which ffldou shows only for terminal input; the next line).
inline bool unknown_card() { return ffld::unknown_command(); }

inline constexpr std::string_view kUnknownOption = "*** UNKNOWN OPTION ***";

// The answer of a level to a line that no option took: the card of a file is reported
// (unknown_card); then COMMAND mode gives the level's option list LIST, MENU mode TEXT unless
// the reader reported an error for the line (IERR) or the card was reported.
inline void no_option(int IERR, const std::function<void()>& LIST, std::string_view TEXT = kUnknownOption) {
    const bool reported = unknown_card();
    if (!ffld::window_services().menu_mode()) {
        if (LIST) LIST();
    } else if (!reported && IERR == 0) {
        ffld::ffldou(1, 2, TEXT);
    }
}

}  // namespace bostra::menu
