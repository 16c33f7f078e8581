// bcons: the BOUNDARY level, which gives boundary numbers or names to lattice lines and, at
// its END, closes the element blocks into one mesh.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

constexpr int kBoundaryMenu = 7;
constexpr std::string_view kBoundaryFormat = " FORMAT  {BOUNDARY=N},IJ=IMIN,JMIN,IMAX,JMAX ";

bool bcons_terminal() { return ffld::cinout.IN == ffld::cinout.ITERM; }

void bcons_redraw() {
    if (bcons_terminal()) plot_services().graphm(1);
}

using ffld::CardShape;
using ffld::Declared;
using ffld::Field;
using ffld::Option;
using ffld::Refusal;

// BOUNDARY=n (a fraction is cut) or BOUNDARY=name. The level refuses a number outside 1 to 50,
// without the reminder and the redraw that follow every other refusal.
constexpr Field kBoundaryValue[] = {
    {"BOUNDARY", Declared{ffld::ValueKind::integer_or_word, {}, ffld::Empty::refused, {}, false}}};
constexpr Refusal kUnreadable{" BOUNDARY IS UNREADABLE", 32, kBoundaryFormat};
// IJ=IMIN,JMIN,IMAX,JMAX: any integers (a line outside the lattice leaves its sides undefined,
// which END says); IJ alone picks the line on the grid.
constexpr Declared kLattice{ffld::ValueKind::integer, {}, ffld::Empty::refused, {}, false};
constexpr Field kLine[] = {{"IMIN", kLattice}, {"JMIN", kLattice}, {"IMAX", kLattice}, {"JMAX", kLattice}};
constexpr Refusal kNotIntegers{"*** IMIN,JMIN,IMAX,JMAX NOT INTEGERS ***", 36, kBoundaryFormat};

constexpr Option kLineOption{"IJ", kLine, 0, ffld::Repeat::once, {}, kNotIntegers};
// A card that begins with IJ (or with a number) must hold IJ.
constexpr Option kLineCardOptions[] = {
    Option{"IJ", kLine, 0, ffld::Repeat::once, Refusal{"*** OPTION \"IJ\" IS MISSING ***", 37, kBoundaryFormat}, kNotIntegers},
    Option{"BOUNDARY", kBoundaryValue, -1, ffld::Repeat::once, {}, kUnreadable},
};
constexpr Option kBoundaryCardOptions[] = {kLineOption};

// At the terminal the grid is drawn again after each line and each refused card, with the
// options of the card: those of the grid plot (REGION among them: the regions as labels), but
// its IJ, which is the card's line.
static_assert(plotcards::kGraphmOptions[6].WORD == "IJ");
constexpr Option kRedrawOptions[] = {
    plotcards::kGraphmOptions[0], plotcards::kGraphmOptions[1], plotcards::kGraphmOptions[2],
    plotcards::kGraphmOptions[3], plotcards::kGraphmOptions[4], plotcards::kGraphmOptions[5],
    plotcards::kGraphmOptions[7], plotcards::kGraphmOptions[8],
};

constexpr CardShape level_card(std::string_view COMMAND, Option OWN = {}, std::span<const Option> OPTIONS = {},
                               std::span<const Option> MORE = {}, std::string_view NAME = {}) {
    return CardShape{COMMAND, OWN, OPTIONS, MORE, NAME, kBoundaryFormat, 0, bcons_redraw, nullptr};
}

constexpr CardShape kBoundaryCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    level_card("END"),
    // The grid plot reads its options from the line after PLOT.
    level_card("PLOT"),
    // REGION= selects the region of the lines that follow, and holds nothing else (REGION
    // elsewhere on a card is the redraw's).
    level_card("REGION", Option{"", kRegionValue, -1, ffld::Repeat::once, {}, kRegionOption.BAD, kRegionOption.RANGE}),
    level_card("BOUNDARY", Option{"", kBoundaryValue, -1, ffld::Repeat::once, {}, kUnreadable},
               kBoundaryCardOptions, kRedrawOptions),
    level_card("", {}, kLineCardOptions, kRedrawOptions, "IJ"),
};

// A refused card: the message, the reminder and, at the terminal, the grid again.
void bcons_refuse(int TOPIC, std::string_view TEXT) {
    menu::refuse(TOPIC, TEXT);
    ffld::ffldou(0, 5, kBoundaryFormat);
    bcons_redraw();
}

// Whether boundary number N is taken: by a line, by a name, or as the boundary being defined.
bool bcons_taken(int N, int CURRENT) {
    if (N == CURRENT) return true;
    if (!(cbcons1.BNAME(N) == rt::Text8())) return true;
    const int lines = cbcons.NBLINE < kMaxBoundaryLines ? cbcons.NBLINE : kMaxBoundaryLines;
    for (int l = 1; l <= lines; ++l)
        if (cbcons.NBLN(l) == -N) return true;
    return false;
}

// The state of one BOUNDARY command.
struct BconsState {
    int NB = 0;          // the current boundary
    bool TRACK = false;  // the curve code of the boundary is still being followed
    int FIRST = 0;       // the first curve code seen on it
};

// BOUNDARY opens boundary NB by number (1 to 50) or name V. False when refused.
bool bcons_open(BconsState& S, const ffld::Value& V) {
    if (V.NUMBER) {
        const int n = V.integer;
        if (n < 1 || n > kMaxBoundaries) {
            menu::refuse(31, "** BOUNDARY NUMBERS MUST BE 0 < X < 11 **");
            return false;
        }
        S.NB = n;
        scroll(11, "BOUNDARY," + rt::fmt::I(n, 2));
    } else {
        // A name takes the number after the lines so far, or the next one no boundary has.
        int n = cbcons.NBLINE + 1;
        while (n <= kMaxBoundaries && bcons_taken(n, S.NB)) ++n;
        if (n > kMaxBoundaries) {
            menu::refuse(0, "*** TOO BIG: NO FREE BOUNDARY NUMBER, AT MOST" + rt::fmt::I(kMaxBoundaries, 3) +
                                   " BOUNDARIES ***");
            return false;
        }
        cbcons1.BNAME(n) = V.word;
        S.NB = n;
        scroll(17, "BOUNDARY," + V.word.str());
        ffld::ffldou(0, 5, " BOUNDARY " + std::string(V.word.trimmed()) + " IS NUMBER" + rt::fmt::I(n, 3));
    }
    cbcons2.NBLAST = S.NB;
    if (S.NB <= kMaxCurves) cgeomtyp.IBCURV(S.NB) = 0;
    S.TRACK = true;
    S.FIRST = 0;
    return true;
}

// The line of an IJ option: typed after IJ, or picked on the grid when IJ stands alone on its
// card (PICK).
void bcons_line(BconsState& S, bool PICK) {
    std::array<int, 4> v{};  // IMIN, JMIN, IMAX, JMAX
    const ffld::Taken& card = ffld::taken();
    if (PICK) {
        vinq04(v[0], v[2], v[1], v[3]);
    } else {
        if (card.given("IJ") != 4) {
            bcons_refuse(36, "*** IMIN,JMIN,IMAX,JMAX NOT INTEGERS ***");
            return;
        }
        for (int k = 0; k < 4; ++k) v[static_cast<std::size_t>(k)] = card.integer("IJ", k + 1);
    }
    if (v[0] > v[2]) std::swap(v[0], v[2]);
    if (v[1] > v[3]) std::swap(v[1], v[3]);
    if (v[0] != v[2] && v[1] != v[3]) {
        bcons_refuse(38, "****ERROR CONSTANT I OR J MUST BE SPECIFIED****");
        return;
    }
    auto& b = cbcons;
    if (b.NBLINE >= kMaxBoundaryLines) {
        menu::refuse(0, "*** TOO BIG: AT MOST" + rt::fmt::I(kMaxBoundaryLines, 3) + " BOUNDARY LINES ***");
        return;
    }
    const int l = ++b.NBLINE;
    b.NBLN(l) = -S.NB;
    b.IBMIN(l) = v[0];
    b.JBMIN(l) = v[1];
    b.IBMAX(l) = v[2];
    b.JBMAX(l) = v[3];
    b.IBREG(l) = cregio.IREG;
    if (S.TRACK) {
        int itype = 0;
        defgeom(S.NB, v[0], v[2], v[1], v[3], cregio.IREG, itype);
        if (itype == 0 || (S.FIRST != 0 && itype != S.FIRST)) {
            S.TRACK = false;
            if (S.NB <= kMaxCurves) cgeomtyp.IBCURV(S.NB) = 0;
        } else if (S.FIRST == 0) {
            S.FIRST = itype;
        }
    }
    bcons_redraw();
    scroll(18,
           "IJ," + rt::fmt::I(v[0], 3) + "," + rt::fmt::I(v[1], 3) + "," + rt::fmt::I(v[2], 3) + "," + rt::fmt::I(v[3], 3),
           PICK ? "IJ," + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
                        std::to_string(v[3])
                  : std::string());
}

}  // namespace

void bcons() {
    // The names of this mesh build's boundaries.
    cbcons1.BNAME.fill(rt::Text8());
    if (bcons_terminal()) plot_services().graphm(1);
    menu::log();
    ffld::iodati.INDENT += 3;
    BconsState s;
    for (;;) {
        (void)menu::read(kBoundaryMenu, menu::Numbers::finite);
        const std::span<const CardShape> cards = boundary_cards();
        const CardShape* card = ffld::which(cards);
        if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        // A card without fields (what the reader hands on when a command deck ends) does nothing.
        if (ffld::blank_card()) continue;
        if (!card) {
            // A card of a file that begins with a word none of the level's is named with its
            // line; typed, it is a card that opens no boundary and gives no line.
            if (!menu::unknown_card()) {
                if (s.NB == 0)
                    bcons_refuse(35, "*** BOUNDARY NUMBER UNDEFINED ***");
                else
                    bcons_refuse(37, "*** OPTION \"IJ\" IS MISSING ***");
            }
            continue;
        }
        // A card the reader refused (with its place from a script, the reminder and the
        // redraw) does nothing.
        if (!ffld::take_card(*card)) continue;
        if (ffld::is_command(cards, "END")) {
            ovrlap();
            setbc();
            int ierr = 0;
            frefac(ierr);
            // An END that leaves sides without a number (each named with its face and line) does
            // not close the level; from a file the run will end with status 1.
            if (ierr == 1) {
                if (ffld::card_from_file()) rt::note_failure();
                continue;
            }
            adjust();
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        const ffld::Taken& taken = ffld::taken();
        if (ffld::is_command(cards, "PLOT")) {
            plot_services().graphm(0);
        } else if (ffld::is_command(cards, "REGION")) {
            int mode = kRegionCurrent;
            fregion(taken.value(""), mode);
            if (mode == 0) menu::log();
        } else {
            // A BOUNDARY card, or a card of IJ (with BOUNDARY= anywhere on it).
            const bool command = ffld::is_command(cards, "BOUNDARY");
            const bool opened = command || taken.has("BOUNDARY");
            if (opened && !bcons_open(s, command ? taken.value("") : taken.value("BOUNDARY"))) continue;
            if (!opened && s.NB == 0) {
                bcons_refuse(35, "*** BOUNDARY NUMBER UNDEFINED ***");
            } else if (taken.has("IJ")) {
                // IJ alone on its card picks the line; after BOUNDARY it needs its four values.
                bcons_line(s, !opened && taken.given("IJ") == 0 && taken.at("IJ") == 1);
            }
        }
        if (menu::unwinding()) return;
    }
}

std::span<const ffld::CardShape> boundary_cards() { return kBoundaryCards; }

}  // namespace bostra
