// Subsonic streams through open boundaries: a uniform stream that enters and leaves through
// open sides (all round, or a channel between symmetry lines) stays uniform to round-off over
// many steps without artificial viscosity, and a small smooth disturbance of it dies away
// instead of growing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_mesh_save.hpp"
#include "support/flow_verification.hpp"
#include "support/output_values.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace bostra_subsonic_stream_e2e {

namespace {

using test::verify::kGamma;

// The size of the disturbance: the momenta of the initial state are scaled by
// 1 + kBump exp(-((x - 1/2)^2 + (y - 1/2)^2) / 0.02), largest at the node in the middle.
constexpr double kBump = 0.01;

struct Case {
    const char* name;
    double RMACH;
    double ALPHA;
    std::array<int, 4> SIDES;  // bottom, right, top, left
    bool disturbed;
    // The bound of the final departure from the free stream, as a part of the disturbance.
    double remains = 0;
};

// The steps of a run: even, so that TAPE1 holds the last one. At CFL 1 on this mesh they run
// to a time of about 1.7 (Mach 0.3) or 1.2 (Mach 0.6), long enough for every wave to leave
// the square.
constexpr int kSteps = 60;

// The cards of the dialogue for the stream of C up to the step's parameters: a fresh start on the
// mesh RECOVERed from the project's dump with no artificial viscosity (no model has code 50),
// or with RESTART the restart from TAPE1; IUNFOR 0 dumps by direct access, 2 converts TAPE1
// into the text dump TAPE2.
std::string dialogue(const Case& c, int IUNFOR, bool RESTART) {
    auto num = test::verify::ShockTube::number;
    return std::string(c.disturbed && !RESTART ? "EVAL,BUMP\n" : "") + "CUSTOM\nFLOW\n" +
           test::FlowMeshFile{}.recover_cards() + "EXECUTE\nNRBREAKS=0\nIUNFOR=" + std::to_string(IUNFOR) +
           "\nPROBLEM=STREAM\nREYNOLD=1E10\nRMACH=" + num(c.RMACH) +
           "\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\nITIP=0\nLENBUF=10000\n" + (RESTART ? "IANS=1\n" : "IANS=0\nINIREF=0\n") +
           "ALPHA=" + num(c.ALPHA) +
           "\nBETA=0.5\nIVISCFL=50\nVISCOEFF=0\nISUPG=0\nASUPG=0\nCFL=1\nNOPENAL=0\nEPSPENAL=0.001\nEND\n";
}

// The largest departure of the new states of the dump's nodes from the free stream of Mach
// number M (density 1, velocity (1, 0)).
double departure(const std::vector<test::DumpNode>& nodes, double M) {
    const std::array<double, 4> want{1, 1, 0, 1 / (kGamma * (kGamma - 1) * M * M) + 0.5};
    double worst = 0;
    for (const auto& n : nodes)
        for (std::size_t k = 0; k < 4; ++k) worst = std::max(worst, std::fabs(n.U[k] - want[k]));
    return worst;
}

// What a run of C on the unit square of 8 x 8 elements (the stream along x) leaves: the
// DIFFMAX of every step and the last step's departure from the free stream.
struct Outcome {
    std::vector<double> DIFFMAX;
    double departure = 0;
};

Outcome run_stream(const Case& c, int STEPS = kSteps, const std::string& EXE = test::bostra_exe()) {
    test::BostraDir dir(test::verify::kFlowConfig);
    test::save_flow_mesh({.nx = 8, .ny = 8, .SIDES = c.SIDES, .MAP = test::maps::stretched(1.0 / 8, 1.0 / 8)});
    if (c.disturbed)
        test::write_file("decks/bump.eva", "ALPHA=1.+" + test::verify::ShockTube::number(kBump) +
                                               "*EXP(-((X-0.5)*(X-0.5)+(Y-0.5)*(Y-0.5))/0.02)\n");
    // The steps with direct-access dumps, then the last (TAPE1) converted to text (TAPE2).
    test::write_file("decks/flow.com", dialogue(c, 0, false) + "MAXTIME=" + std::to_string(STEPS) +
                                           "\nEPSCON=1E-30\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\nEND\nMAXTIME=0\nEND\nEND\nEND\n");
    Outcome o;
    auto r = test::run_program(EXE, "flow\n", {}, 60);
    EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    o.DIFFMAX = test::values_after(r.out, " DIFFMAX,DIFF/DT,NELNUM =");
    EXPECT_EQ(o.DIFFMAX.size(), static_cast<std::size_t>(STEPS));
    test::write_file("decks/flow.com", dialogue(c, 2, true) + "END\nEND\n");
    r = test::run_program(EXE, "flow\n", {}, 60);
    EXPECT_EQ(r.status, 0) << r.out;
    double TIME = 0;
    const auto nodes = test::dump_nodes("TAPE2", TIME);
    EXPECT_EQ(nodes.size(), 81u);
    o.departure = departure(nodes, c.RMACH);
    return o;
}

const std::array<int, 4> kOpen = {1, 1, 1, 1};

}  // namespace

// Every step changes a uniform stream by round-off only, and the last steps by no more than the
// first: a boundary that feeds round-off back grows it by a fixed factor a step.
TEST(BostraSubsonicStream, UniformStreamStaysUniformThroughOpenBoundaries) {
    const Case cases[] = {
        {"open all round, Mach 0.3, ALPHA 0.5", 0.3, 0.5, kOpen, false},
        {"open all round, Mach 0.3, ALPHA 1", 0.3, 1, kOpen, false},
        {"open all round, Mach 0.6, ALPHA 0.5", 0.6, 0.5, kOpen, false},
        {"open all round, Mach 0.6, ALPHA 1", 0.6, 1, kOpen, false},
        {"channel of symmetry lines 4, Mach 0.3, ALPHA 1", 0.3, 1, {4, 1, 4, 1}, false},
        {"channel of symmetry lines 5, Mach 0.6, ALPHA 0.5", 0.6, 0.5, {5, 1, 5, 1}, false},
        {"channel of symmetry lines 6, Mach 0.3, ALPHA 0.5", 0.3, 0.5, {6, 1, 6, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run_stream(c);
        if (o.DIFFMAX.size() != static_cast<std::size_t>(kSteps)) continue;
        double first = 0, last = 0;
        for (std::size_t k = 0; k < 10; ++k) {
            first = std::max(first, o.DIFFMAX[k]);
            last = std::max(last, o.DIFFMAX[o.DIFFMAX.size() - 1 - k]);
        }
        EXPECT_LE(first, 1e-13);
        EXPECT_LE(last, 10 * first);
        EXPECT_LE(o.departure, 1e-11);
    }
}

// The momenta scaled by 1 + 0.01 exp(-r^2/0.02) about the middle node: what is left once the
// waves have had time to leave is what the sides reflect.
TEST(BostraSubsonicStream, DisturbanceLeavesThroughOpenBoundaries) {
    const Case cases[] = {
        {"Mach 0.3, ALPHA 1", 0.3, 1, kOpen, true, 0.1},
        {"Mach 0.6, ALPHA 1", 0.6, 1, kOpen, true, 0.1},
        {"channel of symmetry lines 4, Mach 0.3, ALPHA 1", 0.3, 1, {4, 1, 4, 1}, true, 0.1},
        // The step of ALPHA 0.5 damps long waves only weakly: the disturbance must not grow.
        {"Mach 0.6, ALPHA 0.5", 0.6, 0.5, kOpen, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(run_stream(c).departure, c.remains * kBump);
    }
}

// The open boundary pulls each incoming wave of a subsonic side to the free stream with the
// weight DT |lambda| in the step's matrix. With half that weight a disturbed stream at Mach 0.3,
// open all round, grows by about 1.2 a step once the disturbance has left, and its pressure
// turns negative within about 80 steps. Over 150 steps (a time of about 4.4, several crossings
// of the square by every wave) the change of a step falls and what is left of the disturbance
// is far below its start, in both programs.
TEST(BostraSubsonicStream, DisturbedStreamOpenAllRoundDecaysOverLongRun) {
    constexpr int kLong = 150;
    const Case c{"Mach 0.3, ALPHA 1, open all round", 0.3, 1, kOpen, true};
    for (const auto& [name, exe] : {std::pair{"bostra", test::bostra_exe()}, std::pair{"quenby", test::quenby_exe()}}) {
        SCOPED_TRACE(name);
        const Outcome o = run_stream(c, kLong, exe);
        if (o.DIFFMAX.size() != static_cast<std::size_t>(kLong)) continue;
        double first = 0, last = 0;
        for (std::size_t k = 0; k < 10; ++k) {
            first = std::max(first, o.DIFFMAX[k]);
            last = std::max(last, o.DIFFMAX[o.DIFFMAX.size() - 1 - k]);
        }
        EXPECT_LT(last, 1e-5 * first);
        EXPECT_LT(o.departure, 1e-4 * kBump);
    }
}

}  // namespace bostra_subsonic_stream_e2e
