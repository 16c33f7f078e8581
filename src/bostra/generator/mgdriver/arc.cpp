// arc: the ARC command, which places a line of nodes along a spline through given points and
// records the spline so that later refinement keeps to it.
#include <array>
#include <utility>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgspline/mgspline.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "runtime/farray.hpp"

namespace bostra {

namespace {

using ffld::Declared;
using ffld::Field;
using ffld::Option;
using ffld::Refusal;

constexpr std::string_view kArcUsage = "POINT={1,N},IJ=IMIN,JMIN,IMAX,JMAX,{{CS},X0,Y0,{A0}},{{PS},X0,YO,{CCW}}";
constexpr int kArcTopic = 28;
constexpr int kArcBadCount = 23;
constexpr Refusal kArcBadPoints{"BAD NUMBER OF POINTS, MUST BE >=1", kArcBadCount, kArcUsage};

// POINT=n: the points of its list, 0 to the room of a list; FILE=name: the points of
// data/name instead.
constexpr Field kArcCount[] = {{"POINT", Declared{ffld::ValueKind::integer, ffld::between(0, kSplineRoom), ffld::Empty::refused, {}, false}}};
constexpr Field kArcFile[] = {{"FILE", Declared{ffld::ValueKind::word, {}, ffld::Empty::refused, {}, false}}};

// In the order the card is handled: REGION, GEOPROG, the frames, FILE, IJ, then POINT.
constexpr Option kArcOptions[] = {
    frame::kRegionOption,
    frame::kGeoprogOption,
    frame::kCsOption,
    frame::kPsOption,
    frame::kCwOption,
    frame::kCcwOption,
    Option{"FILE", kArcFile, -1, ffld::Repeat::once, {}, Refusal{" FILE NAME UNREADABLE", 0}},
    frame::ij_option(frame::kIjBlock, 27, 25, kArcUsage),
    // Missing only when no file gives the points (said by the command).
    Option{"POINT", kArcCount, -1, ffld::Repeat::once, {}, kArcBadPoints, kArcBadPoints},
};

constexpr ffld::CardShape kArcCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    frame::kEndCard,
    frame::definition_card("ARC", kArcOptions, kArcUsage, kArcTopic),
};

const frame::Command kArcCommand{.MENU = 28, .USAGE = kArcUsage, .CARDS = kArcCards, .IJ_LINE = 26};

void arc_card(int& IBLOCK, frame::Values& F) {
    const ffld::Taken& card = ffld::taken();
    if (!frame::region()) return;
    if (!frame::frames_whole(kArcCommand)) return;
    const frame::Spacing spacing = frame::geoprog();
    frame::cs(F);
    frame::ps(F);
    // The points: X in column 1, Y in column 2, as the spline routines take them.
    rt::Arr2<double, kSplineRoom, 2> xy;
    int npts = 0, from_file = 0;
    if (card.has("FILE")) splinef(card.value("FILE"), npts, xy.view(), {F.X0, F.Y0}, F.A0, from_file);
    const auto ij = frame::ij(4);
    if (!frame::ij_line(kArcCommand, ij)) return;
    const auto [imin, jmin, imax, jmax] = ij;
    const long long di = static_cast<long long>(imax) - imin, dj = static_cast<long long>(jmax) - jmin;
    const bool along_i = di >= dj;
    const long long n = along_i ? di : dj;
    // A line needs an interval, in the direction of its indices.
    if (n <= 0) {
        frame::refuse(kArcCommand, 30, "** INVALID IMIN,JMIN,IMAX,JMAX  **", false);
        ffld::ffldou(0, 5, "**NO POINTS HAVE BEEN GENERATED **");
        return;
    }
    if (from_file == 0) {
        if (!card.has("POINT")) {
            frame::refuse(kArcCommand, 24, "*** OPTION \"POINT\" MISSING ***", true);
            return;
        }
        npts = card.integer("POINT");
    }
    if (!frame::room(n + 1)) return;
    const bool curved = npts > 2;
    if (curved && !frame::curve_room(2 * npts + 1)) return;
    if (from_file == 0) {
        frame::log();
        const frame::PointList list{.LIST = frame::List::arc, .POINTS = npts, .UNABLE_TOPIC = 28, .COUNT_TOPIC = 29};
        if (!frame::point_list(F, list, rt::fvec<double>(&xy(1, 1), kSplineRoom), rt::fvec<double>(&xy(1, 2), kSplineRoom)))
            return;
    }
    // The spline through the points; points it cannot pass through give no line.
    const int K = curved ? 3 : 2;
    rt::Arr2<double, kSplineRoom, 2> coef;
    double S = 0.0;
    prepare(npts, K, S, std::as_const(xy).view(), coef.view());
    if (tb06b.IFAIL != 0) {
        // The definition card is in the log already: its list goes with it, so that a replay
        // meets the same refusal.
        if (from_file == 0) frame::log();
        menu::refuse(0, "** NO CURVE PASSES THROUGH THESE POINTS: NOTHING GENERATED **");
        return;
    }
    ++IBLOCK;
    cgeomtyp.ICTYPE = 0;
    if (curved) {
        cgeomtyp.ICTYPE = 2;
        ++cgeomtyp.ILINE;
        geomtyp(npts, kSplineRoom, rt::fvec<const double>(xy.data(), 2 * kSplineRoom));
    }
    const int before = ccon.NGNOD;
    // The store holds the line (room above): its positions stay within the integers.
    for (int k = 0; k <= n; ++k) {
        double x = 0.0, y = 0.0;
        bspline(npts, K, S * spacing.fraction(k, n), x, y, std::as_const(coef).view());
        frame::define(along_i ? imin + k : imin, along_i ? jmin : jmin + k, x, y);
    }
    frame::generated(before);
    frame::log();
}

}  // namespace

std::span<const ffld::CardShape> arc_cards() { return kArcCards; }

void arc(int& IBLOCK) {
    frame::level(kArcCommand, [&IBLOCK](frame::Values& F) { arc_card(IBLOCK, F); });
}

}  // namespace bostra
