// The local enriched problem: a field of every element's space that solves the problem leaves
// no residual (on rectangles, parallelograms and curved elements, with hanging nodes, so that a
// wrong side, normal, neighbour half or length factor shows); the rules of the sides; which
// rows each routine touches; where the neighbours' points lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/dense_ref.hpp"
#include "estimator_fixture.hpp"

namespace {

struct LocalProblemTest : test::EstimatorTest {};

using Poly = test::Poly;

// A random polynomial of degree P in x and in y (TOTAL: of total degree P only).
Poly random_poly(std::mt19937& rng, int P, bool TOTAL) {
    std::uniform_real_distribution<double> u(-1, 1);
    Poly p;
    for (int a = 0; a <= P; ++a)
        for (int b = 0; b <= P; ++b)
            if (!TOTAL || a + b <= P) p.K[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = u(rng);
    return p;
}

// A map that curves the unit squares of the builder: its images of the side nodes leave the
// straight lines, while every node keeps a single place (neighbours share their sides).
test::PointMap bent() {
    return [](double x, double y) {
        return std::array<double, 2>{x + 0.08 * std::sin(1.3 * y) + 0.05 * x * y, y + 0.06 * std::cos(0.9 * x) * x};
    };
}

struct ZeroCase {
    const char* name;
    int order;          // side and interior orders of the mesh
    int field;          // 0: degree `order` in x and y; 1: total degree `order`; 2: linear
    test::PointMap map;
    std::array<int, 4> sides;  // boundary numbers (1 .. 4 Lobatto kinds, 5 .. 8 Gauss-Legendre)
};

// With the data of the problem a field solves, the field of every element's space leaves a local
// right-hand side of 0 on every element, the local solution is 0 and so is the error form.
TEST_F(LocalProblemTest, AFieldOfTheSpaceThatSolvesTheProblemLeavesNoResidual) {
    const ZeroCase cases[] = {
        {"rectangles order 1", 1, 0, {}, {1, 2, 3, 4}},
        {"rectangles order 2", 2, 0, {}, {1, 2, 3, 4}},
        {"rectangles order 3", 3, 0, {}, {1, 2, 3, 4}},
        {"rectangles order 4", 4, 0, {}, {1, 2, 3, 4}},
        {"stretched order 3", 3, 0, test::maps::stretched(0.7, 1.9), {5, 6, 7, 8}},
        {"parallelograms order 2", 2, 1, test::maps::affine(1.1, 0.45, -0.3, 0.8, 2, -1), {1, 2, 3, 4}},
        {"parallelograms order 4", 4, 1, test::maps::affine(0.9, -0.5, 0.35, 1.2), {5, 6, 7, 8}},
        {"curved order 2", 2, 2, bent(), {5, 6, 7, 8}},
        {"curved order 3", 3, 2, bent(), {5, 6, 7, 8}},
    };
    std::mt19937 rng(93);
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto mesh = test::BostraMesh::rectangle(3, 3, {.side = c.order, .interior = c.order}, c.sides);
        mesh.hand_over(c.map);
        // Hanging nodes on every side number: the middle element into four, then one of its sons.
        ASSERT_TRUE(mesh.split4(5));
        ASSERT_TRUE(mesh.refine(mesh.active()[5], 1));
        bostra::ceqsys.NREQNS = 4;
        bostra::ceqsys.MAXNREQNS = 4;
        std::array<Poly, 4> fields;
        for (int I = 0; I < 4; ++I) {
            if (c.field == 2) {
                std::uniform_real_distribution<double> u(-1, 1);
                fields[static_cast<std::size_t>(I)].K[0][0] = u(rng);
                fields[static_cast<std::size_t>(I)].K[1][0] = u(rng);
                fields[static_cast<std::size_t>(I)].K[0][1] = u(rng);
            } else {
                fields[static_cast<std::size_t>(I)] = random_poly(rng, c.order, c.field == 1);
            }
            const Poly& f = fields[static_cast<std::size_t>(I)];
            test::set_mapped_field(mesh, bostra::cunew.UNEW.view().col(I + 1), [&](double x, double y) { return f.at(x, y).u; });
            test::set_mapped_field(mesh, bostra::cuold.UOLD.view().col(I + 1),
                                   [&](double x, double y) { return 1 + 0.1 * f.at(x, y).u; });
        }
        problem.kappa = 0.8;
        problem.d1 = 0.3;
        problem.d2 = -0.7;
        problem.g = 0.4;
        problem.cmat = {{{2, 0.5, 0, 0.1}, {0, 1.5, 0.2, 0}, {0.3, 0, 1, 0}, {0, 0, -0.2, 2.5}}};
        problem.field = [&](int I, double x, double y) { return fields[static_cast<std::size_t>(I - 1)].at(x, y); };
        problem.smat = {{{2, 0.1, 0, 0}, {0.1, 1, 0, 0}, {0, 0, 1, 0.3}, {0, 0, 0.3, 1}}};

        int hanging = 0;
        for (int NEL : mesh.active()) {
            SCOPED_TRACE(NEL);
            const auto nb = mesh.neighbours(NEL);
            for (int s = 0; s < 4; ++s) hanging += nb[static_cast<std::size_t>(s + 4)] != 0;
            test::LocalProblem lp;
            lp.load(NEL);
            lp.add(1);
            const double scale = std::max(1.0, lp.max_rhs());
            lp.add(2);
            lp.add(3);
            lp.add(4);
            EXPECT_LT(lp.max_rhs(), 1e-11 * scale);
            const int n = lp.n();
            std::vector<double> b(static_cast<std::size_t>(n));
            for (int i = 1; i <= n; ++i) b[static_cast<std::size_t>(i - 1)] = lp.RHS(i);
            const auto FIERR = test::dense_solve(n, [&](int i, int j) { return lp.A(i + 1, j + 1); }, b);
            double fmax = 0;
            for (double v : FIERR) fmax = std::max(fmax, std::fabs(v));
            EXPECT_LT(fmax, 1e-9 * scale);
            lp.load(NEL);
            bostra::cboint.IBOINT = 1;
            double ERR = -1;
            bostra::errcon(lp.nord(), std::as_const(lp.XYEL).view(), rt::fvec<const double>(FIERR.data(), n), ERR);
            bostra::cboint.IBOINT = 0;
            EXPECT_LT(std::fabs(ERR), 1e-16 * scale * scale);
        }
        EXPECT_GT(hanging, 0);
    }
}

// Counts of the spies per side: the rule of a side depends on its order only (3 points up to
// order 1, 10 at order 8), the interior rule never on the interior order, and a boundary side of
// kind 1 to 4 gets one Lobatto point fewer while the error is evaluated.
TEST_F(LocalProblemTest, Rules) {
    struct Case {
        int side, interior;
        std::array<int, 4> sides;
        int interior_points, shared_points, boundary_points, error_boundary_points;
    };
    const Case cases[] = {
        {0, 8, {1, 2, 3, 4}, 9, 3, 3, 2},  {1, 8, {1, 2, 3, 4}, 9, 3, 3, 2},   {2, 1, {1, 2, 3, 4}, 16, 4, 4, 3},
        {8, 1, {1, 2, 3, 4}, 100, 10, 10, 9}, {8, 2, {5, 6, 7, 8}, 100, 10, 10, 10}, {1, 1, {6, 7, 8, 9}, 9, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("side order " + std::to_string(c.side) + " interior " + std::to_string(c.interior));
        SetUp();
        auto mesh = test::BostraMesh::rectangle(2, 1, {.side = c.side, .interior = c.interior}, c.sides);
        mesh.hand_over();
        bostra::ceqsys.NREQNS = 2;
        bostra::ceqsys.MAXNREQNS = 2;
        test::LocalProblem lp;
        lp.load(1);
        problem.clear_calls();
        lp.add(1);
        EXPECT_EQ(static_cast<int>(problem.mcoeff_calls.size()), c.interior_points);
        problem.clear_calls();
        lp.add(2);
        // Element 1 has three boundary sides, 1, 3 and 4, one rule each.
        ASSERT_EQ(problem.bointg_calls.size(), 3u);
        EXPECT_EQ(static_cast<int>(problem.bcoeff_calls.size()), 3 * c.boundary_points);
        for (const auto& b : problem.bcoeff_calls) EXPECT_NE(b.IS, 2);
        problem.clear_calls();
        lp.add(3);
        EXPECT_EQ(static_cast<int>(problem.mcoeff_calls.size()), c.shared_points);
        for (const auto& m : problem.mcoeff_calls) {
            EXPECT_EQ(m.IJNT, 2);  // the side
            EXPECT_EQ(m.XI, 1.0);
        }
        problem.clear_calls();
        lp.add(4);
        EXPECT_EQ(static_cast<int>(problem.mcoeff_calls.size()), c.shared_points);
        for (const auto& m : problem.mcoeff_calls) {
            EXPECT_EQ(m.NEL, 2);   // the neighbour's data
            EXPECT_EQ(m.IJNT, 4);  // its side
            EXPECT_EQ(m.XI, -1.0);
        }
        // The error form: the interior rule again, fewer Lobatto points on the boundary.
        lp.load(1);
        problem.clear_calls();
        bostra::cboint.IBOINT = 1;
        std::vector<double> FIERR(static_cast<std::size_t>(lp.n()), 0.0);
        double ERR = 0;
        bostra::errconb(lp.nord(), std::as_const(lp.XYEL).view(), rt::fvec<const double>(FIERR.data(), lp.n()), ERR);
        bostra::cboint.IBOINT = 0;
        EXPECT_EQ(static_cast<int>(problem.bcoeff_calls.size()), 3 * c.error_boundary_points);
    }
}

// Boundary sides get only boundary terms, in their side function's rows and columns; shared
// sides only neighbour terms; the bubbles only interior terms.
TEST_F(LocalProblemTest, EachRoutineTouchesItsOwnRows) {
    auto mesh = test::BostraMesh::rectangle(3, 1, {.side = 3, .interior = 4}, {5, 6, 7, 8});
    mesh.hand_over(test::maps::affine(1, 0.2, 0.1, 1.3));
    bostra::ceqsys.NREQNS = 3;
    bostra::ceqsys.MAXNREQNS = 4;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int L = 1; L <= 4; ++L)
        for (int i = 1; i <= 200; ++i) {
            bostra::cunew.UNEW(i, L) = u(rng);
            bostra::cuold.UOLD(i, L) = 1 + 0.1 * u(rng);
        }
    problem.d1 = 0.6;
    problem.d2 = 0.2;
    problem.g = 0.5;
    problem.btt = 0.3;
    problem.btu = 0.2;
    problem.but = -0.1;
    problem.buu = 1.1;
    problem.field = [](int I, double x, double y) { return test::FieldAt{I * x * y, I * y, I * x, 0}; };
    // Element 2 lies between 1 and 3: sides 2 and 4 shared, 1 and 3 on the boundary.
    test::LocalProblem lp;
    lp.load(2);
    const int NB = lp.NB, n = lp.n();
    ASSERT_EQ(NB, 2 * 4 + 3);
    auto side_of = [&](int row) { return (row - 1) % NB + 1; };  // 1 .. 4 side functions, then bubbles
    for (int w = 1; w <= 4; ++w) {
        lp.A.fill(0);
        lp.RHS.fill(0);
        lp.add(w);
        std::set<int> rows, cols;
        for (int i = 1; i <= n; ++i) {
            if (lp.RHS(i) != 0) rows.insert(side_of(i));
            for (int j = 1; j <= n; ++j)
                if (lp.A(i, j) != 0) {
                    rows.insert(side_of(i));
                    cols.insert(side_of(j));
                    if (w >= 2) {
                        EXPECT_EQ(side_of(i), side_of(j));
                    }
                }
        }
        SCOPED_TRACE(w);
        if (w == 1) {
            EXPECT_EQ(rows.size(), static_cast<std::size_t>(NB));
        } else if (w == 2) {
            EXPECT_EQ(rows, (std::set<int>{1, 3}));
            EXPECT_EQ(cols, (std::set<int>{1, 3}));
        } else {
            EXPECT_EQ(rows, (std::set<int>{2, 4}));
            EXPECT_EQ(cols, w == 3 ? (std::set<int>{2, 4}) : std::set<int>{});  // delemb2 adds no matrix entry
        }
        // Equations above NREQNS are untouched.
        for (int i = n + 1; i <= bostra::kLocalDim; ++i) EXPECT_EQ(lp.RHS(i), 0.0);
    }
}

// The neighbours' points: with a larger neighbour they run over the element's own side and lie
// on the half of the neighbour's side that touches it; with two smaller neighbours over each
// one's whole side. Seen by mcoeff: the neighbour's data, its master point and the physical
// point, which must be the element's side point the test computes from its own geometry.
TEST_F(LocalProblemTest, NeighboursPointsLieOnTheSharedSide) {
    auto mesh = test::BostraMesh::rectangle(3, 3, {.side = 2, .interior = 2}, {5, 6, 7, 8});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split4(5));
    bostra::ceqsys.NREQNS = 1;
    bostra::ceqsys.MAXNREQNS = 1;
    // A linear field, so that the neighbours' values kept per point can be checked too.
    auto field = [](double x, double y) { return 1 + x + 2 * y; };
    test::set_mapped_field(mesh, bostra::cunew.UNEW.view().col(1), field);
    int larger = 0, smaller = 0;
    for (int NEL : mesh.active()) {
        const test::Rect& r = mesh.rect(NEL);
        const auto nb = mesh.neighbours(NEL);
        test::LocalProblem lp;
        lp.load(NEL);
        problem.clear_calls();
        lp.add(4);
        std::size_t at = 0;
        for (int s = 1; s <= 4; ++s) {
            const int N1 = nb[static_cast<std::size_t>(s - 1)], N2 = nb[static_cast<std::size_t>(s + 3)];
            if (N1 <= 0) continue;
            const int n = std::max(lp.NORD[static_cast<std::size_t>(3 + s)], 1) + 2;
            for (int k = 1; k <= (N2 > 0 ? 2 : 1); ++k) {
                const int N = k == 1 ? N1 : N2;
                const test::Rect& rn = mesh.rect(N);
                const bool big = N2 == 0 && rn.area() > r.area();
                larger += big;
                smaller += N2 > 0;
                for (int j = 1; j <= n; ++j, ++at) {
                    SCOPED_TRACE("element " + std::to_string(NEL) + " side " + std::to_string(s) + " neighbour " +
                                 std::to_string(N));
                    ASSERT_LT(at, problem.mcoeff_calls.size());
                    const auto& m = problem.mcoeff_calls[at];
                    EXPECT_EQ(m.NEL, N);
                    // The rule's point on the side the points run over (the element's for one
                    // neighbour, the neighbour's for two), counter-clockwise sides as the master
                    // square runs them.
                    const double t = bostra::cint.XG(j, n);
                    const test::Rect& over = N2 > 0 ? rn : r;
                    const int so = N2 > 0 ? (s <= 2 ? s + 2 : s - 2) : s;  // that side's number
                    const double px = so == 2 ? over.x1 : so == 4 ? over.x0 : over.x0 + (t + 1) / 2 * (over.x1 - over.x0);
                    const double py = so == 1 ? over.y0 : so == 3 ? over.y1 : over.y0 + (t + 1) / 2 * (over.y1 - over.y0);
                    const auto want = mesh.place(px, py);
                    EXPECT_NEAR(m.X, want[0], 1e-14);
                    EXPECT_NEAR(m.Y, want[1], 1e-14);
                    // The neighbour's master point maps to it under the neighbour's own rectangle.
                    EXPECT_NEAR(rn.x0 + (m.XI + 1) / 2 * (rn.x1 - rn.x0), px, 1e-14);
                    EXPECT_NEAR(rn.y0 + (m.ETA + 1) / 2 * (rn.y1 - rn.y0), py, 1e-14);
                    // The second of two neighbours keeps its values from point 11.
                    EXPECT_NEAR(bostra::cdelemb2.U(1, 10 * (k - 1) + j, s), field(px, py), 1e-13);
                    EXPECT_NEAR(bostra::cdelemb2.UY(1, 10 * (k - 1) + j, s), 2.0, 1e-12);
                }
            }
        }
        EXPECT_EQ(at, problem.mcoeff_calls.size());
    }
    EXPECT_EQ(larger, 8);   // the four sons, two larger neighbours each
    EXPECT_EQ(smaller, 8);  // the four elements around them, two sons each
}

// The boundary terms of belemb on every side of a skewed element, against the side integrals
// formed here: the side function is E_q of the side's parameter, its tangential derivative
// runs counter-clockwise (against the parameter on sides 3 and 4), the current solution a
// linear field of each component.
TEST_F(LocalProblemTest, BoundaryTermsOnEverySideOfASkewedElement) {
    auto mesh = test::BostraMesh::rectangle(1, 1, {.side = 2, .interior = 2}, {5, 6, 7, 8});
    const test::PointMap skew = test::maps::affine(1.3, 0.4, -0.2, 0.9, 0.5, 1);
    mesh.hand_over(skew);
    bostra::ceqsys.NREQNS = 2;
    bostra::ceqsys.MAXNREQNS = 2;
    const std::array<std::array<double, 3>, 2> lin = {{{0.5, 1.2, -0.7}, {-1, 0.3, 0.8}}};
    for (int I = 0; I < 2; ++I) {
        const auto& c = lin[static_cast<std::size_t>(I)];
        test::set_mapped_field(mesh, bostra::cunew.UNEW.view().col(I + 1),
                               [&](double x, double y) { return c[0] + c[1] * x + c[2] * y; });
    }
    problem.natural = false;
    problem.btt = 0.7;
    problem.btu = -0.4;
    problem.but = 0.25;
    problem.buu = 1.3;
    test::LocalProblem lp;
    lp.load(1);
    lp.add(2);
    // The vertices in the data base's coordinates; side s runs from corner a to corner b of its
    // parameter (sides 3 and 4 from vertex 4).
    std::array<std::array<double, 2>, 4> V = {skew(0, 0), skew(1, 0), skew(1, 1), skew(0, 1)};
    const int from[4] = {0, 1, 3, 0}, to[4] = {1, 2, 2, 3};
    std::vector<double> gx, gw;
    test::gauss_rule(8, gx, gw);
    for (int s = 1; s <= 4; ++s) {
        SCOPED_TRACE(s);
        const auto& a = V[static_cast<std::size_t>(from[s - 1])];
        const auto& b = V[static_cast<std::size_t>(to[s - 1])];
        const double len = std::hypot(b[0] - a[0], b[1] - a[1]), DS = len / 2;
        const double sign = s <= 2 ? 1 : -1;  // counter-clockwise against the parameter
        const double tx = sign * (b[0] - a[0]) / len, ty = sign * (b[1] - a[1]) / len;
        for (int I = 1; I <= 2; ++I) {
            const auto& c = lin[static_cast<std::size_t>(I - 1)];
            double rhs = 0, mat = 0;
            for (std::size_t j = 0; j < gx.size(); ++j) {
                const double t = gx[j], w = gw[j];
                const double x = a[0] + (t + 1) / 2 * (b[0] - a[0]), y = a[1] + (t + 1) / 2 * (b[1] - a[1]);
                const double E = t * t * t - t, Et = sign * (3 * t * t - 1) / DS;  // q = 3
                const double u = c[0] + c[1] * x + c[2] * y, ut = c[1] * tx + c[2] * ty;
                rhs -= w * DS * (u * (problem.buu * E + problem.btu * Et) + ut * (problem.but * E + problem.btt * Et));
                mat += w * DS * (problem.buu * E * E + (problem.but + problem.btu) * E * Et + problem.btt * Et * Et);
            }
            const int row = (I - 1) * lp.NB + s;
            EXPECT_NEAR(lp.RHS(row), rhs, 1e-13);
            EXPECT_NEAR(lp.A(row, row), mat, 1e-13);
        }
    }
    // The hook saw the outward normals of the four sides.
    for (const auto& bc : problem.bcoeff_calls) {
        const auto& a = V[static_cast<std::size_t>(from[bc.IS - 1])];
        const auto& b = V[static_cast<std::size_t>(to[bc.IS - 1])];
        const double sign = bc.IS <= 2 ? 1 : -1, len = std::hypot(b[0] - a[0], b[1] - a[1]);
        EXPECT_NEAR(bc.NX, sign * (b[1] - a[1]) / len, 1e-14);
        EXPECT_NEAR(bc.NY, -sign * (b[0] - a[0]) / len, 1e-14);
    }
    EXPECT_EQ(problem.bcoeff_calls.size(), 4u * 4u);
}

}  // namespace
