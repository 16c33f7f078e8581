// Slip boundaries where they turn (case names "boxes", "floors", "channel", "channel-starts" and
// "channel-alpha"):
// - boxes: closed boxes of walls (3) and symmetry lines (4) meeting at right angles, of walls
//   alone and a slanted box of walls, gas at rest with a pressure or a density step, on N = 10,
//   20 and 40 elements a side (40: the 20 split once; a largest N below 10 runs that N alone),
//   200 frontal and 50 GMRES steps: the relative drift of mass and energy;
// - floors: the oblique shock's ramp with its floor numbered 4 (as the oblique case), 2 and 3
//   (walls like the ramp), with a checksum of the last dump, so that two builds can be compared
//   digit for digit;
// - channel: the channel of examples/bostra-flow at ALPHA 1, CFL 1, 300 steps, Mach 2, 2.5 and
//   3, its ramp numbered as shipped (a wall 3) and as a symmetry line 4 bent at the foot, with
//   the Lapidus viscosity and with the residual-based one: whether the run goes through, and the
//   ramp's density and entropy ratio over x = 1.5 .. 2.5;
// - channel-starts: the same channel started from the free stream over ramps of 10, 15 and 20
//   degrees at Mach 2 and 2.5 to 3, ALPHA 0.5 and 1, CFL 0.5, 1 and 2, 60 steps, both
//   viscosities: whether each run goes through;
// - channel-alpha: its DIFFMAX after 10, 30 and 60 steps at Mach 0.5 and 2 for ALPHA 0.5 and 1,
//   and the ramp's pressure after 200 steps at CFL 2.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "flow_verification_oblique.hpp"
#include "flow_verification_table.hpp"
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
                const auto r = test::verify::run_box(b, {bench_bostra(), ISOLVER, MAXTIME, 1, c.step}, 3600);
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
    for (const int FLOOR : {4, 2, 3}) {
        std::printf("\noblique shock with the floor numbered %d\n", FLOOR);
        for (int R = 10; R <= std::min(largest, 40); R *= 2) {
            test::BostraDir dir(test::verify::kFlowConfig);
            test::verify::ObliqueRamp c;
            c.FLOOR = FLOOR;
            c.exe = bench_bostra();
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

// The channel with each artificial viscosity in MODELS (their IVISCFL and VISCOEFF cards).
inline int run_channels(const std::vector<std::string>& MODELS = {"IVISCFL=1\nVISCOEFF=0.5", "IVISCFL=312\nVISCOEFF=0.5"}) {
    int status = 0;
    std::printf("\nthe channel of examples/bostra-flow: ALPHA 1, CFL 1, 300 steps; ramp nodes x = 1.5 .. 2.5\n");
    for (const std::string& model : MODELS)
        for (const double M : {2.0, 2.5, 3.0})
            for (const int RAMP : {0, 4}) {
                test::BostraDir dir(test::verify::kFlowConfig);
                test::verify::RampChannel c;
                c.M = M;
                c.RAMP = RAMP;
                c.VISCOSITY = model;
                c.exe = bench_bostra();
                const auto r = test::verify::run_channel(c);
                const auto ex = c.exact();
                std::string name = model;
                std::replace(name.begin(), name.end(), '\n', ' ');
                std::printf("%s, Mach %.1f, ramp %s (exact rho %.4f, p %.4f, p/rho^g %.4f): ", name.c_str(), M,
                            RAMP == 0 ? "a wall 3" : "a symmetry line 4", ex.rho_ratio, ex.p_ratio,
                            ex.p_ratio / std::pow(ex.rho_ratio, test::verify::kGamma));
                if (!r.ok) {
                    std::printf("stopped after %d steps\n", r.steps);
                    status = 1;
                    continue;
                }
                double worst = 0, top = 0, far = 0;
                for (const auto& n : r.ramp) {
                    worst = std::max(worst, std::fabs(n.rho / ex.rho_ratio - 1));
                    if (n.x > 1.99) far = std::max(far, std::fabs(n.rho / ex.rho_ratio - 1));
                    top = std::max(top, n.entropy);
                }
                std::printf("%d steps, DIFFMAX %.2e -> %.2e; density off by up to %.2f%% (from x = 2 on %.2f%%), "
                            "p/rho^g up to %.4f\n",
                            r.steps, r.DIFFMAX.front(), r.DIFFMAX.back(), 100 * worst, 100 * far, top);
                for (const auto& n : r.ramp)
                    std::printf("    x %.2f  rho %.4f  p/p_inf %.4f  p/rho^g %.4f\n", n.x, n.rho, n.p_ratio, n.entropy);
                std::fflush(stdout);
            }
    return status;
}

// The channel's start from the free stream as a new deck would run it, with each artificial
// viscosity: Mach 2 over 10, 15 and 20 degrees and Mach 2.5 and 3 over 10 and 15, at ALPHA 0.5
// and 1 and CFL 0.5, 1 and 2, 60 steps (CFL 2 at ALPHA 0.5 is the example's own setting):
// whether the run goes through, how far DIFFMAX falls, the ramp's density over x = 1.5 .. 2.5.
inline int run_channel_starts() {
    std::printf("\nthe channel of examples/bostra-flow started from the free stream, 60 steps\n");
    std::printf("%-24s %5s %4s %5s %4s %-24s %7s %9s %9s\n", "model", "Mach", "deg", "ALPHA", "CFL", "end", "orders",
                "rho err", "DIFFMAX");
    const char* models[] = {"IVISCFL=1\nVISCOEFF=0.5", "IVISCFL=312\nVISCOEFF=0.5"};
    const std::pair<double, double> streams[] = {{2, 10}, {2, 15}, {2, 20}, {2.5, 10}, {2.5, 15}, {3, 10}, {3, 15}};
    for (const auto& [M, deg] : streams)
        for (const char* model : models)
            for (const double ALPHA : {0.5, 1.0})
                for (const double CFL : {0.5, 1.0, 2.0}) {
                    test::BostraDir dir(test::verify::kFlowConfig);
                    test::verify::RampChannel c;
                    c.M = M;
                    c.THETA = deg * std::numbers::pi / 180;
                    c.ALPHA = ALPHA;
                    c.CFL = CFL;
                    c.MAXTIME = 60;
                    c.VISCOSITY = model;
                    c.exe = bench_bostra();
                    const auto r = test::verify::run_channel(c);
                    std::string name = model;
                    std::replace(name.begin(), name.end(), '\n', ' ');
                    if (!r.ok) {
                        std::printf("%-24s %5g %4g %5g %4g broke down after %d steps\n", name.c_str(), M, deg, ALPHA, CFL,
                                    r.steps);
                        continue;
                    }
                    double worst = 0;
                    for (const auto& n : r.ramp) worst = std::max(worst, std::fabs(n.rho / c.exact().rho_ratio - 1));
                    std::printf("%-24s %5g %4g %5g %4g %-24s %7.1f %8.2f%% %9.2g\n", name.c_str(), M, deg, ALPHA, CFL,
                                "ran", std::log10(r.DIFFMAX.front() / r.DIFFMAX.back()), 100 * worst, r.DIFFMAX.back());
                    std::fflush(stdout);
                }
    return 0;
}

// The weight ALPHA on the channel, with each artificial viscosity: DIFFMAX after 10, 30 and 60
// steps from the free stream at Mach 0.5 and 2 for a few ALPHA and CFL; then 200 steps at Mach 2
// with ALPHA 0.5 and 1 at CFL 2, the last DIFFMAX and the ramp's pressure at x = 1.5, 1.75, 2.
inline int run_channel_alpha() {
    std::printf("\nthe channel of examples/bostra-flow: DIFFMAX after 10, 30 and 60 steps\n");
    const char* models[] = {"IVISCFL=1\nVISCOEFF=0.5", "IVISCFL=312\nVISCOEFF=0.5"};
    struct Way {
        double M, ALPHA, CFL;
    };
    const Way ways[] = {{0.5, 0.5, 0.5}, {0.5, 1, 0.5}, {0.5, 1, 2}, {2, 0.5, 2}, {2, 1, 2}};
    for (const char* model : models) {
        std::string name = model;
        std::replace(name.begin(), name.end(), '\n', ' ');
        for (const Way& w : ways) {
            test::BostraDir dir(test::verify::kFlowConfig);
            test::verify::RampChannel c;
            c.M = w.M;
            c.ALPHA = w.ALPHA;
            c.CFL = w.CFL;
            c.MAXTIME = 60;
            c.VISCOSITY = model;
            c.exe = bench_bostra();
            const auto r = test::verify::run_channel(c);
            if (!r.ok) {
                std::printf("%s, Mach %g, ALPHA %g, CFL %g: broke down after %d steps\n", name.c_str(), w.M, w.ALPHA,
                            w.CFL, r.steps);
                continue;
            }
            std::printf("%s, Mach %g, ALPHA %g, CFL %g: DIFFMAX %.2g, %.2g, %.2g\n", name.c_str(), w.M, w.ALPHA, w.CFL,
                        r.DIFFMAX[9], r.DIFFMAX[29], r.DIFFMAX[59]);
            std::fflush(stdout);
        }
        for (const double ALPHA : {0.5, 1.0}) {
            test::BostraDir dir(test::verify::kFlowConfig);
            test::verify::RampChannel c;
            c.ALPHA = ALPHA;
            c.CFL = 2;
            c.MAXTIME = 200;
            c.VISCOSITY = model;
            c.exe = bench_bostra();
            const auto r = test::verify::run_channel(c);
            if (!r.ok) {
                std::printf("%s, Mach 2, ALPHA %g, CFL 2, 200 steps: broke down after %d steps\n", name.c_str(), ALPHA,
                            r.steps);
                continue;
            }
            std::printf("%s, Mach 2, ALPHA %g, CFL 2, 200 steps: DIFFMAX %.2g; ramp p/p_inf", name.c_str(), ALPHA,
                        r.DIFFMAX.back());
            for (const auto& n : r.ramp)
                if (n.x < 2.01) std::printf("  %.3f at x %.2f", n.p_ratio, n.x);
            std::printf(" (exact %.4f)\n", c.exact().p_ratio);
            std::fflush(stdout);
        }
    }
    return 0;
}

}  // namespace flow_bench
