// Shape functions and element maps, checked against closed forms of the functions, their
// vanishing on the other edges, finite differences, and maps inverted back to known points.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/shapes/elmap.hpp"
#include "narvel/shapes/shape.hpp"
#include "narvel/mesh_data/mesh_fixture.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace {

// A central difference with this step has a truncation error near 1e-12 times a third derivative
// and a rounding error near 1e-16 / 1e-6 = 1e-10, so the tolerance below leaves room for both. A
// much smaller step would let rounding take over.
constexpr double kFdStep = 1e-6;
constexpr double kFdTol = 2e-8;

// phi_k of the 1D family in closed form.
double phi(int k, double x) {
    if (k == 1) return 1.0 - x;
    if (k == 2) return x;
    // At x = 0.5 and k = 3 this relies on pow(0, 0) being 1, which gives 0.25; from k = 4 on the
    // value there is 0.
    return x * (1.0 - x) * std::pow(x - 0.5, k - 3);
}

// Result of one shape2 call. The accessors take the function number counted from 1, as the tests
// and the derivative table do, while v itself is counted from 0.
struct Eval {
    int nrdof = 0;
    std::array<double, narvel::kMaxShapeFunctions> v{};
    rt::Arr2<double, 2, narvel::kMaxShapeFunctions> d;
    double dx(int k) const { return d(1, k); }
    double dy(int k) const { return d(2, k); }
    double val(int k) const { return v[static_cast<std::size_t>(k - 1)]; }
};

// norder is taken by value so that it can be padded to five entries: triangle lists give four
// orders, quadrilateral lists five, and shape2 gets the same length for both.
Eval eval(const std::string& type, std::vector<int> norder, double x, double y) {
    Eval e;
    const std::array<double, 2> X = {x, y};
    norder.resize(5, 0);
    narvel::shape2(type, X, norder, e.nrdof, e.v, e.d.view());
    return e;
}

// Derivatives of every function against central differences.
void expect_derivatives(const std::string& type, const std::vector<int>& norder, double x, double y) {
    const Eval e = eval(type, norder, x, y);
    const Eval xp = eval(type, norder, x + kFdStep, y), xm = eval(type, norder, x - kFdStep, y);
    const Eval yp = eval(type, norder, x, y + kFdStep), ym = eval(type, norder, x, y - kFdStep);
    // The number of functions follows from the orders and not from the point, so function k is the
    // same one in all five evaluations.
    for (int k = 1; k <= e.nrdof; ++k) {
        EXPECT_NEAR(e.dx(k), (xp.val(k) - xm.val(k)) / (2 * kFdStep), kFdTol) << type << " function " << k;
        EXPECT_NEAR(e.dy(k), (yp.val(k) - ym.val(k)) / (2 * kFdStep), kFdTol) << type << " function " << k;
    }
}

TEST(Shape1, MatchesTheClosedFormAndStopsWhereAsked) {
    for (int n = 1; n <= 9; ++n) {
        for (double x : {0.0, 0.13, 0.5, 0.77, 1.0}) {
            std::array<double, 12> v, d;
            // The fill value marks untouched entries: order n has to write n + 1 of the 12 places
            // and leave the next one at -99. The largest index looked at is 10, for n = 9.
            v.fill(-99.0);
            d.fill(-99.0);
            rt::TerminalRedirect term;
            narvel::shape1(x, n, v, d);
            // The points include 0 and 1, so this also fixes that the end points count as inside
            // the interval and give no warning.
            EXPECT_EQ(term.output(), "");
            for (int k = 1; k <= n + 1; ++k) {
                EXPECT_NEAR(v[k - 1], phi(k, x), 1e-15) << "N = " << n << ", k = " << k << ", x = " << x;
                // The closed form is stepped here and not shape1, so at x = 0 and x = 1 shape1 is
                // not called outside its interval.
                const double fd = (phi(k, x + kFdStep) - phi(k, x - kFdStep)) / (2 * kFdStep);
                EXPECT_NEAR(d[k - 1], fd, kFdTol) << "N = " << n << ", k = " << k << ", x = " << x;
            }
            EXPECT_EQ(v[static_cast<std::size_t>(n + 1)], -99.0) << "N = " << n << " wrote past N + 1";
            if (x == 0.5) {
                // The factor x - 0.5 is exactly zero here, so the comparison needs no tolerance.
                // Function 3 lacks that factor and is 0.25, which is why k starts at 4.
                for (int k = 4; k <= n + 1; ++k) EXPECT_EQ(v[k - 1], 0.0);
            }
            // Symmetry phik(1 - x) = (-1)^(k-3) phik(x).
            std::array<double, 12> w, dw;
            narvel::shape1(1.0 - x, n, w, dw);
            // Functions 1 and 2 are left out because they change places under 1 - x. From k = 3 on
            // the sign alternates: + for 3, - for 4, + for 5.
            for (int k = 3; k <= n + 1; ++k) EXPECT_NEAR(w[k - 1], ((k - 3) % 2 ? -1 : 1) * v[k - 1], 1e-15);
        }
    }
}

TEST(Shape1, WarnsOutsideTheIntervalAndEvaluatesAnyway) {
    std::array<double, 4> v, d;
    rt::TerminalRedirect term;
    narvel::shape1(1.5, 3, v, d);
    EXPECT_EQ(term.output(), " shape1:  WARNING !!  Xi = 1.5\n");
    // By hand: 1.5 * (1 - 1.5) * (1.5 - 0.5) = -0.75, so the value is the polynomial continued
    // past the interval, not clamped to its end.
    EXPECT_DOUBLE_EQ(v[3], phi(4, 1.5));
    // Without clearing, the second comparison would see both warnings.
    term.clear_output();
    narvel::shape1(-0.25, 1, v, d);
    EXPECT_EQ(term.output(), " shape1:  WARNING !!  Xi = -0.25\n");
    EXPECT_EQ(v[0], 1.25);
}

TEST(Shmedg, GivesTheEdgeFunctionsOfShape1) {
    for (int n = 0; n <= 9; ++n) {
        std::array<double, 12> v, d, ev, ed;
        ev.fill(-99.0);
        narvel::shape1(0.3, n, v, d);
        narvel::shmedg(0.3, n, ev, ed);
        for (int k = 1; k <= n - 1; ++k) {
            // shmedg's function k is shape1's function k + 2: the two vertex functions are
            // skipped, which shifts the zero-based index from k - 1 to k + 1.
            EXPECT_DOUBLE_EQ(ev[k - 1], v[k + 1]);
            EXPECT_DOUBLE_EQ(ed[k - 1], d[k + 1]);
        }
        // Order n gives n - 1 edge functions. For n = 0 and n = 1 there are none, so the very
        // first place must keep its mark; max keeps the index from becoming -1.
        EXPECT_EQ(ev[static_cast<std::size_t>(std::max(n - 1, 0))], -99.0) << "N = " << n;
    }
}

// Triangle: l1, l2, l3 and the functions of the table, in their order.
std::vector<double> triangle_closed_form(const std::vector<int>& p, double x, double y) {
    const double l[3] = {1.0 - x - y, x, y};
    std::vector<double> f = {l[0], l[1], l[2]};
    for (int i = 0; i < 3; ++i) {
        const int a = i, b = (i + 1) % 3;
        // Along its own edge l[a] = 1 - s and l[b] = s, so (l[b] - l[a]) / 2 is s - 0.5 and the
        // product is phi(j + 3, s). Order p gives p - 1 functions, and order 1 gives none.
        for (int j = 0; j <= p[i] - 2; ++j) f.push_back(l[a] * l[b] * std::pow((l[b] - l[a]) / 2, j));
    }
    // s is the total degree of the extra factors, and within one s the power of l[1] falls from s
    // to 0. This order matters because the tests compare by position. Order 5 gives 1 + 2 + 3 = 6
    // functions, and below order 3 the loop does not run.
    for (int s = 0; s <= p[3] - 3; ++s) {
        for (int a = s; a >= 0; --a) f.push_back(l[0] * l[1] * l[2] * std::pow(l[1], a) * std::pow(l[2], s - a));
    }
    return f;
}

TEST(Shape2t, CountsFollowTheOrders) {
    struct Case {
        std::vector<int> norder;
        int nrdof;
    };
    // The count is 3 vertices, p - 1 for each edge and (p - 1)(p - 2) / 2 for the middle. Orders
    // 2, 1, 4, 1 give 3 + 1 + 0 + 3 + 0 = 7; a middle of order 5 with linear edges gives 3 + 6 =
    // 9, so the middle order does not depend on the edges.
    const std::vector<Case> cases = {
        {{1, 1, 1, 1}, 3}, {{2, 2, 2, 2}, 6}, {{3, 3, 3, 3}, 10}, {{9, 9, 9, 9}, 55}, {{2, 1, 4, 1}, 7}, {{1, 1, 1, 5}, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(eval("trian", c.norder, 0.2, 0.3).nrdof, c.nrdof);
}

TEST(Shape2t, FunctionsMatchTheClosedFormsWithTheirDerivatives) {
    const std::vector<std::vector<int>> orders = {{1, 1, 1, 1}, {3, 5, 2, 4}, {9, 9, 9, 9}, {4, 1, 7, 6}};
    const double pts[][2] = {{0.2, 0.3}, {0.6, 0.1}, {0.05, 0.9}, {1.0 / 3, 1.0 / 3}};
    for (const auto& p : orders) {
        for (const auto& pt : pts) {
            const Eval e = eval("trian", p, pt[0], pt[1]);
            const std::vector<double> f = triangle_closed_form(p, pt[0], pt[1]);
            // A fatal check, because the loop below indexes f by the evaluated count and would run
            // past its end if the two differed.
            ASSERT_EQ(e.nrdof, static_cast<int>(f.size()));
            for (int k = 1; k <= e.nrdof; ++k) EXPECT_NEAR(e.val(k), f[k - 1], 1e-15) << "function " << k;
            // The vertex functions are l1, l2 and l3, so their sum is 1 whatever the edge and
            // middle orders are.
            EXPECT_NEAR(e.val(1) + e.val(2) + e.val(3), 1.0, 1e-15);
            expect_derivatives("trian", p, pt[0], pt[1]);
        }
    }
}

TEST(Shape2t, EdgeFunctionsLiveOnTheirOwnEdgeOnly) {
    const std::vector<int> p = {6, 6, 6, 6};
    // Edge i from vertex i to vertex i + 1: the point at edge coordinate s.
    const double vx[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    const int per_edge = 5;  // functions per edge of order 6
    for (int edge = 0; edge < 3; ++edge) {
        for (double s : {0.0, 0.15, 0.5, 0.8, 1.0}) {
            const double* a = vx[edge];
            const double* b = vx[(edge + 1) % 3];
            const Eval e = eval("trian", p, a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]));
            for (int other = 0; other < 3; ++other) {
                for (int j = 1; j <= per_edge; ++j) {
                    // Functions are numbered vertices first, then one block per edge: function 2
                    // of the second edge is 3 + 1 * 5 + 2 = 10.
                    const double v = e.val(3 + other * per_edge + j);
                    if (other == edge) {
                        EXPECT_NEAR(v, phi(j + 2, s), 1e-15) << "edge " << edge + 1 << " function " << j;
                    } else {
                        // Each edge function contains the product of two of l1, l2, l3, and along
                        // any other edge one of those two is zero. The end points s = 0 and s = 1
                        // test the same at the vertices.
                        EXPECT_NEAR(v, 0.0, 1e-15) << "edge " << other + 1 << " on edge " << edge + 1;
                    }
                }
            }
            // Vertex functions: linear along the edge; bubbles vanish.
            EXPECT_NEAR(e.val(edge + 1), 1.0 - s, 1e-15);
            EXPECT_NEAR(e.val((edge + 1) % 3 + 1), s, 1e-15);
            // The third vertex lies opposite this edge, so its function has to vanish along it.
            EXPECT_NEAR(e.val((edge + 2) % 3 + 1), 0.0, 1e-15);
            // For order 6 the middle functions start at 3 + 15 + 1 = 19 and end at 28.
            for (int k = 3 + 3 * per_edge + 1; k <= e.nrdof; ++k) EXPECT_NEAR(e.val(k), 0.0, 1e-15);
        }
    }
}

std::vector<double> quad_closed_form(const std::vector<int>& p, double x, double y) {
    std::vector<double> f = {(1 - x) * (1 - y), x * (1 - y), x * y, (1 - x) * y};
    for (int k = 3; k <= p[0] + 1; ++k) f.push_back((1 - y) * phi(k, x));
    for (int k = 3; k <= p[1] + 1; ++k) f.push_back(x * phi(k, y));
    // Edges 3 and 4 run from vertex 3 to 4 and from 4 to 1, against x and y, hence 1 - x and 1 -
    // y. Using x or y instead would flip the sign of the even-numbered phi, such as phi 4.
    for (int k = 3; k <= p[2] + 1; ++k) f.push_back(y * phi(k, 1 - x));
    for (int k = 3; k <= p[3] + 1; ++k) f.push_back((1 - x) * phi(k, 1 - y));
    // The middle order packs two orders into one number, tens for x and units for y: 53 is order 5
    // in x and 3 in y and gives 4 * 2 = 8 functions. The y index runs fastest.
    const int h = p[4] / 10, v = p[4] % 10;
    if (h >= 2 && v >= 2) {
        for (int k = 3; k <= h + 1; ++k) {
            for (int l = 3; l <= v + 1; ++l) f.push_back(phi(k, x) * phi(l, y));
        }
    }
    return f;
}

TEST(Shape2q, CountsFollowTheOrders) {
    struct Case {
        std::vector<int> norder;
        int nrdof;
    };
    // The middle adds (h - 1)(v - 1) functions, so 21 and 12 add none. Orders 3, 1, 1, 1, 32 give
    // 4 + 2 + 2 * 1 = 8.
    const std::vector<Case> cases = {
        {{1, 1, 1, 1, 11}, 4}, {{2, 2, 2, 2, 22}, 9}, {{2, 2, 2, 2, 21}, 8},
        {{9, 9, 9, 9, 99}, 100}, {{3, 1, 1, 1, 32}, 8}, {{1, 1, 1, 1, 12}, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(eval("quadr", c.norder, 0.2, 0.3).nrdof, c.nrdof);
}

TEST(Shape2q, FunctionsMatchTheClosedFormsWithTheirDerivatives) {
    const std::vector<std::vector<int>> orders = {{1, 1, 1, 1, 11}, {2, 3, 4, 5, 53}, {9, 9, 9, 9, 99}, {1, 6, 1, 2, 26}};
    const double pts[][2] = {{0.2, 0.3}, {0.6, 0.1}, {0.95, 0.9}, {0.5, 0.5}};
    for (const auto& p : orders) {
        for (const auto& pt : pts) {
            const Eval e = eval("quadr", p, pt[0], pt[1]);
            const std::vector<double> f = quad_closed_form(p, pt[0], pt[1]);
            // Fatal for the same reason as for the triangle: f is indexed by e.nrdof below.
            ASSERT_EQ(e.nrdof, static_cast<int>(f.size()));
            for (int k = 1; k <= e.nrdof; ++k) EXPECT_NEAR(e.val(k), f[k - 1], 1e-15) << "function " << k;
            // The four bilinear vertex functions add up to 1 at every point, without help from the
            // edge or middle functions.
            EXPECT_NEAR(e.val(1) + e.val(2) + e.val(3) + e.val(4), 1.0, 1e-15);
            expect_derivatives("quadr", p, pt[0], pt[1]);
        }
    }
}

TEST(Shape2q, EdgeFunctionsLiveOnTheirOwnEdgeOnly) {
    const std::vector<int> p = {5, 5, 5, 5, 55};
    const double vx[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Edge order 5 gives 5 - 1 = 4 functions; this must change together with the orders in p.
    const int per_edge = 4;
    for (int edge = 0; edge < 4; ++edge) {
        for (double s : {0.0, 0.3, 0.5, 0.9, 1.0}) {
            const double* a = vx[edge];
            const double* b = vx[(edge + 1) % 4];
            const Eval e = eval("quadr", p, a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]));
            for (int other = 0; other < 4; ++other) {
                for (int j = 1; j <= per_edge; ++j) {
                    const double v = e.val(4 + other * per_edge + j);
                    if (other == edge) {
                        EXPECT_NEAR(v, phi(j + 2, s), 1e-15) << "edge " << edge + 1 << " function " << j;
                    } else {
                        // The linear factor of an edge function is 1 on its own edge and 0 on the
                        // opposite one. On the two neighbouring edges its phi is taken at 0 or 1,
                        // where it vanishes.
                        EXPECT_NEAR(v, 0.0, 1e-15) << "edge " << other + 1 << " on edge " << edge + 1;
                    }
                }
            }
            EXPECT_NEAR(e.val(edge + 1), 1.0 - s, 1e-15);
            EXPECT_NEAR(e.val((edge + 1) % 4 + 1), s, 1e-15);
            for (int k = 4 + 4 * per_edge + 1; k <= e.nrdof; ++k) EXPECT_NEAR(e.val(k), 0.0, 1e-15);
        }
    }
}

TEST(Shape2, StopsOnAnotherType) {
    rt::TerminalRedirect term;
    // The type reaches shape2 unchanged through eval, and the stop arrives here as an exception,
    // so the message can still be read afterwards.
    EXPECT_THROW(eval("hexah", {1, 1, 1, 1, 11}, 0.1, 0.1), rt::RunStop);
    EXPECT_EQ(term.output(), " shape2: ERROR !! Type = hexah\n");
}

// ---- second derivatives ----

// The second derivatives of shape2t_d2 / shape2q_d2 against central differences of the first
// derivatives of shape2t / shape2q (checked above against the closed forms), with the same
// count; the mixed derivative from both first derivatives.
TEST(Shape2D2, SecondDerivativesAreThoseOfTheFunctions) {
    const struct {
        const char* type;
        std::vector<int> norder;
    } cases[] = {{"trian", {1, 1, 1, 1}}, {"trian", {3, 5, 2, 4}}, {"trian", {9, 9, 9, 9}}, {"trian", {4, 1, 7, 6}},
                 {"quadr", {1, 1, 1, 1, 11}}, {"quadr", {2, 3, 4, 5, 53}}, {"quadr", {9, 9, 9, 9, 99}},
                 {"quadr", {1, 6, 1, 2, 26}}};
    const double pts[][2] = {{0.2, 0.3}, {0.6, 0.1}, {0.05, 0.9}, {0.5, 0.5}};
    // The first derivatives are differenced here, with a larger step than kFdStep: rounding is
    // then near 1e-16 / 1e-5 = 1e-11, well under the 1e-7 allowed.
    const double h = 1e-5;
    for (const auto& c : cases) {
        std::vector<int> o = c.norder;
        o.resize(5, 0);
        const bool tri = std::string(c.type) == "trian";
        for (const auto& pt : pts) {
            // The point (0.5, 0.5) adds up to exactly 1, on the slanted side, and is therefore
            // kept for the triangle.
            if (tri && pt[0] + pt[1] > 1) continue;
            rt::Arr2<double, 3, narvel::kMaxShapeFunctions> D2;
            int n = 0;
            (tri ? narvel::shape2t_d2 : narvel::shape2q_d2)({pt[0], pt[1]}, o, n, D2.view());
            const Eval e = eval(c.type, o, pt[0], pt[1]);
            // Equal counts are needed before the loop, which uses the same k in both tables.
            ASSERT_EQ(n, e.nrdof);
            const Eval xp = eval(c.type, o, pt[0] + h, pt[1]), xm = eval(c.type, o, pt[0] - h, pt[1]);
            const Eval yp = eval(c.type, o, pt[0], pt[1] + h), ym = eval(c.type, o, pt[0], pt[1] - h);
            for (int k = 1; k <= n; ++k) {
                SCOPED_TRACE(std::string(c.type) + " function " + std::to_string(k));
                // Row 1 of D2 is the second derivative in x, row 2 the mixed one and row 3 the one
                // in y. Row 2 is compared twice, so a mistake in either order of differentiation
                // shows.
                EXPECT_NEAR(D2(1, k), (xp.dx(k) - xm.dx(k)) / (2 * h), 1e-7);
                EXPECT_NEAR(D2(2, k), (yp.dx(k) - ym.dx(k)) / (2 * h), 1e-7);
                EXPECT_NEAR(D2(2, k), (xp.dy(k) - xm.dy(k)) / (2 * h), 1e-7);
                EXPECT_NEAR(D2(3, k), (yp.dy(k) - ym.dy(k)) / (2 * h), 1e-7);
            }
        }
    }
}

// ---- element maps ----

// Maps XI through the element's expansion: x = sum XNOD(1..2, k) VSHAP(k).
std::array<double, 2> forward(const std::string& type, const std::vector<int>& norder, const std::vector<double>& xnod,
                              double xi1, double xi2) {
    const Eval e = eval(type, norder, xi1, xi2);
    std::array<double, 2> x = {0.0, 0.0};
    // Coefficients lie three to a function, in the order shape2 numbers the functions. Function 5
    // of a quadrilateral, the first on edge 1, starts at entry 12. The third component is not used
    // in the plane.
    for (int k = 1; k <= e.nrdof; ++k) {
        x[0] += xnod[static_cast<std::size_t>(3 * (k - 1))] * e.val(k);
        x[1] += xnod[static_cast<std::size_t>(3 * (k - 1) + 1)] * e.val(k);
    }
    return x;
}

std::array<double, 2> inverse(const std::string& type, std::vector<int> norder, std::vector<double> xnod,
                              std::array<double, 2> x, int nel = 1) {
    norder.resize(5, 0);
    // The view below spans kMaxGeometryDofs columns, so the storage has to be filled up to that
    // size; a short coefficient list alone would leave the view reaching past its end.
    xnod.resize(3 * narvel::kMaxGeometryDofs, 0.0);
    // A start value far outside both reference elements, so a result that was not written cannot
    // pass for an answer.
    std::array<double, 2> xi = {-7.0, -7.0};
    narvel::invmap(type, norder, rt::fmat<const double>(xnod.data(), 3, narvel::kMaxGeometryDofs), nel,
                   {x[0], x[1], 0.0}, xi);
    return xi;
}

// A quadrilateral with curved edges and a curved interior: vertices (0,0), (2,0.2), (2.2,1.8),
// (-0.1,1.5); edges of order 3 and a middle of order 22, with non-zero coefficients everywhere.
const std::vector<int> kCurvedQuadOrders = {3, 3, 3, 3, 22};
// The orders above ask for 4 vertices, 4 * 2 edge functions and 1 middle function, so 13 triplets.
// Changing an order means changing the number of triplets with it.
const std::vector<double> kCurvedQuad = {
    0.0, 0.0, 0, 2.0, 0.2, 0, 2.2, 1.8, 0, -0.1, 1.5, 0,  // vertices
    0.3, -0.6, 0, 0.1, 0.2, 0,                             // edge 1
    0.5, 0.1, 0, -0.2, 0.0, 0,                             // edge 2
    0.0, 0.4, 0, 0.1, 0.1, 0,                              // edge 3
    -0.3, 0.0, 0, 0.0, 0.2, 0,                             // edge 4
    0.2, 0.3, 0,                                           // middle
};

// A triangle with curved sides: vertices (1,1), (3,1.5), (1.5,3), edges of order 3, middle 3.
const std::vector<int> kCurvedTriOrders = {3, 3, 3, 3};
// Three vertices, 3 * 2 edge functions and one middle function make 10 triplets.
const std::vector<double> kCurvedTri = {
    1.0, 1.0, 0, 3.0, 1.5, 0, 1.5, 3.0, 0,  // vertices
    0.2, -0.8, 0, 0.3, 0.1, 0,              // edge 1
    0.6, 0.6, 0, 0.0, -0.2, 0,              // edge 2
    -0.7, 0.1, 0, 0.1, 0.0, 0,              // edge 3
    0.4, -0.3, 0,                           // bubble
};

// Newton stops once a step is at most 1e-4; the step after such a step is of order 1e-8, so
// that is what the answer is good for.
TEST(Invmap, InvertsCurvedElements) {
    constexpr double tol = 1e-7;
    rt::TerminalRedirect term;
    const double qpts[][2] = {{0.5, 0.5}, {0.1, 0.9}, {0.95, 0.05}, {0.0, 0.0}, {1.0, 1.0}, {0.3, 0.7}};
    for (const auto& q : qpts) {
        // The round trip goes from a known reference point to x and back. The points include
        // corners, so the inversion is also tested on the element's boundary.
        const auto x = forward("quadr", kCurvedQuadOrders, kCurvedQuad, q[0], q[1]);
        const auto xi = inverse("quadr", kCurvedQuadOrders, kCurvedQuad, x);
        EXPECT_NEAR(xi[0], q[0], tol) << "quadrilateral at " << q[0] << ", " << q[1];
        EXPECT_NEAR(xi[1], q[1], tol);
    }
    const double tpts[][2] = {{1.0 / 3, 1.0 / 3}, {0.1, 0.1}, {0.8, 0.1}, {0.05, 0.9}, {0.5, 0.5}};
    for (const auto& t : tpts) {
        const auto x = forward("trian", kCurvedTriOrders, kCurvedTri, t[0], t[1]);
        const auto xi = inverse("trian", kCurvedTriOrders, kCurvedTri, x);
        EXPECT_NEAR(xi[0], t[0], tol) << "triangle at " << t[0] << ", " << t[1];
        EXPECT_NEAR(xi[1], t[1], tol);
    }
    // A point could come out right by luck after the iteration gave up, so the message must be
    // absent as well.
    EXPECT_EQ(term.output().find("NO CONVERGENCE"), std::string::npos);
}

TEST(Invmap, AffineElementVertexIsExact) {
    // An affine triangle and a parallelogram: the first guess is already the answer.
    const std::vector<double> tri = {1, 2, 0, 4, 3, 0, 2, 5, 0};
    const double tv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int v = 0; v < 3; ++v) {
        const auto xi = inverse("trian", {1, 1, 1, 1}, tri, {tri[3 * v], tri[3 * v + 1]});
        EXPECT_NEAR(xi[0], tv[v][0], 1e-15);
        EXPECT_NEAR(xi[1], tv[v][1], 1e-15);
    }
    // Opposite vertices add up to the same point, (0,0) + (3,3) = (2,1) + (1,2), so the bilinear x
    // * y term drops out and the map is affine. Other corners would make it nonlinear.
    const std::vector<double> par = {0, 0, 0, 2, 1, 0, 3, 3, 0, 1, 2, 0};
    const double qv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int v = 0; v < 4; ++v) {
        const auto xi = inverse("quadr", {1, 1, 1, 1, 11}, par, {par[3 * v], par[3 * v + 1]});
        EXPECT_NEAR(xi[0], qv[v][0], 1e-15);
        EXPECT_NEAR(xi[1], qv[v][1], 1e-15);
    }
}

TEST(Invmap, ReportsNoConvergenceAndPauses) {
    narvel::install_profile();
    // A collapsed element: every vertex at one point, so Newton never settles.
    const std::vector<double> flat = {1, 1, 0, 1, 1, 0, 1, 1, 0};
    // The single newline is the answer to the pause.
    rt::TerminalRedirect term("\n");
    // All reference points map to (1, 1), so the target (2, 3) cannot be reached. The 17 is passed
    // to show that the message reports the element number it was given.
    inverse("trian", {1, 1, 1, 1}, flat, {2.0, 3.0}, 17);
    EXPECT_NE(term.output().find(" invmap: NO CONVERGENCE !!, Nel = 17\nPAUSE - type anything"), std::string::npos)
        << term.output();
    // At the end of the terminal's input the pause goes on.
    rt::TerminalRedirect none;
    EXPECT_NO_THROW(inverse("trian", {1, 1, 1, 1}, flat, {2.0, 3.0}, 17));
    EXPECT_NE(none.output().find("PAUSE - type anything"), std::string::npos) << none.output();
}

// A small mesh in the element table: unit squares 1 and 2 side by side, and triangle 3 on top
// of square 1 with vertices (0,1), (1,1), (0,2); all orders 1. nodcor hands out the vertex
// coordinates the mesh was built with.
class MeshFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mesh.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        mesh.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
        mesh.add_initial("trian", {{0, 1}, {1, 1}, {0, 2}});
        for (int nel = 1; nel <= 3; ++nel) {
            auto& el = meshfix::TestMesh::E(nel);
            const bool quad = el.type == "quadr";
            // Node entries start with the vertices: a quadrilateral has edges at 5 to 8 and the
            // middle at 9, a triangle edges at 4 to 6 and the middle at 7. A negative entry holds
            // the order with its sign changed, so -1 is order 1 and -11 is order 1 in both
            // directions.
            for (int k = quad ? 5 : 4; k <= (quad ? 8 : 6); ++k) el.nodes(k) = -1;
            el.nodes(quad ? 9 : 7) = quad ? -11 : -1;
        }
        mesh.link();
        // The lambda captures the fixture, so it must be removed before the fixture goes, which
        // TearDown does. It fills in vertices alone, which is enough while all orders are 1; a
        // test with higher orders has to install its own nodcor.
        narvel::constraint_services().nodcor = [this](int nel, rt::fmat<double> xnod) {
            const auto& v = mesh.vertices(nel);
            for (std::size_t k = 0; k < v.size(); ++k) {
                xnod(1, static_cast<long>(k + 1)) = v[k].x;
                xnod(2, static_cast<long>(k + 1)) = v[k].y;
                xnod(3, static_cast<long>(k + 1)) = 0.0;
            }
        };
    }
    void TearDown() override {
        // Both tables outlive a single test, so what is left in them would leak into the next one.
        narvel::constraint_services() = {};
        narvel::data_structure2D = {};
    }
    meshfix::TestMesh mesh{10, 10};
};

TEST_F(MeshFixture, InvmapReadsTheElementFromTheMesh) {
    // Square 2 begins at x = 1, so 1.25 becomes 0.25. In triangle 3 the vertex (0, 1) is the
    // origin, so (0.25, 1.5) becomes (0.25, 0.5).
    const std::array<double, 3> x = {1.25, 0.5, 0.0};
    std::array<double, 2> xi{};
    narvel::invmap(2, x, xi);
    EXPECT_NEAR(xi[0], 0.25, 1e-15);
    EXPECT_NEAR(xi[1], 0.5, 1e-15);
    const std::array<double, 3> t = {0.25, 1.5, 0.0};
    narvel::invmap(3, t, xi);
    EXPECT_NEAR(xi[0], 0.25, 1e-15);
    EXPECT_NEAR(xi[1], 0.5, 1e-15);
}

// The element's orders come from the mesh (findap) and its geometry from nodcor: element 1
// made the curved quadrilateral of order 3 (orders held in the element's node entries).
TEST_F(MeshFixture, InvmapUsesTheElementsOrdersAndGeometry) {
    auto& el = meshfix::TestMesh::E(1);
    // These entries replace the order 1 set in SetUp. They must agree with kCurvedQuadOrders,
    // since forward takes the orders from there and invmap from the mesh.
    for (int k = 5; k <= 8; ++k) el.nodes(k) = -3;
    el.nodes(9) = -22;
    narvel::constraint_services().nodcor = [](int, rt::fmat<double> xnod) {
        // Entry i goes to component i % 3 + 1 of column i / 3 + 1: entry 13, the value -0.6, lands
        // in component 2 of column 5.
        for (std::size_t i = 0; i < kCurvedQuad.size(); ++i)
            xnod(static_cast<long>(i % 3 + 1), static_cast<long>(i / 3 + 1)) = kCurvedQuad[i];
    };
    const auto x = forward("quadr", kCurvedQuadOrders, kCurvedQuad, 0.3, 0.7);
    std::array<double, 2> xi{};
    narvel::invmap(1, {x[0], x[1], 0.0}, xi);
    EXPECT_NEAR(xi[0], 0.3, 1e-7);
    EXPECT_NEAR(xi[1], 0.7, 1e-7);
}

TEST_F(MeshFixture, ElnumFindsTheElementHoldingThePoint) {
    rt::TerminalRedirect term;  // the search evaluates squares outside [0, 1]: shape1 warns
    struct Case {
        double x, y;
        int nel0, nel;
    };
    // nel0 is the element the search starts from, and an expected 0 means not found. Elements 2
    // and 3 share just the vertex (1, 1), so the start at 2 for a point in 3 shows that the search
    // is not limited to neighbours across a side.
    const std::vector<Case> cases = {
        {0.5, 0.5, 1, 1}, {1.5, 0.5, 1, 2}, {0.2, 1.5, 1, 3}, {0.2, 1.5, 2, 3},
        {1.0, 0.5, 1, 1},  // on the side shared by 1 and 2: the first one visited
        {1.0, 0.5, 2, 2},  // the same point searched from element 2
        {0.5, 1.0, 3, 3},  // on the side shared by 1 and 3
        {1.8, 1.8, 1, 0},  // outside every element
    };
    for (const Case& c : cases) {
        const std::array<double, 3> x = {c.x, c.y, 0.0};
        // Starting from -1 tells a written 0 from a result that was not set.
        int nel = -1;
        narvel::elnum(x, c.nel0, nel);
        EXPECT_EQ(nel, c.nel) << "point " << c.x << ", " << c.y << " from " << c.nel0;
    }
}

TEST_F(MeshFixture, ElnumSearchesTheActiveElementsOfARefinedMesh) {
    // Square 2 cut into a lower and an upper half: the upper half holds (1.5, 0.75).
    const auto sons = mesh.refine(2, 1);
    // The sons need their edge and middle orders set by hand, as SetUp did for the initial
    // elements.
    for (int son : sons) {
        auto& el = meshfix::TestMesh::E(son);
        for (int k = 5; k <= 8; ++k) el.nodes(k) = -1;
        el.nodes(9) = -11;
    }
    rt::TerminalRedirect term;
    const std::array<double, 3> x = {1.5, 0.75, 0.0};
    int nel = -1;
    narvel::elnum(x, 1, nel);
    EXPECT_EQ(nel, sons[1]);
    // Three initial elements, less the refined square 2, plus its two sons.
    EXPECT_EQ(narvel::data_structure2D.NRELES, 4);
}

TEST_F(MeshFixture, ElnumWithoutActiveElementsFindsNothing) {
    // The point lies in square 1 and the search starts there, yet with a count of zero nothing may
    // be reported, and nel must still be set to 0.
    narvel::data_structure2D.NRELES = 0;
    const std::array<double, 3> x = {0.5, 0.5, 0.0};
    int nel = -1;
    narvel::elnum(x, 1, nel);
    EXPECT_EQ(nel, 0);
}

TEST_F(MeshFixture, WithoutNodcorInvmapStopsTheRunWithAMessage) {
    // Removes the nodcor that SetUp installed but leaves the mesh in place, so invmap can still
    // look up the element before it asks for the geometry.
    narvel::constraint_services() = {};
    const std::array<double, 3> x = {0.5, 0.5, 0.0};
    std::array<double, 2> xi{};
    rt::TerminalRedirect term;
    EXPECT_THROW(narvel::invmap(1, x, xi), rt::RunStop);
    EXPECT_EQ(term.output(), " *** SERVICE NOT INSTALLED: narvel::constraint_services().nodcor\n");
}

}  // namespace
