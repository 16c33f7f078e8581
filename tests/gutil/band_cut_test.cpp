// The shared band cut against facts that do not come from the walk: the bands of a cell tile
// it, the polygon's points lie in the band and its new points on the levels, the level-line
// pieces join two points of the lower level on the boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gutil/band_cut.hpp"

namespace {

using gutil::LevelNudge;

struct Cell {
    std::vector<double> X, Y;
    double a = 0, bx = 0, by = 0;  // the value a + bx x + by y, linear, so exact along the edges
    double value(double x, double y) const { return a + bx * x + by * y; }
    std::vector<double> W() const {
        std::vector<double> w;
        for (std::size_t k = 0; k < X.size(); ++k) w.push_back(value(X[k], Y[k]));
        return w;
    }
    int n() const { return static_cast<int>(X.size()); }
};

struct Result {
    gutil::BandCut c;
    rt::Arr2<double, 2, 8> POLY;
    rt::Arr2<double, 4, 2> SEG;
};

Result cut(const Cell& cell, std::vector<double>& W, double lo, double hi, LevelNudge nudge = LevelNudge::none) {
    Result r;
    rt::fmat<double> seg = r.SEG.view();
    r.c = gutil::band_cut(cell.n(), rt::fvec<const double>(cell.X.data(), cell.n()),
                          rt::fvec<const double>(cell.Y.data(), cell.n()), rt::fvec<double>(W.data(), cell.n()), lo,
                          hi, nudge, r.POLY.view(), &seg);
    return r;
}

double area(const Result& r) {
    double s = 0;
    for (int k = 1; k <= r.c.NP; ++k) {
        const int m = k % r.c.NP + 1;
        s += r.POLY(1, k) * r.POLY(2, m) - r.POLY(1, m) * r.POLY(2, k);
    }
    return 0.5 * s;
}

double cell_area(const Cell& c) {
    double s = 0;
    for (int k = 0; k < c.n(); ++k) {
        const int m = (k + 1) % c.n();
        s += c.X[k] * c.Y[m] - c.X[m] * c.Y[k];
    }
    return 0.5 * s;
}

// Distance of (x, y) from the boundary of the cell (zero on it).
double off_boundary(const Cell& c, double x, double y) {
    double best = 1e300;
    for (int k = 0; k < c.n(); ++k) {
        const int m = (k + 1) % c.n();
        const double ex = c.X[m] - c.X[k], ey = c.Y[m] - c.Y[k];
        double t = ((x - c.X[k]) * ex + (y - c.Y[k]) * ey) / (ex * ex + ey * ey);
        t = std::fmin(1.0, std::fmax(0.0, t));
        best = std::fmin(best, std::hypot(x - c.X[k] - t * ex, y - c.Y[k] - t * ey));
    }
    return best;
}

const std::vector<Cell> kCells = {
    {{0, 1, 0}, {0, 0, 1}, 0.1, 1.0, 2.0},                  // right triangle
    {{0, 2, 0.5}, {0, 0.5, 1.5}, -0.3, 0.7, -0.4},           // oblique triangle, falling value
    {{0, 1, 1, 0}, {0, 0, 1, 1}, 0.05, 1.0, 0.5},            // unit square
    {{0, 2, 2.5, 0.3}, {0, 0.2, 1.4, 1.1}, 0.2, -0.8, 1.3},  // convex quadrilateral
    {{0, 1, 1, 0}, {0, 0, 1, 1}, 0.4, 0.0, 0.0},             // constant value inside one band
};

TEST(BandCut, TheBandsOfACellTileItAndEachPolygonLiesInItsBand) {
    const std::vector<double> levels = {-3.0, -1.3, -0.6, -0.15, 0.3, 0.55, 0.9, 1.45, 2.2, 4.0};
    for (std::size_t ci = 0; ci < kCells.size(); ++ci) {
        const Cell& cell = kCells[ci];
        double total = 0;
        for (std::size_t l = 0; l + 1 < levels.size(); ++l) {
            const double lo = levels[l], hi = levels[l + 1];
            std::vector<double> W = cell.W();
            const Result r = cut(cell, W, lo, hi);
            const std::string at = "cell " + std::to_string(ci) + " band " + std::to_string(l);
            ASSERT_LE(r.c.NP, 2 * cell.n()) << at;
            EXPECT_EQ(W, cell.W()) << at << ": no value moved without a nudge";
            if (r.c.NP == 0) continue;
            EXPECT_GT(area(r), 0) << at << ": the polygon runs counterclockwise as the corners do";
            total += area(r);
            for (int k = 1; k <= r.c.NP; ++k) {
                const double w = cell.value(r.POLY(1, k), r.POLY(2, k));
                EXPECT_GE(w, lo - 1e-12) << at << " point " << k;
                EXPECT_LE(w, hi + 1e-12) << at << " point " << k;
                EXPECT_LT(off_boundary(cell, r.POLY(1, k), r.POLY(2, k)), 1e-12) << at << " point " << k;
            }
            // A linear value crosses the lower level at most once: one piece of the level
            // line, from the boundary to the boundary, where the level runs through the cell.
            double wmin = W[0], wmax = W[0];
            for (double w : W) wmin = std::fmin(wmin, w), wmax = std::fmax(wmax, w);
            EXPECT_EQ(r.c.NSEG, wmin < lo && lo < wmax ? 1 : 0) << at;
            for (int s = 1; s <= r.c.NSEG; ++s)
                for (int end = 0; end < 2; ++end) {
                    const double x = r.SEG(1 + 2 * end, s), y = r.SEG(2 + 2 * end, s);
                    EXPECT_NEAR(cell.value(x, y), lo, 1e-12) << at;
                    EXPECT_LT(off_boundary(cell, x, y), 1e-12) << at;
                }
        }
        EXPECT_NEAR(total, cell_area(cell), 1e-12) << "cell " << ci;
    }
}

TEST(BandCut, ASaddleCellGivesTheOctagonAndTwoPiecesOfTheLevelLine) {
    // Values 0, 1, 0, 1 round the unit square: the band [0.25, 0.75) cuts every edge twice, and
    // the polygon is the square less four corner triangles with legs 0.25.
    const Cell sq{{0, 1, 1, 0}, {0, 0, 1, 1}};
    std::vector<double> W = {0, 1, 0, 1};
    const Result r = cut(sq, W, 0.25, 0.75);
    ASSERT_EQ(r.c.NP, 8);
    EXPECT_NEAR(area(r), 1 - 4 * 0.5 * 0.25 * 0.25, 1e-15);
    ASSERT_EQ(r.c.NSEG, 2);
    // Each piece cuts off the corner of value 0 that it surrounds: both ends on the edges
    // at that corner, a quarter of the way along them.
    for (int s = 1; s <= 2; ++s) {
        const double x1 = r.SEG(1, s), y1 = r.SEG(2, s), x2 = r.SEG(3, s), y2 = r.SEG(4, s);
        EXPECT_NEAR(std::hypot(x1 - x2, y1 - y2), std::sqrt(2.0) * 0.25, 1e-15) << s;
        EXPECT_NEAR(std::fabs(x1 - x2), 0.25, 1e-15) << s;
    }
}

TEST(BandCut, ACornerOnALevelMovesAsTheModeSays) {
    const Cell sq{{0, 1, 1, 0}, {0, 0, 1, 1}};
    const double lo = 1, hi = 2, eps = static_cast<double>(0.001f);
    struct Case {
        LevelNudge mode;
        std::vector<double> W, moved;
        int NP;       // a corner moved into the band is a point of its own
        double area;  // the part in the band, whatever the mode: the move is 0.001 of the band
    };
    const Case cases[] = {
        {LevelNudge::none, {1, 3, 3, 3}, {1, 3, 3, 3}, 3, 0.125},
        {LevelNudge::into_band, {1, 3, 3, 3}, {1 + eps, 3, 3, 3}, 3, 0.125},
        {LevelNudge::upward, {1, 3, 3, 3}, {1 + eps, 3, 3, 3}, 3, 0.125},
        {LevelNudge::none, {2, 0, 0, 0}, {2, 0, 0, 0}, 4, 0.125},
        {LevelNudge::into_band, {2, 0, 0, 0}, {2 - eps, 0, 0, 0}, 3, 0.125},
        {LevelNudge::upward, {2, 0, 0, 0}, {2 + eps, 0, 0, 0}, 4, 0.125},
        {LevelNudge::into_band, {1, 2, 1.5, 2}, {1 + eps, 2 - eps, 1.5, 2 - eps}, 4, 1.0},
        {LevelNudge::upward, {1, 2, 1.5, 2}, {1 + eps, 2 + eps, 1.5, 2 + eps}, 6, 1.0},
    };
    for (const Case& c : cases) {
        std::vector<double> W = c.W;
        const Result r = cut(sq, W, lo, hi, c.mode);
        const std::string at = "mode " + std::to_string(static_cast<int>(c.mode)) + " first " + std::to_string(c.W[0]);
        EXPECT_EQ(W, c.moved) << at;
        EXPECT_EQ(r.c.NP, c.NP) << at;
        EXPECT_NEAR(area(r), c.area, 2e-3) << at;
    }
}

TEST(BandCut, ACellOutsideTheBandOrWithoutFiniteValuesGivesNothing) {
    const Cell tri{{0, 1, 0}, {0, 0, 1}};
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<double> W;
        double lo, hi;
    };
    const Case cases[] = {
        {{0, 0.5, 0.9}, 1, 2},  // all below
        {{3, 2.5, 9}, 1, 2},    // all above
        {{1.5, nan, 1.5}, 1, 2},
        {{1.5, inf, 1.5}, 1, 2},
        {{1.5, 1.5, 1.5}, -inf, 2},
        {{1.5, 1.5, 1.5}, 1, nan},
    };
    for (const Case& c : cases) {
        std::vector<double> W = c.W;
        const Result r = cut(tri, W, c.lo, c.hi, LevelNudge::into_band);
        EXPECT_EQ(r.c.NP, 0) << c.W[0] << " " << c.W[1] << " " << c.lo << " " << c.hi;
        EXPECT_EQ(r.c.NSEG, 0);
    }
}

}  // namespace
