// Test support for the readers of the solution (solelmem, interp): small meshes with hanging
// nodes of the hp fixture, an element's local solution, orders and geometry as the displays
// fetch them, and the field at a point through interp's component codes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/elements/interp.hpp"
#include "narvel/elements/shapeem.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/mesh_data/hp_fixture.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/shapes/shape.hpp"

namespace soltest {

using zc = std::complex<double>;
using meshfix::HpMesh;
using meshfix::NodeOrders;
using meshfix::Pt;

inline narvel::Element& E(int nel) { return HpMesh::E(nel); }

// ---- Meshes -------------------------------------------------------------------------------

// Two triangles filling the unit square and a square beside them, none refined.
inline void whole_elements(HpMesh& mesh) {
    mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    mesh.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
    mesh.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
}

// A triangle broken into four beside three whole ones: its middle son hangs on all three.
inline void broken_triangle(HpMesh& mesh) {
    const int A = mesh.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    mesh.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
    mesh.add_initial("trian", {{0, 0}, {0.5, -1}, {1, 0}});
    mesh.add_initial("trian", {{0, 0}, {0, 1}, {-1, 0.5}});
    mesh.refine(A, 4);
}

// A square cut parallel to sides 1 and 3, its lower half cut again across, whole squares all
// round: the quarters' common vertex hangs on the upper half's side, whose ends hang on the
// neighbours (chained vertices).
inline void cut_twice(HpMesh& mesh) {
    const int G = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}});
    mesh.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
    mesh.add_initial("quadr", {{0, -1}, {1, -1}, {1, 0}, {0, 0}});
    mesh.add_initial("quadr", {{0, 1}, {1, 1}, {1, 2}, {0, 2}});
    const auto halves = mesh.refine(G, 1);
    mesh.refine(halves[0], 2);
}

// A triangle broken into four beside a square cut along, a triangle above the square.
inline void mixed(HpMesh& mesh) {
    const int K = mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const int T = mesh.add_initial("trian", {{1, 0}, {2, 0}, {1, 1}});
    mesh.add_initial("trian", {{0, 1}, {1, 1}, {0, 2}});
    mesh.refine(T, 4);
    mesh.refine(K, 2);
}

struct MeshCase {
    const char* name;
    void (*build)(HpMesh&);
    bool hanging;
};
inline const std::vector<MeshCase>& mesh_cases() {
    static const std::vector<MeshCase> cases = {{"whole triangles and a square", whole_elements, false},
                                                {"a triangle broken into four", broken_triangle, true},
                                                {"a square cut twice (chained vertices)", cut_twice, true},
                                                {"squares and triangles", mixed, true}};
    return cases;
}

// Every side and middle node at the largest orders (a side touching a quadrilateral at the
// quadrilateral's).
inline NodeOrders largest_orders() {
    NodeOrders o;
    o.side = [](int nel, int, int other) {
        const bool quad = E(nel).type == "quadr" || (other > 0 && E(other).type == "quadr");
        return quad ? narvel::kMaxOrderQuadrilateral : narvel::kMaxOrderTriangle;
    };
    o.middle = [](int nel) {
        return E(nel).type == "trian" ? narvel::kMaxOrderTriangle : 11 * narvel::kMaxOrderQuadrilateral;
    };
    return o;
}

// ---- One element as its readers see it ----------------------------------------------------

inline std::vector<int> orders(int nel) {
    std::array<int, 5> nord{};
    narvel::findap(nel, nord);
    return std::vector<int>(nord.begin(), nord.begin() + (E(nel).type == "trian" ? 4 : 5));
}

// The numbers of G, P and E functions.
struct Counts {
    int g = 0, p = 0, e = 0;
};
inline Counts counts(int nel) {
    const auto o = orders(nel);
    Counts c;
    narvel::celndofem(E(nel).type.view(), o, c.g, c.p, c.e);
    return c;
}

// solelmem into a vector of exactly the element's local dofs.
inline std::vector<zc> local(int nel) {
    const Counts c = counts(nel);
    std::vector<zc> z(static_cast<std::size_t>(c.e + c.p), zc(7.0, 7.0));
    narvel::solelmem(nel, z);
    return z;
}

struct Geometry {
    rt::Arr2<double, 3, narvel::kMaxGeometryDofs> XNOD;
};
inline Geometry geometry(int nel) {
    Geometry g;
    narvel::nodcor(nel, g.XNOD.view());
    return g;
}

// One call of interp.
struct At {
    std::array<double, 2> XY{};
    double value = 0;
    int icomp_after = 0;
};
inline At interp(int nel, int icomp, std::array<double, 2> xi, const std::vector<int>& o, const Geometry& g,
                 const std::vector<zc>& z) {
    At r;
    int ic = icomp;
    narvel::interp(nel, ic, xi, o, g.XNOD.view(), z, r.XY, r.value);
    r.icomp_after = ic;
    return r;
}

// E1, E2 and p at XI through the codes 1, -1, 2, -2, 3, -3.
struct Field {
    std::array<double, 2> XY{};
    zc E1, E2, p;
};
inline Field field(int nel, std::array<double, 2> xi, const std::vector<int>& o, const Geometry& g,
                   const std::vector<zc>& z) {
    Field f;
    auto part = [&](int code) { return interp(nel, code, xi, o, g, z).value; };
    f.E1 = {part(1), part(-1)};
    f.E2 = {part(2), part(-2)};
    f.p = {part(3), part(-3)};
    f.XY = interp(nel, 1, xi, o, g, z).XY;
    return f;
}

// The unit tangent of the element map along master direction D at XI, from the G functions.
inline std::array<double, 2> tangent(int nel, std::array<double, 2> xi, std::array<double, 2> d, const Geometry& g) {
    const auto o = orders(nel);
    std::array<double, narvel::kMaxShapeG> vg{};
    std::array<double, 2 * narvel::kMaxShapeG> dg{};
    int n = 0;
    if (E(nel).type == "trian") {
        narvel::shape2t(xi, o, n, vg, rt::fmat<double>(dg.data(), 2, narvel::kMaxShapeG));
    } else {
        narvel::shape2q(xi, o, n, vg, rt::fmat<double>(dg.data(), 2, narvel::kMaxShapeG));
    }
    double t1 = 0, t2 = 0;
    for (int k = 1; k <= n; ++k) {
        const double dk = dg[static_cast<std::size_t>(2 * (k - 1))] * d[0] + dg[static_cast<std::size_t>(2 * (k - 1) + 1)] * d[1];
        t1 += g.XNOD(1, k) * dk;
        t2 += g.XNOD(2, k) * dk;
    }
    const double len = std::hypot(t1, t2);
    return {t1 / len, t2 / len};
}

// The derivative of the master point along side SIDE (HpMesh::side_master).
inline std::array<double, 2> side_direction(int nel, int side) {
    if (E(nel).type == "trian") {
        const std::array<std::array<double, 2>, 3> d = {{{1, 0}, {-1, 1}, {0, -1}}};
        return d[static_cast<std::size_t>(side - 1)];
    }
    const std::array<std::array<double, 2>, 4> d = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    return d[static_cast<std::size_t>(side - 1)];
}

// Parameter of P along the straight side SIDE of NEL, or -1 when P is not on it.
inline double on_side(const HpMesh& mesh, int nel, int side, Pt p) {
    const auto [a, b] = mesh.side_ends(nel, side);
    const double L2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    if (std::abs(meshfix::cross(a, b, p)) > 1e-12) return -1;
    const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / L2;
    return t > -1e-12 && t < 1 + 1e-12 ? std::clamp(t, 0.0, 1.0) : -1;
}

// Every pair (element e, side s, parameter t) and (element f, side r, parameter tf) at which
// two active elements meet along a side (not only at a point), for the parameters TS of e's
// sides. The vertex geometry decides; a bent side keeps its parameter on both elements.
struct Meeting {
    int e, s;
    double t;
    int f, r;
    double tf;
};
inline std::vector<Meeting> meetings(const HpMesh& mesh, const std::vector<double>& ts) {
    std::vector<Meeting> r;
    const auto act = HpMesh::active();
    for (int e : act)
        for (int s = 1; s <= HpMesh::nsides(e); ++s)
            for (double t : ts) {
                const Pt p = mesh.side_point(e, s, t);
                const Pt q = mesh.side_point(e, s, t < 0.5 ? t + 0.01 : t - 0.01);
                for (int f : act) {
                    if (f == e) continue;
                    for (int side = 1; side <= HpMesh::nsides(f); ++side) {
                        const double tf = on_side(mesh, f, side, p);
                        if (tf < 0 || on_side(mesh, f, side, q) < 0) continue;
                        r.push_back({e, s, t, f, side, tf});
                    }
                }
            }
    return r;
}

// The run blocks the readers use, reset.
class Readers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        narvel::setcnstr();
        narvel::setcnstrt();
        narvel::setcnstrq();
    }
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        narvel::cnadres = {};
        narvel::csolv1 = {};
    }
};

}  // namespace soltest
