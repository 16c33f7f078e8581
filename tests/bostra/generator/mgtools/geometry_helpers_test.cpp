// The geometric helpers of the node commands: the shape functions of a block, the mid-side
// point on an arc, and the mirror image about a line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "bostra/generator/mgtools/mgtools.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace {

// The master points of the 8 shape functions: the corners, then the side midpoints.
constexpr std::array<std::array<double, 2>, 8> kMaster{
    {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

TEST(Shape, EachFunctionIsOneAtItsPointAndTheyReproduceLinearFunctions) {
    std::mt19937 rng(87);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (const int n : {4, 8}) {
        SCOPED_TRACE(n);
        for (int k = 1; k <= n; ++k) {
            const auto& p = kMaster[static_cast<std::size_t>(k - 1)];
            bostra::shape(n, p[0], p[1]);
            for (int m = 1; m <= n; ++m) EXPECT_NEAR(bostra::shp.N(m), m == k ? 1.0 : 0.0, 1e-15) << k << " " << m;
        }
        for (int trial = 0; trial < 100; ++trial) {
            const double xi = u(rng), eta = u(rng);
            bostra::shape(n, xi, eta);
            double sum = 0.0, x = 0.0, y = 0.0, q = 0.0;
            for (int m = 1; m <= n; ++m) {
                const auto& p = kMaster[static_cast<std::size_t>(m - 1)];
                sum += bostra::shp.N(m);
                x += bostra::shp.N(m) * p[0];
                y += bostra::shp.N(m) * p[1];
                q += bostra::shp.N(m) * (p[0] * p[0] + 2.0 * p[1]);  // in the 8-point space
            }
            EXPECT_NEAR(sum, 1.0, 1e-14);
            EXPECT_NEAR(x, xi, 1e-14);
            EXPECT_NEAR(y, eta, 1e-14);
            if (n == 8) {
                EXPECT_NEAR(q, xi * xi + 2.0 * eta, 1e-14);
            }
        }
    }
}

TEST(Cercle, TheMidSidePointLiesOnTheCircleAtTheHalfAngle) {
    std::mt19937 rng(88);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI), len(0.5, 3.0), offset(-5.0, 5.0);
    rt::Arr2<double, 8, 2> pts;
    for (int trial = 0; trial < 200; ++trial) {
        const double xc = offset(rng), yc = offset(rng), r = len(rng);
        const double a = angle(rng), b = a + 0.1 + 2.5 * (angle(rng) / (2.0 * M_PI));  // less than a half turn on
        const int k = 1 + trial % 4, next = k == 4 ? 1 : k + 1;
        pts(k, 1) = xc + r * std::cos(a), pts(k, 2) = yc + r * std::sin(a);
        pts(next, 1) = xc + r * std::cos(b), pts(next, 2) = yc + r * std::sin(b);
        ASSERT_TRUE(bostra::cercle(k, 2, xc, yc, pts.view()));
        const double h = (a + b) / 2.0;
        EXPECT_NEAR(pts(k + 4, 1), xc + r * std::cos(h), 1e-12);
        EXPECT_NEAR(pts(k + 4, 2), yc + r * std::sin(h), 1e-12);
    }
    // P = 1 takes the point as it is; a centre at the middle of the side gives no arc.
    ASSERT_TRUE(bostra::cercle(2, 1, 7.0, 8.0, pts.view()));
    EXPECT_EQ(pts(6, 1), 7.0);
    EXPECT_EQ(pts(6, 2), 8.0);
    pts(1, 1) = -1, pts(1, 2) = 0, pts(2, 1) = 1, pts(2, 2) = 0;
    EXPECT_FALSE(bostra::cercle(1, 2, 0.0, 0.0, pts.view()));
    EXPECT_EQ(pts(5, 1), pts(5, 1));  // not NaN: nothing was written
}

TEST(Symet, AMirrorImageKeepsTheDistanceAndReflectsBack) {
    std::mt19937 rng(89);
    std::uniform_real_distribution<double> c(-10.0, 10.0);
    for (int trial = 0; trial < 200; ++trial) {
        const double x1 = c(rng), y1 = c(rng), x2 = c(rng), y2 = c(rng), xs = c(rng), ys = c(rng);
        double xr = 0, yr = 0, xb = 0, yb = 0;
        ASSERT_TRUE(bostra::symet(x1, y1, x2, y2, xs, ys, xr, yr));
        ASSERT_TRUE(bostra::symet(x1, y1, x2, y2, xr, yr, xb, yb));
        EXPECT_NEAR(xb, xs, 1e-9);
        EXPECT_NEAR(yb, ys, 1e-9);
        // The distances to both points of the line are kept, so the line is the bisector.
        EXPECT_NEAR(std::hypot(xr - x1, yr - y1), std::hypot(xs - x1, ys - y1), 1e-9);
        EXPECT_NEAR(std::hypot(xr - x2, yr - y2), std::hypot(xs - x2, ys - y2), 1e-9);
    }
    // The y axis.
    double xr = 0, yr = 0;
    ASSERT_TRUE(bostra::symet(0, 0, 0, 1, 3, 4, xr, yr));
    EXPECT_DOUBLE_EQ(xr, -3);
    EXPECT_DOUBLE_EQ(yr, 4);
}

TEST(Symet, TwoEqualPointsGiveNoLine) {
    test::Project p;
    ffld::cinout.IN = ffld::cinout.ITERM;
    rt::TerminalRedirect term(test::go_lines(1));
    double xr = 5, yr = 6;
    EXPECT_FALSE(bostra::symet(1, 2, 1, 2, 3, 4, xr, yr));
    EXPECT_EQ(xr, 5);
    EXPECT_EQ(yr, 6);
    EXPECT_TRUE(test::in_order(term.output(), {"** UNABLE TO COMPUTE LINE TO EXECUTE SYMETRY\n",
                                               "** POINTS TO DEFINE LINE NOT DISJOINTED **\n"}));
    EXPECT_EQ(ffld::chelp.ITOPIC, 134);
}

}  // namespace
