// connect: the CONNECT command, which fills the nodes between the end nodes of lattice lines.
#include <array>
#include <climits>
#include <cmath>
#include <numbers>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

using ffld::Field;
using ffld::Option;

constexpr std::string_view kConnectUsage = "IJ=IMIN,JMIN,IMAX,JMAX,{N=N},{INC=I},{POLAR=X,Y}";
constexpr int kConnectTopic = 26;

constexpr Field kConnectPolar[] = {{"X", frame::kReal}, {"Y", frame::kReal}};
// The number of lines and the lattice step between them: integers (a negative one counts as 1).
constexpr Field kConnectLines[] = {{"NLINE", frame::kIndex}};
constexpr Field kConnectStep[] = {{"INC", frame::kIndex}};

// In the order the card is handled: REGION, IJ, POLAR, NLINE, INC, GEOPROG.
constexpr Option kConnectOptions[] = {
    frame::kRegionOption,
    frame::ij_option(frame::kIjBlock, 42, 39, kConnectUsage),
    Option{"POLAR", kConnectPolar},
    Option{"NLINE", kConnectLines},
    Option{"INC", kConnectStep},
    frame::kGeoprogOption,
};

constexpr ffld::CardShape kConnectCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    frame::kEndCard,
    frame::definition_card("CONNECT", kConnectOptions, kConnectUsage, kConnectTopic),
};

const frame::Command kConnectCommand{.MENU = 26,
                                     .USAGE = kConnectUsage,
                                     .CARDS = kConnectCards,
                                     .IJ_LINE = 40,
                                     .LINE_TEXT = "**IJ DOES NOT DEFINE A LINE"};

// The count of an option (NLINE, INC): its value, 1 when negative; 1 without it.
long long connect_count(std::string_view KEY) {
    const ffld::Taken& card = ffld::taken();
    if (!card.has(KEY)) return 1;
    const int v = card.integer(KEY);
    return v < 0 ? 1 : v;
}

struct ConnectPolar {
    bool on = false;
    double XC = 0.0, YC = 0.0;
};

// The point at fraction S of the way from A to B: straight, or about the polar centre with
// radius and angle interpolated (the angle the short way round, a half turn counter-clockwise).
std::array<double, 2> connect_between(const std::array<double, 2>& A, const std::array<double, 2>& B, double S,
                              const ConnectPolar& C) {
    if (!C.on) return {A[0] + (B[0] - A[0]) * S, A[1] + (B[1] - A[1]) * S};
    const double ra = std::hypot(A[0] - C.XC, A[1] - C.YC), rb = std::hypot(B[0] - C.XC, B[1] - C.YC);
    const double ta = std::atan2(A[1] - C.YC, A[0] - C.XC);
    double dt = std::atan2(B[1] - C.YC, B[0] - C.XC) - ta;
    if (dt > std::numbers::pi) dt -= 2.0 * std::numbers::pi;
    if (dt <= -std::numbers::pi) dt += 2.0 * std::numbers::pi;
    const double r = ra + (rb - ra) * S, t = ta + dt * S;
    return {C.XC + r * std::cos(t), C.YC + r * std::sin(t)};
}

void connect_card(int& IBLOCK) {
    const ffld::Taken& card = ffld::taken();
    if (!frame::region()) return;
    const auto ij = frame::ij(4);
    if (!frame::ij_line(kConnectCommand, ij)) return;
    const auto [imin, jmin, imax, jmax] = ij;
    if ((static_cast<long long>(imax) - imin) + (static_cast<long long>(jmax) - jmin) == 1) {
        frame::refuse(kConnectCommand, 41, "** CAN NOT CONNECT TWO NEIGBOR POINTS", true);
        return;
    }
    ConnectPolar polar;
    if (card.has("POLAR")) polar = {true, card.real("POLAR", 1), card.real("POLAR", 2)};
    long long nline = connect_count("NLINE");
    const long long inc = connect_count("INC");
    // Lines 0 apart are one line, filled alike however often.
    if (inc == 0 && nline > 1) nline = 1;
    const frame::Spacing spacing = frame::geoprog();
    ++IBLOCK;
    const int before = ccon.NGNOD;
    const bool along_j = imin == imax;
    const long long k1 = along_j ? jmin : imin, k2 = along_j ? jmax : imax;
    for (long long L = 1; L <= nline; ++L) {
        // Past the end nodes the store holds no line goes on: every line needs two of them.
        const long long across = (along_j ? imin : jmin) + (L - 1) * inc;
        auto position = [&](long long K) {
            return along_j ? std::array<long long, 2>{across, K} : std::array<long long, 2>{K, across};
        };
        const auto a = position(k1), b = position(k2);
        const int na = frame::find(a[0], a[1]), nb = frame::find(b[0], b[1]);
        if (na == 0 || nb == 0) {
            const auto& missing = nb == 0 ? b : a;
            menu::refuse(43, "** NODE(" + rt::fmt::I(missing[0], 3) + "," + rt::fmt::I(missing[1], 3) + ") REGION " +
                                    rt::fmt::I(cregio.IREG, 2) + " DOES NOT EXIST");
            return;
        }
        // Its interior positions, each a slot of the store: a line the store cannot hold stops
        // the card as a missing end does, the lines before it filled.
        if (!frame::room(k2 - k1 - 1)) return;
        const std::array<double, 2> pa{cnodet.XNOD(na), cnodet.YNOD(na)}, pb{cnodet.XNOD(nb), cnodet.YNOD(nb)};
        for (long long K = k1 + 1; K <= k2 - 1; ++K) {
            const auto at = position(K);
            const auto xy = connect_between(pa, pb, spacing.fraction(K - k1, k2 - k1), polar);
            frame::define(static_cast<int>(at[0]), static_cast<int>(at[1]), xy[0], xy[1]);
        }
    }
    frame::generated(before);
    frame::log();
}

}  // namespace

std::span<const ffld::CardShape> connect_cards() { return kConnectCards; }

void connect(int& IBLOCK) {
    frame::level(kConnectCommand, [&IBLOCK](frame::Values&) { connect_card(IBLOCK); });
}

}  // namespace bostra
