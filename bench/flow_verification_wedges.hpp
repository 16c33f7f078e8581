// Wedges beyond the weak shocks of "oblique" and "ramp3": a strong oblique shock, the ramps a
// wall numbered 3 takes, and a wedge beyond the attachment limit.
// - "strong-ramp": a Mach 5 stream over a 20 degree ramp (the channel of "oblique", N = 20,
//   the floor ahead a wall 3), ALPHA 1, IAVE 0, with the viscosity 312 at VISCOEFF 0.5 and 1 at
//   CFL 1 and 0.5, to the same time: how the run ends, the shock angle and the ramp's pressure
//   against the oblique-shock relations, and the node of least p rho^-GAMMA ahead of the shock;
//   then the same channel with the ramp numbered 3 (the floor ahead a line 4) at Mach 2 to 5
//   over 12 to 25 degrees, CFL 1: which runs go through their steps and which break down.
// - "detached-wedge": a Mach 2 stream against a 30 degree wedge (beyond the attachment limit of
//   22.97 degrees) at x = 0.2, the wedge a wall 2 and the floor ahead a line 4, in the channel
//   [0, 1.2] x [0, 1] (N = 10 and 20) and with the inflow moved to x = -1 (N = 10), the top open
//   or (N = 10) a symmetry line that blocks the channel, ALPHA 1,
//   CFL 1, VISCOEFF 0.5 and 1: how the run ends, the pressure of the inflow's node on the floor,
//   and where the detached shock stands on the floor (where the pressure first reaches halfway
//   to the normal shock's), from the inflow and ahead of the wedge's apex.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>

#include "flow_verification_strong.hpp"
#include "support/bostra_dir.hpp"
#include "support/exact_flows.hpp"
#include "support/flow_floor_channel.hpp"
#include "support/flow_verification_oblique.hpp"

namespace flow_bench {

// One run of the ramp C (its steps to MAXTIME): how it ended and, when it went through, its
// figures against the exact oblique shock.
inline void run_wedge_ramp(const test::verify::ObliqueRamp& c, const char* name) {
    test::BostraDir dir(test::verify::kFlowConfig);
    const auto r = test::verify::run_ramp(c);
    // A run that failed leaves its output in its failure; its judgement line (status 1) first.
    const std::string& out = r.ok ? r.out : r.failure;
    const std::string negative = test::verify::no_result_line(out);
    std::printf("%s: %s, %d steps, %s", name, strong_end(out, r.ok, negative, c.MAXTIME).c_str(), strong_steps(out),
                strong_negatives(out).c_str());
    if (!r.ok) {
        std::printf("\n");
        std::fflush(stdout);
        return;
    }
    const auto& e = r.errors;
    const auto ex = c.exact();
    // The angle is fitted to the shock's points with 0.2 <= y <= 0.7 and x <= 1.05: a shock as
    // flat as Mach 5's over 12 degrees leaves the channel with one such point, and gets none.
    const double exact = ex.beta * 180 / std::numbers::pi;
    char angle[112];
    if (e.fitted >= 2)
        std::snprintf(angle, sizeof angle, "%.2f (exact %.2f)", e.beta, exact);
    else
        std::snprintf(angle, sizeof angle, "not fitted (%d point%s with 0.2 <= y <= 0.7 and x <= 1.05; exact %.2f)",
                      e.fitted, e.fitted == 1 ? "" : "s", exact);
    std::printf("; TIME %.1f, DIFFMAX %.2e -> %.2e; shock angle %s, ramp p2/p1 %.3f over its middle "
                "half, up to %.3f (exact %.3f: %+.1f%%, %+.1f%%); ahead of the shock: p rho^-GAMMA %.2f at (%.3f, %.3f) "
                "(exact 1)\n",
                e.TIME, r.DIFFMAX.front(), r.DIFFMAX.back(), angle, e.p_ratio,
                e.p_ramp_max, ex.p_ratio, 100 * (e.p_ratio / ex.p_ratio - 1), 100 * (e.p_ramp_max / ex.p_ratio - 1),
                e.ahead_entropy, e.ahead_x, e.ahead_y);
    std::fflush(stdout);
}

inline int run_strong_ramp(int) {
    constexpr double deg = std::numbers::pi / 180;
    {
        test::verify::ObliqueRamp c;
        c.M = 5;
        c.THETA = 20 * deg;
        const auto ex = c.exact();
        std::printf("\nMach 5 over a 20 degree ramp (exact: shock angle %.2f degrees, p2/p1 %.3f), N = 20, the floor "
                    "ahead a wall 3, the ramp a wall 2, ALPHA 1, IAVE 0, the viscosity 312, 800 steps at CFL 1 and 1,600 at 0.5\n",
                    ex.beta / deg, ex.p_ratio);
        for (const auto& [VISCOEFF, CFL] : {std::pair{"0.5", 1.0}, std::pair{"0.5", 0.5}, std::pair{"1", 1.0},
                                            std::pair{"1", 0.5}}) {
            c.N = 20;
            c.FLOOR = 3;
            c.ALPHA = 1;
            c.IAVE = 0;
            c.CFL = CFL;
            c.VISCOSITY = std::string("IVISCFL=312\nVISCOEFF=") + VISCOEFF;
            c.MAXTIME = static_cast<int>(std::lround(40 / c.CFL)) * c.resolution();
            c.exe = bench_bostra();
            const std::string name = std::string("VISCOEFF ") + VISCOEFF + ", CFL " + (CFL == 1 ? "1" : "0.5");
            run_wedge_ramp(c, name.c_str());
        }
    }
    std::printf("\nthe ramp numbered 3 (the floor ahead a line 4), N = 20, ALPHA 1, CFL 1, IAVE 0, 200 steps: the "
                "viscosity 312 at VISCOEFF 1 where p2/p1 is above 3, else 0.5\n");
    struct Ramp {
        double M, DEG;
    };
    for (const Ramp t : {Ramp{2, 20}, Ramp{2.5, 20}, Ramp{3, 20}, Ramp{2.5, 25}, Ramp{4, 15}, Ramp{5, 12}, Ramp{5, 15},
                         Ramp{5, 20}}) {
        test::verify::ObliqueRamp c;
        c.M = t.M;
        c.THETA = t.DEG * deg;
        c.N = 20;
        c.RAMP = 3;
        c.ALPHA = 1;
        c.IAVE = 0;
        c.CFL = 1;
        c.MAXTIME = 200;
        const auto ex = c.exact();
        c.VISCOSITY = ex.p_ratio > 3 ? "IVISCFL=312\nVISCOEFF=1.0" : "IVISCFL=312\nVISCOEFF=0.5";
        c.exe = bench_bostra();
        char name[160];
        std::snprintf(name, sizeof name, "Mach %g over %g degrees (p2/p1 %.2f, VISCOEFF %s)", t.M, t.DEG, ex.p_ratio,
                      ex.p_ratio > 3 ? "1" : "0.5");
        run_wedge_ramp(c, name);
    }
    return 0;
}

inline int run_detached_wedge(int) {
    constexpr double deg = std::numbers::pi / 180;
    constexpr double M = 2, WEDGE = 30, APEX = 0.2;
    const double limit = test::exact::attachment_limit(M) / deg;
    const double p2 = test::exact::normal_shock(M).p_ratio;
    std::printf("\na Mach 2 stream against a %g degree wedge at x = %g (the attachment limit %.2f degrees: a detached "
                "shock) in the channel [inflow, 1.2] x [0, 1], the wedge a wall 2, the floor ahead a line 4, ALPHA 1, "
                "CFL 1, the viscosity 312, 80 N steps; the shock on the floor where p/p_inf first reaches %.2f, halfway "
                "to the normal shock's %.2f\n",
                WEDGE, APEX, limit, (1 + p2) / 2, p2);
    // The channel's inflow, its elements per unit length and its top: open (1), or a symmetry
    // line (4), which with the wedge blocks the channel for the subsonic gas behind a normal shock.
    struct Channel {
        double XIN;
        int N;
        int TOP;
    };
    for (const Channel ch : {Channel{0, 10, 1}, Channel{0, 20, 1}, Channel{-1, 10, 1}, Channel{0, 10, 4}, Channel{-1, 10, 4}})
        for (const char* VISCOEFF : {"0.5", "1"}) {
            test::verify::FloorChannel c;
            c.M = M;
            c.XIN = ch.XIN;
            c.TOP_NUMBER = ch.TOP;
            c.XOUT = 1.2;
            c.N = ch.N;
            c.FLOOR = test::verify::corner_floor(APEX, WEDGE * deg);
            c.NUMBER = [](double x) { return x < APEX ? 4 : 2; };
            c.CFL = 1;
            c.VISCOSITY = std::string("IVISCFL=312\nVISCOEFF=") + VISCOEFF;
            c.MAXTIME = 80 * c.resolution();
            c.exe = bench_bostra();
            test::BostraDir dir(test::verify::kFlowConfig);
            const auto r = test::verify::run_floor_channel(c);
            std::printf("inflow at x = %g, N = %d, top %s, VISCOEFF %s: %s, %d steps, %s", ch.XIN, ch.N,
                        ch.TOP == 1 ? "open" : "a line 4", VISCOEFF,
                        strong_end(r, c.MAXTIME).c_str(), strong_steps(r.out), strong_negatives(r.out).c_str());
            if (r.floor.empty()) {
                std::printf("\n");
                std::fflush(stdout);
                continue;
            }
            double shock = std::numeric_limits<double>::quiet_NaN();
            const double level = (1 + p2) / 2;
            for (std::size_t k = 1; k < r.floor.size(); ++k) {
                const auto &a = r.floor[k - 1], &b = r.floor[k];
                if (a.p_ratio < level && b.p_ratio >= level) {
                    shock = a.x + (level - a.p_ratio) / (b.p_ratio - a.p_ratio) * (b.x - a.x);
                    break;
                }
            }
            std::printf("; TIME %.1f, DIFFMAX %.2e -> %.2e; the inflow's floor node p/p_inf %.3f; the shock on the floor "
                        "at x = %.3f: %.2f elements from the inflow, %.2f ahead of the apex\n",
                        r.TIME, r.DIFFMAX.front(), r.DIFFMAX.back(), r.floor.front().p_ratio, shock,
                        (shock - ch.XIN) * c.resolution(), APEX - shock);
            std::fflush(stdout);
        }
    return 0;
}

}  // namespace flow_bench
