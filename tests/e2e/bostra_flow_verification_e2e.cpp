// Whole flow runs judged against exact flows: a uniform free stream that must survive fresh
// starts, restarts and both dump encodings unchanged, and a shock tube whose state approaches
// the exact solution of its Riemann problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/exact_flows.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/output_values.hpp"
#include "support/text_search.hpp"

namespace bostra_flow_verification_e2e {

namespace {

namespace fs = std::filesystem;
using test::has;

using test::verify::kGamma;

const std::string& kConfig = test::verify::kFlowConfig;

const std::string kLeave = "END\nEND\nEND\n";

// Runs bostra on project "flow" whose deck is DECK.
test::RunResult run(const std::string& deck, int timeout = 60) {
    test::write_file("decks/flow.com", deck);
    return test::run_program(test::bostra_exe(), "flow\n", {}, timeout);
}

// The cards of the dialogue up to the restart or fresh-start choice, for a stream of Mach
// number RMACH, with the impinging-shock cards SHOCK (empty: none).
std::string head(int IUNFOR, int IANS, const std::string& RMACH, const std::string& SHOCK = "") {
    return "EXECUTE\nNRBREAKS=0\nIUNFOR=" + std::to_string(IUNFOR) + "\nPROBLEM=VERIFY\nREYNOLD=1E10\nRMACH=" + RMACH +
           "\nTHETAINF=1\nTHETABOD=1\n" + (SHOCK.empty() ? "IMPSHOCK=0\n" : "IMPSHOCK=1\n" + SHOCK) +
           "ITIP=0\nLENBUF=10000\nIANS=" + std::to_string(IANS) + "\n";
}

std::string step_parameters(const std::string& CFL, const std::string& VISCOEFF = "0.5") {
    return "ALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=" + VISCOEFF + "\nISUPG=0\nASUPG=0\nCFL=" + CFL +
           "\nNOPENAL=0\nEPSPENAL=0.001\n";
}

std::string loop(int MAXTIME) {
    return "MAXTIME=" + std::to_string(MAXTIME) + "\nEPSCON=1E-30\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\n";
}


// A channel [0, 3] x [0, 1] of two regions split by the slanted line from (1, 0) to (1.5, 1),
// 4 x 2 elements each, so most elements are general quadrilaterals; slip walls (boundary
// 4) below and above, open (boundary 1) at both ends.
const std::string kChannel =
    "CUSTOM\nFLOW\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,3\n0,0,1,0,1.5,1,0,1\nPOINT=4,IJ=1,1,5,3,REGION=2\n"
    "1,0,3,0,3,1,1.5,1\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=2\nLINEAR,1,1,REGION=1\nLINEAR,1,1,REGION=2\nEND\n"
    "BOUNDARY\nBOUNDARY=4\nREGION=1\nIJ=1,1,5,1\nIJ=1,3,5,3\nREGION=2\nIJ=1,1,5,1\nIJ=1,3,5,3\nBOUNDARY=1\nIJ=5,1,5,3\n"
    "REGION=1\nIJ=1,1,1,3\nEND\nEND\n";

// The largest departure of the new and old states of the dump's nodes from the free stream of
// Mach number M.
double departure_from_free_stream(const std::vector<test::DumpNode>& nodes, double M) {
    const std::array<double, 4> want{1, 1, 0, 1 / (kGamma * (kGamma - 1) * M * M) + 0.5};
    double worst = 0;
    for (const auto& n : nodes)
        for (int k = 0; k < 4; ++k)
            worst = std::max({worst, std::fabs(n.U[static_cast<std::size_t>(k)] - want[static_cast<std::size_t>(k)]),
                              std::fabs(n.Uold[static_cast<std::size_t>(k)] - want[static_cast<std::size_t>(k)])});
    return worst;
}

}  // namespace

// Fresh start of two steps with text dumps (the second in TAPE1), the text converted to
// direct access, a restart from it with direct-access dumps, and that converted back to text:
// the stream is the same everywhere after every step, and the time goes on from the dumped one.
TEST(BostraFlowVerification, UniformStreamStaysUnchangedThroughRestartsAndBothEncodings) {
    test::BostraDir dir(kConfig);
    const std::string M = "2";
    auto r = run(kChannel + head(1, 0, M) + "INIREF=0\n" + step_parameters("0.5") + "END\n" + loop(2) + "END\nMAXTIME=0\n" +
                 kLeave);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto dt = test::values_after(r.out, " DTNEW=");
    ASSERT_EQ(dt.size(), 1u);
    double TIME = 0, DT = 0;
    auto nodes = test::dump_nodes("TAPE1", TIME, &DT);
    // 5 x 3 + 4 x 3 vertices and no other nodes of linear elements.
    EXPECT_EQ(nodes.size(), 27u);
    EXPECT_NEAR(TIME, 2 * dt[0], 1e-13);
    EXPECT_LE(departure_from_free_stream(nodes, 2), 1e-12);

    // Text to direct access; the direct-access dump is the restart's TAPE1.
    r = run(kChannel + head(1, 1, M) + step_parameters("0.5") + kLeave);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(has(r.out, " dumping out...\n")) << r.out;
    fs::rename("TAPE2", "TAPE1");
    r = run(kChannel + head(0, 1, M) + step_parameters("0.5") + "IREFIN=0\nEND\nIADAPT=0\nIUPDT=1\n" + loop(2) +
            "END\nMAXTIME=0\n" + kLeave);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(test::values_after(r.out, " TIME STEP NUMBER = ").size(), 2u);
    const auto changes = test::values_after(r.out, " DIFFMAX,DIFF/DT,NELNUM =");
    ASSERT_EQ(changes.size(), 2u);
    for (double d : changes) EXPECT_LE(std::fabs(d), 1e-10);
    const auto steps = test::values_after(r.out, " DT, DTOLD =");
    ASSERT_EQ(steps.size(), 2u);

    // The last dump (TAPE1 after the second step) back to text.
    r = run(kChannel + head(2, 1, M) + step_parameters("0.5") + kLeave);
    ASSERT_EQ(r.status, 0) << r.out;
    double TIME2 = 0;
    nodes = test::dump_nodes("TAPE2", TIME2);
    EXPECT_EQ(nodes.size(), 27u);
    EXPECT_NEAR(TIME2, TIME + steps[0] + steps[1], 1e-13);
    EXPECT_LE(departure_from_free_stream(nodes, 2), 1e-12);
}

// Runs the shock tube C on its mesh and judges its last dump; the run must take C.MAXTIME steps
// of the one DT it prints and end at MAXTIME DT.
test::verify::ShockTubeErrors run_tube(const test::verify::ShockTube& c) {
    test::write_file("decks/tube.eva", c.eval_file());
    c.save_mesh();
    const auto r = run(c.deck());
    EXPECT_EQ(r.status, 0) << r.out;
    const auto stored = test::values_after(r.out, " TIME STEP NUMBER = ");
    EXPECT_EQ(stored.size(), static_cast<std::size_t>(c.MAXTIME)) << r.out;
    std::string last;
    {
        std::istringstream in(r.out);
        for (std::string l; std::getline(in, l);)
            if (l.rfind(" STORING IN TAPE", 0) == 0) last = l.substr(12);
    }
    if (last.empty()) {
        ADD_FAILURE() << "no dump stored\n" << r.out;
        return {};
    }
    const auto e = test::verify::judge_shock_tube(c, last);
    const auto dt = test::values_after(r.out, " DTNEW=");
    EXPECT_EQ(dt.size(), 1u);
    if (!dt.empty()) {
        EXPECT_NEAR(e.TIME, c.MAXTIME * dt[0], 1e-12);
    }
    return e;
}

// The flow stays one-dimensional and the closed tube keeps its mass and energy.
void expect_one_dimensional_and_conservative(const test::verify::ShockTubeErrors& e) {
    EXPECT_LE(e.v_max, 1e-9);
    EXPECT_LE(e.y_spread, 1e-9);
    EXPECT_LE(e.mass, 1e-10);
    EXPECT_LE(e.energy, 1e-10);
}

// The shock tube on its coarsest mesh with the Lapidus viscosity and half the verified time:
// a short run whose dumped state lies near the exact solution of the Riemann problem at the
// dumped time, with the bounds this mesh reaches.
TEST(BostraFlowVerification, ShockTubeApproachesTheExactRiemannSolution) {
    test::BostraDir dir(kConfig);
    test::verify::ShockTube c;
    c.IVISCFL = 1;
    c.VISCOEFF = 1;
    c.X0 = 0.5;
    c.MAXTIME = 10;
    const auto e = run_tube(c);
    // The bounds this mesh of 20 elements reaches (h = 0.05; the waves have moved 0.2 at most).
    EXPECT_LE(e.l1_density, 0.21);
    EXPECT_LE(e.shock, 0.01);
    EXPECT_LE(e.contact, 0.0125);
    EXPECT_LE(e.fan, 0.01);
    // The means over the middle halves of the star region's plateaus.
    EXPECT_LE(e.rho_star_left, 0.02);
    EXPECT_LE(e.rho_star_right, 0.01);
    EXPECT_LE(e.p_star, 0.15);
    EXPECT_LE(e.u_star, 0.01);
    expect_one_dimensional_and_conservative(e);
}

// The shock tube as the verification benchmark runs it, on its coarsest mesh: the residual-based
// viscosity, the waves spread over half the tube. The bounds this mesh of 20 elements reaches.
TEST(BostraFlowVerification, ShockTubeWithResidualViscosityApproachesTheExactRiemannSolution) {
    test::BostraDir dir(kConfig);
    const test::verify::ShockTube c;
    const auto e = run_tube(c);
    // DT from the initial state: CFL h over the fastest signal, the sound in the dense gas.
    const auto& L = test::verify::ShockTube::left;
    EXPECT_NEAR(e.TIME, c.MAXTIME * c.CFL * c.height() / std::sqrt(kGamma * L.p / L.rho), 1e-12);
    EXPECT_LE(e.l1_density, 0.26);
    EXPECT_LE(e.shock, 0.007);
    EXPECT_LE(e.contact, 0.031);
    EXPECT_LE(e.fan, 0.018);
    EXPECT_LE(e.dev_rho_star_left, 0.14);
    EXPECT_LE(e.dev_rho_star_right, 0.25);
    EXPECT_LE(e.dev_p_star, 0.09);
    EXPECT_LE(e.dev_u_star, 0.03);
    EXPECT_LE(e.p_star, 0.009);
    EXPECT_LE(e.u_star, 0.007);
    expect_one_dimensional_and_conservative(e);
}

}  // namespace bostra_flow_verification_e2e
