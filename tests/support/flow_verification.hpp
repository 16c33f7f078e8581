// Test support: the verification cases of the flow run (decks for bostra and the judging of
// their dumps against exact flows), shared by the end-to-end tests, which run each case on
// its coarsest mesh, and the verification benchmark, which refines it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/exact_flows.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_mesh_save.hpp"

namespace test::verify {

inline constexpr double kGamma = 1.399999976158142;

// The configuration of a project with the four-equation flow problem.
inline const std::string kFlowConfig =
    "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n"
    "FLOW                                    compressible flow, four equations\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";

// The shock tube: a tube [0, 1] x [0, 1/N] of N x 1 square elements closed by slip walls
// (boundary 4), gas at rest with density 8 left of x0 and density 1 right of it, pressures in
// the ratio 10: the state below an impinging shock x - x0 = 0 and the free stream, with their
// momenta zeroed by the user variable ALPHA.
//
// The step: CFL 0.3 on the initial state (the fastest wave then is the sound in the dense gas;
// the shock that forms is faster, and the time step stays stable after it has), and the
// residual-based artificial viscosity (code 312: coefficient VISCOEFF DT sqrt(R^T S R / N1),
// isotropic, with the element's longest side), which acts on every wave, the contact included,
// where the velocity-gradient models leave the contact's wiggles alone. MAXTIME = N steps run
// to the same time on every mesh (0.237: DT falls with the element), when the waves have
// spread over half the tube from the jump at 0.35.
struct ShockTube {
    int N = 20;
    double CFL = 0.3;
    int IVISCFL = 312;
    double VISCOEFF = 0.35;
    int ISUPG = 0;
    double ASUPG = 0;
    int MAXTIME = 20;
    double ALPHA = 0.5;  // the Taylor-Galerkin weight of the step's second-order term
    int IUNFOR = 1;  // the form of the dumps after each step: 1 text, 0 direct access
    // The line of the jump, halfway between two columns of nodes: the integrals of the
    // nodal state are then those of the exact initial state.
    double X0 = 0.35;
    double x0() const { return X0 + 0.5 / N; }
    // The initial states: each keeps the total energy of its stream (the free stream at Mach 1,
    // the state below the shock at relative Mach number 1 and temperature 1.25) with the
    // momenta zeroed, so its pressure is p + (GAMMA - 1) rho |u|^2 / 2: a pressure ratio of 10.
    static constexpr exact::Primitive left{8, 0, 1.25 * 8 / kGamma + (kGamma - 1) * 8 * 1.25 / 2},
        right{1, 0, 1 / kGamma + (kGamma - 1) / 2};
    double height() const { return 1.0 / N; }

    // The tube as the tests' mesh builder makes it: N x 1 of its squares scaled by 1/N, every
    // side a slip wall.
    FlowMesh mesh() const { return {N, 1, {4, 4, 4, 4}, maps::stretched(1.0 / N, 1.0 / N), {}}; }
    // SAVEs the tube's mesh into the project's dump in the current directory.
    void save_mesh() const { save_flow_mesh(mesh()); }

    // The project deck: the mesh RECOVERed from the project's dump (save_mesh), then a fresh
    // start of MAXTIME steps with dumps in the form IUNFOR.
    std::string deck() const {
        return "EVAL,TUBE\nCUSTOM\nFLOW\n" + FlowMeshFile{}.recover_cards() +
               "EXECUTE\nNRBREAKS=0\nIUNFOR=" + std::to_string(IUNFOR) + "\nPROBLEM=TUBE\nREYNOLD=1E10\nRMACH=1\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=1\n"
               "ASHOCK=1\nBSHOCK=0\nCSHOCK=" + number(-x0()) + "\nRO21=8\nRMACH21=1\nTHETA21=1.25\nANGLE=0\nITIP=0\nLENBUF=10000\nIANS=0\n"
               "INIREF=0\nALPHA=" + number(ALPHA) + "\nBETA=0.5\nIVISCFL=" + std::to_string(IVISCFL) + "\nVISCOEFF=" + number(VISCOEFF) +
               "\nISUPG=" + std::to_string(ISUPG) + "\nASUPG=" + number(ASUPG) + "\nCFL=" + number(CFL) +
               "\nNOPENAL=0\nEPSPENAL=0.001\nEND\nMAXTIME=" + std::to_string(MAXTIME) +
               "\nEPSCON=1E-30\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\nEND\nMAXTIME=0\nEND\nEND\nEND\n";
    }
    static std::string number(double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.17g", v);
        return b;
    }
    // The user variables: ALPHA = 0 zeroes the momenta of the initial state.
    static std::string eval_file() { return "ALPHA=0.\n"; }
};

// What a shock-tube run is judged by.
struct ShockTubeErrors {
    double TIME = 0;
    double l1_density = 0;         // integral of |rho - exact| over the tube's length
    double rho_star_left = 0, rho_star_right = 0, p_star = 0, u_star = 0;  // errors of the plateaus' means
    // The mean distances of the plateaus from their exact values, which wiggles of either sign
    // cannot make small.
    double dev_rho_star_left = 0, dev_rho_star_right = 0, dev_p_star = 0, dev_u_star = 0;
    double shock = 0, contact = 0, fan = 0;  // errors of the positions
    // The exact shock's place less the computed one's (where the density crosses its mid level;
    // positive when the computed shock lags behind), and the largest density between the middle
    // of the exact contact and shock and the computed shock, over the exact rho*R, less 1: the
    // spike a shock leaves behind itself.
    double shock_lag = 0, spike = 0;
    double v_max = 0;              // largest |rho v|
    double y_spread = 0;           // largest difference of a component between the tube's walls
    double mass = 0, energy = 0;   // relative change of the integrals of rho and E
};

// The x at which the bottom row's profile F(x) first crosses LEVEL between A and B (linear
// between nodes); NaN when it does not.
inline double crossing(const std::vector<std::pair<double, double>>& F, double LEVEL, double A, double B) {
    for (std::size_t k = 0; k + 1 < F.size(); ++k) {
        const auto [x1, f1] = F[k];
        const auto [x2, f2] = F[k + 1];
        if (x2 < A || x1 > B) continue;
        if ((f1 - LEVEL) * (f2 - LEVEL) <= 0 && f1 != f2) return x1 + (LEVEL - f1) / (f2 - f1) * (x2 - x1);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

inline ShockTubeErrors judge_shock_tube(const ShockTube& c, const std::string& dump) {
    ShockTubeErrors e;
    const auto nodes = dump_nodes(dump, e.TIME);
    const auto R = exact::solve_riemann(ShockTube::left, ShockTube::right, kGamma);
    const double H = c.height();
    // The rows by x.
    std::map<double, std::array<double, 4>> bottom, top;
    for (const auto& n : nodes) {
        (n.y < H / 2 ? bottom : top)[n.x] = n.U;
        e.v_max = std::max(e.v_max, std::fabs(n.U[2]));
    }
    for (const auto& [x, U] : bottom) {
        const auto it = top.find(x);
        if (it == top.end()) {
            e.y_spread = std::numeric_limits<double>::infinity();
            continue;
        }
        for (std::size_t k = 0; k < 4; ++k) e.y_spread = std::max(e.y_spread, std::fabs(U[k] - it->second[k]));
    }
    std::vector<std::pair<double, double>> rho, p, u;
    for (const auto& [x, U] : bottom) {
        rho.emplace_back(x, U[0]);
        u.emplace_back(x, U[1] / U[0]);
        p.emplace_back(x, (kGamma - 1) * (U[3] - (U[1] * U[1] + U[2] * U[2]) / (2 * U[0])));
    }
    // Integrals by the trapezoidal rule (exact for the bilinear elements).
    double m = 0, E = 0;
    for (std::size_t k = 0; k + 1 < rho.size(); ++k) {
        const double dx = rho[k + 1].first - rho[k].first;
        m += dx * (rho[k].second + rho[k + 1].second) / 2;
        E += dx * (bottom[rho[k].first][3] + bottom[rho[k + 1].first][3]) / 2;
        // The L1 error: each half interval by Simpson's rule on the difference.
        for (int s = 0; s < 2; ++s) {
            const double a = rho[k].first + s * dx / 2, b = a + dx / 2;
            auto diff = [&](double x) {
                const double w = (x - rho[k].first) / dx;
                return std::fabs((1 - w) * rho[k].second + w * rho[k + 1].second - R.at((x - c.x0()) / e.TIME).rho);
            };
            e.l1_density += (b - a) / 6 * (diff(a) + 4 * diff((a + b) / 2) + diff(b));
        }
    }
    // The initial integrals.
    const double L = rho.back().first - rho.front().first;
    const double m0 = ShockTube::left.rho * c.x0() + ShockTube::right.rho * (L - c.x0());
    const double E0 = (ShockTube::left.p * c.x0() + ShockTube::right.p * (L - c.x0())) / (kGamma - 1);
    e.mass = std::fabs(m - m0) / m0;
    e.energy = std::fabs(E - E0) / E0;
    // Plateaus at the middle of each star region, positions of the mid levels.
    const double T = e.TIME, x0 = c.x0();
    const double fan_tail = x0 + R.left_tail * T, contact = x0 + R.u_star * T, shock = x0 + R.right_head * T;
    auto at = [](const std::vector<std::pair<double, double>>& F, double x) {
        for (std::size_t k = 0; k + 1 < F.size(); ++k)
            if (F[k].first <= x && x <= F[k + 1].first) {
                const double w = (x - F[k].first) / (F[k + 1].first - F[k].first);
                return (1 - w) * F[k].second + w * F[k + 1].second;
            }
        return std::numeric_limits<double>::quiet_NaN();
    };
    // The profile F over the middle half of [A, B]: its values there and at both ends (the
    // value at the middle when no node lies inside).
    auto middle = [&at](const std::vector<std::pair<double, double>>& F, double A, double B) {
        const double a = A + (B - A) / 4, b = B - (B - A) / 4;
        std::vector<std::pair<double, double>> pts{{a, at(F, a)}};
        for (const auto& [x, f] : F)
            if (x > a && x < b) pts.emplace_back(x, f);
        pts.emplace_back(b, at(F, b));
        return pts;
    };
    // The mean of F over the middle half of [A, B] (by the trapezoidal rule on the nodal values
    // there), so that the wiggles a shock leaves behind average out.
    auto mean = [&middle](const std::vector<std::pair<double, double>>& F, double A, double B) {
        const auto pts = middle(F, A, B);
        double sum = 0;
        for (std::size_t k = 0; k + 1 < pts.size(); ++k)
            sum += (pts[k + 1].first - pts[k].first) * (pts[k].second + pts[k + 1].second) / 2;
        return sum / (pts.back().first - pts.front().first);
    };
    // The mean of |F - V| over the middle half of [A, B], F linear between the points (a
    // segment on which F - V changes sign by the areas of its two triangles).
    auto distance = [&middle](const std::vector<std::pair<double, double>>& F, double A, double B, double V) {
        const auto pts = middle(F, A, B);
        double sum = 0;
        for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
            const double h = pts[k + 1].first - pts[k].first, d1 = pts[k].second - V, d2 = pts[k + 1].second - V;
            sum += d1 * d2 >= 0 ? h * std::fabs(d1 + d2) / 2 : h * (d1 * d1 + d2 * d2) / (2 * (std::fabs(d1) + std::fabs(d2)));
        }
        return sum / (pts.back().first - pts.front().first);
    };
    e.rho_star_left = std::fabs(mean(rho, fan_tail, contact) - R.rho_star_left);
    e.rho_star_right = std::fabs(mean(rho, contact, shock) - R.rho_star_right);
    e.p_star = std::fabs(mean(p, fan_tail, shock) - R.p_star);
    e.u_star = std::fabs(mean(u, fan_tail, shock) - R.u_star);
    e.dev_rho_star_left = distance(rho, fan_tail, contact, R.rho_star_left);
    e.dev_rho_star_right = distance(rho, contact, shock, R.rho_star_right);
    e.dev_p_star = distance(p, fan_tail, shock, R.p_star);
    e.dev_u_star = distance(u, fan_tail, shock, R.u_star);
    const double shock_x = crossing(rho, (R.rho_star_right + 1) / 2, contact, 1);
    e.shock = std::fabs(shock_x - shock);
    e.shock_lag = shock - shock_x;
    double peak = 0;
    for (const auto& [x, r] : rho)
        if (x >= (contact + shock) / 2 && x <= shock_x) peak = std::max(peak, r);
    e.spike = peak / R.rho_star_right - 1;
    e.contact = std::fabs(crossing(rho, (R.rho_star_left + R.rho_star_right) / 2, fan_tail, shock) - contact);
    // The fan: where the density is halfway between the left state and the star state.
    const double level = (ShockTube::left.rho + R.rho_star_left) / 2;
    double lo = R.left_head, hi = R.left_tail;
    for (int i = 0; i < 100; ++i) {
        const double mid = (lo + hi) / 2;
        (R.at(mid).rho > level ? lo : hi) = mid;
    }
    e.fan = std::fabs(crossing(rho, level, 0, contact) - (x0 + lo * T));
    return e;
}

}  // namespace test::verify
