// Helpers of the element-library tests: the library's start-up tables, filled once per test
// program with the banner kept off the terminal, and reference functions computed from their
// definitions (the Legendre recurrence), independent of the library's coefficient tables.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bostra/flow/elem/elem.hpp"
#include "gutil/dbg.hpp"
#include "runtime/farray.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"

namespace test {

// Runs cnst, cnsti and cnsti1d as the start-up does; returns what they wrote on the terminal.
inline std::string start_element_tables() {
    rt::TerminalRedirect term;
    bostra::cnst();
    bostra::cnsti();
    bostra::cnsti1d();
    return term.output();
}

// A test of the element library: the tables once per test program; before each test the
// program's command input (its profile, for traces and stops), the data base and the trace
// switches afresh.
struct ElementTest : ::testing::Test {
    static void SetUpTestSuite() { start_element_tables(); }
    void SetUp() override {
        reset_ffld_blocks();
        bostra::reset_run_state();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
};

// The Legendre polynomial P_n(x) and its derivative, by the three-term recurrence.
inline double legendre(int n, double x) {
    if (n == 0) return 1;
    double a = 1, b = x;
    for (int k = 2; k <= n; ++k) {
        const double c = ((2 * k - 1) * x * b - (k - 1) * a) / k;
        a = b;
        b = c;
    }
    return b;
}

// The one-dimensional function at position i (1 .. 9): (1 - x)/2, (1 + x)/2, then the
// integrated Legendre polynomial phi_k = (P_k - P_(k-2)) / (2k - 1) of order k = i - 1.
inline double ref_phi(int i, double x) {
    if (i == 1) return (1 - x) / 2;
    if (i == 2) return (1 + x) / 2;
    const int k = i - 1;
    return (legendre(k, x) - legendre(k - 2, x)) / (2 * k - 1);
}

// Its first derivative: -1/2, 1/2, P_(k-1).
inline double ref_dphi(int i, double x) {
    if (i == 1) return -0.5;
    if (i == 2) return 0.5;
    return legendre(i - 2, x);
}

// The monomial coefficients of P_n (n = 0 .. 8), exact in binary for these degrees.
inline std::array<double, 9> legendre_coefficients(int n) {
    std::array<double, 9> a{}, b{};
    a[0] = 1;  // P_0
    if (n == 0) return a;
    b[1] = 1;  // P_1
    for (int k = 2; k <= n; ++k) {
        std::array<double, 9> c{};
        for (int p = 0; p < 9; ++p) {
            if (p >= 1) c[static_cast<std::size_t>(p)] += (2 * k - 1) * b[static_cast<std::size_t>(p - 1)];
            c[static_cast<std::size_t>(p)] -= (k - 1) * a[static_cast<std::size_t>(p)];
        }
        for (double& v : c) v /= k;
        a = b;
        b = c;
    }
    return b;
}

// Nine node coordinates of an element, in the element's node order.
using Nodes = rt::Arr2<double, 2, 9>;

// The reference points of the nine nodes.
inline constexpr double kNodeRef[9][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}};

// The nine nodes of the map (xi, eta) -> f(xi, eta) = {x, y} at the reference nodes.
template <class F>
Nodes nodes_of(F f) {
    Nodes X;
    for (int k = 1; k <= 9; ++k) {
        const auto p = f(kNodeRef[k - 1][0], kNodeRef[k - 1][1]);
        X(1, k) = p[0];
        X(2, k) = p[1];
    }
    return X;
}

// The straight rectangle [x0, x1] x [y0, y1].
inline Nodes rectangle_nodes(double x0, double y0, double x1, double y1) {
    return nodes_of([=](double xi, double eta) {
        return std::array<double, 2>{x0 + (xi + 1) / 2 * (x1 - x0), y0 + (eta + 1) / 2 * (y1 - y0)};
    });
}

// The quadratic Lagrange functions on -1, 0, 1 and their derivatives, written out.
inline std::array<double, 3> quad_lagrange(double t) { return {t * (t - 1) / 2, 1 - t * t, t * (t + 1) / 2}; }
inline std::array<double, 3> quad_lagrange_d(double t) { return {t - 0.5, -2 * t, t + 0.5}; }

}  // namespace test
