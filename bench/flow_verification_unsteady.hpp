// A time-accurate flow under the step parameters a new case is advised to start from (case name
// "tube-advice"): the shock tube of the case "tube" (densities 8 and 1, pressures in the ratio
// 10, every run ending at the same time) on N = 20 to 320 elements, with the viscosity 312 at
// VISCOEFF 0.5, ALPHA 1 at CFL 1, 0.5 and 0.3, beside the tube's own setting (ALPHA 0.5, CFL 0.3,
// VISCOEFF 0.35). For each run: the spike of the density behind the shock over the exact plateau,
// how far the shock lags behind the exact one (in elements), the L1 error of the density and the
// errors of the plateaus' means, against the exact Riemann solution.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "flow_verification_table.hpp"
#include "support/bostra_dir.hpp"
#include "support/exact_flows.hpp"
#include "support/flow_dump_text.hpp"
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

// The shock tube's start (case "tube-start"): gas at rest on both sides of the jump, made by the
// user variable ALPHA = 0 of the EVAL file, which zeroes the momenta of IMPSHOCK's two states
// (below the shock: density 8, RMACH21 1, THETA21 1.25; the free stream at Mach 1) and keeps
// their total energy, so that the pressures are 64/7 and 32/35, not the p = rho T / GAMMA of the
// moving states (8 x 1.25 / GAMMA and 1 / GAMMA). The pressures at the tube's ends after the
// first step (N = 40), where the jump has not reached; then, under the time-accurate advice
// (ALPHA 1, CFL 0.3, VISCOEFF 0.5) and at CFL 1, on N = 40 to 320, the shock's lag behind the
// exact one, in elements, against the Riemann solution of the true states and of those
// pressures p = rho T / GAMMA.
inline int run_tube_start(int largest) {
    constexpr double g = test::verify::kGamma;
    using test::exact::Primitive;
    const Primitive at_rest[2] = {test::verify::ShockTube::left, test::verify::ShockTube::right};
    const Primitive naive[2] = {{8, 0, 8 * 1.25 / g}, {1, 0, 1 / g}};
    // The bottom row of the last state of the tube of N elements after MAXTIME steps at CFL (the
    // advice's ALPHA 1, VISCOEFF 0.5), by x; empty when the run failed.
    double TIME = 0;
    auto run = [&TIME](int N, double CFL, int MAXTIME) {
        std::map<double, std::array<double, 4>> bottom;
        test::BostraDir dir(test::verify::kFlowConfig);
        test::verify::ShockTube c;
        c.N = N;
        c.ALPHA = 1;
        c.CFL = CFL;
        c.VISCOEFF = 0.5;
        c.MAXTIME = MAXTIME;
        test::write_file("decks/tube.eva", c.eval_file());
        c.save_mesh();
        test::write_file("decks/flow.com", c.deck());
        const auto r = test::run_program(bench_bostra(), "flow\n", {}, 3600);
        if (r.status != 0) {
            std::printf("  N = %3d: bostra ended with status %d\n", N, r.status);
            return bottom;
        }
        for (const auto& n : test::dump_nodes(last_dump(r.out), TIME))
            if (n.y < c.height() / 2) bottom[n.x] = n.U;
        return bottom;
    };
    auto pressure = [](const std::array<double, 4>& U) { return (g - 1) * (U[3] - (U[1] * U[1] + U[2] * U[2]) / (2 * U[0])); };
    std::printf("\nshock tube at rest: the EVAL file's ALPHA=0. zeroes the momenta and keeps the total energy: pressures "
                "%.6f and %.6f (64/7 and 32/35), not %.6f and %.6f (rho T / GAMMA: 8 x 1.25 / GAMMA and 1 / GAMMA)\n",
                at_rest[0].p, at_rest[1].p, naive[0].p, naive[1].p);
    const auto first = run(40, 0.3, 1);
    if (first.empty()) return 1;
    std::printf("after the first step (N = 40): the pressures at the tube's ends %.6f and %.6f\n",
                pressure(first.begin()->second), pressure(first.rbegin()->second));
    std::printf("the shock's lag behind the exact one of either pair of pressures, in elements, every run to TIME 0.2372\n");
    int status = 0;
    for (const double CFL : {0.3, 1.0}) {
        std::printf("ALPHA 1, CFL %g, VISCOEFF 0.5\n", CFL);
        for (int N = 40; N <= std::min(largest, 320); N *= 2) {
            const auto bottom = run(N, CFL, static_cast<int>(std::lround(0.3 * N / CFL)));
            if (bottom.empty()) {
                status = 1;
                continue;
            }
            std::vector<std::pair<double, double>> rho;
            for (const auto& [x, U] : bottom) rho.emplace_back(x, U[0]);
            const double x0 = test::verify::ShockTube{N}.x0();
            // Where the density crosses its mid level behind the exact shock of the states L and
            // R, as the case "tube" finds the shock.
            auto lag = [&](const Primitive& L, const Primitive& R) {
                const auto e = test::exact::solve_riemann(L, R, g);
                const double contact = x0 + e.u_star * TIME, shock = x0 + e.right_head * TIME;
                return (shock - test::verify::crossing(rho, (e.rho_star_right + R.rho) / 2, contact, 1)) * N;
            };
            std::printf("  N = %3d: TIME %.4f; shock lag %.2f elements against 64/7 and 32/35, %.2f against rho T / "
                        "GAMMA\n",
                        N, TIME, lag(at_rest[0], at_rest[1]), lag(naive[0], naive[1]));
            std::fflush(stdout);
        }
    }
    return status;
}

}  // namespace flow_bench
