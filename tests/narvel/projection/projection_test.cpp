// Projection-based interpolation of the geometry, checked against closed forms (affine maps give
// no bubbles, a bilinear map along a diagonal is a known quadratic, polynomial maps in the element
// space are reproduced), the exponential convergence on circular geometry, the side reversal rule,
// and agreement of the element-level and node-level entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/projection/projection_support.hpp"
#include "narvel/blocks/profile.hpp"
#include "support/narvel_dir.hpp"

using projtest::element_value;
using projtest::has;
using projtest::run;
using projtest::side_value;

namespace {

// Marks entries that no routine has written. The checks compare against it exactly, so a computed
// coordinate equal to 99.0 would pass for untouched; the coordinates of the models used here stay
// within a few units, far below it.
constexpr double kSentinel = 99.0;

// The default of 100 columns is exactly what the largest element needs: a quadrilateral of order 9
// with middle code 99 has 4 vertex, 4 * 8 side and 8 * 8 middle columns. Raising an order beyond 9
// in a test needs a larger N.
std::vector<double> columns(int n = 100) { return std::vector<double>(static_cast<std::size_t>(3 * n), kSentinel); }

// Views of an array of columns with 3 rows.
rt::fmat<double> cols(std::vector<double>& a) { return {a.data(), 3, static_cast<long>(a.size() / 3)}; }
// Read-only counterpart of cols, for side coefficients handed to the node-level routines as input.
rt::fmat<const double> ccols(const std::vector<double>& a) { return {a.data(), 3, static_cast<long>(a.size() / 3)}; }

// A parameter point from its first coordinates (the rest 0).
std::array<double, 3> pt(const std::vector<double>& x) {
    // X may hold at most three values, since the copy has no bound of its own. An empty X gives
    // the origin, which the point case of VertexPointsOfEveryKind relies on: a point has no
    // parameters.
    std::array<double, 3> p{};
    std::copy(x.begin(), x.end(), p.begin());
    return p;
}
// Overload for curves, whose single parameter goes into the first slot.
std::array<double, 3> pt(double t) { return {t, 0.0, 0.0}; }

// Columns of A (leading dimension 3) that differ from the sentinel in any row.
int written_columns(const std::vector<double>& a) {
    // The result is the 1-based number of the last touched column, or 0 if there is none; an
    // untouched gap before that column does not lower it. One changed row is enough, which matters
    // for plane geometry, where side and middle columns keep the sentinel in row 3.
    int last = 0;
    for (std::size_t k = 0; k < a.size() / 3; ++k)
        for (std::size_t i = 0; i < 3; ++i)
            if (a[3 * k + i] != kSentinel) last = static_cast<int>(k + 1);
    return last;
}

// Gives each test cleared trace switches, filled quadrature tables and a muted terminal. The model
// is not part of the fixture: each test loads its own, and geomdat puts it into global state that
// the projection routines then read.
class Projection : public ::testing::Test {
protected:
    void SetUp() override {
        narvel::install_profile();
        // Both blocks are global, so without this a switch set by projtest::switch_on would stay
        // on for the tests that run afterwards.
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        // Only the first call in the process does the work; later calls return at once because the
        // tables are kept.
        projtest::quadrature();
        // Tests that inspect messages open a second redirect through run() while this one is in
        // place, and read only the text caught by the inner one.
        quiet_ = std::make_unique<rt::TerminalRedirect>();  // the curved triangle map talks
    }
    void TearDown() override { quiet_.reset(); }
    std::unique_ptr<rt::TerminalRedirect> quiet_;
};

// Largest | |x_h(xi)| - 1 | of the interpolated quarter circle of order P.
double radial_deviation(int P) {
    // X1 and X2 must be the ends of curve 2 of the loaded quarter disc. proj1 returns only the
    // bubble coefficients, and side_value adds them to the chord between these two points. With
    // all coefficients 0 the middle of the side would be (0.5, 0.5), at radius 0.707, a deviation
    // of about 0.293.
    const double X1[3] = {1.0, 0.0, 0.0}, X2[3] = {0.0, 1.0, 0.0}, T0 = 0.0, T1 = 1.0;
    auto XE = columns();
    narvel::proj1(1, 2, P, pt(T0), pt(T1), cols(XE));
    double dev = 0.0;
    // Dense sampling, both ends included. Only the distance from the origin is measured, so a
    // shift of the points along the arc would not show up here.
    for (int s = 0; s <= 400; ++s) {
        const double xi = s / 400.0;
        const double x = side_value(X1, X2, XE.data(), P, xi, 0), y = side_value(X1, X2, XE.data(), P, xi, 1);
        dev = std::max(dev, std::abs(std::hypot(x, y) - 1.0));
    }
    return dev;
}

// On each of these sides the map is affine in the side parameter, so it coincides with its chord
// and nothing is left for the bubbles. For the bilinear map this holds on lines with one
// coordinate fixed, since the product term xi1 * xi2 is then linear in the other.
TEST_F(Projection, StraightSidesGiveZeroCoefficients) {
    // The model is kept as a function so that each case builds a fresh one. In proj1's numbering
    // iflag 1 is a curve, 2 a triangle and 3 a rectangle; no is the figure's number within its
    // kind, and the two points are given in its parameters.
    struct Case {
        const char* what;
        geomtest::Model (*model)();
        int iflag, no;
        std::vector<double> xip1, xip2;
    };
    const Case cases[] = {
        {"segment curve", projtest::bilinear_quad, 1, 1, {0.0}, {1.0}},
        {"part of a segment curve, reversed", projtest::bilinear_quad, 1, 3, {0.8}, {0.3}},
        {"straight triangle", projtest::straight_triangle, 2, 1, {0.1, 0.2}, {0.6, 0.3}},
        {"bilinear map along a coordinate line", projtest::bilinear_quad, 3, 1, {0.0, 0.3}, {1.0, 0.3}},
        {"bilinear map along the other line", projtest::bilinear_quad, 3, 1, {0.7, 0.9}, {0.7, 0.1}},
    };
    for (const Case& c : cases) {
        geomtest::Model m = c.model();
        projtest::load(m);
        for (int p = 2; p <= 9; ++p) {
            auto XE = columns();
            narvel::proj1(c.iflag, c.no, p, pt(c.xip1), pt(c.xip2), cols(XE));
            for (int k = 1; k <= p - 1; ++k)
                for (int i = 0; i < 2; ++i)
                    EXPECT_NEAR(XE[static_cast<std::size_t>(3 * (k - 1) + i)], 0.0, 1e-13) << c.what << " p " << p;
            // The zeros must really be stored: a skipped column would still hold the sentinel.
            // Order p has p - 1 bubbles, so order 2 writes one column and order 9 writes eight.
            EXPECT_EQ(written_columns(XE), p - 1) << c.what;
        }
    }
}

TEST_F(Projection, DiagonalOfABilinearMapIsItsQuadratic) {
    // Along xi1 = xi2 = t the map is V1 + t (A1 + A2) + t^2 A3 with A3 = V3 - V2 - V4 + V1, whose
    // difference from the chord is -t (1 - t) A3: coefficient 1 is -A3, all others 0.
    geomtest::Model m = projtest::bilinear_quad();
    projtest::load(m);
    // A3 comes to (0.5, 0.5), so coefficient 1 must be (-0.5, -0.5). Check at t = 0.5: the map
    // gives the mean of the corners (1.375, 0.875), the chord (1.5, 1.0), and the difference
    // -0.125 is -0.5 times the bubble's value 0.25.
    const double a3[2] = {3.0 - 2.0 - 0.5 + 0.0, 2.0 - 0.0 - 1.5 + 0.0};
    const std::array<double, 3> p0 = {0.0, 0.0}, p1 = {1.0, 1.0};
    for (int p = 2; p <= 9; ++p) {
        auto XE = columns();
        narvel::proj1(3, 1, p, p0, p1, cols(XE));
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(XE[static_cast<std::size_t>(i)], -a3[i], 1e-13) << "p " << p;
            // The tolerance is wider than for coefficient 1 because bubble k carries the factor
            // (xi - 0.5)^(k-1) and so is small: bubble 8 stays below 0.002. Rounding that is
            // invisible in the side function is therefore magnified in its coefficient.
            for (int k = 2; k <= p - 1; ++k) EXPECT_NEAR(XE[static_cast<std::size_t>(3 * (k - 1) + i)], 0.0, 1e-11);
        }
    }
}

// The deviation is pinned from both sides at the lowest and the highest order. The upper bounds
// demand accuracy; the lower ones would fail if the measurement itself returned zero, for instance
// because a straight side was being looked at.
TEST_F(Projection, QuarterCircleConvergesExponentially) {
    geomtest::Model m = projtest::quarter_disc();
    projtest::load(m);
    std::vector<double> dev(10, 0.0);
    for (int p = 2; p <= 9; ++p) dev[static_cast<std::size_t>(p)] = radial_deviation(p);
    EXPECT_GT(dev[2], 1.0e-2);
    EXPECT_LT(dev[2], 1.4e-2);
    EXPECT_GT(dev[9], 3.0e-11);
    EXPECT_LT(dev[9], 1.5e-10);
    // Every two orders gain more than a factor 30.
    for (int p = 2; p <= 7; ++p) EXPECT_LT(dev[static_cast<std::size_t>(p + 2)], dev[static_cast<std::size_t>(p)] / 30) << p;
}

// Bubble k is xi (1 - xi) (xi - 0.5)^(k-1), of degree k + 1. Replacing xi by 1 - xi leaves the
// first two factors alone and changes the sign of the last, so exchanging the ends multiplies
// coefficient k by (-1)^(k-1): the quadratic k = 1 keeps its sign, the cubic k = 2 flips.
TEST_F(Projection, ReversingASideFlipsTheOddDegreeCoefficients) {
    struct Case {
        const char* what;
        geomtest::Model (*model)();
        int iflag, no;
        std::vector<double> xip1, xip2;
    };
    const Case cases[] = {
        {"quarter circle", projtest::quarter_disc, 1, 2, {0.0}, {1.0}},
        {"part of the quarter circle", projtest::quarter_disc, 1, 2, {0.15}, {0.6}},
        {"chord across the curved triangle", projtest::quarter_disc, 2, 1, {0.1, 0.3}, {0.7, 0.25}},
        {"slanted segment in the annulus", projtest::quarter_annulus, 3, 1, {0.2, 0.1}, {0.7, 0.9}},
    };
    for (const Case& c : cases) {
        geomtest::Model m = c.model();
        projtest::load(m);
        for (int p : {2, 5, 9}) {
            auto fwd = columns(), rev = columns();
            narvel::proj1(c.iflag, c.no, p, pt(c.xip1), pt(c.xip2), cols(fwd));
            // Same figure and order with the two parameter points exchanged, which runs the same
            // side from its other end.
            narvel::proj1(c.iflag, c.no, p, pt(c.xip2), pt(c.xip1), cols(rev));
            double size = 0.0;
            for (int k = 1; k <= p - 1; ++k)
                for (int i = 0; i < 2; ++i) size = std::max(size, std::abs(fwd[static_cast<std::size_t>(3 * (k - 1) + i)]));
            // On a straight side all coefficients are 0 and every sign rule would hold trivially.
            EXPECT_GT(size, 1e-4) << c.what << ": the side must be curved for the test to mean anything";
            // The bubble basis grows ill-conditioned with the order (about 1e7 at order 9), which
            // is what rounding is amplified by; the side functions themselves agree to rounding.
            const double tol = (p <= 5 ? 1e-14 : 1e-10) * std::max(size, 1.0);
            for (int k = 1; k <= p - 1; ++k)
                for (int i = 0; i < 2; ++i) {
                    // Odd k means even degree, hence an unchanged sign.
                    const double sign = (k % 2 == 1) ? 1.0 : -1.0;
                    const std::size_t at = static_cast<std::size_t>(3 * (k - 1) + i);
                    EXPECT_NEAR(rev[at], sign * fwd[at], tol) << c.what << " p " << p << " k " << k;
                }
            // Zero end points drop the chord from side_value, leaving the sum of the bubbles
            // alone. The reversed side is evaluated at 1 - xi, the same physical point as xi on
            // the forward side.
            const double zero[3] = {};
            for (int s = 0; s <= 20; ++s)
                for (int i = 0; i < 2; ++i) {
                    const double xi = s / 20.0;
                    EXPECT_NEAR(side_value(zero, zero, rev.data(), p, 1.0 - xi, i),
                                side_value(zero, zero, fwd.data(), p, xi, i), 1e-14)
                        << c.what << " p " << p;
                }
        }
    }
}

TEST_F(Projection, AffineAndBilinearFiguresGiveZeroBubbles) {
    {
        geomtest::Model m = projtest::straight_triangle();
        projtest::load(m);
        const std::array<double, 3> v1 = {0.0, 0.0}, v2 = {1.0, 0.0}, v3 = {0.0, 1.0};
        // A triangle strictly inside the parameter triangle. An affine map restricted to it is
        // still affine, so its bubbles must vanish just like those of the whole figure.
        const std::array<double, 3> s1 = {0.2, 0.1}, s2 = {0.5, 0.3}, s3 = {0.1, 0.6};
        for (int p = 2; p <= 9; ++p) {
            // Side 2 gets one order less than the others where that is possible, so the side
            // blocks have different lengths: p = 5 gives {5, 4, 5, 5}, while p = 2 stays {2, 2, 2,
            // 2}. The floor of 2 keeps a bubble on each side.
            const std::array<int, 4> nord = {p, std::max(p - 1, 2), p, p};
            auto whole = columns(), part = columns();
            narvel::proj(1, 1, nord, v1, v2, v3, cols(whole));
            narvel::proj(1, 1, nord, s1, s2, s3, cols(part));
            const int ncol = written_columns(whole);
            // Vertex, side and middle columns in turn. For p = 5 this is 3 + 8 + 3 + 6 = 20; for p
            // = 2 it is 3 + 2 + 1 = 6, with no middle column.
            EXPECT_EQ(ncol, 3 + 2 * (p - 1) + (std::max(p - 1, 2) - 1) + (p >= 3 ? (p - 1) * (p - 2) / 2 : 0));
            for (int k = 4; k <= ncol; ++k)
                for (int i = 0; i < 2; ++i) {
                    EXPECT_NEAR(whole[static_cast<std::size_t>(3 * (k - 1) + i)], 0.0, 1e-13) << "p " << p << " column " << k;
                    EXPECT_NEAR(part[static_cast<std::size_t>(3 * (k - 1) + i)], 0.0, 1e-13) << "p " << p << " column " << k;
                }
            // The vertex columns are the corners.
            EXPECT_DOUBLE_EQ(whole[3], 2.0);
            EXPECT_DOUBLE_EQ(whole[4], 0.5);
            EXPECT_DOUBLE_EQ(whole[6], 0.5);
            EXPECT_DOUBLE_EQ(whole[7], 1.5);
        }
    }
    {
        geomtest::Model m = projtest::bilinear_quad();
        projtest::load(m);
        const std::array<double, 3> v[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int p = 2; p <= 9; ++p) {
            // The fifth entry packs the two middle orders as decimal digits, the tens for one
            // direction and the units for the other, so 11 * p is order p in both: 33 for p = 3.
            const std::array<int, 5> nord = {p, p, p, p, 11 * p};
            auto x = columns();
            narvel::projr(2, 1, nord, v[0], v[1], v[2], v[3], cols(x));
            // For p = 3 this is 4 + 8 + 4 = 16 columns.
            EXPECT_EQ(written_columns(x), 4 + 4 * (p - 1) + (p - 1) * (p - 1));
            for (int k = 5; k <= written_columns(x); ++k)
                for (int i = 0; i < 2; ++i)
                    EXPECT_NEAR(x[static_cast<std::size_t>(3 * (k - 1) + i)], 0.0, 1e-13) << "p " << p << " column " << k;
        }
    }
}

TEST_F(Projection, MapsInTheElementSpaceAreReproduced) {
    // A bilinear figure map composed with an affine triangle or a bilinear quadrilateral of its
    // parameter square is a polynomial of degree 2 in each reference coordinate: every element
    // whose sides have order 2 or more reproduces it exactly, middle node included.
    geomtest::Model m = projtest::bilinear_quad();
    projtest::load(m);
    // The reference values come straight from the figure's own map, independent of the projection.
    // Only the plane coordinates are kept; the derivatives in D are not used.
    auto exact = [](const double* xip) {
        double X[3] = {}, D[9] = {};
        narvel::recta(1, xip, X, D);
        return std::array<double, 2>{X[0], X[1]};
    };
    // Not a parallelogram, so the map onto it has a genuine s * t term and the composed map
    // reaches degree 2 in each coordinate.
    const std::array<double, 3> q[4] = {{0.1, 0.05}, {0.9, 0.2}, {0.8, 0.95}, {0.15, 0.7}};
    // Besides the lowest and highest orders there is one set with unequal sides and middle code
    // 34, meaning orders 3 and 4, which fails if side blocks or the two middle directions are
    // mixed up.
    for (const std::vector<int>& nord : {std::vector<int>{2, 2, 2, 2, 22}, std::vector<int>{3, 4, 2, 5, 34},
                                         std::vector<int>{9, 9, 9, 9, 99}}) {
        auto x = columns();
        narvel::projr(2, 1, nord, q[0], q[1], q[2], q[3], cols(x));
        for (int a = 0; a <= 6; ++a)
            for (int b = 0; b <= 6; ++b) {
                const double s = a / 6.0, t = b / 6.0;
                double xip[2];
                // Bilinear map of the reference square onto Q with corners taken in cyclic order:
                // s = t = 1 gives q[2], and s = 0, t = 1 gives q[3].
                for (int j = 0; j < 2; ++j)
                    xip[j] = q[0][j] + s * (q[1][j] - q[0][j]) + t * (q[3][j] - q[0][j]) +
                             s * t * (q[0][j] - q[1][j] + q[2][j] - q[3][j]);
                const auto e = exact(xip);
                const auto h = element_value("quadr", nord, x.data(), s, t);
                EXPECT_NEAR(h[0], e[0], 1e-12) << nord[4] << " at " << s << " " << t;
                EXPECT_NEAR(h[1], e[1], 1e-12) << nord[4] << " at " << s << " " << t;
            }
    }
    const std::array<double, 3> t3[3] = {{0.1, 0.1}, {0.9, 0.3}, {0.3, 0.85}};
    for (const std::vector<int>& nord : {std::vector<int>{2, 2, 2, 3}, std::vector<int>{3, 2, 4, 5},
                                         std::vector<int>{9, 9, 9, 9}}) {
        auto x = columns();
        narvel::proj(2, 1, nord, t3[0], t3[1], t3[2], cols(x));
        for (int a = 0; a <= 6; ++a)
            for (int b = 0; a + b <= 6; ++b) {
                const double s = a / 6.0, t = b / 6.0;
                double xip[2];
                for (int j = 0; j < 2; ++j) xip[j] = t3[0][j] + s * (t3[1][j] - t3[0][j]) + t * (t3[2][j] - t3[0][j]);
                const auto e = exact(xip);
                const auto h = element_value("trian", nord, x.data(), s, t);
                EXPECT_NEAR(h[0], e[0], 1e-12) << nord[3] << " at " << s << " " << t;
                EXPECT_NEAR(h[1], e[1], 1e-12) << nord[3] << " at " << s << " " << t;
            }
    }
}

TEST_F(Projection, CubicMapsOfABlockAreReproducedWithTheirMiddleNode) {
    // The trilinear block map along an affine triangle of its parameter space is a cubic: a
    // triangle of order 3 or more reproduces it, middle bubble included; along a bilinear
    // quadrilateral it is of degree 3 in each coordinate, reproduced from order 3 on. All three
    // coordinates are computed.
    geomtest::Model m = projtest::block();
    projtest::load(m);
    // Must hold before going on: in plane geometry row 3 of the side and middle columns is left
    // alone, and the comparisons of the third coordinate below would be meaningless.
    ASSERT_EQ(narvel::cgeom.NDIM, 3);
    auto exact = [](const double* xip) {
        double X[3] = {}, D[9] = {};
        narvel::brecta(1, xip, X, D);
        return std::array<double, 3>{X[0], X[1], X[2]};
    };
    const std::array<double, 3> t[3] = {{0.1, 0.2, 0.1}, {0.9, 0.1, 0.5}, {0.3, 0.8, 0.9}};
    for (const std::vector<int>& nord : {std::vector<int>{3, 3, 3, 3}, std::vector<int>{4, 3, 5, 6},
                                         std::vector<int>{9, 9, 9, 9}}) {
        auto x = columns();
        narvel::proj(4, 1, nord, t[0], t[1], t[2], cols(x));
        for (int a = 0; a <= 6; ++a)
            for (int b = 0; a + b <= 6; ++b) {
                const double s = a / 6.0, u = b / 6.0;
                double xip[3];
                for (int j = 0; j < 3; ++j) xip[j] = t[0][j] + s * (t[1][j] - t[0][j]) + u * (t[2][j] - t[0][j]);
                const auto e = exact(xip);
                const auto h = element_value("trian", nord, x.data(), s, u);
                for (int i = 0; i < 3; ++i) EXPECT_NEAR(h[static_cast<std::size_t>(i)], e[static_cast<std::size_t>(i)], 1e-12) << nord[3];
            }
        if (nord[3] == 3) {
            // With all orders 3 there are 3 vertex and 3 * 2 side columns, so the single middle
            // column is the tenth and starts at index 27.
            const double* mid = &x[3 * 9];
            EXPECT_GT(std::abs(mid[0]) + std::abs(mid[1]) + std::abs(mid[2]), 1e-3) << "the middle bubble is used";
        }
        // The same middle columns from the vertex and side columns (node level, block kind 6).
        const int known = 3 + (nord[0] - 1) + (nord[1] - 1) + (nord[2] - 1);
        auto bas = columns();
        auto point = [&x](int k) { return std::array<double, 3>{x[3 * k], x[3 * k + 1], x[3 * k + 2]}; };
        // FIRST counts columns from 0. The view points into x itself, so x must not be resized
        // while it is in use. For {4, 3, 5, 6} the sides begin at columns 3, 6 and 8.
        auto side = [&x](int first, int n) { return rt::fmat<const double>(&x[static_cast<std::size_t>(3 * first)], 3, n); };
        narvel::hpmbas(6, 1, nord[0], nord[1], nord[2], nord[3], t[0], t[1], t[2], point(0), point(1), point(2),
                       side(3, nord[0] - 1), side(3 + nord[0] - 1, nord[1] - 1),
                       side(3 + nord[0] - 1 + nord[1] - 1, nord[2] - 1), cols(bas));
        const int nb = (nord[3] - 1) * (nord[3] - 2) / 2;
        // Exact equality, without a tolerance: both entry points must arrive at the very same
        // numbers from the same vertex and side data.
        for (int k = 0; k < 3 * nb; ++k) EXPECT_EQ(bas[static_cast<std::size_t>(k)], x[static_cast<std::size_t>(3 * known + k)]);
    }
    const std::array<double, 3> q[4] = {{0.1, 0.05, 0.2}, {0.9, 0.2, 0.1}, {0.8, 0.95, 0.7}, {0.15, 0.7, 0.9}};
    for (const std::vector<int>& nord : {std::vector<int>{3, 3, 3, 3, 33}, std::vector<int>{9, 9, 9, 9, 99}}) {
        auto x = columns();
        narvel::projr(4, 1, nord, q[0], q[1], q[2], q[3], cols(x));
        for (int a = 0; a <= 5; ++a)
            for (int b = 0; b <= 5; ++b) {
                const double s = a / 5.0, u = b / 5.0;
                double xip[3];
                for (int j = 0; j < 3; ++j)
                    xip[j] = q[0][j] + s * (q[1][j] - q[0][j]) + u * (q[3][j] - q[0][j]) +
                             s * u * (q[0][j] - q[1][j] + q[2][j] - q[3][j]);
                const auto e = exact(xip);
                const auto h = element_value("quadr", nord, x.data(), s, u);
                for (int i = 0; i < 3; ++i) EXPECT_NEAR(h[static_cast<std::size_t>(i)], e[static_cast<std::size_t>(i)], 1e-12) << nord[4];
            }
    }
}

// Largest distance between the interpolant of an element with the reference vertices of the
// parameter square (a triangle: its lower half) and rectangle 1's map, over a lattice of points.
double element_error(const std::string& type, const std::vector<int>& nord, const double* XNOD) {
    // The lattice point serves both as the reference coordinate of the element and as the
    // parameter of the figure. That is valid only for elements built on the reference vertices, as
    // both callers do. Only two coordinates enter the distance, so the model must be plane.
    double err = 0.0;
    const int n = 12;
    for (int a = 0; a <= n; ++a)
        for (int b = 0; b <= n; ++b) {
            double xi[2] = {double(a) / n, double(b) / n};
            if (type == "trian" && a + b > n) continue;
            double X[3] = {}, D[9] = {};
            narvel::recta(1, xi, X, D);
            const auto h = element_value(type, nord, XNOD, double(a) / n, double(b) / n);
            err = std::max(err, std::hypot(h[0] - X[0], h[1] - X[1]));
        }
    return err;
}

TEST_F(Projection, CurvedFiguresConvergeExponentially) {
    {
        geomtest::Model m = projtest::quarter_annulus();
        projtest::load(m);
        const std::array<double, 3> v[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::vector<double> err(10, 0.0);
        for (int p = 2; p <= 9; ++p) {
            const std::vector<int> nord = {p, p, p, p, 11 * p};
            auto x = columns();
            narvel::projr(2, 1, nord, v[0], v[1], v[2], v[3], cols(x));
            err[static_cast<std::size_t>(p)] = element_error("quadr", nord, x.data());
        }
        // A lower bound at the lowest order shows that the figure is really curved; with a map the
        // element reproduces, the errors would be rounding and the rate check below would say
        // nothing.
        EXPECT_GT(err[2], 1e-3);
        EXPECT_LT(err[9], 1e-9);
        for (int p = 2; p <= 7; ++p) EXPECT_LT(err[static_cast<std::size_t>(p + 2)], err[static_cast<std::size_t>(p)] / 30) << p;
    }
    {
        // A triangle over half of the annulus's parameter square: the polar map is analytic there.
        geomtest::Model m = projtest::quarter_annulus();
        projtest::load(m);
        const std::array<double, 3> v[3] = {{0, 0}, {1, 0}, {0, 1}};
        std::vector<double> err(10, 0.0);
        for (int p = 3; p <= 9; ++p) {
            const std::vector<int> nord = {p, p, p, p};
            auto x = columns();
            narvel::proj(2, 1, nord, v[0], v[1], v[2], cols(x));
            err[static_cast<std::size_t>(p)] = element_error("trian", nord, x.data());
        }
        EXPECT_GT(err[3], 1e-4);
        EXPECT_LT(err[9], 1e-8);
        for (int p = 3; p <= 7; ++p) EXPECT_LT(err[static_cast<std::size_t>(p + 2)], err[static_cast<std::size_t>(p)] / 30) << p;
    }
}

// Sides of order 1 and middle nodes below order 3 contribute no columns. For {2, 3, 1, 3} the
// count is 3 vertices, 1 + 2 + 0 side columns and 1 middle column, 7 in all.
TEST_F(Projection, ElementArraysGetExactlyTheirColumns) {
    geomtest::Model m = projtest::quarter_disc();
    projtest::load(m);
    const std::array<double, 3> v1 = {0, 0}, v2 = {1, 0}, v3 = {0, 1};
    struct Case {
        std::vector<int> nord;
        int columns;
    };
    for (const Case& c : {Case{{1, 1, 1, 2}, 3}, Case{{2, 3, 1, 3}, 7}, Case{{1, 1, 1, 1}, 3}, Case{{4, 1, 2, 5}, 3 + 3 + 1 + 6}}) {
        auto x = columns();
        narvel::proj(1, 1, c.nord, v1, v2, v3, cols(x));
        EXPECT_EQ(written_columns(x), c.columns) << c.nord[0] << c.nord[1] << c.nord[2] << c.nord[3];
        // Two-dimensional geometry: vertex columns get the whole point (third coordinate 0), the
        // side and middle columns leave row 3 alone.
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(x[static_cast<std::size_t>(3 * k - 1)], 0.0);
        for (int k = 4; k <= c.columns; ++k) EXPECT_EQ(x[static_cast<std::size_t>(3 * k - 1)], kSentinel);
    }
}

TEST_F(Projection, NodeLevelEntriesAgreeWithTheElementLevel) {
    // The middle columns from proj2, projmd and hpmbas (triangles) and from proj2r and hpmsid
    // (quadrilaterals) are those of the whole element array; hpmedg with the map's end points is
    // proj1; hpvert gives the vertex columns.
    {
        geomtest::Model m = projtest::quarter_disc();
        projtest::load(m);
        const std::array<double, 3> v[3] = {{0.05, 0.1}, {0.8, 0.15}, {0.1, 0.85}};
        for (const std::vector<int>& nord : {std::vector<int>{2, 3, 1, 3}, std::vector<int>{5, 4, 6, 7},
                                             std::vector<int>{9, 9, 9, 9}}) {
            auto whole = columns();
            narvel::proj(1, 1, nord, v[0], v[1], v[2], cols(whole));
            // A side of order 1 has no coefficients and must not shift the count. For {2, 3, 1, 3}
            // this gives 3 + 1 + 2 + 0 = 6.
            const int known = 3 + std::max(nord[0] - 1, 0) + std::max(nord[1] - 1, 0) + std::max(nord[2] - 1, 0);
            const int nb = (nord[3] - 1) * (nord[3] - 2) / 2;
            auto mid2 = columns(), mdl = columns(), bas = columns();
            narvel::proj2(1, 1, nord, v[0], v[1], v[2], cols(mid2));
            // projmd works on the whole element array: the vertex and side columns are put in
            // place first, and its middle columns are expected behind them, whereas proj2 and
            // hpmbas start at column 1 of theirs.
            std::copy(whole.begin(), whole.begin() + 3 * known, mdl.begin());
            narvel::projmd(1, 1, nord, v[0], v[1], v[2], cols(mdl));
            std::vector<double> XE[3];
            int col = 3;
            for (int s = 0; s < 3; ++s) {
                const int n = std::max(nord[static_cast<std::size_t>(s)] - 1, 0);
                XE[s].assign(whole.begin() + 3 * col, whole.begin() + 3 * (col + n));
                // Padding to nine columns gives a side of order 1 valid storage too; without it
                // the view would be built on an empty vector. The copied columns keep the sentinel
                // in row 3, which plane geometry does not use.
                XE[s].resize(3 * 9, 0.0);
                col += n;
            }
            std::array<double, 3> X[3];
            for (int k = 0; k < 3; ++k) {
                narvel::hpvert(3, 1, v[k], X[k]);
                for (int i = 0; i < 3; ++i) EXPECT_EQ(X[k][i], whole[static_cast<std::size_t>(3 * k + i)]);
            }
            // Node-level routines number the figure kinds differently: a triangle is 1 for proj
            // but 3 here, a rectangle 2 for projr but 4 for hpmsid, and a block 4 for proj but 6
            // here.
            narvel::hpmbas(3, 1, nord[0], nord[1], nord[2], nord[3], v[0], v[1], v[2], X[0], X[1], X[2], ccols(XE[0]),
                           ccols(XE[1]), ccols(XE[2]), cols(bas));
            for (int k = 1; k <= nb; ++k)
                for (int i = 0; i < 2; ++i) {
                    const double w = whole[static_cast<std::size_t>(3 * (known + k - 1) + i)];
                    EXPECT_EQ(mid2[static_cast<std::size_t>(3 * (k - 1) + i)], w);
                    EXPECT_EQ(mdl[static_cast<std::size_t>(3 * (known + k - 1) + i)], w);
                    EXPECT_EQ(bas[static_cast<std::size_t>(3 * (k - 1) + i)], w);
                }
            EXPECT_EQ(written_columns(mid2), nb);
            EXPECT_EQ(written_columns(bas), nb);
            // Side 2 by hpmedg from the vertex points.
            if (nord[1] >= 2) {
                auto e = columns();
                narvel::hpmedg(3, 1, nord[1], v[1], v[2], X[1], X[2], cols(e));
                for (int k = 0; k < 3 * (nord[1] - 1); ++k)
                    if (k % 3 != 2) {
                        EXPECT_EQ(e[static_cast<std::size_t>(k)], XE[1][static_cast<std::size_t>(k)]);
                    }
            }
        }
    }
    {
        geomtest::Model m = projtest::quarter_annulus();
        projtest::load(m);
        const std::array<double, 3> v[4] = {{0.1, 0.0}, {0.9, 0.1}, {1.0, 0.8}, {0.0, 0.9}};
        // The last set stops at middle code 58, that is 4 * 7 = 28 unknowns, because hpmsid cannot
        // take the 64 of code 99. The middle set has a side of order 1 and unequal middle orders,
        // 3 * 5 = 15 columns behind 13 known ones.
        for (const std::vector<int>& nord : {std::vector<int>{2, 2, 2, 2, 22}, std::vector<int>{3, 1, 4, 5, 46},
                                             std::vector<int>{9, 9, 9, 9, 58}}) {
            auto whole = columns();
            narvel::projr(2, 1, nord, v[0], v[1], v[2], v[3], cols(whole));
            int known = 4;
            for (int s = 0; s < 4; ++s) known += std::max(nord[static_cast<std::size_t>(s)] - 1, 0);
            const int nb = (nord[4] / 10 - 1) * (nord[4] % 10 - 1);
            auto mid2 = columns(), sid = columns();
            narvel::proj2r(2, 1, nord, v[0], v[1], v[2], v[3], cols(mid2));
            std::vector<double> XE[4];
            int col = 4;
            for (int s = 0; s < 4; ++s) {
                const int n = std::max(nord[static_cast<std::size_t>(s)] - 1, 0);
                XE[s].assign(whole.begin() + 3 * col, whole.begin() + 3 * (col + n));
                XE[s].resize(3 * 9, 0.0);
                col += n;
            }
            std::array<double, 3> X[4];
            for (int k = 0; k < 4; ++k) narvel::hpvert(4, 1, v[k], X[k]);
            narvel::hpmsid(4, 1, nord[0], nord[1], nord[2], nord[3], nord[4], v[0], v[1], v[2], v[3], X[0], X[1], X[2],
                           X[3], ccols(XE[0]), ccols(XE[1]), ccols(XE[2]), ccols(XE[3]), cols(sid));
            for (int k = 1; k <= nb; ++k)
                for (int i = 0; i < 2; ++i) {
                    const double w = whole[static_cast<std::size_t>(3 * (known + k - 1) + i)];
                    EXPECT_EQ(mid2[static_cast<std::size_t>(3 * (k - 1) + i)], w);
                    EXPECT_EQ(sid[static_cast<std::size_t>(3 * (k - 1) + i)], w);
                }
            EXPECT_EQ(written_columns(mid2), nb);
            EXPECT_EQ(written_columns(sid), nb);
        }
    }
}

TEST_F(Projection, VertexPointsOfEveryKind) {
    // On the quarter annulus: point 3 is (0, 2); curve 2 (radius 2) at 1/3 is 2 (cos 30, sin 30);
    // the rectangle's polar map at (0.5, 0.5) is 1.5 (cos 45, sin 45).
    geomtest::Model m = projtest::quarter_annulus();
    projtest::load(m);
    struct Case {
        int iflag, no;
        std::vector<double> xip;
        std::array<double, 3> x;
    };
    const double r = std::sqrt(0.5);
    for (const Case& c : {Case{1, 3, {}, {0.0, 2.0, 0.0}}, Case{2, 2, {1.0 / 3}, {std::sqrt(3.0), 1.0, 0.0}},
                          Case{4, 1, {0.5, 0.5}, {1.5 * r, 1.5 * r, 0.0}}}) {
        // Starting from 7 in all three rows makes a coordinate that hpvert fails to set visible,
        // the zero third one included.
        std::array<double, 3> X = {7, 7, 7};
        narvel::hpvert(c.iflag, c.no, pt(c.xip), X);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(X[static_cast<std::size_t>(i)], c.x[static_cast<std::size_t>(i)], 1e-14) << c.iflag;
    }
}

TEST_F(Projection, NoMiddleColumnsNoWrite) {
    geomtest::Model m = projtest::quarter_annulus();
    projtest::load(m);
    const std::array<double, 3> v[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::array<double, 3> X = {1, 0, 0};
    const double Ew[27] = {};
    const rt::fmat<const double> E(Ew, 3, 9);
    auto x = columns();
    // None of these calls has a column to compute: middle order 2 gives 1 * 0 / 2, and codes 19
    // and 91 have a factor 0 in one direction. They share one array, so a single check after the
    // last covers them all.
    narvel::hpmbas(4, 1, 2, 2, 2, 2, v[0], v[1], v[2], X, X, X, E, E, E, cols(x));
    narvel::hpmsid(4, 1, 2, 2, 2, 2, 19, v[0], v[1], v[2], v[3], X, X, X, X, E, E, E, E, cols(x));
    narvel::hpmsid(4, 1, 2, 2, 2, 2, 91, v[0], v[1], v[2], v[3], X, X, X, X, E, E, E, E, cols(x));
    narvel::hpmedg(4, 1, 1, v[0], v[1], X, X, cols(x));
    // An order of 10 also makes hpmedg return without writing, unlike proj1, which stops the
    // program on it.
    narvel::hpmedg(4, 1, 10, v[0], v[1], X, X, cols(x));
    const std::array<int, 4> n3 = {2, 2, 2, 2};
    narvel::projmd(2, 1, n3, v[0], v[1], v[2], cols(x));
    EXPECT_EQ(written_columns(x), 0);
    // Middle code 59 with sides of order 1: 32 unknowns, the most hpmsid takes.
    const auto r = run([&] {
        // Code 59 gives 4 * 8 = 32 columns. The vertices all coincide, so the values have no
        // geometric meaning; only the absence of a stop and the extent written are checked.
        narvel::hpmsid(4, 1, 1, 1, 1, 1, 59, v[0], v[1], v[2], v[3], X, X, X, X, E, E, E, E, cols(x));
    });
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(written_columns(x), 32);
    // Middle code 99: 64 middle columns from proj2r.
    auto y = columns();
    const std::array<int, 5> n99 = {9, 9, 9, 9, 99};
    narvel::proj2r(2, 1, n99, v[0], v[1], v[2], v[3], cols(y));
    EXPECT_EQ(written_columns(y), 64);
}

TEST_F(Projection, WrongInputIsReported) {
    geomtest::Model m = projtest::quarter_annulus();
    projtest::load(m);
    const std::array<double, 3> v[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const double t0 = 0.0, t1 = 1.0;
    std::array<double, 3> X = {1, 0, 0};
    const double Ew[3 * 32] = {};
    const rt::fmat<const double> E(Ew, 3, 32);
    auto x = columns();
    // Each call is stored and run later by the loop below, so it captures the surrounding arrays
    // by reference and they must live until the end of the test. The lines are expected in order
    // as the complete output.
    struct Case {
        const char* what;
        std::function<void()> call;
        int status;  // -1: goes on
        std::vector<std::string> lines;
    };
    const std::array<int, 4> n4 = {2, 2, 2, 3};
    const std::array<int, 5> n5 = {2, 2, 2, 2, 22};
    const Case cases[] = {
        {"proj1 order 1", [&] { narvel::proj1(1, 2, 1, pt(t0), pt(t1), cols(x)); }, -1,
         {" WRONG INPUT TO PROJ1 !!!\n", " Nord = 1\n"}},
        {"proj1 order 10", [&] { narvel::proj1(1, 2, 10, pt(t0), pt(t1), cols(x)); }, 1,
         {" WRONG INPUT TO PROJ1 !!!\n", " Nord = 10\n"}},
        {"proj1 kind 0", [&] { narvel::proj1(0, 2, 3, pt(t0), pt(t1), cols(x)); }, 1, {" PROJ1: Iflag = 0\n"}},
        {"proj1 kind 6", [&] { narvel::proj1(6, 2, 3, pt(t0), pt(t1), cols(x)); }, 1, {" PROJ1: Iflag = 6\n"}},
        {"hpmedg kind 1", [&] { narvel::hpmedg(1, 2, 3, pt(t0), pt(t1), X, X, cols(x)); }, 1, {" HPMEDG: Iflag = 1\n"}},
        {"hpmedg kind 7", [&] { narvel::hpmedg(7, 2, 3, pt(t0), pt(t1), X, X, cols(x)); }, 1, {" HPMEDG: Iflag = 7\n"}},
        {"proj kind 5", [&] { narvel::proj(5, 1, n4, v[0], v[1], v[2], cols(x)); }, 1,
         {" ERROR IN PROJ !!!, Iflag = 5\n"}},
        {"projr kind 0", [&] { narvel::projr(0, 1, n5, v[0], v[1], v[2], v[3], cols(x)); }, 1,
         {" ERROR IN PROJR !!!, Iflag = 0\n"}},
        {"projmd kind 9", [&] { narvel::projmd(9, 1, n4, v[0], v[1], v[2], cols(x)); }, 1,
         {" ERROR IN PROJMD !!!, Iflag = 9\n"}},
        {"hpmbas kind 2", [&] { narvel::hpmbas(2, 1, 2, 2, 2, 3, v[0], v[1], v[2], X, X, X, E, E, E, cols(x)); }, 1,
         {" ERROR IN HPMBAS !!!, Iflag = 2\n"}},
        {"hpmsid kind 7",
         [&] { narvel::hpmsid(7, 1, 2, 2, 2, 2, 22, v[0], v[1], v[2], v[3], X, X, X, X, E, E, E, E, cols(x)); }, 1,
         {" ERROR IN hpmsid !!!, Iflag = 7\n"}},
        {"hpvert kind 0", [&] { narvel::hpvert(0, 1, v[0], X); }, 1, {" ERROR IN HPVERT: Iflag = 0\n"}},
        {"hpvert kind 7", [&] { narvel::hpvert(7, 1, v[0], X); }, 1, {" ERROR IN HPVERT: Iflag = 7\n"}},
        {"proj2 middle order 2",
         [&] {
             const std::array<int, 4> n = {3, 2, 1, 2};
             narvel::proj2(2, 1, n, v[0], v[1], v[2], cols(x));
         },
         1, {" WRONG INPUT TO PROJ2 !! Norder = 3 2 1 2\n"}},
        {"proj2 middle order 10",
         [&] {
             const std::array<int, 4> n = {3, 2, 1, 10};
             narvel::proj2(2, 1, n, v[0], v[1], v[2], cols(x));
         },
         1, {" WRONG INPUT TO PROJ2 !! Norder = 3 2 1 10\n"}},
        {"proj2r without middle columns",
         [&] {
             const std::array<int, 5> n = {2, 3, 2, 1, 19};
             narvel::proj2r(2, 1, n, v[0], v[1], v[2], v[3], cols(x));
         },
         1, {" ERROR IN PROJ2R !! Norder = 2 3 2 1 19\n"}},
        {"hpmsid middle code 77",
         [&] { narvel::hpmsid(4, 1, 1, 1, 1, 1, 77, v[0], v[1], v[2], v[3], X, X, X, X, E, E, E, E, cols(x)); }, 1,
         {" TOO LITTLE ROOM IN hpmsid\n"}},
        {"projmd middle order 10",
         [&] {
             const std::array<int, 4> n = {2, 2, 2, 10};
             narvel::projmd(2, 1, n, v[0], v[1], v[2], cols(x));
         },
         1, {" ERROR IN PROJMD !!!, Norder = 2 2 2 10\n"}},
        {"hpmbas side order 12",
         [&] { narvel::hpmbas(4, 1, 12, 2, 2, 3, v[0], v[1], v[2], X, X, X, E, E, E, cols(x)); }, 1,
         {" ERROR IN HPMBAS !!!, Norder = 12 2 2 3\n"}},
    };
    for (const Case& c : cases) {
        // All calls share x, so it is reset to keep one case from being blamed for what another
        // wrote.
        std::fill(x.begin(), x.end(), kSentinel);
        const auto r = run(c.call);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
        std::string expected;
        for (const auto& l : c.lines) expected += l;
        // The whole text is compared, so an additional message fails the case just as a missing
        // one does.
        EXPECT_EQ(r.out, expected) << c.what;
        // Rejected input must leave the output array untouched. proj1 with order 1 reports and
        // goes on, but must not write either; it is picked out by its label, so renaming that case
        // would silently drop the check.
        if (c.status != -1 || std::string(c.what) == "proj1 order 1") {
            EXPECT_EQ(written_columns(x), 0) << c.what;
        }
    }
}

TEST_F(Projection, TracesWhenTheirSwitchIsOn) {
    geomtest::Model m = projtest::quarter_annulus();
    projtest::load(m);
    // The traces stop at breakpoints and read a card to continue, so the directory with the cards
    // must exist before the first traced call.
    test::NarvelDir dir(projtest::go_cards(400));
    const double t0 = 0.0, t1 = 1.0;
    auto x = columns();
    projtest::switch_on("PROJ1");
    auto r = run([&] { narvel::proj1(1, 2, 3, pt(t0), pt(t1), cols(x)); });
    EXPECT_EQ(r.status, -1) << r.out;
    // For order 3 there are p - 1 = 2 unknowns, which is why the last matrix entry looked for is
    // A(2, 2) and the last solution entry is U(2).
    for (const char* item : {"PROJ1   :IFLAG          = 1", "PROJ1   :NORD           = 3", "PROJ1   :NINT           = 4",
                             "PROJ1   :NRDOF          = 2", "PROJ1   :A       ( 2, 2)=", "PROJ1   :U       (   2)="})
        EXPECT_TRUE(has(r.out, item)) << item << "\n" << r.out;

    // switch_on reuses the same slot, so this replaces PROJ1 instead of adding to it; the last
    // check of the test depends on that.
    projtest::switch_on("HPMSID1");
    const std::array<double, 3> v[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::array<double, 3> X = {1, 0, 0};
    const double Ew[27] = {};
    const rt::fmat<const double> E(Ew, 3, 9);
    r = run([&] {
        // Code 22 gives a single middle unknown, and sides of order 1 contribute no side
        // coefficients, which keeps the trace short.
        narvel::hpmsid(4, 1, 1, 1, 1, 1, 22, v[0], v[1], v[2], v[3], X, X, X, X, E, E, E, E, cols(x));
    });
    EXPECT_EQ(r.status, -1) << r.out;
    for (const char* item : {"HPMSID1 :L1", "HPMSID1 :WA", " BEFORE...", " AFTER...", "HPMSID1 :DXDET"})
        EXPECT_TRUE(has(r.out, item)) << item << "\n" << r.out;
    EXPECT_FALSE(has(r.out, "PROJ1")) << "one switch, one routine";
}

}  // namespace
