// ellips: the ELLIPSE command, which places a line of nodes on an arc of an ellipse and
// records the ellipse so that later refinement keeps to it.
#include <array>
#include <cmath>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"

namespace bostra {

namespace {

// The words of its definition cards.
constexpr menu::Word kEllipseWords[] = {
    {"IJ"}, {"REGION", menu::Takes::word}, {"ANGLE"}, {"RADII"}, {"CS"}};
const frame::Command kEllipseCommand{
    .MENU = 33,
    .USAGE = "IJ=IMIN,JMIN,IMAX,JMAX,ANGLE=AMIN,AMAX,RADII=RMIN,RMAX,{CENTER=XO,YO,A}",
    .IJ_MISSING = 50,
    .IJ_BOUNDS = 48,
    .IJ_LINE = 49,
    .WORDS = kEllipseWords,
};

// The ellipse of the last card that generated: semi-axes, centre, rotation.
using EllipseValues = std::array<double, 5>;

// The two numbers after KEY into A and B; false after the missing or the unreadable message.
bool pair_option(std::string_view KEY, int MISSING, std::string_view MISSING_TEXT, int BAD,
                 std::string_view BAD_TEXT, double& A, double& B) {
    const int at = frame::option(KEY);
    if (at == 0) {
        frame::refuse(kEllipseCommand, MISSING, MISSING_TEXT, true);
        return false;
    }
    if (!frame::number(at) || !frame::number(at + 1)) {
        frame::refuse(kEllipseCommand, BAD, BAD_TEXT, false);
        return false;
    }
    A = frame::value(at);
    B = frame::value(at + 1);
    return true;
}

void ellipse_card(int& IBLOCK, frame::Values& F, EllipseValues& previous, int IERR) {
    if (!frame::region()) return;
    double amin = 0.0, amax = 0.0, ra = 0.0, rb = 0.0;
    if (!pair_option("ANGLE", 45, "*** OPTION \"ANGLE\" MISSING ***", 44, "*** ANGLE BOUNDS NOT FOUND ***", amin, amax))
        return;
    amin = frame::radians(amin);
    amax = frame::radians(amax);
    if (!pair_option("RADII", 47, "*** OPTION \"RADII\" MISSING ***", 46, "*** ELLIPS RADII NOT FOUND ***", ra, rb)) return;
    std::array<int, 4> ij{};
    if (!frame::ij(kEllipseCommand, 4, IERR, ij) || !frame::ij_line(kEllipseCommand, ij)) return;
    const auto [imin, jmin, imax, jmax] = ij;
    const bool along_i = imax - imin >= jmax - jmin;
    const int n = along_i ? imax - imin : jmax - jmin;
    if (n <= 0) {
        frame::refuse(kEllipseCommand, 51, "** INVALID IMIN,JMIN,IMAX,JMAX  **", false);
        ffld::ffldou(0, 5, "**NO POINTS HAVE BEEN GENERATED **");
        return;
    }
    frame::cs(F);
    const EllipseValues e{ra, rb, F.X0, F.Y0, F.A0};
    const bool new_line = e != previous;
    if (new_line && !frame::curve_room(5)) return;
    ++IBLOCK;
    if (new_line) {
        previous = e;
        cgeomtyp.ICTYPE = 1;
        ++cgeomtyp.ILINE;
        geomtyp(0, 0, rt::fvec<const double>(e.data(), 5));
    }
    const int before = ccon.NGNOD;
    const double c = std::cos(F.A0), s = std::sin(F.A0);
    for (int k = 1; k <= n + 1; ++k) {
        const double t = amin + (amax - amin) * (k - 1) / n;
        const double u = ra * std::cos(t), v = rb * std::sin(t);
        frame::define(along_i ? imin + k - 1 : imin, along_i ? jmin : jmin + k - 1, F.X0 + u * c - v * s,
                      F.Y0 + u * s + v * c);
    }
    frame::generated(before);
    frame::log();
}

}  // namespace

void ellips(int& IBLOCK) {
    EllipseValues previous{};
    frame::level(kEllipseCommand, [&IBLOCK, &previous](frame::Values& F, int IERR) {
        ellipse_card(IBLOCK, F, previous, IERR);
    });
}

}  // namespace bostra
