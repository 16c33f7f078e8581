// duffy: the collapsed Gauss rule of the unit square against the Gauss table and against the
// closed form of an integrand singular at each vertex in turn.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "narvel/adaptivity/convergence.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

class Duffy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto& c = narvel::constraint_services();
        c.setcnstr = c.setcnstrt = c.setcnstrq = [] {};
        rt::TerminalRedirect quiet;
        narvel::const_();
        c = {};
    }
    void SetUp() override { narvel::install_profile(); }
    rt::Arr2<double, 2, narvel::kMaxDuffyPoints> XS;
    rt::Arr1<double, narvel::kMaxDuffyPoints> WA;
};

TEST_F(Duffy, OnePointPerDirection) {
    // The one-point Gauss rule: xi = 1/2, w = 1. Points (xi, xi^2) and (xi^2, xi), weight
    // w xi each, moved to the vertex.
    const double a = 0.5, b = 0.25;
    const std::array<std::array<double, 4>, 4> expected{{
        {a, b, b, a},                          // IVERT 1: as they are
        {1 - b, a, 1 - a, b},                  // 2: (1 - y, x)
        {1 - a, 1 - b, 1 - b, 1 - a},          // 3: (1 - x, 1 - y)
        {b, 1 - a, a, 1 - b},                  // 4: (y, 1 - x)
    }};
    for (int iv = 1; iv <= 4; ++iv) {
        int n = 0;
        narvel::duffy(1, iv, n, XS.view(), WA.view());
        ASSERT_EQ(n, 2);
        const auto& e = expected[static_cast<std::size_t>(iv - 1)];
        EXPECT_DOUBLE_EQ(XS(1, 1), e[0]) << iv;
        EXPECT_DOUBLE_EQ(XS(2, 1), e[1]) << iv;
        EXPECT_DOUBLE_EQ(XS(1, 2), e[2]) << iv;
        EXPECT_DOUBLE_EQ(XS(2, 2), e[3]) << iv;
        EXPECT_DOUBLE_EQ(WA(1), 0.5);
        EXPECT_DOUBLE_EQ(WA(2), 0.5);
    }
}

TEST_F(Duffy, WeightsAddUpToTheArea) {
    for (int N = 1; N <= narvel::kMaxDuffyN; ++N)
        for (int iv = 1; iv <= 4; ++iv) {
            int n = 0;
            narvel::duffy(N, iv, n, XS.view(), WA.view());
            ASSERT_EQ(n, 2 * N * N);
            double s = 0.0;
            for (int k = 1; k <= n; ++k) {
                s += WA(k);
                EXPECT_GE(XS(1, k), 0.0);
                EXPECT_LE(XS(1, k), 1.0);
                EXPECT_GE(XS(2, k), 0.0);
                EXPECT_LE(XS(2, k), 1.0);
            }
            EXPECT_NEAR(s, 1.0, 1e-14) << "N " << N << " IVERT " << iv;
        }
}

TEST_F(Duffy, SingularIntegrandConvergesFast) {
    // The integral over the unit square of 1/|x - corner| is 2 ln(1 + sqrt 2) at every corner;
    // the Duffy rule makes the integrand smooth, so the error falls geometrically with N.
    // (A tensor Gauss rule of 10 x 10 points is still off by about 1e-3.)
    const double exact = 2.0 * std::log(1.0 + std::sqrt(2.0));
    const std::array<std::array<double, 2>, 4> corner{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    for (int iv = 1; iv <= 4; ++iv) {
        double previous = 1.0;
        for (int N : {2, 4, 6, 8, 10}) {
            int n = 0;
            narvel::duffy(N, iv, n, XS.view(), WA.view());
            double s = 0.0;
            for (int k = 1; k <= n; ++k)
                s += WA(k) / std::hypot(XS(1, k) - corner[static_cast<std::size_t>(iv - 1)][0],
                                        XS(2, k) - corner[static_cast<std::size_t>(iv - 1)][1]);
            const double err = std::abs(s - exact);
            EXPECT_LT(err, previous / 50.0 + 1e-15) << "IVERT " << iv << " N " << N;
            previous = err;
        }
        EXPECT_LT(previous, 1e-12) << "IVERT " << iv;
    }
}

TEST_F(Duffy, RefusesMoreThanTheArraysHold) {
    for (int N : {0, narvel::kMaxDuffyN + 1}) {
        rt::TerminalRedirect term;
        int n = 0;
        EXPECT_EQ(test::stop_status([&] { narvel::duffy(N, 1, n, XS.view(), WA.view()); }), 1);
        EXPECT_TRUE(test::has(term.output(), "DUFFY: N =")) << term.output();
    }
}

}  // namespace
