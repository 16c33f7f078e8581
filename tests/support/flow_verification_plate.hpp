// Test support: the viscous flat plate of the flow verification. A low-Mach stream along a
// plate [0, 1] (a no-slip wall at the adiabatic-wall temperature) with a symmetry line ahead of
// it and open boundaries elsewhere; the boundary layer along the middle of the plate is judged
// against the similarity solution of the compressible layer.
//
// Tests that include this link test_bostra_dbase and bostra_restart (the mesh is SAVEd).
//
// The reference. With a viscosity proportional to the temperature (the linear law the flow
// run uses below its switch to Sutherland's law) and a constant pressure across the layer, rho
// mu is constant: the Chapman-Rubesin parameter is 1 and the Howarth-Dorodnitsyn variable
//   eta = sqrt(U_e / (nu_e x)) * integral from 0 to y of rho / rho_e
// turns the momentum equation into the incompressible one, f''' + f f''/2 = 0 with
// u / U_e = f'(eta), for every Mach number and wall temperature. So, exactly in the layer's
// approximation:
//   - the skin friction cf = 2 tau_w / (rho_e U_e^2) satisfies cf sqrt(Re_x) = 2 f''(0);
//   - the velocity profile is f'(eta);
//   - the temperature theta = T / T_e solves theta'' + (Pr/2) f theta' + Pr (GAMMA - 1) M_e^2 f''^2 = 0
//     with theta(0) = the wall temperature and theta(infinity) = 1, and the displacement
//     thickness is delta* sqrt(Re_x) / x = lim (eta - f) + integral of (theta - 1) d eta
//     (the second term is the compressibility correction).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "support/exact_flows.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_verification.hpp"

namespace test::verify {

// The Prandtl number of the flow run (0.72 held in single precision).
inline constexpr double kPrandtl = 0.7200000286102295;

// The temperature of the similarity layer at edge Mach number MACH_E (GAMMA, Prandtl number PR):
// theta = WALL_T + P(eta) + B phi(eta), with P the particular solution with P(0) = P'(0) = 0
// and phi the homogeneous one with phi(0) = 0, phi'(0) = 1.
struct PlateTemperature {
    double theta_w = 1;       // wall temperature over the edge temperature
    double dtheta0 = 0;       // theta'(0): 0 for the adiabatic wall
    double excess = 0;        // integral of (theta - 1) d eta
    std::vector<double> theta;  // at eta = k h, h that of the flat plate's table
};

// Integrates f, P and phi together along the table of FP. WALL_T < 0 asks for the adiabatic
// wall (theta'(0) = 0).
inline PlateTemperature plate_temperature(const exact::FlatPlate& FP, double MACH_E, double WALL_T,
                                          double PR = kPrandtl, double GAMMA = kGamma) {
    const double src = PR * (GAMMA - 1) * MACH_E * MACH_E;
    using State = std::array<double, 7>;  // f, f', f'', P, P', phi, phi'
    auto rhs = [&](const State& y) {
        return State{y[1], y[2], -0.5 * y[0] * y[2], y[4], -0.5 * PR * y[0] * y[4] - src * y[2] * y[2], y[6],
                     -0.5 * PR * y[0] * y[6]};
    };
    const double h = FP.h;
    std::vector<State> rows{{0, 0, FP.fpp0, 0, 0, 0, 1}};
    for (std::size_t k = 1; k < FP.table.size(); ++k) {
        const State& y = rows.back();
        auto add = [](const State& a, const State& b, double c) {
            State r{};
            for (std::size_t i = 0; i < r.size(); ++i) r[i] = a[i] + c * b[i];
            return r;
        };
        const State k1 = rhs(y), k2 = rhs(add(y, k1, h / 2)), k3 = rhs(add(y, k2, h / 2)), k4 = rhs(add(y, k3, h));
        State next{};
        for (std::size_t i = 0; i < next.size(); ++i) next[i] = y[i] + h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
        rows.push_back(next);
    }
    const State& end = rows.back();
    PlateTemperature t;
    // theta(infinity) = 1: WALL_T + P_inf + B phi_inf = 1.
    if (WALL_T < 0) {
        t.theta_w = 1 - end[3];
        t.dtheta0 = 0;
    } else {
        t.theta_w = WALL_T;
        t.dtheta0 = (1 - WALL_T - end[3]) / end[5];
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        t.theta.push_back(t.theta_w + rows[k][3] + t.dtheta0 * rows[k][5]);
        const double w = k == 0 || k + 1 == rows.size() ? 0.5 : 1.0;
        t.excess += w * h * (t.theta.back() - 1);
    }
    return t;
}

// The case: a low-Mach stream along the plate [0, 1], whose leading edge lies inside the
// domain [-1, 1] x [0, HEIGHT]: ahead of the plate the bottom is a symmetry line (boundary
// 4), along it a no-slip wall (boundary 2) at the adiabatic-wall temperature; inflow, top and
// outflow are open (boundary 1, subsonic). Along the plate N columns of equal width, ahead of
// it N / 2 growing towards the inflow; the rows grow geometrically away from the wall, by the
// factor STRETCH^(1/N) from one to the next. Every mesh is thus a refinement of the coarser
// ones. Meshes up to N = 16 are initial elements (N + N / 2 columns, N rows); a finer one is
// the mesh of half its N with every element split into four (the data base takes at most 500
// initial elements).
//
// supersonic() gives the other set-up: a Mach 2 stream along a plate that starts at the
// inflow, on N x N elements of [0, 1] x [0, 0.3] with rows at 0.3 (j / N)^2 and a slip line
// above, high enough that the weak wave from the leading edge, reflected there, meets the wall
// behind the plate's middle. There the layer's temperature, and with it the compressibility
// term of the displacement thickness, are far from the free stream's.
struct FlatPlateCase {
    int N = 8;
    double RMACH = 0.3;
    double REYNOLD = 1e4;
    double THETAINF = 60;  // below 120: the viscosity is proportional to the temperature
    double HEIGHT = 0.5;
    // More stretched (32 from the wall to the top) and the N = 32 run breaks down at the
    // leading edge about TIME 0.1, when the start's pressure waves have crossed it.
    double STRETCH = 8;
    bool AHEAD = true;  // false: the plate starts at the inflow (supersonic())
    int WALL = 2;       // the plate's boundary number: 2 or 3, the two walls
    // N / 4 columns behind the plate's end at x = 1, each twice as wide as the one before (to
    // x = 1.54 on N = 8, 2.35 on N = 16 and 32), with boundary number BEHIND below them: the
    // outflow further away.
    bool LONGER = false;
    int BEHIND = 2;
    double CFL = 1;
    // The Taylor-Galerkin weight: below 1 the step amplifies long waves (its implicit
    // second-order term ALPHA DT^2/2 must reach DT^2/2), and the plate's run diverges.
    double ALPHA = 1;
    int IVISCFL = 50;  // no artificial viscosity: the physical one is the only one
    double VISCOEFF = 0;
    // The artificial viscosity's tip box (centre XTIP, YTIP, half-widths DXTIP, DYTIP; ITIP 1)
    // when DYTIP > 0: with IVISCFL 150 the viscosity acts inside it alone.
    double XTIP = 0, YTIP = 0, DXTIP = 0, DYTIP = 0;
    // The inflow's distance ahead of the leading edge (as many columns there, wider).
    double AHEAD_LENGTH = 1;
    double EPSPENAL = 1e-6;
    // To TIME 7.6 on N = 8, where the change of a step has fallen by six orders; even, so that
    // TAPE1 holds the last step.
    int MAXTIME = 1200;
    // The stations judged: the middle of the plate (nodes on every mesh with N a multiple of 8).
    std::vector<double> stations{0.375, 0.5, 0.625};

    // The columns ahead of the plate, S in [-1/2, 0): x = -A (R^(-2 S) - 1) / (R - 1), from -A
    // to the leading edge, where the columns have the width of the plate's (2 A ln R = R - 1).
    // Behind the plate (S > 1, BASE columns per unit) the columns double in width from one to
    // the next.
    static double plate_column(double S, int BASE = 1, double A = 1) {
        if (S > 1) return 1 + (std::exp2((S - 1) * BASE) - 1) / (BASE * std::numbers::ln2);
        if (S >= 0) return S;
        double R = 3.5128624;
        if (A != 1) {
            // 2 A ln R / (R - 1) falls from 2 A at R = 1: bisection for A > 1/2.
            double lo = 1 + 1e-9, hi = 1e6;
            for (int i = 0; i < 200; ++i) {
                const double mid = 0.5 * (lo + hi);
                (2 * A * std::log(mid) / (mid - 1) > 1 ? lo : hi) = mid;
            }
            R = 0.5 * (lo + hi);
        }
        return -A * (std::pow(R, -2 * S) - 1) / (R - 1);
    }

    static FlatPlateCase supersonic() {
        FlatPlateCase c;
        c.RMACH = 2;
        c.HEIGHT = 0.3;
        c.AHEAD = false;
        c.MAXTIME = 800;  // to TIME 5.7 on N = 8
        return c;
    }

    // The wall at the adiabatic-wall temperature of the similarity layer in the free stream.
    double wall_temperature(const exact::FlatPlate& FP) const { return plate_temperature(FP, RMACH, -1).theta_w; }

    // The mesh for the tests' builder.
    FlowMesh mesh() const {
        const int base = std::min(N, 16), ahead = AHEAD ? base / 2 : 0;
        const int after = AHEAD && LONGER ? base / 4 : 0;
        FlowMesh m{base + ahead + after, base, {2, 1, 4, 1}, {}, {}, {}};
        if (AHEAD) {
            // The symmetry line with the penalty on the normal momentum (boundary 4): with 5 or 6
            // the run breaks down on N = 16.
            m.NUMBER = [ahead, base, W = WALL, B = BEHIND](int S, int k) {
                return S == 0 ? (k < ahead ? 4 : k < ahead + base ? W : B) : 1;
            };
            m.MAP = maps::tensor([base, A = AHEAD_LENGTH](double x) { return plate_column(x / base - 0.5, base, A); },
                                 maps::geometric(base, HEIGHT, std::pow(STRETCH, 1.0 / base)));
        } else {
            m.MAP = maps::tensor([base](double x) { return x / base; },
                                 [base, H = HEIGHT](double y) { return H * (y / base) * (y / base); });
        }
        if (N > base) m.REFINE = split_into_four(1);
        return m;
    }
    // SAVEs the mesh into the project's dump in the current directory.
    void save_mesh() const { save_flow_mesh(mesh()); }

    // The project deck: the mesh RECOVERed from the project's dump (save_mesh), then a fresh
    // start of MAXTIME steps with direct-access dumps, or with CONVERT the conversion of the
    // last one (TAPE1) to the text dump TAPE2.
    std::string deck(const exact::FlatPlate& FP, bool CONVERT = false) const {
        auto num = ShockTube::number;
        return "CUSTOM\nFLOW\n" + FlowMeshFile{}.recover_cards() +
               "EXECUTE\nNRBREAKS=0\nIUNFOR=" + (CONVERT ? "2" : "0") + "\nPROBLEM=PLATE\nREYNOLD=" +
               num(REYNOLD) + "\nRMACH=" + num(RMACH) + "\nTHETAINF=" + num(THETAINF) +
               "\nTHETABOD=" + num(THETAINF * wall_temperature(FP)) +
               "\nIMPSHOCK=0\nITIP=" +
               (DYTIP > 0 ? "1\nXTIP=" + num(XTIP) + "\nYTIP=" + num(YTIP) + "\nDXTIP=" + num(DXTIP) +
                                "\nDYTIP=" + num(DYTIP)
                          : std::string("0")) +
               "\nLENBUF=10000\n" + (CONVERT ? "IANS=1\n" : "IANS=0\nINIREF=0\n") + "ALPHA=" + num(ALPHA) + "\nBETA=0.5\nIVISCFL=" +
               std::to_string(IVISCFL) + "\nVISCOEFF=" + (VISCOEFF == 0 ? std::string("0") : num(VISCOEFF)) +
               "\nISUPG=0\nASUPG=0\nCFL=" + num(CFL) +
               "\nNOPENAL=0\nEPSPENAL=" + num(EPSPENAL) +
               (CONVERT ? "\nEND\nEND\nEND\n"
                        : "\nEND\nMAXTIME=" + std::to_string(MAXTIME) +
                              "\nEPSCON=1E-30\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\nEND\nMAXTIME=0\nEND\nEND\nEND\n");
    }
};

// What the layer at the stations is judged by: the largest over the stations of each error.
struct FlatPlateErrors {
    double TIME = 0;
    double cf = 0;            // |cf sqrt(Re_x) / (2 f''(0)) - 1|
    double displacement = 0;  // |delta* / exact delta* - 1|
    double profile = 0;       // largest |u / U - f'(eta)| over the layer's nodes
    double outer = 0;         // largest |u / U - 1| above the layer (the outer stream)
    // The first node above the layer (of the last station judged): its pressure over the free
    // stream's and its total pressure's excess over the free stream's, in units of the free
    // stream's dynamic pressure (an excess of D lets the stream reach the speed sqrt(1 + D)
    // where the pressure comes back to the free stream's).
    double edge_p = 0, edge_total = 0;
    // The skin friction of the last station judged, as cf sqrt(Re_x) / (2 f''(0)) - 1 (signed):
    // read from the computed field (cf_signed); from the similarity layer itself sampled at the
    // same nodes and read with the same three-node stencil (cf_similarity: the stencil's own
    // error); and from the computed field with cf and Re_x taken with the edge's density, speed
    // and temperature (the first node above the layer) in place of the free stream's (cf_edge).
    double cf_signed = 0, cf_similarity = 0, cf_edge = 0;
    double wall_speed = 0;    // largest |u|, |v| at the wall's nodes
    double wall_temperature = 0;  // largest |T - T_wall| at the wall's nodes (temperatures over the free stream's)
};

// The state of a node in the flow run's variables: T = GAMMA (GAMMA - 1) M^2 e, e the internal
// energy per unit mass.
struct PlatePoint {
    double y, rho, u, v, T;
};

inline PlatePoint plate_point(const DumpNode& n, double RMACH) {
    const double rho = n.U[0], u = n.U[1] / rho, v = n.U[2] / rho;
    const double e = n.U[3] / rho - (u * u + v * v) / 2;
    return {n.y, rho, u, v, kGamma * (kGamma - 1) * RMACH * RMACH * e};
}

// The excess of the total pressure at a point over the free stream's, in units of the free
// stream's dynamic pressure 1/2: p0 = p (1 + (GAMMA - 1)/2 Ma^2)^(GAMMA/(GAMMA - 1)), with
// p = rho T / (GAMMA M^2) and Ma^2 = M^2 q^2 / T.
inline double total_pressure_excess(double rho, double u, double v, double T, double RMACH) {
    const double M2 = RMACH * RMACH, k = kGamma / (kGamma - 1);
    auto p0 = [&](double r, double q2, double t) {
        return r * t / (kGamma * M2) * std::pow(1 + (kGamma - 1) / 2 * M2 * q2 / t, k);
    };
    return (p0(rho, u * u + v * v, T) - p0(1, 1, 1)) / 0.5;
}

// THETA at ETA, or f there when THETA is null (linear between the rows of the tables).
inline double plate_table(const exact::FlatPlate& FP, const std::vector<double>* THETA, double ETA) {
    const double s = std::max(0.0, ETA / FP.h);
    const auto k = std::min(static_cast<std::size_t>(s), FP.table.size() - 2);
    const double w = s - static_cast<double>(k);
    return THETA ? (1 - w) * (*THETA)[k] + w * (*THETA)[k + 1] : (1 - w) * FP.table[k][0] + w * FP.table[k + 1][0];
}

// The layer is judged up to this value of the similarity variable (u / U_e = 1 - 2e-7 there);
// above it the outer flow's waves (the weak shock from the leading edge) would enter the
// integrals.
inline constexpr double kPlateLayerEdge = 8;

// The similarity layer's u / U_e at height Y above the wall at distance X from the leading edge
// (REX = Re_x) with the temperature TH: Y = X / sqrt(REX) times the integral of theta d eta (the
// density over the edge's is 1 / theta across the layer), inverted along the table.
inline double similarity_speed(const exact::FlatPlate& FP, const PlateTemperature& TH, double X, double REX, double Y) {
    const double target = Y * std::sqrt(REX) / X;
    double I = 0;
    for (std::size_t k = 0; k + 1 < TH.theta.size(); ++k) {
        const double step = FP.h * (TH.theta[k] + TH.theta[k + 1]) / 2;
        if (I + step >= target) return FP.velocity(FP.h * (static_cast<double>(k) + (target - I) / step));
        I += step;
    }
    return 1;
}

// The wall's du/dy from the quadratic through the wall (at Y0 with speed U0) and the two nodes
// above it.
inline double wall_slope(double Y0, double U0, double Y1, double U1, double Y2, double U2) {
    const double y1 = Y1 - Y0, y2 = Y2 - Y0;
    return U1 * y2 / (y1 * (y2 - y1)) - U2 * y1 / (y2 * (y2 - y1)) - U0 * (y1 + y2) / (y1 * y2);
}

// Judges one column (bottom to top, the wall first) at distance X from the leading edge
// against the similarity layer in the free stream (density, speed and temperature 1, Mach
// number RMACH; viscosity T / REYNOLD); adds the errors into E (largest so far).
inline void judge_plate_column(const std::vector<PlatePoint>& col, double X, double REYNOLD, double RMACH,
                               const exact::FlatPlate& FP, FlatPlateErrors& E) {
    const PlatePoint& wall = col.front();
    const double Rex = REYNOLD * X;
    // The wall shear from the quadratic through the first three nodes.
    const double dudy = wall_slope(wall.y, wall.u, col[1].y, col[1].u, col[2].y, col[2].u);
    const double cf = 2 * wall.T / REYNOLD * dudy;
    E.cf_signed = cf * std::sqrt(Rex) / FP.cf_sqrt_re() - 1;
    E.cf = std::max(E.cf, std::fabs(E.cf_signed));
    // The profile in the similarity variable and the displacement thickness (trapezoidal
    // rule), up to the first node at or above the layer's edge.
    const double scale = std::sqrt(Rex) / X;
    const PlateTemperature th = plate_temperature(FP, RMACH, wall.T);
    {
        const double y1 = col[1].y - wall.y, y2 = col[2].y - wall.y;
        const double s = wall_slope(0, 0, y1, similarity_speed(FP, th, X, Rex, y1), y2,
                                    similarity_speed(FP, th, X, Rex, y2));
        E.cf_similarity = 2 * th.theta_w / REYNOLD * s * std::sqrt(Rex) / FP.cf_sqrt_re() - 1;
    }
    E.cf_edge = 0;
    double eta = 0, dstar = 0;
    for (std::size_t k = 0; k < col.size(); ++k) {
        if (k > 0) {
            const double dy = col[k].y - col[k - 1].y;
            eta += scale * dy * (col[k].rho + col[k - 1].rho) / 2;
            dstar += dy * (2 - col[k].rho * col[k].u - col[k - 1].rho * col[k - 1].u) / 2;
        }
        E.profile = std::max(E.profile, std::fabs(col[k].u - FP.velocity(eta)));
        if (eta >= kPlateLayerEdge || k + 1 == col.size()) {
            for (std::size_t m = k + 1; m < col.size(); ++m) E.outer = std::max(E.outer, std::fabs(col[m].u - 1));
            if (k + 1 < col.size()) {
                const PlatePoint& o = col[k + 1];
                E.edge_p = o.rho * o.T;
                E.edge_total = total_pressure_excess(o.rho, o.u, o.v, o.T, RMACH);
                // tau_w / (rho_e u_e^2 / 2) sqrt(rho_e u_e X REYNOLD / T_e), the viscosity T / REYNOLD.
                E.cf_edge = cf / (o.rho * o.u * o.u) * std::sqrt(o.rho * o.u * X * REYNOLD / o.T) / FP.cf_sqrt_re() - 1;
            }
            break;
        }
    }
    // Exact: the integral of (1 - rho u) dy is that of (theta - f') d eta over the scale.
    double excess = 0;
    const auto n = static_cast<std::size_t>(eta / FP.h);
    for (std::size_t k = 0; k < n && k + 1 < th.theta.size(); ++k) excess += FP.h * ((th.theta[k] + th.theta[k + 1]) / 2 - 1);
    excess += (eta - static_cast<double>(n) * FP.h) * (plate_table(FP, &th.theta, eta) - 1);
    const double exact = (eta - plate_table(FP, nullptr, eta) + excess) / scale;
    E.displacement = std::max(E.displacement, std::fabs(dstar / exact - 1));
}

inline FlatPlateErrors judge_flat_plate(const FlatPlateCase& c, const exact::FlatPlate& FP, const std::string& dump) {
    FlatPlateErrors E;
    const auto nodes = dump_nodes(dump, E.TIME);
    const double Tw = c.wall_temperature(FP);
    std::map<double, std::vector<PlatePoint>> columns;
    for (const auto& n : nodes) {
        const PlatePoint p = plate_point(n, c.RMACH);
        if (n.y == 0 && n.x >= 0) {
            E.wall_speed = std::max({E.wall_speed, std::fabs(p.u), std::fabs(p.v)});
            E.wall_temperature = std::max(E.wall_temperature, std::fabs(p.T - Tw));
        }
        for (double X : c.stations)
            if (std::fabs(n.x - X) < 1e-9) columns[X].push_back(p);
    }
    for (double X : c.stations) {
        auto& col = columns[X];
        std::sort(col.begin(), col.end(), [](const PlatePoint& a, const PlatePoint& b) { return a.y < b.y; });
        if (col.size() < 3 || col.front().y != 0) {
            E.cf = E.displacement = E.profile = std::numeric_limits<double>::infinity();
            continue;
        }
        judge_plate_column(col, X, c.REYNOLD, c.RMACH, FP, E);
    }
    return E;
}


// The characteristic data of the open boundaries at the conservative state U with the unit
// normal (NX, NY): the eigenvalues and the left and right eigenvectors of the Jacobian of the
// normal flux (textbook Euler gas; row k of L and R belongs to eigenvalue k).
struct Characteristics {
    std::array<double, 4> lam{};
    std::array<std::array<double, 4>, 4> L{}, R{};
};

inline Characteristics characteristics(const std::array<double, 4>& U, double NX, double NY, double GAMMA = kGamma) {
    const double rho = U[0], u = U[1] / rho, v = U[2] / rho, q2 = u * u + v * v;
    const double p = (GAMMA - 1) * (U[3] - rho * q2 / 2), c = std::sqrt(GAMMA * p / rho), g1 = GAMMA - 1;
    const double un = u * NX + v * NY, H = c * c / g1 + q2 / 2, s = NX * v - NY * u, c2 = c * c;
    Characteristics k;
    k.lam = {un - c, un, un, un + c};
    k.R = {{{1, u - NX * c, v - NY * c, H - un * c},
            {0, NY * c, -NX * c, -c * s},
            {1, u, v, q2 / 2},
            {1, u + NX * c, v + NY * c, H + un * c}}};
    k.L = {{{(c * un + g1 * q2 / 2) / (2 * c2), (-g1 * u - NX * c) / (2 * c2), (-g1 * v - NY * c) / (2 * c2), g1 / (2 * c2)},
            {s / c, NY / c, -NX / c, 0},
            {g1 * (H - q2) / c2, g1 * u / c2, g1 * v / c2, -g1 / c2},
            {(g1 * q2 / 2 - c * un) / (2 * c2), (NX * c - g1 * u) / (2 * c2), (NY * c - g1 * v) / (2 * c2), g1 / (2 * c2)}}};
    return k;
}

// The inviscid flux of U through the unit normal (NX, NY): mass, x and y momentum, energy.
inline std::array<double, 4> normal_flux(const std::array<double, 4>& U, double NX, double NY, double GAMMA = kGamma) {
    const double rho = U[0], u = U[1] / rho, v = U[2] / rho;
    const double p = (GAMMA - 1) * (U[3] - rho * (u * u + v * v) / 2), un = u * NX + v * NY;
    return {rho * un, U[1] * un + p * NX, U[2] * un + p * NY, (U[3] + p) * un};
}

// The part of an open boundary's flux that ties its incoming waves to the outer state UINF:
// sum over the waves with negative eigenvalue of EIGV R (L . (UINF - U)). With it the flux of a
// steady state is A+ U + A- UINF, the split of the normal flux into outgoing waves of the state
// and incoming waves of the outer data.
inline std::array<double, 4> incoming_flux(const std::array<double, 4>& U, const std::array<double, 4>& UINF, double NX,
                                           double NY, double GAMMA = kGamma) {
    const auto k = characteristics(U, NX, NY, GAMMA);
    std::array<double, 4> f{};
    for (std::size_t w = 0; w < 4; ++w) {
        if (k.lam[w] >= 0) continue;
        double a = 0;
        for (std::size_t j = 0; j < 4; ++j) a += k.L[w][j] * (UINF[j] - U[j]);
        for (std::size_t i = 0; i < 4; ++i) f[i] += k.lam[w] * k.R[w][i] * a;
    }
    return f;
}

// The balances of a steady plate run from its dump: the outward fluxes (mass, x and y
// momentum, energy) through each boundary by the trapezoidal rule on the nodal values along it,
// which is the two-point Lobatto rule of the run's side integrals on linear elements. The open
// boundaries' fluxes are the inviscid flux of the state plus the part that ties the incoming
// waves to the free stream (`incoming`, kept apart); the viscous fluxes (of order 1/REYNOLD
// outside the layer) are not in them. In a steady state the mass fluxes add up to zero; the
// x-momentum fluxes to minus the wall's drag; the energy fluxes to minus the heat the wall
// takes.
struct PlateBalance {
    // inflow, outflow, top, symmetry line, wall (the plate), the bottom behind the plate
    std::array<std::array<double, 4>, 6> flux{}, incoming{};
    double drag = 0;  // integral of the wall shear along the bottom from x = 0 (quadratic through each column's three lowest nodes)
    double top_u_max = 0, top_p_min = 0, top_p_max = 0;   // along the top: largest u, extreme p / p_inf
    double out_u_max = 0, out_p_min = 0, out_p_max = 0;   // along the outflow
    double in_u_min = 0, in_p_max = 0;                     // along the inflow: smallest u, largest p / p_inf
    double in_total_max = 0;  // along the inflow: the largest total pressure excess (total_pressure_excess)
    // Along the upper half of the inflow (away from the symmetry line, whose nodes alternate):
    // the total pressure excess over the pressure rise dp (both in units of the free stream's
    // dynamic pressure q), and the open boundary's linear value of it, (1 - M) rho_inf / rho
    // (smallest and largest).
    double in_ratio_min = 0, in_ratio_max = 0, in_linear_min = 0, in_linear_max = 0;
    double H_max = 0;         // largest |H / H_inf - 1| of the total enthalpy (E + p) / rho off the wall
    double sum(std::size_t k) const {
        double s = 0;
        for (const auto& f : flux) s += f[k];
        return s;
    }
};

inline PlateBalance plate_balance(const FlatPlateCase& c, const std::string& dump) {
    double TIME = 0;
    const auto nodes = dump_nodes(dump, TIME);
    PlateBalance b;
    if (nodes.empty()) return b;
    const double M = c.RMACH, p_inf = 1 / (kGamma * M * M), H_inf = 1 / ((kGamma - 1) * M * M) + 0.5;
    const std::array<double, 4> UINF{1, 1, 0, 1 / (kGamma * (kGamma - 1) * M * M) + 0.5};
    double xmin = nodes[0].x, xmax = nodes[0].x, ymax = nodes[0].y;
    for (const auto& n : nodes) xmin = std::min(xmin, n.x), xmax = std::max(xmax, n.x), ymax = std::max(ymax, n.y);
    auto pressure = [](const std::array<double, 4>& U) {
        return (kGamma - 1) * (U[3] - (U[1] * U[1] + U[2] * U[2]) / (2 * U[0]));
    };
    constexpr double tol = 1e-9;
    // The nodes of a boundary in order along it.
    auto line = [&](auto on, auto along) {
        std::vector<std::pair<double, const DumpNode*>> l;
        for (const auto& n : nodes)
            if (on(n)) l.emplace_back(along(n), &n);
        std::sort(l.begin(), l.end(), [](const auto& a, const auto& d) { return a.first < d.first; });
        return l;
    };
    auto integrate = [&](std::size_t B, const std::vector<std::pair<double, const DumpNode*>>& l, double NX, double NY,
                         bool open, auto keep) {
        for (std::size_t k = 0; k + 1 < l.size(); ++k) {
            if (!keep(l[k].first, l[k + 1].first)) continue;
            const double ds = l[k + 1].first - l[k].first;
            for (const auto* n : {l[k].second, l[k + 1].second}) {
                const auto f = normal_flux(n->U, NX, NY);
                const auto g = open ? incoming_flux(n->U, UINF, NX, NY) : std::array<double, 4>{};
                for (std::size_t i = 0; i < 4; ++i) {
                    b.flux[B][i] += ds / 2 * (f[i] + g[i]);
                    b.incoming[B][i] += ds / 2 * g[i];
                }
            }
        }
    };
    auto all = [](double, double) { return true; };
    const auto in = line([&](const DumpNode& n) { return n.x < xmin + tol; }, [](const DumpNode& n) { return n.y; });
    const auto out = line([&](const DumpNode& n) { return n.x > xmax - tol; }, [](const DumpNode& n) { return n.y; });
    const auto top = line([&](const DumpNode& n) { return n.y > ymax - tol; }, [](const DumpNode& n) { return n.x; });
    const auto bottom = line([&](const DumpNode& n) { return n.y < tol; }, [](const DumpNode& n) { return n.x; });
    integrate(0, in, -1, 0, true, all);
    integrate(1, out, 1, 0, true, all);
    integrate(2, top, 0, 1, true, all);
    integrate(3, bottom, 0, -1, false, [](double, double x2) { return x2 <= tol; });
    integrate(4, bottom, 0, -1, false, [](double, double x2) { return x2 > tol && x2 <= 1 + tol; });
    integrate(5, bottom, 0, -1, false, [](double, double x2) { return x2 > 1 + tol; });
    b.top_p_min = b.out_p_min = std::numeric_limits<double>::infinity();
    b.top_p_max = b.out_p_max = -b.top_p_min;
    for (const auto& [x, n] : top) {
        b.top_u_max = std::max(b.top_u_max, n->U[1] / n->U[0]);
        b.top_p_min = std::min(b.top_p_min, pressure(n->U) / p_inf);
        b.top_p_max = std::max(b.top_p_max, pressure(n->U) / p_inf);
    }
    b.in_u_min = std::numeric_limits<double>::infinity();
    for (const auto& [y, n] : in) {
        b.in_u_min = std::min(b.in_u_min, n->U[1] / n->U[0]);
        b.in_p_max = std::max(b.in_p_max, pressure(n->U) / p_inf);
        const PlatePoint q = plate_point(*n, M);
        b.in_total_max = std::max(b.in_total_max, total_pressure_excess(q.rho, q.u, q.v, q.T, M));
    }
    b.in_ratio_min = b.in_linear_min = std::numeric_limits<double>::infinity();
    b.in_ratio_max = b.in_linear_max = -b.in_ratio_min;
    for (const auto& [y, n] : in) {
        const double dp = (pressure(n->U) - p_inf) / 0.5;
        if (dp <= 0 || y < c.HEIGHT / 2) continue;
        const PlatePoint q = plate_point(*n, M);
        const double r = total_pressure_excess(q.rho, q.u, q.v, q.T, M) / dp, lin = (1 - M) / q.rho;
        b.in_ratio_min = std::min(b.in_ratio_min, r), b.in_ratio_max = std::max(b.in_ratio_max, r);
        b.in_linear_min = std::min(b.in_linear_min, lin), b.in_linear_max = std::max(b.in_linear_max, lin);
    }
    for (const auto& [y, n] : out) {
        b.out_u_max = std::max(b.out_u_max, n->U[1] / n->U[0]);
        b.out_p_min = std::min(b.out_p_min, pressure(n->U) / p_inf);
        b.out_p_max = std::max(b.out_p_max, pressure(n->U) / p_inf);
    }
    for (const auto& n : nodes)
        if (n.y > tol) b.H_max = std::max(b.H_max, std::fabs((n.U[3] + pressure(n.U)) / n.U[0] / H_inf - 1));
    // The drag: the wall shear of each column of the plate from the quadratic through its three
    // lowest nodes, by the trapezoidal rule along the plate.
    std::map<long, std::vector<PlatePoint>> columns;
    for (const auto& n : nodes)
        if (n.x > -tol) columns[std::lround(n.x * 1e9)].push_back(plate_point(n, M));
    std::vector<std::pair<double, double>> shear;
    for (auto& [x, col] : columns) {
        std::sort(col.begin(), col.end(), [](const PlatePoint& a, const PlatePoint& d) { return a.y < d.y; });
        if (col.size() < 3 || col[0].y != 0) continue;
        const double y1 = col[1].y, y2 = col[2].y;
        const double dudy = col[1].u * y2 / (y1 * (y2 - y1)) - col[2].u * y1 / (y2 * (y2 - y1)) -
                            col[0].u * (y1 + y2) / (y1 * y2);
        shear.emplace_back(static_cast<double>(x) * 1e-9, col[0].T / c.REYNOLD * dudy);
    }
    for (std::size_t k = 0; k + 1 < shear.size(); ++k)
        b.drag += (shear[k + 1].first - shear[k].first) * (shear[k].second + shear[k + 1].second) / 2;
    return b;
}

}  // namespace test::verify
