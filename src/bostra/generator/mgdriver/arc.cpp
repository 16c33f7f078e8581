// arc: the ARC command, which places a line of nodes along a spline through given points and
// records the spline so that later refinement keeps to it.
#include <array>
#include <utility>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgspline/mgspline.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"
#include "runtime/farray.hpp"

namespace bostra {

namespace {

// The words of its definition cards.
constexpr menu::Word kArcWords[] = {
    {"POINT"}, {"IJ"}, {"REGION", menu::Takes::word}, {"CS"}, {"PS"}, {"CW"}, {"CCW"},
    {"FILE", menu::Takes::word}, {"GEOPROG"}};
const frame::Command kArcCommand{
    .MENU = 28,
    .USAGE = "POINT={1,N},IJ=IMIN,JMIN,IMAX,JMAX,{{CS},X0,Y0,{A0}},{{PS},X0,YO,{CCW}}",
    .IJ_MISSING = 27,
    .IJ_BOUNDS = 25,
    .IJ_LINE = 26,
    .WORDS = kArcWords,
};
constexpr int kArcBadCount = 23;

void arc_card(int& IBLOCK, frame::Values& F, int IERR) {
    if (!frame::region()) return;
    const frame::Spacing spacing = frame::geoprog();
    frame::cs(F);
    frame::ps(F);
    // The points: X in column 1, Y in column 2, as the spline routines take them.
    rt::Arr2<double, kSplineRoom, 2> xy;
    int npts = 0, from_file = 0;
    if (const int at = frame::option("FILE"); at != 0) {
        if (frame::word(at)) splinef(at, npts, xy.view(), {F.X0, F.Y0}, F.A0, from_file);
        else menu::refuse(0, " FILE NAME UNREADABLE");
    }
    std::array<int, 4> ij{};
    if (!frame::ij(kArcCommand, 4, IERR, ij) || !frame::ij_line(kArcCommand, ij)) return;
    const auto [imin, jmin, imax, jmax] = ij;
    const bool along_i = imax - imin >= jmax - jmin;
    const int n = along_i ? imax - imin : jmax - jmin;
    // A line needs an interval, in the direction of its indices.
    if (n <= 0) {
        frame::refuse(kArcCommand, 30, "** INVALID IMIN,JMIN,IMAX,JMAX  **", false);
        ffld::ffldou(0, 5, "**NO POINTS HAVE BEEN GENERATED **");
        return;
    }
    if (from_file == 0) {
        const int at = frame::option("POINT");
        if (at == 0) {
            frame::refuse(kArcCommand, 24, "*** OPTION \"POINT\" MISSING ***", true);
            return;
        }
        npts = frame::number(at) ? frame::lattice(at) : -1;
        if (npts < 0 || npts > kSplineRoom) {
            frame::refuse(kArcCommand, kArcBadCount, "BAD NUMBER OF POINTS, MUST BE >=1", true);
            return;
        }
    }
    const bool curved = npts > 2;
    if (curved && !frame::curve_room(2 * npts + 1)) return;
    if (from_file == 0) {
        frame::log();
        const frame::PointList list{.POINTS = npts, .COUNT_AT_FIND = false, .UNABLE_TOPIC = 28, .COUNT_TOPIC = 29};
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
    for (int k = 1; k <= n + 1; ++k) {
        double x = 0.0, y = 0.0;
        bspline(npts, K, S * spacing.fraction(k - 1, n), x, y, std::as_const(coef).view());
        frame::define(along_i ? imin + k - 1 : imin, along_i ? jmin : jmin + k - 1, x, y);
    }
    frame::generated(before);
    frame::log();
}

}  // namespace

void arc(int& IBLOCK) {
    frame::level(kArcCommand, [&IBLOCK](frame::Values& F, int IERR) { arc_card(IBLOCK, F, IERR); });
}

}  // namespace bostra
