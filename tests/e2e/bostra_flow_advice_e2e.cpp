// The advice of docs/bostra.md for a time-accurate flow, run as it stands: a moving shock is
// followed at ALPHA 1 with CFL 0.3 (the viscosity 312 at VISCOEFF 0.5), where the advice for a
// steady state (CFL 1) leaves a spike of density behind the shock and the shock a whole element
// late. Judged on the shock tube of the verification benchmark (densities 8 and 1, pressures in
// the ratio 10) against the exact Riemann solution.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/bostra_dir.hpp"
#include "support/docs_deck.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bostra_flow_advice_e2e {

namespace {

// The tube of 80 elements that the page starts from gas at rest: its EVAL file and its answers to
// the impinging shock's questions, read from the page, in place of the tube builder's own.
constexpr int kPageN = 80;

// Writes the tube C (of kPageN elements) into the current folder, started as the page shows.
void write_page_tube(const test::verify::ShockTube& c) {
    std::string deck = c.deck();
    const auto from = deck.find("IMPSHOCK=1\n"), to = deck.find("ANGLE=0\n");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    deck.replace(from, to + 8 - from, test::docs_deck("docs/bostra.md", "tube-start"));
    test::write_file("decks/tube.eva", test::docs_deck("docs/bostra.md", "tube-eval"));
    c.save_mesh();
    test::write_file("decks/flow.com", deck);
}

// The tube of kPageN elements at CFL (ALPHA 1, VISCOEFF 0.5) run for MAXTIME steps (by default
// to the time kPageN steps at CFL 0.3 reach); the exit status and the name of its last dump.
std::string run_tube(double CFL, int& status, int MAXTIME = 0) {
    test::verify::ShockTube c;
    c.N = kPageN;
    c.ALPHA = 1;
    c.CFL = CFL;
    c.VISCOEFF = 0.5;
    c.MAXTIME = MAXTIME > 0 ? MAXTIME : static_cast<int>(std::lround(0.3 * kPageN / CFL));
    write_page_tube(c);
    const auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 120);
    status = r.status;
    const auto tape1 = r.out.rfind(" STORING IN TAPE1"), tape2 = r.out.rfind(" STORING IN TAPE2");
    return tape1 != std::string::npos && (tape2 == std::string::npos || tape1 > tape2) ? "TAPE1" : "TAPE2";
}

test::verify::ShockTubeErrors judge_tube(double CFL, int& status) {
    test::BostraDir dir(test::verify::kFlowConfig);
    test::verify::ShockTube c;
    c.N = kPageN;
    const std::string last = run_tube(CFL, status);
    return test::verify::judge_shock_tube(c, last);
}

}  // namespace

// At the advised CFL 0.3 the density behind the shock stays within 1 per cent of the exact
// plateau and the shock within half an element of its place; at CFL 1 the same tube, to the
// same time, overshoots the plateau by more than 10 per cent and the shock lags by more than
// three quarters of an element.
TEST(BostraFlowAdvice, ATimeAccurateFlowTakesCfl03) {
    constexpr int N = kPageN;
    int status = -1;
    const auto advised = judge_tube(0.3, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(advised.TIME, 0.23717082650057, 1e-9);
    EXPECT_LT(std::fabs(advised.spike), 0.01) << advised.spike;
    EXPECT_LT(std::fabs(advised.shock_lag) * N, 0.5) << advised.shock_lag * N;
    EXPECT_LT(advised.mass, 1e-9);
    const auto steady = judge_tube(1, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(steady.TIME, advised.TIME, 1e-9);
    EXPECT_GT(steady.spike, 0.10) << steady.spike;
    EXPECT_GT(steady.shock_lag * N, 0.75) << steady.shock_lag * N;
}

// The page's start of the tube: after the first step the tube's ends, which the jump has not
// reached, hold the gas at rest with the densities 8 and 1 and the pressures its total energy
// gives, (GAMMA - 1) E: 64/7 and 32/35, not 8 x 1.25 / GAMMA and 1 / GAMMA.
TEST(BostraFlowAdvice, ThePagesStartOfGasAtRestKeepsItsTotalEnergy) {
    test::BostraDir dir(test::verify::kFlowConfig);
    int status = -1;
    const std::string last = run_tube(0.3, status, 1);
    ASSERT_EQ(status, 0);
    double TIME = 0;
    const auto nodes = test::dump_nodes(last, TIME);
    int ends = 0;
    for (const auto& n : nodes) {
        if (n.x != 0 && n.x != 1) continue;
        ++ends;
        SCOPED_TRACE(n.x);
        const double rho = n.x == 0 ? 8 : 1, p = n.x == 0 ? 64.0 / 7 : 32.0 / 35;
        EXPECT_NEAR(n.U[0], rho, 1e-12 * rho);
        EXPECT_NEAR(n.U[1], 0, 1e-12);
        EXPECT_NEAR(n.U[2], 0, 1e-12);
        // To the program's GAMMA, the single-precision 1.4.
        EXPECT_NEAR((test::verify::kGamma - 1) * n.U[3], p, 1e-8 * p);
    }
    EXPECT_EQ(ends, 4);  // two nodes at each end
}

}  // namespace bostra_flow_advice_e2e
