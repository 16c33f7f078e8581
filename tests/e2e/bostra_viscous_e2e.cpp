// Viscous runs as docs/bostra.md advises them, on a channel between open ends: the Reynolds
// number is per unit length of the mesh's coordinates; the open inflow does not hold the
// channel's mass flux, which the walls' friction lowers, and the Lapidus viscosity adds to that
// friction where a run without artificial viscosity has only the physical one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_verification_channel.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

namespace bostra_viscous_e2e {

namespace {

using test::verify::Channel;

struct ChannelRun {
    test::RunResult result;
    std::vector<std::pair<double, double>> changes;  // DIFFMAX and DIFF/DT of each step
    std::vector<test::DumpNode> nodes;               // the last step's dump
    double TIME = 0, DT = 0;
    test::verify::ChannelFlux flux;
};

ChannelRun run_channel(const Channel& c) {
    ChannelRun run;
    test::BostraDir dir(test::verify::kFlowConfig);
    c.save_mesh();
    test::write_file("decks/flow.com", c.deck());
    run.result = test::run_program(test::bostra_exe(), "flow\n", {}, 120);
    std::istringstream out(run.result.out);
    const std::string key = " DIFFMAX,DIFF/DT,NELNUM =";
    for (std::string l; std::getline(out, l);)
        if (l.rfind(key, 0) == 0) {
            std::istringstream v(l.substr(key.size()));
            double d = 0, r = 0;
            v >> d >> r;
            run.changes.emplace_back(d, r);
        }
    if (run.result.status == 0) {
        run.nodes = test::dump_nodes(c.last_dump(), run.TIME, &run.DT);
        run.flux = test::verify::judge_channel(c, c.last_dump());
    }
    return run;
}

bool close(double a, double b, double rel) { return std::abs(a - b) <= rel * std::max(std::abs(a), std::abs(b)) + 1e-12; }

// The states of the channels agree to a part in a million of the free stream's (whose density
// and momentum are 1): the walls' momenta, near 0, by the same measure.
bool same_state(double a, double b) { return std::abs(a - b) <= 1e-6 * std::max({1.0, std::abs(a), std::abs(b)}); }

}  // namespace

// REYNOLD is rho U L / mu with L one unit of the mesh's coordinates: the channel twice as long
// and as high at half the REYNOLD is the same flow, its steps twice as long (every change of
// a step the same, its rate half); at the same REYNOLD it is another flow.
TEST(BostraViscous, TheReynoldsNumberIsPerUnitLengthOfTheMesh) {
    Channel base;
    base.NX = 6;
    base.NY = 4;
    base.MAXTIME = 20;
    base.EPSPENAL = 1e-6;  // the walls' penalty acts per unit length: held hard, it does not count
    Channel twice = base;
    twice.LENGTH *= 2;
    twice.HEIGHT *= 2;
    twice.REYNOLD /= 2;
    Channel same_reynolds = twice;
    same_reynolds.REYNOLD = base.REYNOLD;

    const ChannelRun a = run_channel(base), b = run_channel(twice), c = run_channel(same_reynolds);
    for (const ChannelRun* r : {&a, &b, &c}) ASSERT_EQ(r->result.status, 0) << r->result.out;
    ASSERT_EQ(a.changes.size(), 20u);
    ASSERT_EQ(b.changes.size(), 20u);
    EXPECT_TRUE(close(b.DT, 2 * a.DT, 1e-12));
    EXPECT_TRUE(close(b.TIME, 2 * a.TIME, 1e-12));
    for (std::size_t k = 0; k < a.changes.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_TRUE(close(b.changes[k].first, a.changes[k].first, 1e-6)) << a.changes[k].first << " " << b.changes[k].first;
        EXPECT_TRUE(close(b.changes[k].second, a.changes[k].second / 2, 1e-6));
    }
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (std::size_t n = 0; n < a.nodes.size(); ++n) {
        EXPECT_TRUE(close(b.nodes[n].x, 2 * a.nodes[n].x, 1e-12) && close(b.nodes[n].y, 2 * a.nodes[n].y, 1e-12));
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_TRUE(same_state(b.nodes[n].U[k], a.nodes[n].U[k]))
                << "node " << n << " component " << k << ": " << a.nodes[n].U[k] << " " << b.nodes[n].U[k];
    }
    // At REYNOLD 40 the larger channel's layers are thinner: by the last step its change is
    // another.
    ASSERT_EQ(c.changes.size(), 20u);
    EXPECT_FALSE(close(c.changes.back().first, a.changes.back().first, 1e-2))
        << c.changes.back().first << " " << a.changes.back().first;
}

// The channel of 12 x 8 elements at Reynolds number 40 and Mach 0.3 between open ends carries
// about 77 per cent of the free stream's mass flux: the walls' friction raises the pressure at
// the inflow, and the open boundary, which ties the incoming characteristic to the free stream,
// lets the entering gas slow by that rise over rho c. Without artificial viscosity (IVISCFL 50
// names no model) the layers have the physical viscosity alone and the channel carries more
// than with the Lapidus model, which adds its own across them. With slip walls it carries the
// free stream's flux.
TEST(BostraViscous, AnOpenInflowLowersTheMassFluxOfAViscousChannel) {
    Channel lapidus;
    lapidus.MAXTIME = 100;  // to TIME 3.7: the flux has settled to four digits
    const ChannelRun r = run_channel(lapidus);
    ASSERT_EQ(r.result.status, 0) << r.result.out;
    EXPECT_TRUE(test::has(r.result.out, "LAPIDUS (CLASSICAL H) ARTIFICIAL VISCOSITY, IVISCFL="));
    const auto& f = r.flux;
    // Steady: every inner column carries the same flux, to the interpolant's error.
    EXPECT_LE(f.inner_max - f.inner_min, 0.01 * f.inner_max);
    // A fully developed layer would need a pressure fall of 12 L U_m / (Re H) along the channel
    // (in units of rho U^2, U_m the mean speed), 0.9 U_m, and the inflow, slowing by that over
    // rho c = 1 / M, would let U_m = 1 / (1 + 0.9 M) = 0.79 through; the layer develops along
    // the first third of the channel.
    EXPECT_GT(f.inner_min, 0.70);
    EXPECT_LT(f.inner_max, 0.82);
    // The inflow's middle node: the speed it lost against the pressure it gained.
    EXPECT_LT(f.in_u, 0.9);
    EXPECT_GT(f.in_dp, 0.3);
    EXPECT_NEAR(f.in_rho_c_du, f.in_dp, 0.03 * f.in_dp);

    Channel none = lapidus;
    none.IVISCFL = 50;
    none.VISCOEFF = 0;
    const ChannelRun n = run_channel(none);
    ASSERT_EQ(n.result.status, 0) << n.result.out;
    EXPECT_FALSE(test::has(n.result.out, "ARTIFICIAL VISCOSITY, IVISCFL=")) << n.result.out;
    EXPECT_GT(n.flux.inner_max, f.inner_max + 0.02);

    Channel slip;
    slip.WALL = 4;
    slip.MAXTIME = 2;
    const ChannelRun s = run_channel(slip);
    ASSERT_EQ(s.result.status, 0) << s.result.out;
    for (const auto& [x, flux] : s.flux.columns) EXPECT_NEAR(flux, 1, 1e-9) << "x = " << x;
}

}  // namespace bostra_viscous_e2e
