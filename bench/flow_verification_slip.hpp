// Slip boundaries where they turn (case names "boxes", "floors" and "channel"):
// - boxes: closed boxes of walls (3) and symmetry lines (4) meeting at right angles, of walls
//   alone and a slanted box of walls, gas at rest with a pressure or a density step, on N = 10,
//   20 and 40 elements a side (40: the 20 split once; a largest N below 10 runs that N alone),
//   200 frontal and 50 GMRES steps: the relative drift of mass and energy;
// - floors: the oblique shock's ramp with its floor numbered 2 and 3 (walls like the ramp)
//   instead of 4, with a checksum of the last dump, so that two builds can be compared digit
//   for digit;
// - channel: the channel of examples/bostra-flow at ALPHA 1, CFL 1, 300 steps, Mach 2, 2.5 and
//   3, its ramp numbered as shipped and as a symmetry line 4 bent at the foot: whether the run
//   goes through, and the ramp's density and entropy ratio over x = 1.5 .. 2.5.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "flow_verification_oblique.hpp"
#include "support/bostra_dir.hpp"
#include "support/closed_box.hpp"
#include "support/flow_channel.hpp"
#include "support/flow_verification.hpp"

namespace flow_bench {

inline int run_boxes(int largest) {
    struct Case {
        const char* name;
        test::verify::Box box;  // its NX, NY scaled to N
        test::verify::BoxStep step;
    };
    const std::vector<Case> cases{
        {"walls 3 and symmetry lines 4, pressure step", {8, 8, {3, 4, 3, 4}, 0, 0}, {}},
        {"walls 3 and symmetry lines 4, density step", {8, 8, {3, 4, 3, 4}, 0, 0}, {2, 0, 0.5}},
        {"symmetry lines 4 below and left, walls 3 above and right", {8, 8, {4, 3, 3, 4}, 0, 0}, {}},
        {"walls 3", {8, 8, {3, 3, 3, 3}, 0, 0}, {}},
        {"slanted walls 3 (N x N/2)", {8, 4, {3, 3, 3, 3}, 0.4, 0.3}, {}},
    };
    std::printf("closed boxes: relative drift of mass and energy (gas at rest, RMACH 0.5, Lapidus viscosity, CFL 0.5)\n");
    std::printf("%-58s %4s %9s %10s %10s %10s %10s\n", "box", "N", "elements", "frontal m", "frontal E", "GMRES m",
                "GMRES E");
    int status = 0;
    for (const Case& c : cases)
        for (int N = std::min(largest, 10); N <= std::min(largest, 40); N *= 2) {
            test::verify::Box b = c.box;
            const int base = std::min(N, 20);
            b.REFINE = N / base - 1;
            b.NY = b.NY * base / b.NX;
            b.NX = base;
            double d[4] = {-1, -1, -1, -1};
            for (const auto& [ISOLVER, MAXTIME] : {std::pair{1, 200}, std::pair{2, 50}}) {
                test::BostraDir dir(test::verify::kFlowConfig);
                const auto r = test::verify::run_box(b, {test::bostra_exe(), ISOLVER, MAXTIME, 1, c.step}, 3600);
                if (!r.ok) {
                    std::fprintf(stderr, "%s N=%d ISOLVER=%d: %s\n", c.name, N, ISOLVER, r.failure.c_str());
                    status = 1;
                    continue;
                }
                d[ISOLVER == 1 ? 0 : 2] = r.mass;
                d[ISOLVER == 1 ? 1 : 3] = r.energy;
            }
            std::printf("%-58s %4d %9d %10.2e %10.2e %10.2e %10.2e\n", c.name, N, b.NX * b.NY << (2 * b.REFINE), d[0],
                        d[1], d[2], d[3]);
            std::fflush(stdout);
        }
    return status;
}

// FNV-1a of TEXT, to compare the dumps of two builds.
inline std::uint64_t slip_checksum(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
    return h;
}

inline int run_floors(int largest) {
    int status = 0;
    for (const int FLOOR : {2, 3}) {
        std::printf("\noblique shock with the floor numbered %d\n", FLOOR);
        for (int R = 10; R <= std::min(largest, 40); R *= 2) {
            test::BostraDir dir(test::verify::kFlowConfig);
            test::verify::ObliqueRamp c;
            c.FLOOR = FLOOR;
            c.N = std::min(R, 20);
            c.REFINE = R / c.N - 1;
            c.MAXTIME = static_cast<int>(std::lround(40 / c.CFL)) * c.resolution();
            const auto r = test::verify::run_ramp(c);
            if (!r.ok) {
                std::fprintf(stderr, "floor %d N=%d: %s\n", FLOOR, R, r.failure.c_str());
                status = 1;
                continue;
            }
            const auto& e = r.errors;
            std::printf("N=%d: beta error %.4e deg, p2/p1 error %.4e, wall rho error %.4e, wedge rho error %.4e, "
                        "wall entropy %.4f, last dump %016llx\n",
                        R, e.beta_error, e.p_error, e.rho_error, e.rho_wedge_error, e.wall_entropy,
                        static_cast<unsigned long long>(slip_checksum(r.dump)));
            std::fflush(stdout);
        }
    }
    return status;
}

inline int run_channels() {
    int status = 0;
    std::printf("\nthe channel of examples/bostra-flow: ALPHA 1, CFL 1, 300 steps; ramp nodes x = 1.5 .. 2.5\n");
    for (const double M : {2.0, 2.5, 3.0})
        for (const int RAMP : {0, 4}) {
            test::BostraDir dir(test::verify::kFlowConfig);
            test::verify::RampChannel c;
            c.M = M;
            c.RAMP = RAMP;
            const auto r = test::verify::run_channel(c);
            const auto ex = c.exact();
            std::printf("Mach %.1f, ramp %s (exact rho %.4f, p %.4f, p/rho^g %.4f): ", M,
                        RAMP == 0 ? "as shipped" : "a symmetry line 4", ex.rho_ratio, ex.p_ratio,
                        ex.p_ratio / std::pow(ex.rho_ratio, test::verify::kGamma));
            if (!r.ok) {
                std::printf("stopped after %d steps\n", r.steps);
                status = 1;
                continue;
            }
            double worst = 0, top = 0;
            for (const auto& n : r.ramp) {
                worst = std::max(worst, std::fabs(n.rho / ex.rho_ratio - 1));
                top = std::max(top, n.entropy);
            }
            std::printf("%d steps, DIFFMAX %.2e -> %.2e; density off by up to %.2f%%, p/rho^g up to %.4f\n", r.steps,
                        r.DIFFMAX.front(), r.DIFFMAX.back(), 100 * worst, top);
            for (const auto& n : r.ramp)
                std::printf("    x %.2f  rho %.4f  p/p_inf %.4f  p/rho^g %.4f\n", n.x, n.rho, n.p_ratio, n.entropy);
            std::fflush(stdout);
        }
    return status;
}

}  // namespace flow_bench
