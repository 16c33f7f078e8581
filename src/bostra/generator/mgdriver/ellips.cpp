// ellips: the ELLIPSE command, which places a line of nodes on an arc of an ellipse and
// records the ellipse so that later refinement keeps to it.
#include <array>
#include <cmath>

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

constexpr std::string_view kEllipseUsage = "IJ=IMIN,JMIN,IMAX,JMAX,ANGLE=AMIN,AMAX,RADII=RMIN,RMAX,{CENTER=XO,YO,A}";
constexpr int kEllipseTopic = 33;

constexpr Field kEllipseAngles[] = {{"AMIN", frame::kReal}, {"AMAX", frame::kReal}};
constexpr Field kEllipseRadii[] = {{"RMIN", frame::kReal}, {"RMAX", frame::kReal}};

// In the order the card is handled: REGION, ANGLE, RADII, IJ, then CS (the centre and the turn
// of the ellipse; PS is no option of ELLIPSE).
constexpr Option kEllipseOptions[] = {
    frame::kRegionOption,
    Option{"ANGLE", kEllipseAngles, -1, ffld::Repeat::once, Refusal{"*** OPTION \"ANGLE\" MISSING ***", 45, kEllipseUsage},
           Refusal{"*** ANGLE BOUNDS NOT FOUND ***", 44}},
    Option{"RADII", kEllipseRadii, -1, ffld::Repeat::once, Refusal{"*** OPTION \"RADII\" MISSING ***", 47, kEllipseUsage},
           Refusal{"*** ELLIPS RADII NOT FOUND ***", 46}},
    frame::ij_option(frame::kIjBlock, 50, 48, kEllipseUsage),
    frame::kCsOption,
};

constexpr ffld::CardShape kEllipseCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    frame::kEndCard,
    frame::definition_card("ELLIPSE", kEllipseOptions, kEllipseUsage, kEllipseTopic),
};

const frame::Command kEllipseCommand{.MENU = 33, .USAGE = kEllipseUsage, .CARDS = kEllipseCards, .IJ_LINE = 49};

// The ellipse of the last card that generated: semi-axes, centre, rotation.
using EllipseValues = std::array<double, 5>;

void ellipse_card(int& IBLOCK, frame::Values& F, EllipseValues& previous) {
    const ffld::Taken& card = ffld::taken();
    if (!frame::region()) return;
    const double amin = frame::radians(card.real("ANGLE", 1)), amax = frame::radians(card.real("ANGLE", 2));
    const double ra = card.real("RADII", 1), rb = card.real("RADII", 2);
    const auto ij = frame::ij(4);
    if (!frame::ij_line(kEllipseCommand, ij)) return;
    const auto [imin, jmin, imax, jmax] = ij;
    const long long di = static_cast<long long>(imax) - imin, dj = static_cast<long long>(jmax) - jmin;
    const bool along_i = di >= dj;
    const long long n = along_i ? di : dj;
    if (n <= 0) {
        frame::refuse(kEllipseCommand, 51, "** INVALID IMIN,JMIN,IMAX,JMAX  **", false);
        ffld::ffldou(0, 5, "**NO POINTS HAVE BEEN GENERATED **");
        return;
    }
    if (!frame::frames_whole(kEllipseCommand, false)) return;
    if (!frame::room(n + 1)) return;
    frame::Values next = F;
    frame::cs(next);
    const EllipseValues e{ra, rb, next.X0, next.Y0, next.A0};
    const bool new_line = e != previous;
    if (new_line && !frame::curve_room(5)) return;
    F = next;
    ++IBLOCK;
    if (new_line) {
        previous = e;
        cgeomtyp.ICTYPE = 1;
        ++cgeomtyp.ILINE;
        geomtyp(0, 0, rt::fvec<const double>(e.data(), 5));
    }
    const int before = ccon.NGNOD;
    const double c = std::cos(F.A0), s = std::sin(F.A0);
    // The store holds the line (room above): its positions stay within the integers.
    for (int k = 0; k <= n; ++k) {
        const double t = amin + (amax - amin) * static_cast<double>(k) / static_cast<double>(n);
        const double u = ra * std::cos(t), v = rb * std::sin(t);
        frame::define(along_i ? imin + k : imin, along_i ? jmin : jmin + k, F.X0 + u * c - v * s, F.Y0 + u * s + v * c);
    }
    frame::generated(before);
    frame::log();
}

}  // namespace

std::span<const ffld::CardShape> ellipse_cards() { return kEllipseCards; }

void ellips(int& IBLOCK) {
    EllipseValues previous{};
    frame::level(kEllipseCommand, [&IBLOCK, &previous](frame::Values& F) { ellipse_card(IBLOCK, F, previous); });
}

}  // namespace bostra
