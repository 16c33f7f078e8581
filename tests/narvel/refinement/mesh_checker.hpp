// Test support for the breaks: a solution gather of the test's own, built on the modified
// element (the breaks read the element subsystem's solelmem, which is checked against it),
// random node values, and an independent check of the mesh after a break: the refinement tree
// against the counters, the neighbour entries against neigbr from both sides with the
// geometry of the shared sides, the 1-irregularity rule, the area covered by the active
// elements, the agreement of the field across every interior side, and what a break keeps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "narvel/constraints/logic.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/elements/interp.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/refinement/refinement.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/shapes/shape.hpp"
#include "support/shapeem.hpp"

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

// The actual nodes (vertices, mid-side and middle nodes) whose values an element's field is
// made of.
inline std::set<int> actual_nodes(int nel) {
    const auto owned = std::make_unique<narvel::MaxwellModifiedElement>();
    narvel::MaxwellModifiedElement& m = *owned;
    narvel::logicem(nel, m.NOD1.view(), m.NVERT, m.NOD2.view(), m.NDOF2E.view(), m.NDOF2P.view(), m.NMSID, m.NOD3,
                    m.NDOF3E, m.NDOF3P, m.NRCONE.view(), m.NACE.view(), m.CONSTRE.view(), m.NRCONP.view(),
                    m.NACP.view(), m.CONSTRP.view());
    std::set<int> s;
    for (int n = 1; n <= m.NVERT; ++n) s.insert(m.NOD1(n));
    for (int n = 1; n <= m.NMSID; ++n) s.insert(m.NOD2(n));
    s.insert(m.NOD3);
    return s;
}

// An active element's geometry vector (nodcor) and its solution vector in node order.
struct Vectors {
    int rows = std::max(narvel::data_structure2D.MAXEQNS, 1);
    std::vector<double> x = std::vector<double>(3 * narvel::kMaxGeometryDofs, 0.0);
    std::vector<zc> z = std::vector<zc>(static_cast<std::size_t>(rows * 200), zc{});
    rt::fmat<double> X() { return {x.data(), 3, narvel::kMaxGeometryDofs}; }
    rt::fmat<zc> Z() { return {z.data(), rows, 200}; }
};
inline Vectors vectors(int nel) {
    Vectors v;
    narvel::nodcor(nel, v.X());
    gather(nel, v.Z());
    std::array<int, 5> o{};
    narvel::findap(nel, rt::fvec<int>(o.data(), 5));
    if (tri(nel))
        narvel::reordtem(rt::fvec<const int>(o.data(), 4), v.Z());
    else
        narvel::reordqem(rt::fvec<const int>(o.data(), 5), v.Z());
    return v;
}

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

// ---- The field of an element ------------------------------------------------------------------

// What it takes to evaluate an active element, kept so that it can be evaluated after the mesh
// changed: its orders, its geometry vector and its local solution (field-blocked, from the
// test's gather).
struct Field {
    int nel = 0;
    emtest::Orders o;
    std::vector<double> X = std::vector<double>(3 * narvel::kMaxGeometryDofs, 0.0);
    std::vector<zc> Z;
};

inline Field field(int nel) {
    Field f;
    f.nel = nel;
    std::array<int, 5> o{};
    narvel::findap(nel, rt::fvec<int>(o.data(), 5));
    f.o.assign(o.begin(), o.begin() + (tri(nel) ? 4 : 5));
    narvel::nodcor(nel, rt::fmat<double>(f.X.data(), 3, narvel::kMaxGeometryDofs));
    const int rows = std::max(narvel::data_structure2D.MAXEQNS, 1);
    std::vector<zc> z(static_cast<std::size_t>(rows * 200), zc{});
    gather(nel, rt::fmat<zc>(z.data(), rows, 200));
    int nE = 0, nP = 0;
    local_counts(nel, nE, nP);
    for (int j = 0; j < nE + nP; ++j) f.Z.push_back(z[static_cast<std::size_t>(rows * j)]);
    return f;
}

// The map, its Jacobian, the master field (covariant components), the physical field and the
// multiplier at a master point.
struct Point {
    Pt2 x;
    std::array<std::array<double, 2>, 2> J{};  // J[i][k] = d x_i / d xi_k
    std::array<zc, 2> Em{}, E{};
    zc P{};
};

inline Point evaluate(const Field& f, std::array<double, 2> xi) {
    const emtest::Em em = emtest::em(f.o, xi[0], xi[1]);
    Point v;
    for (int j = 1; j <= em.nG; ++j) {
        const double cx = f.X[static_cast<std::size_t>(3 * (j - 1))], cy = f.X[static_cast<std::size_t>(3 * (j - 1) + 1)];
        v.x.x += cx * em.G(j), v.x.y += cy * em.G(j);
        for (int k = 0; k < 2; ++k) {
            v.J[0][static_cast<std::size_t>(k)] += cx * em.dG(k + 1, j);
            v.J[1][static_cast<std::size_t>(k)] += cy * em.dG(k + 1, j);
        }
    }
    EXPECT_EQ(static_cast<int>(f.Z.size()), em.nE + em.nP) << "element " << f.nel;
    for (int j = 1; j <= em.nE; ++j)
        for (int m = 0; m < 2; ++m) v.Em[static_cast<std::size_t>(m)] += f.Z.at(static_cast<std::size_t>(j - 1)) * em.E(m + 1, j);
    for (int j = 1; j <= em.nP; ++j) v.P += f.Z.at(static_cast<std::size_t>(em.nE + j - 1)) * em.P(j);
    // J^T E = Em.
    const auto& J = v.J;
    const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    v.E[0] = (J[1][1] * v.Em[0] - J[1][0] * v.Em[1]) / det;
    v.E[1] = (-J[0][1] * v.Em[0] + J[0][0] * v.Em[1]) / det;
    return v;
}

// The master point at parameter T of side S (run from vertex S to the next), and the side's
// master tangent.
inline std::array<double, 2> side_point(bool tri, int s, double t) {
    if (tri) {
        switch (s) {
            case 1: return {t, 0.0};
            case 2: return {1.0 - t, t};
            default: return {0.0, 1.0 - t};
        }
    }
    switch (s) {
        case 1: return {t, 0.0};
        case 2: return {1.0, t};
        case 3: return {1.0 - t, 1.0};
        default: return {0.0, 1.0 - t};
    }
}
inline std::array<double, 2> side_tangent(bool tri, int s) {
    if (tri) return s == 1 ? std::array<double, 2>{1, 0} : s == 2 ? std::array<double, 2>{-1, 1} : std::array<double, 2>{0, -1};
    return s == 1 ? std::array<double, 2>{1, 0} : s == 2 ? std::array<double, 2>{0, 1} : s == 3 ? std::array<double, 2>{-1, 0} : std::array<double, 2>{0, -1};
}

inline double size_of(zc a, zc b = {}) { return std::max(std::abs(a), std::abs(b)); }

// Conformity across side S of element NEL at its parameter T, against element M's side SM at
// its parameter U: the same point, the same tangential E and the same multiplier.
inline void check_pair(const Field& a, int s, double t, const Field& b, int sm, double u, double tol) {
    const Point pa = evaluate(a, side_point(tri(a.nel), s, t));
    const Point pb = evaluate(b, side_point(tri(b.nel), sm, u));
    const std::array<double, 2> d = side_tangent(tri(a.nel), s);
    double tx = pa.J[0][0] * d[0] + pa.J[0][1] * d[1], ty = pa.J[1][0] * d[0] + pa.J[1][1] * d[1];
    const double len = std::hypot(tx, ty);
    tx /= len, ty /= len;
    const zc ea = pa.E[0] * tx + pa.E[1] * ty, eb = pb.E[0] * tx + pb.E[1] * ty;
    const double scale = std::max({1.0, size_of(pa.E[0], pa.E[1]), size_of(pb.E[0], pb.E[1]), size_of(pa.P, pb.P)});
    EXPECT_LT(std::hypot(pa.x.x - pb.x.x, pa.x.y - pb.x.y), 1e-12) << "elements " << a.nel << ", " << b.nel << " at " << t;
    EXPECT_LT(std::abs(ea - eb), tol * scale) << "tangential E, elements " << a.nel << " side " << s << ", " << b.nel << " side " << sm << " at " << t;
    EXPECT_LT(std::abs(pa.P - pb.P), tol * scale) << "multiplier, elements " << a.nel << " side " << s << ", " << b.nel << " side " << sm << " at " << t;
}

// Along every interior side of the active mesh, whole or hanging: the tangential E and the
// multiplier of the two sides agree at several points.
inline void check_conformity(double tol = 1e-11) {
    std::map<int, Field> fields;
    auto F = [&](int nel) -> const Field& {
        auto it = fields.find(nel);
        if (it == fields.end()) it = fields.emplace(nel, field(nel)).first;
        return it->second;
    };
    static constexpr std::array<double, 4> ts = {0.0, 0.21, 0.5, 0.87};
    for (int nel : leaves()) {
        rt::Arr2<int, 2, 4> NEIG;
        rt::Arr1<int, 4> NS;
        narvel::neigbr(nel, NEIG.view(), NS.view());
        for (int s = 1; s <= nsides(nel); ++s) {
            const int n1 = NEIG(1, s), n2 = NEIG(2, s), S = NS(s);
            if (n1 <= 0) continue;  // the boundary, or a bigger neighbour (checked from its side)
            if (n1 == n2) {
                for (double t : ts) check_pair(F(nel), s, t, F(n1), S, 1.0 - t, tol);
                continue;
            }
            // The first smaller neighbour's side runs from the midpoint to the side's first
            // vertex, the second one's from the side's second vertex to the midpoint.
            for (double u : ts) {
                check_pair(F(nel), s, 0.5 * (1.0 - u), F(n1), S, u, tol);
                check_pair(F(nel), s, 1.0 - 0.5 * u, F(n2), S, u, tol);
            }
        }
    }
}

// ---- What a break keeps ----------------------------------------------------------------------

// The mesh before a break: every active element's field, the nodes in use and their values.
struct Before {
    std::map<int, Field> fields;
    std::map<int, std::vector<zc>> values;
};

inline std::vector<zc> node_values(int nod) {
    std::vector<zc> v;
    for (int j = 1; j <= N(nod).zdofs.cols(); ++j) v.push_back(N(nod).zdofs(1, j));
    return v;
}

inline Before before() {
    Before b;
    for (int nel : leaves()) {
        b.fields.emplace(nel, field(nel));
    }
    for (int n = 1; n <= narvel::data_structure2D.MAXNODS; ++n)
        if (N(n).zdofs.allocated()) b.values[n] = node_values(n);
    return b;
}

// The E entries of a node (its values begin with them; the P entries follow).
inline int e_count(int nod) {
    const narvel::Node& n = N(nod);
    const int p = n.order;
    if (n.type == "vert") return 0;
    if (n.type == "msid") return p + 1;
    if (n.type == "mdlt") return p * p - 1;
    const int h = p / 10, v = p % 10;
    return h * (v + 1) + v * (h + 1);
}

// A son's master point in its father's master coordinates, with the Jacobian B of that map:
// triangle son K of four, or son K of a quadrilateral broken with KIND 1 or 2.
inline std::array<double, 2> in_father(int kind, int k, std::array<double, 2> xi, std::array<std::array<double, 2>, 2>& B) {
    if (kind == 4) {
        using P = std::array<double, 2>;
        static constexpr std::array<std::array<P, 3>, 4> v = {{{{{0, 0}, {0.5, 0}, {0, 0.5}}},
                                                               {{{0.5, 0}, {1, 0}, {0.5, 0.5}}},
                                                               {{{0, 0.5}, {0.5, 0.5}, {0, 1}}},
                                                               {{{0.5, 0.5}, {0, 0.5}, {0.5, 0}}}}};
        const auto& c = v[static_cast<std::size_t>(k - 1)];
        for (int i = 0; i < 2; ++i) {
            B[static_cast<std::size_t>(i)][0] = c[1][static_cast<std::size_t>(i)] - c[0][static_cast<std::size_t>(i)];
            B[static_cast<std::size_t>(i)][1] = c[2][static_cast<std::size_t>(i)] - c[0][static_cast<std::size_t>(i)];
        }
        return {c[0][0] + B[0][0] * xi[0] + B[0][1] * xi[1], c[0][1] + B[1][0] * xi[0] + B[1][1] * xi[1]};
    }
    const double off = k == 1 ? 0.0 : 0.5;
    if (kind == 1) {
        B = {{{1.0, 0.0}, {0.0, 0.5}}};
        return {xi[0], off + 0.5 * xi[1]};
    }
    B = {{{0.5, 0.0}, {0.0, 1.0}}};
    return {off + 0.5 * xi[0], xi[1]};
}

// After FATHER was broken (B the mesh before): the sons carry the father's field E exactly in
// master coordinates (E_son = B^T E_father; not on a Dirichlet side, whose halves take the
// boundary data), and where the figure is straight (STRAIGHT) at the same points in physical
// terms; on a curved figure the physical change stays within the change of the map. Every
// other element keeps its field E, and its multiplier unless it reads a node the break made; every
// new node's multiplier is 0, and the father's vertices keep their values.
inline void check_break(const Before& b, int father, bool straight, double tol = 1e-11) {
    SCOPED_TRACE("break of " + std::to_string(father));
    const auto fit = b.fields.find(father);
    ASSERT_NE(fit, b.fields.end());
    const Field& ff = fit->second;
    const int kind = E(father).kindrf;
    ASSERT_NE(kind, 0);
    int dirichlet = 0;
    for (int c = E(father).bcond; c > 0; c /= 10) dirichlet |= c % 10 == 1;
    std::mt19937 gen(static_cast<unsigned>(father));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    auto random_point = [&](bool t) {
        double a = u(gen), c = u(gen);
        if (t && a + c > 1.0) a = 1.0 - a, c = 1.0 - c;
        return std::array<double, 2>{a, c};
    };
    const int nsons = kind == 4 ? 4 : 2;
    for (int k = 1; k <= nsons; ++k) {
        const Field fs = field(E(father).sons(k));
        for (int r = 0; r < 6; ++r) {
            const std::array<double, 2> xs = random_point(tri(fs.nel));
            std::array<std::array<double, 2>, 2> B{};
            const std::array<double, 2> xf = in_father(kind, k, xs, B);
            const Point ps = evaluate(fs, xs), pf = evaluate(ff, xf);
            const double scale = std::max({1.0, size_of(pf.Em[0], pf.Em[1]), size_of(pf.E[0], pf.E[1])});
            if (!dirichlet) {
                for (int m = 0; m < 2; ++m) {
                    const zc expect = B[0][static_cast<std::size_t>(m)] * pf.Em[0] + B[1][static_cast<std::size_t>(m)] * pf.Em[1];
                    EXPECT_LT(std::abs(ps.Em[static_cast<std::size_t>(m)] - expect), tol * scale) << "son " << k << " component " << m + 1;
                }
            }
            const double dx = std::hypot(ps.x.x - pf.x.x, ps.x.y - pf.x.y);
            if (straight) {
                EXPECT_LT(dx, 1e-12) << "son " << k;
                if (!dirichlet) {
                    for (int m = 0; m < 2; ++m) {
                        EXPECT_LT(std::abs(ps.E[static_cast<std::size_t>(m)] - pf.E[static_cast<std::size_t>(m)]), tol * scale) << "son " << k;
                    }
                }
            } else if (!dirichlet) {
                // The change of E follows the change of the Jacobian of the map.
                double dJ = 0.0, nJ = 0.0;
                for (int i = 0; i < 2; ++i)
                    for (int c = 0; c < 2; ++c) {
                        const double jf = pf.J[static_cast<std::size_t>(i)][0] * B[0][static_cast<std::size_t>(c)] +
                                          pf.J[static_cast<std::size_t>(i)][1] * B[1][static_cast<std::size_t>(c)];
                        dJ = std::max(dJ, std::abs(ps.J[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] - jf));
                        nJ = std::max(nJ, std::abs(jf));
                    }
                const double dE = std::max(std::abs(ps.E[0] - pf.E[0]), std::abs(ps.E[1] - pf.E[1]));
                EXPECT_LE(dE, 10.0 * (dJ / nJ) * scale + tol * scale) << "son " << k;
                EXPECT_LT(dx, 1e-2) << "son " << k;
            }
        }
    }
    // Elsewhere nothing changes.
    for (const auto& [nel, f] : b.fields) {
        if (nel == father) continue;
        ASSERT_EQ(E(nel).kindrf, 0) << "element " << nel << " was broken too";
        const Field now = field(nel);
        // The multiplier changes only where the element reads a node made by the break.
        bool same_nodes = true;
        for (int nod : actual_nodes(nel)) same_nodes &= b.values.count(nod) > 0;
        for (int r = 0; r < 3; ++r) {
            const std::array<double, 2> xi = random_point(tri(nel));
            const Point p0 = evaluate(f, xi), p1 = evaluate(now, xi);
            const double scale = std::max({1.0, size_of(p0.E[0], p0.E[1]), size_of(p0.P)});
            EXPECT_LT(std::hypot(p0.x.x - p1.x.x, p0.x.y - p1.x.y), 1e-13) << "element " << nel;
            for (int m = 0; m < 2; ++m)
                EXPECT_LT(std::abs(p0.E[static_cast<std::size_t>(m)] - p1.E[static_cast<std::size_t>(m)]), tol * scale) << "element " << nel;
            if (same_nodes) {
                EXPECT_LT(std::abs(p0.P - p1.P), tol * scale) << "element " << nel;
            }
        }
    }
    // New nodes start with a zero multiplier; the father's vertices keep their values.
    for (int n = 1; n <= narvel::data_structure2D.MAXNODS; ++n) {
        if (!N(n).zdofs.allocated() || b.values.count(n)) continue;
        const std::vector<zc> v = node_values(n);
        for (std::size_t j = static_cast<std::size_t>(e_count(n)); j < v.size(); ++j)
            EXPECT_EQ(v[j], zc(0.0)) << "node " << n << " value " << j + 1;
    }
    for (int k = 1; k <= nsides(father); ++k) {
        const int nod = E(father).nodes(k);
        if (nod > 0) {
            EXPECT_EQ(node_values(nod), b.values.at(nod)) << "vertex " << k;
        }
    }
}

// The element subsystem's readers against the test's own: solelmem gives every active element
// the local vector of the test's gather, and interp the checker's E and multiplier at a few
// master points.
inline void check_readers(double tol = 1e-12) {
    for (int nel : leaves()) {
        SCOPED_TRACE("readers, element " + std::to_string(nel));
        const Field f = field(nel);
        std::vector<zc> z(200, zc{});
        narvel::solelmem(nel, rt::fvec<zc>(z.data(), 200));
        for (std::size_t j = 0; j < f.Z.size(); ++j) EXPECT_LT(std::abs(z[j] - f.Z[j]), tol) << "dof " << j + 1;
        for (const std::array<double, 2> xi : {std::array<double, 2>{0.2, 0.3}, std::array<double, 2>{0.45, 0.1}}) {
            const Point p = evaluate(f, xi);
            const std::array<double, 6> want = {p.E[0].real(), p.E[0].imag(), p.E[1].real(), p.E[1].imag(), p.P.real(), p.P.imag()};
            const std::array<int, 6> codes = {1, -1, 2, -2, 3, -3};
            for (std::size_t c = 0; c < 6; ++c) {
                int ICOMP = codes[c];
                std::array<double, 2> XY{};
                double VALUE = 0.0;
                narvel::interp(nel, ICOMP, xi, rt::fvec<const int>(f.o.data(), static_cast<long>(f.o.size())),
                               rt::fmat<const double>(f.X.data(), 3, narvel::kMaxGeometryDofs),
                               rt::fvec<const zc>(z.data(), 200), XY, VALUE);
                EXPECT_NEAR(VALUE, want[c], 1e-10 * std::max(1.0, std::abs(want[c]))) << "code " << codes[c];
                EXPECT_NEAR(XY[0], p.x.x, 1e-13);
                EXPECT_NEAR(XY[1], p.x.y, 1e-13);
            }
        }
    }
}

// Every invariant of a mesh after breaks; AREA the domain's area (< 0: not checked).
inline void check_mesh(double area = -1.0, double tol = 1e-12) {
    auto& ds = narvel::data_structure2D;
    const std::vector<int> act = leaves();
    EXPECT_EQ(static_cast<int>(act.size()), ds.NRELES);
    // The side midpoints of every active element, mapped once: the 1-irregularity check below
    // compares each constrained vertex with all of them.
    std::map<int, std::vector<Pt2>> mids;
    for (int nel : act)
        for (int s = 1; s <= nsides(nel); ++s) mids[nel].push_back(side_midpoint(nel, s));
    auto midpoint = [&](int nel, int s) {
        const auto m = mids.find(nel);
        return m != mids.end() ? m->second[static_cast<std::size_t>(s - 1)] : side_midpoint(nel, s);
    };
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
            const Pt2 mid = midpoint(nel, s);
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
                const Pt2 M = midpoint(-n1, S);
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
            for (const auto& [big, m] : mids)
                for (const Pt2& M : m)
                    if (same(P, M)) ok = true;
            EXPECT_TRUE(ok) << "constrained vertex " << k;
        }
    }
    if (area >= 0) {
        EXPECT_NEAR(active_area(), area, tol);
    }
    check_conformity();
    check_readers();
}

// A break of FATHER by BREAK_, followed by every check: the mesh, and what the break keeps.
template <class Break>
inline void checked_break(int father, Break&& break_, double area = -1.0, bool straight = true) {
    const Before b = before();
    break_(father);
    check_mesh(area);
    check_break(b, father, straight);
}

// ---- Orders: the minimum rule and the space dimensions ---------------------------------------

// The order of an active element seen from its side S, from its orders alone: a triangle's
// middle order; a quadrilateral's horizontal order from sides 1 and 3, vertical from 2 and 4.
inline int seen_from(int nel, int s) {
    std::array<int, 5> o{};
    narvel::findap(nel, rt::fvec<int>(o.data(), 5));
    if (tri(nel)) return o[3];
    return s % 2 == 1 ? o[4] / 10 : o[4] % 10;
}
inline int side_order(int nel, int s) {
    std::array<int, 5> o{};
    narvel::findap(nel, rt::fvec<int>(o.data(), 5));
    return o[static_cast<std::size_t>(s - 1)];
}

// The minimum rule: a side shared with one equal, two smaller or one larger neighbour (with
// the other half) carries the smallest order seen from it, and every element on it holds that
// order; a boundary side carries its element's order.
inline void check_minimum_rule() {
    for (int nel : leaves()) {
        SCOPED_TRACE("minimum rule, element " + std::to_string(nel));
        rt::Arr2<int, 2, 4> NEIG;
        rt::Arr1<int, 4> NS;
        narvel::neigbr(nel, NEIG.view(), NS.view());
        for (int s = 1; s <= nsides(nel); ++s) {
            const int n1 = NEIG(1, s), n2 = NEIG(2, s), S = NS(s), p = side_order(nel, s);
            if (n1 == 0) {
                EXPECT_EQ(p, seen_from(nel, s)) << "boundary side " << s;
            } else if (n1 < 0) {
                EXPECT_EQ(p, side_order(-n1, S)) << "half side " << s << " of element " << -n1;
            } else {
                EXPECT_EQ(p, std::min({seen_from(nel, s), seen_from(n1, S), seen_from(n2, S)})) << "side " << s;
                EXPECT_EQ(side_order(n1, S), p) << "side " << s << " seen from " << n1;
                EXPECT_EQ(side_order(n2, S), p) << "side " << s << " seen from " << n2;
            }
        }
    }
}

// Solution and geometry entries of a node of the given kind and order, from the order alone.
struct NodeSize {
    int dofs = 0, geom = 0;
};
inline NodeSize node_size(std::string_view kind, int p) {
    if (kind == "vert") return {1, 1};
    if (kind == "msid") return {2 * p + 1, p - 1};
    if (kind == "mdlt") return {p * p - 1 + p * (p - 1) / 2, (p - 1) * (p - 2) / 2};
    const int h = p / 10, v = p % 10;
    return {h * (v + 1) + v * (h + 1) + h * v, (h - 1) * (v - 1)};
}

// Every node an active element owns has the arrays its element's orders call for, and the
// space's dimension, summed over the actual nodes from the elements' orders, is the number of
// solution values the nodes hold.
inline void check_dimensions() {
    std::map<int, NodeSize> sizes;
    for (int nel : leaves()) {
        SCOPED_TRACE("dimensions, element " + std::to_string(nel));
        std::array<int, 5> o{};
        narvel::findap(nel, rt::fvec<int>(o.data(), 5));
        const int ns = nsides(nel);
        auto own = [&](int nod, std::string_view kind, int p) {
            if (nod <= 0) return;
            const narvel::Node& n = N(nod);
            EXPECT_EQ(std::string(n.type.view()), std::string(kind)) << "node " << nod;
            if (kind != "vert") {
                EXPECT_EQ(n.order, p) << "node " << nod;
            }
            const NodeSize z = node_size(kind, p);
            EXPECT_EQ(n.zdofs.cols(), z.dofs) << "node " << nod;
            EXPECT_EQ(n.coord.cols(), std::max(z.geom, 0)) << "node " << nod;
            sizes[nod] = z;
        };
        for (int k = 1; k <= ns; ++k) own(E(nel).nodes(k), "vert", 1);
        for (int s = 1; s <= ns; ++s) own(E(nel).nodes(ns + s), "msid", o[static_cast<std::size_t>(s - 1)]);
        own(E(nel).nodes(ns == 3 ? 7 : 9), ns == 3 ? "mdlt" : "mdlq", o[static_cast<std::size_t>(ns)]);
        // The element's local count from its orders against the modified element.
        int nE = 0, nP = 0;
        local_counts(nel, nE, nP);
        int kE = ns == 3 ? o[3] * o[3] - 1 : (o[4] / 10) * (o[4] % 10 + 1) + (o[4] % 10) * (o[4] / 10 + 1);
        int kP = ns + (ns == 3 ? o[3] * (o[3] - 1) / 2 : (o[4] / 10) * (o[4] % 10));
        for (int s = 0; s < ns; ++s) kE += o[static_cast<std::size_t>(s)] + 1, kP += o[static_cast<std::size_t>(s)];
        EXPECT_EQ(nE, kE);
        EXPECT_EQ(nP, kP);
        for (int nod : actual_nodes(nel)) EXPECT_TRUE(N(nod).zdofs.allocated() || N(nod).type == "mdlt") << "node " << nod;
    }
    std::set<int> actual;
    for (int nel : leaves())
        for (int nod : actual_nodes(nel)) actual.insert(nod);
    int dim = 0, held = 0;
    for (int nod : actual) {
        const auto it = sizes.find(nod);
        ASSERT_NE(it, sizes.end()) << "actual node " << nod << " owned by no active element";
        dim += it->second.dofs;
        held += N(nod).zdofs.cols();
    }
    EXPECT_EQ(dim, held);
}

// ---- What an order change keeps ----------------------------------------------------------------

// The order and the solution values of every node in use.
using NodeState = std::map<int, std::pair<int, std::vector<zc>>>;
inline NodeState node_state() {
    NodeState s;
    for (int n = 1; n <= narvel::data_structure2D.MAXNODS; ++n)
        if (N(n).zdofs.allocated() || N(n).type == "mdlt") s[n] = {N(n).order, node_values(n)};
    return s;
}

// Every element of B is still active and carries the same field E and multiplier at a few
// master points (an order raise on straight figures).
inline void check_same_fields(const Before& b, double tol = 1e-11) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (const auto& [nel, f] : b.fields) {
        SCOPED_TRACE("field of element " + std::to_string(nel));
        ASSERT_EQ(E(nel).kindrf, 0);
        const Field now = field(nel);
        for (int r = 0; r < 4; ++r) {
            double a = u(gen), c = u(gen);
            if (tri(nel) && a + c > 1.0) a = 1.0 - a, c = 1.0 - c;
            const Point p0 = evaluate(f, {a, c}), p1 = evaluate(now, {a, c});
            const double scale = std::max({1.0, size_of(p0.E[0], p0.E[1]), size_of(p0.P)});
            EXPECT_LT(std::hypot(p0.x.x - p1.x.x, p0.x.y - p1.x.y), 1e-12);
            EXPECT_LT(std::abs(p0.E[0] - p1.E[0]), tol * scale);
            EXPECT_LT(std::abs(p0.E[1] - p1.E[1]), tol * scale);
            EXPECT_LT(std::abs(p0.P - p1.P), tol * scale);
        }
    }
}

}  // namespace checker
