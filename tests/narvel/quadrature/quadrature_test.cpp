// The quadrature tables: every rule is checked against exact integrals of monomials, so a
// mistyped digit in any stored value fails a test.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace {

double factorial(int n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

// Integral over the reference triangle of l1^a l2^b l3^c, divided by its area 1/2.
double triangle_moment(int a, int b, int c) {
    return 2.0 * factorial(a) * factorial(b) * factorial(c) / factorial(a + b + c + 2);
}

class QuadratureTest : public ::testing::Test {
protected:
    void SetUp() override {
        narvel::install_profile();
        auto& constraints = narvel::constraint_services();
        constraints = {};
        constraints.setcnstr = constraints.setcnstrt = constraints.setcnstrq = [] {};
        rt::TerminalRedirect term;
        narvel::const_();
        output = term.output();
    }
    void TearDown() override { narvel::constraint_services() = {}; }
    std::string output;
};

TEST_F(QuadratureTest, GaussRulesIntegrateEveryMonomialOfDegreeUpTo2nMinus1) {
    for (int n = 1; n <= 10; ++n) {
        for (int k = 0; k <= 2 * n - 1; ++k) {
            double s = 0.0;
            for (int i = 1; i <= n; ++i) s += narvel::cint.WAGAUS(i, n) * std::pow(narvel::cint.XIGAUS(i, n), k);
            EXPECT_NEAR(s, 1.0 / (k + 1), 1e-14) << "n = " << n << ", x^" << k;
        }
    }
}

TEST_F(QuadratureTest, GaussColumnsAreAscendingInsideTheIntervalAndZeroBelow) {
    for (int n = 1; n <= 10; ++n) {
        double wsum = 0.0;
        for (int i = 1; i <= 10; ++i) {
            if (i > n) {
                EXPECT_EQ(narvel::cint.XIGAUS(i, n), 0.0);
                EXPECT_EQ(narvel::cint.WAGAUS(i, n), 0.0);
                continue;
            }
            EXPECT_GT(narvel::cint.XIGAUS(i, n), 0.0);
            EXPECT_LT(narvel::cint.XIGAUS(i, n), 1.0);
            EXPECT_GT(narvel::cint.WAGAUS(i, n), 0.0);
            if (i > 1) {
                EXPECT_GT(narvel::cint.XIGAUS(i, n), narvel::cint.XIGAUS(i - 1, n));
            }
            wsum += narvel::cint.WAGAUS(i, n);
        }
        EXPECT_NEAR(wsum, 1.0, 1e-14) << "n = " << n;
    }
    EXPECT_EQ(narvel::cint.XIGAUS(1, 1), 0.5);
    EXPECT_EQ(narvel::cint.WAGAUS(1, 1), 1.0);
    EXPECT_NEAR(narvel::cint.XIGAUS(1, 2), (1.0 - 0.577350269189626) / 2, 1e-16);
    EXPECT_NEAR(narvel::cint.XIGAUS(2, 2), (1.0 + 0.577350269189626) / 2, 1e-16);
    EXPECT_EQ(narvel::cint.WAGAUS(1, 2), 0.5);
    EXPECT_EQ(narvel::cint.WAGAUS(2, 2), 0.5);
}

// Each stored abscissa and weight against the roots of the Legendre polynomial computed here
// in extended precision: the 2- to 9-point rules carry 15 decimals (on [-1, 1]), the 10-point
// rule full 64-bit values, so any mistyped digit fails.
TEST_F(QuadratureTest, GaussRulesMatchLegendreRootsToTheLastDigit) {
    for (int n = 1; n <= 10; ++n) {
        // Margin: the rounding of the literal and of the mapping x + 1 (half an ulp of each).
        const long double tol = n == 1 ? 0.0L : (n == 10 ? 2.3e-16L : 0.5e-15L + 2.3e-16L);
        for (int i = 1; i <= n; ++i) {
            long double x = -std::cos(3.14159265358979323846264L * (i - 0.25L) / (n + 0.5L));
            long double dp = 1.0L;
            for (int it = 0; it < 100; ++it) {
                long double p0 = 1.0L, p1 = x;
                for (int k = 2; k <= n; ++k) {
                    const long double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (x * p1 - p0) / (x * x - 1.0L);
                const long double dx = p1 / dp;
                x -= dx;
                if (std::abs(dx) < 1e-19L) break;
            }
            long double p0 = 1.0L, p1 = x;
            for (int k = 2; k <= n; ++k) {
                const long double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = n == 1 ? 1.0L : n * (x * p1 - p0) / (x * x - 1.0L);
            const long double w = 2.0L / ((1.0L - x * x) * dp * dp);
            // The table maps [-1, 1] to [0, 1]: compare on the source scale.
            const long double xs = 2.0L * narvel::cint.XIGAUS(i, n) - 1.0L;
            const long double ws = 2.0L * narvel::cint.WAGAUS(i, n);
            EXPECT_LE(std::abs(xs - x), tol) << "n = " << n << ", abscissa " << i;
            EXPECT_LE(std::abs(ws - w), tol) << "n = " << n << ", weight " << i;
        }
    }
}

// The 10-point rule holds its full 64-bit values: x^19 is exact far beyond the 7 digits of
// values rounded to 32-bit reals, and the outer abscissa is the root of P10 to 1e-15.
TEST_F(QuadratureTest, TenPointRuleHasFullPrecision) {
    double s = 0.0;
    for (int i = 1; i <= 10; ++i) s += narvel::cint.WAGAUS(i, 10) * std::pow(narvel::cint.XIGAUS(i, 10), 19);
    EXPECT_NEAR(s, 1.0 / 20, 1e-16);
    // Legendre P10 at the outer abscissa mapped back to [-1, 1] vanishes.
    const double x = 2.0 * narvel::cint.XIGAUS(10, 10) - 1.0;
    double p0 = 1.0, p1 = x;
    for (int k = 2; k <= 10; ++k) {
        const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
    }
    EXPECT_LT(std::abs(p1), 1e-13);
}

TEST_F(QuadratureTest, TriangleRulesIntegrateEveryMonomialOfTheirDegree) {
    for (int n = 1; n <= 19; ++n) {
        const int np = narvel::cintr.NPTRI(n);
        for (int a = 0; a <= n; ++a) {
            for (int b = 0; a + b <= n; ++b) {
                for (int c = 0; a + b + c <= n; ++c) {
                    double s = 0.0;
                    for (int k = 1; k <= np; ++k) {
                        s += narvel::cintr.WAGAUSS(k, n) * std::pow(narvel::cintr.XIGAUSS(1, k, n), a) *
                             std::pow(narvel::cintr.XIGAUSS(2, k, n), b) * std::pow(narvel::cintr.XIGAUSS(3, k, n), c);
                    }
                    EXPECT_NEAR(s, triangle_moment(a, b, c), 1e-14)
                        << "rule " << n << ": l1^" << a << " l2^" << b << " l3^" << c;
                }
            }
        }
    }
}

TEST_F(QuadratureTest, TriangleRulePointsAndWeightsAreConsistent) {
    const std::vector<int> nptri = {1, 3, 4, 6, 7, 12, 13, 16, 19, 25, 27, 33, 37, 42, 48, 52, 61, 70, 73, 79};
    for (int n = 1; n <= 20; ++n) {
        EXPECT_EQ(narvel::cintr.NPTRI(n), nptri[static_cast<std::size_t>(n - 1)]);
        double wsum = 0.0;
        for (int k = 1; k <= narvel::kMaxTriPoints; ++k) {
            const double s =
                narvel::cintr.XIGAUSS(1, k, n) + narvel::cintr.XIGAUSS(2, k, n) + narvel::cintr.XIGAUSS(3, k, n);
            if (n == 20 || k > narvel::cintr.NPTRI(n)) {
                // Rule 20 is not expanded; points beyond a rule's count stay 0.
                EXPECT_EQ(s, 0.0) << "rule " << n << ", point " << k;
                EXPECT_EQ(narvel::cintr.WAGAUSS(k, n), 0.0);
                continue;
            }
            EXPECT_NEAR(s, 1.0, 1.5e-15) << "rule " << n << ", point " << k;
            wsum += narvel::cintr.WAGAUSS(k, n);
        }
        if (n < 20) {
            EXPECT_NEAR(wsum, 1.0, 1e-14) << "rule " << n;
        }
    }
    const std::vector<int> irultri = {2, 4, 6, 8, 10, 12, 14, 17, 19};
    for (int p = 1; p <= 9; ++p) EXPECT_EQ(narvel::cintr.IRULTRI(p), irultri[static_cast<std::size_t>(p - 1)]);
}

TEST_F(QuadratureTest, OrbitsExpandInTheStoredOrder) {
    // Rule 2: one 3-orbit, the distinct coordinate moving from first to third to second place.
    const double h = 0.666666666666667, s = 0.166666666666667;
    const double expect[3][3] = {{h, s, s}, {s, s, h}, {s, h, s}};
    for (int k = 1; k <= 3; ++k) {
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(narvel::cintr.XIGAUSS(i, k, 2), expect[k - 1][i - 1]);
        EXPECT_EQ(narvel::cintr.WAGAUSS(k, 2), 0.333333333333333);
    }
    // Rule 3: the centroid with its negative weight, then (0.6, 0.2, 0.2).
    EXPECT_EQ(narvel::cintr.WAGAUSS(1, 3), -0.5625);
    EXPECT_EQ(narvel::cintr.XIGAUSS(1, 1, 3), 0.333333333333333);
    EXPECT_EQ(narvel::cintr.XIGAUSS(1, 2, 3), 0.6);
    EXPECT_EQ(narvel::cintr.WAGAUSS(2, 3), 0.520833333333333);
    // Rule 6 ends with a 6-orbit (c, b, a): (c,b,a), (b,a,c), (a,c,b), (a,b,c), (c,a,b), (b,c,a).
    const double c = narvel::cintr.XIGAUSS(1, 7, 6), b = narvel::cintr.XIGAUSS(2, 7, 6),
                 a = narvel::cintr.XIGAUSS(3, 7, 6);
    const double six[6][3] = {{c, b, a}, {b, a, c}, {a, c, b}, {a, b, c}, {c, a, b}, {b, c, a}};
    for (int k = 0; k < 6; ++k) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(narvel::cintr.XIGAUSS(i + 1, 7 + k, 6), six[k][i]);
        EXPECT_EQ(narvel::cintr.WAGAUSS(7 + k, 6), narvel::cintr.WAGAUSS(7, 6));
    }
    EXPECT_EQ(c, 0.053145049844817);
    EXPECT_EQ(a, 0.636502499121399);
}

TEST_F(QuadratureTest, ReportsOnlyItsClosingLine) {
    EXPECT_EQ(output, " INTEGRATION CONSTANTS HAVE BEEN INITIATED !\n");
}

TEST(QuadratureSetup, ConstraintTablesAreBuiltInOrderAfterTheRules) {
    narvel::install_profile();
    std::vector<std::string> calls;
    auto builder = [&calls](const char* name) {
        return [&calls, name] {
            // The tables are complete when the constraint tables are built.
            EXPECT_EQ(narvel::cint.WAGAUS(10, 10), narvel::cint.WAGAUS(1, 10));
            EXPECT_EQ(narvel::cintr.NPTRI(19), 73);
            EXPECT_NE(narvel::cintr.WAGAUSS(73, 19), 0.0);
            EXPECT_EQ(narvel::cintr.IRULTRI(9), 19);
            calls.push_back(name);
        };
    };
    narvel::cint = {};
    narvel::cintr = {};
    auto& constraints = narvel::constraint_services();
    constraints = {};
    constraints.setcnstr = builder("setcnstr");
    constraints.setcnstrt = builder("setcnstrt");
    constraints.setcnstrq = builder("setcnstrq");
    rt::TerminalRedirect term;
    narvel::const_();
    narvel::constraint_services() = {};
    EXPECT_EQ(calls, (std::vector<std::string>{"setcnstr", "setcnstrt", "setcnstrq"}));
}

// A faulty rule is reported, the run pauses, and goes on after the user's answer.
TEST(QuadratureSetup, FaultyRulesAreReportedAndPause) {
    narvel::install_profile();
    struct Case {
        const char* what;
        std::vector<narvel::TriangleOrbit> orbits;
        std::vector<std::string> lines;
        std::string stderr_text;  // the coordinate and weight checks also go to standard error
    };
    const std::vector<Case> cases = {
        {"one point short",
         {{3, 0.5, 0.6, 0.2, 0.2}},
         {" FOR THE 3 ORDER OF INTEGRATION", " GAUSS POINTS NUMBER = 4 CALCULATED NUMBER = 3 !!!",
          "PAUSE - type anything", " FOR THE 3 ORDER OF INTEGRATION", " SUM OF WEIGHTS = 1.5 !!!"},
         " FOR THE 3 ORDER OF INTEGRATION\n  IN 4 POINT SUM OF COORDINATES = 0.0 !!!\n"
         " FOR THE 3 ORDER OF INTEGRATION\n SUM OF WEIGHTS = 1.5 !!!\n"},
        {"coordinates off",
         {{1, -0.5625, 0.5, 0.5, 0.5}, {3, 0.520833333333333, 0.6, 0.2, 0.2}},
         {" FOR THE 3 ORDER OF INTEGRATION", "  IN 1 POINT SUM OF COORDINATES = 1.5 !!!", "PAUSE - type anything"},
         " FOR THE 3 ORDER OF INTEGRATION\n  IN 1 POINT SUM OF COORDINATES = 1.5 !!!\n"},
        {"weights off",
         {{1, -0.5, 1.0 / 3, 1.0 / 3, 1.0 / 3}, {3, 0.520833333333333, 0.6, 0.2, 0.2}},
         {" FOR THE 3 ORDER OF INTEGRATION", " SUM OF WEIGHTS = 1.06249", "PAUSE - type anything"},
         " FOR THE 3 ORDER OF INTEGRATION\n SUM OF WEIGHTS = 1.0624999999999991 !!!\n"},
    };
    for (const Case& c : cases) {
        narvel::cintr = {};
        narvel::cintr.NPTRI(3) = 4;
        rt::TerminalRedirect term("\n\n\n");
        std::ostringstream err;
        std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
        narvel::const_expand_rule(3, c.orbits);
        std::cerr.rdbuf(old);
        EXPECT_EQ(err.str(), c.stderr_text) << c.what;
        const std::string out = term.output();
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = out.find(line, at);
            ASSERT_NE(found, std::string::npos) << c.what << ": missing " << line << " in\n" << out;
            at = found + line.size();
        }
    }
    // Without an answer at the terminal the pause goes on.
    narvel::cintr = {};
    narvel::cintr.NPTRI(2) = 3;
    rt::TerminalRedirect term;
    const std::vector<narvel::TriangleOrbit> bad = {{3, 0.3, 0.7, 0.2, 0.2}};
    std::ostringstream err;
    std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
    EXPECT_NO_THROW(narvel::const_expand_rule(2, bad));
    std::cerr.rdbuf(old);
    EXPECT_NE(term.output().find("PAUSE - type anything"), std::string::npos) << term.output();
}

// More orbit points than a rule can hold are counted and reported, never stored out of bounds.
TEST(QuadratureSetup, OverlongRuleIsReportedWithoutOverflow) {
    narvel::install_profile();
    narvel::cintr = {};
    narvel::cintr.NPTRI(1) = 1;
    std::vector<narvel::TriangleOrbit> many(14, {6, 1.0 / 84, 0.2, 0.3, 0.5});
    rt::TerminalRedirect term("\n\n\n");
    narvel::const_expand_rule(1, many);
    EXPECT_NE(term.output().find(" GAUSS POINTS NUMBER = 1 CALCULATED NUMBER = 84 !!!"), std::string::npos);
    EXPECT_EQ(narvel::cintr.XIGAUSS(3, 79, 1), 0.5);  // the last point that fits
    EXPECT_EQ(narvel::cintr.XIGAUSS(1, 1, 2), 0.0);   // nothing spilled into rule 2
}

}  // namespace
