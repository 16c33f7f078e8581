// The divergence indicator (errdiv) and its side coordinates (transco0/1/2): the indicator on
// affine elements against an independent evaluation of the physical field (its divergence by
// central differences, its normal jumps at the side rule's points found by geometry), with
// same-size, smaller and larger neighbours of both shapes and different permittivities; the
// rules it uses, its refusals and its degenerate cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "errest_fixture.hpp"
#include "ffld/narvel_cards.hpp"
#include "narvel/adaptivity/divergence.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "support/text_search.hpp"

namespace {

using etest::HpMesh;
using etest::Pt;
using etest::zc;
using Xi = std::array<double, 2>;

// ---- transco ---------------------------------------------------------------------------------

TEST(Transco, OtherElementRunsTheSideBackwards) {
    // The master points of both elements, written out: triangle sides (0,0)-(1,0), (1,0)-(0,1),
    // (0,1)-(0,0); square sides (0,0)-(1,0), (1,0)-(1,1), (1,1)-(0,1), (0,1)-(0,0).
    struct Case {
        const char* name;
        int routine, ns, nsn, iedge, isidnei, sub;
        double t;
        Xi xil, xilnei;
    };
    const Case cases[] = {
        {"same size, triangle side 2 to square side 3", 0, 3, 4, 2, 3, 7, 0.25, {0.75, 0.25}, {0.25, 1.0}},
        {"same size, square side 4 to triangle side 3", 0, 4, 3, 4, 3, 1, 0.1, {0.0, 0.9}, {0.0, 0.1}},
        {"same size, square side 2 to square side 1", 0, 4, 4, 2, 1, 2, 0.3, {1.0, 0.3}, {0.7, 0.0}},
        {"two smaller, first half", 1, 3, 3, 1, 2, 1, 0.2, {0.4, 0.0}, {0.8, 0.2}},
        {"two smaller, second half", 1, 4, 3, 3, 1, 2, 0.2, {0.1, 1.0}, {0.2, 0.0}},
        {"two smaller, another sub-side", 1, 4, 4, 2, 4, 3, 0.2, {1.0, 0.0}, {0.0, 0.8}},
        {"larger, first half", 2, 3, 4, 3, 2, 1, 0.6, {0.0, 0.4}, {1.0, 0.2}},
        {"larger, second half", 2, 4, 3, 1, 2, 2, 0.6, {0.6, 0.0}, {0.3, 0.7}},
        {"larger, not found", 2, 3, 3, 2, 3, 0, 0.6, {0.4, 0.6}, {0.0, 1.0}},
        {"another side number", 0, 3, 4, 5, 0, 0, 0.25, {0.25, 0.0}, {0.75, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Xi xil{-1, -1}, xilnei{-1, -1};
        auto* f = c.routine == 0 ? &narvel::transco0 : c.routine == 1 ? &narvel::transco1 : &narvel::transco2;
        f(c.ns, c.nsn, c.iedge, c.isidnei, c.sub, c.t, xil, xilnei);
        EXPECT_NEAR(xil[0], c.xil[0], 1e-15);
        EXPECT_NEAR(xil[1], c.xil[1], 1e-15);
        EXPECT_NEAR(xilnei[0], c.xilnei[0], 1e-15);
        EXPECT_NEAR(xilnei[1], c.xilnei[1], 1e-15);
    }
}

// ---- meshes ----------------------------------------------------------------------------------

// Side flags: 2 on the boundary, 0 inside (whatever the materials).
void flag_boundary(HpMesh& hp) {
    for (int e : HpMesh::active()) {
        int bcond = 0, scale = 1;
        for (int s = 1; s <= HpMesh::nsides(e); ++s, scale *= 10) {
            const auto [a, b] = hp.side_ends(e, s);
            const Pt at = {a.x + (b.x - a.x) / 3.0, a.y + (b.y - a.y) / 3.0};
            const double len = meshfix::dist(a, b);
            const Pt out = {at.x + 1e-6 * (b.y - a.y) / len, at.y - 1e-6 * (b.x - a.x) / len};
            if (hp.active_at(out) == 0) bcond += 2 * scale;
        }
        HpMesh::E(e).bcond = bcond;
    }
}

void errdiv_two_triangles(HpMesh& hp) {
    hp.add_initial("trian", {{0.0, 0.0}, {1.2, 0.1}, {0.3, 0.9}}, 1);
    hp.add_initial("trian", {{1.2, 0.1}, {1.4, 1.1}, {0.3, 0.9}}, 2);
    hp.link();
}
// Two triangles on the unit square, the lower one broken into four.
void errdiv_triangles_hanging(HpMesh& hp) {
    const int A = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
    hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 2);
    hp.refine(A, 4);
    hp.link();
}
// Two parallelograms side by side, the left one broken into a lower and an upper half.
void errdiv_squares_hanging(HpMesh& hp) {
    const int P = hp.add_initial("quadr", {{0, 0}, {1, 0}, {1.3, 1}, {0.3, 1}}, 1);
    hp.add_initial("quadr", {{1, 0}, {2, 0}, {2.3, 1}, {1.3, 1}}, 2);
    hp.refine(P, 1);
    hp.link();
}
// A square beside a triangle, and a triangle with two smaller quadrilaterals on its side.
void errdiv_mixed(HpMesh& hp) {
    hp.add_initial("quadr", {{-1, 0}, {0, 0}, {0, 1}, {-1, 1}}, 1);
    hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 2);
    hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 1);
    const int C = hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 2);
    hp.refine(C, 1);
    hp.link();
}

// ---- the independent evaluation ----------------------------------------------------------------

// The physical field of active element E of an affine mesh, from its local E dofs.
struct Field {
    const HpMesh& hp;
    std::map<int, std::vector<zc>> dofs;
    explicit Field(const HpMesh& h) : hp(h) {
        for (int e : HpMesh::active()) {
            std::vector<zc> u(narvel::kDivMaxDofs);
            narvel::solelmem(e, u);
            dofs[e] = u;
        }
    }
    std::array<zc, 2> at(int e, Pt x) const {
        const itest::Affine m = itest::affine_of(hp.vertices(e));
        const double d = m.det(), rx = x.x - m.x0, ry = x.y - m.y0;
        // Points on the element's sides come back within round-off of them.
        auto snap = [](double v) { return std::abs(v) < 1e-12 ? 0.0 : std::abs(v - 1) < 1e-12 ? 1.0 : v; };
        const double xi = snap((m.j22 * rx - m.j12 * ry) / d), eta = snap((-m.j21 * rx + m.j11 * ry) / d);
        const std::vector<int> o = etest::orders_of(e);
        const emtest::Em s = emtest::em(o, xi, eta);
        std::array<zc, 2> r{};
        const std::vector<zc>& u = dofs.at(e);
        for (int k = 1; k <= s.nE; ++k) {
            const auto c = m.cov(s.E(1, k), s.E(2, k));
            r[0] += c[0] * u[static_cast<std::size_t>(k - 1)];
            r[1] += c[1] * u[static_cast<std::size_t>(k - 1)];
        }
        return r;
    }
    zc div(int e, Pt x) const {
        const double h = 1e-5;
        return (at(e, {x.x + h, x.y})[0] - at(e, {x.x - h, x.y})[0] + at(e, {x.x, x.y + h})[1] - at(e, {x.x, x.y - h})[1]) /
               (2 * h);
    }
};

zc eps_of(int e) {
    zc mu, eps, sigma;
    narvel::getmat(e, mu, eps, sigma);
    return eps;
}

// The side rule's order of element E: its highest order (a quadrilateral's middle code as
// two orders).
int side_rule(int e) {
    const std::vector<int> o = etest::orders_of(e);
    int p = 1;
    for (std::size_t k = 0; k + 1 < o.size(); ++k) p = std::max(p, o[k]);
    const int m = o.back();
    return std::max({p, o.size() == 4 ? m : m / 10, o.size() == 4 ? m : m % 10});
}

// ERRORD and ERRORB of element E by the field's physical values.
std::array<double, 2> physical_indicator(const HpMesh& hp, const Field& f, int e) {
    const zc eps = eps_of(e);
    const auto& v = hp.vertices(e);
    const itest::Affine m = itest::affine_of(v);
    const bool tri = v.size() == 3;
    // The interior: a collapsed Gauss rule for the triangle.
    double I = 0;
    const auto g = itest::gauss01(10);
    for (const auto& [s, ws] : g)
        for (const auto& [t, wt] : g) {
            const double x = s, y = tri ? t * (1 - s) : t, w = ws * wt * (tri ? 1 - s : 1.0) * std::abs(m.det());
            I += w * std::norm(eps * f.div(e, m.at(x, y)));
        }
    // The interior sides, half by half, at the side rule's points.
    const int p = side_rule(e);
    double B = 0, DLMAX = 0;
    int flags = HpMesh::E(e).bcond;
    for (int k = 1; k <= HpMesh::nsides(e); ++k, flags /= 10) {
        if (flags % 10 != 0) continue;
        const auto [a, b] = hp.side_ends(e, k);
        const double len = meshfix::dist(a, b);
        const Pt n = {(b.y - a.y) / len, -(b.x - a.x) / len};
        auto across = [&](Pt x) { return hp.active_at({x.x + 1e-7 * n.x, x.y + 1e-7 * n.y}); };
        const Pt q1 = {a.x + 0.25 * (b.x - a.x), a.y + 0.25 * (b.y - a.y)}, q2 = {a.x + 0.75 * (b.x - a.x), a.y + 0.75 * (b.y - a.y)};
        const bool halves = across(q1) != across(q2);
        auto jump = [&](Pt x) {
            const int o = across(x);
            EXPECT_NE(o, 0);
            const auto E1 = f.at(e, x), E2 = f.at(o, x);
            return eps * (E1[0] * n.x + E1[1] * n.y) - eps_of(o) * (E2[0] * n.x + E2[1] * n.y);
        };
        for (const auto& [t, w] : itest::gauss01(p)) {
            if (halves) {
                for (double s0 : {0.0, 0.5}) {
                    const double s = s0 + 0.5 * t;
                    B += w * 0.5 * len * std::norm(jump({a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)}));
                }
            } else {
                B += w * len * std::norm(jump({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}));
            }
        }
        DLMAX = std::max(DLMAX, len);
    }
    return {std::sqrt(I / std::abs(eps)), DLMAX > 0 ? std::sqrt(B / DLMAX / std::abs(eps)) : 0.0};
}

// The map of active element E from its geometry coefficients (nodcor) and its own geometry
// functions, and its mapped E functions, at a master point.
struct Mapped {
    std::vector<int> o;
    rt::Arr2<double, 3, narvel::kMaxGeometryDofs> XNOD;
    explicit Mapped(int e) : o(etest::orders_of(e)) { narvel::constraint_services().nodcor(e, XNOD.view()); }

    struct At {
        emtest::Em s;
        Pt x;
        double j11 = 0, j12 = 0, j21 = 0, j22 = 0;
        double det() const { return j11 * j22 - j12 * j21; }
        // J^-T (a, b).
        std::array<double, 2> cov(double a, double b) const { return {(j22 * a - j21 * b) / det(), (-j12 * a + j11 * b) / det()}; }
    };
    At at(double xi, double eta) const {
        At r;
        r.s = emtest::em(o, xi, eta);
        for (int k = 1; k <= r.s.nG; ++k) {
            r.x.x += XNOD(1, k) * r.s.G(k), r.x.y += XNOD(2, k) * r.s.G(k);
            r.j11 += XNOD(1, k) * r.s.dG(1, k), r.j12 += XNOD(1, k) * r.s.dG(2, k);
            r.j21 += XNOD(2, k) * r.s.dG(1, k), r.j22 += XNOD(2, k) * r.s.dG(2, k);
        }
        return r;
    }
    // The field of the local E dofs U at a master point.
    std::array<zc, 2> field(const std::vector<zc>& u, double xi, double eta) const {
        const At a = at(xi, eta);
        std::array<zc, 2> f{};
        for (int k = 1; k <= a.s.nE; ++k) {
            const auto c = a.cov(a.s.E(1, k), a.s.E(2, k));
            f[0] += c[0] * u[static_cast<std::size_t>(k - 1)];
            f[1] += c[1] * u[static_cast<std::size_t>(k - 1)];
        }
        return f;
    }
    // Its divergence by central differences of the mapped field along the master coordinates
    // and the chain rule: div E = sum over k, n of dE_k/dxi_n dxi_n/dx_k.
    zc div(const std::vector<zc>& u, double xi, double eta) const {
        const double h = 1e-5;
        const auto a = field(u, xi + h, eta), b = field(u, xi - h, eta), c = field(u, xi, eta + h), d = field(u, xi, eta - h);
        const At m = at(xi, eta);
        const double D = m.det();
        const double g11 = m.j22 / D, g12 = -m.j12 / D, g21 = -m.j21 / D, g22 = m.j11 / D;  // g(n, k) = dxi_n/dx_k
        const zc e11 = (a[0] - b[0]) / (2 * h), e12 = (c[0] - d[0]) / (2 * h);             // dE1/dxi1, dE1/dxi2
        const zc e21 = (a[1] - b[1]) / (2 * h), e22 = (c[1] - d[1]) / (2 * h);
        return e11 * g11 + e12 * g21 + e21 * g12 + e22 * g22;
    }
};

// The E values of every node for FIELD, fitted on each element through its own map (exact
// when the field is in every element's space); returns the largest fit residual.
double node_values_of(const std::function<std::array<double, 2>(Pt)>& field) {
    double worst = 0;
    std::map<std::pair<int, int>, zc> values;
    narvel::MaxwellModifiedElement M;
    for (int e : HpMesh::active()) {
        const Mapped m(e);
        const int ne = etest::counts(m.o).ne;
        std::vector<std::vector<double>> rows;
        std::vector<double> rhs;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j) {
                const double x = (i + 0.37) / 12, y = (j + 0.21) / 12;
                if (m.o.size() == 4 && x + y >= 1) continue;
                const Mapped::At a = m.at(x, y);
                const auto F = field(a.x);
                for (int comp = 0; comp < 2; ++comp) {
                    std::vector<double> row(static_cast<std::size_t>(ne));
                    for (int k = 1; k <= ne; ++k) row[static_cast<std::size_t>(k - 1)] = a.cov(a.s.E(1, k), a.s.E(2, k))[static_cast<std::size_t>(comp)];
                    rows.push_back(row);
                    rhs.push_back(F[static_cast<std::size_t>(comp)]);
                }
            }
        const std::vector<double> u = itest::least_squares(rows, rhs);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            double s = -rhs[r];
            for (int k = 0; k < ne; ++k) s += rows[r][static_cast<std::size_t>(k)] * u[static_cast<std::size_t>(k)];
            worst = std::max(worst, std::abs(s));
        }
        narvel::logicem(e, M);
        const auto mod = stest::modified_e(M);
        for (int k = 1; k <= ne; ++k)
            if (M.NRCONE(k) == 1 && M.CONSTRE(1, k) != 0.0)
                values[mod[static_cast<std::size_t>(M.NACE(1, k) - 1)]] = u[static_cast<std::size_t>(k - 1)] / M.CONSTRE(1, k);
    }
    auto& ds = narvel::data_structure2D;
    for (int k = 1; k <= ds.NRNODS; ++k) {
        auto& node = ds.NODES(k);
        for (int j = 1; j <= node.zdofs.cols(); ++j) {
            const auto it = values.find({k, j});
            node.zdofs(1, j) = it == values.end() ? zc(0.0) : it->second;
        }
    }
    return worst;
}

class Errdiv : public etest::Estimator {
protected:
    void SetUp() override {
        Estimator::SetUp();
        material(1, 1, 1.0, zc(2.0, 0.5), 0.3), material(1, 2, 1.0, zc(2.0, 0.5), 0.3);
        material(2, 1, 1.0, zc(5.0, -1.0), 0.0), material(2, 2, 1.0, zc(5.0, -1.0), 0.0);
    }
    // errdiv with the terminal captured; the stop status (-1 when it returned).
    int indicator(int nel, double& d, double& b, std::string* out = nullptr, const std::string& terminal = "") {
        rt::TerminalRedirect term(terminal);
        const int status = test::stop_status([&] { narvel::errdiv(nel, d, b); });
        if (out) *out = term.output();
        return status;
    }
};

// Random fields on affine meshes: same-size neighbours, two smaller neighbours (each half
// with half the length, the normalisation by the whole side), larger neighbours (the
// neighbour's points on the first or the second half of its side, run backwards),
// triangle-quadrilateral pairs, random orders on the two sides of a hanging side, two
// permittivities; a side flagged 8 between two materials adds nothing.
TEST_F(Errdiv, AgreesWithThePhysicalFieldOnAffineMeshes) {
    struct Case {
        const char* name;
        void (*build)(HpMesh&);
        meshfix::NodeOrders orders;
        bool flag_material_sides;
    };
    const Case cases[] = {
        {"two triangles", errdiv_two_triangles, meshfix::NodeOrders::uniform(3), false},
        {"two triangles, the side between the materials flagged", errdiv_two_triangles, meshfix::NodeOrders::uniform(2), true},
        {"triangles beside a broken one", errdiv_triangles_hanging, meshfix::NodeOrders::random(3, 4, 4), false},
        {"parallelograms beside broken ones", errdiv_squares_hanging, meshfix::NodeOrders::random(4, 4, 4), false},
        {"triangles and squares", errdiv_mixed, meshfix::NodeOrders::random(5, 4, 4), false},
        {"triangles and squares of order 1", errdiv_mixed, meshfix::NodeOrders::uniform(1), false},
        {"triangles of order 7, the arrays' largest", errdiv_two_triangles, meshfix::NodeOrders::uniform(7), false},
        {"parallelograms of orders 5, the arrays' largest", errdiv_squares_hanging, meshfix::NodeOrders::uniform(5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(40, 400);
        c.build(hp);
        hp.build_nodes(c.orders);
        HpMesh::randomize_zdofs(11);
        flag_boundary(hp);
        if (c.flag_material_sides) HpMesh::E(1).bcond += 20;  // side 2 of element 1
        const Field f(hp);
        int larger = 0, smaller = 0;
        for (int e : HpMesh::active()) {
            SCOPED_TRACE("element " + std::to_string(e));
            double d = -1, b = -1;
            std::string out;
            ASSERT_EQ(indicator(e, d, b, &out), -1) << out;
            EXPECT_EQ(out, "");
            const auto r = physical_indicator(hp, f, e);
            EXPECT_NEAR(d, r[0], 1e-7 * (1 + r[0]));
            EXPECT_NEAR(b, r[1], 1e-10 * (1 + r[1]));
            EXPECT_GT(r[0] + r[1], 1e-3);
            for (int k = 1; k <= HpMesh::nsides(e); ++k) {
                larger += HpMesh::E(e).neig(k) < 0;
                smaller += HpMesh::E(e).neig(k) > 0 && HpMesh::E(HpMesh::E(e).neig(k)).kindrf != 0;
            }
        }
        if (c.flag_material_sides) {
            double d = 0, b = -1;
            ASSERT_EQ(indicator(1, d, b), -1);
            EXPECT_EQ(b, 0.0);
        }
        if (c.build != errdiv_two_triangles) {
            EXPECT_GE(larger, 2);
            EXPECT_GE(smaller, 1);
        }
    }
}

// A field with zero divergence lying in every element's space, on affine elements of one
// material: its normal component is continuous, so both numbers vanish, beside hanging sides
// of both shapes too.
TEST_F(Errdiv, DivergenceFreeFieldGivesZeros) {
    for (void (*build)(HpMesh&) : {errdiv_triangles_hanging, errdiv_squares_hanging, errdiv_mixed}) {
        HpMesh hp(40, 400);
        build(hp);
        hp.build_nodes(meshfix::NodeOrders::uniform(3));
        // One material: every initial element in figure 1.
        for (int e : HpMesh::elements())
            if (HpMesh::E(e).nfather < 0) HpMesh::E(e).nfather = -(10000 + (-HpMesh::E(e).nfather) % 10000);
        flag_boundary(hp);
        ASSERT_LT(node_values_of([](Pt x) { return std::array<double, 2>{x.x * x.x - x.y * x.y + 0.5, -2 * x.x * x.y + 1}; }),
                  1e-11);
        for (int e : HpMesh::active()) {
            double d = -1, b = -1;
            ASSERT_EQ(indicator(e, d, b), -1);
            EXPECT_LT(d, 1e-11) << e;
            EXPECT_LT(b, 1e-11) << e;
        }
    }
}

// ---- elements whose maps are not affine ------------------------------------------------------

// A bilinear quadrilateral that is no parallelogram, broken into a lower and an upper half, a
// second one beside it and a triangle above that: every quadrilateral map is bilinear, and
// with bent sides every map is curved.
void errdiv_bilinear(HpMesh& hp) {
    const int Q = hp.add_initial("quadr", {{0, 0}, {1, 0}, {1.3, 1.2}, {-0.2, 0.9}}, 1);
    hp.add_initial("quadr", {{1, 0}, {2.1, 0.2}, {2.0, 1.0}, {1.3, 1.2}}, 2);
    hp.add_initial("trian", {{1.3, 1.2}, {2.0, 1.0}, {1.8, 1.9}}, 1);
    hp.refine(Q, 1);
    hp.link();
}

// ERRORD of active element E from the divergence by differences, at the points and weights of
// the indicator's own interior rule (the integrand is no polynomial on these elements).
double errord_by_differences(int e) {
    const Mapped m(e);
    std::vector<zc> u(narvel::kDivMaxDofs);
    narvel::solelmem(e, u);
    const zc eps = eps_of(e);
    double I = 0;
    auto add = [&](double xi, double eta, double w) { I += w * m.at(xi, eta).det() * std::norm(eps * m.div(u, xi, eta)); };
    if (m.o.size() == 4) {
        const int p = std::max({m.o[0], m.o[1], m.o[2], m.o[3], 1});
        const int r = narvel::cintr.IRULTRI(p + 1);
        for (int l = 1; l <= narvel::cintr.NPTRI(r); ++l)
            add(narvel::cintr.XIGAUSS(2, l, r), narvel::cintr.XIGAUSS(3, l, r), 0.5 * narvel::cintr.WAGAUSS(l, r));
    } else {
        const int ph = std::max({m.o[4] / 10, m.o[0], m.o[2], 1}), pv = std::max({m.o[4] % 10, m.o[1], m.o[3], 1});
        for (const auto& [x, wx] : itest::gauss01(ph + 2))
            for (const auto& [y, wy] : itest::gauss01(pv + 2)) add(x, y, wx * wy);
    }
    return std::sqrt(I / std::abs(eps));
}

// The area of active element E, by its own map (a 10 x 10 rule, collapsed for a triangle).
double mapped_area(int e) {
    const Mapped m(e);
    const bool tri = m.o.size() == 4;
    double A = 0;
    for (const auto& [s, ws] : itest::gauss01(10))
        for (const auto& [t, wt] : itest::gauss01(10)) A += ws * wt * (tri ? 1 - s : 1.0) * m.at(s, tri ? t * (1 - s) : t).det();
    return A;
}

class ErrdivMapped : public Errdiv {
protected:
    // One material for the fields below: every initial element in figure 1.
    void one_material() {
        for (int e : HpMesh::elements())
            if (HpMesh::E(e).nfather < 0) HpMesh::E(e).nfather = -(10000 + (-HpMesh::E(e).nfather) % 10000);
    }
};

// Fields whose divergence is known, on elements whose maps are not affine. A constant field
// lies in every element's space (the gradient of a coordinate of the map): its divergence is
// 0, on bilinear and on curved elements, and so are both numbers; the map's term is of the
// size of the field here, and the sum over the mapped functions' own derivatives alone
// misses it. The field (x, y), the gradient of (x^2 + y^2)/2, lies in the space of a bilinear
// element: its divergence is 2, so ERRORD^2 = 4 |ZEPS| times the element's area, the
// integrand then being polynomial.
TEST_F(ErrdivMapped, FieldsOfKnownDivergenceOnBilinearAndCurvedElements) {
    const struct {
        const char* name;
        double bend;  // amplitude of the random side bubbles; 0: bilinear and straight
        int p;
        bool linear;  // the field (x, y), else (0.7, -1.3)
    } cases[] = {{"bilinear, constant field", 0.0, 2, false}, {"bilinear, the field (x, y)", 0.0, 2, true},
                 {"bilinear, order 1, the field (x, y)", 0.0, 1, true}, {"curved, constant field", 0.15, 2, false},
                 {"curved, order 3, constant field", 0.15, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(40, 400);
        errdiv_bilinear(hp);
        hp.build_nodes(meshfix::NodeOrders::uniform(c.p));
        one_material();
        flag_boundary(hp);
        if (c.bend > 0) HpMesh::bend_sides(5, c.bend);
        const auto field = c.linear ? std::function<std::array<double, 2>(Pt)>([](Pt x) { return std::array<double, 2>{x.x, x.y}; })
                                    : [](Pt) { return std::array<double, 2>{0.7, -1.3}; };
        ASSERT_LT(node_values_of(field), 1e-11);
        for (int e : HpMesh::active()) {
            SCOPED_TRACE("element " + std::to_string(e));
            double d = -1, b = -1;
            ASSERT_EQ(indicator(e, d, b), -1);
            const bool quad = HpMesh::nsides(e) == 4;
            const double want = c.linear && quad ? 2.0 * std::sqrt(std::abs(eps_of(e)) * mapped_area(e)) : 0.0;
            if (c.linear && !quad) continue;  // (x, y) is in the triangle's space only while it is affine
            EXPECT_NEAR(d, want, 1e-10 * (1 + want));
            EXPECT_LT(b, 1e-10);
        }
    }
}

// Random fields on bilinear and curved elements, with hanging sides and random orders: ERRORD
// against the divergence of the mapped field by differences, at the indicator's points.
TEST_F(ErrdivMapped, AgreesWithTheDivergenceByDifferences) {
    const struct {
        const char* name;
        void (*build)(HpMesh&);
        meshfix::NodeOrders orders;
        double bend;
    } cases[] = {{"bilinear", errdiv_bilinear, meshfix::NodeOrders::random(6, 4, 4), 0.0},
                 {"bilinear and curved", errdiv_bilinear, meshfix::NodeOrders::random(7, 4, 4), 0.12},
                 {"curved triangles and squares", errdiv_mixed, meshfix::NodeOrders::random(8, 5, 4), 0.1},
                 {"curved, the arrays' largest orders", errdiv_mixed, meshfix::NodeOrders::split(5, 7, 55), 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(40, 400);
        c.build(hp);
        hp.build_nodes(c.orders);
        HpMesh::randomize_zdofs(13);
        flag_boundary(hp);
        if (c.bend > 0) HpMesh::bend_sides(9, c.bend);
        int nonaffine = 0;
        for (int e : HpMesh::active()) {
            SCOPED_TRACE("element " + std::to_string(e));
            double d = -1, b = -1;
            std::string out;
            ASSERT_EQ(indicator(e, d, b, &out), -1) << out;
            const double want = errord_by_differences(e);
            EXPECT_NEAR(d, want, 1e-6 * want);
            const Mapped m(e);
            const Mapped::At a = m.at(0.3, 0.2), z = m.at(0.6, 0.25);
            nonaffine += std::abs(a.j11 - z.j11) + std::abs(a.j12 - z.j12) + std::abs(a.j21 - z.j21) + std::abs(a.j22 - z.j22) > 1e-3;
        }
        EXPECT_GE(nonaffine, 3);
    }
}

// Both results are square roots: on a triangle of area 2 with |ZEPS| = 2, the field (x, 0)
// has ERROR2 = |ZEPS|^2 * 1 * 2 = 4 |ZEPS|, so ERRORD = 2. Without an interior side
// (boundary flags, or flag 0 with nothing across) ERRORB is 0, not 0/0.
TEST_F(Errdiv, SquareRootsAndNoInteriorSide) {
    for (int bcond : {222, 0}) {
        SCOPED_TRACE(bcond);
        HpMesh hp(10, 40);
        hp.add_initial("trian", {{0, 0}, {2, 0}, {0, 2}}, 1);
        hp.link();
        hp.build_nodes(meshfix::NodeOrders::uniform(2));
        material(1, 1, 1.0, zc(1.2, 1.6), 0.0);
        HpMesh::E(1).bcond = bcond;
        ASSERT_LT(node_values_of([](Pt x) { return std::array<double, 2>{x.x, 0.0}; }), 1e-12);
        double d = -1, b = -1;
        ASSERT_EQ(indicator(1, d, b), -1);
        EXPECT_NEAR(d, 2.0, 1e-13);
        EXPECT_EQ(b, 0.0);
    }
}

// The rules, counted in the trace: a triangle of highest order 3 takes the 16-point rule and
// 3 points per side; a quadrilateral of middle code 23 with sides 1, 2, 3, 2 takes 5 x 5
// points and 3 per side.
TEST_F(Errdiv, RuleSizes) {
    struct Case {
        const char* name;
        std::string type;
        std::vector<int> o;
        const char* interior;
        int points;
    };
    const Case cases[] = {{"triangle", "trian", {1, 3, 2, 2}, "ERRDIV  :L        ", 16},
                          {"quadrilateral", "quadr", {1, 2, 3, 2, 23}, "ERRDIV  :L2       ", 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(10, 40);
        const bool tri = c.type == "trian";
        const int nel = tri ? hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1)
                            : hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
        // A neighbour across side 2.
        if (tri) hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 1);
        else hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 1);
        hp.link();
        meshfix::NodeOrders orders;
        orders.side = [&](int e, int s, int) { return e == nel ? c.o[static_cast<std::size_t>(s - 1)] : 2; };
        orders.middle = [&](int e) { return e == nel ? c.o.back() : (tri ? 2 : 22); };
        hp.build_nodes(orders);
        ASSERT_EQ(etest::orders_of(nel), c.o);
        HpMesh::randomize_zdofs(2);
        flag_boundary(hp);
        ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
        gutil::cdbg.IPRINT(32) = -nel;
        double d = 0, b = 0;
        std::string out;
        ASSERT_EQ(indicator(nel, d, b, &out, "G\nG\nG\nG\nG\nG\n"), -1) << out;
        const std::size_t sides = out.find("ERRDIV  :ERROR2");
        ASSERT_NE(sides, std::string::npos) << out;
        EXPECT_EQ(test::count_of(out.substr(0, sides), c.interior), c.points);
        EXPECT_EQ(test::count_of(out.substr(sides), "ERRDIV  :L        "), 3);
        EXPECT_EQ(test::count_of(out, "ERRDIV  :IEDGE"), 1);
        EXPECT_TRUE(test::in_order(out, {"ERRDIV  :NEL", "ERRDIV  :NORDER", "ERRDIV  :NRDOF", "ERRDIV  :XNOD", "ERRDIV  :ZDIV",
                                         "ERRDIV  :ERROR2", "ERRDIV  :IBC", "ERRDIV  :NEIG", "ERRDIV  :NSIDE",
                                         "ERRDIV  :IEDGE", "ERRDIV  :ISUB", "ERRDIV  :ZSOLNEIG", "ERRDIV  :XILNEI",
                                         "ERRDIV  :ZE1", "ERRDIV  :ZE2", "ERRDIV  :ERRORB2"}))
            << out;
        // The trace changes nothing.
        gutil::cdbg.IPRINT(32) = 0;
        double d0 = 0, b0 = 0;
        ASSERT_EQ(indicator(nel, d0, b0), -1);
        EXPECT_EQ(d0, d);
        EXPECT_EQ(b0, b);
    }
}

// An element beyond the working arrays (a quadrilateral of orders 6: 112 E functions), or
// beside one, is refused by name before anything is read.
TEST_F(Errdiv, ElementBeyondTheArraysIsRefused) {
    HpMesh hp(10, 60);
    hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 1);
    hp.link();
    meshfix::NodeOrders orders;
    orders.side = [](int e, int, int) { return e == 1 ? 6 : 2; };
    orders.middle = [](int e) { return e == 1 ? 66 : 22; };
    hp.build_nodes(orders);
    flag_boundary(hp);
    const std::string why = narvel::errdiv_beyond(1);
    EXPECT_TRUE(test::has(why, "ELEMENT 1 OF ORDERS 6 6 6 6 66 HAS 49 GEOMETRY, 112 E AND 64 P SHAPE FUNCTIONS"))
        << why;
    EXPECT_TRUE(test::has(narvel::errdiv_beyond(2), "ELEMENT 1 OF ORDERS")) << narvel::errdiv_beyond(2);
    for (int e : {1, 2}) {
        double d = 0, b = 0;
        std::string out;
        EXPECT_EQ(indicator(e, d, b, &out), 1);
        EXPECT_TRUE(test::has(out, "errdiv: ELEMENT 1 OF ORDERS")) << out;
    }
}

// A larger neighbour that does not list the element across its side: the message, a plain
// pause, and the side integrated with the neighbour's point held at the start of its side.
// Here the broken triangle's record names the upper one across its side 1 instead of its
// diagonal, so the upper one lists the sons on side 1, not the son on the diagonal.
TEST_F(Errdiv, NeighbourNotFoundPausesAndGoesOn) {
    HpMesh hp(40, 400);
    errdiv_triangles_hanging(hp);
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
    HpMesh::randomize_zdofs(3);
    flag_boundary(hp);
    const int big = 2, son = HpMesh::E(1).sons(3);
    int side = 0;
    for (int k = 1; k <= 3; ++k)
        if (HpMesh::E(son).neig(k) == -big) side = k;
    ASSERT_NE(side, 0);
    ASSERT_EQ(HpMesh::E(1).neig(2), big);
    // Only the side on the diagonal is an interior side.
    HpMesh::E(son).bcond = 222 - 2 * (side == 1 ? 1 : side == 2 ? 10 : 100);
    double d = 0, b = 0;
    ASSERT_EQ(indicator(son, d, b), -1);
    HpMesh::E(1).neig(2) = 0;
    HpMesh::E(1).neig(1) = big;
    std::string out;
    double d2 = 0, b2 = 0;
    const int status = indicator(son, d2, b2, &out, "x\n");
    ASSERT_EQ(status, -1) << out;
    EXPECT_TRUE(test::in_order(out, {" ERRESTB: neighbor not found ?\n", " errdiv: type a line to go on\n"})) << out;
    EXPECT_EQ(d2, d);
    EXPECT_NE(b2, b);
    // The jump against the neighbour's field at the start of its side on the diagonal.
    const Field f(hp);
    const auto [a, e] = hp.side_ends(son, side);
    int bside = 0;
    for (int k = 1; k <= 3; ++k)
        if (HpMesh::part_of(a, e, hp.side_ends(big, k).first, hp.side_ends(big, k).second)) bside = k;
    ASSERT_NE(bside, 0);
    const Pt start = hp.side_ends(big, bside).first;
    const double len = meshfix::dist(a, e);
    const Pt n = {(e.y - a.y) / len, -(e.x - a.x) / len};
    const zc eps = eps_of(son), epsn = eps_of(big);
    const auto E2 = f.at(big, start);
    double B = 0;
    for (const auto& [t, w] : itest::gauss01(2)) {
        const auto E1 = f.at(son, {a.x + t * (e.x - a.x), a.y + t * (e.y - a.y)});
        B += w * len * std::norm(eps * (E1[0] * n.x + E1[1] * n.y) - epsn * (E2[0] * n.x + E2[1] * n.y));
    }
    EXPECT_NEAR(b2, std::sqrt(B / len / std::abs(eps)), 1e-10);
    // Without an answer at the terminal the pause goes on, with the same indicator.
    double d3 = 0, b3 = 0;
    EXPECT_EQ(indicator(son, d3, b3, &out), -1);
    EXPECT_EQ(b3, b2);
}

}  // namespace
