// The flow over a forward-facing step (case name "step"): the deck docs/bostra.md shows (Mach 3,
// a channel 3 x 1, the step 0.2 high at x = 0.6, h = 0.1, 1,000 steps) and the same on its mesh
// split into four (h = 0.05, 2,000 steps, the same time), then the same two at Mach 0.5. Each
// is judged on every node of its last dump: the corner's speed against its neighbours' on the
// wall, the bow shock's place on the floor and at mid-height (where the pressure first reaches
// halfway to the normal shock's), the face's pressure against the pitot value, the state of
// every node ahead of the shock, the entropy along the step's top against the normal shock's,
// the top wall ahead of the step, the least pressure and where, and DIFFMAX. The cases
// "step-viscoeff05", "step-viscoeff1" and "step-lapidus" run the same with the viscosity 312 at
// VISCOEFF 0.5 and 1 and with the Lapidus model in place of the page's.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/flow_step.hpp"
#include "support/flow_verification.hpp"

namespace flow_bench {

// VISCOSITY, when given, replaces the page's IVISCFL and VISCOEFF cards (LABEL names it).
inline int run_steps(const std::string& VISCOSITY = "", const char* LABEL = "the page's viscosity") {
    using test::verify::Step;
    int status = 0;
    for (const double M : {3.0, 0.5}) {
        const auto shock = test::verify::normal_shock(M);
        if (M > 1)
            std::printf("\nstep, Mach %g, %s: pitot p/p_inf %.3f, behind a normal shock p/p_inf %.3f and p rho^-GAMMA %.4f\n",
                        M, LABEL, shock.pitot, shock.p2, shock.entropy);
        else
            std::printf("\nstep, Mach %g, %s\n", M, LABEL);
        for (const bool split : {false, true}) {
            Step c;
            c.M = M;
            c.SPLIT = split;
            c.MAXTIME = split ? 2000 : 1000;
            c.exe = bench_bostra();
            c.VISCOSITY = VISCOSITY;
            test::BostraDir dir(test::verify::kFlowConfig);
            const auto t0 = std::chrono::steady_clock::now();
            const auto r = test::verify::run_step(c);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (r.nodes.empty() || r.steps < c.MAXTIME) {
                std::printf("h = %g: status %d after %d steps\n%s\n", c.h(), r.status, r.steps,
                            r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0).c_str());
                status = 1;
                continue;
            }
            const auto f = test::verify::judge_step(c, r);
            std::printf("h = %g: %d steps, %.0f s, status %d, DIFFMAX %.2e -> %.2e, %d \"NEGATIVE PRESSURE!\" lines\n",
                        c.h(), r.steps, s, r.status, r.DIFFMAX.front(), r.DIFFMAX.back(), r.negative_pressure_lines);
            std::printf("  corner: speed %.3f, p/p_inf %.3f, p rho^-GAMMA %.3f; its wall neighbours' speeds: face %.3f, "
                        "top %.3f\n",
                        f.corner.speed, f.corner.p, f.corner.entropy, f.below.speed, f.beyond.speed);
            std::printf("  least p/p_inf %.3f at (%.2f, %.2f); %d nodes at or below 0; top wall ahead of the step: "
                        "|p/p_inf - 1| at most %.3f\n",
                        f.lowest.p, f.lowest.x, f.lowest.y, f.negative, f.far_wall);
            if (M > 1) {
                std::printf("  bow shock: floor x = %.3f, mid-height x = %.3f; face p/p_inf %.2f to %.2f, p rho^-GAMMA %.3f to "
                            "%.3f\n",
                            f.shock_floor, f.shock_mid, f.face_min, f.face_max, f.face_s_min, f.face_s_max);
                if (f.ahead == 0)
                    std::printf("  ahead of the shock: no node 2 h ahead of its foot\n");
                else
                    std::printf("  ahead of the shock (%d nodes): p/p_inf %.3f to %.3f, p rho^-GAMMA %.3f to %.3f\n", f.ahead,
                                f.ahead_p_min, f.ahead_p_max, f.ahead_s_min, f.ahead_s_max);
            }
            std::printf("  step's top: p rho^-GAMMA %.3f to %.3f, mean %.3f; its least p/p_inf %.3f at x = %.2f\n",
                        f.top_s_min, f.top_s_max, f.top_s_mean, f.top_worst.p, f.top_worst.x);
            // The step's top node by node: x, p/p_inf, p rho^-GAMMA.
            std::vector<test::verify::StepNode> top;
            for (const auto& n : r.nodes)
                if (std::fabs(n.y - 0.2) < 1e-9 && n.x > 0.6 + 1e-9) top.push_back(n);
            std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
            std::printf("  step's top, x: p/p_inf, p rho^-GAMMA:");
            for (const auto& n : top) std::printf(" %.3g: %.2f, %.3f;", n.x, n.p, n.entropy);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return status;
}

}  // namespace flow_bench
