// The viscous channel between open ends (Reynolds number 40 per unit length, Mach 0.3, 3 x 1):
// the mass flux the open inflow lets through, on 12 x 8 elements and that mesh split once and
// twice, with the Lapidus viscosity (IVISCFL 1), without artificial viscosity (50) and with the
// residual-based model (312), and with slip walls in place of the no-slip ones.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "support/bostra_dir.hpp"
#include "support/flow_verification_channel.hpp"
#include "support/output_values.hpp"
#include "support/run_program.hpp"

namespace flow_bench {

// One run of C; false when bostra failed.
inline bool run_channel_case(const test::verify::Channel& c, const char* what) {
    test::BostraDir dir(test::verify::kFlowConfig);
    c.save_mesh();
    test::write_file("decks/flow.com", c.deck());
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 36000);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (r.status != 0) {
        std::fprintf(stderr, "channel, %s: bostra ended with status %d\n%s\n", what, r.status,
                     r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0).c_str());
        return false;
    }
    const auto changes = test::values_after(r.out, " DIFFMAX,DIFF/DT,NELNUM =");
    const auto f = test::verify::judge_channel(c, c.last_dump());
    std::printf("channel %dx%d, %s: %d steps, %.1f s, TIME %.3f, DIFFMAX %.1e -> %.1e; mass flux / (rho U H) "
                "through the inner columns %.4f to %.4f (inflow %.4f, outflow %.4f); inflow's middle node: u %.4f, "
                "p - p_inf %.4f, rho c (1 - u) %.4f\n",
                c.NX << c.SPLITS, c.NY << c.SPLITS, what, c.MAXTIME, s, f.TIME, changes.front(), changes.back(),
                f.inner_min, f.inner_max, f.columns.front().second, f.columns.back().second, f.in_u, f.in_dp,
                f.in_rho_c_du);
    return true;
}

// The meshes up to SPLITS splits (at most 2: 1,536 elements), each run to the same time.
inline int run_channel(int SPLITS) {
    int status = 0;
    struct Viscosity {
        int IVISCFL;
        double VISCOEFF;
        const char* what;
    };
    for (const Viscosity v : {Viscosity{1, 0.5, "IVISCFL 1"}, Viscosity{50, 0, "IVISCFL 50"},
                              Viscosity{312, 0.5, "IVISCFL 312, VISCOEFF 0.5"}})
        for (int s = 0; s <= SPLITS; ++s) {
            test::verify::Channel c;
            c.SPLITS = s;
            c.MAXTIME <<= s;  // DT falls with the element
            c.IVISCFL = v.IVISCFL;
            c.VISCOEFF = v.VISCOEFF;
            if (!run_channel_case(c, v.what)) status = 1;
        }
    test::verify::Channel slip;
    slip.WALL = 4;
    if (!run_channel_case(slip, "slip walls (4), IVISCFL 1")) status = 1;
    return status;
}

}  // namespace flow_bench
