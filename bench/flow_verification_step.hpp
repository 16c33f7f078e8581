// The flow over a forward-facing step (case name "step"): the deck docs/bostra.md shows (Mach 3,
// a channel 3 x 1, the step 0.2 high at x = 0.6, h = 0.1, 1,000 steps) and the same on its mesh
// split into four (h = 0.05, 2,000 steps, the same time), then the same two at Mach 0.5. Each
// is judged on every node of its last dump: the corner's speed against its neighbours' on the
// wall, the bow shock's place on the floor and at mid-height (where the pressure first reaches
// halfway to the normal shock's), the face's pressure against the pitot value, the state of
// every node ahead of the shock, the entropy along the step's top against the normal shock's,
// the top wall ahead of the step, the least pressure and where, and DIFFMAX. The cases
// "step-viscoeff05", "step-viscoeff1" and "step-lapidus" run the same with the viscosity 312 at
// VISCOEFF 0.5 and 1 and with the Lapidus model in place of the page's. Each run also gives the
// bow shock where it meets the top wall, the node of least p rho^-GAMMA just ahead of the shock,
// and the shock that the top wall's reflection sends onto the step's top, with the entropy of
// the layer the corner makes along the top ahead of it. "step-meshes" runs the shown deck on
// h = 0.1, 0.05 and 0.025, and "step-mach" at other Mach numbers (at their functions).
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/flow_step.hpp"
#include "support/flow_verification.hpp"

namespace flow_bench {

// The figures of one run of the step, as the docs quote them (LABEL names the mesh or the
// stream); 1 when the run did not do all its steps.
inline int print_step(const test::verify::Step& c, const test::verify::StepRun& r, double seconds, const char* LABEL) {
    if (r.nodes.empty() || r.steps < c.MAXTIME) {
        std::printf("%s: status %d after %d steps\n%s\n", LABEL, r.status, r.steps,
                    r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0).c_str());
        return 1;
    }
    const auto f = test::verify::judge_step(c, r);
    // The time on a line of its own: the lines of figures read the same in every run.
    std::printf("%s: %d steps, status %d, DIFFMAX %.2e -> %.2e, %d \"NEGATIVE PRESSURE!\" lines\n", LABEL, r.steps,
                r.status, r.DIFFMAX.front(), r.DIFFMAX.back(), r.negative_pressure_lines);
    std::printf("  the run took %.0f s\n", seconds);
    const std::size_t converged = r.out.find(" PROBLEM CONVERGED");
    if (converged != std::string::npos) {
        // The step at which DIFFMAX first fell below EPSCON.
        const std::string line = r.out.substr(converged, r.out.find('\n', converged) - converged);
        std::printf("  \"PROBLEM CONVERGED\" first at step %d\n", std::stoi(line.substr(line.rfind(' ') + 1)));
    }
    std::printf("  corner: speed %.3f, p/p_inf %.3f, p rho^-GAMMA %.3f; its wall neighbours' speeds: face %.3f, "
                "top %.3f\n",
                f.corner.speed, f.corner.p, f.corner.entropy, f.below.speed, f.beyond.speed);
    std::printf("  least p/p_inf %.3f at (%.2f, %.2f); %d nodes at or below 0; top wall ahead of the step: "
                "|p/p_inf - 1| at most %.3f\n",
                f.lowest.p, f.lowest.x, f.lowest.y, f.negative, f.far_wall);
    if (c.M > 1) {
        std::printf("  bow shock: floor x = %.3f, mid-height x = %.3f, top wall x = %.3f; face p/p_inf %.2f to %.2f, "
                    "p rho^-GAMMA %.3f to %.3f\n",
                    f.shock_floor, f.shock_mid, f.shock_top, f.face_min, f.face_max, f.face_s_min, f.face_s_max);
        std::printf("  the node just ahead of the shock: p rho^-GAMMA %.3f at (%.3f, %.3f), p/p_inf %.3f\n",
                    f.foot.entropy, f.foot.x, f.foot.y, f.foot.p);
        if (f.ahead == 0)
            std::printf("  ahead of the shock: no node 2 h ahead of its foot\n");
        else
            std::printf("  ahead of the shock (%d nodes): p/p_inf %.3f to %.3f, p rho^-GAMMA %.3f to %.3f\n", f.ahead,
                        f.ahead_p_min, f.ahead_p_max, f.ahead_s_min, f.ahead_s_max);
        if (!std::isnan(f.reflected))
            std::printf("  step's top from x = 0.85: the reflected shock at x = %.2f; p rho^-GAMMA ahead of it %.2f to "
                        "%.2f, behind it %.2f to %.2f\n",
                        f.reflected, f.layer_s_min, f.layer_s_max, f.behind_s_min, f.behind_s_max);
    }
    std::printf("  step's top: p rho^-GAMMA %.3f to %.3f, mean %.3f; its least p/p_inf %.3f at x = %.2f\n", f.top_s_min,
                f.top_s_max, f.top_s_mean, f.top_worst.p, f.top_worst.x);
    // The step's top node by node: x, p/p_inf, p rho^-GAMMA.
    std::vector<test::verify::StepNode> top;
    for (const auto& n : r.nodes)
        if (std::fabs(n.y - 0.2) < 1e-9 && n.x > 0.6 + 1e-9) top.push_back(n);
    std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    std::printf("  step's top, x: p/p_inf, p rho^-GAMMA:");
    for (const auto& n : top) std::printf(" %.3g: %.2f, %.3f;", n.x, n.p, n.entropy);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

// One run of C in a fresh project, printed under LABEL.
inline int run_one_step(test::verify::Step c, const char* LABEL) {
    c.exe = bench_bostra();
    test::BostraDir dir(test::verify::kFlowConfig);
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = test::verify::run_step(c, 36000);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return print_step(c, r, s, LABEL);
}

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
            c.VISCOSITY = VISCOSITY;
            char what[32];
            std::snprintf(what, sizeof what, "h = %g", c.h());
            status |= run_one_step(c, what);
        }
    }
    return status;
}

// The shown deck on h = 0.1, 0.05 and 0.025 (the mesh split into four by GEOMETRY's MESH level
// once and twice; 1,000, 2,000 and 4,000 steps, the same time), and on h = 0.025 on to 8,000
// steps (case "step-meshes").
inline int run_step_meshes() {
    const auto shock = test::verify::normal_shock(3);
    std::printf("\nstep, Mach 3, the shown deck on three meshes: pitot p/p_inf %.3f, behind a normal shock p/p_inf "
                "%.3f and p rho^-GAMMA %.4f\n",
                shock.pitot, shock.p2, shock.entropy);
    int status = 0;
    for (const auto& [REFINE, MAXTIME] : {std::pair{0, 1000}, std::pair{1, 2000}, std::pair{2, 4000}, std::pair{2, 8000}}) {
        test::verify::Step c;
        c.REFINE = REFINE;
        c.MAXTIME = MAXTIME;
        char what[48];
        std::snprintf(what, sizeof what, "h = %g, %d steps", c.h(), MAXTIME);
        status |= run_one_step(c, what);
    }
    return status;
}

// The shown deck at other Mach numbers (case "step-mach"): on h = 0.1 after 1,000, 2,000 and
// 4,000 steps, and on h = 0.05 after 2,000 and 4,000 (each a run of its own from the free
// stream): where the bow shock stands and whether the run settles. The channel's gap over the
// step is 0.8 of its height: below the Mach number at which the stream behind a normal shock
// needs just that gap to pass at the speed of sound, no steady flow with a normal shock ahead of
// the step gets through.
inline int run_step_mach() {
    const double g = test::verify::kGamma;
    // The Mach number of the free stream at which the stream behind a normal shock reaches the
    // speed of sound in 0.8 of the area (A*/A = 0.8), by bisection.
    auto area_ratio = [g](double M) {  // A / A* of an isentropic stream at Mach M
        return std::pow(2 / (g + 1) * (1 + (g - 1) / 2 * M * M), (g + 1) / (2 * (g - 1))) / M;
    };
    auto behind = [g](double M) { return std::sqrt((1 + (g - 1) / 2 * M * M) / (g * M * M - (g - 1) / 2)); };
    double lo = 1.01, hi = 5;
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        (1 / area_ratio(behind(mid)) < 0.8 ? hi : lo) = mid;
    }
    std::printf("\nstep, the shown deck at other Mach numbers; the stream behind a normal shock passes 0.8 of the "
                "channel's height at the speed of sound at free-stream Mach %.3f\n",
                (lo + hi) / 2);
    int status = 0;
    for (const double M : {2.0, 2.5, 2.75, 3.0, 3.5, 4.0, 5.0}) {
        const auto shock = test::verify::normal_shock(M);
        std::printf("Mach %g: pitot p/p_inf %.3f, behind a normal shock p rho^-GAMMA %.4f\n", M, shock.pitot,
                    shock.entropy);
        for (const auto& [REFINE, MAXTIME] : {std::pair{0, 1000}, std::pair{0, 2000}, std::pair{0, 4000},
                                              std::pair{1, 2000}, std::pair{1, 4000}}) {
            test::verify::Step c;
            c.M = M;
            c.REFINE = REFINE;
            c.MAXTIME = MAXTIME;
            char what[64];
            std::snprintf(what, sizeof what, "Mach %g, h = %g, %d steps", M, c.h(), MAXTIME);
            status |= run_one_step(c, what);
        }
    }
    return status;
}

}  // namespace flow_bench
