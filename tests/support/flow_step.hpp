// Test support: a stream over a forward-facing step (a channel 3 x 1, the step 0.2 high at
// x = 0.6), run by bostra from the deck docs/bostra.md shows (marked "step": Mach 3, h = 0.1,
// 1,000 steps), with the stream's Mach number, the number of steps and a split of every element
// into four changed where asked, and judged on every node of its last dump. Shared by the
// end-to-end test of the step and the verification benchmark's case "step".
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/docs_deck.hpp"
#include "support/examples.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace test::verify {

struct Step {
    double M = 3;
    int MAXTIME = 1000;
    bool SPLIT = false;  // every element split into four before the first step (h = 0.05)
    // Every element split into four REFINE times over by GEOMETRY's MESH level (REFINE,GLOBAL)
    // before the mesh reaches the run: 1 gives the same run as SPLIT, 2 gives h = 0.025.
    int REFINE = 0;
    // The viscosity's cards (IVISCFL and VISCOEFF) in place of the page's; empty keeps them.
    std::string VISCOSITY;
    std::string exe = bostra_exe();

    double h() const { return (SPLIT ? 0.05 : 0.1) / (1 << REFINE); }
    double p_inf() const { return 1 / (kGamma * M * M); }
    // The page's deck with this stream, these steps and this mesh.
    std::string deck() const {
        std::string d = docs_deck("docs/bostra.md", "step");
        std::ostringstream m;
        m << "RMACH=" << M << "\n";
        replace_first(d, "RMACH=3\n", m.str());
        replace_first(d, "MAXTIME=1000\n", "MAXTIME=" + std::to_string(MAXTIME) + "\n");
        if (!VISCOSITY.empty()) {
            const auto from = d.find("IVISCFL=");
            const auto to = d.find('\n', d.find("VISCOEFF=", from));
            d.replace(from, to - from, VISCOSITY);
        }
        if (REFINE > 0) {
            std::string cards = "MESH\n";
            for (int k = 0; k < REFINE; ++k) cards += "REFINE,GLOBAL\n";
            // Between BOUNDARY's END and GEOMETRY's.
            replace_first(d, "IJ=25,1,25,9\nEND\nEND\n", "IJ=25,1,25,9\nEND\n" + cards + "END\nEND\n");
        }
        // The page's cards that split every element into four in the flow run's box.
        if (SPLIT) replace_first(d, "INIREF=0\n", docs_deck("docs/bostra.md", "step-split"));
        return d;
    }
};

// A node's state: density, velocity, p / p_inf, the entropy (p / p_inf) rho^-GAMMA (1 in the
// free stream) and the speed.
struct StepNode {
    double x = 0, y = 0, rho = 0, u = 0, v = 0, p = 0, entropy = 0, speed = 0;
};

struct StepRun {
    int status = -1;
    int steps = 0;
    std::string out;
    std::vector<double> DIFFMAX;
    std::vector<StepNode> nodes;
    int negative_pressure_lines = 0;  // "NEGATIVE PRESSURE!" lines during the run
};

// The exact figures of a normal shock in the free stream: the pressure behind it and its
// entropy over the free stream's, and the pitot pressure (the stagnation pressure behind it),
// over p_inf.
struct NormalShock {
    double p2 = 0, entropy = 0, pitot = 0;
};
inline NormalShock normal_shock(double M) {
    const double g = kGamma, m2 = M * M;
    NormalShock s;
    s.p2 = 1 + 2 * g / (g + 1) * (m2 - 1);
    const double r2 = (g + 1) * m2 / ((g - 1) * m2 + 2);
    s.entropy = s.p2 / std::pow(r2, g);
    const double M2 = (1 + (g - 1) / 2 * m2) / (g * m2 - (g - 1) / 2);  // the Mach number behind, squared
    s.pitot = s.p2 * std::pow(1 + (g - 1) / 2 * M2, g / (g - 1));
    return s;
}

// Runs C in the current directory (a BostraDir of kFlowConfig) and reads its last dump; the
// status is kept, not judged: a run that ends with a negative pressure somewhere has its dump
// all the same.
inline StepRun run_step(const Step& c, int timeout = 7200) {
    StepRun run;
    write_file("decks/step.com", c.deck());
    const auto r = run_program(c.exe, "step\n", {}, timeout);
    run.status = r.status;
    run.out = r.out;
    std::istringstream in(r.out);
    const std::string key = " DIFFMAX,DIFF/DT,NELNUM =";
    std::string last;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(key, 0) == 0) run.DIFFMAX.push_back(std::stod(l.substr(key.size())));
        if (l.rfind(" STORING IN TAPE", 0) == 0) last = l.substr(12), ++run.steps;
        if (l.rfind(" NEGATIVE PRESSURE!", 0) == 0) ++run.negative_pressure_lines;
    }
    if (last.empty()) return run;
    double TIME = 0;
    for (const DumpNode& n : direct_dump_nodes(last, TIME)) {
        StepNode s;
        s.x = n.x;
        s.y = n.y;
        s.rho = n.U[0];
        s.u = n.U[1] / n.U[0];
        s.v = n.U[2] / n.U[0];
        s.p = (kGamma - 1) * (n.U[3] - n.U[0] * (s.u * s.u + s.v * s.v) / 2) / c.p_inf();
        s.entropy = s.p / std::pow(std::fabs(s.rho), kGamma);
        s.speed = std::hypot(s.u, s.v);
        run.nodes.push_back(s);
    }
    return run;
}

// What the docs quote of a run of the step.
struct StepFigures {
    StepNode corner, below, beyond;  // the corner (0.6, 0.2), its wall neighbours on the face and on the top
    double shock_floor = 0, shock_mid = 0;  // where p / p_inf first reaches halfway to the normal shock's
    double face_min = 0, face_max = 0;      // p / p_inf on the face below the corner
    double face_s_min = 0, face_s_max = 0;  // and p rho^-GAMMA there, the gas that crossed the shock's normal part
    // Every node 2 h or more ahead of the shock's foot on the floor, its most upstream place.
    double ahead_p_min = 0, ahead_p_max = 0, ahead_s_min = 0, ahead_s_max = 0;
    int ahead = 0;  // how many (none where the shock stands at the inflow)
    // The bow shock where it meets the top wall (the same level as on the floor), and the node of
    // least p rho^-GAMMA ahead of the shock: in any row of nodes, upstream of the row's first
    // crossing of that level (up to the face in the rows below the step's top), the shock's
    // foot included.
    double shock_top = 0;
    StepNode foot;
    // The shock that the top wall's reflection sends onto the step's top: the first place from
    // x = 0.85 on where the top's pressure reaches halfway from its least to its largest value
    // there; p rho^-GAMMA of the top's nodes from x = 0.85 up to that place (the layer the corner
    // makes) and behind it.
    double reflected = 0;
    double layer_s_min = 0, layer_s_max = 0, behind_s_min = 0, behind_s_max = 0;
    double top_s_min = 0, top_s_max = 0, top_s_mean = 0;  // the entropy on the step's top, the corner left out
    StepNode top_worst;                                  // the step top's node of least pressure
    double far_wall = 0;   // the largest |p / p_inf - 1| on the top wall up to x = 0.6
    StepNode lowest;       // the node of least pressure anywhere
    int negative = 0;      // nodes with a pressure or density at or below 0
};

inline StepFigures judge_step(const Step& c, const StepRun& r) {
    StepFigures f;
    const double h = c.h(), tol = 1e-9, nan = std::numeric_limits<double>::quiet_NaN();
    auto near = [&](double x, double y) {
        return *std::min_element(r.nodes.begin(), r.nodes.end(), [&](const StepNode& a, const StepNode& b) {
            return std::hypot(a.x - x, a.y - y) < std::hypot(b.x - x, b.y - y);
        });
    };
    f.corner = near(0.6, 0.2);
    f.below = near(0.6, 0.2 - h);
    f.beyond = near(0.6 + h, 0.2);
    const double level = (1 + normal_shock(c.M).p2) / 2;
    // The row at height y ahead of the face (or of the outflow above the step), by x.
    auto row = [&](double y) {
        std::vector<std::pair<double, double>> F;
        for (const StepNode& n : r.nodes)
            if (std::fabs(n.y - y) < tol && (y > 0.2 + tol || n.x < 0.6 + tol)) F.emplace_back(n.x, n.p);
        std::sort(F.begin(), F.end());
        return F;
    };
    f.shock_floor = c.M > 1 ? crossing(row(0), level, 0, 3) : nan;
    f.shock_mid = c.M > 1 ? crossing(row(0.5), level, 0, 3) : nan;
    f.face_min = f.face_s_min = f.ahead_p_min = f.ahead_s_min = f.top_s_min = std::numeric_limits<double>::max();
    f.face_max = f.face_s_max = f.ahead_p_max = f.ahead_s_max = f.top_s_max = -std::numeric_limits<double>::max();
    f.top_worst = f.lowest = f.corner;
    int top = 0;
    for (const StepNode& n : r.nodes) {
        if (n.p <= 0 || n.rho <= 0) ++f.negative;
        if (n.p < f.lowest.p) f.lowest = n;
        if (std::fabs(n.x - 0.6) < tol && n.y < 0.2 - tol) {
            f.face_min = std::min(f.face_min, n.p);
            f.face_max = std::max(f.face_max, n.p);
            f.face_s_min = std::min(f.face_s_min, n.entropy);
            f.face_s_max = std::max(f.face_s_max, n.entropy);
        }
        if (std::fabs(n.y - 0.2) < tol && n.x > 0.6 + tol) {
            f.top_s_min = std::min(f.top_s_min, n.entropy);
            f.top_s_max = std::max(f.top_s_max, n.entropy);
            f.top_s_mean += n.entropy;
            ++top;
            if (n.p < f.top_worst.p) f.top_worst = n;
        }
        if (std::fabs(n.y - 1) < tol && n.x < 0.6 + tol) f.far_wall = std::max(f.far_wall, std::fabs(n.p - 1));
        if (c.M > 1) {
            if (n.x < f.shock_floor - 2 * h) {
                ++f.ahead;
                f.ahead_p_min = std::min(f.ahead_p_min, n.p);
                f.ahead_p_max = std::max(f.ahead_p_max, n.p);
                f.ahead_s_min = std::min(f.ahead_s_min, n.entropy);
                f.ahead_s_max = std::max(f.ahead_s_max, n.entropy);
            }
        }
    }
    f.top_s_mean /= std::max(top, 1);
    f.shock_top = c.M > 1 ? crossing(row(1), level, 0, 3) : nan;
    f.foot.entropy = nan;
    if (c.M > 1) {
        std::vector<double> ys;
        for (const StepNode& n : r.nodes) ys.push_back(n.y);
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end(), [&](double a, double b) { return b - a < tol; }), ys.end());
        for (const double y : ys) {
            const double at = crossing(row(y), level, 0, 3);
            if (std::isnan(at)) continue;
            for (const StepNode& n : r.nodes)
                if (std::fabs(n.y - y) < tol && n.x < at && !(n.entropy >= f.foot.entropy)) f.foot = n;
        }
    }
    // The step's top from x = 0.85 on.
    std::vector<StepNode> top_row;
    for (const StepNode& n : r.nodes)
        if (std::fabs(n.y - 0.2) < tol && n.x > 0.85 - tol) top_row.push_back(n);
    std::sort(top_row.begin(), top_row.end(), [](const StepNode& a, const StepNode& b) { return a.x < b.x; });
    f.reflected = nan;
    f.layer_s_min = f.behind_s_min = std::numeric_limits<double>::max();
    f.layer_s_max = f.behind_s_max = -std::numeric_limits<double>::max();
    if (!top_row.empty()) {
        double lo = top_row.front().p, hi = lo;
        std::vector<std::pair<double, double>> F;
        for (const StepNode& n : top_row) {
            lo = std::min(lo, n.p);
            hi = std::max(hi, n.p);
            F.emplace_back(n.x, n.p);
        }
        f.reflected = crossing(F, (lo + hi) / 2, 0.85, 3);
        for (const StepNode& n : top_row) {
            if (n.x < f.reflected) {
                f.layer_s_min = std::min(f.layer_s_min, n.entropy);
                f.layer_s_max = std::max(f.layer_s_max, n.entropy);
            } else {
                f.behind_s_min = std::min(f.behind_s_min, n.entropy);
                f.behind_s_max = std::max(f.behind_s_max, n.entropy);
            }
        }
    }
    return f;
}

}  // namespace test::verify
