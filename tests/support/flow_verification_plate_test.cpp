// The flat plate's reference and judge: the temperature of the similarity layer against the
// closed forms of unit Prandtl number, the judge against a layer built from the similarity
// solution itself (and the same layer disturbed), and the characteristic split of the
// balances' open-boundary fluxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "support/flow_verification_plate.hpp"

namespace {

using test::verify::kGamma;

const test::exact::FlatPlate& blasius() {
    static const test::exact::FlatPlate fp = test::exact::flat_plate();
    return fp;
}

// With a Prandtl number of 1 the energy equation has Crocco's integral: theta is a quadratic
// in f', theta = THETA_W + (1 + k - THETA_W) f' - k f'^2 with k = (GAMMA - 1) M^2 / 2, and the
// adiabatic wall is at 1 + k.
TEST(FlatPlateReference, TemperatureAtUnitPrandtlNumberIsCroccosIntegral) {
    struct Case {
        double M, theta_w;  // theta_w < 0: the adiabatic wall
    };
    for (const Case c : {Case{0.3, -1}, Case{2, -1}, Case{2, 1.2}, Case{3, 0.8}}) {
        SCOPED_TRACE(testing::Message() << "M " << c.M << " theta_w " << c.theta_w);
        const auto& fp = blasius();
        const auto t = test::verify::plate_temperature(fp, c.M, c.theta_w, 1.0);
        const double k = (kGamma - 1) * c.M * c.M / 2;
        const double tw = c.theta_w < 0 ? 1 + k : c.theta_w;
        EXPECT_NEAR(t.theta_w, tw, 1e-6);
        double excess = 0;
        for (std::size_t i = 0; i < fp.table.size(); i += 100) {
            const double fp1 = fp.table[i][1];
            EXPECT_NEAR(t.theta[i], tw + (1 + k - tw) * fp1 - k * fp1 * fp1, 1e-6);
        }
        for (std::size_t i = 0; i < fp.table.size(); ++i) {
            const double fp1 = fp.table[i][1], w = i == 0 || i + 1 == fp.table.size() ? 0.5 : 1.0;
            excess += w * fp.h * (tw + (1 + k - tw) * fp1 - k * fp1 * fp1 - 1);
        }
        EXPECT_NEAR(t.excess, excess, 1e-6);
    }
}

// At the gas's Prandtl number the recovery factor of the laminar layer is close to
// sqrt(Pr) (0.85), the same at every Mach number.
TEST(FlatPlateReference, RecoveryFactorOfTheAdiabaticWall) {
    for (double M : {0.3, 1.0, 2.0}) {
        const auto t = test::verify::plate_temperature(blasius(), M, -1);
        const double r = (t.theta_w - 1) / ((kGamma - 1) / 2 * M * M);
        EXPECT_NEAR(r, std::sqrt(test::verify::kPrandtl), 0.005) << M;
        EXPECT_NEAR(t.dtheta0, 0, 1e-12);
    }
}

// A column of the exact compressible layer at x = 0.5, Re = 1e4, M = 2 (edge state 1, 1, 1):
// y from eta by dy = theta d eta sqrt(nu x / U), rho = 1 / theta, T = theta.
std::vector<test::verify::PlatePoint> exact_column(double X, double RE, double M, double stretch_u) {
    const auto& fp = blasius();
    const auto t = test::verify::plate_temperature(fp, M, -1);
    const double scale = std::sqrt(X / RE);
    std::vector<test::verify::PlatePoint> col;
    double y = 0;
    for (std::size_t i = 0; i < fp.table.size(); i += 20) {
        if (i > 0) y += scale * fp.h * 20 * (t.theta[i] + t.theta[i - 20]) / 2;
        double u = fp.table[i][1];
        if (i + 20 < fp.table.size()) u *= stretch_u;  // the edge node keeps U_e = 1
        col.push_back({y, 1 / t.theta[i], u, 0, t.theta[i]});
    }
    return col;
}

TEST(FlatPlateJudge, ExactLayerPassesAndADisturbedOneIsCaught) {
    struct Case {
        double stretch_u, cf_min, cf_max, profile_min, profile_max;
    };
    for (const Case c : {Case{1.0, 0, 2e-3, 0, 2e-3}, Case{1.05, 0.04, 0.06, 0.04, 0.06}}) {
        SCOPED_TRACE(c.stretch_u);
        test::verify::FlatPlateErrors E;
        test::verify::judge_plate_column(exact_column(0.5, 1e4, 2, c.stretch_u), 0.5, 1e4, 2, blasius(), E);
        EXPECT_GE(E.cf, c.cf_min);
        EXPECT_LE(E.cf, c.cf_max);
        EXPECT_GE(E.profile, c.profile_min);
        EXPECT_LE(E.profile, c.profile_max);
        if (c.stretch_u == 1.0) EXPECT_LE(E.displacement, 2e-3);
        else EXPECT_GE(E.displacement, 0.01);
    }
}

// The skin friction's readings. On the exact layer the similarity profile put through the
// stencil at the column's own heights reads what the column reads; a layer under a faster edge
// stream (U_e = 1.02: cf sqrt(Re_x) in free-stream units up by U_e^1.5) reads 0.664 again with
// the edge's state; and the stencil's own error on the similarity layer falls at least at second
// order with the rows' height.
TEST(FlatPlateJudge, SkinFrictionThroughTheStencil) {
    const double X = 0.5, RE = 1e4;
    {
        test::verify::FlatPlateErrors E;
        test::verify::judge_plate_column(exact_column(X, RE, 2, 1.0), X, RE, 2, blasius(), E);
        EXPECT_NEAR(E.cf_similarity, E.cf_signed, 1e-5);
        EXPECT_NEAR(E.cf_edge, E.cf_signed, 1e-5);
    }
    {
        const double s = 1.02, M = 0.3;
        auto col = exact_column(X / s, RE, M * s, 1.0);
        for (auto& p : col) p.u *= s;
        test::verify::FlatPlateErrors E;
        test::verify::judge_plate_column(col, X, RE, M, blasius(), E);
        EXPECT_NEAR(E.cf_signed, std::pow(s, 1.5) - 1, 2e-3);
        EXPECT_NEAR(E.cf_edge, 0, 2e-3);
    }
    // Wall, h and 2 h at x = 0.5 (the layer's eta = 8 is about 0.057 high there).
    const auto th = test::verify::plate_temperature(blasius(), 0.3, -1);
    const double Rex = RE * X;
    double last = 0;
    for (double h : {4e-3, 2e-3, 1e-3}) {
        const double slope = test::verify::wall_slope(0, 0, h, test::verify::similarity_speed(blasius(), th, X, Rex, h),
                                                      2 * h, test::verify::similarity_speed(blasius(), th, X, Rex, 2 * h));
        const double err = std::fabs(2 * th.theta_w / RE * slope * std::sqrt(Rex) / blasius().cf_sqrt_re() - 1);
        SCOPED_TRACE(h);
        if (last > 0) {
            EXPECT_LT(err, last / 4);
        }
        last = err;
    }
    EXPECT_LT(last, 1e-3);
}

}  // namespace

namespace flow_verification_plate_test {

// The characteristic data of the balances: sum over the waves of EIGV R L is the Jacobian of
// the normal flux (by central differences), sum of R L the identity; the incoming part of the
// flux vanishes at the outer state itself and at a supersonic outflow, and is the whole
// Jacobian's negative part applied to the difference otherwise.
TEST(PlateBalance, CharacteristicsSplitTheNormalFlux) {
    using test::verify::characteristics;
    using test::verify::incoming_flux;
    using test::verify::normal_flux;
    const double g = test::verify::kGamma;
    const std::array<double, 4> U{1.2, 0.9, -0.3, 8.5};
    for (const auto& [nx, ny] : {std::pair{1.0, 0.0}, std::pair{0.6, -0.8}}) {
        const auto k = characteristics(U, nx, ny);
        for (std::size_t j = 0; j < 4; ++j) {
            auto up = U, down = U;
            const double h = 1e-6 * std::max(1.0, std::fabs(U[j]));
            up[j] += h;
            down[j] -= h;
            const auto fu = normal_flux(up, nx, ny, g), fd = normal_flux(down, nx, ny, g);
            for (std::size_t i = 0; i < 4; ++i) {
                double a = 0, id = 0;
                for (std::size_t w = 0; w < 4; ++w) a += k.R[w][i] * k.lam[w] * k.L[w][j], id += k.R[w][i] * k.L[w][j];
                EXPECT_NEAR(a, (fu[i] - fd[i]) / (2 * h), 1e-6) << i << j;
                EXPECT_NEAR(id, i == j ? 1.0 : 0.0, 1e-12) << i << j;
            }
        }
    }
    // The outer state itself, and a supersonic outflow (every wave outgoing), add nothing.
    const std::array<double, 4> UINF{1, 1, 0, 1 / (g * (g - 1) * 0.09) + 0.5};
    for (double f : incoming_flux(UINF, UINF, 1, 0)) EXPECT_NEAR(f, 0, 1e-14);
    const std::array<double, 4> fast{1, 3, 0, 1 / (g * (g - 1)) + 4.5};  // Mach 3 along x
    for (double f : incoming_flux(fast, UINF, 1, 0)) EXPECT_EQ(f, 0);
}

// The total pressure's excess: nothing for the free stream, nor for the gas brought to rest
// from it isentropically (temperature 1 + (GAMMA - 1) M^2 / 2, density its 1/(GAMMA - 1)-th
// power); at low Mach number the incompressible Bernoulli sum dp + rho u du, in units of the
// dynamic pressure 1/2.
TEST(PlateBalance, TotalPressureExcess) {
    using test::verify::total_pressure_excess;
    const double g = test::verify::kGamma;
    for (double M : {0.3, 0.8, 2.0}) {
        EXPECT_NEAR(total_pressure_excess(1, 1, 0, 1, M), 0, 1e-12) << M;
        EXPECT_NEAR(total_pressure_excess(1, 0.6, 0.8, 1, M), 0, 1e-12) << M;  // the direction does not count
        const double T0 = 1 + (g - 1) / 2 * M * M;
        EXPECT_NEAR(total_pressure_excess(std::pow(T0, 1 / (g - 1)), 0, 0, T0, M), 0, 1e-12) << M;
    }
    // Mach 0.01: the pressure up by dp (rho U^2 = 1; p = rho T / (GAMMA M^2), here raised through
    // rho at constant T) and the speed down by du give Bernoulli's (dp + ((1 - du)^2 - 1) / 2) / (1/2).
    const double M = 0.01, dp = 1e-3, du = 2e-3;
    const double rho = 1 + dp * g * M * M;
    EXPECT_NEAR(total_pressure_excess(rho, 1 - du, 0, 1, M), 2 * dp + (1 - du) * (1 - du) - 1, 1e-6);
}

}  // namespace flow_verification_plate_test
