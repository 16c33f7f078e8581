// Solid walls and symmetry lines of inviscid flow runs: a closed box whose slip walls (and
// symmetry lines) meet at corners keeps its mass and energy, whatever the artificial viscosity
// does along its sides and whichever solver takes the steps.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/closed_box.hpp"
#include "support/run_program.hpp"

namespace bostra_flow_walls_e2e {

namespace {

using test::verify::Box;
using test::verify::BoxStep;

// The relative changes of mass and energy of box B after the steps R, or {-1, -1} when the run
// failed (reported).
std::array<double, 2> box_drift(const Box& b, const test::verify::BoxRun& r) {
    test::BostraDir dir(test::verify::kFlowConfig);
    const auto d = test::verify::run_box(b, r);
    if (!d.ok) {
        ADD_FAILURE() << d.failure;
        return {-1, -1};
    }
    return {d.mass, d.energy};
}

}  // namespace

// Closed boxes of slip walls (boundary 3) and symmetry lines (boundary 4), gas at rest with a
// step along a diagonal: a scheme that carries nothing through its walls and lines keeps mass
// and energy, at right-angled corners where a wall meets a line or two lines meet, at the
// corners of walls alone, and at the obtuse and acute corners of a slanted box; in both
// programs and with both solvers.
TEST(BostraFlowWalls, ClosedBoxesKeepMassAndEnergy) {
    struct Case {
        const char* name;
        Box box;
        int IVISCFL;
        BoxStep step;
        double frontal, gmres;  // bounds of the relative changes of mass and energy
    };
    // The slanted box with the classical Lapidus viscosity (different coefficients along x and
    // y, so its tensor is not isotropic along a slanted wall) and with Morgan's (a tensor along
    // the gradient of the speed).
    const Box slanted{8, 4, {3, 3, 3, 3}, 0.4, 0.3};
    const Box symmetric{8, 8, {3, 4, 3, 4}, 0, 0};
    const std::vector<Case> boxes{
        // Where a wall meets a symmetry line at a right angle each side holds the corner's gas to
        // its own normal, and the line's explicit flux of mass and energy is that of gas with no
        // normal velocity. What the lines carry is what their second-order terms make of the
        // normal velocity their penalty leaves: about 9e-11 over 200 steps and 2e-11 over 50 (an
        // averaged normal at these corners let the gas slide across the lines: 2.5e-3 of the
        // mass in 200 steps; the flux of the old state through the lines, 1e-9).
        {"walls and symmetry lines", symmetric, 1, {}, 1e-10, 1e-10},
        {"walls and symmetry lines, density step at nearly even pressure", symmetric, 1, {2, 0, 0.5}, 1e-10, 1e-10},
        {"symmetry lines meeting below left, walls above right", {8, 8, {4, 3, 3, 4}, 0, 0}, 1, {}, 1e-10, 1e-10},
        {"walls", {8, 8, {3, 3, 3, 3}, 0, 0}, 1, {}, 1e-11, 1e-11},
        {"slanted walls", slanted, 1, {}, 1e-11, 1e-11},
        {"slanted walls, Morgan's viscosity", slanted, 2, {}, 1e-11, 1e-11},
    };
    for (const auto& [exe, program] : {std::pair{test::bostra_exe(), "bostra"}, std::pair{test::quenby_exe(), "quenby"}})
        for (const auto& [ISOLVER, MAXTIME] : {std::pair{1, 200}, std::pair{2, 50}})
            for (const Case& c : boxes) {
                SCOPED_TRACE(std::string(program) + ", ISOLVER " + std::to_string(ISOLVER) + ", " + c.name);
                const auto d = box_drift(c.box, {exe, ISOLVER, MAXTIME, c.IVISCFL, c.step});
                const double bound = ISOLVER == 1 ? c.frontal : c.gmres;
                EXPECT_GE(d[0], 0);
                EXPECT_LE(d[0], bound);
                EXPECT_LE(d[1], bound);
            }
}

}  // namespace bostra_flow_walls_e2e
