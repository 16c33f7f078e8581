// Test support: exact solutions of ideal-gas flows, written from the textbook relations and
// independent of the flow solver, to judge its results: the Riemann problem of a shock tube,
// the oblique shock of a supersonic stream turned by a wedge, and the similarity solution of
// the boundary layer along a flat plate.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace test::exact {

// A state of the gas in one dimension: density, velocity, pressure.
struct Primitive {
    double rho = 0, u = 0, p = 0;
};

// The exact solution of the Riemann problem between LEFT and RIGHT (ratio of specific heats
// GAMMA): the star region's pressure and velocity, the densities on either side of the
// contact, and the speeds of the waves. A wave that is a shock has head == tail == its speed.
struct Riemann {
    double gamma = 1.4;
    Primitive left, right;
    double p_star = 0, u_star = 0, rho_star_left = 0, rho_star_right = 0;
    bool left_shock = false, right_shock = false;
    double left_head = 0, left_tail = 0;    // left wave: head (outermost) and tail speeds
    double right_head = 0, right_tail = 0;  // right wave: head (outermost) and tail speeds

    // The state at x/t = XI.
    Primitive at(double XI) const {
        const double g = gamma;
        if (XI <= u_star) {
            const double cl = std::sqrt(g * left.p / left.rho);
            if (left_shock) return XI < left_head ? left : Primitive{rho_star_left, u_star, p_star};
            if (XI <= left_head) return left;
            if (XI >= left_tail) return Primitive{rho_star_left, u_star, p_star};
            // Inside the left fan.
            const double k = 2 / (g + 1) + (g - 1) / ((g + 1) * cl) * (left.u - XI);
            return {left.rho * std::pow(k, 2 / (g - 1)), 2 / (g + 1) * (cl + (g - 1) / 2 * left.u + XI),
                    left.p * std::pow(k, 2 * g / (g - 1))};
        }
        const double cr = std::sqrt(g * right.p / right.rho);
        if (right_shock) return XI > right_head ? right : Primitive{rho_star_right, u_star, p_star};
        if (XI >= right_head) return right;
        if (XI <= right_tail) return Primitive{rho_star_right, u_star, p_star};
        const double k = 2 / (g + 1) - (g - 1) / ((g + 1) * cr) * (right.u - XI);
        return {right.rho * std::pow(k, 2 / (g - 1)), 2 / (g + 1) * (-cr + (g - 1) / 2 * right.u + XI),
                right.p * std::pow(k, 2 * g / (g - 1))};
    }
};

// The pressure function of one side and its derivative (a shock where p > pk, a fan else).
inline void riemann_side(double p, const Primitive& k, double g, double& f, double& df) {
    const double c = std::sqrt(g * k.p / k.rho);
    if (p > k.p) {
        const double A = 2 / ((g + 1) * k.rho), B = (g - 1) / (g + 1) * k.p;
        const double s = std::sqrt(A / (p + B));
        f = (p - k.p) * s;
        df = s * (1 - (p - k.p) / (2 * (p + B)));
    } else {
        f = 2 * c / (g - 1) * (std::pow(p / k.p, (g - 1) / (2 * g)) - 1);
        df = 1 / (k.rho * c) * std::pow(p / k.p, -(g + 1) / (2 * g));
    }
}

// Solves the Riemann problem by Newton's method on the star pressure. Throws when the two
// states would open a vacuum between them.
inline Riemann solve_riemann(const Primitive& L, const Primitive& R, double g = 1.4) {
    const double cl = std::sqrt(g * L.p / L.rho), cr = std::sqrt(g * R.p / R.rho);
    if (2 / (g - 1) * (cl + cr) <= R.u - L.u) throw std::invalid_argument("the states open a vacuum");
    Riemann r;
    r.gamma = g;
    r.left = L;
    r.right = R;
    double p = std::max(1e-12, 0.5 * (L.p + R.p));
    for (int it = 0; it < 100; ++it) {
        double fl, dfl, fr, dfr;
        riemann_side(p, L, g, fl, dfl);
        riemann_side(p, R, g, fr, dfr);
        double next = p - (fl + fr + R.u - L.u) / (dfl + dfr);
        if (next <= 0) next = p / 10;
        const bool done = std::fabs(next - p) <= 1e-15 * (next + p);
        p = next;
        if (done) break;
    }
    double fl, dfl, fr, dfr;
    riemann_side(p, L, g, fl, dfl);
    riemann_side(p, R, g, fr, dfr);
    r.p_star = p;
    r.u_star = 0.5 * (L.u + R.u) + 0.5 * (fr - fl);
    const double gm = (g - 1) / (g + 1);
    r.left_shock = p > L.p;
    if (r.left_shock) {
        const double q = p / L.p;
        r.rho_star_left = L.rho * (q + gm) / (gm * q + 1);
        r.left_head = r.left_tail = L.u - cl * std::sqrt((g + 1) / (2 * g) * q + (g - 1) / (2 * g));
    } else {
        r.rho_star_left = L.rho * std::pow(p / L.p, 1 / g);
        r.left_head = L.u - cl;
        r.left_tail = r.u_star - cl * std::pow(p / L.p, (g - 1) / (2 * g));
    }
    r.right_shock = p > R.p;
    if (r.right_shock) {
        const double q = p / R.p;
        r.rho_star_right = R.rho * (q + gm) / (gm * q + 1);
        r.right_head = r.right_tail = R.u + cr * std::sqrt((g + 1) / (2 * g) * q + (g - 1) / (2 * g));
    } else {
        r.rho_star_right = R.rho * std::pow(p / R.p, 1 / g);
        r.right_head = R.u + cr;
        r.right_tail = r.u_star + cr * std::pow(p / R.p, (g - 1) / (2 * g));
    }
    return r;
}

// The normal shock of upstream Mach number M1 > 1: the ratios of pressure, density and
// temperature across it and the downstream Mach number.
struct NormalShock {
    double p_ratio, rho_ratio, T_ratio, M2;
};

inline NormalShock normal_shock(double M1, double g = 1.4) {
    if (M1 <= 1) throw std::invalid_argument("a normal shock needs a supersonic stream");
    const double m2 = M1 * M1;
    NormalShock s{};
    s.p_ratio = 1 + 2 * g / (g + 1) * (m2 - 1);
    s.rho_ratio = (g + 1) * m2 / ((g - 1) * m2 + 2);
    s.T_ratio = s.p_ratio / s.rho_ratio;
    s.M2 = std::sqrt((1 + (g - 1) / 2 * m2) / (g * m2 - (g - 1) / 2));
    return s;
}

// The attached weak oblique shock that turns a stream of Mach number M by THETA (radians):
// the shock angle BETA from the theta-beta-M relation, the ratios across it and the Mach
// number behind it. Throws when THETA exceeds the largest turn of an attached shock.
struct ObliqueShock {
    double beta, p_ratio, rho_ratio, T_ratio, M2;
};

// The turn of a stream of Mach number M by a shock at angle B.
inline double oblique_turn(double M, double B, double g = 1.4) {
    const double s = M * M * std::sin(B) * std::sin(B);
    return std::atan(2 / std::tan(B) * (s - 1) / (M * M * (g + std::cos(2 * B)) + 2));
}

// The shock angle (radians) of the largest turn an attached oblique shock makes in a stream of
// Mach number M > 1: the turn rises from 0 at the Mach angle to its largest value, then falls;
// found by golden section.
inline double detachment_angle(double M, double g = 1.4) {
    const double pi = std::acos(-1.0);
    double a = std::asin(1 / M), b = pi / 2;
    for (int i = 0; i < 200; ++i) {
        const double m1 = a + (b - a) * 0.381966, m2 = a + (b - a) * 0.618034;
        if (oblique_turn(M, m1, g) < oblique_turn(M, m2, g))
            a = m1;
        else
            b = m2;
    }
    return 0.5 * (a + b);
}

// The attachment limit: the largest turn (radians) of an attached oblique shock at Mach M > 1.
// A wedge steeper than this in such a stream has a detached shock standing ahead of it.
inline double attachment_limit(double M, double g = 1.4) { return oblique_turn(M, detachment_angle(M, g), g); }

inline ObliqueShock oblique_shock(double M, double THETA, double g = 1.4) {
    if (M <= 1) throw std::invalid_argument("an oblique shock needs a supersonic stream");
    // The weak root below the largest turn, by bisection.
    const double b_max = detachment_angle(M, g);
    if (THETA < 0 || THETA > oblique_turn(M, b_max, g)) throw std::invalid_argument("the shock would detach");
    double lo = std::asin(1 / M), hi = b_max;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (oblique_turn(M, mid, g) < THETA ? lo : hi) = mid;
    }
    const double beta = 0.5 * (lo + hi);
    const NormalShock n = normal_shock(M * std::sin(beta), g);
    return {beta, n.p_ratio, n.rho_ratio, n.T_ratio, n.M2 / std::sin(beta - THETA)};
}

// The Prandtl-Meyer function of a supersonic Mach number M: the angle (radians) through which
// an isentropic expansion turns a sonic stream to reach M.
inline double prandtl_meyer(double M, double g = 1.4) {
    if (M < 1) throw std::invalid_argument("the Prandtl-Meyer function needs a supersonic stream");
    const double k = (g + 1) / (g - 1), m = M * M - 1;
    return std::sqrt(k) * std::atan(std::sqrt(m / k)) - std::atan(std::sqrt(m));
}

// The centred expansion that turns a stream of Mach number M by THETA (radians) away from it:
// the Mach number behind the fan and the ratios of pressure and density across it (the
// entropy does not change). Throws when THETA exceeds the largest turn, into vacuum.
struct Expansion {
    double M2, p_ratio, rho_ratio;
};

inline Expansion expansion(double M, double THETA, double g = 1.4) {
    const double pi = std::acos(-1.0);
    const double nu = prandtl_meyer(M, g) + THETA;
    if (THETA < 0 || nu >= (std::sqrt((g + 1) / (g - 1)) - 1) * pi / 2) throw std::invalid_argument("the turn opens a vacuum");
    // The function grows with M: bisection on log M.
    double lo = std::log(M), hi = std::log(M);
    while (prandtl_meyer(std::exp(hi), g) < nu) hi += 1;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (prandtl_meyer(std::exp(mid), g) < nu ? lo : hi) = mid;
    }
    const double M2 = std::exp(0.5 * (lo + hi));
    const double p = std::pow((1 + (g - 1) / 2 * M * M) / (1 + (g - 1) / 2 * M2 * M2), g / (g - 1));
    return {M2, p, std::pow(p, 1 / g)};
}

// The pressure at the stagnation point behind a normal shock (Rayleigh's pitot formula) over
// the free stream's, for a supersonic Mach number M.
inline double pitot_ratio(double M, double g = 1.4) {
    const NormalShock n = normal_shock(M, g);
    return n.p_ratio * std::pow(1 + (g - 1) / 2 * n.M2 * n.M2, g / (g - 1));
}

// The similarity solution of the incompressible boundary layer on a flat plate:
// f''' + f f''/2 = 0, f(0) = f'(0) = 0, f'(infinity) = 1, with eta = y sqrt(U/(nu x)).
// The skin friction is cf sqrt(Re_x) = 2 f''(0); the displacement thickness
// delta* sqrt(Re_x)/x = lim (eta - f).
struct FlatPlate {
    double fpp0 = 0;        // f''(0)
    double displacement = 0;  // lim (eta - f(eta))
    double h = 0;           // the step of the table
    std::vector<std::array<double, 3>> table;  // f, f', f'' at eta = k h

    double cf_sqrt_re() const { return 2 * fpp0; }
    // f'(ETA), the velocity u/U in the similarity variable (linear between the table's rows,
    // 1 beyond it).
    double velocity(double ETA) const {
        if (ETA <= 0) return 0;
        const double s = ETA / h;
        const auto k = static_cast<std::size_t>(s);
        if (k + 1 >= table.size()) return 1;
        const double w = s - static_cast<double>(k);
        return (1 - w) * table[k][1] + w * table[k + 1][1];
    }
};

// Integrates the similarity equation from 0 to ETA_MAX with classical Runge-Kutta steps of H
// for f''(0) = S; returns the rows.
inline std::vector<std::array<double, 3>> flat_plate_rows(double S, double ETA_MAX, double H) {
    auto rhs = [](const std::array<double, 3>& y) { return std::array<double, 3>{y[1], y[2], -0.5 * y[0] * y[2]}; };
    std::vector<std::array<double, 3>> rows{{0, 0, S}};
    const int n = static_cast<int>(std::lround(ETA_MAX / H));
    for (int i = 0; i < n; ++i) {
        const auto& y = rows.back();
        auto add = [](const std::array<double, 3>& a, const std::array<double, 3>& b, double c) {
            return std::array<double, 3>{a[0] + c * b[0], a[1] + c * b[1], a[2] + c * b[2]};
        };
        const auto k1 = rhs(y), k2 = rhs(add(y, k1, H / 2)), k3 = rhs(add(y, k2, H / 2)), k4 = rhs(add(y, k3, H));
        std::array<double, 3> next{};
        for (int c = 0; c < 3; ++c) next[c] = y[c] + H / 6 * (k1[c] + 2 * k2[c] + 2 * k3[c] + k4[c]);
        rows.push_back(next);
    }
    return rows;
}

// Shoots on f''(0) until f'(ETA_MAX) = 1 (bisection: f'(ETA_MAX) grows with f''(0)).
inline FlatPlate flat_plate(double ETA_MAX = 12, double H = 1e-3) {
    double lo = 0.1, hi = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (flat_plate_rows(mid, ETA_MAX, H).back()[1] < 1 ? lo : hi) = mid;
    }
    FlatPlate fp;
    fp.fpp0 = 0.5 * (lo + hi);
    fp.h = H;
    fp.table = flat_plate_rows(fp.fpp0, ETA_MAX, H);
    fp.displacement = ETA_MAX - fp.table.back()[0];
    return fp;
}

}  // namespace test::exact
