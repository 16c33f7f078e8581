// Test support: a closed box of slip walls and symmetry lines holding gas at rest with a step
// of pressure or density along a diagonal, run by bostra; a scheme that carries nothing through
// its walls and lines keeps the box's mass and energy to rounding. Shared by the end-to-end test
// of walls and the verification benchmark, which refines the box.
//
// Tests that include this link test_support, test_bostra_dbase and bostra_restart.
#pragma once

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

namespace test::verify {

// A parallelogram box of NX x NY builder squares with the boundary numbers SIDES (bottom,
// right, top, left), every square split into four REFINE times: node (X, Y) of the builder
// lies at A (X, Y), A = R(TURN) [[h, SHEAR h], [0, h]] with h = 1 / NX.
struct Box {
    int NX = 8, NY = 8;
    std::array<int, 4> SIDES = {3, 3, 3, 3};
    double SHEAR = 0, TURN = 0;
    int REFINE = 0;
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
    // The line of the step, ASHOCK x + BSHOCK y + CSHOCK = 0: the diagonal X + Y = (NX + NY) / 2
    // + 2^-(REFINE+1) of the builder's grid, halfway between two diagonals of nodes of the
    // refined mesh, so that no node lies on it and the integrals of the nodal state are those of
    // the step itself.
    std::array<double, 3> step_line() const {
        const double c = std::cos(TURN), s = std::sin(TURN);
        return {(c - (1 - SHEAR) * s) / h(), (s + (1 - SHEAR) * c) / h(),
                -((NX + NY) / 2.0 + std::ldexp(1.0, -(REFINE + 1)))};
    }
    bool below(double x, double y) const {
        const auto [A, B, C] = step_line();
        return A * x + B * y + C <= 0;
    }
    FlowMesh mesh() const {
        FlowMesh m{NX, NY, SIDES, [b = *this](double X, double Y) { return b.place(X, Y); }, {}};
        if (REFINE > 0) m.REFINE = split_into_four(REFINE);
        return m;
    }
};

// The integrals of density and total energy over the box: bilinear elements on an affine map,
// so the trapezoidal rule on the refined grid times the map's determinant is exact.
inline std::array<double, 2> box_integrals(const Box& b, const std::vector<DumpNode>& nodes) {
    const int k = 1 << b.REFINE;
    std::array<double, 2> sum{};
    for (const auto& n : nodes) {
        const auto [X, Y] = b.reference(n.x, n.y);
        const auto i = std::lround(X * k), j = std::lround(Y * k);
        const double w = (i == 0 || i == b.NX * k ? 0.5 : 1.0) * (j == 0 || j == b.NY * k ? 0.5 : 1.0);
        sum[0] += w * n.U[0];
        sum[1] += w * n.U[3];
    }
    const double a = b.h() / k;
    return {sum[0] * a * a, sum[1] * a * a};
}

// The free stream (density 1, speed 1, Mach BOX_RMACH) above the step line and, below it,
// density RO21 at the relative Mach number RMACH21 and temperature THETA21, both with their
// momenta zeroed by the user variable ALPHA: gas at rest whose total energy keeps the stream's.
// The default is a pressure step of 10 (density 8 at 1.25 times the temperature); {2, 0, 0.5}
// is a density step at nearly even pressure.
inline constexpr double kBoxRmach = 0.5;
struct BoxStep {
    double RO21 = 8, RMACH21 = 1, THETA21 = 1.25;
};

// How the steps are taken.
struct BoxRun {
    std::string exe;
    int ISOLVER = 1;  // 1 frontal, 2 GMRES over block-Jacobi subdomains of 2 x 2 elements
    int MAXTIME = 200;
    int IVISCFL = 1;
    BoxStep step;
};

inline std::array<double, 4> box_initial_state(const BoxStep& s, bool below) {
    const double rho = below ? s.RO21 : 1, p = (below ? s.THETA21 * s.RO21 : 1) / (kGamma * kBoxRmach * kBoxRmach);
    const double q2 = below ? s.RMACH21 * s.RMACH21 * s.THETA21 : 1;
    return {rho, 0, 0, p / (kGamma - 1) + rho * q2 / 2};
}

inline std::string box_deck(const Box& b, const BoxRun& r) {
    const auto [A, B, C] = b.step_line();
    const BoxStep& s = r.step;
    const std::string subdomains = r.ISOLVER == 2 ? "K2=2\nL2=2\nIWS=0\n" : "";
    return "EVAL,BOX\nCUSTOM\nFLOW\n" + FlowMeshFile{}.recover_cards() +
           "EXECUTE\nNRBREAKS=0\nIUNFOR=1\nPROBLEM=BOX\nREYNOLD=1E10\nRMACH=" + ShockTube::number(kBoxRmach) +
           "\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=1\nASHOCK=" + ShockTube::number(A) + "\nBSHOCK=" + ShockTube::number(B) +
           "\nCSHOCK=" + ShockTube::number(C) + "\nRO21=" + ShockTube::number(s.RO21) + "\nRMACH21=" +
           ShockTube::number(s.RMACH21) + "\nTHETA21=" + ShockTube::number(s.THETA21) +
           "\nANGLE=0\nITIP=0\nLENBUF=10000\nIANS=0\nINIREF=0\nALPHA=0.5\nBETA=0.5\nIVISCFL=" +
           std::to_string(r.IVISCFL) + "\nVISCOEFF=1\nISUPG=0\nASUPG=0\nCFL=0.5\nNOPENAL=0\nEPSPENAL=0.001\nEND\nMAXTIME=" +
           std::to_string(r.MAXTIME) + "\nEPSCON=1E-30\nISOLVER=" + std::to_string(r.ISOLVER) +
           "\nGMRESEPS=1E-13\nIAVE=0\n" + subdomains + "END\nMAXTIME=0\nEND\nEND\nEND\n";
}

// The relative changes of mass and energy of a box run; FAILURE says why a run gave none.
struct BoxDrift {
    bool ok = false;
    double mass = -1, energy = -1;
    std::string failure;
};

// Runs box B with the steps R in the current directory (a fresh BostraDir of kFlowConfig).
inline BoxDrift run_box(const Box& b, const BoxRun& r, int seconds = 120) {
    BoxDrift d;
    save_flow_mesh(b.mesh());
    write_file("decks/box.eva", "ALPHA=0.\n");
    write_file("decks/flow.com", box_deck(b, r));
    const auto res = run_program(r.exe, "flow\n", {}, seconds);
    if (res.status != 0) {
        d.failure = "status " + std::to_string(res.status) + "\n" + res.out;
        return d;
    }
    std::string last;
    int steps = 0;
    std::istringstream in(res.out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(" STORING IN TAPE", 0) == 0) last = l.substr(12), ++steps;
    if (steps < r.MAXTIME) {
        d.failure = std::to_string(steps) + " dumps\n" + res.out;
        return d;
    }
    double TIME = 0;
    const auto nodes = dump_nodes(last, TIME);
    const auto now = box_integrals(b, nodes);
    std::vector<DumpNode> start = nodes;
    for (auto& n : start) n.U = box_initial_state(r.step, b.below(n.x, n.y));
    const auto before = box_integrals(b, start);
    d.ok = true;
    d.mass = std::fabs(now[0] / before[0] - 1);
    d.energy = std::fabs(now[1] / before[1] - 1);
    return d;
}

}  // namespace test::verify
