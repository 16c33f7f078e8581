// A time-accurate flow under the step parameters a new case is advised to start from (case name
// "tube-advice"): the shock tube of the case "tube" (densities 8 and 1, pressures in the ratio
// 10, every run ending at the same time) on N = 20 to 320 elements, with the viscosity 312 at
// VISCOEFF 0.5, ALPHA 1 at CFL 1, 0.5 and 0.3, beside the tube's own setting (ALPHA 0.5, CFL 0.3,
// VISCOEFF 0.35). For each run: the spike of the density behind the shock over the exact plateau,
// how far the shock lags behind the exact one (in elements), the L1 error of the density and the
// errors of the plateaus' means, against the exact Riemann solution.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "flow_verification_table.hpp"
#include "support/bostra_dir.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"

namespace flow_bench {

inline int run_tube_advice(int largest) {
    struct Setting {
        const char* name;
        double ALPHA, CFL, VISCOEFF;
    };
    const Setting settings[] = {{"ALPHA 1, CFL 1, VISCOEFF 0.5 (the advice for a new case)", 1, 1, 0.5},
                                {"ALPHA 1, CFL 0.5, VISCOEFF 0.5", 1, 0.5, 0.5},
                                {"ALPHA 1, CFL 0.3, VISCOEFF 0.5", 1, 0.3, 0.5},
                                {"ALPHA 0.5, CFL 0.3, VISCOEFF 0.35 (the case tube)", 0.5, 0.3, 0.35}};
    std::printf("\nshock tube, the viscosity 312, every run to TIME 0.2372: the density's spike behind the shock "
                "over the exact rho*R, the shock's lag behind the exact one in elements, the L1 error of the "
                "density, the errors of the means of rho*R and p*\n");
    int status = 0;
    for (const Setting& s : settings) {
        std::printf("%s\n", s.name);
        double seconds = 0;
        for (int N = 20; N <= std::min(largest, 320); N *= 2) {
            test::BostraDir dir(test::verify::kFlowConfig);
            test::verify::ShockTube c;
            c.N = N;
            c.ALPHA = s.ALPHA;
            c.CFL = s.CFL;
            c.VISCOEFF = s.VISCOEFF;
            // The same time on every mesh and at every CFL: N steps at CFL 0.3.
            c.MAXTIME = static_cast<int>(std::lround(0.3 * N / s.CFL));
            test::write_file("decks/tube.eva", c.eval_file());
            c.save_mesh();
            test::write_file("decks/flow.com", c.deck());
            const auto t0 = std::chrono::steady_clock::now();
            const auto r = test::run_program(bench_bostra(), "flow\n", {}, 3600);
            const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (r.status != 0) {
                std::printf("  N = %3d: bostra ended with status %d\n%s\n", N, r.status,
                            r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0).c_str());
                status = 1;
                continue;
            }
            const auto e = test::verify::judge_shock_tube(c, last_dump(r.out));
            seconds += sec;
            std::printf("  N = %3d: %3d steps, TIME %.4f; spike %+.1f%%, shock lag %.2f elements; L1 rho %.3e, "
                        "mean rho*R %.2e, mean p* %.2e\n",
                        N, c.MAXTIME, e.TIME, 100 * e.spike, e.shock_lag * N, e.l1_density, e.rho_star_right, e.p_star);
            std::fflush(stdout);
        }
        std::printf("  (the runs took %.1f s)\n", seconds);
    }
    return status;
}

}  // namespace flow_bench
