// relem: the ELEMENT level, which turns the nodes of a region's (i, j) lattice into blocks of
// quadrilaterals; direct: the orientation test of a generated element.
#include <span>
#include <string>
#include <vector>

#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

constexpr int kElementMenu = 5;
constexpr std::string_view kElementFormat = " FORMAT  \"LINEAR\",IMIN,JMIN,{STEP=ISTEP,JSTEP} ";
constexpr int kLatticeMax = 100;

using ffld::CardShape;
using ffld::Declared;
using ffld::Field;
using ffld::Option;
using ffld::Refusal;

constexpr Declared kAnyInteger{ffld::ValueKind::integer, {}, ffld::Empty::refused, {}, false};

// ILOOP=n, JLOOP=m: the repetitions along i and j (negative: towards smaller i or j).
constexpr Field kIloop[] = {{"ILOOP", kAnyInteger}};
constexpr Field kJloop[] = {{"JLOOP", kAnyInteger}};
// LINEAR,IMIN,JMIN and QUADR,IMIN,JMIN (the level says which corners lie outside the lattice),
// STEP=ISTEP,JSTEP.
constexpr Field kCorner[] = {{"IMIN", kAnyInteger}, {"JMIN", kAnyInteger}};
constexpr Field kSteps[] = {{"ISTEP", kAnyInteger}, {"JSTEP", kAnyInteger}};

// REGION= on any card of the level selects an existing region first.
constexpr Option kRegionOnly[] = {kRegionOption};
constexpr Option kElementOptions[] = {
    Option{"STEP", kSteps, -1, ffld::Repeat::once, {}, Refusal{" ISTEP AND JSTEP ARE NOT DEFINED AFTER \"STEP\"", 101, kElementFormat}},
    kRegionOption,
};

constexpr CardShape loop(std::string_view COMMAND, std::span<const Field> COUNT, Refusal NO_COUNT, std::string_view FORMAT) {
    return CardShape{COMMAND, Option{"", COUNT, -1, ffld::Repeat::once, {}, NO_COUNT}, kRegionOnly, {}, {}, FORMAT, NO_COUNT.TOPIC,
                     nullptr, nullptr};
}
constexpr CardShape closing(std::string_view COMMAND) {
    return CardShape{COMMAND, {}, kRegionOnly, {}, {}, {}, 0, nullptr, nullptr};
}
constexpr CardShape block(std::string_view COMMAND) {
    return CardShape{COMMAND, Option{"", kCorner, -1, ffld::Repeat::once, {}, Refusal{" IMIN,JMIN NOT DEFINED", 100, kElementFormat}},
                     kElementOptions, {}, {}, kElementFormat, 100, nullptr, nullptr};
}

constexpr CardShape kElementCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    CardShape{"END", {}, {}, {}, {}, {}, 0, nullptr, nullptr},
    loop("ILOOP", kIloop, Refusal{"*** NO INDICE AFTER ILOOP", 97, "*** FORMAT  ILOOP=N"}, "*** FORMAT  ILOOP=N"),
    loop("JLOOP", kJloop, Refusal{"*** NO INDICE AFTER JLOOP", 98, "*** FORMAT  JLOOP=N"}, "*** FORMAT  JLOOP=N"),
    closing("IENDLOOP"),
    closing("JENDLOOP"),
    closing("ENDLOOPS"),
    block("LINEAR"),
    block("QUADR"),
    // REGION= alone selects the region, and the card, which makes no element, is then refused
    // as one the level does not know.
    CardShape{"REGION", Option{"", kRegionValue, -1, ffld::Repeat::once, {}, kRegionOption.BAD, kRegionOption.RANGE}, {}, {},
              {}, {}, 0, nullptr, nullptr},
};

enum class RelemOrder { none, i_outer, j_outer };

// The state of one ELEMENT command.
struct RelemState {
    int ILOOP = 1;
    int JLOOP = 1;
    RelemOrder order = RelemOrder::none;
};

void relem_refuse(int TOPIC, std::string_view TEXT) {
    menu::refuse(TOPIC, TEXT);
    ffld::ffldou(0, 5, kElementFormat);
}

// ILOOP or JLOOP: the count after the word opens a loop.
void relem_loop(int& COUNT, RelemOrder OWN, RelemState& S) {
    COUNT = ffld::taken().integer("");
    if (S.order == RelemOrder::none) S.order = OWN;
    menu::log();
    ffld::iodati.INDENT += 3;
}

// The node at (I, J) of the current region, 0 when there is none.
int relem_node(long long I, long long J) {
    constexpr long long kLow = -2147483647LL, kHigh = 2147483647LL;
    if (I < kLow || I > kHigh || J < kLow || J > kHigh) return 0;
    int node = 0;
    fref(static_cast<int>(I), static_cast<int>(J), cregio.IREG, node, 1);
    return node;
}

// One LINEAR (NODES 4) or QUADR (NODES 9) card.
void relem_card(int NODES, int& NBLOCK, RelemState& S, int ENTRY_COUNT) {
    const ffld::Taken& card = ffld::taken();
    const int imin = card.integer("", 1), jmin = card.integer("", 2);
    int istep = NODES == 4 ? 1 : 2, jstep = istep;
    if (card.has("STEP")) {
        istep = card.integer("STEP", 1);
        jstep = card.integer("STEP", 2);
    }
    const long long si = S.ILOOP < 0 ? -static_cast<long long>(istep) : istep;
    const long long sj = S.JLOOP < 0 ? -static_cast<long long>(jstep) : jstep;
    const long long ni = S.ILOOP < 0 ? -static_cast<long long>(S.ILOOP) : S.ILOOP;
    const long long nj = S.JLOOP < 0 ? -static_cast<long long>(S.JLOOP) : S.JLOOP;
    if (imin < 1 || imin > kLatticeMax || jmin < 1 || jmin > kLatticeMax) {
        relem_refuse(102, "ERROR IMIN OR JMIN OUT OF BOUNDS : " + rt::fmt::I(imin, 4) + rt::fmt::I(jmin, 4));
        return;
    }
    // A zero step gives elements of no area; half a step of QUADR must be a whole number.
    if (istep == 0 || jstep == 0 || (NODES == 9 && (istep % 2 != 0 || jstep % 2 != 0))) {
        relem_refuse(103, "***ERROR IMPROPER ISTEP OR JSTEP ****");
        return;
    }
    // The fixed stores: the rows of the generated elements and the block table.
    if (ni * nj > kMaxGeneratorElements - ccon.NGELEM) {
        menu::refuse(0, "*** TOO BIG: AT MOST" + rt::fmt::I(kMaxGeneratorElements, 5) +
                            " ELEMENTS MAY BE GENERATED ***");
        return;
    }
    if (NBLOCK >= kMaxElementBlocks) {
        menu::refuse(0, "*** TOO BIG: AT MOST" + rt::fmt::I(kMaxElementBlocks, 3) +
                            " ELEMENT BLOCKS MAY BE GENERATED ***");
        return;
    }
    for (long long a = 0; a < ni; ++a)
        for (long long b = 0; b < nj; ++b) {
            const long long i = imin + a * si, j = jmin + b * sj;
            const long long ci[4] = {i, i + istep, i + istep, i};
            const long long cj[4] = {j, j, j + jstep, j + jstep};
            for (int k = 0; k < 4; ++k)
                if (relem_node(ci[k], cj[k]) == 0) {
                    menu::refuse(104, " I,J NODE NUMBER NOT SPECIFIED :" + rt::fmt::I(ci[k], 4) + rt::fmt::I(cj[k], 4));
                    return;
                }
        }
    // What the card changes, so that a clockwise element can take it all back.
    const int nel0 = ccon.NGELEM, nblock0 = NBLOCK;
    const int count = static_cast<int>(ni * nj);
    std::vector<int> rows(static_cast<std::size_t>(count) * 9), kinds(static_cast<std::size_t>(count));
    for (int e = 1; e <= count; ++e) {
        for (int p = 1; p <= 9; ++p) rows[static_cast<std::size_t>((e - 1) * 9 + p - 1)] = celem.nick(p, nel0 + e);
        kinds[static_cast<std::size_t>(e - 1)] = ccon2.NPEL(nel0 + e);
    }
    const int first0 = elemij.IELBLK(1, NBLOCK + 1), last0 = elemij.IELBLK(2, NBLOCK + 1);

    ++NBLOCK;
    elemij.IELBLK(1, NBLOCK) = ccon.NGELEM + 1;
    if (S.order == RelemOrder::none) S.order = RelemOrder::i_outer;
    const long long nouter = S.order == RelemOrder::i_outer ? ni : nj;
    const long long ninner = S.order == RelemOrder::i_outer ? nj : ni;
    for (long long o = 0; o < nouter; ++o)
        for (long long n = 0; n < ninner; ++n) {
            const long long a = S.order == RelemOrder::i_outer ? o : n;
            const long long b = S.order == RelemOrder::i_outer ? n : o;
            const long long i = imin + a * si, j = jmin + b * sj;
            const int nel = ++ccon.NGELEM;
            ccon2.NPEL(nel) = NODES;
            celem.nick(1, nel) = relem_node(i, j);
            celem.nick(2, nel) = relem_node(i + istep, j);
            celem.nick(3, nel) = relem_node(i + istep, j + jstep);
            celem.nick(4, nel) = relem_node(i, j + jstep);
            int clockwise = 0;
            direct(nel, clockwise);
            if (clockwise == 1) {
                menu::refuse(0, "** ELEMENTS DEFINED WITH CLOCKWISE NODE NUMBERING");
                ffld::ffldou(105, 2,
                             "** DO HISTORY AND REDEFINE REGION#" + rt::fmt::I(cregio.IREG, 3) + " ALIAS: " +
                                 cregio.REGNAM(cregio.IREG).str());
                for (int e = 1; e <= count; ++e) {
                    for (int p = 1; p <= 9; ++p) celem.nick(p, nel0 + e) = rows[static_cast<std::size_t>((e - 1) * 9 + p - 1)];
                    ccon2.NPEL(nel0 + e) = kinds[static_cast<std::size_t>(e - 1)];
                }
                ccon.NGELEM = nel0;
                NBLOCK = nblock0;
                elemij.IELBLK(1, NBLOCK + 1) = first0;
                elemij.IELBLK(2, NBLOCK + 1) = last0;
                return;
            }
            if (NODES == 9) {
                const long long hi = istep / 2, hj = jstep / 2;
                celem.nick(5, nel) = relem_node(i + hi, j);
                celem.nick(6, nel) = relem_node(i + istep, j + hj);
                celem.nick(7, nel) = relem_node(i + hi, j + jstep);
                celem.nick(8, nel) = relem_node(i, j + hj);
                celem.nick(9, nel) = relem_node(i + hi, j + hj);
            }
        }
    elemij.IELBLK(2, NBLOCK) = ccon.NGELEM;
    ffld::ffldou(0, 5, "NUMBER OF ELEMENTS GENERATED = " + rt::fmt::I(ccon.NGELEM - ENTRY_COUNT, 4));
    menu::log();
}

}  // namespace

void direct(int NEL, int& IFLAG) {
    const auto& c = cnodet;
    auto xy = [&](int node, int k) {
        if (node < 1 || node > kMaxGeneratorNodes) return 0.0;
        return k == 1 ? c.XNOD(node) : c.YNOD(node);
    };
    const int n1 = celem.nick(1, NEL), n2 = celem.nick(2, NEL), n3 = celem.nick(3, NEL);
    const double cross = (xy(n2, 1) - xy(n1, 1)) * (xy(n3, 2) - xy(n1, 2)) - (xy(n2, 2) - xy(n1, 2)) * (xy(n3, 1) - xy(n1, 1));
    IFLAG = cross < 0.0 ? 1 : 0;
}

void relem(int& NBLOCK) {
    const int entry_count = ccon.NGELEM;
    const int entry_indent = ffld::iodati.INDENT;
    RelemState s;
    menu::log();
    ffld::iodati.INDENT += 3;
    for (;;) {
        (void)menu::read(kElementMenu, menu::Numbers::finite);
        ccon.NODPEL = 0;
        const std::span<const CardShape> cards = element_cards();
        const CardShape* card = ffld::which(cards);
        if (const menu::Common c = menu::help_or_history(card); c != menu::Common::other) {
            if (c == menu::Common::replay) return;
            continue;
        }
        // A card without fields (what the reader hands on when a command deck ends) does nothing.
        if (ffld::blank_card()) continue;
        if (!card) {
            if (!menu::unknown_card()) relem_refuse(99, "*** ELEMENTS ARE \"LINEAR\" OR \"QUADR\"ATIC");
            continue;
        }
        // A card the reader refused (with its place from a script) does nothing, its REGION=
        // included.
        if (!ffld::take_card(*card)) continue;
        if (ffld::is_command(cards, "END")) {
            ffld::iodati.INDENT -= 3;
            if (ffld::iodati.INDENT != entry_indent) {
                ffld::iodati.INDENT = entry_indent;
                ffld::ffldou(0, 5, "*** WARNING *** ILOOP,JLOOP MAY BE NOT CLOSED");
            }
            ffld::ffldou(0, 5, "TOTAL NUMBER OF ELEMENTS DEFINED = " + rt::fmt::I(ccon.NGELEM, 4));
            menu::log();
            csetf.ISETC = 1;
            return;
        }
        // The region comes first: a card that the level refuses afterwards (a corner out of
        // bounds, a node missing) leaves it current.
        const bool region_card = ffld::is_command(cards, "REGION");
        if (region_card || ffld::taken().has("REGION")) {
            int mode = kRegionCurrent;
            fregion(ffld::taken().value(region_card ? "" : "REGION"), mode);
            if (mode != 0) continue;
        }
        if (ffld::is_command(cards, "ILOOP")) {
            relem_loop(s.ILOOP, RelemOrder::i_outer, s);
        } else if (ffld::is_command(cards, "JLOOP")) {
            relem_loop(s.JLOOP, RelemOrder::j_outer, s);
        } else if (ffld::is_command(cards, "IENDLOOP") || ffld::is_command(cards, "JENDLOOP")) {
            (ffld::is_command(cards, "IENDLOOP") ? s.ILOOP : s.JLOOP) = 1;
            s.order = RelemOrder::none;
            ffld::iodati.INDENT -= 3;
            menu::log();
        } else if (ffld::is_command(cards, "ENDLOOPS")) {
            for (int* count : {&s.ILOOP, &s.JLOOP}) {
                if (*count == 1) continue;
                *count = 1;
                s.order = RelemOrder::none;
                ffld::iodati.INDENT -= 3;
            }
            menu::log();
        } else if (ffld::is_command(cards, "LINEAR")) {
            ccon.NODPEL = 4;
            relem_card(4, NBLOCK, s, entry_count);
        } else if (ffld::is_command(cards, "QUADR")) {
            ccon.NODPEL = 9;
            relem_card(9, NBLOCK, s, entry_count);
        } else {
            // REGION= alone: the region is current now, but the card makes no element.
            relem_refuse(99, "*** ELEMENTS ARE \"LINEAR\" OR \"QUADR\"ATIC");
        }
        if (menu::unwinding()) return;
    }
}

std::span<const ffld::CardShape> element_cards() { return kElementCards; }

}  // namespace bostra
