// grid: the GRID command, which fills a block of nodes by the map of a quadrilateral of 4
// corners, or of 4 corners and 4 mid-side points.
#include <array>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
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

constexpr std::string_view kGridUsage = "POINT={4,8},IJ=IMIN,JMIN,IMAX,JMAX,{{CS},X0,Y0,{A0}},{{PS},X0,YO,{CCW}}";
constexpr int kGridTopic = 1;
constexpr Refusal kGridBadPoints{"BAD NUMBER OF POINTS, MUST BE =4 OR =8", 68, kGridUsage};

// POINT=4 or POINT=8 (5 to 7 are refused by the command).
constexpr Field kGridCount[] = {{"POINT", Declared{ffld::ValueKind::integer, ffld::between(4, 8), ffld::Empty::refused, {}, false}}};

// In the order the card is handled: REGION, POINT, IJ, then the frames.
constexpr Option kGridOptions[] = {
    frame::kRegionOption,
    Option{"POINT", kGridCount, -1, ffld::Repeat::once, Refusal{"*** OPTION \"POINT\" MISSING ***", 69, kGridUsage}, kGridBadPoints,
           kGridBadPoints},
    frame::ij_option(frame::kIjBlock, 71, 70, kGridUsage),
    frame::kCsOption,
    frame::kPsOption,
    frame::kCwOption,
    frame::kCcwOption,
};

constexpr ffld::CardShape kGridCards[] = {
    ffld::kHelpCard,
    ffld::kHistoryCard,
    frame::kEndCard,
    frame::definition_card("GRID", kGridOptions, kGridUsage, kGridTopic),
};

const frame::Command kGridCommand{.MENU = 3, .USAGE = kGridUsage, .CARDS = kGridCards};

constexpr frame::PointList kCorners{.LIST = frame::List::corners, .POINTS = 4, .UNABLE_TOPIC = 72, .COUNT_TOPIC = 73};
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
        if (!frame::read_list_card(frame::List::midsides, frame::kCartesian)) return false;
        F.MODE = frame::kCartesian;
        bool arc = false;
        int n = 1;
        for (const ffld::TakenOption& item : ffld::taken().ITEMS) {
            if (item.AT != 0) {
                const std::string_view w = item.OPTION->WORD;
                F.MODE = w == "RT" ? frame::kPolar : w == "IJ" ? frame::kLattice : frame::kCartesian;
                arc = w == "CURV";
            }
            for (std::size_t v = 0; v + 1 < item.VALUES.size(); v += 2) {
                const ffld::Value& a = item.VALUES[v];
                const ffld::Value& b = item.VALUES[v + 1];
                if (F.MODE == frame::kLattice) {
                    const int node = frame::find(a.integer, b.integer);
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
                const int k = n++;
                if (k > 4) continue;
                const auto at = F.MODE == frame::kPolar ? frame::polar_point(F, a.real, b.real)
                                                        : frame::cartesian(F, a.real, b.real);
                if (!arc) {
                    P(k + 4, 1) = at[0];
                    P(k + 4, 2) = at[1];
                } else if (!cercle(k, 2, at[0], at[1], P.view())) {
                    menu::refuse(kMidsideTopic, "** THE CENTRE OF THE ARC LIES ON THE MIDDLE OF THE SIDE **");
                    --n;
                }
            }
        }
        if (n - 1 == 4) return true;
        frame::count_message(kMidsideCount, n - 1, "N=5,8");
    }
}

void grid_card(int& IBLOCK, frame::Values& F) {
    const ffld::Taken& card = ffld::taken();
    if (!frame::region()) return;
    const int npts = card.integer("POINT");
    if (npts != 4 && npts != 8) {
        frame::refuse(kGridCommand, kGridBadPoints.TOPIC, kGridBadPoints.TEXT, true);
        return;
    }
    const auto [imin, jmin, imax, jmax] = frame::ij(4);
    // A block needs an interval each way.
    if (imax == imin || jmax == jmin) {
        frame::refuse(kGridCommand, 0, "** INVALID IMIN,JMIN,IMAX,JMAX  **", true);
        return;
    }
    if (!frame::frames_whole(kGridCommand)) return;
    // Every position of the block takes a slot of the node store (none when it runs backwards).
    const long long ni = imax >= imin ? static_cast<long long>(imax) - imin + 1 : 0;
    const long long nj = jmax >= jmin ? static_cast<long long>(jmax) - jmin + 1 : 0;
    const long long left = frame::free_slots();
    if (!frame::room(ni == 0 || nj == 0 ? 0 : ni > left || nj > left ? left + 1 : ni * nj)) return;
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
    const double dxi = 2.0 / static_cast<double>(static_cast<long long>(imax) - imin);
    const double deta = 2.0 / static_cast<double>(static_cast<long long>(jmax) - jmin);
    double eta = -1.0;
    // The store holds the block (room above): a wide block has few rows, and 64-bit indices
    // step past the largest integer without wrapping.
    for (long long J = jmin; J <= jmax && ni > 0; ++J) {
        double xi = -1.0;
        for (long long I = imin; I <= imax; ++I) {
            shape(npts, xi, eta);
            double x = 0.0, y = 0.0;
            for (int k = 1; k <= npts; ++k) {
                x += shp.N(k) * P(k, 1);
                y += shp.N(k) * P(k, 2);
            }
            frame::define(static_cast<int>(I), static_cast<int>(J), x, y);
            xi += dxi;
        }
        eta += deta;
    }
    frame::generated(before);
    frame::log();
}

}  // namespace

std::span<const ffld::CardShape> grid_cards() { return kGridCards; }

void grid(int& IBLOCK) {
    frame::level(kGridCommand, [&IBLOCK](frame::Values& F) { grid_card(IBLOCK, F); });
}

}  // namespace bostra
