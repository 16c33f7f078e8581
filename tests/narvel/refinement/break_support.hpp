// Test support for the geometry and solution of a broken element's sons: one element placed in a
// geometric figure of a small model, its geometry vector projected from the figure map, and the
// evaluation of an element's map and field E from its geometry and solution vectors with the
// shape functions (independently of the routines under test).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <vector>

#include "gutil/dbg.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/geometry/geom_harness.hpp"
#include "narvel/mesh_data/cnsubf.hpp"
#include "narvel/mesh_data/mesh_fixture.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/projection/projection_support.hpp"
#include "runtime/units.hpp"
#include "support/shapeem.hpp"

namespace breaktest {

using zc = std::complex<double>;
using Orders = emtest::Orders;
using Ref = std::array<double, 3>;

// A geometry vector of 3 rows and N columns, indexed from 1; a solution vector of one row,
// column j at [j - 1].
struct Geometry {
    explicit Geometry(int n = 100) : n(n), a(static_cast<std::size_t>(3 * n), 0.0) {}
    int n;
    std::vector<double> a;
    double& operator()(int i, int j) { return a[static_cast<std::size_t>(3 * (j - 1) + i - 1)]; }
    double operator()(int i, int j) const { return a[static_cast<std::size_t>(3 * (j - 1) + i - 1)]; }
    rt::fmat<double> view() { return {a.data(), 3, n}; }
    rt::fmat<const double> cview() const { return {a.data(), 3, n}; }
};
using Solution = std::vector<zc>;

// One element in figure 1 of MODEL: a triangle at position K of a triangle figure of N
// subdivisions, or a quadrilateral at position K of a rectangle figure of N x N; its vertices
// in the figure's reference coordinates are REF.
struct Placed {
    std::unique_ptr<meshfix::TestMesh> mesh;
    int nel = 0;
    bool tri = true;
    std::vector<Ref> ref;
};

inline Placed place(geomtest::Model model, bool tri, int n, int k, const std::vector<Ref>& ref) {
    narvel::install_profile();
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    projtest::quadrature();
    projtest::load(model);
    Placed p;
    p.mesh = std::make_unique<meshfix::TestMesh>(10, 10);
    p.tri = tri;
    std::vector<meshfix::Pt> v;
    for (const Ref& r : ref) v.push_back({r[0], r[1]});
    p.nel = p.mesh->add_initial(tri ? "trian" : "quadr", v, 1, k);
    if (tri) {
        narvel::cnsubf.NSUBT(1) = n;
    } else {
        narvel::cnsubf.NSUBR(1, 1) = n;
        narvel::cnsubf.NSUBR(2, 1) = n;
    }
    p.ref = ref;
    return p;
}

// The downward triangle 2 of a triangle figure of 2 subdivisions, and the quarter of a rectangle
// figure at its upper right.
inline Placed place_triangle(geomtest::Model model) {
    return place(std::move(model), true, 2, 2, {{0, 0.5, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}});
}
inline Placed place_quadrilateral(geomtest::Model model) {
    return place(std::move(model), false, 2, 4, {{0.5, 0.5, 0}, {1, 0.5, 0}, {1, 1, 0}, {0.5, 1, 0}});
}

// The element's geometry vector at orders O, projected from the figure map.
inline Geometry projected(const Placed& p, const Orders& o) {
    Geometry g(100);
    const rt::fmat<double> X = g.view();
    const rt::fvec<const int> nord(o.data(), static_cast<long>(o.size()));
    if (p.tri) {
        narvel::proj(1, 1, nord, p.ref[0], p.ref[1], p.ref[2], X);
    } else {
        narvel::projr(2, 1, nord, p.ref[0], p.ref[1], p.ref[2], p.ref[3], X);
    }
    return g;
}

// Columns before each non-vertex node's block (solution and geometry), from the orders.
inline std::vector<int> solution_offsets(const Orders& o) {
    const int nv = emtest::is_tri(o) ? 3 : 4;
    std::vector<int> na{nv};
    for (int i = 0; i < nv; ++i) na.push_back(na.back() + 2 * o[static_cast<std::size_t>(i)] + 1);
    return na;
}
inline std::vector<int> geometry_offsets(const Orders& o) {
    const int nv = emtest::is_tri(o) ? 3 : 4;
    std::vector<int> na{nv};
    for (int i = 0; i < nv; ++i) na.push_back(na.back() + o[static_cast<std::size_t>(i)] - 1);
    return na;
}
inline int middle_e(const Orders& o) {
    if (emtest::is_tri(o)) return o[3] * o[3] - 1;
    const int h = o[4] / 10, v = o[4] % 10;
    return h * (v + 1) + v * (h + 1);
}
inline int middle_p(const Orders& o) {
    if (emtest::is_tri(o)) return o[3] * (o[3] - 1) / 2;
    return (o[4] / 10) * (o[4] % 10);
}
inline int solution_count(const Orders& o) {
    return solution_offsets(o).back() + middle_e(o) + middle_p(o);
}

// The map, its Jacobian and the field E of an element at a master point.
struct Value {
    std::array<double, 2> x{};
    std::array<std::array<double, 2>, 2> J{};  // J[i][k] = d x_i / d xi_k
    std::array<zc, 2> E{};                      // physical field: J^-T times the master field
};

inline Value evaluate(const Orders& o, const Geometry& g, const Solution& z, double x1, double x2) {
    const emtest::Em em = emtest::em(o, x1, x2);
    Value v;
    for (int j = 1; j <= em.nG; ++j)
        for (int i = 0; i < 2; ++i) {
            const double c = g(i + 1, j);
            v.x[static_cast<std::size_t>(i)] += c * em.G(j);
            for (int k = 0; k < 2; ++k) v.J[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] += c * em.dG(k + 1, j);
        }
    // The E entries in the order of the shape functions: sides, then the middle node.
    const std::vector<int> na = solution_offsets(o);
    const int nv = emtest::is_tri(o) ? 3 : 4;
    std::vector<zc> e;
    for (int i = 0; i < nv; ++i)
        for (int d = 1; d <= o[static_cast<std::size_t>(i)] + 1; ++d) e.push_back(z[static_cast<std::size_t>(na[static_cast<std::size_t>(i)] + d - 1)]);
    for (int d = 1; d <= middle_e(o); ++d) e.push_back(z[static_cast<std::size_t>(na[static_cast<std::size_t>(nv)] + d - 1)]);
    EXPECT_EQ(static_cast<int>(e.size()), em.nE);
    std::array<zc, 2> Em{};
    for (int j = 1; j <= em.nE; ++j)
        for (int m = 0; m < 2; ++m) Em[static_cast<std::size_t>(m)] += e[static_cast<std::size_t>(j - 1)] * em.E(m + 1, j);
    // Solve J^T E = Em.
    const auto& J = v.J;
    const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    v.E[0] = (J[1][1] * Em[0] - J[1][0] * Em[1]) / det;
    v.E[1] = (-J[0][1] * Em[0] + J[0][0] * Em[1]) / det;
    return v;
}

// Random complex entries in [-1, 1]^2.
inline Solution random_solution(int n, std::mt19937& gen) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Solution z(static_cast<std::size_t>(n));
    for (zc& c : z) c = {u(gen), u(gen)};
    return z;
}

// A side's expansion X_a (1 - t) + X_b t + sum_l C_l t (1 - t) (t - 1/2)^(l - 1), coordinate I,
// with C the P - 1 columns of G from column FIRST + 1.
inline double side_expansion(const Geometry& g, int a, int b, int first, int P, double t, int i) {
    double v = g(i, a) * (1 - t) + g(i, b) * t;
    double phi = t * (1 - t);
    for (int l = 1; l <= P - 1; ++l) {
        v += g(i, first + l) * phi;
        phi *= t - 0.5;
    }
    return v;
}

}  // namespace breaktest
