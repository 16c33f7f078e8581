// Solid walls of inviscid flow runs: a closed box whose slip walls are slanted and meet at
// corners keeps its mass and energy, whatever the artificial viscosity does along the walls.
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

// A parallelogram box of NX x NY builder squares, sheared and turned so that no wall is parallel
// to an axis: node (X, Y) of the builder lies at A (X, Y), A = R(0.3) [[h, 0.4 h], [0, h]].
struct SlantedBox {
    static constexpr int NX = 8, NY = 4;
    static constexpr double h = 1.0 / NX, shear = 0.4, turn = 0.3;
    static std::array<double, 2> place(double X, double Y) {
        const double x = h * (X + shear * Y), y = h * Y;
        return {std::cos(turn) * x - std::sin(turn) * y, std::sin(turn) * x + std::cos(turn) * y};
    }
    // The builder's (X, Y) of the point (x, y).
    static std::array<double, 2> reference(double x, double y) {
        const double a = std::cos(turn) * x + std::sin(turn) * y, b = -std::sin(turn) * x + std::cos(turn) * y;
        return {(a - shear * b) / h, b / h};
    }
};

// The integrals of density and total energy over the box: bilinear elements on an affine map,
// so the trapezoidal rule on the builder's grid times the map's determinant is exact.
std::array<double, 2> box_integrals(const std::vector<test::DumpNode>& nodes) {
    std::array<double, 2> sum{};
    for (const auto& n : nodes) {
        const auto [X, Y] = SlantedBox::reference(n.x, n.y);
        const auto i = std::lround(X), j = std::lround(Y);
        const double w = (i == 0 || i == SlantedBox::NX ? 0.5 : 1.0) * (j == 0 || j == SlantedBox::NY ? 0.5 : 1.0);
        sum[0] += w * n.U[0];
        sum[1] += w * n.U[3];
    }
    const double det = SlantedBox::h * SlantedBox::h;
    return {sum[0] * det, sum[1] * det};
}

// The relative changes of mass and energy of the box with walls WALL after MAXTIME steps of the
// gas at rest with the density and pressure steps of the shock tube across x = 0.5, with the
// artificial viscosity IVISCFL; the run's status goes to STATUS.
std::array<double, 2> run_box(int WALL, int IVISCFL, int MAXTIME, int& STATUS) {
    test::BostraDir dir(test::verify::kFlowConfig);
    test::verify::ShockTube c;
    c.IVISCFL = IVISCFL;
    c.VISCOEFF = 1;
    c.MAXTIME = MAXTIME;
    c.X0 = 0.5 - 0.5 / c.N;  // the jump across x = 0.5, inside the box
    test::FlowMesh m{SlantedBox::NX, SlantedBox::NY, {WALL, WALL, WALL, WALL}, SlantedBox::place, {}};
    test::save_flow_mesh(m);
    test::write_file("decks/tube.eva", c.eval_file());
    test::write_file("decks/flow.com", c.deck());
    const auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 120);
    STATUS = r.status;
    if (r.status != 0) {
        ADD_FAILURE() << r.out;
        return {};
    }
    std::string last;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(" STORING IN TAPE", 0) == 0) last = l.substr(12);
    double TIME = 0;
    const auto nodes = test::dump_nodes(last, TIME);
    const auto now = box_integrals(nodes);
    // The initial integrals from the same nodes: the state of each side of the jump.
    std::vector<test::DumpNode> start = nodes;
    for (auto& n : start) {
        const bool left = n.x - c.x0() <= 0;
        const auto& s = left ? test::verify::ShockTube::left : test::verify::ShockTube::right;
        n.U = {s.rho, 0, 0, s.p / (kGamma - 1)};
    }
    const auto before = box_integrals(start);
    return {std::fabs(now[0] / before[0] - 1), std::fabs(now[1] / before[1] - 1)};
}

}  // namespace

// Slanted slip walls meeting at corners, with the classical Lapidus viscosity (different
// coefficients along x and y, so its tensor is not isotropic along a slanted wall) and with
// Morgan's (a tensor along the gradient of the speed): 100 steps keep mass and energy to
// round-off, as a box of symmetry lines does.
TEST(BostraFlowWalls, ClosedBoxWithSlantedWallsKeepsMassAndEnergy) {
    for (const auto& [WALL, IVISCFL] : std::vector<std::pair<int, int>>{{3, 1}, {3, 2}}) {
        SCOPED_TRACE("wall " + std::to_string(WALL) + ", IVISCFL " + std::to_string(IVISCFL));
        int status = 0;
        const auto d = run_box(WALL, IVISCFL, 100, status);
        ASSERT_EQ(status, 0);
        EXPECT_LE(d[0], 1e-8);
        EXPECT_LE(d[1], 1e-8);
    }
}

}  // namespace bostra_flow_walls_e2e
