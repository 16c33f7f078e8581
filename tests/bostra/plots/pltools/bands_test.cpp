// The band polygons and level lines of small quadrilaterals, the outline points of element
// sides (drawn and displaced), the faces of the box round a surface, the arrow and the depth
// sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/plots/pltools/bands.hpp"
#include "bostra/menus/run_state/run_state.hpp"

namespace {

using Quad = std::array<double, 4>;

struct Band {
    int NP = -1, NSEG = -1;
    rt::Arr2<double, 2, 8> POLY;
    rt::Arr2<double, 4, 2> SEG;
    rt::Arr1<double, 4> F;
};

Band band(const Quad& X, const Quad& Y, const Quad& F, double FLO, double FHI) {
    Band b;
    for (int k = 1; k <= 4; ++k) b.F(k) = F[static_cast<std::size_t>(k - 1)];
    bostra::quadr1(rt::fvec<const double>(X.data(), 4), rt::fvec<const double>(Y.data(), 4), b.F.view(), FLO, FHI, b.NP,
                   b.POLY.view(), b.NSEG, b.SEG.view());
    return b;
}

const Quad kUnitX{0, 1, 1, 0}, kUnitY{0, 0, 1, 1};

double polygon_area(const Band& b) {
    double a = 0;
    for (int k = 1; k <= b.NP; ++k) {
        const int l = k % b.NP + 1;
        a += b.POLY(1, k) * b.POLY(2, l) - b.POLY(1, l) * b.POLY(2, k);
    }
    return std::fabs(a) / 2;
}

// The cases of the band [1, 3) on the unit square: outside, inside, a corner on the lower
// level, one level line, a saddle.
TEST(Quadr1, Cases) {
    struct Case {
        Quad F;
        int NP, NSEG;
    };
    const Case cases[] = {
        {{0, 0.5, 0.2, 0.9}, 0, 0}, {{4, 5, 6, 7}, 0, 0}, {{1.5, 2, 2.5, 2}, 4, 0},
        {{0, 2, 2, 0}, 4, 1},       {{0, 4, 0, 4}, 8, 2}, {{3, 3, 3, 3}, 0, 0},
    };
    for (const Case& c : cases) {
        const Band b = band(kUnitX, kUnitY, c.F, 1, 3);
        EXPECT_EQ(b.NP, c.NP) << c.F[0] << " " << c.F[1];
        EXPECT_EQ(b.NSEG, c.NSEG) << c.F[0] << " " << c.F[1];
    }
    // Two corners and the two crossings of the level 1; the segment runs from where the
    // boundary leaves the band (edge 3) to where it comes back (edge 1).
    const Band one = band(kUnitX, kUnitY, {0, 2, 2, 0}, 1, 3);
    const double want[4][2] = {{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(one.POLY(1, k), want[k - 1][0]);
        EXPECT_EQ(one.POLY(2, k), want[k - 1][1]);
    }
    EXPECT_EQ((std::array<double, 4>{one.SEG(1, 1), one.SEG(2, 1), one.SEG(3, 1), one.SEG(4, 1)}),
              (std::array<double, 4>{0.5, 1, 0.5, 0}));
    // The saddle: level-1 pieces cut off corners 1 and 3.
    const Band saddle = band(kUnitX, kUnitY, {0, 4, 0, 4}, 1, 3);
    EXPECT_EQ((std::array<double, 4>{saddle.SEG(1, 1), saddle.SEG(2, 1), saddle.SEG(3, 1), saddle.SEG(4, 1)}),
              (std::array<double, 4>{0, 0.25, 0.25, 0}));
    EXPECT_EQ((std::array<double, 4>{saddle.SEG(1, 2), saddle.SEG(2, 2), saddle.SEG(3, 2), saddle.SEG(4, 2)}),
              (std::array<double, 4>{1, 0.75, 0.75, 1}));
    EXPECT_NEAR(polygon_area(saddle), 0.875, 1e-15);
    // Corner values on a level are raised by a thousandth of the band's width, in F itself.
    const Band low = band(kUnitX, kUnitY, {1, 2, 3, 2}, 1, 3);
    EXPECT_EQ(low.F(1), 1 + 2 * static_cast<double>(0.001f));
    EXPECT_EQ(low.F(3), 3 + 2 * static_cast<double>(0.001f));
    EXPECT_EQ(low.F(2), 2.0);
    EXPECT_EQ(low.NP, 5);  // corners 1 and 2, the crossings of 3 on edges 2 and 3, corner 4
    EXPECT_EQ(low.POLY(1, 1), 0.0);
}

// A cell with a corner value or a level that is not a finite number lies in no band: nothing
// is drawn and no point or level-line piece is written (a walk round NaN corners would cross
// every edge and write more pieces than SEG holds).
TEST(Quadr1, NonFiniteValuesOrLevelsLieInNoBand) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        Quad F;
        double FLO, FHI;
    };
    const Case cases[] = {
        {{nan, nan, nan, nan}, 1, 3}, {{2, nan, 2, 2}, 1, 3}, {{2, 2, inf, 2}, 1, 3},
        {{2, 2, 2, -inf}, 1, 3},      {{2, 2, 2, 2}, nan, 3}, {{2, 2, 2, 2}, 1, inf},
    };
    for (const Case& c : cases) {
        const Band b = band(kUnitX, kUnitY, c.F, c.FLO, c.FHI);
        EXPECT_EQ(b.NP, 0);
        EXPECT_EQ(b.NSEG, 0);
        int NP = -1;
        rt::Arr2<double, 2, 8> POLY;
        bostra::quadr(rt::fvec<const double>(kUnitX.data(), 4), rt::fvec<const double>(kUnitY.data(), 4),
                      rt::fvec<const double>(c.F.data(), 4), c.FLO, c.FHI, NP, POLY.view());
        EXPECT_EQ(NP, 0);
    }
}

// Random convex cells and level tables: the band polygons of consecutive bands tile the cell,
// lie in it, and each level-line end lies on an edge where the edge's values pass the lower
// level. Cells where a level crosses all four edges (saddles) pair their crossings differently
// in the two bands of that level and are left out of the area sum. Integer corner values on a
// table of unit steps put corners on levels, which each band raises by its own nudge.
TEST(Quadr1, BandsTileTheCell) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2), value(-3, 9);
    std::uniform_int_distribution<int> ivalue(0, 6);
    int tiled = 0;
    for (int t = 0; t < 2000; ++t) {
        Quad X = kUnitX, Y = kUnitY, F{};
        for (int k = 0; k < 4; ++k) {
            X[static_cast<std::size_t>(k)] += jitter(rng);
            Y[static_cast<std::size_t>(k)] += jitter(rng);
        }
        const bool ties = t % 2 == 1;
        std::vector<double> levels;
        if (ties) {
            for (double& f : F) f = ivalue(rng);
            for (int l = -1; l <= 7; ++l) levels.push_back(l);
        } else {
            for (double& f : F) f = value(rng);
            levels = {-4, 10};
            for (int l = 0; l < 5; ++l) levels.push_back(value(rng));
            std::sort(levels.begin(), levels.end());
        }
        bool saddle = false;
        for (double L : levels) {
            int changes = 0;
            for (int k = 0; k < 4; ++k)
                changes += (F[static_cast<std::size_t>(k)] >= L) != (F[static_cast<std::size_t>((k + 1) % 4)] >= L);
            saddle = saddle || changes == 4;
        }
        double cell = 0;
        for (int k = 0; k < 4; ++k) {
            const auto i = static_cast<std::size_t>(k), j = static_cast<std::size_t>((k + 1) % 4);
            cell += X[i] * Y[j] - X[j] * Y[i];
        }
        cell /= 2;
        double sum = 0;
        for (std::size_t l = 0; l + 1 < levels.size(); ++l) {
            const double FLO = levels[l], FHI = levels[l + 1];
            const Band b = band(X, Y, F, FLO, FHI);
            ASSERT_LE(b.NP, 8);
            sum += polygon_area(b);
            // Every point in the (convex) cell.
            for (int p = 1; p <= b.NP; ++p)
                for (int k = 0; k < 4; ++k) {
                    const auto i = static_cast<std::size_t>(k), j = static_cast<std::size_t>((k + 1) % 4);
                    const double cr = (X[j] - X[i]) * (b.POLY(2, p) - Y[i]) - (Y[j] - Y[i]) * (b.POLY(1, p) - X[i]);
                    ASSERT_GT(cr, -1e-12) << t;
                }
            // Level-line ends on an edge, where that edge's interpolant (of the raised values) is FLO.
            for (int s = 1; s <= b.NSEG; ++s)
                for (int e : {1, 3}) {
                    bool found = false;
                    for (int k = 1; k <= 4 && !found; ++k) {
                        const int j = k % 4 + 1;
                        const double ex = X[static_cast<std::size_t>(j - 1)] - X[static_cast<std::size_t>(k - 1)];
                        const double ey = Y[static_cast<std::size_t>(j - 1)] - Y[static_cast<std::size_t>(k - 1)];
                        const double px = b.SEG(e, s) - X[static_cast<std::size_t>(k - 1)];
                        const double py = b.SEG(e + 1, s) - Y[static_cast<std::size_t>(k - 1)];
                        if (std::fabs(ex * py - ey * px) > 1e-12) continue;
                        const double a = (ex * px + ey * py) / (ex * ex + ey * ey);
                        if (a < -1e-12 || a > 1 + 1e-12) continue;
                        found = std::fabs(b.F(k) + a * (b.F(j) - b.F(k)) - FLO) < 1e-9;
                    }
                    ASSERT_TRUE(found) << t << " segment " << s;
                }
        }
        if (saddle) continue;
        ++tiled;
        // Corners on a level move the crossings next to them by a thousandth of a step.
        ASSERT_NEAR(sum, cell, ties ? 1e-3 : 1e-12) << t;
    }
    EXPECT_GT(tiled, 1000);
}

// Without corners on the levels, quadr gives quadr1's polygon.
TEST(Quadr1, QuadrGivesTheSamePolygon) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> value(0, 4);
    for (int t = 0; t < 300; ++t) {
        Quad F{};
        for (double& f : F) f = value(rng);
        const Band b = band(kUnitX, kUnitY, F, 1, 3);
        rt::Arr2<double, 2, 8> POLY;
        int NP = -1;
        bostra::quadr(rt::fvec<const double>(kUnitX.data(), 4), rt::fvec<const double>(kUnitY.data(), 4),
                      rt::fvec<const double>(F.data(), 4), 1, 3, NP, POLY.view());
        ASSERT_EQ(NP, b.NP);
        for (int p = 1; p <= NP; ++p) {
            ASSERT_EQ(POLY(1, p), b.POLY(1, p));
            ASSERT_EQ(POLY(2, p), b.POLY(2, p));
        }
    }
}

// ---- Side outlines ----

class Outline : public ::testing::Test {
protected:
    void SetUp() override { bostra::reset_run_state(); }
    void TearDown() override { bostra::reset_run_state(); }
    // The rectangle [0, 4] x [0, 2] with side 3 bent upward by 0.5 at its middle.
    static rt::Arr2<double, 2, 9> element() {
        const double xy[9][2] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {2, 0}, {4, 1}, {2, 2.5}, {0, 1}, {2, 1}};
        rt::Arr2<double, 2, 9> XY;
        for (int k = 1; k <= 9; ++k) XY(1, k) = xy[k - 1][0], XY(2, k) = xy[k - 1][1];
        return XY;
    }
};

// Straight sides get their two ends while the mesh plots draw (cgraph 1), every other side and
// every side otherwise nine points; counterclockwise every point after the first of the polygon
// also goes to the edge list, clockwise none does and the points run backward.
TEST_F(Outline, QuaintSidesAndDirections) {
    const auto XY = element();
    struct Case {
        int IGRAPH, ISIDE, n;
    };
    for (const Case& c : {Case{1, 1, 2}, Case{1, 2, 2}, Case{1, 3, 9}, Case{0, 1, 9}, Case{0, 4, 9}}) {
        bostra::cgraph.IGRAPH = c.IGRAPH;
        rt::Arr2<double, 2, 40> P1, E1, P2, E2;
        int NP1 = 0, NQ1 = 1, NP2 = 0, NQ2 = 1;
        bostra::quaint(c.ISIDE, XY.view(), NP1, NQ1, 1.0, P1.view(), E1.view());
        bostra::quaint(c.ISIDE, XY.view(), NP2, NQ2, -1.0, P2.view(), E2.view());
        EXPECT_EQ(NP1, c.n);
        EXPECT_EQ(NQ1, c.n);  // the first point of the polygon is not an edge point
        EXPECT_EQ(NP2, c.n);
        EXPECT_EQ(NQ2, 1);
        // Counterclockwise from vertex ISIDE to the next.
        const int a = c.ISIDE, b = c.ISIDE % 4 + 1;
        EXPECT_EQ(P1(1, 1), XY(1, a));
        EXPECT_EQ(P1(2, 1), XY(2, a));
        EXPECT_EQ(P1(1, c.n), XY(1, b));
        EXPECT_EQ(P1(2, c.n), XY(2, b));
        for (int i = 1; i <= c.n; ++i) {
            EXPECT_NEAR(P2(1, i), P1(1, c.n + 1 - i), 1e-15);
            EXPECT_NEAR(P2(2, i), P1(2, c.n + 1 - i), 1e-15);
        }
        for (int i = 2; i <= c.n; ++i) EXPECT_EQ(E1(1, i - 1), P1(1, i));
    }
    // The bent side through its mid-side node.
    bostra::cgraph.IGRAPH = 1;
    rt::Arr2<double, 2, 40> P, E;
    int NP = 0, NQ = 1;
    bostra::quaint(3, XY.view(), NP, NQ, 1.0, P.view(), E.view());
    EXPECT_EQ(P(1, 5), 2.0);
    EXPECT_EQ(P(2, 5), 2.5);
    // The whole outline of a straight element: eight points, seven edge points.
    auto R = XY;
    R(2, 7) = 2;
    NP = 0, NQ = 1;
    for (int s = 1; s <= 4; ++s) bostra::quaint(s, R.view(), NP, NQ, 1.0, P.view(), E.view());
    EXPECT_EQ(NP, 8);
    EXPECT_EQ(NQ, 8);
}

// The displaced outline: each point moved by the scale times the displacement there; the lists
// end at 40 points.
TEST_F(Outline, QuaindDisplacesAndStopsAtForty) {
    const auto XY = element();
    bostra::cgraph.IGRAPH = 0;
    bostra::cdefor.SCALE = 0.5;
    for (int k = 1; k <= 4; ++k) bostra::cdefor.NDOFN(k) = 1;
    // u = x / 4 and v = 1 at the vertices (bilinear: u is linear along the element's x).
    const double u[4] = {0, 1, 1, 0};
    for (int k = 1; k <= 4; ++k) bostra::cdefor2.DOFU(k) = u[k - 1], bostra::cdefor2.DOFV(k) = 1;
    bostra::cdefor2.NPTS = 2;
    bostra::quaind(1, XY.view());
    auto& d = bostra::cdefor2;
    EXPECT_EQ(d.NPTS, 11);
    for (int p = 3; p <= 11; ++p) {
        EXPECT_EQ(d.XUND(2, p), 0.0);
        EXPECT_NEAR(d.XDEF(1, p), d.XUND(1, p) + 0.5 * d.XUND(1, p) / 4, 1e-15);
        EXPECT_NEAR(d.XDEF(2, p), 0.5, 1e-15);
    }
    for (int s = 2; s <= 6; ++s) bostra::quaind(s % 4 + 1, XY.view());
    EXPECT_EQ(d.NPTS, 40);
}

// ---- Box faces, arrows, depth sort ----

std::vector<std::vector<double>> recorded_lines() {
    std::vector<std::vector<double>> out;
    for (const auto& c : bostra::cplotrec.calls)
        if (c.name == "mline") out.push_back(c.args);
    return out;
}

class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cplotrec = {};
        bostra::cplotrec.on = true;
    }
    void TearDown() override { bostra::cplotrec = {}; }
};

// The box of the surface plots (corners 1 to 4 round the bottom from (XMAX, YMIN), 5 to 8 above
// them): a face is drawn when its outward normal, times ISIGN, points toward the view direction,
// with its four edges between the projected corners.
TEST_F(Drawing, ViewDrawsTheFacesTowardTheViewer) {
    const double XMIN = -1, XMAX = 2, YMIN = 0, YMAX = 1, ZLO = 0, ZHI = 3;
    rt::Arr1<double, 8> X, Y, Z, XP, YP;
    const double cx[4] = {XMAX, XMAX, XMIN, XMIN}, cy[4] = {YMIN, YMAX, YMAX, YMIN};
    for (int k = 1; k <= 8; ++k) {
        X(k) = cx[(k - 1) % 4];
        Y(k) = cy[(k - 1) % 4];
        Z(k) = k <= 4 ? ZLO : ZHI;
        XP(k) = 10 * k;
        YP(k) = -k;
    }
    const std::array<std::array<double, 3>, 6> outward{{{1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}}};
    const int first[6] = {1, 2, 1, 4, 4, 5}, second[6] = {2, 3, 5, 8, 3, 6};
    const double VX = 1, VY = 0.5, VZ = -0.3;
    for (int ISIGN : {1, -1})
        for (int IFACE = 1; IFACE <= 6; ++IFACE) {
            bostra::cplotrec.calls.clear();
            bostra::view_(ISIGN, IFACE, X.view(), Y.view(), Z.view(), XP.view(), YP.view(), VX, VY, VZ);
            const auto& n = outward[static_cast<std::size_t>(IFACE - 1)];
            const bool toward = ISIGN * (VX * n[0] + VY * n[1] + VZ * n[2]) > 0;
            const auto lines = recorded_lines();
            ASSERT_EQ(lines.size(), toward ? 4U : 0U) << ISIGN << " " << IFACE;
            if (!toward) continue;
            const int a = first[IFACE - 1], b = second[IFACE - 1];
            EXPECT_EQ(lines[0], (std::vector<double>{XP(a), YP(a), XP(b), YP(b), 0}));
            EXPECT_EQ(lines[3][2], XP(a));
        }
}

// The arrow from (0, 0) to (10, 0): barbs from (9, 0.5) and (9, -0.5) to the head, then the shaft.
TEST_F(Drawing, Arrow) {
    bostra::arrow(0, 0, 10, 0, 3);
    const auto lines = recorded_lines();
    ASSERT_EQ(lines.size(), 3U);
    const double want[3][4] = {{9, 0.5, 10, 0}, {9, -0.5, 10, 0}, {0, 0, 10, 0}};
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(lines[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)], want[l][k], 1e-6) << l << " " << k;
    // The length of a barb is 0.112 of the arrow's, at 26.57 degrees to the shaft.
    bostra::cplotrec.calls.clear();
    bostra::arrow(1, 1, 4, 5, 0);
    const auto barb = recorded_lines()[0];
    const double bx = barb[2] - barb[0], by = barb[3] - barb[1];
    EXPECT_NEAR(std::hypot(bx, by), 0.1 * std::sqrt(1.25) * 5, 1e-6);
    EXPECT_NEAR(std::acos((bx * 3 + by * 4) / (std::hypot(bx, by) * 5)) * 180 / std::numbers::pi, 26.565, 1e-3);
}

// sort3d orders the records by ascending key, each record's entries travelling together.
TEST(Sort3d, SortsRecordsByKey) {
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> small(0, 5);
    std::uniform_real_distribution<float> key(-100, 100);
    auto& w = bostra::cworksp;
    for (int N : {1, 2, 3, 10, 257, 20000}) {
        std::vector<float> keys(static_cast<std::size_t>(N) + 1);
        for (int p = 1; p <= N; ++p) {
            w.LIST(p, 1) = p;
            w.LIST(p, 2) = 2 * p;
            w.LIST(p, 3) = -p;
            w.KEY(p) = keys[static_cast<std::size_t>(p)] = N == 10 ? static_cast<float>(small(rng)) : key(rng);
        }
        if (N < bostra::kCells3d) w.KEY(N + 1) = -1000;  // beyond the records: untouched
        bostra::sort3d(N);
        std::vector<int> seen;
        for (int p = 1; p <= N; ++p) {
            if (p > 1) {
                ASSERT_LE(w.KEY(p - 1), w.KEY(p)) << N;
            }
            const int r = w.LIST(p, 1);
            ASSERT_EQ(w.LIST(p, 2), 2 * r);
            ASSERT_EQ(w.LIST(p, 3), -r);
            ASSERT_EQ(w.KEY(p), keys[static_cast<std::size_t>(r)]);
            seen.push_back(r);
        }
        std::sort(seen.begin(), seen.end());
        for (int p = 1; p <= N; ++p) ASSERT_EQ(seen[static_cast<std::size_t>(p - 1)], p);
        if (N < bostra::kCells3d) {
            EXPECT_EQ(w.KEY(N + 1), -1000.0f);
        }
    }
}

}  // namespace
