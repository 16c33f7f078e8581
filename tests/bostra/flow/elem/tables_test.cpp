// The start-up tables of the element library: every quadrature rule integrates the monomials
// it must (which fixes the rule), the constraint coefficients restrict every function of a
// side to its halves, the bubble integrals are those of their definition in single precision,
// and the projections solve their systems; the start-up banner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "elem_fixture.hpp"
#include "support/bostra_test_element.hpp"

namespace {

using bostra::chpint;
using bostra::chpint1;
using bostra::cint;
using bostra::cint1;
using bostra::cint1l;
using bostra::crrr;

struct Tables : ::testing::Test {
    static void SetUpTestSuite() { test::start_element_tables(); }
};

double monomial_integral(int k) { return k % 2 == 1 ? 0.0 : 2.0 / (k + 1); }

TEST(TablesStart, BannerOfSixLinesAndNothingElse) {
    const std::string out = test::start_element_tables();
    EXPECT_EQ(out,
              "***********************************************\n"
              "***                                         ***\n"
              "***   NEW  SHAPE  FUNCTIONS  ARE  SET:      ***\n"
              "***   PRIMITIVES OF LEGENDRE POLYNOMIALS    ***\n"
              "***                                         ***\n"
              "***********************************************\n");
}

// An n-point rule exact for x^k up to k = 2n - 1 is the Gauss-Legendre rule: a mistyped digit
// of any point or weight breaks one of the integrals.
TEST_F(Tables, GaussLegendreRulesOfOneToTenPoints) {
    EXPECT_EQ(cint.XG(1, 1), 0.0);
    EXPECT_EQ(cint1.WG(1, 1), 2.0);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        for (int k = 0; k <= 2 * n - 1; ++k) {
            double s = 0;
            for (int i = 1; i <= n; ++i) s += cint1.WG(i, n) * std::pow(cint.XG(i, n), k);
            EXPECT_NEAR(s, monomial_integral(k), 2e-15) << "x^" << k;
        }
        double s2 = 0;
        for (int i = 1; i <= 10; ++i) {
            if (i > 1 && i <= n) {
                EXPECT_LT(cint.XG(i - 1, n), cint.XG(i, n));
            }
            if (i <= n) {
                EXPECT_EQ(cint.XG(i, n), -cint.XG(n + 1 - i, n));
            }
            for (int j = 1; j <= 10; ++j) {
                if (i <= n && j <= n) {
                    EXPECT_EQ(cint.WG2(i, j, n), cint1.WG(i, n) * cint1.WG(j, n));
                    s2 += cint.WG2(i, j, n);
                } else {
                    EXPECT_EQ(cint.WG2(i, j, n), 0.0);
                }
            }
            if (i > n) {
                EXPECT_EQ(cint.XG(i, n) + cint1.WG(i, n), 0.0);
            }
        }
        EXPECT_NEAR(s2, 4.0, 4e-15);
    }
}

// n points with both ends, exact up to x^(2n - 3): the Gauss-Lobatto rule, to the last bits.
TEST_F(Tables, GaussLobattoRulesOfTwoToTenPoints) {
    EXPECT_EQ(cint1l.WL(1, 2), 1.0);
    EXPECT_EQ(cint1l.WL(2, 2), 1.0);
    EXPECT_EQ(cint1l.WL(1, 3), 1.0 / 3);
    EXPECT_EQ(cint1l.WL(2, 3), 4.0 / 3);
    EXPECT_EQ(cint1l.WL(3, 3), 1.0 / 3);
    for (int n = 2; n <= 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(cint1l.XL(1, n), -1.0);
        EXPECT_EQ(cint1l.XL(n, n), 1.0);
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(cint1l.XL(i, n), -cint1l.XL(n + 1 - i, n));
            EXPECT_EQ(cint1l.WL(i, n), cint1l.WL(n + 1 - i, n));
            if (i > 1) {
                EXPECT_LT(cint1l.XL(i - 1, n), cint1l.XL(i, n));
            }
        }
        for (int k = 0; k <= 2 * n - 3; ++k) {
            double s = 0;
            for (int i = 1; i <= n; ++i) s += cint1l.WL(i, n) * std::pow(cint1l.XL(i, n), k);
            EXPECT_NEAR(s, monomial_integral(k), 2e-15) << "x^" << k;
        }
    }
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(cint1l.WL(i, 1), 0.0);  // no 1-point rule
}

TEST_F(Tables, ReciprocalFactorials) {
    double f = 1;
    for (int q = 1; q <= 10; ++q) {
        f *= q;
        EXPECT_NEAR(bostra::cfact.FACT(q) * f, 1.0, 1e-15) << q;
    }
}

// The whole side's function i restricted to half k, in the half's own functions: half 1 is
// x = (t - 1)/2, with its linear part (1 + t)/2 (1 at the middle), half 2 is x = (t + 1)/2.
TEST_F(Tables, ConstraintCoefficientsRestrictEveryFunctionToBothHalves) {
    for (int i = 2; i <= 8; ++i)
        for (int k = 1; k <= 2; ++k)
            for (int s = 0; s <= 40; ++s) {
                const double t = -1 + s / 20.0;
                const double x = k == 1 ? (t - 1) / 2 : (t + 1) / 2;
                double sum = crrr.RRR(i, 1, k) * (k == 1 ? (1 + t) / 2 : (1 - t) / 2);
                for (int j = 2; j <= 8; ++j) sum += crrr.RRR(i, j, k) * test::ref_phi(j + 1, t);
                EXPECT_NEAR(sum, test::ref_phi(i + 1, x), 1e-15) << "i " << i << " half " << k << " t " << t;
            }
}

TEST_F(Tables, ConstraintCoefficientsOfTheLowOrdersAndTheirStructure) {
    const double rows[3][2][4] = {{{-0.5, 0.25, 0, 0}, {-0.5, 0.25, 0, 0}},
                                  {{0, -3.0 / 8, 1.0 / 8, 0}, {0, 3.0 / 8, 1.0 / 8, 0}},
                                  {{1.0 / 8, 3.0 / 16, -5.0 / 16, 1.0 / 16}, {1.0 / 8, 3.0 / 16, 5.0 / 16, 1.0 / 16}}};
    for (int i = 2; i <= 4; ++i)
        for (int k = 1; k <= 2; ++k)
            for (int j = 1; j <= 4; ++j) EXPECT_NEAR(crrr.RRR(i, j, k), rows[i - 2][k - 1][j - 1], 1e-15) << i << j << k;
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(crrr.RRR(1, 1, k), 0.5);
        for (int i = 1; i <= 10; ++i)
            for (int j = 1; j <= 10; ++j) {
                if (i > 8 || j > 8 || (i == 1 && j > 1)) {
                    EXPECT_EQ(crrr.RRR(i, j, k), 0.0) << i << j;
                } else if (j > i) {
                    EXPECT_NEAR(crrr.RRR(i, j, k), 0.0, 1e-15) << i << j;  // zero up to the rounding of A^-1
                }
                if (i >= 2 && i <= 8 && j == 1) {
                    EXPECT_NEAR(crrr.RRR(i, 1, k), test::ref_phi(i + 1, 0.0), 1e-15);
                }
                if (i >= 2 && i <= 8 && j == i) {
                    EXPECT_NEAR(crrr.RRR(i, i, k), std::ldexp(1.0, -i), 1e-15);
                }
                if (k == 1 && i <= 8 && j >= 2 && j <= i) {
                    EXPECT_NEAR(crrr.RRR(i, j, 2), ((i - j) % 2 == 0 ? 1 : -1) * crrr.RRR(i, j, 1), 1e-15) << i << j;
                }
            }
    }
}

// b_1 = (1 - x)/2, b_2 = (1 + x)/2, b_k = x^(k-1) - 1 (odd k) or x^(k-1) - x (even k).
double basis(int k, double x, bool deriv) {
    if (k <= 2) return deriv ? (k == 1 ? -0.5 : 0.5) : (k == 1 ? (1 - x) / 2 : (1 + x) / 2);
    if (!deriv) return std::pow(x, k - 1) - (k % 2 == 1 ? 1.0 : x);
    return (k - 1) * std::pow(x, k - 2) - (k % 2 == 1 ? 0.0 : 1.0);
}

TEST_F(Tables, BubbleIntegralsInSinglePrecision) {
    std::vector<double> gx, gw;
    test::gauss_rule(12, gx, gw);
    const auto& MH = chpint.MH;
    EXPECT_EQ(MH(1, 1, 1), static_cast<double>(2.0f / 3.0f));
    EXPECT_EQ(MH(1, 3, 1), static_cast<double>(-2.0f / 3.0f));
    EXPECT_EQ(MH(3, 3, 1), static_cast<double>(16.0f / 15.0f));
    EXPECT_EQ(MH(3, 3, 2), static_cast<double>(8.0f / 3.0f));
    for (int k = 1; k <= 2; ++k)
        for (int i = 1; i <= 10; ++i)
            for (int j = 1; j <= 10; ++j) {
                double s = 0;
                for (std::size_t q = 0; q < gx.size(); ++q)
                    s += gw[q] * basis(i, gx[q], k == 2) * basis(j, gx[q], k == 2);
                // Odd integrands are exactly 0.
                const double want = std::fabs(s) < 1e-13 ? 0.0 : static_cast<double>(static_cast<float>(s));
                EXPECT_EQ(MH(i, j, k), want) << i << " " << j << " " << k;
            }
}

TEST_F(Tables, BubbleProjectionsSolveTheirSystems) {
    const auto& MH = chpint.MH;
    const auto& PH1 = chpint1.PH1;
    for (int n = 1; n <= 7; ++n)
        for (int m = 1; m <= 7; ++m) {
            if (m > n) {
                for (int j = 1; j <= 7; ++j) EXPECT_EQ(PH1(n, m, j), 0.0);
                continue;
            }
            for (int i = 1; i <= m; ++i) {
                double s = 0;
                for (int j = 1; j <= m; ++j) s += MH(i + 2, j + 2, 2) * PH1(n, m, j);
                EXPECT_NEAR(s, MH(n + 3, i + 2, 2), 1e-13 * std::fabs(MH(n + 3, i + 2, 2)) + 1e-14) << n << m << i;
            }
            for (int j = m + 1; j <= 7; ++j) EXPECT_EQ(PH1(n, m, j), 0.0);
        }
}

}  // namespace
