// The oblique shock of the verification benchmark (case name "oblique"): a Mach 2 stream
// over a 10 degree ramp on meshes of 10, 20 and 40 elements per unit of length (the tests'
// builder's 10 and 20, and its 20 with every element split into four), each run to its steady
// state at CFL 2 over the same time, with the errors of the shock angle, the pressure and
// density ratios on the ramp, the density inside the wedge behind the shock, the flow
// direction on the ramp and the total enthalpy away from the shock (the seconds are those of
// the run at CFL 2). Each mesh also runs at CFL 4, and the changes of the plateau are printed.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "flow_verification_table.hpp"
#include "support/bostra_dir.hpp"
#include "support/flow_verification.hpp"
#include "support/flow_verification_oblique.hpp"

namespace flow_bench {

using ObliqueErrorsRow = std::array<double, 5>;

// The ramp on N = 10, 20, ... up to LARGEST (at most 40: the data base takes at most 500
// initial elements, and the finest mesh is 20's split once); 1 when a run failed.
// COMPARE: also run each mesh at twice the Courant number.
inline int run_oblique(int largest, const test::verify::ObliqueRamp& BASE = {}, bool COMPARE = true) {
    if (largest > 40) {
        std::printf("oblique shock: meshes up to N=40 (the data base takes at most 500 initial elements)\n");
        largest = 40;
    }
    std::vector<Row> rows;
    for (int R = 10; R <= largest; R *= 2) {
        test::BostraDir dir(test::verify::kFlowConfig);
        test::verify::ObliqueRamp c = BASE;
        c.exe = bench_bostra();
        c.N = std::min(R, 20);
        c.REFINE = R / c.N - 1;
        // The same time on every mesh: DT falls with the element.
        c.MAXTIME = static_cast<int>(std::lround(40 / c.CFL)) * c.resolution();
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = test::verify::run_ramp(c);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ok) {
            std::fprintf(stderr, "oblique shock N=%d: %s\n", c.resolution(), r.failure.c_str());
            return 1;
        }
        const auto& e = r.errors;
        std::printf("oblique shock M=%g N=%d: TIME %.4f, DIFFMAX %.2e -> %.2e, beta %.4f (%d points), p2/p1 %.5f, "
                    "rho2/rho1 %.5f; ramp nodes: H up to %.2e off, entropy ratio %.4f (exact %.4f)\n",
                    c.M, c.resolution(), e.TIME, r.DIFFMAX.front(), r.DIFFMAX.back(), e.beta, e.fitted, e.p_ratio,
                    e.rho_ratio, e.wall_enthalpy, e.wall_entropy,
                    c.exact().p_ratio / std::pow(c.exact().rho_ratio, test::verify::kGamma));
        // The same mesh at twice the Courant number, over the same time: the steady plateau
        // moves only as much as the artificial viscosity, which grows with DT, moves it.
        if (!COMPARE) {
            rows.push_back({c.resolution(), s,
                            {e.beta_error, e.p_error, e.rho_error, e.rho_wedge_error, e.flow_angle, e.enthalpy_mean,
                             e.enthalpy_max}});
            continue;
        }
        test::verify::ObliqueRamp c2 = c;
        c2.CFL = 2 * c.CFL;
        c2.MAXTIME = c.MAXTIME / 2;
        const auto r2 = test::verify::run_ramp(c2);
        if (!r2.ok) {
            std::fprintf(stderr, "oblique shock N=%d CFL=%g: %s\n", c.resolution(), c2.CFL, r2.failure.c_str());
            return 1;
        }
        const auto& e2 = r2.errors;
        std::printf("oblique shock N=%d CFL %g against %g: DIFFMAX %.2e -> %.2e, plateau changes: p2/p1 %.2e, "
                    "rho2/rho1 %.2e, rho wedge %.2e (relative), beta %.3f degrees\n",
                    c.resolution(), c2.CFL, c.CFL, r2.DIFFMAX.front(), r2.DIFFMAX.back(),
                    std::fabs(e2.p_ratio - e.p_ratio) / e.p_ratio, std::fabs(e2.rho_ratio - e.rho_ratio) / e.rho_ratio,
                    std::fabs(e2.rho_wedge - e.rho_wedge) / e.rho_wedge, std::fabs(e2.beta - e.beta));
        rows.push_back({c.resolution(), s,
                        {e.beta_error, e.p_error, e.rho_error, e.rho_wedge_error, e.flow_angle, e.enthalpy_mean,
                         e.enthalpy_max}});
    }
    const auto ex = BASE.exact();
    std::printf("\noblique shock exact: beta %.4f degrees, p2/p1 %.5f, rho2/rho1 %.5f\n",
                ex.beta * 180 / std::numbers::pi, ex.p_ratio, ex.rho_ratio);
    print_table("Oblique shock: errors against the exact oblique-shock relations",
                {"beta (deg)", "p2/p1", "rho2/rho1", "rho wedge", "flow (deg)", "H mean", "H max"}, rows);
    return 0;
}

// The ramp at CFL 2 solved by the frontal solver and by GMRES over the block-Jacobi sweep
// (subdomains of K2 x K2 elements, K2 = 1 and 2), on N = 10, 20, ... up to LARGEST: the runs
// alternate, REPEATS rounds, and each keeps its least CPU time (bostra's, its text conversion
// included); the errors of every solver and the ratio GMRES / frontal. 1 when a run failed.
inline double children_cpu() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

inline int run_oblique_solvers(int largest, int repeats = 2) {
    largest = std::min(largest, 40);
    std::printf("oblique shock, CFL 2: frontal solver against GMRES (GMRESEPS 1e-6, LENBUF 10000), CPU seconds, best "
                "of %d alternating rounds\n", repeats);
    std::printf("%4s %8s %8s %9s %10s %10s %10s %10s %10s %14s %12s\n", "N", "solver", "K2", "CPU s", "beta err",
                "p err", "rho err", "wedge err", "H mean", "GMRES/frontal", "cycles/step");
    for (int R = 10; R <= largest; R *= 2) {
        struct Way {
            int ISOLVER, K2;
            double best = 1e300;
            ObliqueErrorsRow e{};
            double cycles = 0;  // GMRES cycles per step
        };
        std::vector<Way> ways{{1, 0}, {2, 1}};
        if (R > 20) ways.push_back({2, 2});
        for (int k = 0; k < repeats; ++k)
            for (Way& w : ways) {
                test::BostraDir dir(test::verify::kFlowConfig);
                test::verify::ObliqueRamp c;
                c.N = std::min(R, 20);
                c.REFINE = R / c.N - 1;
                c.MAXTIME = 20 * c.resolution();
                c.ISOLVER = w.ISOLVER;
                c.K2 = std::max(w.K2, 1);
                const double t0 = children_cpu();
                const auto r = test::verify::run_ramp(c);
                const double s = children_cpu() - t0;
                if (!r.ok) {
                    std::fprintf(stderr, "oblique shock N=%d ISOLVER=%d: %s\n", R, w.ISOLVER, r.failure.c_str());
                    return 1;
                }
                w.best = std::min(w.best, s);
                long steps = 0, cycles = 0;
                for (std::size_t at = 0; (at = r.out.find(" TIME STEP NUMBER =", at)) != std::string::npos; ++at) ++steps;
                for (std::size_t at = 0; (at = r.out.find(" ITER,BETA,RATE =", at)) != std::string::npos; ++at) ++cycles;
                w.cycles = steps > 0 ? static_cast<double>(cycles) / static_cast<double>(steps) : 0;
                const auto& e = r.errors;
                w.e = {e.beta_error, e.p_error, e.rho_error, e.rho_wedge_error, e.enthalpy_mean};
            }
        for (const Way& w : ways)
            std::printf("%4d %8s %8d %9.2f %10.3e %10.3e %10.3e %10.3e %10.3e %14.2f %12.2f\n", R,
                        w.ISOLVER == 1 ? "frontal" : "GMRES", w.K2, w.best, w.e[0], w.e[1], w.e[2], w.e[3], w.e[4],
                        w.best / ways[0].best, w.cycles);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace flow_bench
