// Test support for the projections and the figure queries: small geometry models read through
// geomdat, the quadrature tables, and evaluation of interpolants in the element shape functions.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/shapes/shape.hpp"
#include "narvel/geometry/geom_harness.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace projtest {

inline constexpr double kPi = 3.141592653589793;

// Runs BODY with the terminal captured: the status of a stop (-1 when none) and the output.
struct Run {
    int status = -1;
    std::string out;
};
inline Run run(const std::function<void()>& body) {
    Run r;
    rt::TerminalRedirect term;
    r.status = test::stop_status(body);
    r.out = term.output();
    return r;
}

using test::has;

// N cards "G" for "files/debug": every breakpoint the traces stop at goes on.
inline std::string go_cards(int n) {
    std::string cards;
    for (int k = 0; k < n; ++k) cards += "G\n";
    return cards;
}

// Switch of routine NAME on: NAME is registered in slot 20, which is also where a routine lands
// that registered before its name was listed.
inline void switch_on(const char* name) {
    gutil::cdbg1.NRBREAKS = 20;
    gutil::cdbg1.LPRNAME(20) = name;
    gutil::cdbg.IPRINT(32) = 1;
}

// Fills the quadrature tables once.
inline void quadrature() {
    static bool done = false;
    if (done) return;
    auto& constraints = narvel::constraint_services();
    constraints.setcnstr = constraints.setcnstrt = constraints.setcnstrq = [] {};
    rt::TerminalRedirect term;
    narvel::const_();
    constraints = {};
    done = true;
}

// Loads MODEL with geomdat; the test fails unless it is accepted.
inline void load(geomtest::Model& model) {
    const geomtest::Outcome o = model.load();
    ASSERT_EQ(o.status, 0) << o.term;
}

// Straight quadrilateral (0,0), (2,0), (3,2), (0.5,1.5): rectangle 1, label 1, a bilinear map.
inline geomtest::Model bilinear_quad() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({2.0, 0.0});
    m.add_point({3.0, 2.0});
    m.add_point({0.5, 1.5});
    for (int k = 1; k <= 4; ++k) m.add_curve(k, k % 4 + 1);
    m.add_rectangle({1, 2, 3, 4});
    return m;
}

// Straight triangle (0,0), (2,0.5), (0.5,1.5): triangle 1, label 1.
inline geomtest::Model straight_triangle() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({2.0, 0.5});
    m.add_point({0.5, 1.5});
    for (int k = 1; k <= 3; ++k) m.add_curve(k, k % 3 + 1);
    m.add_triangle({1, 2, 3});
    return m;
}

// The quarter disc of radius 1 about the origin as a curved triangle (label 2): side 1 the
// segment (0,0)-(1,0), side 2 the quarter circle (1,0)-(0,1) (curve 2), side 3 back to (0,0).
inline geomtest::Model quarter_disc() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({0.0, 1.0});
    m.add_curve(1, 2);
    m.add_curve(2, 3, -1, {0.0, 0.0});
    m.add_curve(3, 1);
    m.add_triangle({1, 2, 3}, 2);
    return m;
}

// The quarter annulus 1 <= r <= 2 as one curved rectangle (label 2) with the polar map
// X = (1 + xi1) (cos(xi2 pi/2), sin(xi2 pi/2)).
inline geomtest::Model quarter_annulus() {
    geomtest::Model m;
    m.add_point({1.0, 0.0});
    m.add_point({2.0, 0.0});
    m.add_point({0.0, 2.0});
    m.add_point({0.0, 1.0});
    m.add_curve(1, 2);
    m.add_curve(2, 3, -1, {0.0, 0.0});
    m.add_curve(3, 4);
    m.add_curve(1, 4, -1, {0.0, 0.0});
    m.add_rectangle({1, 2, 3, -4}, 2);
    return m;
}

// A rectangular prism (label 1, the trilinear map of its corners) in three dimensions: corners
// V1..V4 of the first base, V5..V8 of the second, distorted so that the map is not affine.
inline geomtest::Model block() {
    geomtest::Model m;
    m.ndim = 3;
    m.mandim = 3;
    for (const std::vector<double>& x : {std::vector<double>{0, 0, 0}, {1, 0, 0}, {1.2, 1, 0.1}, {0, 1, 0},
                                         {0, 0, 1}, {1, 0, 1.1}, {1, 1, 1}, {-0.1, 1, 1.2}})
        m.add_point(x);
    for (int k = 0; k < 4; ++k) m.add_curve(k + 1, (k + 1) % 4 + 1);      // 1-4: first base
    for (int k = 0; k < 4; ++k) m.add_curve(k + 5, (k + 1) % 4 + 5);      // 5-8: second base
    for (int k = 0; k < 4; ++k) m.add_curve(k + 1, k + 5);                // 9-12: upright edges
    m.add_rectangle({1, 2, 3, 4});
    m.add_rectangle({5, 6, 7, 8});
    // Lateral face k joins edge k of the first base to edge k of the second.
    for (int k = 1; k <= 4; ++k) m.add_rectangle({k, 9 + k % 4, -(k + 4), -(8 + k)});
    m.brect.push_back({1, {12, 22, 32, 42, 52, 62}});
    return m;
}

// Value of the side interpolant X1 (1 - xi) + X2 xi + sum_k XE(:, k) phi_k(xi), coordinate I.
inline double side_value(const double* X1, const double* X2, const double* XE, int NORD, double xi, int I) {
    double v = X1[I] * (1.0 - xi) + X2[I] * xi;
    double phi = xi * (1.0 - xi);
    for (int k = 1; k <= NORD - 1; ++k) {
        v += XE[3 * (k - 1) + I] * phi;
        phi *= xi - 0.5;
    }
    return v;
}

// Value of the element interpolant sum_k XNOD(:, k) VSHAP_k(xi) ("trian" or "quadr").
inline std::array<double, 3> element_value(const std::string& type, const std::vector<int>& NORD,
                                           const double* XNOD, double x, double y) {
    std::array<double, narvel::kMaxShapeFunctions> V{};
    rt::Arr2<double, 2, narvel::kMaxShapeFunctions> D;
    int n = 0;
    std::vector<int> nord = NORD;
    nord.resize(5, 0);
    narvel::shape2(type, {x, y}, nord, n, V, D.view());
    std::array<double, 3> r{};
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < 3; ++i) r[static_cast<std::size_t>(i)] += XNOD[3 * k + i] * V[static_cast<std::size_t>(k)];
    return r;
}

}  // namespace projtest
