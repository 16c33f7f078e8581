// melemem and getf: the element matrix and load of the Maxwell problem, checked against
// closed-form integrals of the lowest-order elements, against the exact solution (an element
// system reproduces a field of its own space), and by its invariances.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "ffld/narvel_cards.hpp"
#include "narvel/elements/integrals_fixture.hpp"
#include "narvel/blocks/profile.hpp"
#include "support/shapeem.hpp"
#include "support/stop_status.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace melemem_test {

namespace {

using itest::D2;
using itest::Pt;
using itest::V2;
using itest::zc;

// Both parts are non-zero, so a lost imaginary part shows up in the loads and fields compared
// below. The expected values are built with this constant and must use the one that getf and the
// exact solution use.
constexpr zc kC(1.0, 0.5);  // the constant of problems 5 and 8

// ---- Closed forms of the lowest-order elements ------------------------------------------

// Order 1 everywhere: the E and P functions of the master triangle at (x, y).
struct Closed {
    // Reference components (c1, c2) of each E function, with their derivatives. The position in
    // the list is the row number in the element matrix, so reordering breaks the comparison with
    // melemem.
    std::vector<V2> E;
    std::vector<D2> P;
};

// The barycentric coordinates carry their derivatives, and the D2 products differentiate the side
// functions of P by the product rule. At the vertex (0, 0) only the first and last E functions are
// non-zero, with values (1, 0) and (0, -1).
Closed triangle1(double x, double y) {
    const D2 l1{1 - x - y, -1, -1}, l2{x, 1, 0}, l3{y, 0, 1}, z{};
    return {{{l1, z}, {l2, l2}, {z, l2}, {-l3, z}, {-l3, -l3}, {z, -l1}}, {l1, l2, l3, l1 * l2, l2 * l3, l3 * l1}};
}

// Orders (1,1,1,1,11): the master square.
Closed quad1(double x, double y) {
    // Linear functions of one coordinate, each with its derivatives. Their products V1 to V4 are 1
    // at one vertex of the square and 0 at the other three, counted counterclockwise from (0, 0).
    const D2 a0{1 - x, -1, 0}, a1{x, 1, 0}, b0{1 - y, 0, -1}, b1{y, 0, 1}, z{};
    // cx = x (1 - x) and cy = y (1 - y) vanish at both ends of their interval. The last four E
    // functions are built from them and so have no tangential component on any side of the square.
    const D2 V1 = a0 * b0, V2_ = a1 * b0, V3 = a1 * b1, V4 = a0 * b1, cx = a1 * a0, cy = b1 * b0;
    return {{{V1, z}, {V2_, z}, {z, V2_}, {z, V3}, {-V3, z}, {-V4, z}, {z, -V4}, {z, -V1},
             {z, -(cx * b0)}, {a1 * cy, z}, {z, cx * b1}, {-(a0 * cy), z}},
            {V1, V2_, V3, V4, cx * b0, a1 * cy, cx * b1, a0 * cy, cx * cy}};
}

// Integrates f(xi1, xi2) over the master triangle (collapsed Gauss rule) or square.
template <class F>
zc master_integral(bool triangle, F f) {
    // Eight Gauss points integrate degree 15 exactly in each direction. The integrands of
    // reference reach degree 4 in each direction on the square, and degree 4 on the collapsed
    // triangle including the factor 1 - u, so the reference values carry round-off only.
    const auto g = itest::gauss01(8);
    zc s = 0;
    // The triangle is the image of the unit square under x = u, y = (1 - u) v, whose Jacobian 1 -
    // u enters the weight. With f = 1 the sum is 1/2 on the triangle and 1 on the square, the two
    // master areas.
    for (const auto& [u, wu] : g)
        for (const auto& [v, wv] : g) s += triangle ? f(u, (1 - u) * v) * (wu * wv * (1 - u)) : f(u, v) * (wu * wv);
    return s;
}

// The element system of an affine lowest-order element for problem 8 (E = c (x^2 + y^2,
// -2 x y), curl curl E = (-4 c, 0)), material (MU, EPS, SIGMA) at OMEGA, from the weak form.
itest::System reference(bool triangle, const itest::Affine& m, zc mu, zc eps, double sigma, double omega) {
    // The three material factors: 1/mu of the curl-curl term, the mass factor, and the coupling
    // factor, which is the mass factor over omega^2. For mu = 2, eps = 3, sigma = 0, omega = 1.7
    // they are 0.5, 8.67 and 3. OMEGA must not be 0 here because of the division.
    const zc coef1 = 1.0 / mu, coef2 = omega * (omega * eps - zc(0, sigma)), coup = eps - zc(0, sigma) / omega;
    const int ne = triangle ? 6 : 12, np = triangle ? 6 : 9;
    itest::System r(ne + np);
    r.ne = ne, r.np = np, r.n = ne + np;
    // Constant, because the map is affine. This is what keeps every integrand below a polynomial;
    // on a general quadrilateral the fixed rule of master_integral would no longer be exact.
    const double det = m.det();
    // E functions are mapped covariantly, which preserves tangential components along the sides.
    // Under that map the curl is just the reference curl divided by the determinant, as in the
    // next lambda.
    auto phi = [&](const Closed& c, int i) { return m.cov(c.E[i].c1.v, c.E[i].c2.v); };
    auto curl = [&](const Closed& c, int i) { return (c.E[i].c2.d1 - c.E[i].c1.d2) / det; };
    // A gradient transforms by the same covariant rule as an E function, so the same map serves
    // both and the coupling integrand needs no further factor.
    auto grad = [&](const Closed& c, int k) { return m.cov(c.P[k].d1, c.P[k].d2); };
    auto shapes = [&](double x, double y) { return triangle ? triangle1(x, y) : quad1(x, y); };
    for (int i = 0; i < ne; ++i) {
        for (int j = 0; j < ne; ++j) {
            // The weak form uses plain products without conjugation, so the block is complex
            // symmetric and not Hermitian. The factor det turns the master integral into one over
            // the physical element.
            r.a(i + 1, j + 1) = master_integral(triangle, [&](double x, double y) {
                const Closed c = shapes(x, y);
                const auto a = phi(c, i), b = phi(c, j);
                return (coef1 * curl(c, i) * curl(c, j) - coef2 * (a[0] * b[0] + a[1] * b[1])) * det;
            });
        }
        for (int k = 0; k < np; ++k) {
            const zc v = master_integral(triangle, [&](double x, double y) {
                const Closed c = shapes(x, y);
                const auto a = phi(c, i), g = grad(c, k);
                return -coup * (a[0] * g[0] + a[1] * g[1]) * det;
            });
            // One integral fills both coupling entries, E row with P column and its mirror. The
            // p-by-p block and the P load are not written in this function.
            r.a(i + 1, ne + k + 1) = r.a(ne + k + 1, i + 1) = v;
        }
        // The load is curl curl E / mu minus coef2 times E, tested with each E function. In vacuum
        // at omega = 2, at the physical point (1, 0), E is (c, 0) and f1 is -4 c - 4 c = -8 c.
        r.f(i + 1) = master_integral(triangle, [&](double x, double y) {
            const Closed c = shapes(x, y);
            const Pt p = m.at(x, y);
            const zc E1 = kC * (p.x * p.x + p.y * p.y), E2 = kC * (-2.0 * p.x * p.y);
            const zc f1 = -4.0 * kC / mu - coef2 * E1, f2 = -coef2 * E2;
            const auto a = phi(c, i);
            return (f1 * a[0] + f2 * a[1]) * det;
        });
    }
    return r;
}

// The tolerance is relative to the largest matrix entry of the reference, but never to less than
// 1, so entries that should vanish are held to an absolute bound. Matrix indices count from 1,
// while b counts from 0.
void expect_system_near(const itest::System& s, const itest::System& r, double tol) {
    const double scale = std::max(r.max_abs(1, r.n, 1, r.n), 1.0);
    for (int j = 1; j <= r.n; ++j) {
        for (int i = 1; i <= r.n; ++i) EXPECT_NEAR(std::abs(s.a(i, j) - r.a(i, j)), 0.0, tol * scale) << i << "," << j;
        EXPECT_NEAR(std::abs(s.b[static_cast<std::size_t>(j - 1)] - r.b[static_cast<std::size_t>(j - 1)]), 0.0,
                    tol * scale)
            << j;
    }
}

using Melemem = itest::Integrals;

// ---- The lowest-order elements against their closed forms -----------------------------------

TEST_F(Melemem, LowestOrderElementsMatchTheirClosedFormIntegrals) {
    struct Case {
        const char* name;
        bool triangle;
        std::vector<Pt> v;
        zc mu, eps;
        double sigma, omega;
    };
    const Case cases[] = {
        // OMEGA 2 in vacuum: ZCOEF1 = 1, ZCOEF2 = 4, coupling factor 1, E load -2 (ZRHS, F).
        {"triangle, OMEGA 2", true, {{0.3, 0.1}, {1.4, 0.5}, {0.2, 1.2}}, 1.0, 1.0, 0.0, 2.0},
        {"triangle, material", true, {{-1.0, 0.0}, {0.5, -0.25}, {0.0, 0.75}}, 2.0, 3.0, 0.0, 1.7},
        {"parallelogram, OMEGA 2", false, {{0.1, 0.2}, {1.2, 0.5}, {0.9, 1.4}, {-0.2, 1.1}}, 1.0, 1.0, 0.0, 2.0},
        {"parallelogram, material", false, {{0.0, 0.0}, {2.0, 0.0}, {2.5, 0.5}, {0.5, 0.5}}, 0.5, 4.0, 0.0, 2.5},
    };
    // Must be problem 8, since reference has that field and its load written in.
    narvel::cexactem.IPROB = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument picks the kind of element the material applies to: 1 for triangles,
        // 2 for quadrilaterals. A wrong kind would leave the element with other coefficients than
        // the reference.
        material(1, c.triangle ? 1 : 2, c.mu, c.eps, c.sigma);
        narvel::comega.OMEGA = c.omega;
        // Orders are listed side by side, then the middle node. A quadrilateral packs two
        // directions into that last number, so 11 means order 1 in both, and 32 means 3 in the
        // first and 2 in the second.
        const int nel = c.triangle ? add("trian", c.v, {1, 1, 1, 1}) : add("quadr", c.v, {1, 1, 1, 1, 11});
        itest::System s = integrate(nel, false);
        // 6 E and 6 P functions on the triangle, 12 and 9 on the square. The comparison runs to
        // the reference size, so a different count has to end the test here.
        ASSERT_EQ(s.n, c.triangle ? 12 : 21);
        const itest::System r = reference(c.triangle, itest::affine_of(c.v), c.mu, c.eps, c.sigma, c.omega);
        expect_system_near(s, r, 1e-13);
        // The p-by-p block and the P load are zero.
        EXPECT_EQ(s.max_abs(s.ne + 1, s.n, s.ne + 1, s.n), 0.0);
        for (int m = s.ne + 1; m <= s.n; ++m) EXPECT_EQ(s.f(m), 0.0);
    }
}

// The element has 12 degrees of freedom in a system of 20. Columns 1 to 12 must be overwritten
// over their full length, while the later columns and the load beyond row 12 must keep what the
// caller had there.
TEST_F(Melemem, ZeroesOnlyTheColumnsAndLoadOfTheElement) {
    narvel::cexactem.IPROB = 8;
    const int nel = add("trian", {{0, 0}, {1, 0}, {0, 1}}, {1, 1, 1, 1});
    // A value no integral of this element gives, so exact equality tells an untouched entry from a
    // computed one.
    const zc junk(7.0, -7.0);
    itest::System s(20, junk);
    narvel::melemem(nel, 20, s.mat(), s.vec());
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(s.a(i, 13), junk);
        EXPECT_EQ(s.a(i, 20), junk);
        if (i > 12) {
            EXPECT_EQ(s.f(i), junk);
        }
        // Column 12 is the last P column: rows 1 to 6 hold the coupling with the E functions,
        // mirrored in row 12, and rows 7 to 12 belong to the p-by-p block, which is zero.
        EXPECT_EQ(s.a(i, 12), i <= 6 ? s.a(12, i) : zc(0.0));  // rows beyond NRDOF of its columns: zero
    }
}

// ---- The volume source ------------------------------------------------------------------

TEST_F(Melemem, GetfIsTheLaplacianOverMuPlusCoef2TimesTheFieldOverOmega) {
    const int nel = add("trian", {{0, 0}, {1, 0}, {0, 1}}, {1, 1, 1, 1});
    // getf receives physical coordinates and takes only the material from the element, so a point
    // may lie outside it, as (-0.7, 1.9) does.
    const std::vector<std::array<double, 2>> points = {{0.3, 0.2}, {-0.7, 1.9}, {0.05, 0.5}};
    auto getf = [&](double x, double y) {
        const std::array<double, 2> X = {x, y};
        std::array<zc, 2> z{};
        narvel::getf(nel, X, z);
        return z;
    };
    // Problem 7 in vacuum: Laplacian(E) = -2 pi^2 E, so ZRHS = (OMEGA^2 - 2 pi^2) E / OMEGA.
    narvel::cexactem.IPROB = 7;
    narvel::comega.OMEGA = 2.5;
    const double pi = itest::kPi;
    for (const auto& [x, y] : points) {
        const auto z = getf(x, y);
        const double E1 = pi * std::cos(pi * x) * std::sin(pi * y), E2 = -pi * std::sin(pi * x) * std::cos(pi * y);
        // At omega = 2.5 the factor is (6.25 - 19.739) / 2.5, about -5.396. Both fields used here
        // have zero divergence, which is why curl curl E can be replaced by minus the Laplacian.
        const double f = (2.5 * 2.5 - 2 * pi * pi) / 2.5;
        EXPECT_NEAR(std::abs(z[0] - f * E1), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(z[1] - f * E2), 0.0, 1e-12);
    }
    // Problem 8 in a conducting medium: Laplacian(E) = (4 c, 0).
    narvel::cexactem.IPROB = 8;
    material(1, 1, zc(2.0, 0.5), 3.0, 1.5);
    // Here coef2 is 2.5 (7.5 - 1.5 i) = 18.75 - 3.75 i.
    const zc coef2 = 2.5 * (2.5 * 3.0 - zc(0.0, 1.5));
    for (const auto& [x, y] : points) {
        const auto z = getf(x, y);
        // The result times -OMEGA is the E load density, the same f1 and f2 that reference
        // integrates. Only the first component has a Laplacian term, since x y is harmonic.
        EXPECT_NEAR(std::abs(z[0] - (4.0 * kC / zc(2.0, 0.5) + coef2 * kC * (x * x + y * y)) / 2.5), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(z[1] - coef2 * kC * (-2.0 * x * y) / 2.5), 0.0, 1e-12);
    }
    // At OMEGA = 5.0e-5 (and OMEGA = 0) no problem has a volume source; the matrix is formed all the same.
    for (double omega : {5.0e-5, 0.0}) {
        narvel::comega.OMEGA = omega;
        // The conductivity has to go back to 0 before the loop reaches OMEGA = 0, where melemem
        // stops on a conducting element.
        material(1, 1, 1.0, 1.0, 0.0);
        const auto z = getf(0.3, 0.2);
        EXPECT_EQ(z[0], 0.0);
        EXPECT_EQ(z[1], 0.0);
        itest::System s = integrate(nel, false);
        for (int i = 1; i <= s.n; ++i) EXPECT_EQ(s.f(i), 0.0);
        // These bounds show that only the load vanishes at such frequencies: the curl-curl and
        // coupling blocks do not depend on a non-zero OMEGA when there is no conductivity.
        EXPECT_GT(s.max_abs(1, s.ne, 1, s.ne), 0.1);
        EXPECT_GT(s.max_abs(1, s.ne, s.ne + 1, s.n), 0.1);
    }
}

// Problem 7 in vacuum: Laplacian(E) = -2 pi^2 E, so the E load is (2 pi^2 - OMEGA^2) (E, F),
// here against a 14-point Gauss rule (collapsed on the triangle) of the exact trigonometric
// field, on elements of the largest orders whose own rules integrate it to round-off.
TEST_F(Melemem, Problem7LoadIsTheFieldTimesTwoPiSquaredMinusOmegaSquared) {
    struct Case {
        const char* name;
        std::vector<int> orders;
        std::vector<Pt> v;
        // The two frequencies lie on either side of the zero of 2 pi^2 - OMEGA^2: the factor is
        // about 15.74 at 2.0 and -10.51 at 5.5, so the load is checked with both signs.
        double omega;
    };
    const Case cases[] = {
        {"triangle order 7", {7, 7, 7, 7}, {{0.3, -0.2}, {1.1, 0.1}, {0.2, 0.6}}, 2.0},
        // Smaller: the 7 x 7 rule is exact to degree 13 only, and the field is not a polynomial.
        {"parallelogram order 5", {5, 5, 5, 5, 55}, {{-0.2, 0.05}, {0.15, 0.1}, {0.25, 0.4}, {-0.1, 0.35}}, 5.5},
    };
    narvel::cexactem.IPROB = 7;
    const double pi = itest::kPi;
    const auto g = itest::gauss01(14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four orders mean three sides and a middle node, hence a triangle; a quadrilateral has
        // five.
        const bool tri = c.orders.size() == 4;
        narvel::comega.OMEGA = c.omega;
        const int nel = add(tri ? "trian" : "quadr", c.v, c.orders);
        const itest::System s = integrate(nel, false);
        const itest::Affine m = itest::affine_of(c.v);
        // The reference is real because the medium is vacuum and the field is real. The comparison
        // takes the modulus of the complex difference, so a stray imaginary part of the load fails
        // as well.
        std::vector<double> ref(static_cast<std::size_t>(s.ne), 0.0);
        for (const auto& [u, wu] : g) {
            for (const auto& [t, wt] : g) {
                // The point and weight follow the same collapse as master_integral: on the
                // triangle y shrinks by 1 - u and the weight gains that factor. The determinant
                // then brings the weight to the physical element.
                const double x = u, y = tri ? (1 - u) * t : t, w = wu * wt * (tri ? 1 - u : 1.0) * m.det();
                const emtest::Em e = emtest::em(c.orders, x, y);
                const Pt p = m.at(x, y);
                const double E1 = pi * std::cos(pi * p.x) * std::sin(pi * p.y);
                const double E2 = -pi * std::sin(pi * p.x) * std::cos(pi * p.y);
                for (int k = 1; k <= s.ne; ++k) {
                    // The shape functions come from the test support in master coordinates and
                    // need the covariant map before they meet the physical field.
                    const auto f = m.cov(e.E(1, k), e.E(2, k));
                    ref[static_cast<std::size_t>(k - 1)] += (2 * pi * pi - c.omega * c.omega) * (E1 * f[0] + E2 * f[1]) * w;
                }
            }
        }
        double scale = 0;
        for (double r : ref) scale = std::max(scale, std::abs(r));
        // The tolerance below is relative to this scale, so a reference near zero would make the
        // comparison meaningless.
        ASSERT_GT(scale, 0.1);
        for (int k = 1; k <= s.ne; ++k) EXPECT_NEAR(std::abs(s.b[static_cast<std::size_t>(k - 1)] - ref[static_cast<std::size_t>(k - 1)]), 0.0, 1e-11 * scale) << k;
        for (int k = s.ne + 1; k <= s.n; ++k) EXPECT_EQ(s.b[static_cast<std::size_t>(k - 1)], 0.0);
    }
}

// ---- An element system reproduces a field of its own space ------------------------------

TEST_F(Melemem, ElementSystemWithNaturalSidesReproducesAFieldOfItsSpace) {
    struct Case {
        const char* name;
        std::vector<int> orders;
        int problem;
        double sigma;
    };
    // The parallelogram, like the triangle, has an affine map. That keeps polynomial fields inside
    // the mapped element space.
    const std::vector<Pt> tri = {{0.2, -0.1}, {1.3, 0.4}, {0.1, 0.9}};
    const std::vector<Pt> par = {{0.1, 0.2}, {1.2, 0.5}, {0.9, 1.4}, {-0.2, 1.1}};
    const Case cases[] = {
        {"triangle order 2, problem 8", {2, 2, 2, 2}, 8, 0.0},
        {"triangle order 3, problem 8, conducting", {3, 3, 3, 3}, 8, 0.8},
        {"triangle order 4, problem 9", {4, 4, 4, 4}, 9, 0.0},
        {"triangle order 7, problem 9", {7, 7, 7, 7}, 9, 0.0},
        {"parallelogram order 2, problem 8", {2, 2, 2, 2, 22}, 8, 0.0},
        {"parallelogram order 2, problem 8, conducting", {2, 2, 2, 2, 22}, 8, 0.8},
        {"parallelogram order 4, problem 9", {4, 4, 4, 4, 44}, 9, 0.0},
        {"parallelogram order 5, problem 9", {5, 5, 5, 5, 55}, 9, 0.0},
    };
    narvel::comega.OMEGA = 3.0;
    rt::TerminalRedirect quiet;  // "BCELEM: second eqn scaled !!!" and the material pass
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool t = c.orders.size() == 4;
        material(1, t ? 1 : 2, 1.5, 2.5, c.sigma);
        narvel::cexactem.IPROB = c.problem;
        // The boundary code has one digit per side, so 222 and 2222 give the same condition to all
        // sides.
        const int nel = add(t ? "trian" : "quadr", t ? tri : par, c.orders, t ? 222 : 2222);
        const itest::System s = integrate(nel);
        std::vector<zc> u;
        // Checked first, as a precondition: if the field were not in the space, the residual would
        // be non-zero even for a correct matrix. Problem 8 is quadratic, so order 1 on the
        // triangle, which spans linear fields only, would fail here.
        ASSERT_LT(itest::fit_field(c.orders, t ? tri : par, s.ne, u), 1e-11);
        EXPECT_LT(itest::residual(s, u), 1e-11);
    }
}

// ---- Invariances ------------------------------------------------------------------------

// Curl-curl (mu = 1, eps = 0), mass and coupling blocks (OMEGA = 1) of element NEL.
struct Parts {
    // At OMEGA = 1 the E block is the curl-curl part minus eps times the mass part. A run with eps
    // = 0 gives the first alone, and subtracting a run with eps = 1 leaves the second.
    std::vector<double> curl, mass;
    // Taken from the run with eps = 1, because the coupling factor is eps without conductivity and
    // the other run would give zeros.
    std::vector<zc> coupling;
};

TEST_F(Melemem, MatrixIsInvariantUnderMotionsAndScalesWithTheSize) {
    struct Shape {
        const char* name;
        const char* type;
        std::vector<Pt> v;
        std::vector<int> orders;
        std::vector<Pt> curved;  // first geometry dofs after the vertices
    };
    const Shape shapes[] = {
        {"triangle order 3", "trian", {{0.2, 0.1}, {1.1, 0.3}, {0.4, 0.9}}, {3, 3, 3, 3}, {}},
        {"curved triangle order 3", "trian", {{0.2, 0.1}, {1.1, 0.3}, {0.4, 0.9}}, {3, 3, 3, 3}, {{0.0, 0.3}}},
        {"quadrilateral order (3,2)", "quadr", {{0.0, 0.0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.3}}, {3, 2, 3, 2, 32}, {}},
        {"triangle order 7", "trian", {{0.2, 0.1}, {1.1, 0.3}, {0.4, 0.9}}, {7, 7, 7, 7}, {}},
        {"quadrilateral order 5", "quadr", {{0.0, 0.0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.3}}, {5, 5, 5, 5, 55}, {}},
    };
    narvel::comega.OMEGA = 1.0;
    auto parts = [&](const Shape& sh, auto move) {
        std::vector<Pt> v;
        // The flag tells the motion whether it gets a point or a vector. Vertices are points and
        // take part in the translation; the curved geometry dofs are offsets, which only rotate or
        // scale.
        for (const Pt& p : sh.v) v.push_back(move(p, false));
        const int nel = add(sh.type, v, sh.orders);
        for (const Pt& p : sh.curved) extra[nel].push_back(move(p, true));
        const int kind = std::string(sh.type) == "trian" ? 1 : 2;
        Parts r;
        material(1, kind, 1.0, 0.0, 0.0);
        const itest::System a = integrate(nel, false);
        material(1, kind, 1.0, 1.0, 0.0);
        const itest::System b = integrate(nel, false);
        for (int j = 1; j <= a.ne; ++j) {
            for (int i = 1; i <= a.ne; ++i) {
                r.curl.push_back(a.a(i, j).real());
                r.mass.push_back((a.a(i, j) - b.a(i, j)).real());
                // Exactly zero, not merely small: mu is real and there is neither eps nor
                // conductivity in this run.
                EXPECT_EQ(a.a(i, j).imag(), 0.0);
            }
            for (int m = a.ne + 1; m <= a.n; ++m) r.coupling.push_back(b.a(j, m));
        }
        return r;
    };
    auto expect_scaled = [](const auto& x, const auto& y, double f) {
        double scale = 0, d = 0;
        // Collects the largest difference and compares it with the largest base entry, not entry
        // by entry, since small entries lose relative accuracy through cancellation. Empty or
        // all-zero lists fail the check on the scale.
        for (std::size_t k = 0; k < x.size(); ++k) {
            scale = std::max(scale, std::abs(y[k]));
            d = std::max(d, std::abs(x[k] - f * y[k]));
        }
        // Round-off accuracy is expected even on the curved and the general quadrilateral
        // elements, whose integrands are not polynomials. The rule depends on the orders alone, so
        // both runs use the same master points and their quadrature errors match.
        EXPECT_LT(d, 1e-12 * scale);
        EXPECT_GT(scale, 0.0);
    };
    for (const Shape& sh : shapes) {
        SCOPED_TRACE(sh.name);
        const Parts base = parts(sh, [](Pt p, bool) { return p; });
        const double c = std::cos(1.1), s = std::sin(1.1);
        // Rotated by 1.1 radians about (0.3, -0.2), then moved by (5, -3).
        const Parts moved = parts(sh, [&](Pt p, bool vector) {
            // Only a point is shifted to the centre of rotation; a vector keeps its components and
            // is returned after the rotation alone.
            const double x = vector ? p.x : p.x - 0.3, y = vector ? p.y : p.y + 0.2;
            const Pt r{c * x - s * y, s * x + c * y};
            return vector ? r : Pt{r.x + 0.3 + 5.0, r.y - 0.2 - 3.0};
        });
        expect_scaled(moved.curl, base.curl, 1.0);
        expect_scaled(moved.mass, base.mass, 1.0);
        expect_scaled(moved.coupling, base.coupling, 1.0);
        // Scaled by 2.5 about the origin: the curl-curl part by 1/2.5^2, the rest unchanged.
        const Parts scaled = parts(sh, [](Pt p, bool) { return Pt{2.5 * p.x, 2.5 * p.y}; });
        // With lengths scaled by 2.5, a mapped E function and a gradient shrink by 1/2.5, a curl
        // by 1/2.5^2, and the area grows by 2.5^2. Two curls and an area leave 1/2.5^2 = 1/6.25;
        // the mass and coupling products cancel against the area.
        expect_scaled(scaled.curl, base.curl, 1.0 / 6.25);
        expect_scaled(scaled.mass, base.mass, 1.0);
        expect_scaled(scaled.coupling, base.coupling, 1.0);
    }
}

// Symmetry is required bit for bit, so mirrored entries have to be formed from the same products
// or copied, not summed in different orders. The side terms are included.
TEST_F(Melemem, MatrixWithoutPortSidesIsComplexSymmetric) {
    narvel::comega.OMEGA = 2.0;
    narvel::cexactem.IPROB = 8;
    material(1, 1, zc(1.5, 0.2), zc(2.0, 0.3), 0.7);
    material(1, 2, zc(1.5, 0.2), zc(2.0, 0.3), 0.7);
    rt::TerminalRedirect quiet;
    for (int nel : {add("trian", {{0, 0}, {1, 0.2}, {0.3, 1}}, {4, 4, 4, 4}, 282),
                    add("quadr", {{0, 0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.3}}, {3, 2, 3, 2, 32}, 8012)}) {
        const itest::System s = integrate(nel);
        for (int j = 1; j <= s.n; ++j)
            for (int i = 1; i < j; ++i) EXPECT_EQ(s.a(i, j), s.a(j, i)) << nel << ": " << i << "," << j;
        // A Hermitian matrix has a real diagonal, so a non-zero imaginary part here shows that the
        // symmetry is the one without conjugation and that the case is really complex.
        EXPECT_GT(std::abs(s.a(1, 1).imag()), 0.0);
    }
}

// ---- The coupling factor ----------------------------------------------------------------

TEST_F(Melemem, CouplingFactorIsEpsMinusISigmaOverOmega) {
    const int nel = add("trian", {{0, 0}, {1, 0.2}, {0.3, 1}}, {2, 2, 2, 2});
    auto coupling = [&](double omega, double sigma) {
        narvel::comega.OMEGA = omega;
        material(1, 1, 1.0, 2.0, sigma);
        return integrate(nel, false);
    };
    // OMEGA = 0 without conductivity: the factor is ZEPS and every entry is finite.
    const itest::System s0 = coupling(0.0, 0.0), s1 = coupling(1.0, 0.0), s2 = coupling(2.0, 0.5);
    for (int j = 1; j <= s0.n; ++j) {
        for (int i = 1; i <= s0.n; ++i) {
            ASSERT_TRUE(std::isfinite(s0.a(i, j).real()) && std::isfinite(s0.a(i, j).imag())) << i << "," << j;
            if (i <= s0.ne && j > s0.ne) {
                EXPECT_EQ(s0.a(i, j), s1.a(i, j));
                const zc ratio = s2.a(i, j) / s1.a(i, j);
                // The ratio means nothing where the entry is zero or round-off, so it is judged
                // only for entries of real size. Its expected value is (2 - 0.25 i) / 2 = 1 -
                // 0.125 i.
                if (std::abs(s1.a(i, j)) > 1e-12) {
                    EXPECT_NEAR(std::abs(ratio - (2.0 - zc(0, 0.5) / 2.0) / 2.0), 0.0, 1e-14);
                }
            }
        }
    }
    EXPECT_GT(s0.max_abs(1, s0.ne, s0.ne + 1, s0.n), 0.1);
    // Natural sides at OMEGA = 0: the P load -ZEPS (E . n, q) over the sides is that of any
    // other frequency without conductivity, and finite (problem 8 has E . n != 0 there). and finite (problem 8 has E . n != 0 there).
    {
        narvel::cexactem.IPROB = 8;
        narvel::cbcelem.IENTER = 1;
        narvel::cbcelem.IROUT8 = 100;
        // Changes the element already in the mesh, so both runs below share its geometry and
        // orders. The code is put back to 0 at the end of the block.
        meshfix::TestMesh::E(nel).bcond = 222;
        material(1, 1, 1.0, 2.0, 0.0);
        narvel::comega.OMEGA = 0.0;
        itest::System n0 = integrate(nel);
        narvel::comega.OMEGA = 1.0;
        itest::System n1 = integrate(nel);
        double p = 0;
        for (int i = 1; i <= n0.n; ++i) {
            ASSERT_TRUE(std::isfinite(n0.f(i).real()) && std::isfinite(n0.f(i).imag())) << i;
            // Only the P rows are compared. The E load depends on the frequency and differs
            // between the two runs.
            if (i > n0.ne) {
                EXPECT_EQ(n0.f(i), n1.f(i)) << i;
                p = std::max(p, std::abs(n0.f(i)));
            }
        }
        // Equality of two zero loads would prove nothing, so at least one P entry must be clearly
        // non-zero.
        EXPECT_GT(p, 0.01);
        meshfix::TestMesh::E(nel).bcond = 0;
    }
    // A conducting element cannot be integrated at OMEGA = 0.
    narvel::comega.OMEGA = 0.0;
    // The coupling factor would need sigma / OMEGA with OMEGA = 0. The routine has to stop with
    // status 1 and name the element instead of filling the matrix with infinities.
    material(1, 1, 1.0, 2.0, 0.5);
    rt::TerminalRedirect term;
    itest::System s;
    EXPECT_EQ(test::stop_status([&] { narvel::melemem(nel, s.maxdof, s.mat(), s.vec()); }), 1);
    EXPECT_NE(term.output().find("ELEMENT " + std::to_string(nel) + " CONDUCTS"), std::string::npos) << term.output();
}

// ---- Refused elements -------------------------------------------------------------------

TEST_F(Melemem, RefusesElementsItCannotIntegrate) {
    struct Case {
        const char* name;
        const char* type;
        std::vector<Pt> v;
        std::vector<int> orders;
        // 133 is the largest system the routines accept: 84 E and 49 P functions of a
        // quadrilateral of order 5. The largest triangle, order 7, needs 72 + 45 = 117.
        int maxdof;
        const char* message;
        bool sides;  // bcelemem refuses it too, before any side
    };
    // The bow-tie has determinant 1 - 2 x at the master point (x, y), positive on the left half
    // and negative on the right, so its message carries no fixed value. A triangle of order 8
    // would also exceed MAXDOF with 90 + 55 = 145 unknowns, but the order is what must be
    // reported.
    const Case cases[] = {
        {"clockwise triangle", "trian", {{0, 0}, {0, 1}, {1, 0}}, {1, 1, 1, 1}, 133,
         "IS CLOCKWISE OR DEGENERATE: JACOBIAN DETERMINANT -1.0", false},
        {"degenerate triangle", "trian", {{0, 0}, {1, 1}, {2, 2}}, {2, 2, 2, 2}, 133,
         "IS CLOCKWISE OR DEGENERATE: JACOBIAN DETERMINANT 0.0", false},
        {"bow-tie quadrilateral", "quadr", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, {1, 1, 1, 1, 11}, 133,
         "IS CLOCKWISE OR DEGENERATE", false},
        {"triangle order 8", "trian", {{0, 0}, {1, 0}, {0, 1}}, {8, 8, 8, 8}, 133,
         "ORDER 8 OF THE MIDDLE NODE IS ABOVE 7, THE LARGEST ORDER OF A TRIANGLE", true},
        {"quadrilateral side order 6", "quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 6, 1, 1, 11}, 133,
         "ORDER 6 OF THE SIDE 2 IS ABOVE 5, THE LARGEST ORDER OF A QUADRILATERAL", true},
        {"quadrilateral middle order 16", "quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 1, 1, 1, 16}, 133,
         "ORDER 6 OF THE MIDDLE NODE (SECOND DIRECTION) IS ABOVE 5", true},
        {"system larger than MAXDOF", "trian", {{0, 0}, {1, 0}, {0, 1}}, {2, 2, 2, 2}, 20,
         "HAS 22 DEGREES OF FREEDOM, MAXDOF = 20", true},
    };
    narvel::cexactem.IPROB = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int nel = add(c.type, c.v, c.orders);
        for (bool sides : {false, true}) {
            // The clockwise and degenerate shapes are expected from melemem only; the order and
            // size limits are expected from both routines.
            if (sides && !c.sides) continue;
            rt::TerminalRedirect term;
            itest::System s(c.maxdof);
            // Both routines take the same arguments, so one pointer runs the same checks on
            // either.
            auto* routine = sides ? &narvel::bcelemem : &narvel::melemem;
            EXPECT_EQ(test::stop_status([&] { routine(nel, c.maxdof, s.mat(), s.vec()); }), 1);
            const std::string want = std::string(sides ? " BCELEMEM" : " MELEMEM") + ": ELEMENT " + std::to_string(nel);
            // A search from position 0 that must succeed at 0: the output has to begin with the
            // routine and element, with nothing printed before the message.
            EXPECT_EQ(term.output().rfind(want, 0), 0u) << term.output();
            EXPECT_NE(term.output().find(c.message), std::string::npos) << term.output();
        }
    }
}

// ---- Quadrature and trace ---------------------------------------------------------------

// Runs melemem on NEL with the MELEM switches set and answers G at every breakpoint.
std::string traced_run(int nel, int melem1, int melem2) {
    ffld::narvel::cdebug = {};
    ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
    narvel::install_profile();
    // Word 6 takes the first switch and word 7 the second. A positive 1 traces every element, a
    // negative number only the element with that number, and 0 none.
    gutil::cdbg.IPRINT(6) = melem1;
    gutil::cdbg.IPRINT(7) = melem2;
    std::string answers;
    // The answers are prepared before the run as terminal input, so this count limits how many
    // breakpoints one run can pass.
    for (int k = 0; k < 200; ++k) answers += "G\n";
    rt::TerminalRedirect term(answers);
    itest::System s;
    narvel::melemem(nel, s.maxdof, s.mat(), s.vec());
    return term.output();
}

// The search resumes one character after each hit, so overlapping matches count separately: "aa"
// occurs twice in "aaa".
int count(const std::string& s, const std::string& t) {
    int n = 0;
    for (std::size_t p = s.find(t); p != std::string::npos; p = s.find(t, p + 1)) ++n;
    return n;
}

TEST_F(Melemem, QuadratureRulesFollowTheOrders) {
    struct Case {
        const char* name;
        const char* type;
        std::vector<int> orders;
        // The number of integration points, read from the trace, which prints one L line per
        // point. On quadrilaterals each direction takes its order plus 2 points: orders 3 and 1
        // give 5 x 3 = 15, and the side of order 2 does not raise the 5.
        int points;
        std::vector<std::string> lines;
    };
    const std::vector<Pt> tri = {{0, 0}, {1, 0}, {0, 1}}, quad = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Case cases[] = {
        {"triangle order 1: rule 4", "trian", {1, 1, 1, 1}, 6, {}},
        {"triangle order 3: rule 8", "trian", {2, 3, 1, 3}, 16, {}},
        {"triangle order 7: rule 17 (61 points, NPTRI(17))", "trian", {7, 7, 7, 7}, 61, {}},
        {"quadrilateral orders 1: 3 x 3", "quadr", {1, 1, 1, 1, 11}, 9,
         {" MELEMEM :NINTH          = 3", " MELEMEM :NINTV          = 3"}},
        {"quadrilateral (3,1) with sides (1,1,2,1): 5 x 3", "quadr", {1, 1, 2, 1, 31}, 15,
         {" MELEMEM :NINTH          = 5", " MELEMEM :NINTV          = 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int nel = add(c.type, std::string(c.type) == "trian" ? tri : quad, c.orders);
        // The first switch stays off and the second names this element, which turns on the
        // printout inside the integration loop.
        const std::string out = traced_run(nel, 0, -nel);
        EXPECT_EQ(count(out, " MELEMEM :L        "), c.points) << out.substr(0, 2000);
        EXPECT_EQ(count(out, " MELEMEM :ZRHS    (   1)"), c.points);
        for (const auto& line : c.lines) EXPECT_NE(out.find(line), std::string::npos) << line;
    }
}

TEST_F(Melemem, TracesEveryElementOrOnlyTheOneNamed) {
    const int a = add("trian", {{0, 0}, {1, 0}, {0, 1}}, {1, 1, 1, 1});
    const int b = add("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 1, 1, 1, 11});
    // The switch names the other element, so the run of this one must print nothing at all.
    EXPECT_EQ(traced_run(a, -b, 0), "");
    const std::string one = traced_run(b, -b, 0);
    const std::string all = traced_run(b, 1, 0);
    const std::vector<std::string> order = {"MELEMEM :NEL", "MELEMEM :NREQNS", "MELEMEM :MAXDOF", "MELEMEM :NORDER",
                                            "MELEMEM :NRDOF",  "MELEMEM :XNOD", "MELEMEM :NORDH", "MELEMEM :NORDV",
                                            "MELEMEM :NEL",  "MELEMEM :ZMU",   "MELEMEM :ZEPS",  "MELEMEM :ZSIGMA",
                                            "MELEMEM :ZCOEF1", "MELEMEM :ZCOEF2", " E x E\n",      " E x p\n",
                                            " p x E\n",      " LOAD\n",         "MELEMEM :ZBLOC"};
    // Each label is searched from just behind the previous hit, so the test fixes the order of the
    // printout as well as its content. That is also how MELEMEM :NEL can stand in the list twice
    // and demand two separate lines.
    std::size_t at = 0;
    for (const auto& t : order) {
        const std::size_t p = all.find(t, at);
        ASSERT_NE(p, std::string::npos) << t << "\n" << all;
        at = p + 1;
    }
    // NORDER and NRDOF only when the switch is 1 itself.
    EXPECT_EQ(one.find("MELEMEM :NORDER"), std::string::npos);
    EXPECT_NE(one.find("MELEMEM :XNOD"), std::string::npos);
    // 144 entries of the E block and 108 in each of the two coupling blocks, 360 in all. The
    // p-by-p block is not printed, since nothing is integrated for it.
    EXPECT_EQ(count(all, "MELEMEM :ZALOC"), 12 * 12 + 2 * 12 * 9);
}

// Both routines with every trace on, at the largest orders, with natural and port sides: the
// printouts reach the last shape function and the last entry of each block (in the sanitizer
// build, without reading past any work array).
TEST_F(Melemem, FullTracesAtTheLargestOrders) {
    struct Case {
        const char* name;
        const char* type;
        std::vector<Pt> v;
        std::vector<int> orders;
        // For order p the triangle has (p + 1)(p + 2) E and (p + 2)(p + 3) / 2 P functions, so 72
        // and 45 at p = 7. The quadrilateral has 2 (p + 1)(p + 2) and (p + 2)^2, so 84 and 49 at p
        // = 5.
        int bcond, ne, np, points;
    };
    const Case cases[] = {
        {"triangle order 7", "trian", {{0.2, 0.1}, {1.1, 0.3}, {0.4, 0.9}}, {7, 7, 7, 7}, 542, 72, 45, 61},
        {"quadrilateral order 5", "quadr", {{0.0, 0.0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.3}}, {5, 5, 5, 5, 55}, 8452,
         84, 49, 49},
    };
    narvel::comega.OMEGA = 2.0;
    narvel::cwavenum.WAVENUM = 4.5;
    narvel::cexactem.IPROB = 9;
    narvel::cbcelem.IENTER = 1;
    narvel::cbcelem.IROUT8 = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int nel = add(c.type, c.v, c.orders, c.bcond);
        ffld::narvel::cdebug = {};
        ffld::narvel::cdebug.IN = ffld::narvel::cdebug.ITERM;
        narvel::install_profile();
        for (int word = 6; word <= 9; ++word) gutil::cdbg.IPRINT(word) = 1;
        std::string answers;
        // Twice as many answers as in traced_run, because two routines read from the same prepared
        // input.
        for (int k = 0; k < 400; ++k) answers += "G\n";
        rt::TerminalRedirect term(answers);
        itest::System s;
        narvel::melemem(nel, s.maxdof, s.mat(), s.vec());
        // Has to follow melemem on the same system: melemem clears the element's columns and load
        // before it integrates, so side terms added earlier would be lost.
        narvel::bcelemem(nel, s.maxdof, s.mat(), s.vec());
        const std::string out = term.output();
        EXPECT_EQ(count(out, " MELEMEM :ZRHS    (   1)"), c.points);
        // One line per E function at each point: 61 x 72 = 4392 for the triangle and 49 x 84 =
        // 4116 for the quadrilateral. A loop that stops short of the last function changes the
        // count.
        EXPECT_EQ(count(out, " MELEMEM :I       "), c.points * c.ne);
        EXPECT_EQ(count(out, "MELEMEM :ZALOC"), c.ne * c.ne + 2 * c.ne * c.np);
        EXPECT_EQ(count(out, "MELEMEM :ZBLOC"), c.ne);
        // Four sides of order 5 (6 points) or three of order 7 (8 points), none without terms.
        const int side_points = c.ne == 72 ? 3 * 8 : 4 * 6;
        EXPECT_EQ(count(out, "BCELEMEM:L        "), side_points);
        EXPECT_EQ(count(out, "BCELEMEM:I        "), side_points * c.ne);
        // The side terms print the coupling once, not twice as melemem does, so the triangle gives
        // 5184 + 3240 = 8424 lines here against 11664 above.
        EXPECT_EQ(count(out, "BCELEMEM:ZALOC"), c.ne * c.ne + c.ne * c.np);
        EXPECT_EQ(count(out, "BCELEMEM:ZBLOC"), c.ne);
    }
}

}  // namespace

}  // namespace melemem_test
