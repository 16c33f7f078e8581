// The advice of docs/bostra.md for a time-accurate flow, run as it stands: a moving shock is
// followed at ALPHA 1 with CFL 0.3 (the viscosity 312 at VISCOEFF 0.5), where the advice for a
// steady state (CFL 1) leaves a spike of density behind the shock and the shock a whole element
// late. Judged on the shock tube of the verification benchmark (densities 8 and 1, pressures in
// the ratio 10) against the exact Riemann solution.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/bostra_dir.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bostra_flow_advice_e2e {

namespace {

// The tube of N elements at CFL (ALPHA 1, VISCOEFF 0.5) run to the time N steps at CFL 0.3
// reach, judged on its last dump.
test::verify::ShockTubeErrors run_tube(int N, double CFL, int& status) {
    test::BostraDir dir(test::verify::kFlowConfig);
    test::verify::ShockTube c;
    c.N = N;
    c.ALPHA = 1;
    c.CFL = CFL;
    c.VISCOEFF = 0.5;
    c.MAXTIME = static_cast<int>(std::lround(0.3 * N / CFL));
    test::write_file("decks/tube.eva", c.eval_file());
    c.save_mesh();
    test::write_file("decks/flow.com", c.deck());
    const auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 120);
    status = r.status;
    const std::string last = r.out.rfind(" STORING IN TAPE1") > r.out.rfind(" STORING IN TAPE2") ? "TAPE1" : "TAPE2";
    return test::verify::judge_shock_tube(c, last);
}

}  // namespace

// At the advised CFL 0.3 the density behind the shock stays within 1 per cent of the exact
// plateau and the shock within half an element of its place; at CFL 1 the same tube, to the
// same time, overshoots the plateau by more than 10 per cent and the shock lags by more than
// three quarters of an element.
TEST(BostraFlowAdvice, ATimeAccurateFlowTakesCfl03) {
    constexpr int N = 80;
    int status = -1;
    const auto advised = run_tube(N, 0.3, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(advised.TIME, 0.23717082650057, 1e-9);
    EXPECT_LT(std::fabs(advised.spike), 0.01) << advised.spike;
    EXPECT_LT(std::fabs(advised.shock_lag) * N, 0.5) << advised.shock_lag * N;
    EXPECT_LT(advised.mass, 1e-9);
    const auto steady = run_tube(N, 1, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(steady.TIME, advised.TIME, 1e-9);
    EXPECT_GT(steady.spike, 0.10) << steady.spike;
    EXPECT_GT(steady.shock_lag * N, 0.75) << steady.shock_lag * N;
}

}  // namespace bostra_flow_advice_e2e
