// The constraint coefficient tables, checked against exact polynomial algebra, the mirror
// symmetry of the two edge halves, and the expansion of every father function in the son's
// functions at random points (the tables must reproduce the father exactly).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "narvel/constraints/crrr.hpp"
#include "narvel/shapes/shape.hpp"

namespace {

using narvel::crrr;

constexpr int kBubbles = 8;

// Builds the tables once for the whole program (they are never changed by the readers).
class Tables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        narvel::setcnstr();
        narvel::setcnstrt();
        narvel::setcnstrq();
    }
};

// Exact coefficients of the first half, by polynomial algebra in t = s - 1/2 (all of them are
// dyadic fractions, so double arithmetic is exact here): father bubble b at x = s/2 minus its
// mid-point value times s, divided by the son bubble factor s(1 - s) = 1/4 - t^2, leaves
// sum over d of RR1(3,b,2,d) t^(d-1).
struct FirstHalf {
    double midpoint = 0;                   // RR1(3,b,1,1)
    std::array<double, kBubbles + 1> d{};  // d[k] = RR1(3,b,2,k)
};

FirstHalf exact_first_half(int b) {
    // x = t/2 + 1/4, 1 - x = 3/4 - t/2, x - 1/2 = t/2 - 1/4, as coefficient vectors in t.
    std::vector<double> q = {0.25, 0.5};
    auto mul = [](const std::vector<double>& p, double c0, double c1) {
        std::vector<double> r(p.size() + 1, 0.0);
        for (std::size_t n = 0; n < p.size(); ++n) {
            r[n] += c0 * p[n];
            r[n + 1] += c1 * p[n];
        }
        return r;
    };
    q = mul(q, 0.75, -0.5);
    for (int k = 1; k < b; ++k) q = mul(q, -0.25, 0.5);
    FirstHalf f;
    f.midpoint = b == 1 ? 0.25 : 0.0;  // the bubble at x = 1/2
    q[0] -= f.midpoint * 0.5;          // minus midpoint * s, s = t + 1/2
    q[1] -= f.midpoint;
    // Divide by (t^2 - 1/4) from the top; the quotient's sign flips for 1/4 - t^2.
    std::vector<double> quot(q.size(), 0.0);
    for (std::size_t n = q.size() - 1; n >= 2; --n) {
        const double c = q[n];
        quot[n - 2] = c;
        q[n] = 0.0;
        q[n - 2] += 0.25 * c;
    }
    EXPECT_EQ(q[0], 0.0);
    EXPECT_EQ(q[1], 0.0);
    for (int d = 1; d <= kBubbles; ++d)
        f.d[static_cast<std::size_t>(d)] = static_cast<std::size_t>(d - 1) < quot.size() ? -quot[d - 1] : 0.0;
    return f;
}

TEST_F(Tables, EdgeFirstHalfIsExact) {
    const auto& RR1 = crrr.RR1;
    EXPECT_NEAR(RR1(1, 1, 1, 1), 0.5, 1e-14);
    EXPECT_NEAR(RR1(2, 1, 1, 1), 0.5, 1e-14);
    for (int b = 1; b <= kBubbles; ++b) {
        const FirstHalf f = exact_first_half(b);
        EXPECT_NEAR(RR1(3, b, 1, 1), f.midpoint, 1e-14) << "b = " << b;
        for (int d = 1; d <= kBubbles; ++d)
            EXPECT_NEAR(RR1(3, b, 2, d), f.d[static_cast<std::size_t>(d)], 1e-14) << "b = " << b << ", d = " << d;
    }
    // A few of them as plain fractions.
    struct Entry {
        int b, d;
        double v;
    };
    const Entry listed[] = {{1, 1, 1.0 / 4}, {2, 1, -3.0 / 16}, {2, 2, 1.0 / 8}, {3, 1, 3.0 / 64}, {3, 2, -1.0 / 8}};
    for (const Entry& e : listed) EXPECT_NEAR(RR1(3, e.b, 2, e.d), e.v, 1e-14) << e.b << "," << e.d;
    for (int b = 1; b <= kBubbles; ++b) {
        EXPECT_NEAR(RR1(3, b, 2, b), std::ldexp(1.0, -(b + 1)), 1e-14) << "diagonal b = " << b;
        for (int d = b + 1; d <= kBubbles; ++d) EXPECT_NEAR(RR1(3, b, 2, d), 0.0, 1e-14);
    }
}

TEST_F(Tables, EdgeSecondHalfIsTheMirrorOfTheFirst) {
    const auto& RR1 = crrr.RR1;
    for (int b = 1; b <= kBubbles; ++b)
        for (int d = 1; d <= kBubbles; ++d)
            EXPECT_NEAR(RR1(3, b, 3, d), ((b + d) % 2 == 0 ? 1 : -1) * RR1(3, b, 2, d), 1e-12)
                << "b = " << b << ", d = " << d;
    // Entries never written stay 0: vertex dofs other than 1, father vertices on the bubbles.
    for (int a = 1; a <= 2; ++a)
        for (int c = 2; c <= 3; ++c)
            for (int d = 1; d <= kBubbles; ++d) EXPECT_EQ(RR1(a, 1, c, d), 0.0);
}

// The 1D functions of order 9 at X.
std::array<double, 10> edge_functions(double x) {
    std::array<double, 10> v{}, dv{};
    narvel::shape1(x, 9, v, dv);
    return v;
}

TEST_F(Tables, EdgeHalvesReproduceTheFatherFunctions) {
    const auto& RR1 = crrr.RR1;
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int trial = 0; trial < 40; ++trial) {
        const double s = u(gen);
        const auto son = edge_functions(s);
        for (int half = 1; half <= 2; ++half) {
            const auto father = edge_functions(half == 1 ? 0.5 * s : 0.5 + 0.5 * s);
            // The son's vertex at the father's vertex and the one at the mid-point.
            const double at_end = half == 1 ? son[0] : son[1];
            const double at_mid = half == 1 ? son[1] : son[0];
            const double v1 = half == 1 ? at_end + RR1(1, 1, 1, 1) * at_mid : RR1(1, 1, 1, 1) * at_mid;
            const double v2 = half == 1 ? RR1(2, 1, 1, 1) * at_mid : at_end + RR1(2, 1, 1, 1) * at_mid;
            EXPECT_NEAR(v1, father[0], 1e-12);
            EXPECT_NEAR(v2, father[1], 1e-12);
            for (int b = 1; b <= kBubbles; ++b) {
                double sum = RR1(3, b, 1, 1) * at_mid;
                for (int d = 1; d <= kBubbles; ++d) sum += RR1(3, b, half + 1, d) * son[static_cast<std::size_t>(d + 1)];
                EXPECT_NEAR(sum, father[static_cast<std::size_t>(b + 1)], 1e-12) << "half " << half << ", b = " << b;
            }
        }
    }
}

// Triangle functions of order 9 at (X, Y).
std::array<double, 55> triangle_functions(double x, double y) {
    std::array<double, 100> v{};
    rt::Arr2<double, 2, 100> dv;
    const std::array<int, 4> nord = {9, 9, 9, 9};
    int n = 0;
    narvel::shape2t({x, y}, nord, n, v, dv.view());
    std::array<double, 55> r{};
    for (std::size_t k = 0; k < 55; ++k) r[k] = v[k];
    return r;
}

// The father point of son point (S1, S2) of son IS of the broken triangle.
std::array<double, 2> father_point(int is, double s1, double s2) {
    switch (is) {
        case 1: return {s1 / 2, s2 / 2};
        case 2: return {0.5 + s1 / 2, s2 / 2};
        case 3: return {s1 / 2, 0.5 + s2 / 2};
        default: return {0.5 - s1 / 2, 0.5 - s2 / 2};
    }
}

// One side of a son: which table gives its bubble coefficients. On a father side: RR1 of
// father side FSIDE, half HALF; inside the father: RRT node C, SIGN -1 when the son's side runs
// against the side of the son that owns the node.
struct SonSide {
    int fside = 0, half = 0;
    int c = 0, sign = 1;
};
// Per son: its sides 1-3 and its middle node's RRT index.
struct SonLayout {
    std::array<SonSide, 3> sides;
    int middle;
};
const SonLayout kLayout[4] = {
    {{{{1, 1, 0, 1}, {0, 0, 1, 1}, {3, 2, 0, 1}}}, 4},
    {{{{1, 2, 0, 1}, {2, 1, 0, 1}, {0, 0, 2, 1}}}, 5},
    {{{{0, 0, 3, 1}, {2, 2, 0, 1}, {3, 1, 0, 1}}}, 6},
    {{{{0, 0, 3, -1}, {0, 0, 1, -1}, {0, 0, 2, -1}}}, 7},
};

// Every father function of order 9, restricted to each of the four sons, is rebuilt from the
// tables alone: its values at the son's vertices, RR1 on the son sides that lie on the father's
// sides, RRT on the interior sides (seen from either son) and the son's middle node.
TEST_F(Tables, TriangleSonsReproduceTheFatherFunctions) {
    const auto& RR1 = crrr.RR1;
    const auto& RRT = crrr.RRT;
    const double vx[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int is = 1; is <= 4; ++is) {
        const SonLayout& L = kLayout[is - 1];
        std::array<std::array<double, 55>, 3> at_vertex;
        for (int v = 0; v < 3; ++v) {
            const auto x = father_point(is, vx[v][0], vx[v][1]);
            at_vertex[static_cast<std::size_t>(v)] = triangle_functions(x[0], x[1]);
        }
        for (int trial = 0; trial < 30; ++trial) {
            const double s1 = u(gen), s2 = u(gen) * (1.0 - s1);
            const auto son = triangle_functions(s1, s2);
            const auto x = father_point(is, s1, s2);
            const auto father = triangle_functions(x[0], x[1]);
            for (int k = 1; k <= 55; ++k) {
                // Father node a, dof b of function k (0 for a vertex function).
                const int a = k <= 3 ? 0 : (k <= 27 ? (k - 4) / 8 + 1 : 4);
                const int b = k <= 3 ? 0 : (k <= 27 ? (k - 4) % 8 + 1 : k - 27);
                double sum = 0.0;
                for (std::size_t v = 0; v < 3; ++v) sum += at_vertex[v][static_cast<std::size_t>(k - 1)] * son[v];
                if (a != 0) {
                    for (int side = 1; side <= 3; ++side) {
                        const SonSide& S = L.sides[static_cast<std::size_t>(side - 1)];
                        for (int d = 1; d <= kBubbles; ++d) {
                            double c = 0.0;
                            if (S.fside != 0) {
                                if (S.fside == a) c = RR1(3, b, S.half + 1, d);
                            } else {
                                c = (S.sign < 0 && d % 2 == 0 ? -1.0 : 1.0) * RRT(a, b, S.c, d);
                            }
                            sum += c * son[static_cast<std::size_t>(3 + 8 * (side - 1) + d - 1)];
                        }
                    }
                    for (int d = 1; d <= 28; ++d) sum += RRT(a, b, L.middle, d) * son[static_cast<std::size_t>(27 + d - 1)];
                }
                EXPECT_NEAR(sum, father[static_cast<std::size_t>(k - 1)], 1e-12) << "son " << is << ", father function " << k;
            }
        }
    }
}

TEST_F(Tables, TriangleTableWritesEverySonsEntriesAndNoOthers) {
    auto tables = std::make_unique<narvel::Crrr>(crrr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    crrr.RRT.fill(nan);
    narvel::setcnstrt();
    // Written entries per new node c (a dof of a node with the father dof (a, b)).
    std::array<int, 8> written{};
    long total = 0;
    for (int a = 1; a <= 4; ++a)
        for (int b = 1; b <= 28; ++b)
            for (int c = 1; c <= 7; ++c)
                for (int d = 1; d <= 28; ++d)
                    if (!std::isnan(crrr.RRT(a, b, c, d))) {
                        ++written[static_cast<std::size_t>(c)];
                        ++total;
                        const bool father_ok = a <= 3 ? b <= 8 : true;
                        const bool son_ok = c <= 3 ? d <= 8 : true;
                        EXPECT_TRUE(father_ok && son_ok) << a << "," << b << "," << c << "," << d;
                    }
    // Sons 1-3: an interior side and a middle node; son 4: its middle node; 52 father dofs.
    for (int son = 1; son <= 3; ++son) EXPECT_EQ(written[static_cast<std::size_t>(son)] + written[static_cast<std::size_t>(son + 3)], 1872);
    EXPECT_EQ(written[7], 1456);
    EXPECT_EQ(total, 3 * 1872 + 1456);
    crrr = *tables;
}

TEST_F(Tables, QuadrilateralTablesAreCopiesOfTheEdgeTable) {
    const auto& RR1 = crrr.RR1;
    const auto& Q1 = crrr.RRQ1;
    const auto& Q2 = crrr.RRQ2;
    EXPECT_EQ(Q1(1, 2, 1, 1, 2, 1), RR1(1, 1, 1, 1));
    EXPECT_NEAR(Q1(1, 2, 1, 1, 2, 1), 0.5, 1e-14);
    EXPECT_EQ(Q1(3, 2, 1, 1, 2, 1), -RR1(2, 1, 1, 1));
    EXPECT_NEAR(Q1(3, 2, 1, 1, 2, 1), -0.5, 1e-14);
    EXPECT_NEAR(Q2(4, 2, 1, 1, 2, 1), -0.5, 1e-14);
    long expected_nonzero1 = 0, expected_nonzero2 = 0;
    for (int k = 1; k <= kBubbles; ++k) {
        const double sign = k % 2 == 1 ? 1.0 : -1.0;
        EXPECT_EQ(Q1(1, k, 1, 1, k, 1), RR1(1, 1, 1, 1));
        EXPECT_EQ(Q1(3, k, 1, 1, k, 1), sign * RR1(2, 1, 1, 1));
        EXPECT_EQ(Q2(2, k, 1, 1, k, 1), RR1(2, 1, 1, 1));
        EXPECT_EQ(Q2(4, k, 1, 1, k, 1), sign * RR1(1, 1, 1, 1));
        expected_nonzero1 += 2;
        expected_nonzero2 += 2;
    }
    for (int i = 1; i <= kBubbles; ++i)
        for (int j = 1; j <= kBubbles; ++j) {
            EXPECT_EQ(Q1(5, i, j, 1, j, 1), RR1(3, i, 1, 1));
            EXPECT_EQ(Q2(5, i, j, 1, i, 1), RR1(3, j, 1, 1));
            expected_nonzero1 += RR1(3, i, 1, 1) != 0.0;
            expected_nonzero2 += RR1(3, j, 1, 1) != 0.0;
            for (int c = 2; c <= 3; ++c)
                for (int k = 1; k <= kBubbles; ++k) {
                    EXPECT_EQ(Q1(5, i, j, c, k, j), RR1(3, i, c, k));
                    EXPECT_EQ(Q2(5, i, j, c, i, k), RR1(3, j, c, k));
                    expected_nonzero1 += RR1(3, i, c, k) != 0.0;
                    expected_nonzero2 += RR1(3, j, c, k) != 0.0;
                }
        }
    // Nothing else is written.
    long nonzero1 = 0, nonzero2 = 0;
    for (double v : Q1.a) nonzero1 += v != 0.0;
    for (double v : Q2.a) nonzero2 += v != 0.0;
    EXPECT_EQ(nonzero1, expected_nonzero1);
    EXPECT_EQ(nonzero2, expected_nonzero2);
}

TEST_F(Tables, BuildingAgainGivesTheSameTables) {
    auto first = std::make_unique<narvel::Crrr>(crrr);
    // The edge and quadrilateral tables are cleared before they are filled.
    crrr.RR1.fill(7.0);
    crrr.RRQ1.fill(7.0);
    crrr.RRQ2.fill(7.0);
    narvel::setcnstr();
    narvel::setcnstrt();
    narvel::setcnstrq();
    EXPECT_TRUE(crrr.RR1.a == first->RR1.a);
    EXPECT_TRUE(crrr.RRT.a == first->RRT.a);
    EXPECT_TRUE(crrr.RRQ1 == first->RRQ1);
    EXPECT_TRUE(crrr.RRQ2 == first->RRQ2);
}

}  // namespace
