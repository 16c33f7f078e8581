// Helpers of the flux estimator's tests: fresh blocks and the problem hooks per test, the
// element library's tables, meshes with linear fields in the solution arrays, and the facts
// the routines are checked against: the hierarchical functions written out from the Legendre
// polynomials, and integrals along a side of the element's map computed from its three nodes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/estimators/errest/errest_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/estimators/errest/errest.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/estimator_hooks.hpp"
#include "support/mapped_field.hpp"
#include "support/project.hpp"

namespace test {

struct FluxTest : ::testing::Test {
    void SetUp() override {
        reset_ffld_blocks();
        bostra::reset_run_state();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::coeff_services() = {};
        bostra::cboint = {};
        bostra::ciflower = {};
        bostra::calphamx = {};
        fill_crrr();
        problem = {};
        problem.install();
    }
    LibraryBubbles library;  // the element library's tables and functions
    EstimatorProblem problem;
};

// A map that curves the unit squares of the builder: its images of the side nodes leave the
// straight lines, while every node keeps a single place.
inline PointMap flux_bent() {
    return [](double x, double y) {
        return std::array<double, 2>{x + 0.08 * std::sin(1.3 * y) + 0.05 * x * y, y + 0.06 * std::cos(0.9 * x) * x};
    };
}
inline PointMap flux_skewed() { return maps::affine(1.1, 0.45, -0.3, 0.8, 2, -1); }

// The linear field of equation k: a_k + b_k x + c_k y.
inline std::array<double, 3> flux_linear(int k) {
    return {0.3 * k - 0.5, 0.7 - 0.4 * k, 0.2 + 0.25 * k};
}

// The mesh's fields: equation k's linear field in column k of both solution arrays.
inline void flux_fields(const BostraMesh& mesh) {
    for (int k = 1; k <= 4; ++k) {
        const auto c = flux_linear(k);
        const auto f = [c](double x, double y) { return c[0] + c[1] * x + c[2] * y; };
        set_mapped_field(mesh, bostra::cunew.UNEW.view().col(k), f);
        set_mapped_field(mesh, bostra::cuold.UOLD.view().col(k), f);
    }
}

// Legendre polynomial P_n and the integrated Legendre function L_d = (P_d - P_(d-2))/(2d - 1)
// (the integral of P_(d-1) from -1), d >= 2, with its derivative P_(d-1).
inline double legendre(int n, double t) {
    double p0 = 1, p1 = t;
    if (n == 0) return p0;
    for (int m = 2; m <= n; ++m) {
        const double p2 = ((2 * m - 1) * t * p1 - (m - 1) * p0) / m;
        p0 = p1;
        p1 = p2;
    }
    return p1;
}
inline double lobatto(int d, double t) { return (legendre(d, t) - legendre(d - 2, t)) / (2 * d - 1); }
inline double dlobatto(int d, double t) { return legendre(d - 1, t); }

// One-dimensional function j of a side list at t: (1 - t)/2, (1 + t)/2, then L_j.
inline double side_fn(int j, double t) { return j == 1 ? (1 - t) / 2 : j == 2 ? (1 + t) / 2 : lobatto(j - 1, t); }
inline double dside_fn(int j, double t) { return j == 1 ? -0.5 : j == 2 ? 0.5 : dlobatto(j - 1, t); }

// The functions of orders P (P[4..8] for nodes 5..9) at (xi, eta), with master derivatives.
struct Functions {
    std::vector<double> v, dxi, deta;
};
inline Functions functions(const std::array<int, 9>& P, double xi, double eta) {
    Functions F;
    auto add = [&F](int a, int b, double x, double y) {  // a, b: 1D indices (1, 2 linear)
        F.v.push_back(side_fn(a, x) * side_fn(b, y));
        F.dxi.push_back(dside_fn(a, x) * side_fn(b, y));
        F.deta.push_back(side_fn(a, x) * dside_fn(b, y));
    };
    add(1, 1, xi, eta), add(2, 1, xi, eta), add(2, 2, xi, eta), add(1, 2, xi, eta);
    for (int d = 2; d <= P[4]; ++d) add(d + 1, 1, xi, eta);
    for (int d = 2; d <= P[5]; ++d) add(2, d + 1, xi, eta);
    for (int d = 2; d <= P[6]; ++d) add(d + 1, 2, xi, eta);
    for (int d = 2; d <= P[7]; ++d) add(1, d + 1, xi, eta);
    for (int c = 2; c <= P[8]; ++c)
        for (int a = 2; a <= P[8]; ++a) add(a + 1, c + 1, xi, eta);
    return F;
}

// The side IS of element NEL as the quadratic through its three nodes, run counter-clockwise
// with s from -1 (vertex IS) to 1 (the next vertex); s = 0 at the mid-side node.
struct Side {
    std::array<double, 3> x{}, y{};
    Side(int NEL, int IS) {
        rt::Arr2<double, 2, 9> X;
        bostra::nodcor(NEL, X.view());
        const int v[3] = {IS, 4 + IS, IS % 4 + 1};
        for (int i = 0; i < 3; ++i) x[static_cast<std::size_t>(i)] = X(1, v[i]), y[static_cast<std::size_t>(i)] = X(2, v[i]);
    }
    static double d(const std::array<double, 3>& q, double s) { return (q[2] - q[0]) / 2 + s * (q[0] - 2 * q[1] + q[2]); }
    // The integral over s in [A, B] of f(s) times (y'(s), -x'(s)) (the outward normal times ds).
    std::array<double, 2> normal_integral(double A, double B, const std::function<double(double)>& f) const {
        std::vector<double> g, w;
        gauss_rule(12, g, w);
        std::array<double, 2> r{};
        for (std::size_t i = 0; i < g.size(); ++i) {
            const double s = (A + B) / 2 + (B - A) / 2 * g[i], ws = w[i] * (B - A) / 2 * f(s);
            r[0] += ws * d(y, s);
            r[1] -= ws * d(x, s);
        }
        return r;
    }
    double length() const { return std::hypot(x[2] - x[0], y[2] - y[0]); }
};

// kappa grad u_k . V for equation k's linear field.
inline double flux_dot(double kappa, int k, const std::array<double, 2>& V) {
    const auto c = flux_linear(k);
    return kappa * (c[1] * V[0] + c[2] * V[1]);
}

// The side coordinate of the point t of the interval chosen by ID, and its inverse.
inline double half_of(int ID, double t) { return ID == 0 ? t : ID == 1 ? (t - 1) / 2 : (t + 1) / 2; }
inline double from_half(int ID, double s) { return ID == 0 ? s : ID == 1 ? 2 * s + 1 : 2 * s - 1; }
inline std::array<double, 2> half_range(int ID) {
    return ID == 0 ? std::array<double, 2>{-1, 1} : ID == 1 ? std::array<double, 2>{-1, 0} : std::array<double, 2>{0, 1};
}

}  // namespace test
