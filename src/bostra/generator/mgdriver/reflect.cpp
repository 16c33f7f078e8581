// reflect: the REFLECT command, which makes the mirror image of a block of nodes about a side
// of the block or about a given line.
#include <array>
#include <climits>
#include <cmath>
#include <set>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

using ffld::Declared;
using ffld::Field;
using ffld::Option;
using ffld::Refusal;

constexpr std::string_view kReflectUsage = "IJ=IMIN,JMIN,IMAX,JMAX,{FROM=REGNAME},{SIDE={1:4},{LINE=X,Y,A,IB,JB,IE,JE}}";
constexpr int kReflectTopic = 27;
constexpr int kReflectNoNode = 96;

constexpr Field kReflectSide[] = {{"SIDE", Declared{ffld::ValueKind::integer, ffld::between(1, 4), ffld::Empty::refused, {}, false}}};
// The line through (X, Y) at A degrees, and where the image starts (IB, JB) and which way it runs
// (towards IE, JE).
constexpr Field kReflectLine[] = {{"X", frame::kReal},   {"Y", frame::kReal},   {"A", frame::kReal},  {"IB", frame::kIndex},
                           {"JB", frame::kIndex}, {"IE", frame::kIndex}, {"JE", frame::kIndex}};

// In the order the card is handled: REGION, SIDE, IJ, LINE (read only without SIDE), FROM.
constexpr Option kReflectOptions[] = {
    frame::kRegionOption,
    Option{"SIDE", kReflectSide, -1, ffld::Repeat::once, {}, Refusal{"** SIDE NUMBER UNREADABLE **", 91},
           Refusal{"** BAD SIDE NUMBER , MUST BE <1:4>", 90, kReflectUsage}},
    frame::ij_option(frame::kIjBlock, 93, 92, kReflectUsage, false),
    Option{"LINE", kReflectLine, -1, ffld::Repeat::once, {}, Refusal{"*** FORMAT ERROR AFTER \"LINE\" ***", 94, kReflectUsage}},
    frame::kFromOption,
};

constexpr ffld::CardShape kReflectCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    frame::kEndCard,
    frame::definition_card("REFLECT", kReflectOptions, kReflectUsage, kReflectTopic),
};

const frame::Command kReflectCommand{.MENU = 27, .USAGE = kReflectUsage, .CARDS = kReflectCards};

// The mirror line through two points and, for LINE, where the image of the block starts and
// which way it runs.
struct Mirror {
    int side = 0;  // 1 to 4, or 0 for LINE
    double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
    long long IB = 0, JB = 0, SI = 0, SJ = 0;
};

using Position = std::array<long long, 2>;

// The line of side S of the block from its end nodes in the current region; false (after the
// messages) when one is missing.
bool reflect_side_line(int S, const std::array<int, 4>& B, Mirror& M) {
    const auto [imin, jmin, imax, jmax] = B;
    const std::array<Position, 5> corner{{{imin, jmin}, {imax, jmin}, {imax, jmax}, {imin, jmax}, {imin, jmin}}};
    const auto& a = corner[static_cast<std::size_t>(S - 1)];
    const auto& b = corner[static_cast<std::size_t>(S)];
    const int na = frame::find(a[0], a[1]), nb = frame::find(b[0], b[1]);
    if (na == 0 || nb == 0) {
        menu::refuse(kReflectNoNode, "**  NODE DOES NOT EXIT **");
        if (na == 0) frame::position_line(a[0], a[1], cregio.IREG);
        if (nb == 0) frame::position_line(b[0], b[1], cregio.IREG);
        return false;
    }
    M.X1 = cnodet.XNOD(na), M.Y1 = cnodet.YNOD(na);
    M.X2 = cnodet.XNOD(nb), M.Y2 = cnodet.YNOD(nb);
    return true;
}

// The target position of source position (I, J), in 64 bits: the image of a block near the
// largest integers may lie beyond them.
Position reflect_image(const Mirror& M, const std::array<int, 4>& B, long long I, long long J) {
    const auto [imin, jmin, imax, jmax] = B;
    switch (M.side) {
        case 1: return {I, 2LL * jmin - J};
        case 2: return {2LL * imax - I, J};
        case 3: return {I, 2LL * jmax - J};
        case 4: return {2LL * imin - I, J};
        default: return {M.IB + (I - imin) * M.SI, M.JB + (J - jmin) * M.SJ};
    }
}

bool reflect_within(const Position& P) { return P[0] >= INT_MIN && P[0] <= INT_MAX && P[1] >= INT_MIN && P[1] <= INT_MAX; }

// The new targets of the reflection, walked as it walks the block up to its first missing
// source node (a source it creates itself, within one region, counts as present), into FRESH;
// false when an image it reaches lies beyond the integers. Every step finds a source node, old
// or new, so the walk ends after at most as many steps as there are nodes and free slots,
// however large the block: it stops once the new targets outnumber the free slots.
bool reflect_targets(const Mirror& M, const std::array<int, 4>& B, std::set<Position>& FRESH) {
    const std::size_t room = static_cast<std::size_t>(frame::free_slots());
    const auto [imin, jmin, imax, jmax] = B;
    const bool same = cregio.IREGF == cregio.IREG;
    for (long long J = jmin; J <= jmax; ++J)
        for (long long I = imin; I <= imax; ++I) {
            if (frame::find(I, J, cregio.IREGF) == 0 && !(same && FRESH.count({I, J}) != 0)) return true;
            const Position at = reflect_image(M, B, I, J);
            if (!reflect_within(at)) return false;
            if (frame::find(at[0], at[1]) == 0) FRESH.insert(at);
            if (FRESH.size() > room) return true;
        }
    return true;
}

void reflect_card() {
    const ffld::Taken& card = ffld::taken();
    if (!frame::region()) return;
    Mirror m;
    if (card.has("SIDE")) m.side = card.integer("SIDE");
    const auto block = frame::ij(4);
    if (m.side == 0) {
        if (!card.has("LINE")) {
            frame::refuse(kReflectCommand, 95, "*** OPTION \"SIDE\" OR \"LINE\" IS MISSING ***", true);
            return;
        }
        const double a = frame::radians(card.real("LINE", 3));
        m.X1 = card.real("LINE", 1);
        m.Y1 = card.real("LINE", 2);
        m.X2 = m.X1 + std::cos(a);
        m.Y2 = m.Y1 + std::sin(a);
        m.IB = card.integer("LINE", 4);
        m.JB = card.integer("LINE", 5);
        m.SI = frame::sign(static_cast<long long>(card.integer("LINE", 6)) - m.IB);
        m.SJ = frame::sign(static_cast<long long>(card.integer("LINE", 7)) - m.JB);
    }
    cregio.IREGF = cregio.IREG;
    if (card.has("FROM")) {
        int mode = kRegionSource;
        fregion(card.value("FROM"), mode);
        if (mode != 0) return;
    }
    if (m.side != 0 && !reflect_side_line(m.side, block, m)) return;
    // A side whose end nodes coincide gives no line: refused before anything is generated.
    double xr = 0.0, yr = 0.0;
    if (!symet(m.X1, m.Y1, m.X2, m.Y2, m.X1, m.Y1, xr, yr)) return;
    // Before anything is generated: every image the walk reaches lies within the integers, and
    // the store has a slot for each new one.
    std::set<Position> fresh;
    if (!reflect_targets(m, block, fresh)) {
        frame::refuse(kReflectCommand, kReflectTopic, "** THE IMAGE OF THE BLOCK LIES BEYOND THE INTEGERS **", true);
        return;
    }
    if (!frame::room(static_cast<long long>(fresh.size()))) return;
    const int before = ccon.NGNOD;
    const auto [imin, jmin, imax, jmax] = block;
    for (long long J = jmin; J <= jmax; ++J) {
        for (long long I = imin; I <= imax; ++I) {
            const int source = frame::find(I, J, cregio.IREGF);
            if (source == 0) {
                menu::refuse(kReflectNoNode, "**  NODE DOES NOT EXIT **");
                frame::position_line(I, J, cregio.IREGF);
                return;
            }
            const Position at = reflect_image(m, block, I, J);
            const int it = static_cast<int>(at[0]), jt = static_cast<int>(at[1]);
            int target = frame::find(it, jt);
            if (target == 0) {
                target = frame::new_number();
                fref(it, jt, cregio.IREG, target, 2);
            }
            symet(m.X1, m.Y1, m.X2, m.Y2, cnodet.XNOD(source), cnodet.YNOD(source), cnodet.XNOD(target),
                  cnodet.YNOD(target));
        }
    }
    frame::log();
    frame::generated(before);
}

}  // namespace

std::span<const ffld::CardShape> reflect_cards() { return kReflectCards; }

void reflect() {
    frame::level(kReflectCommand, [](frame::Values&) { reflect_card(); });
}

}  // namespace bostra
