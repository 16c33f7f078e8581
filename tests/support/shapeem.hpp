// Test support for the Maxwell shape functions: one call of shape2tem or shape2qem into owned
// arrays, the H1 reference of shape2t/shape2q, and small dense helpers.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "narvel/elements/shapeem.hpp"
#include "narvel/shapes/shape.hpp"

namespace emtest {

// Orders of a triangle (4 entries) or a quadrilateral (5 entries).
using Orders = std::vector<int>;
inline bool is_tri(const Orders& o) { return o.size() == 4; }

// The outputs of one call, indexed from 1 as the routines index them.
struct Em {
    int nG = 0, nP = 0, nE = 0, nET = 0, nEN = 0, nEB = 0;
    std::array<double, narvel::kMaxShapeG> vg{};
    std::array<double, 2 * narvel::kMaxShapeG> dg{};
    std::array<double, narvel::kMaxShapeP> vp{};
    std::array<double, 2 * narvel::kMaxShapeP> dp{};
    std::array<double, 2 * narvel::kMaxShapeE> ve{};
    std::array<double, 4 * narvel::kMaxShapeE> de{};

    double G(int j) const { return vg[static_cast<std::size_t>(j - 1)]; }
    double dG(int k, int j) const { return dg[static_cast<std::size_t>(2 * (j - 1) + k - 1)]; }
    double P(int j) const { return vp[static_cast<std::size_t>(j - 1)]; }
    double dP(int k, int j) const { return dp[static_cast<std::size_t>(2 * (j - 1) + k - 1)]; }
    double E(int m, int j) const { return ve[static_cast<std::size_t>(2 * (j - 1) + m - 1)]; }
    double dE(int k, int m, int j) const { return de[static_cast<std::size_t>(4 * (j - 1) + 2 * (m - 1) + k - 1)]; }
};

inline void em_into(Em& r, const Orders& o, double x, double y) {
    const std::array<double, 2> XI = {x, y};
    const rt::fvec<const int> nord(o.data(), static_cast<long>(o.size()));
    const rt::fmat<double> dg(r.dg.data(), 2, narvel::kMaxShapeG), dp(r.dp.data(), 2, narvel::kMaxShapeP);
    const rt::fmat<double> ve(r.ve.data(), 2, narvel::kMaxShapeE);
    const rt::farr3<double> de(r.de.data(), 2, 2, narvel::kMaxShapeE);
    if (is_tri(o)) {
        narvel::shape2tem(XI, nord, r.nG, r.vg, dg, r.nP, r.vp, dp, r.nE, r.nET, r.nEN, r.nEB, ve, de);
    } else {
        narvel::shape2qem(XI, nord, r.nG, r.vg, dg, r.nP, r.vp, dp, r.nE, r.nET, r.nEN, r.nEB, ve, de);
    }
}

inline Em em(const Orders& o, double x, double y) {
    Em r;
    em_into(r, o, x, y);
    return r;
}

// The H1 functions of shape2t/shape2q for the orders O.
struct H1 {
    int n = 0;
    std::array<double, narvel::kMaxShapeFunctions> v{};
    std::array<double, 2 * narvel::kMaxShapeFunctions> d{};
    double val(int j) const { return v[static_cast<std::size_t>(j - 1)]; }
    double der(int k, int j) const { return d[static_cast<std::size_t>(2 * (j - 1) + k - 1)]; }
};

inline H1 h1(const Orders& o, double x, double y) {
    H1 r;
    const std::array<double, 2> X = {x, y};
    if (is_tri(o)) {
        narvel::shape2t(X, o, r.n, r.v, rt::fmat<double>(r.d.data(), 2, narvel::kMaxShapeFunctions));
    } else {
        narvel::shape2q(X, o, r.n, r.v, rt::fmat<double>(r.d.data(), 2, narvel::kMaxShapeFunctions));
    }
    return r;
}

// Every order raised by one (a quadrilateral's middle code h*10 + v becomes (h+1)*10 + v+1).
inline Orders raised(Orders o) {
    for (std::size_t i = 0; i < o.size(); ++i) o[i] += (!is_tri(o) && i == 4) ? 11 : 1;
    return o;
}

// Orthogonalises vectors one by one (modified Gram-Schmidt, twice): add() returns the norm of
// the part of V not in the span of the vectors added before, over the norm of V.
class Span {
public:
    double add(std::vector<double> v) {
        const double n0 = norm(v);
        remove_span(v);
        const double n1 = norm(v);
        if (n1 > 0) {
            for (double& x : v) x /= n1;
            q_.push_back(std::move(v));
        }
        return n0 > 0 ? n1 / n0 : 0.0;
    }
    // The same measure without adding V.
    double residual(std::vector<double> v) const {
        const double n0 = norm(v);
        remove_span(v);
        return n0 > 0 ? norm(v) / n0 : 0.0;
    }

private:
    static double norm(const std::vector<double>& v) {
        double s = 0;
        for (double x : v) s += x * x;
        return std::sqrt(s);
    }
    void remove_span(std::vector<double>& v) const {
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& q : q_) {
                double s = 0;
                for (std::size_t i = 0; i < v.size(); ++i) s += q[i] * v[i];
                for (std::size_t i = 0; i < v.size(); ++i) v[i] -= s * q[i];
            }
        }
    }
    std::vector<std::vector<double>> q_;
};

}  // namespace emtest
