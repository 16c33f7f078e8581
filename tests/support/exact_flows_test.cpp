// The exact flows the verification runs are judged by, against values of the textbooks and
// against the conservation laws and identities they must satisfy.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "support/exact_flows.hpp"

namespace {

using test::exact::Primitive;

// Mass, momentum and energy fluxes of a one-dimensional state.
std::array<double, 3> flux(const Primitive& s, double g) {
    const double E = s.p / (g - 1) + s.rho * s.u * s.u / 2;
    return {s.rho * s.u, s.rho * s.u * s.u + s.p, s.u * (E + s.p)};
}
std::array<double, 3> conserved(const Primitive& s, double g) {
    return {s.rho, s.rho * s.u, s.p / (g - 1) + s.rho * s.u * s.u / 2};
}

TEST(ExactFlows, RiemannProblemsOfTheTextbookTable) {
    // Star pressure, star velocity and the densities either side of the contact: the
    // published values of the standard test problems (gamma 1.4).
    struct Case {
        const char* what;
        Primitive L, R;
        double p_star, u_star, rho_l, rho_r, tol;
    };
    const Case cases[] = {
        {"Sod", {1, 0, 1}, {0.125, 0, 0.1}, 0.30313, 0.92745, 0.42632, 0.26557, 5e-5},
        {"123 problem", {1, -2, 0.4}, {1, 2, 0.4}, 0.00189, 0.0, 0.02185, 0.02185, 3e-3},
        {"left blast", {1, 0, 1000}, {1, 0, 0.01}, 460.894, 19.5975, 0.57506, 5.99924, 5e-4},
        {"two shocks", {5.99924, 19.5975, 460.894}, {5.99242, -6.19633, 46.0950}, 1691.64, 8.68975, 14.2823, 31.0426,
         1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = test::exact::solve_riemann(c.L, c.R);
        EXPECT_NEAR(r.p_star / c.p_star, 1, c.tol);
        EXPECT_NEAR(r.u_star, c.u_star, c.tol * std::max(1.0, std::fabs(c.u_star)));
        EXPECT_NEAR(r.rho_star_left / c.rho_l, 1, c.tol);
        EXPECT_NEAR(r.rho_star_right / c.rho_r, 1, c.tol);
    }
}

TEST(ExactFlows, RiemannWavesSatisfyTheJumpConditionsAndTheFanIsContinuous) {
    const double g = 1.4;
    const auto r = test::exact::solve_riemann({1, 0, 1}, {0.125, 0, 0.1}, g);
    ASSERT_FALSE(r.left_shock);
    ASSERT_TRUE(r.right_shock);
    // Sod's shock speed and the fan's edges.
    EXPECT_NEAR(r.right_head, 1.75216, 1e-4);
    EXPECT_NEAR(r.left_head, -std::sqrt(1.4), 1e-12);
    EXPECT_NEAR(r.left_tail, -0.07027, 1e-4);
    // Rankine-Hugoniot across the shock: F(R) - F(*) = S (U(R) - U(*)).
    const Primitive star_r{r.rho_star_right, r.u_star, r.p_star};
    const auto fr = flux(r.right, g), fs = flux(star_r, g), ur = conserved(r.right, g), us = conserved(star_r, g);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(fr[k] - fs[k], r.right_head * (ur[k] - us[k]), 1e-12) << k;
    // Pressure and velocity are continuous across the contact, and the sampled solution is
    // continuous through the fan and at its edges, with the isentropic relation inside it.
    EXPECT_EQ(r.at(r.u_star - 1e-12).p, r.at(r.u_star + 1e-12).p);
    for (double xi : {r.left_head, r.left_tail}) {
        const auto a = r.at(xi - 1e-9), b = r.at(xi + 1e-9);
        EXPECT_NEAR(a.rho, b.rho, 1e-7);
        EXPECT_NEAR(a.u, b.u, 1e-7);
    }
    const auto fan = r.at(0.5 * (r.left_head + r.left_tail));
    EXPECT_NEAR(fan.p / std::pow(fan.rho, g), 1.0, 1e-12);
    // The fan's Riemann invariant u + 2c/(g-1) keeps its left value.
    EXPECT_NEAR(fan.u + 2 * std::sqrt(g * fan.p / fan.rho) / (g - 1), 2 * std::sqrt(g) / (g - 1), 1e-12);
    // Far away the states are the data.
    EXPECT_EQ(r.at(-10).rho, 1);
    EXPECT_EQ(r.at(10).rho, 0.125);
    EXPECT_THROW(test::exact::solve_riemann({1, -10, 0.4}, {1, 10, 0.4}), std::invalid_argument);
}

TEST(ExactFlows, ObliqueShocksOfTheTables) {
    const double deg = std::numbers::pi / 180;
    // The tables' shock angles and pressure ratios (a density or Mach number of 0 is not
    // tabulated here).
    struct Case {
        double M, theta_deg, beta_deg, p_ratio, rho_ratio, M2;
    };
    const Case cases[] = {
        {2, 10, 39.31, 1.7066, 1.4584, 1.6405},
        {3, 20, 37.76, 3.7713, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.M);
        const auto s = test::exact::oblique_shock(c.M, c.theta_deg * deg);
        EXPECT_NEAR(s.beta / deg, c.beta_deg, 0.01);
        EXPECT_NEAR(s.p_ratio, c.p_ratio, 2e-4 * c.p_ratio);
        if (c.rho_ratio > 0) {
            EXPECT_NEAR(s.rho_ratio, c.rho_ratio, 2e-4 * c.rho_ratio);
        }
        if (c.M2 > 0) {
            EXPECT_NEAR(s.M2, c.M2, 2e-3);
        }
        // The normal component of the stream crosses as through a normal shock, the tangential
        // one is kept: so tan(beta - theta) / tan(beta) =
        // rho1 / rho2.
        EXPECT_NEAR(std::tan(s.beta - c.theta_deg * deg) / std::tan(s.beta), 1 / s.rho_ratio, 1e-12);
        // The state laws: p = rho T.
        EXPECT_NEAR(s.T_ratio, s.p_ratio / s.rho_ratio, 1e-14);
    }
    // Normal shock at Mach 2 and the Prandtl relation M1* M2* = 1 there.
    const auto n = test::exact::normal_shock(2);
    EXPECT_NEAR(n.p_ratio, 4.5, 1e-12);
    EXPECT_NEAR(n.rho_ratio, 8.0 / 3, 1e-12);
    EXPECT_NEAR(n.M2, 0.57735, 1e-5);
    // A turn beyond the largest of an attached shock, a subsonic stream.
    // The largest turn of an attached shock at Mach 2 is 22.97 degrees; a subsonic stream has
    // no shock.
    EXPECT_NO_THROW(test::exact::oblique_shock(2, 22.95 * deg));
    EXPECT_THROW(test::exact::oblique_shock(2, 23.0 * deg), std::invalid_argument);
    // The tables' largest turns at Mach 2 and 3: 22.97 and 34.07 degrees.
    EXPECT_NEAR(test::exact::attachment_limit(2) / deg, 22.97, 0.005);
    EXPECT_NEAR(test::exact::attachment_limit(3) / deg, 34.07, 0.005);
    EXPECT_THROW(test::exact::oblique_shock(0.8, 1 * deg), std::invalid_argument);
}

// The Prandtl-Meyer function and the centred expansion against the tables (nu(1.5) = 11.905,
// nu(2) = 26.380, nu(2.5) = 39.124, nu(3) = 49.757 degrees; the isentropic pressures p/p0 =
// 0.1278 at Mach 2 and 0.02722 at Mach 3), and Rayleigh's pitot pressure at Mach 2 (p0'/p1 =
// 0.7209 times p0/p1 = 7.824, so 5.640).
TEST(ExactFlows, PrandtlMeyerExpansionsAndThePitotPressure) {
    const double deg = std::numbers::pi / 180;
    const std::pair<double, double> table[] = {{1, 0}, {1.5, 11.905}, {2, 26.380}, {2.5, 39.124}, {3, 49.757}};
    for (const auto& [M, nu] : table) EXPECT_NEAR(test::exact::prandtl_meyer(M) / deg, nu, 1e-3) << M;
    // Turning a Mach 2 stream by nu(3) - nu(2) reaches Mach 3, isentropically.
    const auto e = test::exact::expansion(2, (49.757 - 26.380) * deg);
    EXPECT_NEAR(e.M2, 3, 1e-4);
    EXPECT_NEAR(e.p_ratio, 0.02722 / 0.1278, 2e-3 * e.p_ratio);
    EXPECT_NEAR(e.rho_ratio, std::pow(e.p_ratio, 1 / 1.4), 1e-14);
    // No turn, no change; a turn beyond the largest (130.45 degrees less nu(M)) opens a vacuum.
    EXPECT_NEAR(test::exact::expansion(2, 0).M2, 2, 1e-12);
    EXPECT_THROW(test::exact::expansion(2, 105 * deg), std::invalid_argument);
    EXPECT_THROW(test::exact::prandtl_meyer(0.9), std::invalid_argument);
    EXPECT_NEAR(test::exact::pitot_ratio(2), 5.640, 1e-3);
}

TEST(ExactFlows, FlatPlateSimilaritySolution) {
    const auto fp = test::exact::flat_plate();
    EXPECT_NEAR(fp.fpp0, 0.332057, 2e-6);
    EXPECT_NEAR(fp.cf_sqrt_re(), 0.664115, 4e-6);
    EXPECT_NEAR(fp.displacement, 1.72079, 2e-5);
    // The velocity reaches 99 % at eta about 4.91; it rises monotonically to 1.
    EXPECT_LT(fp.velocity(4.85), 0.99);
    EXPECT_GT(fp.velocity(4.95), 0.99);
    EXPECT_EQ(fp.velocity(0), 0);
    EXPECT_EQ(fp.velocity(100), 1);
    for (double e = 0.1; e < 10; e += 0.1) EXPECT_LT(fp.velocity(e - 0.1), fp.velocity(e));
    // The momentum integral: theta = integral f'(1 - f') = 2 f''(0) in the similarity variable.
    double theta = 0;
    for (std::size_t k = 0; k + 1 < fp.table.size(); ++k) {
        const double a = fp.table[k][1] * (1 - fp.table[k][1]), b = fp.table[k + 1][1] * (1 - fp.table[k + 1][1]);
        theta += fp.h * (a + b) / 2;
    }
    EXPECT_NEAR(theta, 2 * fp.fpp0, 1e-6);
}

}  // namespace
