// The judgement of the oblique-shock runs, on text dumps written here of the exact flow (and
// of flows made wrong on purpose) sampled at the nodes of the ramp's mesh.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "support/flow_verification_oblique.hpp"
#include "support/tempdir.hpp"

namespace {

using test::verify::kGamma;
using test::verify::ObliqueRamp;

constexpr double kDeg = std::numbers::pi / 180;

// A flow made of the free stream ahead of the line through the ramp's foot at angle BETA and a
// uniform state behind it: density RHO, pressure P, speed SPEED along the direction TURN; the
// pressure at the point (DIP_X, DIP_Y), when given, DIP times the state's.
struct Field {
    double BETA, RHO, P, SPEED, TURN;
    double DIP_X = -1, DIP_Y = -1, DIP = 1;
    std::array<double, 4> at(double x, double y) const {
        const bool behind = (x - ObliqueRamp::FOOT) * std::sin(BETA) - y * std::cos(BETA) > 0;
        const bool dip = std::fabs(x - DIP_X) < 1e-9 && std::fabs(y - DIP_Y) < 1e-9;
        const double rho = behind ? RHO : 1, p = (behind ? P : ObliqueRamp{}.p_inf()) * (dip ? DIP : 1);
        const double u = behind ? SPEED * std::cos(TURN) : 1, v = behind ? SPEED * std::sin(TURN) : 0;
        return {rho, rho * u, rho * v, p / (kGamma - 1) + rho * (u * u + v * v) / 2};
    }
};

// The exact flow behind the shock: the oblique-shock ratios and the speed that keeps the total
// enthalpy of the free stream.
Field exact_field() {
    const auto ex = ObliqueRamp{}.exact();
    const double rho = ex.rho_ratio, p = ex.p_ratio * ObliqueRamp{}.p_inf();
    const double speed = std::sqrt(2 * (ObliqueRamp{}.enthalpy_inf() - kGamma / (kGamma - 1) * p / rho));
    return {ex.beta, rho, p, speed, ObliqueRamp{}.THETA};
}

// Writes a text dump of F at the nodes of the ramp's mesh of resolution N: one element block
// per node, which is all the dump's reader needs.
void write_dump(const std::string& path, const Field& F, int N) {
    std::vector<std::array<double, 2>> xy;
    const int columns = static_cast<int>(std::lround(ObliqueRamp::LENGTH * N));
    for (int i = 0; i <= columns; ++i)
        for (int j = 0; j <= N; ++j) {
            const double x = static_cast<double>(i) / N, f = ObliqueRamp{}.floor(x);
            xy.push_back({x, f + (1 - f) * j / N});
        }
    std::string s;
    auto put = [&s](double v) {
        char b[32];
        std::snprintf(b, sizeof b, " %.14e\n", v);
        s += b;
    };
    const auto nodes = static_cast<double>(xy.size());
    for (double v : {0.0, nodes, 4.0, 4.0, 7.5, 0.1}) put(v);
    for (int k = 0; k < 17; ++k) put(1);
    for (double v : {nodes, 0.0, nodes, nodes, 0.0}) put(v);
    for (int k = 0; k < 3; ++k) put(0);
    for (std::size_t n = 1; n <= xy.size(); ++n) put(static_cast<double>(n));
    for (std::size_t n = 1; n <= xy.size(); ++n) {
        put(100.0 * static_cast<double>(n));
        for (int k = 0; k < 9; ++k) put(0);
        put(xy[n - 1][0]);
        put(xy[n - 1][1]);
        for (double v : F.at(xy[n - 1][0], xy[n - 1][1])) put(v), put(v);
        put(0);
    }
    test::write_file(path, s);
}

TEST(ObliqueShockJudge, MeasuresTheDeparturesOfASampledFlow) {
    const Field exact = exact_field();
    struct Case {
        const char* what;
        Field F;
        double beta_error, p_error, rho_error, flow_angle;
    };
    Field steeper = exact, lower = exact, turned = exact, hotter = exact;
    steeper.BETA += 3 * kDeg;
    lower.P *= 0.9;
    turned.TURN += 0.5 * kDeg;
    hotter.RHO /= 1.2;  // the same pressure, the temperature and so the enthalpy up
    const std::vector<Case> cases{
        {"exact", exact, 0, 0, 0, 0},
        {"shock 3 degrees steeper", steeper, 3, 0, 0, 0},
        {"pressure 10% low", lower, 0, 0.1, 0, 0},
        {"flow turned 0.5 degrees more", turned, 0, 0, 0, 0.5},
        {"density 1/1.2 of the exact", hotter, 0, 0, 1 - 1 / 1.2, 0},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObliqueRamp ramp;
        ramp.N = 20;
        ramp.REFINE = 1;
        write_dump("TAPE2", c.F, ramp.resolution());
        const auto e = test::verify::judge_oblique(ramp, "TAPE2");
        EXPECT_DOUBLE_EQ(e.TIME, 7.5);
        EXPECT_GE(e.fitted, 15);
        // The crossings lie on the sampled shock within an element, so the fitted angle
        // only scatters.
        EXPECT_NEAR(e.beta_error, c.beta_error, 0.3);
        EXPECT_NEAR(e.p_error, c.p_error, 1e-12);
        EXPECT_NEAR(e.rho_error, c.rho_error, 1e-12);
        EXPECT_NEAR(e.rho_wedge_error, c.rho_error, 1e-12);
        EXPECT_NEAR(e.flow_angle, c.flow_angle, 1e-9);
        EXPECT_NEAR(e.p_ratio, c.F.P / ObliqueRamp{}.p_inf(), 1e-12);
        EXPECT_NEAR(e.p_ramp_max, c.F.P / ObliqueRamp{}.p_inf(), 1e-12);
    }
    // Total enthalpy: exact away from the shock (the free stream ahead, the ramp's state
    // behind), and the raised enthalpy of the hotter state behind the shock is seen.
    write_dump("TAPE2", exact, 40);
    ObliqueRamp ramp;
    ramp.N = 40;
    auto e = test::verify::judge_oblique(ramp, "TAPE2");
    EXPECT_LE(e.enthalpy_max, 1e-12);
    write_dump("TAPE2", hotter, 40);
    e = test::verify::judge_oblique(ramp, "TAPE2");
    const double raised = kGamma / (kGamma - 1) * exact.P * (1.2 - 1) / exact.RHO / ObliqueRamp{}.enthalpy_inf();
    EXPECT_NEAR(e.enthalpy_max, raised, 1e-12);
    EXPECT_GT(e.enthalpy_mean, 0.2 * raised);
    EXPECT_LT(e.enthalpy_mean, raised);
}

// The node of least entropy ahead of the shock: the free stream's (1) in the exact flow, and a
// node ahead of the shock at half the free stream's pressure, with its place.
TEST(ObliqueShockJudge, FindsTheLowestEntropyAheadOfTheShock) {
    test::TempDir dir;
    ObliqueRamp ramp;
    ramp.N = 40;
    Field F = exact_field();
    write_dump("TAPE2", F, 40);
    auto e = test::verify::judge_oblique(ramp, "TAPE2");
    EXPECT_NEAR(e.ahead_entropy, 1, 1e-12);
    // The node of column 20 (x = 0.5) and row 20, ahead of the shock (which crosses that row
    // near x = 0.9).
    F.DIP_X = 0.5;
    F.DIP_Y = ramp.floor(0.5) + (1 - ramp.floor(0.5)) * 20 / 40;
    F.DIP = 0.5;
    write_dump("TAPE2", F, 40);
    e = test::verify::judge_oblique(ramp, "TAPE2");
    EXPECT_NEAR(e.ahead_entropy, 0.5, 1e-12);
    EXPECT_NEAR(e.ahead_x, F.DIP_X, 1e-12);
    EXPECT_NEAR(e.ahead_y, F.DIP_Y, 1e-12);
    // Behind the shock (x = 1.2 near the ramp is past its crossing) the same dip is not ahead.
    F.DIP_X = 1.2;
    F.DIP_Y = ramp.floor(1.2) + (1 - ramp.floor(1.2)) * 4 / 40;
    write_dump("TAPE2", F, 40);
    e = test::verify::judge_oblique(ramp, "TAPE2");
    EXPECT_NEAR(e.ahead_entropy, 1, 1e-12);
}

// A dump of another mesh (the nodes of a coarser one) gives no shock angle rather than a
// wrong one.
TEST(ObliqueShockJudge, RefusesADumpOfAnotherMesh) {
    test::TempDir dir;
    write_dump("TAPE2", exact_field(), 10);
    ObliqueRamp ramp;
    ramp.N = 20;
    const auto e = test::verify::judge_oblique(ramp, "TAPE2");
    EXPECT_TRUE(std::isnan(e.beta));
    EXPECT_EQ(e.fitted, 0);
}

}  // namespace
