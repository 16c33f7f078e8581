// Slip boundaries on curves and at corners, against exact gas dynamics (case names "bump",
// "expansion" and "sharp-corners"), on N = 8, 16 and 32 elements per unit of length (the tests'
// builder's 8, split into four once and twice, every node on the floor's curve):
// - bump: a 10 per cent circular-arc bump at Mach 0.5 in a channel with a slip top, a 4 per
//   cent bump at Mach 1.4 under an open top, the bump numbered as a wall (3) or as a symmetry
//   line (4) beside a floor 4: the entropy p rho^-GAMMA over the free stream's (exact 1) on the
//   floor and anywhere, the largest Mach number on the floor; then, on N = 8, a 6 per cent bump
//   in a Mach 2 stream numbered 2, 3, 4, 5 and 6 (what crosses it: the largest normal velocity
//   at the bump's nodes, the densities there) and numbered 3 with the Lapidus viscosity and
//   with the residual-based one;
// - expansion: a Mach 2 stream along a floor that turns away by 10, 20 and 30 degrees at x = 1
//   (a wall 3 behind the corner, the floor ahead a symmetry line 4 or a wall 3), against the
//   centred Prandtl-Meyer expansion: the wall's pressure, Mach number and entropy over
//   1.25 <= x <= 2.25, and the pressure at the floor's node ahead of the corner (exact 1);
// - sharp-corners: corners of a symmetry line 4 and a wall 3 (and of two walls 3) near 45
//   degrees: a 46 degree expansion in a Mach 1.5 stream (against the Prandtl-Meyer expansion;
//   the wall's nodes over 1.25 <= x <= 1.75 and the whole wall behind the corner, whose lowest
//   pressure a run that ends on a negative one shows with the line that says so),
//   then at Mach 0.5 in a channel 44, 46 and 50 degree expansions (the corner node's speed, the
//   wall's state) and 44 and 46 degree compressions (the corner node's pressure against the
//   total pressure of the gas that comes to rest there).
// Every run uses the residual-based viscosity (312, VISCOEFF 0.5) at ALPHA 1; the subsonic bump
// CFL 2, the Mach 1.5 corner CFL 0.5, the rest CFL 1; each runs to the same time on every mesh.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "flow_verification_table.hpp"
#include "support/bostra_dir.hpp"
#include "support/exact_flows.hpp"
#include "support/flow_floor_channel.hpp"
#include "support/flow_verification.hpp"

namespace flow_bench {

inline constexpr double kCornerDeg = std::numbers::pi / 180;

// The meshes of a corner or bump case: N = 8 split into four up to twice, as far as LARGEST.
inline std::vector<int> corner_meshes(int largest) {
    std::vector<int> r;
    for (int R = 8; R <= std::max(largest, 8) && R <= 32; R *= 2) r.push_back(R);
    return r;
}

// Runs C on resolution R (8 << REFINE) for TIME, in a fresh project; prints a failure and
// returns false when the run stopped.
inline bool corner_run(test::verify::FloorChannel c, int R, double TIME, const char* what,
                       test::verify::FloorRun& run) {
    c.N = 8;
    c.REFINE = R == 8 ? 0 : R == 16 ? 1 : 2;
    c.exe = bench_bostra();
    // The fastest wave of the free stream: the same time on every mesh.
    const double dt = c.CFL * c.h() / (1 + 1 / c.M);
    c.MAXTIME = static_cast<int>(std::lround(TIME / dt));
    test::BostraDir dir(test::verify::kFlowConfig);
    run = test::verify::run_floor_channel(c);
    // A run that ended on a negative pressure is judged as it stands, and says so.
    if (!run.ok && !run.negative.empty()) {
        std::printf("%s N=%d: the run ended with status 1:%s\n", what, R, run.negative.c_str());
        return true;
    }
    if (!run.ok) {
        // The failure's first line and the last lines of the run's output.
        const std::string& f = run.failure;
        std::size_t at = f.size();
        for (int k = 0; k < 6 && at > 0; ++k) at = f.rfind('\n', at - 1);
        std::printf("%s N=%d: stopped: %s\n%s\n", what, R, f.substr(0, f.find('\n')).c_str(), f.substr(at).c_str());
        std::fflush(stdout);
    }
    return run.ok;
}

inline double corner_fall(const test::verify::FloorRun& r) {
    return std::log10(r.DIFFMAX.front() / r.DIFFMAX.back());
}

inline int run_bumps(int largest) {
    using test::verify::FloorChannel;
    using test::verify::FloorRun;
    std::printf("\nbumps: entropy (p/p_inf) rho^-GAMMA - 1 at the floor's nodes and anywhere, the floor's largest Mach "
                "number (residual-based viscosity, ALPHA 1)\n");
    struct Bump {
        const char* name;
        double M, T, CFL, TIME;
        int TOP;
    };
    const Bump bumps[] = {{"10% bump, Mach 0.5, CFL 2", 0.5, 0.1, 2, 40, 4}, {"4% bump, Mach 1.4, CFL 1", 1.4, 0.04, 1, 12, 1}};
    for (const Bump& b : bumps)
        for (const int NUMBER : {3, 4})
            for (const int R : corner_meshes(largest)) {
                FloorChannel c;
                c.M = b.M;
                c.CFL = b.CFL;
                c.TOP_NUMBER = b.TOP;
                c.FLOOR = test::verify::circular_bump(1, b.T);
                c.NUMBER = [NUMBER](double x) { return x > 1 && x < 2 ? NUMBER : 4; };
                FloorRun r;
                char what[96];
                std::snprintf(what, sizeof what, "%s, bump %d", b.name, NUMBER);
                if (!corner_run(c, R, b.TIME, what, r)) continue;
                double floor_s = 0, any_s = 0, peak = 0;
                for (const auto& n : r.floor) {
                    floor_s = std::max(floor_s, std::fabs(n.entropy - 1));
                    peak = std::max(peak, n.mach);
                }
                for (const auto& n : r.nodes) any_s = std::max(any_s, std::fabs(test::verify::floor_node(c, n).entropy - 1));
                std::printf("%-48s N=%2d: %5zu steps to TIME %.2f, DIFFMAX down %4.1f orders; max |s| floor %.2e, "
                            "anywhere %.2e; floor's peak Mach %.4f\n",
                            what, R, r.DIFFMAX.size(), r.TIME, corner_fall(r), floor_s, any_s, peak);
                std::fflush(stdout);
            }

    // What each boundary number makes of a bump in a supersonic stream, on the coarsest mesh.
    std::printf("\n6%% bump in a Mach 2 stream, N=8, 40 steps at CFL 1: the bump's nodes (the gas crosses a "
                "boundary where its velocity has a normal component)\n");
    struct Numbered {
        int NUMBER;
        const char* VISCOSITY;
        int MAXTIME;
    };
    const Numbered numbered[] = {{2, "IVISCFL=312\nVISCOEFF=0.5", 40}, {3, "IVISCFL=312\nVISCOEFF=0.5", 40},
                                 {4, "IVISCFL=312\nVISCOEFF=0.5", 40}, {5, "IVISCFL=312\nVISCOEFF=0.5", 40},
                                 {6, "IVISCFL=312\nVISCOEFF=0.5", 40}, {3, "IVISCFL=312\nVISCOEFF=0.5", 300},
                                 {3, "IVISCFL=1\nVISCOEFF=0.5", 300}};
    for (const Numbered& k : numbered) {
        FloorChannel c;
        c.M = 2;
        c.FLOOR = test::verify::circular_bump(1, 0.06);
        c.NUMBER = [&k](double x) { return x > 1 && x < 2 ? k.NUMBER : 4; };
        c.VISCOSITY = k.VISCOSITY;
        c.MAXTIME = k.MAXTIME;
        c.exe = bench_bostra();
        test::BostraDir dir(test::verify::kFlowConfig);
        const auto r = test::verify::run_floor_channel(c);
        std::string model = k.VISCOSITY;
        std::replace(model.begin(), model.end(), '\n', ' ');
        if (!r.ok) {
            std::printf("bump %d, %s, %d steps: stopped\n", k.NUMBER, model.c_str(), k.MAXTIME);
            continue;
        }
        double un = 0, rho_lo = 1e30, rho_hi = 0, s = 0;
        for (const auto& n : r.floor) {
            if (n.x <= 1 + 1e-9 || n.x >= 2 - 1e-9) continue;
            const auto nn = test::verify::floor_normal(c, n.x);
            un = std::max(un, std::fabs(n.u * nn[0] + n.v * nn[1]));
            rho_lo = std::min(rho_lo, n.rho);
            rho_hi = std::max(rho_hi, n.rho);
            s = std::max(s, n.entropy);
        }
        std::printf("bump %d, %s, %3d steps: DIFFMAX %.2e at the last step; bump nodes: |u.n| up to %.2e, density "
                    "%.4f to %.4f, p/rho^g up to %.4f\n",
                    k.NUMBER, model.c_str(), k.MAXTIME, r.DIFFMAX.back(), un, rho_lo, rho_hi, s);
        std::fflush(stdout);
    }
    return 0;
}

// A Mach 2 stream along a floor that turns at x = 1 by ANGLE (radians, negative away from the
// stream) on [0, XOUT] x [FLOOR, 1], the floor ahead numbered AHEAD and the wall behind 3.
inline test::verify::FloorChannel corner_channel(double ANGLE, int AHEAD, double XOUT, double TOP) {
    test::verify::FloorChannel c;
    c.M = 2;
    c.XOUT = XOUT;
    c.TOP = TOP;
    c.FLOOR = test::verify::corner_floor(1, ANGLE);
    c.NUMBER = [AHEAD](double x) { return x < 1 ? AHEAD : 3; };
    return c;
}

// The floor's node nearest to x.
inline const test::verify::FloorNode& corner_node(const test::verify::FloorRun& r, double x) {
    return *std::min_element(r.floor.begin(), r.floor.end(),
                             [x](const auto& a, const auto& b) { return std::fabs(a.x - x) < std::fabs(b.x - x); });
}

// The wall nodes behind a corner, X0 <= x <= X1: their mean pressure ratio, Mach number and
// p/rho^gamma, and the largest p/rho^gamma.
struct CornerWall {
    double p = 0, mach = 0, s_mean = 0, s_max = 0;
};
inline CornerWall corner_wall(const test::verify::FloorRun& r, double X0, double X1) {
    CornerWall w;
    int n = 0;
    for (const auto& f : r.floor) {
        if (f.x < X0 - 1e-9 || f.x > X1 + 1e-9) continue;
        w.p += f.p_ratio;
        w.mach += f.mach;
        w.s_mean += f.entropy;
        w.s_max = std::max(w.s_max, f.entropy);
        ++n;
    }
    w.p /= n;
    w.mach /= n;
    w.s_mean /= n;
    return w;
}

inline int run_expansions(int largest) {
    std::printf("\nexpansion corners, Mach 2, the wall 3 behind the corner at x = 1; wall nodes 1.25 <= x <= 2.25 "
                "against the Prandtl-Meyer expansion\n");
    for (const double deg : {10.0, 20.0, 30.0}) {
        const auto ex = test::exact::expansion(2, deg * kCornerDeg, test::verify::kGamma);
        std::printf("turn %g degrees: exact p2/p1 %.5f, Mach %.4f, entropy 1\n", deg, ex.p_ratio, ex.M2);
        for (const int AHEAD : {4, 3})
            for (const int R : corner_meshes(largest)) {
                const auto c = corner_channel(-deg * kCornerDeg, AHEAD, 2.5, 1);
                test::verify::FloorRun r;
                char what[64];
                std::snprintf(what, sizeof what, "turn %g, floor %d", deg, AHEAD);
                if (!corner_run(c, R, 10, what, r)) continue;
                const CornerWall w = corner_wall(r, 1.25, 2.25);
                const double p = w.p, mach = w.mach, s = w.s_max;
                const auto& ahead = corner_node(r, 1 - 1.0 / R);
                const auto& corner = corner_node(r, 1);
                std::printf("%-18s N=%2d: DIFFMAX down %4.1f orders; wall p/p1 %.5f (%+.1f%%), Mach %.4f (%+.4f), "
                            "p/rho^g up to %.4f; node ahead p/p1 %.4f; corner p/p1 %.4f, speed %.4f\n",
                            what, R, corner_fall(r), p, 100 * (p / ex.p_ratio - 1), mach, mach - ex.M2, s,
                            ahead.p_ratio, corner.p_ratio, std::hypot(corner.u, corner.v));
                std::fflush(stdout);
            }
    }
    return 0;
}

// The total pressure of a floor node's gas over the free stream's static pressure.
inline double corner_total_pressure(const test::verify::FloorNode& n) {
    const double g = test::verify::kGamma;
    return n.p_ratio * std::pow(1 + (g - 1) / 2 * n.mach * n.mach, g / (g - 1));
}

// The 46 degree expansion corner of a Mach 1.5 stream (case "sharp-corners", or alone
// "sharp-supersonic").
inline int run_sharp_supersonic(int largest) {
    const auto ex = test::exact::expansion(1.5, 46 * kCornerDeg, test::verify::kGamma);
    std::printf("\nan expansion corner of 46 degrees in a Mach 1.5 stream, CFL 0.5, a wall 3 behind the corner at "
                "x = 1, the floor ahead a symmetry line 4 or a wall 3 (exact p2/p1 %.5f, Mach %.4f, entropy 1; wall "
                "nodes 1.25 <= x <= 1.75)\n",
                ex.p_ratio, ex.M2);
    for (const int AHEAD : {4, 3})
        for (const int R : corner_meshes(largest)) {
            auto c = corner_channel(-46 * kCornerDeg, AHEAD, 2, 1);
            c.M = 1.5;
            c.CFL = 0.5;
            test::verify::FloorRun r;
            char what[64];
            std::snprintf(what, sizeof what, "turn 46, floor %d", AHEAD);
            if (!corner_run(c, R, 10, what, r)) continue;
            const CornerWall w = corner_wall(r, 1.25, 1.75);
            const CornerWall all = corner_wall(r, 1, 2);
            const auto& corner = corner_node(r, 1);
            const auto lo = std::min_element(r.floor.begin(), r.floor.end(),
                                             [](const auto& a, const auto& b) { return a.p_ratio < b.p_ratio; });
            double s_lo = 1e30;
            for (const auto& f : r.floor) s_lo = std::min(s_lo, f.entropy);
            std::printf("%-18s N=%2d: DIFFMAX down %4.1f orders; wall p/p1 %.5f (%+.1f%%), Mach %.4f (%+.4f), "
                        "p/rho^g up to %.4f; corner speed %.4f; the whole wall 1 <= x <= 2: p/p1 %.5f (%+.1f%%), "
                        "lowest %+.4f at x = %.4f, p/rho^g %.4f to %.4f\n",
                        what, R, corner_fall(r), w.p, 100 * (w.p / ex.p_ratio - 1), w.mach, w.mach - ex.M2, w.s_max,
                        std::hypot(corner.u, corner.v), all.p, 100 * (all.p / ex.p_ratio - 1), lo->p_ratio, lo->x,
                        s_lo, all.s_max);
            std::fflush(stdout);
        }
    return 0;
}

inline int run_sharp_corners(int largest) {
    run_sharp_supersonic(largest);
    std::printf("\ncorners near 45 degrees, Mach 0.5 in a channel [0, 2] x [floor, 1] (expansions) or [0, 1.5] x "
                "[floor, 1.5] (compressions) with a slip top 4, a wall 3 behind the corner at x = 1, the floor ahead a "
                "symmetry line 4 or a wall 3, CFL 1\n");
    for (const double deg : {44.0, 46.0, 50.0}) {
        std::printf("expansion by %g degrees: the corner node; wall nodes 1.25 <= x <= 1.75\n", deg);
        for (const int AHEAD : {4, 3})
            for (const int R : corner_meshes(largest)) {
                auto c = corner_channel(-deg * kCornerDeg, AHEAD, 2, 1);
                c.M = 0.5;
                c.TOP_NUMBER = 4;
                test::verify::FloorRun r;
                char what[64];
                std::snprintf(what, sizeof what, "turn %g, floor %d", deg, AHEAD);
                if (!corner_run(c, R, 20, what, r)) continue;
                const CornerWall w = corner_wall(r, 1.25, 1.75);
                const auto& corner = corner_node(r, 1);
                const auto lo = std::min_element(r.floor.begin(), r.floor.end(),
                                                 [](const auto& a, const auto& b) { return a.p_ratio < b.p_ratio; });
                std::printf("%-18s N=%2d: DIFFMAX down %4.1f orders; corner speed %.4f, p/p1 %.4f; wall p/p1 %.4f, "
                            "p/rho^g mean %.4f, up to %.4f; the whole floor's lowest p/p1 %.4f at x = %.4f\n",
                            what, R, corner_fall(r), std::hypot(corner.u, corner.v), corner.p_ratio, w.p, w.s_mean,
                            w.s_max, lo->p_ratio, lo->x);
                std::fflush(stdout);
            }
    }
    std::printf("compressions by 44 and 46 degrees: the corner's pressure against the total pressure of the floor's "
                "gas at the inflow (the corner is a stagnation point)\n");
    for (const double deg : {44.0, 46.0})
        for (const int AHEAD : {4, 3})
            for (const int R : corner_meshes(largest)) {
                auto c = corner_channel(deg * kCornerDeg, AHEAD, 1.5, 1.5);
                c.M = 0.5;
                c.TOP_NUMBER = 4;
                test::verify::FloorRun r;
                char what[64];
                std::snprintf(what, sizeof what, "turn %g, floor %d", deg, AHEAD);
                if (!corner_run(c, R, 20, what, r)) continue;
                const auto& corner = corner_node(r, 1);
                const double p0 = corner_total_pressure(r.floor.front());
                double s = 0;
                for (const auto& f : r.floor) s = std::max(s, std::fabs(f.entropy - 1));
                std::printf("%-18s N=%2d: DIFFMAX down %4.1f orders; corner p/p1 %.4f, total pressure at the inflow "
                            "%.4f (%+.1f%%), corner speed %.4f; floor's max |s| %.2e\n",
                            what, R, corner_fall(r), corner.p_ratio, p0, 100 * (corner.p_ratio / p0 - 1),
                            std::hypot(corner.u, corner.v), s);
                std::fflush(stdout);
            }
    return 0;
}

// A Mach 2.5 stream over a ramp that rises by 20 degrees at x = 1 and turns back to horizontal
// at x = 1.5 (case "ramp-and-back"): a channel [0, 2.5] x [floor, 1], the floor a wall 3 all
// along (ahead, the ramp and beyond), the top, the inflow and the outflow open; ALPHA 1, CFL 1,
// TIME 10, with the viscosity 312 at VISCOEFF 0.5 and 1, on N = 8, 16 and 32. The shock from the
// foot leaves through the top before the expansion from the ramp's top meets it, so the ramp's
// gas is the oblique shock's and the wall behind the corner the Prandtl-Meyer expansion's back
// to horizontal, at the shock's entropy; the total enthalpy is the free stream's everywhere.
// Judged: the shock's angle (the rows' crossings of the mid pressure over 0.2 <= y <= 0.8,
// fitted as in the oblique case), the ramp's wall nodes over its middle half (pressure, p
// rho^-GAMMA), the foot's node, the wall behind the corner over 1.75 <= x <= 2.25 (pressure,
// Mach number), and the total enthalpy of every wall node on the ramp and behind the corner.
inline int run_ramp_and_back(int largest) {
    const double g = test::verify::kGamma, M = 2.5, THETA = 20 * kCornerDeg;
    const auto sh = test::exact::oblique_shock(M, THETA, g);
    const auto ex = test::exact::expansion(sh.M2, THETA, g);
    const double s_shock = sh.p_ratio / std::pow(sh.rho_ratio, g);
    std::printf("\na Mach 2.5 stream over a 20 degree ramp from x = 1 to 1.5 and back to horizontal, walls 3, ALPHA 1, "
                "CFL 1, TIME 10: exact shock angle %.3f degrees, ramp p/p_inf %.4f, p rho^-GAMMA %.4f (the shock's), "
                "behind the corner p/p_inf %.4f, Mach %.4f; total enthalpy the free stream's\n",
                sh.beta / kCornerDeg, sh.p_ratio, s_shock, sh.p_ratio * ex.p_ratio, ex.M2);
    const auto floor = [t = std::tan(THETA)](double x) { return x <= 1 ? 0.0 : x <= 1.5 ? (x - 1) * t : 0.5 * t; };
    const double H_inf = 1 / ((g - 1) * M * M) + 0.5;
    for (const auto& [what, v] : {std::pair{"VISCOEFF 0.5", "IVISCFL=312\nVISCOEFF=0.5"},
                                  std::pair{"VISCOEFF 1", "IVISCFL=312\nVISCOEFF=1.0"}})
        for (const int R : corner_meshes(largest)) {
            test::verify::FloorChannel c;
            c.M = M;
            c.XOUT = 2.5;
            c.FLOOR = floor;
            c.NUMBER = [](double) { return 3; };
            c.VISCOSITY = v;
            test::verify::FloorRun r;
            if (!corner_run(c, R, 10, what, r)) continue;
            // The shock: the columns of nodes by x, each by y; row j is the j-th node of every column.
            std::map<long, std::vector<const test::DumpNode*>> columns;
            for (const auto& n : r.nodes) columns[std::lround(n.x * 1e9)].push_back(&n);
            for (auto& [x, col] : columns)
                std::sort(col.begin(), col.end(), [](const auto* a, const auto* b) { return a->y < b->y; });
            const double mid = (1 + sh.p_ratio) / 2;
            std::vector<std::pair<double, double>> pts;
            const std::size_t rows = columns.begin()->second.size();
            for (std::size_t j = 1; j + 1 < rows; ++j) {
                const test::DumpNode* prev = nullptr;
                for (const auto& [x, col] : columns) {
                    if (col.size() != rows) break;
                    const test::DumpNode* n = col[j];
                    if (prev) {
                        const double p1 = test::verify::floor_node(c, *prev).p_ratio;
                        const double p2 = test::verify::floor_node(c, *n).p_ratio;
                        if (p1 < mid && p2 >= mid) {
                            const double w = (mid - p1) / (p2 - p1);
                            const double px = prev->x + w * (n->x - prev->x), py = prev->y + w * (n->y - prev->y);
                            if (py >= 0.2 && py <= 0.8) pts.emplace_back(px, py);
                            break;
                        }
                    }
                    prev = n;
                }
            }
            double sy = 0, sx = 0, syy = 0, sxy = 0;
            for (const auto& [x, y] : pts) sx += x, sy += y, syy += y * y, sxy += x * y;
            const double np = static_cast<double>(pts.size());
            const double beta = std::atan(1 / ((np * sxy - sx * sy) / (np * syy - sy * sy))) / kCornerDeg;
            const CornerWall ramp = corner_wall(r, 1.125, 1.375);
            const CornerWall beyond = corner_wall(r, 1.75, 2.25);
            // The total enthalpy over the free stream's, less 1: least and largest over the ramp's middle
            // half, behind the corner over 1.75 <= x <= 2.25, and over the whole wall.
            struct Range {
                double lo = 1e30, hi = -1e30;
                void add(double v) { lo = std::min(lo, v), hi = std::max(hi, v); }
            } H_ramp, H_beyond, H_wall;
            double ramp_s_lo = 1e30;
            for (const auto& f : r.floor) {
                const double H = (g / (g - 1) * f.p_ratio / (g * M * M) / f.rho + (f.u * f.u + f.v * f.v) / 2) / H_inf - 1;
                H_wall.add(H);
                if (f.x >= 1.125 - 1e-9 && f.x <= 1.375 + 1e-9) {
                    H_ramp.add(H);
                    ramp_s_lo = std::min(ramp_s_lo, f.entropy);
                }
                if (f.x >= 1.75 - 1e-9 && f.x <= 2.25 + 1e-9) H_beyond.add(H);
            }
            const auto& foot = corner_node(r, 1);
            std::printf("%-13s N=%2d: DIFFMAX down %4.1f orders (%.1e); shock angle %.3f (%+.3f degrees, %zu points); "
                        "ramp p/p_inf %.4f (%+.2f%%), p rho^-GAMMA %.4f to %.4f (the shock's %.4f); the foot's node p "
                        "rho^-GAMMA %.3f; behind the corner p/p_inf %.4f (%+.1f%%), Mach %.3f (%+.3f)\n",
                        what, R, corner_fall(r), r.DIFFMAX.back(), beta, beta - sh.beta / kCornerDeg, pts.size(), ramp.p,
                        100 * (ramp.p / sh.p_ratio - 1), ramp_s_lo, ramp.s_max, s_shock, foot.entropy, beyond.p,
                        100 * (beyond.p / (sh.p_ratio * ex.p_ratio) - 1), beyond.mach, beyond.mach - ex.M2);
            std::printf("  the total enthalpy of the wall's nodes over the free stream's: the ramp's middle half %+.2f%% to "
                        "%+.2f%%, behind the corner %+.2f%% to %+.2f%%, the whole wall %+.2f%% to %+.2f%%\n",
                        100 * H_ramp.lo, 100 * H_ramp.hi, 100 * H_beyond.lo, 100 * H_beyond.hi, 100 * H_wall.lo,
                        100 * H_wall.hi);
            std::fflush(stdout);
        }
    return 0;
}

}  // namespace flow_bench
