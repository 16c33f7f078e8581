// point: the POINT command, which places single nodes.
#include <array>
#include <string>
#include <string_view>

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
using ffld::Refusal;

// Places or looks up one node per definition card at a lattice position I,J. point hands the card
// table to frame::level together with a callback, and that callback runs point_card on the card
// the reader has taken. point_card checks the whole card first, then updates the frame values F,
// and only then defines a node or reports one through inquire. The caller's IBLOCK goes by
// reference down this path and rises only when a point is defined.
constexpr std::string_view kPointUsage = "IJ=I,J,{{CS},X0,Y0,{A0}},{{PS},X0,YO,{CCW}}{{XY},XI,YI},{{RT},RI,T},{INQUIRE}";
// The help topic of the command, and of a point cut short.
constexpr int kPointTopic = 31;

// The point of the card: XY,XI,YI or RT,RI,TI, one of them, once.
constexpr Field kPointXy[] = {{"XI", frame::kReal}, {"YI", frame::kReal}};
constexpr Field kPointRt[] = {{"RI", frame::kReal}, {"TI", frame::kReal}};

// Repeat::once applies to XY and RT separately, so the table alone does not keep the two off the
// same card; point_card does that.
constexpr Option kPointOptions[] = {
    frame::kRegionOption,
    frame::ij_option(frame::kIjPoint, 87, 86, kPointUsage),
    frame::kCsOption,
    frame::kPsOption,
    frame::kCwOption,
    frame::kCcwOption,
    Option{"XY", kPointXy, -1, ffld::Repeat::once, {}, Refusal{"*** FORMAT ERROR AFTER \"XY\" ***", kPointTopic, kPointUsage}},
    Option{"RT", kPointRt, -1, ffld::Repeat::once, {}, Refusal{"*** FORMAT ERROR AFTER \"RT\" ***", kPointTopic, kPointUsage}},
    Option{"INQUIRE", {}},
};

constexpr ffld::CardShape kPointCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    frame::kEndCard,
    frame::definition_card("POINT", kPointOptions, kPointUsage, kPointTopic),
};

const frame::Command kPointCommand{.MENU = 31, .USAGE = kPointUsage, .CARDS = kPointCards};

// Only reads the node tables: node number 0 from the lookup means the position is empty and gives
// a refusal instead of coordinates.
void inquire(int I, int J) {
    const int node = frame::find(I, J);
    const std::string at = rt::fmt::I(I, 3) + "," + rt::fmt::I(J, 3);
    if (node == 0) {
        menu::refuse(88, "** NO NODE AT IJ=(" + at + ")");
        return;
    }
    ffld::ffldou(0, 5, "(" + at + ")    X=" + rt::fmt::E(cnodet.XNOD(node), 14, 7) + " Y=" +
                           rt::fmt::E(cnodet.YNOD(node), 14, 7));
}

void point_card(int& IBLOCK, frame::Values& F) {
    const ffld::Taken& card = ffld::taken();
    if (!frame::region()) return;
    const auto ij = frame::ij(2);
    if (!frame::frames_whole(kPointCommand)) return;
    // One point: a second (XY and RT both) is a point the card cannot place.
    if (card.has("XY") && card.has("RT")) {
        frame::refuse(kPointCommand, kPointTopic, "*** ONE POINT ONLY: XY AND RT BOTH STAND ON THE CARD ***", true);
        return;
    }
    // A slot is asked for only when the card carries a point, so INQUIRE still works with a full
    // store. Asking before cs and ps means a refusal here leaves F and IBLOCK as they were.
    const bool point = card.has("XY") || card.has("RT");
    if (point && !frame::room(1)) return;
    frame::cs(F);
    frame::ps(F);
    const int before = ccon.NGNOD;
    if (point) {
        const bool polar = card.has("RT");
        F.MODE = polar ? frame::kPolar : frame::kCartesian;
        const std::string_view list = polar ? "RT" : "XY";
        // Values count from 1 in field order: RT,2,90 passes RI=2 and TI=90 to polar_point.
        const auto at = polar ? frame::polar_point(F, card.real(list, 1), card.real(list, 2))
                              : frame::cartesian(F, card.real(list, 1), card.real(list, 2));
        ++IBLOCK;
        frame::define(ij[0], ij[1], at[0], at[1]);
    } else if (card.has("INQUIRE")) {
        // Reached only without XY or RT; with either, the point is defined and INQUIRE has no
        // effect.
        inquire(ij[0], ij[1]);
        return;
    }
    // A card with neither a point nor INQUIRE also gets here, with IBLOCK unchanged.
    frame::generated(before);
    frame::log();
}

}  // namespace

std::span<const ffld::CardShape> point_cards() { return kPointCards; }

void point(int& IBLOCK) {
    frame::level(kPointCommand, [&IBLOCK](frame::Values& F) { point_card(IBLOCK, F); });
}

}  // namespace bostra
