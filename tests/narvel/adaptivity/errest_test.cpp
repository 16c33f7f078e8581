// The neighbour fluxes (get_flux_t, get_flux_q) and the estimate (errest): fluxes against the
// residual of the solve's element integrals; estimates of fields of the element space; the
// local problem read back out of its block after the solve (its right-hand side and solution).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "errest_fixture.hpp"
#include "ffld/narvel_cards.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "support/text_search.hpp"

namespace {

using etest::HpMesh;
using etest::Pt;
using etest::zc;

// Every actual node holds the values of VALUES (E dofs), its other dofs 0.
void set_all_zdofs(const std::map<std::pair<int, int>, zc>& values) {
    auto& ds = narvel::data_structure2D;
    for (int k = 1; k <= ds.NRNODS; ++k) {
        auto& node = ds.NODES(k);
        for (int j = 1; j <= node.zdofs.cols(); ++j) {
            const auto it = values.find({k, j});
            node.zdofs(1, j) = it == values.end() ? zc(0.0) : it->second;
        }
    }
}

// Two triangles on the unit square, the lower one broken into four: two of its sons lie on
// halves of the upper triangle's side.
void triangles_hanging(HpMesh& hp) {
    const int A = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
    hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 1);
    hp.refine(A, 4);
    hp.link();
}
// Two squares on [0, 2] x [0, 1], the left one broken into a lower and an upper half.
void squares_hanging(HpMesh& hp) {
    const int P = hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 1);
    hp.refine(P, 1);
    hp.link();
}
// Triangles on the unit square (the lower one broken), a square on [1, 2] x [0, 1] broken
// into a lower and an upper half, both on halves of the upper triangle's side x = 1.
void mixed_hanging(HpMesh& hp) {
    const int A = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
    hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 1);
    const int C = hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 1);
    hp.refine(A, 4);
    hp.refine(C, 1);
    hp.link();
}

class Errest : public etest::Estimator {};

// The flux of an element on a side is the residual of its E rows there (the solve's element
// integrals with its current dofs, E columns only, on an affine element) divided by the side's one-dimensional mass
// matrix; both routines give it. Rows of triangle side 2 start after side 1's, those of
// quadrilateral side 4 after sides 1 to 3; a side of order 1 has two coefficients.
TEST_F(Errest, FluxIsTheSideResidualInTheSidesFunctions) {
    struct Case {
        const char* name;
        std::string type;
        std::vector<Pt> v;
        std::vector<int> o;
        int side;
    };
    const Case cases[] = {
        {"triangle side 2", "trian", {{0.1, 0.0}, {1.2, 0.3}, {0.4, 0.9}}, {2, 3, 1, 3}, 2},
        {"triangle side 3 of order 1", "trian", {{0.1, 0.0}, {1.2, 0.3}, {0.4, 0.9}}, {2, 3, 1, 3}, 3},
        {"quadrilateral side 4", "quadr", {{0.0, 0.0}, {1.0, 0.1}, {1.2, 1.1}, {0.2, 1.0}}, {2, 1, 3, 2, 23}, 4},
        {"quadrilateral side 1", "quadr", {{0.0, 0.0}, {1.0, 0.1}, {1.2, 1.1}, {0.2, 1.0}}, {2, 1, 3, 2, 23}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(10, 40);
        const int nel = hp.add_initial(c.type, c.v, 1);
        hp.link();
        meshfix::NodeOrders orders;
        orders.side = [&c](int, int s, int) { return c.o[static_cast<std::size_t>(s - 1)]; };
        orders.middle = [&c](int) { return c.o.back(); };
        hp.build_nodes(orders);
        HpMesh::randomize_zdofs(5);
        // A polynomial source: the two routines' quadrature rules both integrate it exactly.
        narvel::cexactem.IPROB = 8;
        narvel::comega.OMEGA = 1.3;
        material(1, 1, zc(1.5, 0.1), zc(2.0, -0.2), 0.3), material(1, 2, zc(1.5, 0.1), zc(2.0, -0.2), 0.3);

        std::array<zc, 10> ft{}, fq{};
        narvel::get_flux_t(nel, c.side, ft);
        narvel::get_flux_q(nel, c.side, fq);
        EXPECT_EQ(ft, fq);

        const itest::System s = integrate(nel, false);
        const etest::Counts n = etest::counts(c.o);
        std::vector<zc> u(300);
        narvel::solelmem(nel, u);
        int off = 0;
        for (int k = 1; k < c.side; ++k) off += c.o[static_cast<std::size_t>(k - 1)] + 1;
        const int p = c.o[static_cast<std::size_t>(c.side - 1)];
        std::vector<zc> r;
        for (int i = 1; i <= p + 1; ++i) {
            zc v = -s.b[static_cast<std::size_t>(off + i - 1)];
            for (int j = 1; j <= n.ne; ++j) v += s.a(off + i, j) * u[static_cast<std::size_t>(j - 1)];
            r.push_back(v);
        }
        std::vector<double> M(static_cast<std::size_t>((p + 1) * (p + 1)), 0.0);
        for (const auto& [x, w] : itest::gauss01(10)) {
            const auto f = etest::side_functions(p, x);
            for (int i = 0; i <= p; ++i)
                for (int j = 0; j <= p; ++j) M[static_cast<std::size_t>(i * (p + 1) + j)] += w * f[static_cast<std::size_t>(i)] * f[static_cast<std::size_t>(j)];
        }
        const auto ref = test::dense_solve<zc>(p + 1, [&](int i, int j) { return M[static_cast<std::size_t>(i * (p + 1) + j)]; }, r);
        EXPECT_LT(test::rel_diff(std::vector<zc>(ft.begin(), ft.begin() + p + 1), ref), 1e-11);
        EXPECT_GT(std::abs(ref[0]), 1e-3);
        for (int i = p + 2; i <= 10; ++i) EXPECT_EQ(ft[static_cast<std::size_t>(i - 1)], zc(0.0)) << i;
    }
}

// An element whose side rows have no residual has no flux: no source and no field.
TEST_F(Errest, NoResidualGivesNoFlux) {
    HpMesh hp(10, 40);
    triangles_hanging(hp);
    hp.build_nodes(meshfix::NodeOrders::uniform(3));
    std::array<zc, 10> f{};
    f.fill(7.0);
    narvel::get_flux_t(2, 3, f);
    for (const zc& v : f) EXPECT_EQ(v, zc(0.0));
}

// The field of problem 9 (degree 4) lies in the spaces of order 4: with its own values in every
// node, Dirichlet data on y = 0 and natural data elsewhere (ZMU = 2, so the natural datum is
// curl E / ZMU), every element's estimate vanishes up to round-off, also beside larger
// neighbours of both shapes, whose fluxes take the reversal and the restriction to halves.
TEST_F(Errest, FieldOfTheElementSpaceHasNoError) {
    struct Case {
        const char* name;
        void (*build)(HpMesh&);
        double width;
    };
    const Case cases[] = {{"triangles", triangles_hanging, 1.0},
                          {"squares", squares_hanging, 2.0},
                          {"triangles and squares", mixed_hanging, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(40, 400);
        c.build(hp);
        hp.build_nodes(meshfix::NodeOrders::uniform(4));
        material(1, 1, 2.0, zc(3.0, 0.5), 0.0), material(1, 2, 2.0, zc(3.0, 0.5), 0.0);
        narvel::comega.OMEGA = 1.7;
        narvel::cexactem.IPROB = 9;
        stest::set_flags(hp, [](Pt a, Pt b) { return std::abs(a.y) < 1e-12 && std::abs(b.y) < 1e-12 ? 1 : 2; });
        stest::mark_dirichlet();
        std::map<std::pair<int, int>, zc> values;
        ASSERT_LT(stest::exact_node_values(hp, values), 1e-11);
        set_all_zdofs(values);

        // The energy norm of the field over [0, width] x [0, 1].
        double norm2 = 0;
        const auto rule = itest::gauss01(10);
        for (const auto& [s, ws] : rule)
            for (const auto& [t, wt] : rule) {
                const double u = c.width * s + 2.0, v = t + 2.0, r2 = u * u + v * v, q = 4.0 / 3.0;
                const double E1 = r2 * r2, E2 = -(4.0 * u * u + q * v * v) * u * v;
                const double curl = -(12.0 * u * u + q * v * v) * v - 4.0 * v * r2;
                norm2 += c.width * ws * wt * (E1 * E1 + E2 * E2 + curl * curl);
            }
        int beside_larger = 0;
        for (int e : HpMesh::active()) {
            for (int k = 1; k <= HpMesh::nsides(e); ++k) beside_larger += HpMesh::E(e).neig(k) < 0;
            double err = -1;
            std::string out;
            ASSERT_EQ(estimate(e, err, &out), -1) << out;
            EXPECT_GE(err, 0.0);
            EXPECT_LT(err, 1e-10 * std::sqrt(norm2)) << "element " << e;
        }
        EXPECT_GE(beside_larger, 2);
    }
}

// Beside a larger neighbour the neighbour's flux, turned to the element's direction and
// restricted to the half it covers, loads only the top function of the enriched side. Here the
// small elements hold no field and only the neighbour's interior has values, so every other
// row of the local right-hand side is zero, and the top row is minus the moment of the
// neighbour's flux polynomial, evaluated at the matching points of its side, against the top
// side function.
TEST_F(Errest, LargerNeighbourLoadsOnlyTheTopSideFunction) {
    struct Case {
        const char* name;
        void (*build)(HpMesh&);
        int order;
    };
    const Case cases[] = {{"triangles of order 4", triangles_hanging, 4}, {"squares of order 5", squares_hanging, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(40, 400);
        c.build(hp);
        hp.build_nodes(meshfix::NodeOrders::uniform(c.order));
        narvel::comega.OMEGA = 1.2;
        material(1, 1, 1.0, 2.0, 0.0), material(1, 2, 1.0, 2.0, 0.0);
        int checked = 0, first_halves = 0;
        for (int e : HpMesh::active()) {
            const int n = HpMesh::nsides(e);
            for (int k = 1; k <= n; ++k) {
                const int big = -HpMesh::E(e).neig(k);
                if (big <= 0) continue;
                // Only the neighbour's middle node has values.
                auto& ds = narvel::data_structure2D;
                for (int m = 1; m <= ds.NRNODS; ++m)
                    for (int j = 1; j <= ds.NODES(m).zdofs.cols(); ++j) ds.NODES(m).zdofs(1, j) = 0.0;
                auto& mid = ds.NODES(HpMesh::E(big).nodes(HpMesh::nsides(big) == 3 ? 7 : 9)).zdofs;
                std::mt19937 gen(static_cast<unsigned>(e));
                std::uniform_real_distribution<double> d(-1.0, 1.0);
                for (int j = 1; j <= mid.cols(); ++j) mid(1, j) = zc(d(gen), d(gen));

                double err = 0;
                std::string out;
                ASSERT_EQ(estimate(e, err, &out), -1) << out;
                const std::vector<int> om = etest::enriched(e);
                const int N = etest::counts(om).n();
                const auto rhs = n == 3 ? etest::rhs_before_solve(narvel::cerrest_t, N) : etest::rhs_before_solve(narvel::cerrest_q, N);
                int nam = 0;
                for (int m = 1; m < k; ++m) nam += om[static_cast<std::size_t>(m - 1)] + 1;
                const int pm = om[static_cast<std::size_t>(k - 1)];
                const int top = nam + pm + 1;

                // The neighbour's side along side k, its flux there and its order.
                const auto [a, b] = hp.side_ends(e, k);
                int bs = 0;
                for (int t = 1; t <= HpMesh::nsides(big); ++t) {
                    const auto [cc, dd] = hp.side_ends(big, t);
                    if (HpMesh::part_of(a, b, cc, dd)) bs = t;
                }
                ASSERT_NE(bs, 0);
                const auto [cc, dd] = hp.side_ends(big, bs);
                std::array<zc, 10> f{};
                narvel::get_flux_q(big, bs, f);
                const int pb = etest::orders_of(big)[static_cast<std::size_t>(bs - 1)];
                zc expect = 0.0;
                for (const auto& [s, w] : itest::gauss01(10)) {
                    const Pt x = {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)};
                    const double L2 = (dd.x - cc.x) * (dd.x - cc.x) + (dd.y - cc.y) * (dd.y - cc.y);
                    const double t = ((x.x - cc.x) * (dd.x - cc.x) + (x.y - cc.y) * (dd.y - cc.y)) / L2;
                    const auto psi = etest::side_functions(pb, t);
                    zc G = 0.0;
                    for (int j = 0; j <= pb; ++j) G += f[static_cast<std::size_t>(j)] * psi[static_cast<std::size_t>(j)];
                    expect -= w * G * etest::side_functions(pm, s)[static_cast<std::size_t>(pm)];
                }
                ASSERT_GT(std::abs(expect), 1e-4);
                EXPECT_LT(std::abs(rhs[static_cast<std::size_t>(top - 1)] - expect), 1e-11 * std::abs(expect));
                for (int i = 1; i <= N; ++i) {
                    if (i == top) continue;
                    EXPECT_LT(std::abs(rhs[static_cast<std::size_t>(i - 1)]), 1e-12 * std::abs(expect)) << i;
                }
                EXPECT_GT(err, 0.0);
                ++checked;
                first_halves += HpMesh::E(e).nodes(k) > 0;
            }
        }
        EXPECT_EQ(checked, 2);
        EXPECT_EQ(first_halves, 1);
    }
}

// The penalty on vertex 1's multiplier is there exactly when no side is a Dirichlet side; with
// one that does not touch vertex 1 the local problem is solvable without it.
TEST_F(Errest, PenaltyOnlyWithoutDirichletSides) {
    struct Case {
        const char* name;
        std::string type;
        int bcond;
        bool penalty;
    };
    const Case cases[] = {{"triangle, no Dirichlet side", "trian", 0, true},
                          {"triangle, Dirichlet side 2", "trian", 10, false},
                          {"triangle, Dirichlet side 1, natural side 3", "trian", 201, false},
                          {"square, no Dirichlet side", "quadr", 2020, true},
                          {"square, Dirichlet side 3", "quadr", 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HpMesh hp(10, 40);
        const bool tri = c.type == "trian";
        const int nel = tri ? hp.add_initial("trian", {{0, 0}, {1, 0.1}, {0.2, 1}}, 1)
                            : hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
        hp.link();
        hp.build_nodes(meshfix::NodeOrders::uniform(2));
        HpMesh::randomize_zdofs(3);
        HpMesh::E(nel).bcond = c.bcond;
        stest::mark_dirichlet();
        narvel::cexactem.IPROB = 7;
        narvel::comega.OMEGA = 1.5;
        double err = 0;
        std::string out;
        ASSERT_EQ(estimate(nel, err, &out), -1) << out;
        EXPECT_GT(err, 0.0);
        const int nem = etest::counts(etest::enriched(nel)).ne;
        const double d = tri ? narvel::cerrest_t.ARMOD[static_cast<std::size_t>(nem + nem * narvel::kLdErrestT)]
                             : narvel::cerrest_q.ARMOD[static_cast<std::size_t>(nem + nem * narvel::kLdErrestQ)];
        if (c.penalty) {
            EXPECT_GT(d, 1e29);
        } else {
            EXPECT_LT(std::abs(d), 1e3);
        }
    }
}

// Dirichlet sides keep their order and their dofs are held: the local solution is zero on
// their E and P dofs, also on sides that run against their nodes' direction.
TEST_F(Errest, LocalSolutionVanishesOnDirichletSides) {
    for (bool tri : {true, false}) {
        SCOPED_TRACE(tri ? "triangles" : "squares");
        HpMesh hp(10, 40);
        if (tri) {
            hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
            hp.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}}, 1);
        } else {
            hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
            hp.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 1);
        }
        hp.link();
        hp.build_nodes(meshfix::NodeOrders::uniform(3));
        HpMesh::randomize_zdofs(9);
        stest::set_flags(hp, [](Pt, Pt) { return 1; });
        stest::mark_dirichlet();
        narvel::cexactem.IPROB = 7;
        narvel::comega.OMEGA = 1.5;
        int reversed = 0;
        for (int e : HpMesh::active()) {
            double err = 0;
            std::string out;
            ASSERT_EQ(estimate(e, err, &out), -1) << out;
            const std::vector<int> om = etest::enriched(e);
            const etest::Counts cm = etest::counts(om);
            const auto z = tri ? etest::local_solution(narvel::cerrest_t, cm.n()) : etest::local_solution(narvel::cerrest_q, cm.n());
            double zmax = 0;
            for (const zc& v : z) zmax = std::max(zmax, std::abs(v));
            ASSERT_GT(zmax, 1e-6);
            const int n = HpMesh::nsides(e);
            int eoff = 0, poff = cm.ne + n, flags = HpMesh::E(e).bcond;
            for (int k = 1; k <= n; ++k, flags /= 10) {
                const int p = om[static_cast<std::size_t>(k - 1)];
                if (flags % 10 == 1) {
                    reversed += HpMesh::E(e).nodes(k) > HpMesh::E(e).nodes(k % n + 1);
                    std::vector<int> dofs = {cm.ne + k, cm.ne + k % n + 1};
                    for (int m = 1; m <= p + 1; ++m) dofs.push_back(eoff + m);
                    for (int m = 1; m <= p; ++m) dofs.push_back(poff + m);
                    for (int dof : dofs) EXPECT_LT(std::abs(z[static_cast<std::size_t>(dof - 1)]), 1e-13 * zmax) << k << " " << dof;
                }
                eoff += p + 1;
                poff += p;
            }
        }
        EXPECT_GE(reversed, 1);
    }
}

// A triangle at OMEGA = 0 has local problems that can be solved (its real form couples with
// ZEPS); no message.
TEST_F(Errest, StaticTriangleIsEstimated) {
    HpMesh hp(10, 40);
    triangles_hanging(hp);
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
    HpMesh::randomize_zdofs(4);
    narvel::comega.OMEGA = 0.0;
    for (int e : HpMesh::active()) {
        double err = -1;
        std::string out;
        ASSERT_EQ(estimate(e, err, &out), -1) << out;
        EXPECT_EQ(out, "");
        EXPECT_GT(err, 0.0);
        EXPECT_TRUE(std::isfinite(err));
    }
}

// Bad input: another element type, a singular local matrix (purely imaginary ZMU and ZEPS
// leave the real form without its E-E block), an element beyond the estimator's orders.
TEST_F(Errest, BadInputStopsTheRun) {
    {
        HpMesh hp(10, 40);
        const int nel = hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1);
        hp.link();
        hp.build_nodes(meshfix::NodeOrders::uniform(2));
        HpMesh::E(nel).type = "hexag";
        double err = 0;
        std::string out;
        EXPECT_EQ(estimate(nel, err, &out), 1);
        EXPECT_NE(out.find("errest: ELEMENT"), std::string::npos) << out;
        EXPECT_NE(out.find("hexag"), std::string::npos) << out;
    }
    {
        HpMesh hp(10, 40);
        const int nel = hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
        hp.link();
        hp.build_nodes(meshfix::NodeOrders::uniform(2));
        material(1, 2, zc(0.0, 1.0), zc(0.0, 1.0), 0.0);
        narvel::comega.OMEGA = 1.0;
        double err = 0;
        std::string out;
        EXPECT_EQ(estimate(nel, err, &out), 1);
        EXPECT_EQ(out.find("\n reduction failed due to small pivot\n equation no.    1 pivot  0.000E+00\n"), 0u) << out;
    }
    for (const std::string type : {"trian", "quadr"}) {
        SCOPED_TRACE(type);
        HpMesh hp(10, 400);
        const int nel = type == "trian" ? hp.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1)
                                        : hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
        hp.link();
        hp.build_nodes(meshfix::NodeOrders::split(narvel::kMaxOrderErrest + 1, narvel::kMaxOrderErrest + 1, 88));
        double err = 0;
        std::string out;
        EXPECT_EQ(estimate(nel, err, &out), 1);
        const std::string orders = type == "trian" ? " 8 8 8 8" : " 8 8 8 8 88";
        EXPECT_NE(out.find("errest: ELEMENT " + std::to_string(nel) + " OF ORDERS" + orders), std::string::npos) << out;
        EXPECT_EQ(narvel::errest_beyond(nel) + "\n", out);
    }
    // A larger neighbour whose problem does not fit the triangles' flux buffer: a square of
    // orders 6 (176 dofs, 165 fit) beside the sons of a broken triangle. The square itself
    // can be estimated.
    {
        HpMesh hp(10, 400);
        const int Q = hp.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
        const int A = hp.add_initial("trian", {{1, 0}, {2, 0}, {1, 1}}, 1);
        hp.refine(A, 4);
        hp.link();
        hp.build_nodes(meshfix::NodeOrders::uniform(6));
        EXPECT_EQ(narvel::errest_beyond(Q), "");
        int refused = 0;
        for (int e : HpMesh::active()) {
            if (e == Q) continue;
            const std::string why = narvel::errest_beyond(e);
            double err = 0;
            std::string out;
            if (why.empty()) {
                EXPECT_EQ(estimate(e, err, &out), -1) << out;
                continue;
            }
            ++refused;
            EXPECT_EQ(why, " errest: ELEMENT " + std::to_string(e) + ": ITS LARGER NEIGHBOUR " + std::to_string(Q) +
                               " OF ORDERS 6 6 6 6 66 IS BEYOND THE ESTIMATOR: ORDERS 1 TO 7, AT MOST 176 LOCAL AND "
                               "165 NEIGHBOUR DEGREES OF FREEDOM");
            EXPECT_EQ(estimate(e, err, &out), 1);
            EXPECT_EQ(out, why + "\n");
        }
        EXPECT_EQ(refused, 2);
    }
}

}  // namespace

namespace {

class ErrestTrace : public etest::Estimator {};

// errest_q traces under "ERREST" (switch 1 or minus the element) and the trace changes nothing;
// errest_t has no trace.
TEST_F(ErrestTrace, QuadrilateralTracesItsLocalProblem) {
    HpMesh hp(40, 400);
    squares_hanging(hp);
    hp.build_nodes(meshfix::NodeOrders::uniform(2));
    HpMesh::randomize_zdofs(6);
    narvel::cexactem.IPROB = 7;
    narvel::comega.OMEGA = 1.5;
    // A small square beside the larger one.
    int small = 0;
    for (int e : HpMesh::active())
        for (int k = 1; k <= 4; ++k)
            if (HpMesh::E(e).neig(k) < 0) small = e;
    ASSERT_NE(small, 0);
    double plain = 0;
    std::string out;
    ASSERT_EQ(estimate(small, plain, &out), -1);
    EXPECT_EQ(out, "");

    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    gutil::cdbg.IPRINT(32) = -small;
    std::string go_cards;
    for (int i = 0; i < 10; ++i) go_cards += "G\n";
    double traced = 0;
    ASSERT_EQ(estimate(small, traced, &out, go_cards), -1) << out;
    EXPECT_EQ(traced, plain);
    EXPECT_TRUE(test::in_order(out, {"ERREST  :NEL", "ERREST  :NORDER", "ERREST  :NEIG", "ERREST  :ZFLUXBIG", "ERREST  :IBC",
                                     "ERREST  :NORDERM", "ERREST  :NRDOFE", "ERREST  :NRDOFEM", "ERREST  :NRDOFM",
                                     "ERREST  :NA", "ERREST  :NAM", "ERREST  :NDOFE", "ERREST  :NDOFEM", "ERREST  :ZSOL",
                                     "ERREST  :ZSOLM", "ERREST  :ZRHS", "ERREST  :K1", "ERREST  :ZTEMP1", "ERREST  :ZTEMP2",
                                     "ERREST  :ZZZ", "ERREST  :ZRESLOAD", "ERREST  :ZFLUX", "LOCAL PROBLEM SOLVED WITH...",
                                     "ERREST  :ZRHS", "SOLUTION...", "ERREST  :ZSOL", "ERREST  :ZERROR"}))
        << out;
    // Another element, and the triangles' estimator, print nothing.
    for (int e : HpMesh::active()) {
        if (e == small) continue;
        ASSERT_EQ(estimate(e, traced, &out), -1);
        EXPECT_EQ(out, "") << e;
    }
}

}  // namespace
