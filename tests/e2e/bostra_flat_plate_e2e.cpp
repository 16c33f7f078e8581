// Viscous flow runs along a flat plate on the coarsest meshes of the verification: the wall
// holds the gas at rest at its temperature, and the layer along the middle of the plate lies
// within the bounds this mesh reaches of the similarity solution. Two set-ups: the low-Mach
// plate whose leading edge lies behind a symmetry line, with open subsonic boundaries around,
// and the Mach 2 plate from the inflow on, whose hot layer tests the compressibility term of
// the displacement thickness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/exact_flows.hpp"
#include "support/flow_verification_plate.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/output_values.hpp"
#include "support/text_search.hpp"

namespace bostra_flat_plate_e2e {

struct Case {
    test::verify::FlatPlateCase plate;
    // The bounds of the coarsest mesh, set from its first converged run: the change of the
    // last step against the first's, and the errors.
    double settled, cf, displacement, profile;
};

// Runs case K on its mesh, converts the last step's dump to text and judges it.
void check_plate(const Case& k) {
    const auto FP = test::exact::flat_plate();
    const auto& c = k.plate;
    test::BostraDir dir(test::verify::kFlowConfig);
    c.save_mesh();
    test::write_file("decks/flow.com", c.deck(FP));
    auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 300);
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    const auto dt = test::values_after(r.out, " DTNEW=");
    ASSERT_EQ(dt.size(), 1u);
    EXPECT_EQ(test::values_after(r.out, " TIME STEP NUMBER = ").size(), static_cast<std::size_t>(c.MAXTIME));
    // The run has settled: the change of a step has fallen by orders.
    const auto diffmax = test::values_after(r.out, " DIFFMAX,DIFF/DT,NELNUM = ");
    ASSERT_EQ(diffmax.size(), static_cast<std::size_t>(c.MAXTIME));
    EXPECT_LE(diffmax.back(), k.settled * diffmax.front());
    // The last step's direct-access dump converted to text.
    test::write_file("decks/flow.com", c.deck(FP, true));
    r = test::run_program(test::bostra_exe(), "flow\n", {}, 60);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(test::has(r.out, " dumping out...\n")) << r.out;

    const auto e = test::verify::judge_flat_plate(c, FP, "TAPE2");
    EXPECT_NEAR(e.TIME, c.MAXTIME * dt[0], 1e-9);
    // No slip, and the isothermal wall row at the adiabatic-wall temperature.
    EXPECT_LE(e.wall_speed, 1e-8);
    EXPECT_LE(e.wall_temperature, 1e-8);
    EXPECT_LE(e.cf, k.cf);
    EXPECT_LE(e.displacement, k.displacement);
    EXPECT_LE(e.profile, k.profile);
}

// 12 x 8 elements (one and a half rows of them across the layer at x = 0.5), 800 steps
// (TIME 5): the errors are those of the benchmark's longer run to four digits.
TEST(BostraFlatPlate, LowMachLayerBehindASymmetryLineApproachesTheSimilaritySolution) {
    test::verify::FlatPlateCase c;
    c.MAXTIME = 800;
    check_plate({c, 1e-4, 0.87, 0.52, 0.34});
}

// 8 x 8 elements (three rows across the layer at x = 0.5).
TEST(BostraFlatPlate, HotLayerOfAMach2PlateApproachesTheSimilaritySolution) {
    check_plate({test::verify::FlatPlateCase::supersonic(), 1e-3, 0.18, 0.12, 0.18});
}

}  // namespace bostra_flat_plate_e2e
