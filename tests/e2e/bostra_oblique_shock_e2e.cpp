// A whole flow run judged against an exact flow: a Mach 2 stream over a 10 degree ramp
// settles behind an attached oblique shock whose angle and jump follow the oblique-shock
// relations, and the steady state hardly depends on the time step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/flow_verification.hpp"
#include "support/flow_verification_oblique.hpp"

namespace bostra_oblique_shock_e2e {

// The coarsest mesh (10 x 10 elements per unit of length, 120 in all, built by the tests'
// mesh builder, SAVEd and RECOVERed by the run) at two Courant numbers, with both solvers and
// in both programs, each run until DIFFMAX has fallen by more than four orders. The bounds are
// those this mesh reaches.
TEST(BostraObliqueShock, RampFlowSettlesOnTheExactObliqueShock) {
    struct Case {
        const char* what;
        double CFL;
        int MAXTIME;
        double wall_entropy;  // the most the wall nodes' mean entropy ratio may reach
        int ISOLVER;          // 1 frontal, 2 GMRES
        std::string exe;
    };
    const std::vector<Case> cases{{"CFL 2", 2, 150, 1.02, 1, test::bostra_exe()},
                                  {"CFL 4", 4, 100, 1.025, 1, test::bostra_exe()},
                                  {"CFL 2, GMRES", 2, 150, 1.02, 2, test::bostra_exe()},
                                  {"CFL 2, quenby", 2, 150, 1.02, 1, test::quenby_exe()}};
    std::vector<test::verify::ObliqueErrors> got;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::BostraDir dir(test::verify::kFlowConfig);
        test::verify::ObliqueRamp c;
        c.CFL = k.CFL;
        c.MAXTIME = k.MAXTIME;
        c.ISOLVER = k.ISOLVER;
        c.exe = k.exe;
        const auto r = test::verify::run_ramp(c, 120);
        ASSERT_TRUE(r.ok) << r.failure;
        ASSERT_EQ(r.DIFFMAX.size(), static_cast<std::size_t>(k.MAXTIME)) << r.out;
        EXPECT_LT(r.DIFFMAX.back(), 1e-4 * r.DIFFMAX.front());
        const auto& e = r.errors;
        const auto ex = c.exact();
        EXPECT_GE(e.fitted, 4);
        EXPECT_LE(e.beta_error, 0.15);  // degrees; the exact angle is 39.3 degrees
        EXPECT_LE(e.p_error, 0.012);
        EXPECT_LE(e.rho_error, 0.01);
        EXPECT_LE(e.rho_wedge_error, 0.015);
        EXPECT_LE(e.flow_angle, 2e-4);  // degrees
        EXPECT_LE(e.enthalpy_mean, 2e-3);
        EXPECT_LE(e.enthalpy_max, 0.02);
        // The wall nodes carry the entropy of the shock: the foot, where the symmetry line
        // meets the ramp and the two share the averaged normal, is no stagnation point.
        const double exact_entropy = ex.p_ratio / std::pow(ex.rho_ratio, test::verify::kGamma);
        EXPECT_GE(e.wall_entropy, exact_entropy - 0.002);
        EXPECT_LE(e.wall_entropy, k.wall_entropy);
        got.push_back(e);
    }
    // The plateau behind the shock is nearly the same at both time steps (the artificial
    // viscosity grows with the time step).
    ASSERT_EQ(got.size(), cases.size());
    EXPECT_LE(std::fabs(got[0].p_ratio - got[1].p_ratio) / got[0].p_ratio, 0.002);
    EXPECT_LE(std::fabs(got[0].rho_ratio - got[1].rho_ratio) / got[0].rho_ratio, 0.005);
    EXPECT_LE(std::fabs(got[0].beta - got[1].beta), 1.0);
}

// The same ramp with its floor a wall like the ramp: the foot, a corner of walls, takes the
// averaged normal, and both wall numbers settle to the same flow (2 starts with the gas at rest
// on the wall's vertices, 3 from the free stream).
TEST(BostraObliqueShock, AFloorOfEitherWallNumberGivesTheSameFlow) {
    std::vector<test::verify::ObliqueErrors> got;
    for (const int FLOOR : {2, 3}) {
        SCOPED_TRACE(FLOOR);
        test::BostraDir dir(test::verify::kFlowConfig);
        test::verify::ObliqueRamp c;
        c.FLOOR = FLOOR;
        c.MAXTIME = 150;
        const auto r = test::verify::run_ramp(c, 120);
        ASSERT_TRUE(r.ok) << r.failure;
        const auto& e = r.errors;
        EXPECT_LE(e.beta_error, 0.15);
        EXPECT_LE(e.p_error, 0.012);
        EXPECT_LE(e.rho_error, 0.01);
        EXPECT_LE(e.wall_entropy, 1.02);
        got.push_back(e);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0].p_ratio, got[1].p_ratio, 1e-6);
    EXPECT_NEAR(got[0].rho_ratio, got[1].rho_ratio, 1e-6);
    EXPECT_NEAR(got[0].wall_entropy, got[1].wall_entropy, 1e-6);
}

}  // namespace bostra_oblique_shock_e2e
