// The verification benchmark's flat plate: the viscous layer along a plate at Mach 0.3 behind
// a symmetry line, on meshes of N = 8, 16 and 32 columns per unit of length (and as many rows),
// each run to the same time, its errors along the middle of the plate against the similarity
// layer.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "flow_verification_table.hpp"
#include "support/bostra_dir.hpp"
#include "support/exact_flows.hpp"
#include "support/flow_verification_plate.hpp"
#include "support/output_values.hpp"
#include "support/run_program.hpp"

namespace flow_bench {

// Runs the flat plate on N = 8, 16, ... up to LARGEST (at least three meshes); 1 when a run
// failed.
inline int run_plate(int largest = 32) {
    const auto FP = test::exact::flat_plate();
    std::vector<Row> rows;
    for (int N = 8; N <= largest; N *= 2) {
        test::BostraDir dir(test::verify::kFlowConfig);
        test::verify::FlatPlateCase c;
        c.N = N;
        // The same time on every mesh: DT follows the lowest row of elements, whose height
        // falls as 1 / N.
        c.MAXTIME = c.MAXTIME * (N / 8);
        const auto t0 = std::chrono::steady_clock::now();
        c.save_mesh();
        test::write_file("decks/flow.com", c.deck(FP));
        auto r = test::run_program(test::bostra_exe(), "flow\n", {}, 36000);
        // The change of the first and the last step.
        const auto changes = test::values_after(r.out, " DIFFMAX,DIFF/DT,NELNUM =");
        const double first = changes.empty() ? 0 : changes.front(), last = changes.empty() ? 0 : changes.back();
        if (r.status == 0) {
            test::write_file("decks/flow.com", c.deck(FP, true));
            r = test::run_program(test::bostra_exe(), "flow\n", {}, 600);
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r.status != 0) {
            std::fprintf(stderr, "flat plate N=%d: bostra ended with status %d\n%s\n", N, r.status,
                         r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0).c_str());
            return 1;
        }
        const auto e = test::verify::judge_flat_plate(c, FP, "TAPE2");
        std::printf("flat plate N=%d: %d steps, TIME %.4f, DIFFMAX %.2e -> %.2e, wall speed %.1e, wall temperature %.1e\n",
                    N, c.MAXTIME, e.TIME, first, last, e.wall_speed, e.wall_temperature);
        for (double X : c.stations) {
            test::verify::FlatPlateCase one = c;
            one.stations = {X};
            const auto f = test::verify::judge_flat_plate(one, FP, "TAPE2");
            std::printf("  x = %.3f: cf %.3e, delta* %.3e, u/U %.3e\n", X, f.cf, f.displacement, f.profile);
        }
        rows.push_back({N, s, {e.cf, e.displacement, e.profile}});
    }
    print_table("Flat plate: relative errors of cf sqrt(Re_x) and delta*, largest error of u/U (x = 0.375, 0.5, 0.625)",
                {"cf", "delta*", "u/U"}, rows);
    return 0;
}

}  // namespace flow_bench
