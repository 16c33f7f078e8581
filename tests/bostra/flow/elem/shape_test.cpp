// The hierarchical shape functions and the element map against their definitions: the
// one-dimensional functions are the integrated Legendre polynomials (coefficient tables,
// values, derivatives), the element's functions are their tensor products in the element's
// order, counted as the orders say; derivatives agree with differences; the nine-node map has
// the Jacobians of affine and curved elements and reproduces biquadratics.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "elem_fixture.hpp"

namespace {

// Checks the one-dimensional and element shape functions, their first and second derivatives and
// the nine-node geometry map against reference formulas and central differences. The fixture runs
// the table start-up before the tests, which then evaluate the library into local arrays.
// positions() turns nine orders into pairs of one-dimensional positions, and these give both the
// expected number of functions and the two factors of each product. NaN put into an output array
// beforehand marks the entries that a call has to leave alone.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Shapes : ::testing::Test {
    // GoogleTest calls this once before the first test of the suite, so a test run alone through a
    // filter still finds the tables set.
    static void SetUpTestSuite() { test::start_element_tables(); }
};

using Orders = std::array<int, 9>;

// Wraps the array's storage without copying it, so the Orders object must outlive the use of the
// view.
rt::fvec<const int> view(const Orders& o) { return rt::fvec<const int>(o.data(), 9); }

// The element's functions written out from their definition: (eta position, xi position) of
// each function in the element's order.
std::vector<std::pair<int, int>> positions(const Orders& o) {
    // Position 1 is the linear function that is 1 at -1, position 2 the one that is 1 at +1. The
    // pairs therefore run counterclockwise: {1, 2} is eta = -1, xi = +1, the second vertex.
    std::vector<std::pair<int, int>> v = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
    // Positions 1 and 2 are the linear functions, so the higher ones start at 3 and a side of
    // order p adds p - 1 functions. Order 4 gives n = 3, 4, 5; order 1 or less leaves the loop
    // empty. The fixed position 1 in eta ties these functions to the side eta = -1.
    for (int n = 3; n <= o[4] + 1; ++n) v.push_back({1, n});
    for (int n = 3; n <= o[5] + 1; ++n) v.push_back({n, 2});
    for (int n = 3; n <= o[6] + 1; ++n) v.push_back({2, n});
    for (int n = 3; n <= o[7] + 1; ++n) v.push_back({n, 1});
    // The eta position is the outer loop, so xi runs fastest. A middle order p adds (p - 1)^2
    // functions, 16 for p = 5.
    for (int j = 3; j <= o[8] + 1; ++j)
        for (int n = 3; n <= o[8] + 1; ++n) v.push_back({j, n});
    return v;
}

TEST_F(Shapes, CoefficientTablesAreThoseOfTheIntegratedLegendrePolynomials) {
    for (int k = 2; k <= 8; ++k) {
        // The loops below index up to entry 8 whatever the degree, so the reference coefficients
        // must come padded with zeros to at least nine entries.
        const auto pk = test::legendre_coefficients(k), pk2 = test::legendre_coefficients(k - 2);
        for (int j = 1; j <= 9; ++j) {
            // Integrating P_(k-1) from -1 gives (P_k - P_(k-2)) / (2k - 1). For k = 2 this is (1.5
            // x^2 - 0.5 - 1) / 3 = 0.5 x^2 - 0.5, so row 3 holds -0.5 in column 1 and 0.5 in
            // column 3.
            const double c = (pk[static_cast<std::size_t>(j - 1)] - pk2[static_cast<std::size_t>(j - 1)]) / (2 * k - 1);
            EXPECT_EQ(bostra::clagr.CLAGR(k + 1, j), c) << "order " << k << " power " << j - 1;
        }
        // The first derivative is P_(k-1), the second P_(k-1)'.
        const auto pd = test::legendre_coefficients(k - 1);
        for (int j = 1; j <= 8; ++j) EXPECT_EQ(bostra::dlagr.DLAGR(k + 1, j), pd[static_cast<std::size_t>(j - 1)]);
        // Differentiating moves the coefficient of x^j to power j - 1 with factor j. For k = 3,
        // P_2 has 1.5 at x^2, so column 2 must hold 2 * 1.5 = 3.
        for (int j = 1; j <= 7; ++j) EXPECT_EQ(bostra::elagr.ELAGR(k + 1, j), j * pd[static_cast<std::size_t>(j)]);
    }
    // The two linear functions have no coefficients in this table; their rows stay zero.
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 9; ++j) EXPECT_EQ(bostra::clagr.CLAGR(i, j), 0.0);
}

TEST_F(Shapes, OneDimensionalFunctionsAndTheirDerivatives) {
    rt::Arr1<double, 10> F, DF, DDF, FP, FM, DP, DM;
    // The step balances two errors. Truncation is h^2 / 6 times the third derivative, at most
    // P_7''(1) = 378 for the highest function, or about 6e-9, just inside the 1e-8 allowed below.
    // A much larger step would fail there, and a much smaller one would amplify rounding.
    const double h = 1e-5;
    for (int s = 0; s <= 40; ++s) {
        const double x = -1 + s / 20.0;
        bostra::shape1(8, x, F);
        bostra::dshap1(8, x, DF);
        bostra::ddshap1(8, x, DDF);
        for (int i = 1; i <= 9; ++i) {
            EXPECT_NEAR(F(i), test::ref_phi(i, x), 2e-15) << "position " << i << " x " << x;
            EXPECT_NEAR(DF(i), test::ref_dphi(i, x), 1e-14) << "position " << i << " x " << x;
        }
        // At the two ends one of the stepped points would fall outside [-1, 1], so only the direct
        // values are compared there.
        if (s == 0 || s == 40) continue;
        bostra::shape1(8, x + h, FP);
        bostra::shape1(8, x - h, FM);
        bostra::dshap1(8, x + h, DP);
        bostra::dshap1(8, x - h, DM);
        for (int i = 1; i <= 9; ++i) {
            EXPECT_NEAR(DF(i), (FP(i) - FM(i)) / (2 * h), 1e-8) << "position " << i << " x " << x;
            EXPECT_NEAR(DDF(i), (DP(i) - DM(i)) / (2 * h), 1e-7) << "position " << i << " x " << x;
        }
    }
    for (int k = 2; k <= 8; ++k) {
        for (double x : {-1.0, 1.0}) {
            bostra::shape1(8, x, F);
            bostra::dshap1(8, x, DF);
            EXPECT_NEAR(F(k + 1), 0.0, 1e-15) << k << " at " << x;
            // The slope is P_(k-1), which is 1 at x = 1 and (-1)^(k-1) at x = -1. For k = 2 the
            // left end gives -1, for k = 3 it gives +1.
            EXPECT_EQ(DF(k + 1), x > 0 || k % 2 == 1 ? 1.0 : -1.0) << k << " at " << x;
        }
    }
}

// What the low orders write: p = 1 gives the two linear functions only; the derivatives
// always give position 3 (and the second derivatives position 4).
TEST_F(Shapes, LowOrdersWriteOnlyTheirEntries) {
    rt::Arr1<double, 10> F, DF, DDF;
    // An entry that is still NaN after the call was not written; a zero fill could not tell that
    // from a computed zero.
    F.fill(kNaN);
    DF.fill(kNaN);
    DDF.fill(kNaN);
    bostra::shape1(1, 0.3, F);
    bostra::dshap1(1, 0.3, DF);
    bostra::ddshap1(1, 0.3, DDF);
    EXPECT_DOUBLE_EQ(F(1), 0.35);
    EXPECT_DOUBLE_EQ(F(2), 0.65);
    EXPECT_TRUE(std::isnan(F(3)));
    EXPECT_EQ(DF(1), -0.5);
    EXPECT_EQ(DF(2), 0.5);
    // Position 3 has the derivative P_1(x) = x, hence 0.3 here, and the second derivative 1.
    // Position 4 has the second derivative P_2'(x) = 3x = 0.9.
    EXPECT_EQ(DF(3), 0.3);
    EXPECT_TRUE(std::isnan(DF(4)));
    EXPECT_EQ(DDF(1), 0.0);
    EXPECT_EQ(DDF(2), 0.0);
    EXPECT_EQ(DDF(3), 1.0);
    EXPECT_DOUBLE_EQ(DDF(4), 0.9);
    EXPECT_TRUE(std::isnan(DDF(5)));
}

// Counts, order and values of the element's functions; a middle order above every side order
// reads one-dimensional values of its own order.
TEST_F(Shapes, ElementFunctionsAreTheTensorProductsInTheElementsOrder) {
    struct Case {
        Orders o;
        int n;
    };
    // The counts are worked out by hand as a check on positions() too. The third case has 4
    // vertices, 1 + 2 + 0 + 3 side functions and 1 middle one, 11 in all; the fifth has 4 + 4 * 1
    // + 16 = 24.
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 4},  {{8, 8, 8, 8, 8, 8, 8, 8, 8}, 9 * 9},
        {{1, 1, 1, 1, 2, 3, 1, 4, 2}, 11}, {{1, 1, 1, 1, 0, -1, 1, 0, 0}, 4},  // orders below 1 give nothing
        {{1, 1, 1, 1, 2, 2, 2, 2, 5}, 24},                                     // the middle above the sides
        {{1, 1, 1, 1, 1, 1, 1, 1, 3}, 8},                                      // a middle node on sides of order 1
    };
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sides " << c.o[4] << c.o[5] << c.o[6] << c.o[7] << " middle " << c.o[8]);
        const auto pos = positions(c.o);
        ASSERT_EQ(static_cast<int>(pos.size()), c.n);
        for (int trial = 0; trial < 5; ++trial) {
            const double xi = u(rng), eta = u(rng);
            // Order 8 throughout fills 81 entries, so the array has one more to serve as the
            // untouched entry after the last function.
            rt::Arr1<double, 82> PHI;
            PHI.fill(kNaN);
            bostra::shape2(view(c.o), xi, eta, PHI);
            // NaN fails EXPECT_NEAR, so a function the call skipped is caught here as well as a
            // wrong one.
            for (int i = 1; i <= c.n; ++i) {
                const auto [j, n] = pos[static_cast<std::size_t>(i - 1)];
                EXPECT_NEAR(PHI(i), test::ref_phi(j, eta) * test::ref_phi(n, xi), 1e-15) << "function " << i;
            }
            EXPECT_TRUE(std::isnan(PHI(c.n + 1)));
        }
    }
}

// Partition of unity of the vertices, each vertex 1 at its own corner; side functions vanish on
// the other sides and middle functions on all four.
TEST_F(Shapes, VertexSideAndMiddleFunctionsVanishWhereTheyMust) {
    // The side orders 4, 3, 5, 2 differ so that a mix-up of sides changes the counts. They give 3,
    // 2, 4 and 1 functions, and the middle order 3 gives 2 * 2 = 4.
    const Orders o = {1, 1, 1, 1, 4, 3, 5, 2, 3};
    const int nside[4] = {3, 2, 4, 1};
    auto side_point = [](int s, double t) {
        return s == 1 ? std::pair{t, -1.0} : s == 2 ? std::pair{1.0, t} : s == 3 ? std::pair{t, 1.0} : std::pair{-1.0, t};
    };
    rt::Arr1<double, bostra::kMaxElementDofs> PHI;
    for (int s = 1; s <= 4; ++s)
        for (int q = 0; q <= 10; ++q) {
            const auto [xi, eta] = side_point(s, -1 + q / 5.0);
            bostra::shape2(view(o), xi, eta, PHI);
            EXPECT_NEAR(PHI(1) + PHI(2) + PHI(3) + PHI(4), 1.0, 1e-15);
            int f = 4;
            for (int side = 1; side <= 4; ++side)
                for (int k = 0; k < nside[side - 1]; ++k) {
                    // Advance on the side being visited too, otherwise the numbers of the later
                    // sides shift. The sides hold 5-7, 8-9, 10-13 and 14, so f ends at 14 and the
                    // middle functions are 15 to 18.
                    ++f;
                    if (side != s) {
                        EXPECT_NEAR(PHI(f), 0.0, 1e-15) << "side " << side << " on side " << s;
                    }
                }
            for (int m = 1; m <= 4; ++m) EXPECT_NEAR(PHI(f + m), 0.0, 1e-15) << "middle on side " << s;
        }
    for (int q = 0; q <= 8; ++q) {  // inside as well
        bostra::shape2(view(o), -0.9 + 0.2 * q, 0.75 - 0.17 * q, PHI);
        EXPECT_NEAR(PHI(1) + PHI(2) + PHI(3) + PHI(4), 1.0, 1e-15);
    }
    const double corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int v = 1; v <= 4; ++v) {
        bostra::shape2(view(o), corner[v - 1][0], corner[v - 1][1], PHI);
        // Exact equality is fair here: at the corners the linear factors are (1 - 1) / 2 and (1 +
        // 1) / 2, which have no rounding.
        for (int w = 1; w <= 4; ++w) EXPECT_EQ(PHI(w), v == w ? 1.0 : 0.0) << v << w;
    }
}

TEST_F(Shapes, ElementDerivativesAgreeWithDifferences) {
    const Orders cases[] = {{1, 1, 1, 1, 1, 1, 1, 1, 1},
                            {1, 1, 1, 1, 2, 3, 1, 4, 2},
                            {1, 1, 1, 1, 8, 7, 6, 5, 4},
                            {1, 1, 1, 1, 2, 2, 2, 2, 5}};
    const double h = 1e-5;
    std::mt19937 rng(5);
    // The margin of 0.01 keeps the points stepped by h inside the element.
    std::uniform_real_distribution<double> u(-0.99, 0.99);
    for (const Orders& o : cases) {
        const int n = static_cast<int>(positions(o).size());
        for (int trial = 0; trial < 4; ++trial) {
            const double xi = u(rng), eta = u(rng);
            rt::Arr1<double, bostra::kMaxElementDofs> PX, PE, PXX, PXE, PEX, PEE, A, B, AX, AE, BX, BE;
            PXX.fill(kNaN);
            bostra::dshap2(view(o), xi, eta, PX, PE);
            bostra::ddshap2(view(o), xi, eta, PXX, PXE, PEX, PEE);
            bostra::shape2(view(o), xi + h, eta, A);
            bostra::shape2(view(o), xi - h, eta, B);
            bostra::dshap2(view(o), xi + h, eta, AX, AE);
            bostra::dshap2(view(o), xi - h, eta, BX, BE);
            for (int i = 1; i <= n; ++i) {
                EXPECT_NEAR(PX(i), (A(i) - B(i)) / (2 * h), 1e-8) << i;
                EXPECT_NEAR(PXX(i), (AX(i) - BX(i)) / (2 * h), 1e-7) << i;
                EXPECT_NEAR(PEX(i), (AE(i) - BE(i)) / (2 * h), 1e-7) << i;
                // The two mixed derivatives must agree to the last bit, so the difference check on
                // PEX covers PXE as well.
                EXPECT_EQ(PXE(i), PEX(i)) << i;
            }
            EXPECT_TRUE(std::isnan(PXX(n + 1)));
            // A, B and the four derivative arrays are reused for the eta direction, so the xi
            // checks above have to be finished first.
            bostra::shape2(view(o), xi, eta + h, A);
            bostra::shape2(view(o), xi, eta - h, B);
            bostra::dshap2(view(o), xi, eta + h, AX, AE);
            bostra::dshap2(view(o), xi, eta - h, BX, BE);
            for (int i = 1; i <= n; ++i) {
                EXPECT_NEAR(PE(i), (A(i) - B(i)) / (2 * h), 1e-8) << i;
                EXPECT_NEAR(PEE(i), (AE(i) - BE(i)) / (2 * h), 1e-7) << i;
            }
        }
    }
}

TEST_F(Shapes, UnitSquareMapHasTheAffineJacobian) {
    const test::Nodes X = test::rectangle_nodes(0, 0, 1, 1);
    for (double xi : {-1.0, -0.3, 0.5, 1.0})
        for (double eta : {-1.0, 0.1, 0.7}) {
            double x, y, xix, xiy, etax, etay, det;
            bostra::jcbian(std::as_const(X).view(), xi, eta, x, y, xix, xiy, etax, etay, det);
            // The unit square is half as wide as the reference square, so the forward derivatives
            // are 1/2, the determinant 1/4 and the inverse derivatives 2.
            EXPECT_NEAR(x, (xi + 1) / 2, 3e-16);
            EXPECT_NEAR(y, (eta + 1) / 2, 3e-16);
            EXPECT_NEAR(det, 0.25, 1e-16);
            EXPECT_NEAR(xix, 2.0, 1e-15);
            EXPECT_NEAR(etay, 2.0, 1e-15);
            EXPECT_NEAR(xiy, 0.0, 1e-15);
            EXPECT_NEAR(etax, 0.0, 1e-15);
        }
}

// A curved element whose nodes lie on a smooth non-polynomial map: the Jacobian agrees with
// differences of the map, its inverse is the inverse, the determinant is its determinant; a
// map that is itself biquadratic is reproduced exactly with its derivatives.
TEST_F(Shapes, CurvedMapsAndBiquadraticReproduction) {
    // Only the nine node values reach the map, so inside the element it is the biquadratic
    // interpolant and not this sine formula. The checks below therefore difference the map itself.
    const test::Nodes X = test::nodes_of([](double xi, double eta) {
        return std::array<double, 2>{2 + xi + 0.2 * std::sin(eta + xi), 1 + 0.8 * eta + 0.15 * xi * xi - 0.1 * eta * eta};
    });
    const double h = 1e-6;
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int trial = 0; trial < 20; ++trial) {
        const double xi = u(rng), eta = u(rng);
        double xxi, xeta, yxi, yeta, x, y, xix, xiy, etax, etay, det;
        bostra::bjcbian(std::as_const(X).view(), xi, eta, xxi, xeta, yxi, yeta, x, y, xix, xiy, etax, etay, det);
        double xa, ya, xb, yb, d1, d2, d3, d4, d5;
        bostra::jcbian(std::as_const(X).view(), xi + h, eta, xa, ya, d1, d2, d3, d4, d5);
        bostra::jcbian(std::as_const(X).view(), xi - h, eta, xb, yb, d1, d2, d3, d4, d5);
        // Along a line of constant eta the interpolant is quadratic in xi, so a central difference
        // has no truncation error and the tolerance only covers rounding divided by h.
        EXPECT_NEAR(xxi, (xa - xb) / (2 * h), 1e-8);
        EXPECT_NEAR(yxi, (ya - yb) / (2 * h), 1e-8);
        bostra::jcbian(std::as_const(X).view(), xi, eta + h, xa, ya, d1, d2, d3, d4, d5);
        bostra::jcbian(std::as_const(X).view(), xi, eta - h, xb, yb, d1, d2, d3, d4, d5);
        EXPECT_NEAR(xeta, (xa - xb) / (2 * h), 1e-8);
        EXPECT_NEAR(yeta, (ya - yb) / (2 * h), 1e-8);
        EXPECT_NEAR(det, xxi * yeta - xeta * yxi, 1e-15);
        EXPECT_GT(det, 0.0);
        // J^-1 J = I
        EXPECT_NEAR(xix * xxi + xiy * yxi, 1.0, 1e-14);
        EXPECT_NEAR(xix * xeta + xiy * yeta, 0.0, 1e-14);
        EXPECT_NEAR(etax * xxi + etay * yxi, 0.0, 1e-14);
        EXPECT_NEAR(etax * xeta + etay * yeta, 1.0, 1e-14);
        double x2, y2;
        bostra::jcbian(std::as_const(X).view(), xi, eta, x2, y2, d1, d2, d3, d4, d5);
        // Both routines must return identical bits for the same point; d5 receives the
        // determinant, the last output of jcbian.
        EXPECT_EQ(x2, x);
        EXPECT_EQ(y2, y);
        EXPECT_EQ(d5, det);
    }

    // Biquadratics: sum of q at the nodes times lagr2d is q, and so for its derivatives.
    std::uniform_real_distribution<double> c(-2, 2);
    for (int trial = 0; trial < 5; ++trial) {
        double a[3][3];
        for (auto& row : a)
            for (double& v : row) v = c(rng);
        // The flags dxi and deta are 0 or 1 and select a first derivative in that direction. With
        // dxi = 1 the term i = 2 contributes 2 * xi.
        auto q = [&a](double xi, double eta, int dxi, int deta) {
            double s = 0;
            for (int i = 0; i <= 2; ++i)
                for (int j = 0; j <= 2; ++j) {
                    // Terms constant in the differentiated direction drop out; evaluating them
                    // would ask pow for a power of -1, and 0 times infinity at the origin is NaN.
                    if (i < dxi || j < deta) continue;
                    const double fx = dxi ? i * std::pow(xi, i - 1) : std::pow(xi, i);
                    const double fe = deta ? j * std::pow(eta, j - 1) : std::pow(eta, j);
                    s += a[i][j] * fx * fe;
                }
            return s;
        };
        const test::Nodes Q =
            test::nodes_of([&q](double xi, double eta) { return std::array<double, 2>{q(xi, eta, 0, 0), 0.0}; });
        const double xi = u(rng), eta = u(rng);
        rt::Arr1<double, 9> F, FXI, FETA;
        bostra::lagr2d(xi, eta, F, FXI, FETA);
        double v = 0, vx = 0, ve = 0;
        for (int k = 1; k <= 9; ++k) {
            v += F(k) * Q(1, k);
            vx += FXI(k) * Q(1, k);
            ve += FETA(k) * Q(1, k);
        }
        EXPECT_NEAR(v, q(xi, eta, 0, 0), 1e-14);
        EXPECT_NEAR(vx, q(xi, eta, 1, 0), 1e-14);
        EXPECT_NEAR(ve, q(xi, eta, 0, 1), 1e-14);
    }
}

}  // namespace
