// Solid walls and symmetry lines of inviscid flow runs: a closed box whose slip walls (and
// symmetry lines) meet at corners keeps its mass and energy, whatever the artificial viscosity
// does along its sides and whichever solver takes the steps.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_mesh_save.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace bostra_flow_walls_e2e {

namespace {

using test::verify::kGamma;

// A parallelogram box of NX x NY builder squares with the boundary numbers SIDES (bottom,
// right, top, left): node (X, Y) of the builder lies at A (X, Y), A = R(TURN) [[h, SHEAR h],
// [0, h]] with h = 1 / NX.
struct Box {
    int NX = 8, NY = 8;
    std::array<int, 4> SIDES = {3, 3, 3, 3};
    double SHEAR = 0, TURN = 0;
    double h() const { return 1.0 / NX; }
    std::array<double, 2> place(double X, double Y) const {
        const double x = h() * (X + SHEAR * Y), y = h() * Y;
        return {std::cos(TURN) * x - std::sin(TURN) * y, std::sin(TURN) * x + std::cos(TURN) * y};
    }
    // The builder's (X, Y) of the point (x, y).
    std::array<double, 2> reference(double x, double y) const {
        const double a = std::cos(TURN) * x + std::sin(TURN) * y, b = -std::sin(TURN) * x + std::cos(TURN) * y;
        return {(a - SHEAR * b) / h(), b / h()};
    }
    // The line of the density step, ASHOCK x + BSHOCK y + CSHOCK = 0: the diagonal X + Y =
    // (NX + NY + 1) / 2 of the builder's grid, halfway between two diagonals of nodes, so that
    // no node lies on it and the integrals of the nodal state are those of the step itself.
    std::array<double, 3> step_line() const {
        const double c = std::cos(TURN), s = std::sin(TURN);
        return {(c - (1 - SHEAR) * s) / h(), (s + (1 - SHEAR) * c) / h(), -(NX + NY + 1) / 2.0};
    }
    bool below(double x, double y) const {
        const auto [A, B, C] = step_line();
        return A * x + B * y + C <= 0;
    }
};

// The integrals of density and total energy over the box: bilinear elements on an affine map,
// so the trapezoidal rule on the builder's grid times the map's determinant is exact.
std::array<double, 2> box_integrals(const Box& b, const std::vector<test::DumpNode>& nodes) {
    std::array<double, 2> sum{};
    for (const auto& n : nodes) {
        const auto [X, Y] = b.reference(n.x, n.y);
        const auto i = std::lround(X), j = std::lround(Y);
        const double w = (i == 0 || i == b.NX ? 0.5 : 1.0) * (j == 0 || j == b.NY ? 0.5 : 1.0);
        sum[0] += w * n.U[0];
        sum[1] += w * n.U[3];
    }
    return {sum[0] * b.h() * b.h(), sum[1] * b.h() * b.h()};
}

// The free stream (density 1, speed 1, Mach RMACH) above the step line and, below it, density
// RO21 at the relative Mach number RMACH21 and temperature THETA21, both with their momenta
// zeroed by the user variable ALPHA: gas at rest whose total energy keeps the stream's.
constexpr double RMACH = 0.5;
struct Step {
    double RO21 = 8, RMACH21 = 1, THETA21 = 1.25;
};

// How the steps are taken.
struct Run {
    std::string exe;
    int ISOLVER = 1;  // 1 frontal, 2 GMRES over block-Jacobi subdomains of 2 x 2 elements
    int MAXTIME = 200;
    int IVISCFL = 1;
    Step step;
};

std::array<double, 4> initial_state(const Step& s, bool below) {
    const double rho = below ? s.RO21 : 1, p = (below ? s.THETA21 * s.RO21 : 1) / (kGamma * RMACH * RMACH);
    const double q2 = below ? s.RMACH21 * s.RMACH21 * s.THETA21 : 1;
    return {rho, 0, 0, p / (kGamma - 1) + rho * q2 / 2};
}

std::string deck(const Box& b, const Run& r) {
    using test::verify::ShockTube;
    const auto [A, B, C] = b.step_line();
    const Step& s = r.step;
    const std::string subdomains = r.ISOLVER == 2 ? "K2=2\nL2=2\nIWS=0\n" : "";
    return "EVAL,BOX\nCUSTOM\nFLOW\n" + test::FlowMeshFile{}.recover_cards() +
           "EXECUTE\nNRBREAKS=0\nIUNFOR=1\nPROBLEM=BOX\nREYNOLD=1E10\nRMACH=" + ShockTube::number(RMACH) +
           "\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=1\nASHOCK=" + ShockTube::number(A) + "\nBSHOCK=" + ShockTube::number(B) +
           "\nCSHOCK=" + ShockTube::number(C) + "\nRO21=" + ShockTube::number(s.RO21) + "\nRMACH21=" +
           ShockTube::number(s.RMACH21) + "\nTHETA21=" + ShockTube::number(s.THETA21) +
           "\nANGLE=0\nITIP=0\nLENBUF=10000\nIANS=0\nINIREF=0\nALPHA=0.5\nBETA=0.5\nIVISCFL=" +
           std::to_string(r.IVISCFL) + "\nVISCOEFF=1\nISUPG=0\nASUPG=0\nCFL=0.5\nNOPENAL=0\nEPSPENAL=0.001\nEND\nMAXTIME=" +
           std::to_string(r.MAXTIME) + "\nEPSCON=1E-30\nISOLVER=" + std::to_string(r.ISOLVER) +
           "\nGMRESEPS=1E-13\nIAVE=0\n" + subdomains + "END\nMAXTIME=0\nEND\nEND\nEND\n";
}

// The relative changes of mass and energy of box B after the steps R, or {-1, -1} when the run
// failed (reported).
std::array<double, 2> run_box(const Box& b, const Run& r) {
    test::BostraDir dir(test::verify::kFlowConfig);
    test::FlowMesh m{b.NX, b.NY, b.SIDES, [b](double X, double Y) { return b.place(X, Y); }, {}};
    test::save_flow_mesh(m);
    test::write_file("decks/box.eva", "ALPHA=0.\n");
    test::write_file("decks/flow.com", deck(b, r));
    const auto res = test::run_program(r.exe, "flow\n", {}, 120);
    if (res.status != 0) {
        ADD_FAILURE() << "status " << res.status << "\n" << res.out;
        return {-1, -1};
    }
    std::string last;
    int steps = 0;
    std::istringstream in(res.out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(" STORING IN TAPE", 0) == 0) last = l.substr(12), ++steps;
    if (steps < r.MAXTIME) {
        ADD_FAILURE() << steps << " dumps\n" << res.out;
        return {-1, -1};
    }
    double TIME = 0;
    const auto nodes = test::dump_nodes(last, TIME);
    const auto now = box_integrals(b, nodes);
    std::vector<test::DumpNode> start = nodes;
    for (auto& n : start) n.U = initial_state(r.step, b.below(n.x, n.y));
    const auto before = box_integrals(b, start);
    return {std::fabs(now[0] / before[0] - 1), std::fabs(now[1] / before[1] - 1)};
}

}  // namespace

// Closed boxes of slip walls (boundary 3) and symmetry lines (boundary 4), gas at rest with a
// density step along a diagonal: a scheme that carries nothing through its walls and lines keeps
// mass and energy to rounding, at right-angled corners where a wall meets a line, at the
// corners of walls alone, and at the obtuse and acute corners of a slanted box; in both
// programs and with both solvers.
TEST(BostraFlowWalls, ClosedBoxesKeepMassAndEnergy) {
    struct Case {
        const char* name;
        Box box;
        int IVISCFL;
        Step step;
        double frontal, gmres;  // bounds of the relative changes of mass and energy
    };
    // The slanted box with the classical Lapidus viscosity (different coefficients along x and
    // y, so its tensor is not isotropic along a slanted wall) and with Morgan's (a tensor along
    // the gradient of the speed).
    const Box slanted{8, 4, {3, 3, 3, 3}, 0.4, 0.3};
    const Box symmetric{8, 8, {3, 4, 3, 4}, 0, 0};
    const std::vector<Case> boxes{
        // A corner whose line carried mass and energy lost 2.5e-3 of the mass in 200 steps
        // (1.2e-3 in 50 GMRES steps; 3.8e-4 and 1.4e-4 with the weaker step). The lines' own
        // mass and energy terms away from the corners (the flux of the normal velocity their
        // penalty leaves, and the artificial viscosity's tangential term) still carry about
        // 1e-9 over 200 steps and a few 1e-10 over 50.
        {"walls and symmetry lines", symmetric, 1, {}, 3e-9, 1e-9},
        {"walls and symmetry lines, density step at nearly even pressure", symmetric, 1, {2, 0, 0.5}, 3e-10, 3e-11},
        {"walls", {8, 8, {3, 3, 3, 3}, 0, 0}, 1, {}, 1e-11, 1e-11},
        {"slanted walls", slanted, 1, {}, 1e-11, 1e-11},
        {"slanted walls, Morgan's viscosity", slanted, 2, {}, 1e-11, 1e-11},
    };
    for (const auto& [exe, program] : {std::pair{test::bostra_exe(), "bostra"}, std::pair{test::quenby_exe(), "quenby"}})
        for (const auto& [ISOLVER, MAXTIME] : {std::pair{1, 200}, std::pair{2, 50}})
            for (const Case& c : boxes) {
                SCOPED_TRACE(std::string(program) + ", ISOLVER " + std::to_string(ISOLVER) + ", " + c.name);
                const auto d = run_box(c.box, {exe, ISOLVER, MAXTIME, c.IVISCFL, c.step});
                const double bound = ISOLVER == 1 ? c.frontal : c.gmres;
                EXPECT_GE(d[0], 0);
                EXPECT_LE(d[0], bound);
                EXPECT_LE(d[1], bound);
            }
}

}  // namespace bostra_flow_walls_e2e
