// setbcs0: the boundary-condition menu.
#include <cstdlib>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/menus/standard/menu.hpp"
#include "bostra/menus/standard/standard.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {


// The KIND card: KIND=k (a number, truncated) and BOUNDARY= with the boundaries that get kind k,
// each a number (1 to 50) or a boundary's name. Each boundary is given its kind in turn, and
// those before a faulty one keep theirs: the numbers and names are judged by the level, one by
// one, not by the card's declaration (which refuses only what is no number or name at all, or
// an integer beyond the 32 bits, before anything is given).
constexpr ffld::Field kKind[] = {{"KIND", ffld::Declared{ffld::ValueKind::integer, {}, ffld::Empty::refused, {}, false}}};
constexpr ffld::Field kBoundaryEntry[] = {
    {"BOUNDARY", ffld::Declared{ffld::ValueKind::integer_or_word, {}, ffld::Empty::refused, {}, false}}};
constexpr ffld::Option kKindOwn{"", kKind, -1, ffld::Repeat::once, {}, ffld::Refusal{"BOUNDARY KIND NOT INTEGER"}};
constexpr ffld::Option kKindOptions[] = {
    ffld::Option{"BOUNDARY", kBoundaryEntry, 0, ffld::Repeat::groups, ffld::Refusal{"UNABLE TO FIND KEYWORD BOUNDARY"}},
};
constexpr ffld::CardShape kBcondsCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    ffld::CardShape{"END"},
    ffld::CardShape{"KIND", kKindOwn, kKindOptions},
};

// The kinds 1 to 5 have menus 9 to 13 (menu 8 lists them); any other kind keeps menu 8, so
// that an odd kind never names a menu of another level.
int menu_of_kind(int k) { return k >= 0 && k <= 5 ? 8 + k : 8; }

// The number of the boundary whose name is NAME (the last that matches), or 0.
int named_boundary(const rt::Text8& NAME) {
    const int nlines = cbcons.NBLINE < kMaxBoundaries ? cbcons.NBLINE : kMaxBoundaries;
    int b = 0;
    for (int n = 1; n <= nlines; ++n)
        if (cbcons1.BNAME(n) == NAME) b = n;
    return b;
}

// The boundaries after BOUNDARY on the KIND card, in turn, get kind k. Assignments made before
// an error on the line stay made.
void assign(int k) {
    const ffld::Taken& t = ffld::taken();
    const int count = t.given("BOUNDARY");
    if (count == 0) {
        menu::refuse(0, "BOUNDARY NUMBER UNREADABLE");
        return;
    }
    for (int i = 1; i <= count; ++i) {
        const ffld::Value& v = t.value("BOUNDARY", i);
        int b = 0;
        if (v.NUMBER) {
            if (v.integer < 1 || v.integer > kMaxBoundaries) {
                menu::refuse(0, "ONE OF THE BOUNDARY NUMBER IS OUT OF BOUNDS");
                return;
            }
            b = v.integer;
        } else {
            b = named_boundary(v.word);
            if (b == 0) {
                menu::refuse(0, "BOUNDARY UNREADABLE");
                return;
            }
        }
        cbound.IBOUND(b) = k;
    }
    menu::log();
}

// One warning for each boundary line whose boundary has no kind; true when any was given.
bool undefined_boundaries() {
    const int nlines = cbcons.NBLINE < kMaxBoundaryLines ? cbcons.NBLINE : kMaxBoundaryLines;
    bool any = false;
    for (int l = 1; l <= nlines; ++l) {
        const long long b = std::llabs(static_cast<long long>(cbcons.NBLN(l)));
        if (b >= 1 && b <= kMaxBoundaries && cbound.IBOUND(static_cast<int>(b)) != 0) continue;
        ffld::ffldou(0, 2, "WARNING: BOUNDARY# " + rt::fmt::I(b, 3) + " NOT DEFINED");
        any = true;
    }
    return any;
}

void option_list() { menu::list({"OPTIONS", " ", "KIND=K,BOUNDARY=B1,B2...,BN", "END                    ", " "}); }

void options(int IERR) { menu::no_option(IERR, option_list); }

}  // namespace

std::span<const ffld::CardShape> bconds_cards() { return kBcondsCards; }

void setbcs() { setbcs0(); }

void setbcs0() {
    menu::log();
    ffld::iodati.INDENT += 3;
    int k = 0;
    const std::span<const ffld::CardShape> cards = bconds_cards();
    for (;;) {
        const int menu_number = menu_of_kind(k);
        const int ierr = menu::read(menu_number);
        const ffld::CardShape* card = ffld::which(cards);
        if (const auto c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        if (!card) {
            // A card of a file is named with its line instead.
            if (!menu::unknown_card()) ffld::ffldou(0, 2, "UNABLE TO FIND KEYWORD KIND");
            options(ierr);
            continue;
        }
        if (!ffld::take_card(*card)) {
            // A KIND card without BOUNDARY is answered with the options as well.
            if (ffld::is_command(cards, "KIND") && !ffld::taken().has("BOUNDARY") && !menu_mode()) option_list();
            continue;
        }
        if (ffld::is_command(cards, "END")) {
            if (undefined_boundaries()) continue;
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        k = ffld::taken().integer("");
        assign(k);
    }
}

}  // namespace bostra
