// Strong shocks and sharp expansions, every node judged, with the artificial viscosity 312 at
// VISCOEFF 0.5, 1 and 2 and the Lapidus viscosity 1 (case names "sharp-viscosity",
// "closed-tube", and "facing-start", described at its function):
// - sharp-viscosity: a Mach 1.5 stream turned away by 46 degrees and a Mach 2 stream turned away
//   by 50 degrees at x = 1 (a wall 3 behind the corner, the floor ahead a symmetry line 4 or a
//   wall 3, CFL 0.5, to TIME 10), on N = 8, 16 and 32: how the run ends (steps done, the status,
//   the count of "NEGATIVE PRESSURE!" lines), and along the whole wall the lowest pressure and
//   entropy p rho^-GAMMA with their places, the largest entropy, the floor's node ahead of the
//   corner (exact: the free stream's) and the wall's mean pressure over 1.25 <= x <= 1.75 against
//   the Prandtl-Meyer expansion;
// - closed-tube: a Mach 3 stream in a tube [0, 1] one element high (floor and top symmetry lines
//   4, the inflow open) stopped by its closed end at x = 1 (a wall 2, which starts with the gas
//   at rest), ALPHA 1 at CFL 0.5 (and once at CFL 1), on N = 100, 200 and 400 elements, judged
//   when the exact shock stands at x = 0.5: every node ahead of it (exact the free stream), up
//   to the shock's mid-density crossing, its foot included (the lowest p/p1 and p rho^-GAMMA),
//   the density's spike behind it over the exact plateau, the plateau's mean density and
//   pressure over its middle half, the wall's node, and the shock's place where the density
//   crosses its mid value.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "flow_verification_corners.hpp"
#include "support/bostra_dir.hpp"
#include "support/exact_flows.hpp"
#include "support/flow_floor_channel.hpp"
#include "support/flow_verification.hpp"

namespace flow_bench {

// The viscosity settings compared.
struct StrongViscosity {
    const char* name;
    const char* cards;
};
inline constexpr StrongViscosity kStrongViscosities[] = {
    {"312 / 0.5", "IVISCFL=312\nVISCOEFF=0.5"},
    {"312 / 1.0", "IVISCFL=312\nVISCOEFF=1.0"},
    {"312 / 2.0", "IVISCFL=312\nVISCOEFF=2.0"},
    {"1 (Lapidus)", "IVISCFL=1\nVISCOEFF=0.5"},
};

// The lines of OUT that start with TEXT.
inline int strong_count(const std::string& out, const std::string& text) {
    int n = 0;
    for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
}

// The steps a run did (its dumps).
inline int strong_steps(const std::string& out) { return strong_count(out, " STORING IN TAPE"); }

// The steps of a run in which convert raised a negative pressure to its floor, as the end of the
// run counts them (" ** n OF THE m STEPS OF THIS RUN MET A NEGATIVE PRESSURE, ..."); 0 when it
// says nothing of them.
inline int strong_clipped(const std::string& out) {
    const std::string key = " STEPS OF THIS RUN MET A NEGATIVE PRESSURE";
    const auto at = out.rfind(key);
    if (at == std::string::npos) return 0;
    const auto line = out.rfind(" ** ", at);
    return line == std::string::npos ? 0 : std::atoi(out.c_str() + line + 4);
}

// How a run of OUT ended, in a few words: went through its steps with status 0 ("ran"), broke
// down, or ended with status 1 on what the end's judgement found (NEGATIVE: its first line).
inline std::string strong_end(const std::string& out, bool ok, const std::string& negative, int MAXTIME) {
    if (ok) return "ran";
    if (out.find("CANNOT GO ON") != std::string::npos)
        return "CANNOT GO ON at step " + std::to_string(strong_steps(out) + 1) + " of " + std::to_string(MAXTIME);
    if (negative.find("THAT STATE IS NO RESULT") != std::string::npos) return "LAST STEP CLIPPED (status 1)";
    if (!negative.empty()) return "ENDS NEGATIVE (status 1)";
    return "stopped";
}
inline std::string strong_end(const test::verify::FloorRun& r, int MAXTIME) {
    return strong_end(r.out, r.ok, r.negative, MAXTIME);
}

// The count of NEGATIVE PRESSURE! lines of OUT, and the steps they were written in when some
// were: "n NEGATIVE PRESSURE! lines" or "n NEGATIVE PRESSURE! lines in k steps".
inline std::string strong_negatives(const std::string& out) {
    const int lines = strong_count(out, "NEGATIVE PRESSURE!"), steps = strong_clipped(out);
    return std::to_string(lines) + " NEGATIVE PRESSURE! lines" + (steps > 0 ? " in " + std::to_string(steps) + " steps" : "");
}

inline int run_sharp_viscosity(int largest) {
    struct Turn {
        double M, deg;
    };
    for (const Turn t : {Turn{1.5, 46}, Turn{2, 50}}) {
        const auto ex = test::exact::expansion(t.M, t.deg * kCornerDeg, test::verify::kGamma);
        std::printf("\nexpansion of %g degrees in a Mach %g stream, CFL 0.5, ALPHA 1, TIME 10, a wall 3 behind the "
                    "corner at x = 1 (exact p2/p1 %.5f, Mach %.4f, entropy 1); every floor node judged\n",
                    t.deg, t.M, ex.p_ratio, ex.M2);
        for (const StrongViscosity& v : kStrongViscosities)
            for (const int AHEAD : {4, 3})
                for (const int R : corner_meshes(largest)) {
                    auto c = corner_channel(-t.deg * kCornerDeg, AHEAD, 2, 1);
                    c.M = t.M;
                    c.CFL = 0.5;
                    c.VISCOSITY = v.cards;
                    c.N = 8;
                    c.REFINE = R == 8 ? 0 : R == 16 ? 1 : 2;
                    c.exe = bench_bostra();
                    const double dt = c.CFL * c.h() / (1 + 1 / c.M);
                    c.MAXTIME = static_cast<int>(std::lround(10 / dt));
                    test::BostraDir dir(test::verify::kFlowConfig);
                    const auto r = test::verify::run_floor_channel(c);
                    const int warnings = strong_count(r.out, "NEGATIVE PRESSURE!");
                    std::printf("%-11s floor %d N=%2d: %s, %d steps, %d NEGATIVE PRESSURE! lines", v.name, AHEAD, R,
                                strong_end(r, c.MAXTIME).c_str(), strong_steps(r.out), warnings);
                    if (r.floor.empty()) {
                        std::printf("\n");
                        std::fflush(stdout);
                        continue;
                    }
                    const auto lo_p = std::min_element(r.floor.begin(), r.floor.end(),
                                                       [](const auto& a, const auto& b) { return a.p_ratio < b.p_ratio; });
                    const auto lo_s = std::min_element(r.floor.begin(), r.floor.end(),
                                                       [](const auto& a, const auto& b) { return a.entropy < b.entropy; });
                    double s_max = 0;
                    for (const auto& f : r.floor) s_max = std::max(s_max, f.entropy);
                    const CornerWall w = corner_wall(r, 1.25, 1.75);
                    const auto& ahead = corner_node(r, 1 - 1.0 / R);
                    std::printf("; DIFFMAX down %4.1f orders; whole wall: lowest p/p1 %+.4f at x = %.4f, p/rho^g "
                                "%+.4f at x = %.4f to %.4f; node ahead p/p1 %.4f; wall p/p1 %.5f (%+.1f%%)\n",
                                corner_fall(r), lo_p->p_ratio, lo_p->x, lo_s->entropy, lo_s->x, s_max, ahead.p_ratio,
                                w.p, 100 * (w.p / ex.p_ratio - 1));
                    std::fflush(stdout);
                }
    }
    return 0;
}

// How a run of the closed tube ended: the lowest p rho^-GAMMA ahead of the shock (NaN when the
// run left no state), whether it ended with status 0, and its steps and those clipped.
struct ClosedTubeEnd {
    double ahead = std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    int steps = 0, clipped = 0;
};

// The closed tube at N elements and CFL with the viscosity V, judged when the exact shock stands
// at XS.
inline ClosedTubeEnd run_closed_tube_one(int N, double CFL, const StrongViscosity& v, double XS = 0.5) {
    const double g = test::verify::kGamma, M = 3;
    // The reflected shock: the gas behind it at rest; its Mach number against the stream Ms
    // from M = 2/(g+1) (Ms - 1/Ms).
    const double a = (g + 1) / 2 * M, Ms = (a + std::sqrt(a * a + 4)) / 2;
    const double p2 = 1 + 2 * g / (g + 1) * (Ms * Ms - 1), rho2 = (g + 1) * Ms * Ms / ((g - 1) * Ms * Ms + 2);
    const double W = Ms / M - 1, s2 = p2 / std::pow(rho2, g);
    const double TIME = (1 - XS) / W;
    test::verify::FloorChannel c;
    c.M = M;
    c.XOUT = 1;
    c.TOP = 1.0 / N;
    c.N = N;
    c.NUMBER = [](double) { return 4; };
    c.TOP_NUMBER = 4;
    c.OUTFLOW = 2;
    c.CFL = CFL;
    c.VISCOSITY = v.cards;
    c.exe = bench_bostra();
    const double dt = c.CFL * c.h() / (1 + 1 / c.M);
    c.MAXTIME = static_cast<int>(std::lround(TIME / dt));
    test::BostraDir dir(test::verify::kFlowConfig);
    const auto r = test::verify::run_floor_channel(c);
    ClosedTubeEnd end;
    end.ok = r.ok;
    end.steps = strong_steps(r.out);
    end.clipped = strong_clipped(r.out);
    std::printf("%-11s CFL %.1f N=%3d: %s, %d steps, %s", v.name, CFL, N, strong_end(r, c.MAXTIME).c_str(), end.steps,
                strong_negatives(r.out).c_str());
    if (r.floor.empty()) {
        std::printf("\n");
        std::fflush(stdout);
        return end;
    }
    const double xs = 1 - W * r.TIME;
    double ahead_p = 1e30, ahead_s = 1e30, spike = 0, plat_rho = 0, plat_p = 0, shock = 0;
    int plat = 0;
    const double mid = (1 + rho2) / 2;
    for (std::size_t k = 1; k < r.floor.size() && shock == 0; ++k) {
        const auto &a = r.floor[k - 1], &b = r.floor[k];
        if (a.rho < mid && b.rho >= mid) shock = a.x + (mid - a.rho) / (b.rho - a.rho) * (b.x - a.x);
    }
    // Ahead: every node upstream of the shock's mid-density crossing (its foot included).
    for (const auto& f : r.floor) {
        if (f.x < shock) {
            ahead_p = std::min(ahead_p, f.p_ratio);
            ahead_s = std::min(ahead_s, f.entropy);
        } else {
            spike = std::max(spike, f.rho);
        }
        if (f.x > xs + (1 - xs) / 4 && f.x < 1 - (1 - xs) / 4) {
            plat_rho += f.rho;
            plat_p += f.p_ratio;
            ++plat;
        }
    }
    const auto& wall = r.floor.back();
    std::printf("; ahead: lowest p/p1 %+.4f, p/rho^g %+.4f (exact 1); spike %+.1f%% over rho2; plateau rho %+.2f%%, "
                "p %+.2f%%; wall p/rho^g %.3f (exact %.3f); shock at %.4f (exact %.4f)\n",
                ahead_p, ahead_s, 100 * (spike / rho2 - 1), 100 * (plat_rho / plat / rho2 - 1),
                100 * (plat_p / plat / p2 - 1), wall.entropy, s2, shock, xs);
    if (!r.negative.empty()) std::printf("   %s\n", r.negative.c_str());
    std::fflush(stdout);
    end.ahead = ahead_s;
    return end;
}

inline int run_closed_tube(int largest) {
    const double g = test::verify::kGamma, M = 3;
    const double a = (g + 1) / 2 * M, Ms = (a + std::sqrt(a * a + 4)) / 2;
    std::printf("\na Mach 3 stream stopped by the closed end of a tube (a wall 2) at x = 1: the moving shock of "
                "pressure ratio %.2f, ALPHA 1, judged when the exact shock stands at x = 0.5\n",
                1 + 2 * g / (g + 1) * (Ms * Ms - 1));
    for (const StrongViscosity& v : kStrongViscosities)
        for (int N = 100; N <= std::max(largest, 100) && N <= 400; N *= 2) run_closed_tube_one(N, 0.5, v);
    run_closed_tube_one(100, 1, kStrongViscosities[0]);
    return 0;
}

// The closed tube at VISCOEFF 1, CFL 0.5 (the setting of a strong shock), on N = 100, 200 and
// 400, each judged at eight end times, when the exact shock stands at x = 0.5 + k / (8 N),
// k = 0 to 7: the shock's foot falls at eight places within one element, and the foot's p
// rho^-GAMMA with it (case "closed-tube-times").
inline int run_closed_tube_times(int largest) {
    std::printf("\nthe closed tube of closed-tube at VISCOEFF 1, CFL 0.5, judged at eight end times (the exact shock at "
                "x = 0.5 + k / (8 N), k = 0 to 7)\n");
    for (int N = 100; N <= std::max(largest, 100) && N <= 400; N *= 2) {
        double lo = 1e30, hi = -1e30;
        for (int k = 0; k < 8; ++k) {
            const double s = run_closed_tube_one(N, 0.5, kStrongViscosities[1], 0.5 + k / (8.0 * N)).ahead;
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
        std::printf("N = %d: the node ahead of the shock, p rho^-GAMMA %.2f to %.2f over the eight end times\n", N, lo,
                    hi);
        std::fflush(stdout);
    }
    return 0;
}

// The closed tube as a new case starts it, at CFL 1, with the viscosity of weaker shocks (312 at
// VISCOEFF 0.5), on N = 100, at the eight end times of "closed-tube-times" (case
// "closed-tube-clipped"): the run's status is that of the state it ends on, while steps on the
// way met negative pressures that convert raised to its floor, as the end's count says.
inline int run_closed_tube_clipped(int) {
    constexpr int N = 100;
    std::printf("\nthe closed tube of closed-tube at VISCOEFF 0.5, CFL 1, N = %d, judged at the eight end times of "
                "closed-tube-times: how each run ends, and the steps that met a negative pressure (convert raised it to "
                "1.0E-30)\n",
                N);
    int failed = 0, clipped_lo = 1 << 30, clipped_hi = 0, steps_lo = 1 << 30, steps_hi = 0;
    for (int k = 0; k < 8; ++k) {
        const ClosedTubeEnd e = run_closed_tube_one(N, 1, kStrongViscosities[0], 0.5 + k / (8.0 * N));
        failed += e.ok ? 0 : 1;
        clipped_lo = std::min(clipped_lo, e.clipped), clipped_hi = std::max(clipped_hi, e.clipped);
        steps_lo = std::min(steps_lo, e.steps), steps_hi = std::max(steps_hi, e.steps);
    }
    std::printf("N = %d: status 1 at %d of the eight end times, status 0 at %d; every run met negative pressures, in %d "
                "to %d of its %d to %d steps\n",
                N, failed, 8 - failed, clipped_lo, clipped_hi, steps_lo, steps_hi);
    std::fflush(stdout);
    return 0;
}

// A Mach 3 stream against a cylinder of radius 1 (case "cylinder"): the quarter of the plane
// ahead of and above it, between the cylinder (a wall 2, from the stagnation point (-1, 0) up to
// (0, 1)) and an inflow on the ellipse x = -2.4 cos t, y = 4.5 sin t (open, 1) ahead of the bow
// shock, the line y = 0 ahead of the cylinder a symmetry line 4 and the line x = 0 above it an
// outflow (1). The tests' builder lays NX x NY elements along the angle and outwards (straight
// lines from the cylinder to the ellipse at the same angle) and splits them into four REFINE
// times; ALPHA 1, CFL 1, 3,000 steps on the coarsest mesh and twice as many on each split (about
// the same time: the time step halves with the element), long enough for DIFFMAX to fall by
// many orders where the run settles; DIFFMAX at the end of each eighth of the run shows whether
// it did. Judged along each of the lines from the ellipse to the
// cylinder: the bow shock where the pressure first reaches halfway from the free stream's to the
// line's largest, and every node outward of it (ahead of the shock, the node at its foot
// included): the lowest p rho^-GAMMA, and the nodes two or more elements ahead; on the line y = 0
// the shock's distance from the cylinder (against the correlation 0.386 exp(4.67 / M^2) of
// measured blunt-body flows, Billig 1967) and the stagnation point's pressure (against the pitot
// value) and entropy (against the normal shock's).
inline int run_cylinder(int largest) {
    constexpr int NX = 16, NY = 12;
    constexpr double A = 2.4, B = 4.5;
    constexpr int STEPS = 3000;  // on the coarsest mesh
    const auto shock = test::verify::normal_shock(3);
    const double billig = 0.386 * std::exp(4.67 / 9);
    std::printf("\na Mach 3 stream against a cylinder of radius 1 (a wall 2), the inflow on the ellipse x = -%g cos t, "
                "y = %g sin t, ALPHA 1, CFL 1, %d x %d elements split REFINE times, %d steps times 2^REFINE: pitot p/p_inf "
                "%.3f, behind a normal shock p rho^-GAMMA %.4f; shock stand-off %.3f (correlation)\n",
                A, B, NX, NY, STEPS, shock.pitot, shock.entropy, billig);
    for (const StrongViscosity& v : {kStrongViscosities[1], kStrongViscosities[0]})
        for (int REFINE = 0; REFINE <= 2 && (16 << REFINE) <= std::max(largest, 16); ++REFINE) {
            const double n = 1 << REFINE;
            const test::PointMap MAP = [](double x, double y) {
                const double t = std::numbers::pi * (1 - 0.5 * x / NX), w = y / NY;
                return std::array<double, 2>{(1 - w + w * A) * std::cos(t), (1 - w + w * B) * std::sin(t)};
            };
            test::verify::FloorChannel c;
            c.M = 3;
            c.CFL = 1;
            c.VISCOSITY = v.cards;
            c.exe = bench_bostra();
            c.MESH = [MAP, REFINE] {
                test::FlowMesh m{NX, NY, {}, MAP, {}, {}};
                // Bottom: the cylinder; right: the outflow x = 0; top: the inflow; left: y = 0.
                m.NUMBER = [](int S, int) { return S == 0 ? 2 : S == 3 ? 4 : 1; };
                if (REFINE > 0) m.REFINE = test::split_into_four(REFINE);
                return m;
            };
            c.MAXTIME = STEPS << REFINE;
            test::BostraDir dir(test::verify::kFlowConfig);
            const auto t0 = std::chrono::steady_clock::now();
            const auto r = test::verify::run_floor_channel(c, 36000);
            const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("%-11s %4d elements: the run took %.0f s\n", v.name, static_cast<int>(NX * NY * n * n), sec);
            std::printf("%-11s %4d elements: %s, %d steps, %s", v.name, static_cast<int>(NX * NY * n * n),
                        strong_end(r, c.MAXTIME).c_str(), strong_steps(r.out), strong_negatives(r.out).c_str());
            if (r.nodes.empty()) {
                std::printf("\n");
                std::fflush(stdout);
                continue;
            }
            std::map<std::pair<long, long>, test::verify::FloorNode> at;
            for (const auto& d : r.nodes) at[{std::lround(d.x * 1e6), std::lround(d.y * 1e6)}] = test::verify::floor_node(c, d);
            auto node = [&](double X, double Y) -> const test::verify::FloorNode* {
                const auto P = MAP(X, Y);
                const long kx = std::lround(P[0] * 1e6), ky = std::lround(P[1] * 1e6);
                for (long dx = -1; dx <= 1; ++dx)
                    for (long dy = -1; dy <= 1; ++dy)
                        if (const auto it = at.find({kx + dx, ky + dy}); it != at.end()) return &it->second;
                return nullptr;
            };
            const int I = static_cast<int>(NX * n), J = static_cast<int>(NY * n);
            test::verify::FloorNode foot;
            foot.entropy = 1e30;
            double far_s_lo = 1e30, far_s_hi = -1e30, far_p_lo = 1e30, far_p_hi = -1e30, lowest = 1e30, standoff = 0;
            int margin = J, missing = 0;
            for (int i = 0; i <= I; ++i) {
                // The line from the inflow (j = J) to the cylinder (j = 0).
                std::vector<const test::verify::FloorNode*> line;
                for (int j = J; j >= 0; --j) line.push_back(node(i / n, j / n));
                if (std::count(line.begin(), line.end(), nullptr) > 0) {
                    ++missing;
                    continue;
                }
                double top = 1;
                for (const auto* f : line) top = std::max(top, f->p_ratio), lowest = std::min(lowest, f->p_ratio);
                const double level = i == 0 ? (1 + shock.p2) / 2 : (1 + top) / 2;
                std::size_t k = 0;
                while (k < line.size() && line[k]->p_ratio < level) ++k;
                if (k == line.size()) continue;
                margin = std::min(margin, static_cast<int>(k));
                for (std::size_t q = 0; q < k; ++q) {
                    if (line[q]->entropy < foot.entropy) foot = *line[q];
                    if (q + 2 < k) {
                        far_s_lo = std::min(far_s_lo, line[q]->entropy), far_s_hi = std::max(far_s_hi, line[q]->entropy);
                        far_p_lo = std::min(far_p_lo, line[q]->p_ratio), far_p_hi = std::max(far_p_hi, line[q]->p_ratio);
                    }
                }
                if (i == 0 && k > 0) {
                    const auto &a = *line[k - 1], &b = *line[k];
                    standoff = -1 - (a.x + (level - a.p_ratio) / (b.p_ratio - a.p_ratio) * (b.x - a.x));
                }
            }
            const auto* stagnation = node(0, 0);
            std::printf("; TIME %.1f; DIFFMAX %.2e -> %.2e; least p/p_inf %.3f\n", r.TIME, r.DIFFMAX.front(),
                        r.DIFFMAX.back(), lowest);
            // How DIFFMAX fell: at the end of each eighth of the run.
            std::printf("  DIFFMAX after each eighth of the steps:");
            for (int k = 1; k <= 8; ++k) std::printf(" %.1e", r.DIFFMAX[r.DIFFMAX.size() * k / 8 - 1]);
            std::printf("\n");
            std::printf("  the node just ahead of the shock: p rho^-GAMMA %.2f at (%.3f, %.3f), p/p_inf %.3f; the nodes "
                        "two elements or more ahead: p/p_inf %.3f to %.3f, p rho^-GAMMA %.3f to %.3f; at least %d nodes "
                        "between the shock and the inflow%s\n",
                        foot.entropy, foot.x, foot.y, foot.p_ratio, far_p_lo, far_p_hi, far_s_lo, far_s_hi, margin,
                        missing > 0 ? " (lines with a node missing)" : "");
            std::printf("  stand-off %.3f; the stagnation point: p/p_inf %.2f, p rho^-GAMMA %.3f\n", standoff,
                        stagnation ? stagnation->p_ratio : 0.0, stagnation ? stagnation->entropy : 0.0);
            if (!r.negative.empty()) std::printf("  %s\n", r.negative.c_str());
            std::fflush(stdout);
        }
    return 0;
}

// Starts against a facing wall ("facing-start"): a Mach 3 stream against a ramp that rises by 60
// degrees at x = 1 (the floor ahead a symmetry line 4; a detached shock) and against the closed
// end of the tube of "closed-tube" (N = 100), the wall numbered 2 or 3, at CFL 1 and 0.5 with
// the viscosity 312 at VISCOEFF 0.5 and 1: how the run ends over the same time.
inline int run_facing_start(int) {
    std::printf("\nstarts against a facing wall, Mach 3, ALPHA 1\n");
    for (const int tube : {0, 1})
        for (const int W : {3, 2})
            for (const double CFL : {1.0, 0.5})
                for (const StrongViscosity& v : {kStrongViscosities[0], kStrongViscosities[1]}) {
                    test::verify::FloorChannel c;
                    c.M = 3;
                    c.CFL = CFL;
                    c.VISCOSITY = v.cards;
                    double TIME = 0;
                    if (tube == 1) {
                        c.XOUT = 1;
                        c.N = 100;
                        c.TOP = 1.0 / c.N;
                        c.NUMBER = [](double) { return 4; };
                        c.TOP_NUMBER = 4;
                        c.OUTFLOW = W;
                        TIME = 1.75;
                    } else {
                        c.XOUT = 1.5;
                        c.TOP = 1.5;
                        c.N = 8;
                        c.FLOOR = test::verify::corner_floor(1, 60 * kCornerDeg);
                        c.NUMBER = [W](double x) { return x < 1 ? 4 : W; };
                        TIME = 3;
                    }
                    c.exe = bench_bostra();
                    const double dt = c.CFL * c.h() / (1 + 1 / c.M);
                    c.MAXTIME = static_cast<int>(std::lround(TIME / dt));
                    test::BostraDir dir(test::verify::kFlowConfig);
                    const auto r = test::verify::run_floor_channel(c);
                    std::printf("%s, wall %d, CFL %.1f, %s: %s, %d steps, %d NEGATIVE PRESSURE! lines%s%s\n",
                                tube == 1 ? "tube N=100" : "60 degree ramp N=8", W, CFL, v.name,
                                strong_end(r, c.MAXTIME).c_str(), strong_steps(r.out),
                                strong_count(r.out, "NEGATIVE PRESSURE!"), r.negative.empty() ? "" : "\n  ",
                                r.negative.c_str());
                    std::fflush(stdout);
                }
    return 0;
}

}  // namespace flow_bench
