// Band cutting of a triangle and a quadrilateral: the polygon of the part in one band and the
// segments of the band's lower isoline.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "narvel/graphics/frame.hpp"

namespace {

struct Cut {
    int NP = 0, NL = 0;
    rt::Arr2<double, 2, 10> XY;
    rt::Arr2<double, 4, 10> XYL;
};

Cut cut(std::vector<double> x, std::vector<double> y, std::vector<double>& w, double a, double b) {
    Cut c;
    const rt::fvec<const double> X(x.data(), static_cast<long>(x.size())), Y(y.data(), static_cast<long>(y.size()));
    const rt::fvec<double> W(w.data(), static_cast<long>(w.size()));
    if (x.size() == 3)
        narvel::quadr1(X, Y, W, a, b, c.NP, c.XY.view(), c.NL, c.XYL.view());
    else
        narvel::quadr2(X, Y, W, a, b, c.NP, c.XY.view(), c.NL, c.XYL.view());
    return c;
}

double area(const Cut& c) {
    double s = 0;
    for (int i = 1; i <= c.NP; ++i) {
        const int j = i == c.NP ? 1 : i + 1;
        s += c.XY(1, i) * c.XY(2, j) - c.XY(1, j) * c.XY(2, i);
    }
    return 0.5 * s;
}

const double eps = (1.0 - 0.0) * static_cast<double>(0.001f);

TEST(Quadr, TriangleCases) {
    struct Case {
        std::vector<double> w;
        double a, b;
        std::vector<std::array<double, 2>> poly;
        std::vector<std::array<double, 4>> segs;
        std::vector<double> w_after;
    } cases[] = {
        // Entered through A on edge 1-2, left through A on edge 2-3: the isoline (0.5, 0.5)-(0.5, 0).
        {{0, 1, 0}, 0.5, 2, {{0.5, 0}, {1, 0}, {0.5, 0.5}}, {{0.5, 0.5, 0.5, 0}}, {0, 1, 0}},
        // Corner values on the levels are nudged inside: the whole triangle, no isoline.
        {{0, 1, 1}, 0, 1, {{0, 0}, {1, 0}, {0, 1}}, {}, {eps, 1 - eps, 1 - eps}},
        // All below, all above: nothing, values untouched.
        {{0, 0.1, 0.2}, 0.5, 1, {}, {}, {0, 0.1, 0.2}},
        {{2, 3, 4}, 0.5, 1, {}, {}, {2, 3, 4}},
        // Corner 1 above B, corner 2 in the band, corner 3 below A: cut by both levels.
        {{2, 0.5, -1}, 0, 1, {{2.0 / 3, 0}, {1, 0}, {2.0 / 3, 1.0 / 3}, {0, 2.0 / 3}, {0, 1.0 / 3}},
         {{2.0 / 3, 1.0 / 3, 0, 2.0 / 3}}, {2, 0.5, -1}},
    };
    for (const auto& c : cases) {
        std::vector<double> w = c.w;
        const Cut r = cut({0, 1, 0}, {0, 0, 1}, w, c.a, c.b);
        ASSERT_EQ(r.NP, static_cast<int>(c.poly.size())) << c.w[0] << c.w[1] << c.w[2];
        ASSERT_EQ(r.NL, static_cast<int>(c.segs.size()));
        for (int i = 1; i <= r.NP; ++i)
            for (int k = 1; k <= 2; ++k) EXPECT_NEAR(r.XY(k, i), c.poly[i - 1][k - 1], 1e-12) << i;
        for (int i = 1; i <= r.NL; ++i)
            for (int k = 1; k <= 4; ++k) EXPECT_NEAR(r.XYL(k, i), c.segs[i - 1][k - 1], 1e-12) << i;
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(w[k], c.w_after[k]);
    }
}

// A saddle: corners alternately above and below the level give two isoline segments.
TEST(Quadr, SaddleGivesTwoSegments) {
    std::vector<double> w{1, 0, 1, 0};
    const Cut r = cut({0, 1, 1, 0}, {0, 0, 1, 1}, w, 0.5, 2);
    EXPECT_EQ(r.NP, 6);
    EXPECT_EQ(r.NL, 2);
    EXPECT_NEAR(area(r), 0.75, 1e-12);  // the square less two corners of 1/8
}

// The bands of a piece tile it: their areas add up to the piece's, for a linear field on a
// triangle and a bilinear one on a quadrilateral, over bands that cut every way.
TEST(Quadr, BandsTileThePiece) {
    struct Case {
        std::vector<double> x, y, w;
        double whole;
    } cases[] = {
        {{0, 2, 0}, {0, 0, 1}, {0.3, 2.7, -1.1}, 1.0},
        {{0, 1, 1.5, 0}, {0, 0, 1, 1}, {0.2, 1.9, 3.1, -0.4}, 1.25},
    };
    for (const auto& c : cases) {
        const double lo = -2, hi = 4;
        const int n = 9;
        double sum = 0;
        std::vector<double> w = c.w;
        for (int i = 0; i < n; ++i) {
            const double a = lo + i * (hi - lo) / n, b = lo + (i + 1) * (hi - lo) / n;
            sum += area(cut(c.x, c.y, w, a, b));
        }
        EXPECT_NEAR(sum, c.whole, 1e-6 * n) << c.x.size();
    }
}

}  // namespace
