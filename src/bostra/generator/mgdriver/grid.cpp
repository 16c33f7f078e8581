// grid: the GRID command, which fills a block of nodes by the map of a quadrilateral of 4
// corners, or of 4 corners and 4 mid-side points.
#include <array>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "runtime/farray.hpp"

namespace bostra {

namespace {

// The words of its definition cards.
constexpr menu::Word kGridWords[] = {
    {"POINT"}, {"IJ"}, {"REGION", menu::Takes::word}, {"CS"}, {"PS"}, {"CW"}, {"CCW"}};
const frame::Command kGridCommand{
    .MENU = 3,
    .USAGE = "POINT={4,8},IJ=IMIN,JMIN,IMAX,JMAX,{{CS},X0,Y0,{A0}},{{PS},X0,YO,{CCW}}",
    .IJ_MISSING = 71,
    .IJ_BOUNDS = 70,
    .WORDS = kGridWords,
};
constexpr frame::PointList kCorners{.POINTS = 4, .COUNT_AT_FIND = true, .UNABLE_TOPIC = 72, .COUNT_TOPIC = 73};
constexpr int kMidsideTopic = 3;
constexpr int kMidsideUnable = 74;
constexpr int kMidsideCount = 75;

// The points of a block: P1 to P4 the corners at (IMIN, JMIN), (IMAX, JMIN), (IMAX, JMAX),
// (IMIN, JMAX); P5 to P8 points on the sides from P1, P2, P3 and P4 to the next corner.
using GridPoints = rt::Arr2<double, 8, 2>;

// The mid-side list: like a point list, but it starts cartesian with the arc off at every
// card; CURV makes the points that follow centres of arcs through the corners. A cartesian
// point (or centre) is placed by the CS frame, a polar one by the PS frame. False when a
// replay was requested.
bool midside_list(frame::Values& F, GridPoints& P) {
    for (;;) {
        if (!frame::read_list_card()) return false;
        F.MODE = frame::kCartesian;
        bool arc = false;
        int n = 1, p = 0;
        double first = 0.0;
        for (int i = 1; i <= ffld::iodati.NFIELD; ++i) {
            if (frame::word(i)) {
                const rt::Text8& w = ffld::iodatc.WORD(i);
                const int mode = w == "XY" || w == "CURV" ? frame::kCartesian
                                 : w == "RT"              ? frame::kPolar
                                 : w == "IJ"              ? frame::kLattice
                                                          : -1;
                if (mode >= 0) {
                    ffld::take_field(i);
                    F.MODE = mode;
                    arc = w == "CURV";
                    p = 0;
                }
                continue;
            }
            if (!frame::number(i)) continue;
            ++p;
            if (F.MODE == frame::kLattice) {
                if (p == 2) {
                    p = 0;
                    continue;
                }
                const int node = frame::find(frame::lattice(i), frame::number(i + 1) ? frame::lattice(i + 1) : 0);
                if (node == 0) {
                    menu::refuse(kMidsideUnable, "** UNABLE TO FIND IJ COORDINATES **");
                    continue;
                }
                if (n <= 4) {
                    P(n + 4, 1) = cnodet.XNOD(node);
                    P(n + 4, 2) = cnodet.YNOD(node);
                }
                ++n;
                continue;
            }
            if (p == 1) {
                first = frame::value(i);
                continue;
            }
            p = 0;
            const int k = n++;
            if (k > 4) continue;
            const auto at = F.MODE == frame::kPolar ? frame::polar_point(F, first, frame::value(i))
                                                    : frame::cartesian(F, first, frame::value(i));
            if (!arc) {
                P(k + 4, 1) = at[0];
                P(k + 4, 2) = at[1];
            } else if (!cercle(k, 2, at[0], at[1], P.view())) {
                menu::refuse(kMidsideTopic, "** THE CENTRE OF THE ARC LIES ON THE MIDDLE OF THE SIDE **");
                --n;
            }
        }
        if (n - 1 == 4) return true;
        frame::count_message(kMidsideCount, n - 1, "N=5,8");
    }
}

void grid_card(int& IBLOCK, frame::Values& F, int IERR) {
    if (!frame::region()) return;
    const int at = frame::option("POINT");
    if (at == 0) {
        frame::refuse(kGridCommand, 69, "*** OPTION \"POINT\" MISSING ***", true);
        return;
    }
    const int npts = frame::number(at) ? frame::lattice(at) : 0;
    if (npts != 4 && npts != 8) {
        frame::refuse(kGridCommand, 68, "BAD NUMBER OF POINTS, MUST BE =4 OR =8", true);
        return;
    }
    std::array<int, 4> ij{};
    if (!frame::ij(kGridCommand, 4, IERR, ij)) return;
    const auto [imin, jmin, imax, jmax] = ij;
    // A block needs an interval each way.
    if (imax == imin || jmax == jmin) {
        frame::refuse(kGridCommand, 0, "** INVALID IMIN,JMIN,IMAX,JMAX  **", true);
        return;
    }
    frame::cs(F);
    frame::ps(F);
    frame::log();
    GridPoints P;
    if (!frame::point_list(F, kCorners, rt::fvec<double>(&P(1, 1), 4), rt::fvec<double>(&P(1, 2), 4))) return;
    if (npts == 8) {
        frame::log();
        if (!midside_list(F, P)) return;
    }
    ++IBLOCK;
    const int before = ccon.NGNOD;
    const double dxi = 2.0 / (imax - imin), deta = 2.0 / (jmax - jmin);
    double eta = -1.0;
    for (int J = jmin; J <= jmax; ++J) {
        double xi = -1.0;
        for (int I = imin; I <= imax; ++I) {
            shape(npts, xi, eta);
            double x = 0.0, y = 0.0;
            for (int k = 1; k <= npts; ++k) {
                x += shp.N(k) * P(k, 1);
                y += shp.N(k) * P(k, 2);
            }
            frame::define(I, J, x, y);
            xi += dxi;
        }
        eta += deta;
    }
    frame::generated(before);
    frame::log();
}

}  // namespace

void grid(int& IBLOCK) {
    frame::level(kGridCommand, [&IBLOCK](frame::Values& F, int IERR) { grid_card(IBLOCK, F, IERR); });
}

}  // namespace bostra
