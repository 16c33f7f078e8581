// The Maxwell shape functions and their counts: hand-computed values at one point, and the
// properties every order vector must have (G and P are the H1 sets of shape2t/shape2q, E is
// independent and holds the gradients of P, its tangential traces are the side's 1D functions,
// the derivatives are those of the values).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/shapeem.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

using emtest::Em;
using emtest::Orders;
using emtest::em;
using emtest::is_tri;

std::string name(const Orders& o) {
    std::string s = is_tri(o) ? "triangle (" : "quadrilateral (";
    for (std::size_t i = 0; i < o.size(); ++i) s += (i ? "," : "") + std::to_string(o[i]);
    return s + ")";
}

// ---- Values at (0.2, 0.3) ------------------------------------------------------------------

// One expected number: family 'G', 'P' or 'E', function J, component M (E only, else 0).
struct Value {
    char family;
    int j, m;
    double v;
};

struct ValueCase {
    Orders o;
    std::array<int, 6> counts;  // G, P, E, side E, first-kind middle E, second-kind middle E
    std::vector<Value> values;
};

// E functions given as (j, first component, second component).
std::vector<Value> efuncs(std::initializer_list<std::array<double, 3>> list) {
    std::vector<Value> r;
    for (const auto& e : list) {
        r.push_back({'E', static_cast<int>(e[0]), 1, e[1]});
        r.push_back({'E', static_cast<int>(e[0]), 2, e[2]});
    }
    return r;
}

std::vector<Value> family(char f, std::initializer_list<double> list) {
    std::vector<Value> r;
    int j = 0;
    for (double v : list) r.push_back({f, ++j, 0, v});
    return r;
}

std::vector<Value> join(std::initializer_list<std::vector<Value>> parts) {
    std::vector<Value> r;
    for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

TEST(ShapeEm, ValuesAtOnePoint) {
    // At (0.2, 0.3): l1 = 0.5, l2 = 0.2, l3 = 0.3; on the square c2(0.2) = 0.16, c3(0.2) =
    // -0.048, c2(0.3) = 0.21, c3(0.3) = -0.042, c4(0.3) = 0.0084.
    const double b = 0.5 * 0.2 * 0.3;  // l1 l2 l3
    const ValueCase cases[] = {
        {{1, 1, 1, 1},
         {3, 6, 6, 6, 0, 0},
         join({family('G', {0.5, 0.2, 0.3}), family('P', {0.5, 0.2, 0.3, 0.1, 0.06, 0.15}),
               efuncs({{1, 0.5, 0}, {2, 0.2, 0.2}, {3, 0, 0.2}, {4, -0.3, 0}, {5, -0.3, -0.3}, {6, 0, -0.5}})})},
        {{2, 2, 2, 2},
         {6, 10, 12, 9, 3, 0},
         efuncs({{3, 0.1, 0}, {6, -0.03, 0.03}, {10, 0, -0.1}, {11, 0.03, 0.03}, {12, -0.15, 0}})},
        {{1, 2, 3, 4},
         {9, 15, 24, 9, 9, 6},
         efuncs({{19, b, 0}, {20, 0, b}, {21, b * 0.2, 0}, {22, 0, b * 0.2}, {23, b * 0.3, 0}, {24, 0, b * 0.3}})},
        {{1, 1, 1, 1, 11},
         {4, 9, 12, 8, 4, 0},
         join({family('G', {0.56, 0.14, 0.06, 0.24}),
               family('P', {0.56, 0.14, 0.06, 0.24, 0.112, 0.042, 0.048, 0.168, 0.0336}),
               efuncs({{1, 0.56, 0},
                       {2, 0.14, 0},
                       {3, 0, 0.14},
                       {4, 0, 0.06},
                       {5, -0.06, 0},
                       {6, -0.24, 0},
                       {7, 0, -0.24},
                       {8, 0, -0.56},
                       {9, 0, -0.112},
                       {10, 0.042, 0},
                       {11, 0, 0.048},
                       {12, -0.168, 0}})})},
        {{2, 3, 2, 3, 23},
         {12, 20, 31, 14, 10, 7},
         efuncs({{25, 0.0336, 0},
                 {26, -0.00672, 0},
                 {27, 0.001344, 0},
                 {28, 0, 0.0336},
                 {29, 0, -0.00672},
                 {30, 0, -0.01008},
                 {31, 0, 0.002016}})},
        {{1, 2, 1, 2, 12}, {6, 12, 17, 10, 6, 1}, efuncs({{17, 0, 0.16 * 0.21}})},
        {{3, 3, 3, 3, 33},
         {16, 25, 40, 16, 12, 12},
         family('G', {0.56, 0.14, 0.06, 0.24, 0.112, -0.0336, 0.042, -0.0084, 0.048, 0.0144, 0.168, 0.0336,
                      0.16 * 0.21, 0.16 * -0.042, -0.048 * 0.21, -0.048 * -0.042})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.o));
        const Em e = em(c.o, 0.2, 0.3);
        EXPECT_EQ((std::array<int, 6>{e.nG, e.nP, e.nE, e.nET, e.nEN, e.nEB}), c.counts);
        for (const Value& v : c.values) {
            const double got = v.family == 'G' ? e.G(v.j) : v.family == 'P' ? e.P(v.j) : e.E(v.m, v.j);
            EXPECT_NEAR(got, v.v, 1e-15) << v.family << " function " << v.j << " component " << v.m;
        }
    }

    // Derivatives: P function 4 of the triangle (1,1,1,1) is l1 l2; E function 1 is (l1, 0).
    const Em t = em({1, 1, 1, 1}, 0.2, 0.3);
    EXPECT_NEAR(t.dP(1, 4), 0.3, 1e-15);
    EXPECT_NEAR(t.dP(2, 4), -0.2, 1e-15);
    EXPECT_EQ((std::array<double, 4>{t.dE(1, 1, 1), t.dE(2, 1, 1), t.dE(1, 2, 1), t.dE(2, 2, 1)}),
              (std::array<double, 4>{-1, -1, 0, 0}));
}

TEST(ShapeEm, DerivativesOfTheQuadraticTriangleAtOnePoint) {
    // (2,2,2,2) at (0.2, 0.3), by hand from grad l1 = (-1,-1), grad l2 = (1,0), grad l3 = (0,1):
    // grad(l1 l2) = (0.3, -0.2), grad(l2 l3) = (0.3, 0.2), grad(l3 l1) = (-0.3, 0.2),
    // grad(l1 l2 l3) = (0.09, 0.04).
    struct D {
        char family;
        int j, m;             // function, component (E only)
        double dx, dy;        // derivatives along xi1 and xi2
    };
    const D cases[] = {
        {'G', 4, 0, 0.3, -0.2},      // l1 l2
        {'P', 10, 0, 0.09, 0.04},    // the bubble l1 l2 l3 of the raised orders
        {'E', 3, 1, 0.3, -0.2},      // (l1 l2, 0)
        {'E', 3, 2, 0, 0},
        {'E', 4, 2, 1, 0},           // l2 grad l3 = (0, l2)
        {'E', 5, 1, 0, -1},          // -l3 grad l2 = (-l3, 0)
        {'E', 6, 1, -0.15, -0.1},    // l2 l3 (-1/2, 1/2)
        {'E', 6, 2, 0.15, 0.1},
        {'E', 10, 1, 0, 0},          // l1 l2 (0, -1)
        {'E', 10, 2, -0.3, 0.2},
        {'E', 11, 1, 0.15, 0.1},     // l2 l3 (1/2, 1/2)
        {'E', 11, 2, 0.15, 0.1},
        {'E', 12, 1, 0.3, -0.2},     // l3 l1 (-1, 0)
        {'E', 12, 2, 0, 0},
    };
    const Em e = em({2, 2, 2, 2}, 0.2, 0.3);
    for (const D& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " function " << c.j << " component " << c.m);
        for (int k = 1; k <= 2; ++k) {
            const double got = c.family == 'G' ? e.dG(k, c.j) : c.family == 'P' ? e.dP(k, c.j) : e.dE(k, c.m, c.j);
            EXPECT_NEAR(got, k == 1 ? c.dx : c.dy, 1e-15) << "along xi" << k;
        }
    }
}

TEST(ShapeEm, SideCountsDoNotDependOnTheMiddleOrder) {
    // Side 1 of order 1 has just (l1, 0) and (l2, l2); every side has p - 1 first-kind
    // middle functions whatever its own order.
    for (int p = 1; p <= 7; ++p) {
        const Em e = em({1, 1, 1, p}, 0.2, 0.3);
        EXPECT_NEAR(e.E(1, 1), 0.5, 1e-15);
        EXPECT_NEAR(e.E(2, 1), 0.0, 1e-15);
        EXPECT_NEAR(e.E(1, 2), 0.2, 1e-15);
        EXPECT_NEAR(e.E(2, 2), 0.2, 1e-15);
        EXPECT_EQ(e.nET, 6);
        EXPECT_EQ(e.nEN, 3 * (p - 1));
    }
}

TEST(ShapeEm, CelndofemCounts) {
    struct Case {
        const char* type;
        Orders o;
        std::array<int, 3> counts;
    };
    const Case cases[] = {
        {"trian", {2, 3, 4, 3}, {10, 15, 20}},
        {"quadr", {2, 3, 4, 5, 34}, {20, 30, 49}},
        {"trian", {1, 1, 1, 1}, {3, 6, 6}},
        {"triangle", {2, 2, 2, 2}, {6, 10, 12}},  // only the first five characters count
        {"trian   ", {1, 2, 3, 4}, {9, 15, 24}},
        // anything else is a quadrilateral
        {"tria", {2, 3, 4, 5, 34}, {20, 30, 49}},
        {"xyzzy", {1, 1, 1, 1, 11}, {4, 9, 12}},
        {"", {1, 2, 1, 2, 12}, {6, 12, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.type + "' " + name(c.o));
        std::array<int, 3> got{};
        narvel::celndofem(c.type, c.o, got[0], got[1], got[2]);
        EXPECT_EQ(got, c.counts);
    }
}

// ---- Properties over order vectors -----------------------------------------------------------

struct OrderCase {
    Orders o;
    bool minimum_rule = true;  // every side at most the middle order of its direction
};

std::vector<OrderCase> order_table() {
    std::vector<OrderCase> t;
    for (int p = 1; p <= 7; ++p) t.push_back({{p, p, p, p}});
    for (int p = 1; p <= 5; ++p) t.push_back({{p, p, p, p, 11 * p}});
    for (const Orders& o : std::vector<Orders>{{1, 1, 1, 2}, {1, 2, 3, 3}, {2, 1, 3, 4}, {4, 4, 1, 5}, {3, 5, 2, 6},
                                               {7, 6, 5, 7}, {1, 2, 3, 4}, {1, 1, 7, 7}})
        t.push_back({o});
    for (const Orders& o : std::vector<Orders>{{1, 1, 1, 1, 12}, {1, 1, 1, 1, 21}, {1, 1, 1, 1, 22}, {2, 1, 1, 2, 23},
                                               {3, 1, 2, 1, 31}, {1, 2, 3, 4, 44}, {2, 3, 4, 5, 45}, {5, 4, 3, 2, 54},
                                               {1, 5, 1, 5, 15}, {2, 3, 2, 3, 23}, {5, 1, 5, 1, 51}})
        t.push_back({o});
    // A side above the middle order (the mesh never makes one): the families are still the
    // H1 sets and the side traces are still the side's.
    t.push_back({{3, 1, 2, 2}, false});
    t.push_back({{4, 2, 1, 1, 22}, false});
    return t;
}

// Random points of the master element.
std::vector<std::array<double, 2>> points(bool tri, int n, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<std::array<double, 2>> r;
    while (static_cast<int>(r.size()) < n) {
        const double x = u(g), y = u(g);
        if (!tri || x + y <= 1.0) r.push_back({x, y});
    }
    return r;
}

TEST(ShapeEm, GAndPAreTheH1SetsAndTheCountsAgree) {
    narvel::install_profile();
    for (const auto& c : order_table()) {
        SCOPED_TRACE(name(c.o));
        int g = 0, p = 0, e = 0;
        narvel::celndofem(is_tri(c.o) ? "trian" : "quadr", c.o, g, p, e);
        for (const auto& pt : points(is_tri(c.o), 4, 7)) {
            rt::TerminalRedirect term;
            const Em r = em(c.o, pt[0], pt[1]);
            EXPECT_EQ(term.output(), "");  // no count check fires
            EXPECT_EQ((std::array<int, 3>{r.nG, r.nP, r.nE}), (std::array<int, 3>{g, p, e}));
            EXPECT_EQ(r.nE, r.nET + r.nEN + r.nEB);
            const emtest::H1 hg = emtest::h1(c.o, pt[0], pt[1]);
            const emtest::H1 hp = emtest::h1(emtest::raised(c.o), pt[0], pt[1]);
            ASSERT_EQ(r.nG, hg.n);
            ASSERT_EQ(r.nP, hp.n);
            for (int j = 1; j <= r.nG; ++j) {
                EXPECT_NEAR(r.G(j), hg.val(j), 1e-15) << "G " << j;
                for (int k = 1; k <= 2; ++k) EXPECT_NEAR(r.dG(k, j), hg.der(k, j), 1e-14) << "G " << j;
            }
            for (int j = 1; j <= r.nP; ++j) {
                EXPECT_NEAR(r.P(j), hp.val(j), 1e-15) << "P " << j;
                for (int k = 1; k <= 2; ++k) EXPECT_NEAR(r.dP(k, j), hp.der(k, j), 1e-14) << "P " << j;
            }
        }
    }
}

TEST(ShapeEm, EIsIndependentAndHoldsTheGradientsOfP) {
    for (const auto& c : order_table()) {
        SCOPED_TRACE(name(c.o));
        const auto pts = points(is_tri(c.o), 120, 11);
        std::vector<Em> at;
        for (const auto& pt : pts) at.push_back(em(c.o, pt[0], pt[1]));
        const int nE = at[0].nE, nP = at[0].nP;

        // One column per function: both components at every point.
        emtest::Span span;
        for (int j = 1; j <= nE; ++j) {
            std::vector<double> col;
            for (const Em& r : at) {
                col.push_back(r.E(1, j));
                col.push_back(r.E(2, j));
            }
            EXPECT_GT(span.add(col), 1e-6) << "E function " << j << " depends on the ones before it";
        }
        if (!c.minimum_rule) continue;
        for (int j = 1; j <= nP; ++j) {
            std::vector<double> grad;
            for (const Em& r : at) {
                grad.push_back(r.dP(1, j));
                grad.push_back(r.dP(2, j));
            }
            EXPECT_LT(span.residual(grad), 1e-12) << "gradient of P function " << j;
        }
    }
}

// The 1D function number q of a side at its parameter t (0 at the side's first vertex): 1 - t,
// t, then t (1 - t) (t - 1/2)^(q - 3).
double side_function(int q, double t) {
    if (q == 1) return 1.0 - t;
    if (q == 2) return t;
    return t * (1.0 - t) * std::pow(t - 0.5, q - 3);
}

TEST(ShapeEm, TangentialTracesAndTheirReversal) {
    for (const auto& c : order_table()) {
        SCOPED_TRACE(name(c.o));
        const bool tri = is_tri(c.o);
        const int nsides = tri ? 3 : 4;
        const std::vector<std::array<double, 2>> vert =
            tri ? std::vector<std::array<double, 2>>{{0, 0}, {1, 0}, {0, 1}}
                : std::vector<std::array<double, 2>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Side i's functions: first and count; then the first-kind middle functions per side.
        std::vector<int> first(5), count(5), firstn(5), countn(5);
        int h = 0, v = 0;
        if (!tri) h = c.o[4] / 10, v = c.o[4] % 10;
        int at = 1;
        for (int i = 0; i < nsides; ++i) first[i] = at, count[i] = c.o[i] + 1, at += count[i];
        for (int i = 0; i < nsides; ++i) {
            firstn[i] = at;
            countn[i] = tri ? c.o[3] - 1 : (i % 2 == 0 ? h : v);
            at += countn[i];
        }
        for (int i = 0; i < nsides; ++i) {
            const auto A = vert[i], B = vert[(i + 1) % nsides];
            const double e1 = B[0] - A[0], e2 = B[1] - A[1];  // edge vector
            for (double t : {0.0, 0.13, 0.5, 0.71, 1.0}) {
                const Em r = em(c.o, A[0] + t * e1, A[1] + t * e2);
                const Em back = em(c.o, A[0] + (1 - t) * e1, A[1] + (1 - t) * e2);
                auto trace = [&](const Em& x, int j) { return x.E(1, j) * e1 + x.E(2, j) * e2; };
                for (int j = 1; j <= r.nE; ++j) {
                    double expect = 0;
                    const bool own = j >= first[i] && j < first[i] + count[i];
                    if (own) expect = side_function(j - first[i] + 1, t);
                    EXPECT_NEAR(trace(r, j), expect, 1e-14) << "side " << i + 1 << ", t = " << t << ", function " << j;
                    if (j >= firstn[i] && j < firstn[i] + countn[i]) {
                        // A first-kind function is the side function times the normal (e2, -e1)/|e|^2.
                        const double normal = r.E(1, j) * e2 - r.E(2, j) * e1;
                        const int q = 3 + j - firstn[i];
                        EXPECT_NEAR(normal, side_function(q, t), 1e-14) << "first-kind function " << j;
                    }
                    if (!own) continue;
                    // Seen from the other direction (parameter u = 1 - t, tangent -e): function
                    // 1 becomes minus function 2, function 2 minus function 1, function q >= 3
                    // (-1)^q times itself.
                    const int q = j - first[i] + 1;
                    const double reversed = -trace(back, j);
                    const double image = q == 1 ? -side_function(2, t) : q == 2 ? -side_function(1, t)
                                                                            : (q % 2 == 0 ? 1 : -1) * side_function(q, t);
                    EXPECT_NEAR(reversed, image, 1e-14) << "reversed side " << i + 1 << ", function " << q;
                }
            }
        }
    }
}

// Derivatives of a bubble: the triangle's l1 l2 l3 x^u y^v, the square's c(i)(x) c(j)(y).
std::array<double, 2> tri_bubble_grad(int u, int v, double x, double y) {
    const double B = (1 - x - y) * x * y, Bx = y * (1 - 2 * x - y), By = x * (1 - x - 2 * y);
    const double m = std::pow(x, u) * std::pow(y, v);
    const double mx = u > 0 ? u * std::pow(x, u - 1) * std::pow(y, v) : 0.0;
    const double my = v > 0 ? v * std::pow(x, u) * std::pow(y, v - 1) : 0.0;
    return {Bx * m + B * mx, By * m + B * my};
}
double c1d(int k, double s) { return s * (1 - s) * std::pow(s - 0.5, k - 2); }
double dc1d(int k, double s) {
    return (1 - 2 * s) * std::pow(s - 0.5, k - 2) + (k > 2 ? s * (1 - s) * (k - 2) * std::pow(s - 0.5, k - 3) : 0.0);
}

TEST(ShapeEm, DerivativesAndTheCurlOfTheVectorBubbles) {
    constexpr double step = 1e-6;
    for (const auto& c : order_table()) {
        SCOPED_TRACE(name(c.o));
        const bool tri = is_tri(c.o);
        for (const auto& pt : points(tri, 3, 5)) {
            const double x = pt[0], y = pt[1];
            const Em r = em(c.o, x, y);
            const Em xp = em(c.o, x + step, y), xm = em(c.o, x - step, y);
            const Em yp = em(c.o, x, y + step), ym = em(c.o, x, y - step);
            for (int j = 1; j <= r.nE; ++j) {
                for (int m = 1; m <= 2; ++m) {
                    EXPECT_NEAR(r.dE(1, m, j), (xp.E(m, j) - xm.E(m, j)) / (2 * step), 1e-8) << "E " << j << "," << m;
                    EXPECT_NEAR(r.dE(2, m, j), (yp.E(m, j) - ym.E(m, j)) / (2 * step), 1e-8) << "E " << j << "," << m;
                }
            }
            // The second-kind functions, in their order, with the gradient of their bubble.
            const int first = r.nET + r.nEN + 1;
            std::vector<std::array<double, 3>> expected;  // component, d/dx, d/dy of the bubble
            if (tri) {
                for (int d = 0; d <= c.o[3] - 3; ++d) {
                    for (int u = d; u >= 0; --u) {
                        const auto g = tri_bubble_grad(u, d - u, x, y);
                        expected.push_back({1, g[0], g[1]});
                        expected.push_back({2, g[0], g[1]});
                    }
                }
            } else {
                const int h = c.o[4] / 10, v = c.o[4] % 10;
                for (int i = 2; i <= h; ++i)
                    for (int j = 2; j <= v + 1; ++j) expected.push_back({1, dc1d(i, x) * c1d(j, y), c1d(i, x) * dc1d(j, y)});
                for (int i = 2; i <= h + 1; ++i)
                    for (int j = 2; j <= v; ++j) expected.push_back({2, dc1d(i, x) * c1d(j, y), c1d(i, x) * dc1d(j, y)});
            }
            ASSERT_EQ(static_cast<int>(expected.size()), r.nEB);
            for (int k = 0; k < r.nEB; ++k) {
                const int j = first + k;
                const double curl = r.dE(1, 2, j) - r.dE(2, 1, j);
                // curl (b, 0) = -db/dy, curl (0, b) = db/dx
                const double want = expected[k][0] == 1 ? -expected[k][2] : expected[k][1];
                EXPECT_NEAR(curl, want, 1e-14) << "second-kind function " << j;
            }
        }
    }
}

// ---- Checks and limits ---------------------------------------------------------------------

TEST(ShapeEm, QuadrilateralCountCheckReportsAndPauses) {
    // A middle order with a zero horizontal digit makes the E count formula disagree with
    // what is stored (one vertical first-kind function per vertical side, no bubbles).
    narvel::install_profile();
    rt::TerminalRedirect term("\n");
    const Em r = em({1, 1, 1, 1, 1}, 0.2, 0.3);
    EXPECT_EQ(term.output(), " SHAPE2QEM: NRDOFE,NRSE= 9 10\nPAUSE - type anything\n");
    EXPECT_EQ(r.nE, 9);
}

TEST(ShapeEm, OrdersBeyondTheArraysStopTheRun) {
    struct Case {
        Orders o;
        const char* message;
    };
    const Case cases[] = {
        {{11, 11, 11, 11}, " SHAPE2TEM: ORDER TOO BIG 11 (AT MOST 10)\n"},
        {{1, 1, 12, 2}, " SHAPE2TEM: ORDER TOO BIG 12 (AT MOST 10)\n"},
        {{9, 1, 1, 1, 11}, " SHAPE2QEM: ORDER TOO BIG 9 (AT MOST 8)\n"},
        {{1, 1, 1, 1, 19}, " SHAPE2QEM: ORDER TOO BIG 9 (AT MOST 8)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.o));
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { (void)em(c.o, 0.2, 0.3); }), 1);
        EXPECT_EQ(term.output(), c.message);
    }
    // The largest orders still evaluate: triangle 10, quadrilateral 8.
    EXPECT_EQ(em({10, 10, 10, 10}, 0.2, 0.3).nE, 132);
    EXPECT_EQ(em({8, 8, 8, 8, 88}, 0.2, 0.3).nE, 180);
}

}  // namespace
