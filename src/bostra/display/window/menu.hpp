// The pieces every menu level shares: read a line for the level's menu, test field 1 on its
// 8-character word, list plain lines, and answer a line no option took.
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

// The words of a level's cards: a name, and whether the field after it is its value whenever
// that field is a word (LASER=name, REGION=name) rather than a name of its own.
enum class Takes { name_only, word };
struct Word {
    std::string_view NAME;
    Takes TAKES = Takes::name_only;
};

// The words of the level that read the current card (none until the level says them): a
// refusal of the card names only the words that none of them is.
struct Ccardwords {
    std::span<const Word> WORDS;
    std::span<const Word> MORE;
};
inline Ccardwords ccardwords;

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

// Reads the next line of menu MENU from the current input; returns the reader's IERR. The new
// card has no level words until its level says them (level_words). Where the level declares
// finite NUMBERS, a card holding a number that is not finite is refused whole, with its line
// (the run then ends with status 1; typed, the user types it again), and the next card is read.
inline int read(int MENU, Numbers NUMBERS = Numbers::any) {
    for (;;) {
        ccardwords = {};
        int ierr = 0;
        ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, MENU, ierr);
        const int bad = NUMBERS == Numbers::finite && ierr == 0 ? non_finite_field() : 0;
        if (bad == 0) return ierr;
        ffld::refuse_reader_card("** FIELD " + std::to_string(bad) + " = " + rt::fmt::real(ffld::iodata.VALUE(bad)) +
                                 " IS NOT A FINITE NUMBER: NO MESH IS BUILT FROM IT");
    }
}

// True when the word of field 1 is KEY, both taken as 8 characters.
inline bool field1(std::string_view KEY) {
    int found = 0;
    ffld::chkfld(KEY, 1, found);
    return found == 1;
}

// Says the words of the level that read the current card (WORDS and MORE, which must outlive
// the card): a level whose cards may be refused before every option on them has been looked at
// says them for each card it reads, so that a refusal (refuse) names only the card's words that
// none of its options knows, not the options it had not looked at yet.
void level_words(std::span<const Word> WORDS, std::span<const Word> MORE = {});
// Whether field I of the current card is one of the level's words.
bool level_word(int I);

// Whether field I of the current card is the value of the field before it: a word written
// after NAME= (ELSET=MESH), or the word after LASER, ELSET, FILE, NFILE or FROM, whose value is a
// name of the user's (a file, a set, a region) however it is written.
bool value_field(int I);

// The field after the first KEY of the current card that stands as a name, not as the value of
// another (ELSET=MESH holds no MESH, LASER=GRID no GRID); 0 when KEY is not on the card as a
// name. The fields where it stands so are marked as names looked for.
int keyword(std::string_view KEY);
inline bool has_keyword(std::string_view KEY) { return keyword(KEY) != 0; }

// An error message TEXT (kind 2, help topic NUM) that refuses the current card or part of it,
// through the reader's one refusal of a card (ffld::refuse_card): at the terminal it is written
// as any error message is; a card of a file fails the run and is placed by its line, its words
// that neither its handling so far nor the level's words (level_words) take, a misspelt name,
// named first.
void refuse(int NUM, std::string_view TEXT);

// The value of field I truncated toward zero, held to the range of a 32-bit integer.
inline int int_value(int I) {
    const double t = std::trunc(ffld::iodata.VALUE(I));
    if (!(t > -2147483648.0)) return -2147483647 - 1;
    if (!(t < 2147483647.0)) return 2147483647;
    return static_cast<int>(t);
}

// The number of field I as a message shows it: a whole number as such, any other as written
// by the free format.
inline std::string number_text(int I) {
    const double v = ffld::iodata.VALUE(I);
    if (std::fabs(v) < 1.0E15 && v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
    return std::string(rt::trim(rt::fmt::free(v)));
}

// The integer in field I when the field holds a number whose integer part lies in LOW..HIGH.
// Otherwise false, after "*** NAME=value IS NOT ONE OF LOW .. HIGH ***" (a refusal, see refuse)
// for a number out of that range (the caller reports a field that holds no number).
inline bool int_in_range(int I, std::string_view NAME, int LOW, int HIGH, int& V) {
    const double t = std::trunc(ffld::iodata.VALUE(I));
    if (t >= LOW && t <= HIGH) {
        V = static_cast<int>(t);
        return true;
    }
    refuse(0, "*** " + std::string(NAME) + "=" + number_text(I) + " IS NOT ONE OF " + std::to_string(LOW) + " .. " +
                  std::to_string(HIGH) + " ***");
    return false;
}

// True while a replay asks every level to return to the main menu.
inline bool unwinding() { return ffld::cbinrec.IUNWIND == 1; }

// "?" and "H", which every level answers alike: "?" was answered by the reader (its help and
// halt, once), "H" is the history listing or replay request.
enum class Common { other, answered, replay };
inline Common help_or_history() {
    if (field1("?")) return Common::answered;
    if (field1("H")) {
        ffld::history();
        return unwinding() ? Common::replay : Common::answered;
    }
    return Common::other;
}
// The same for a card whose shape CARD the level's declarations gave (ffld::which; null: none).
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
