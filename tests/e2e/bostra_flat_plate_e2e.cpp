// A viscous flow run along a flat plate on the coarsest mesh of the verification: the wall
// holds the gas at rest at its temperature, and the layer along the middle of the plate lies
// within the bounds this mesh reaches of the similarity solution.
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

TEST(BostraFlatPlate, LayerOnTheCoarsestMeshApproachesTheSimilaritySolution) {
    test::BostraDir dir(test::verify::kFlowConfig);
    const auto FP = test::exact::flat_plate();
    const test::verify::FlatPlateCase c;
    c.save_mesh();
    test::write_file("decks/flow.com", c.deck(FP));
    auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 300);
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    const auto dt = test::values_after(r.out, " DTNEW=");
    ASSERT_EQ(dt.size(), 1u);
    EXPECT_EQ(test::values_after(r.out, " TIME STEP NUMBER = ").size(), static_cast<std::size_t>(c.MAXTIME));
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
    // The bounds of this mesh of 8 x 8 elements (three rows of them across the layer at
    // x = 0.5), set from its first converged run.
    EXPECT_LE(e.cf, 0.18);
    EXPECT_LE(e.displacement, 0.11);
    EXPECT_LE(e.profile, 0.18);
}

}  // namespace bostra_flat_plate_e2e
