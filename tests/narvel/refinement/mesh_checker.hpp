// Test support for the breaks: a solution gather built on the modified element (installed in
// place of the element subsystem's), random node values, and an independent check of the
// mesh after a break: the refinement tree against the counters, the neighbour entries against
// neigbr from both sides with the geometry of the shared sides, the 1-irregularity rule, and
// the area covered by the active elements.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "narvel/constraints/logic.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/shapes/shape.hpp"

namespace checker {

using zc = std::complex<double>;

inline narvel::Element& E(int nel) { return narvel::data_structure2D.ELEMS(nel); }
inline narvel::Node& N(int nod) { return narvel::data_structure2D.NODES(nod); }
inline bool tri(int nel) { return E(nel).type == "trian"; }
inline int nsides(int nel) { return tri(nel) ? 3 : 4; }

// Local E and P counts of an active element from its orders (findap).
inline void local_counts(int nel, int& nE, int& nP) {
    std::array<int, 5> o{};
    narvel::findap(nel, rt::fvec<int>(o.data(), 5));
    const int ns = nsides(nel);
    nE = 0, nP = ns;
    for (int s = 0; s < ns; ++s) nE += o[static_cast<std::size_t>(s)] + 1, nP += o[static_cast<std::size_t>(s)];
    if (tri(nel)) {
        const int p = o[3];
        nE += p * p - 1, nP += p * (p - 1) / 2;
    } else {
        const int h = o[4] / 10, v = o[4] % 10;
        nE += h * (v + 1) + v * (h + 1), nP += h * v;
    }
}

// The element's local solution vector (field-blocked) from the node values, through the
// modified element's constraint rows.
inline void gather(int nel, rt::fmat<zc> Z) {
    const auto owned = std::make_unique<narvel::MaxwellModifiedElement>();
    narvel::MaxwellModifiedElement& m = *owned;
    narvel::logicem(nel, m.NOD1.view(), m.NVERT, m.NOD2.view(), m.NDOF2E.view(), m.NDOF2P.view(), m.NMSID, m.NOD3,
                    m.NDOF3E, m.NDOF3P, m.NRCONE.view(), m.NACE.view(), m.CONSTRE.view(), m.NRCONP.view(),
                    m.NACP.view(), m.CONSTRP.view());
    std::vector<zc> me, mp;
    for (int n = 1; n <= m.NVERT; ++n) mp.push_back(N(m.NOD1(n)).zdofs(1, 1));
    for (int n = 1; n <= m.NMSID; ++n) {
        const narvel::Node& node = N(m.NOD2(n));
        for (int d = 1; d <= m.NDOF2E(n); ++d) me.push_back(node.zdofs(1, d));
        for (int d = 1; d <= m.NDOF2P(n); ++d) mp.push_back(node.zdofs(1, m.NDOF2E(n) + d));
    }
    const narvel::Node& mid = N(m.NOD3);
    for (int d = 1; d <= m.NDOF3E; ++d) me.push_back(mid.zdofs(1, d));
    for (int d = 1; d <= m.NDOF3P; ++d) mp.push_back(mid.zdofs(1, m.NDOF3E + d));
    int nE = 0, nP = 0;
    local_counts(nel, nE, nP);
    for (int i = 1; i <= nE; ++i) {
        zc v{};
        for (int j = 1; j <= m.NRCONE(i); ++j) v += m.CONSTRE(j, i) * me.at(static_cast<std::size_t>(m.NACE(j, i) - 1));
        Z(1, i) = v;
    }
    for (int i = 1; i <= nP; ++i) {
        zc v{};
        for (int j = 1; j <= m.NRCONP(i); ++j) v += m.CONSTRP(j, i) * mp.at(static_cast<std::size_t>(m.NACP(j, i) - 1));
        Z(1, nE + i) = v;
    }
}

inline void install_gather() { narvel::refinement_services().solelmem = gather; }

// Random complex values in [-1, 1]^2 for every value of every node in use.
inline void fill_random(unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto& ds = narvel::data_structure2D;
    for (int n = 1; n <= ds.MAXNODS; ++n) {
        narvel::Node& node = N(n);
        if (!node.zdofs.allocated()) continue;
        for (int j = 1; j <= node.zdofs.cols(); ++j) node.zdofs(1, j) = {u(gen), u(gen)};
    }
}

// The active elements, depth first from the initial elements.
inline std::vector<int> leaves() {
    std::vector<int> out;
    std::function<void(int)> walk = [&](int nel) {
        const int k = E(nel).kindrf;
        if (k == 0) {
            out.push_back(nel);
            return;
        }
        const int nsons = k == 4 ? 4 : 2;
        for (int s = 1; s <= nsons; ++s) {
            EXPECT_EQ(E(E(nel).sons(s)).nfather, nel);
            walk(E(nel).sons(s));
        }
    };
    for (int nel = 1; nel <= narvel::data_structure2D.NRELIS; ++nel) walk(nel);
    return out;
}

struct Pt2 {
    double x = 0, y = 0;
};
// The vertices of an active element (constrained ones included), from its geometry vector.
inline std::vector<Pt2> vertices(int nel) {
    std::vector<double> x(3 * narvel::kMaxGeometryDofs, 0.0);
    narvel::nodcor(nel, rt::fmat<double>(x.data(), 3, narvel::kMaxGeometryDofs));
    std::vector<Pt2> v;
    for (int k = 0; k < nsides(nel); ++k) v.push_back({x[static_cast<std::size_t>(3 * k)], x[static_cast<std::size_t>(3 * k + 1)]});
    return v;
}
inline bool same(Pt2 a, Pt2 b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-12; }

// The point of an active element's map at the master point XI.
inline Pt2 map_point(int nel, std::array<double, 2> xi) {
    std::vector<double> X(3 * narvel::kMaxGeometryDofs, 0.0);
    narvel::nodcor(nel, rt::fmat<double>(X.data(), 3, narvel::kMaxGeometryDofs));
    std::array<int, 5> o{};
    narvel::findap(nel, rt::fvec<int>(o.data(), 5));
    rt::Arr1<double, narvel::kMaxShapeFunctions> V;
    rt::Arr2<double, 2, narvel::kMaxShapeFunctions> D;
    int n = 0;
    narvel::shape2(tri(nel) ? "trian" : "quadr", xi, rt::fvec<const int>(o.data(), 5), n, V.view(), D.view());
    Pt2 p;
    for (int k = 1; k <= n; ++k) {
        p.x += X[static_cast<std::size_t>(3 * (k - 1))] * V(k);
        p.y += X[static_cast<std::size_t>(3 * (k - 1) + 1)] * V(k);
    }
    return p;
}

// The midpoint of side S of an active element, on its map (the side may be curved).
inline Pt2 side_midpoint(int nel, int s) {
    static constexpr std::array<std::array<double, 2>, 3> t = {{{0.5, 0.0}, {0.5, 0.5}, {0.0, 0.5}}};
    static constexpr std::array<std::array<double, 2>, 4> q = {{{0.5, 0.0}, {1.0, 0.5}, {0.5, 1.0}, {0.0, 0.5}}};
    return map_point(nel, tri(nel) ? t[static_cast<std::size_t>(s - 1)] : q[static_cast<std::size_t>(s - 1)]);
}

// The integral of det J over the active elements (10-point Gauss rules, a collapsed square for
// triangles), from each element's geometry vector and its orders.
inline double active_area() {
    const auto& xg = narvel::cint.XIGAUS;
    const auto& wg = narvel::cint.WAGAUS;
    double area = 0.0;
    for (int nel : leaves()) {
        std::vector<double> X(3 * narvel::kMaxGeometryDofs, 0.0);
        narvel::nodcor(nel, rt::fmat<double>(X.data(), 3, narvel::kMaxGeometryDofs));
        std::array<int, 5> o{};
        narvel::findap(nel, rt::fvec<int>(o.data(), 5));
        for (int a = 1; a <= 10; ++a)
            for (int b = 1; b <= 10; ++b) {
                const double u = xg(a, 10), v = xg(b, 10);
                const std::array<double, 2> p = tri(nel) ? std::array<double, 2>{u, v * (1.0 - u)} : std::array<double, 2>{u, v};
                rt::Arr1<double, narvel::kMaxShapeFunctions> V;
                rt::Arr2<double, 2, narvel::kMaxShapeFunctions> D;
                int n = 0;
                narvel::shape2(tri(nel) ? "trian" : "quadr", p, rt::fvec<const int>(o.data(), 5), n, V.view(), D.view());
                double j11 = 0, j12 = 0, j21 = 0, j22 = 0;
                for (int k = 1; k <= n; ++k) {
                    const double cx = X[static_cast<std::size_t>(3 * (k - 1))], cy = X[static_cast<std::size_t>(3 * (k - 1) + 1)];
                    j11 += cx * D(1, k), j12 += cx * D(2, k), j21 += cy * D(1, k), j22 += cy * D(2, k);
                }
                area += wg(a, 10) * wg(b, 10) * (tri(nel) ? 1.0 - u : 1.0) * (j11 * j22 - j12 * j21);
            }
    }
    return area;
}

// Every invariant of a mesh after breaks; AREA the domain's area (< 0: not checked).
inline void check_mesh(double area = -1.0, double tol = 1e-12) {
    auto& ds = narvel::data_structure2D;
    const std::vector<int> act = leaves();
    EXPECT_EQ(static_cast<int>(act.size()), ds.NRELES);
    for (int nel : act) {
        SCOPED_TRACE("element " + std::to_string(nel));
        const int ns = nsides(nel);
        rt::Arr2<int, 2, 4> NEIG;
        rt::Arr1<int, 4> NS;
        narvel::neigbr(nel, NEIG.view(), NS.view());
        const std::vector<Pt2> v = vertices(nel);
        for (int s = 1; s <= ns; ++s) {
            SCOPED_TRACE("side " + std::to_string(s));
            const Pt2 a = v[static_cast<std::size_t>(s - 1)], b = v[static_cast<std::size_t>(s % ns)];
            const Pt2 mid = side_midpoint(nel, s);
            const int n1 = NEIG(1, s), n2 = NEIG(2, s);
            if (n1 == 0) {
                EXPECT_EQ(n2, 0);
                continue;
            }
            const int S = NS(s);
            auto back = [&](int m, std::array<int, 2>& out, std::vector<Pt2>& mv) {
                rt::Arr2<int, 2, 4> MN;
                rt::Arr1<int, 4> MS;
                narvel::neigbr(m, MN.view(), MS.view());
                out = {MN(1, S), MN(2, S)};
                EXPECT_EQ(MS(S), s);
                mv = vertices(m);
            };
            std::array<int, 2> bk{};
            std::vector<Pt2> mv;
            if (n1 < 0) {
                // A bigger active neighbour, which sees this element across one half.
                ASSERT_EQ(n1, n2);
                EXPECT_EQ(E(-n1).kindrf, 0);
                back(-n1, bk, mv);
                EXPECT_TRUE(bk[0] == nel || bk[1] == nel);
                const Pt2 A = mv[static_cast<std::size_t>(S - 1)], B = mv[static_cast<std::size_t>(S % nsides(-n1))];
                const Pt2 M = side_midpoint(-n1, S);
                EXPECT_TRUE((same(a, B) && same(b, M)) || (same(a, M) && same(b, A)));
            } else if (n1 == n2) {
                EXPECT_EQ(E(n1).kindrf, 0);
                back(n1, bk, mv);
                EXPECT_EQ(bk[0], nel);
                EXPECT_EQ(bk[1], nel);
                EXPECT_TRUE(same(mv[static_cast<std::size_t>(S - 1)], b));
                EXPECT_TRUE(same(mv[static_cast<std::size_t>(S % nsides(n1))], a));
            } else {
                // Two smaller active neighbours, the first next to the side's first vertex.
                for (int k = 0; k < 2; ++k) {
                    const int m = k == 0 ? n1 : n2;
                    EXPECT_EQ(E(m).kindrf, 0);
                    back(m, bk, mv);
                    EXPECT_EQ(bk[0], -nel);
                    EXPECT_EQ(bk[1], -nel);
                    const Pt2 A = mv[static_cast<std::size_t>(S - 1)], B = mv[static_cast<std::size_t>(S % nsides(m))];
                    if (k == 0) {
                        EXPECT_TRUE(same(A, mid) && same(B, a));
                    } else {
                        EXPECT_TRUE(same(A, b) && same(B, mid));
                    }
                }
            }
        }
        // 1-irregularity: a constrained vertex is the midpoint of a side of an active element.
        for (int k = 1; k <= ns; ++k) {
            if (E(nel).nodes(k) >= 0) continue;
            const Pt2 P = v[static_cast<std::size_t>(k - 1)];
            bool ok = false;
            for (int big : act) {
                for (int s = 1; s <= nsides(big); ++s)
                    if (same(P, side_midpoint(big, s))) ok = true;
            }
            EXPECT_TRUE(ok) << "constrained vertex " << k;
        }
    }
    if (area >= 0) {
        EXPECT_NEAR(active_area(), area, tol);
    }
}

}  // namespace checker
