// tie: the TIE command, which moves the nodes of one lattice line onto those of another.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

using ffld::Field;
using ffld::Option;
using ffld::Refusal;

constexpr std::string_view kTieUsage = "IJ=IMIN,JMIN,IMAX,JMAX,{REGION=REGNAME},TO,IMIT,JMIT,IMAT,JMAT,{FROM=REGNAME}";
constexpr int kTieTopic = 32;
constexpr int kTieNoNode = 120;

constexpr Field kTieTo[] = {{"IMIT", frame::kIndex}, {"JMIT", frame::kIndex}, {"IMAT", frame::kIndex}, {"JMAT", frame::kIndex}};

// In the order the card is handled: REGION, IJ, TO, FROM.
constexpr Option kTieOptions[] = {
    frame::kRegionOption,
    frame::ij_option(frame::kIjBlock, 117, 116, kTieUsage),
    Option{"TO", kTieTo, -1, ffld::Repeat::once, Refusal{"*** OPTION \"TO\" IS MISSING ***", 119, kTieUsage},
           Refusal{"*** FORMAT ERROR AFTER \"TO\" ***", 118, kTieUsage}},
    frame::kFromOption,
};

constexpr ffld::CardShape kTieCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    frame::kEndCard,
    frame::definition_card("TIE", kTieOptions, kTieUsage, kTieTopic),
};

const frame::Command kTieCommand{.MENU = 32, .USAGE = kTieUsage, .CARDS = kTieCards, .TOTAL = false};

// Whether every position of the range (taken from its smaller to its larger ends) holds a node
// of region K; the first missing one is reported. A range holds at most as many nodes as the
// store: the walk stops at the first missing one, however long the range.
bool tie_all_present(const std::array<int, 4>& R, int K) {
    const auto [i1, j1, i2, j2] = R;
    for (long long I = std::min(i1, i2); I <= std::max(i1, i2); ++I) {
        for (long long J = std::min(j1, j2); J <= std::max(j1, j2); ++J) {
            if (frame::find(I, J, K) != 0) continue;
            menu::refuse(kTieNoNode, "**  NODE DOES NOT EXIT **");
            frame::position_line(I, J, K);
            return false;
        }
    }
    return true;
}

long long tie_span(int A, int B) { return std::llabs(static_cast<long long>(B) - A); }

void tie_card() {
    const ffld::Taken& card = ffld::taken();
    if (!frame::region()) return;
    const auto from = frame::ij(4);
    std::array<int, 4> to{};
    for (int k = 0; k < 4; ++k) to[static_cast<std::size_t>(k)] = card.integer("TO", k + 1);
    cregio.IREGF = cregio.IREG;
    if (card.has("FROM")) {
        int mode = kRegionSource;
        fregion(card.value("FROM"), mode);
        if (mode != 0) return;
    }
    if (!tie_all_present(to, cregio.IREG)) return;
    const auto [imin, jmin, imax, jmax] = from;
    const auto [imit, jmit, imat, jmat] = to;
    if (imin != imax && jmin != jmax) {
        menu::refuse(121, "** SOURCE LINE MUST BE AT I OR J CONSTANT**");
        return;
    }
    if (imit != imat && jmit != jmat) {
        menu::refuse(122, "** TARGET LINE MUST BE AT I OR J CONSTANT**");
        return;
    }
    const long long length = tie_span(imin, imax) + tie_span(jmin, jmax);
    if (length != tie_span(imit, imat) + tie_span(jmit, jmat)) {
        menu::refuse(123, "** SOURCE AND TARGET LINES DO NOT HAVE THE SAME NUMBER OF POINTS");
        return;
    }
    // The moving line must hold its nodes in the source region, before anything moves.
    if (!tie_all_present(from, cregio.IREGF)) return;
    const int si = jmin == jmax ? frame::sign(static_cast<long long>(imax) - imin) : 0;
    const int sj = imin == imax ? frame::sign(static_cast<long long>(jmax) - jmin) : 0;
    const int sit = jmit == jmat ? frame::sign(static_cast<long long>(imat) - imit) : 0;
    const int sjt = imit == imat ? frame::sign(static_cast<long long>(jmat) - jmit) : 0;
    // Both lines hold their nodes (above), so they lie within the integers.
    long long I = imin, J = jmin, IT = imit, JT = jmit;
    for (long long k = 0; k <= length; ++k) {
        const int a = frame::find(I, J, cregio.IREGF), b = frame::find(IT, JT);
        cnodet.XNOD(a) = cnodet.XNOD(b);
        cnodet.YNOD(a) = cnodet.YNOD(b);
        I += si;
        J += sj;
        IT += sit;
        JT += sjt;
    }
    frame::log();
}

}  // namespace

std::span<const ffld::CardShape> tie_cards() { return kTieCards; }

void tie() {
    frame::level(kTieCommand, [](frame::Values&) { tie_card(); });
}

}  // namespace bostra
