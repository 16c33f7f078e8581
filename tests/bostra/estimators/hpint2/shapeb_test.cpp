// The enriched functions against independent facts: the integrated Legendre polynomials,
// projections computed here from exact one-dimensional integrals, the Dirichlet form by a
// Gauss rule of the test's own, difference quotients, and the values the functions take on the
// sides and at the vertices.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bostra/estimators/hpint2/hpint2.hpp"
#include "runtime/units.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using Orders = std::array<int, 9>;
using Values = std::array<double, 20>;

Orders all_orders(int side, int middle) { return {1, 1, 1, 1, side, side, side, side, middle}; }

int nfun(const Orders& N) { return 2 * (N[8] > 0 ? N[8] + 1 : 2) + 1; }
int raised(int p) { return p > 0 ? p + 1 : 2; }

Values values(const Orders& N, double xi, double eta) {
    Values v{};
    bostra::shapeb(rt::fvec<const int>(N.data(), 9), xi, eta, rt::fvec<double>(v.data(), 20));
    return v;
}
std::pair<Values, Values> derivatives(const Orders& N, double xi, double eta) {
    Values dx{}, dy{};
    bostra::dshapb(rt::fvec<const int>(N.data(), 9), xi, eta, rt::fvec<double>(dx.data(), 20),
                   rt::fvec<double>(dy.data(), 20));
    return {dx, dy};
}

// w_d(t) and its derivative.
double w(int d, double t) { return std::pow(t, d) - (d % 2 == 0 ? 1.0 : t); }
double dw(int d, double t) { return d * std::pow(t, d - 1) - (d % 2 == 0 ? 0.0 : 1.0); }

// The monomial coefficients of the Legendre polynomial P_n, by the recurrence.
std::vector<long double> legendre(int n) {
    std::vector<long double> a(12, 0), b(12, 0);
    a[0] = 1;
    if (n == 0) return a;
    b[1] = 1;
    for (int k = 2; k <= n; ++k) {
        std::vector<long double> c(12, 0);
        for (int p = 0; p < 12; ++p) {
            if (p >= 1) c[p] += (2 * k - 1) * b[p - 1];
            c[p] -= (k - 1) * a[p];
            c[p] /= k;
        }
        a = b;
        b = c;
    }
    return b;
}

// E_q in the w basis: E_q = P_q - P_(q-2) scaled to leading coefficient 1 vanishes at both ends,
// so its monomial coefficient of t^d (d >= 2) is its coefficient of w_d.
std::vector<long double> side_coefficients(int q) {
    const auto P = legendre(q), Q = legendre(q - 2);
    std::vector<long double> c(12, 0);
    for (int d = 0; d < 12; ++d) c[d] = (P[d] - Q[d]) / (P[q] - Q[q]);
    return c;
}

// Exact one-dimensional integrals over [-1, 1] of w_a w_b and w_a' w_b' from the monomials.
long double mono(int n) { return n % 2 == 0 ? 2.0L / (n + 1) : 0.0L; }
long double int_ww(int a, int b) {
    const int ra = a % 2 == 0 ? 0 : 1, rb = b % 2 == 0 ? 0 : 1;
    return mono(a + b) - mono(a + rb) - mono(ra + b) + mono(ra + rb);
}
long double int_dd(int a, int b) {
    // w_d' = d t^(d-1), less 1 for odd d.
    const bool odd_a = a % 2 == 1, odd_b = b % 2 == 1;
    long double s = a * b * mono(a + b - 2);
    if (odd_b) s -= a * mono(a - 1);
    if (odd_a) s -= b * mono(b - 1);
    if (odd_a && odd_b) s += mono(0);
    return s;
}
long double form(int k, int j, int kk, int jj) { return int_dd(k, kk) * int_ww(j, jj) + int_ww(k, kk) * int_dd(j, jj); }

// The bubbles of the raised middle order q, in the functions' order.
std::vector<std::pair<int, int>> new_bubbles(int q) {
    std::vector<std::pair<int, int>> b;
    for (int j = 2; j < q; ++j) b.push_back({q, j});
    for (int k = 2; k <= q; ++k) b.push_back({k, q});
    return b;
}

// The projection of w_k w_j onto the own bubbles of q, solved here in long double:
// B(k, j) = w_k w_j + sum c (k', j').
struct Term {
    int k, j;
    long double c;
};
std::vector<Term> bubble_terms(int q, int k, int j) {
    std::vector<std::pair<int, int>> own;
    for (int jj = 2; jj < q; ++jj)
        for (int kk = 2; kk < q; ++kk)
            if (kk % 2 == k % 2 && jj % 2 == j % 2) own.push_back({kk, jj});
    const int n = static_cast<int>(own.size());
    std::vector<std::vector<long double>> G(n, std::vector<long double>(n + 1));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) G[r][c] = form(own[r].first, own[r].second, own[c].first, own[c].second);
        G[r][n] = -form(k, j, own[r].first, own[r].second);
    }
    for (int p = 0; p < n; ++p)
        for (int r = p + 1; r < n; ++r) {
            const long double f = G[r][p] / G[p][p];
            for (int c = p; c <= n; ++c) G[r][c] -= f * G[p][c];
        }
    std::vector<Term> t(n);
    for (int r = n - 1; r >= 0; --r) {
        long double s = G[r][n];
        for (int c = r + 1; c < n; ++c) s -= G[r][c] * t[c].c;
        t[r] = {own[r].first, own[r].second, s / G[r][r]};
    }
    return t;
}

// The value of a combination with its constants in single precision (ROUND) or exact, and the
// bound of the change that rounding each constant to single precision may make.
struct Combination {
    double value = 0, rounding = 0;
};
Combination side_value(int q, double t, bool round) {
    const auto c = side_coefficients(q);
    Combination r{w(q, t), 0};
    for (int d = 2; d < q; ++d) {
        if (c[d] == 0) continue;
        const double cd = round ? static_cast<float>(c[d]) : static_cast<double>(c[d]);
        r.value += cd * w(d, t);
        r.rounding += std::fabs(static_cast<double>(c[d]) * w(d, t)) * 0x1p-24;
    }
    return r;
}
Combination bubble_value(int q, int k, int j, double xi, double eta, bool round) {
    Combination r{w(k, xi) * w(j, eta), 0};
    for (const Term& t : bubble_terms(q, k, j)) {
        const double c = round ? static_cast<float>(t.c) : static_cast<double>(t.c);
        r.value += c * w(t.k, xi) * w(t.j, eta);
        r.rounding += std::fabs(static_cast<double>(t.c) * w(t.k, xi) * w(t.j, eta)) * 0x1p-24;
    }
    return r;
}

// The side's variable and its linear factor at the point.
double side_variable(int s, double xi, double eta) { return s == 1 || s == 3 ? xi : eta; }
double side_factor(int s, double xi, double eta) {
    switch (s) {
        case 1: return (1 - eta) / 2;
        case 2: return (1 + xi) / 2;
        case 3: return (1 + eta) / 2;
        default: return (1 - xi) / 2;
    }
}

TEST(Shapeb, LowestOrdersGiveFiveQuadraticFunctions) {
    // A middle order of 0 counts as 1.
    for (const Orders& N : {all_orders(1, 1), all_orders(1, 0), all_orders(0, 0)}) {
        const Values v = values(N, 0, 0);
        const auto [dx, dy] = derivatives(N, 0, 0);
        const double V[5] = {-0.5, -0.5, -0.5, -0.5, 1}, DX[5] = {0, -0.5, 0, 0.5, 0}, DY[5] = {0.5, 0, -0.5, 0, 0};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(v[i], V[i]) << i + 1;
            EXPECT_EQ(dx[i], DX[i]) << i + 1;
            EXPECT_EQ(dy[i], DY[i]) << i + 1;
        }
        for (double xi : {-0.7, 0.3})
            for (double eta : {-0.2, 0.9}) {
                const Values u = values(N, xi, eta);
                const double want[5] = {(xi * xi - 1) * (1 - eta) / 2, (1 + xi) * (eta * eta - 1) / 2,
                                        (xi * xi - 1) * (1 + eta) / 2, (1 - xi) * (eta * eta - 1) / 2,
                                        (xi * xi - 1) * (eta * eta - 1)};
                for (int i = 0; i < 5; ++i) EXPECT_NEAR(u[i], want[i], 1e-15);
            }
    }
}

TEST(Shapeb, OrdersThreeEnterTheirConstantsInSinglePrecision) {
    const Values v = values(all_orders(3, 3), 0, 0);
    const double c65 = 1.2000000476837158, c4135 = 1.1714285612106323, c4835 = 1.3714286088943481;
    EXPECT_EQ(static_cast<double>(6.0f / 5.0f), c65);
    EXPECT_EQ(static_cast<double>(41.0f / 35.0f), c4135);
    EXPECT_EQ(static_cast<double>(48.0f / 35.0f), c4835);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(v[s], (c65 - 1) / 2) << s + 1;
    EXPECT_EQ(v[4], 1 - c4135);
    EXPECT_EQ(v[5], 0.0);
    EXPECT_EQ(v[6], 1 - c4135);
    EXPECT_EQ(v[7], 0.0);
    EXPECT_EQ(v[8], 1 - c4835);
}

// Every side function is E_q of the integrated Legendre polynomial with its constants rounded
// to single precision, q = 2 .. 9, on any side and next to any other order.
TEST(Shapeb, SideFunctionsAreTheScaledIntegratedLegendrePolynomials) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int p = 1; p <= 8; ++p)
        for (int s = 1; s <= 4; ++s) {
            Orders N = all_orders(8 - p + 1, 2);
            N[3 + s] = p;
            const int q = raised(p);
            for (int n = 0; n < 5; ++n) {
                const double xi = u(rng), eta = u(rng);
                const Values v = values(N, xi, eta);
                const double t = side_variable(s, xi, eta), f = side_factor(s, xi, eta);
                const Combination r = side_value(q, t, true);
                EXPECT_NEAR(v[s - 1], r.value * f, 4e-15) << "order " << p << " side " << s;
                // Within the rounding of the constants of the exact polynomial.
                const Combination e = side_value(q, t, false);
                EXPECT_LE(std::fabs(v[s - 1] - e.value * f), e.rounding * std::fabs(f) + 4e-15);
            }
        }
}

// Each new bubble is its product minus the projection onto the element's own bubbles, with the
// constants the single-precision values of the exact ones (up to three units of the last place
// for q = 9).
TEST(Shapeb, BubblesAreTheProjectedProducts) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int p = 1; p <= 8; ++p) {
        const int q = raised(p);
        const Orders N = all_orders(2, p);
        const auto pairs = new_bubbles(q);
        ASSERT_EQ(nfun(N), 4 + static_cast<int>(pairs.size()));
        for (int n = 0; n < 4; ++n) {
            const double xi = u(rng), eta = u(rng);
            const Values v = values(N, xi, eta);
            for (std::size_t b = 0; b < pairs.size(); ++b) {
                const auto [k, j] = pairs[b];
                SCOPED_TRACE("q " + std::to_string(q) + " B(" + std::to_string(k) + "," + std::to_string(j) + ")");
                const Combination e = bubble_value(q, k, j, xi, eta, false);
                if (q <= 8) {
                    EXPECT_NEAR(v[4 + b], bubble_value(q, k, j, xi, eta, true).value, 4e-15);
                    EXPECT_LE(std::fabs(v[4 + b] - e.value), e.rounding + 4e-15);
                } else {
                    EXPECT_LE(std::fabs(v[4 + b] - e.value), 6 * e.rounding + 4e-15);
                }
            }
        }
    }
}

// The Gauss-Legendre rule of n points by Newton's method on the recurrence.
std::vector<std::pair<double, double>> gauss(int n) {
    std::vector<std::pair<double, double>> r;
    for (int i = 1; i <= n; ++i) {
        double x = std::cos(M_PI * (i - 0.25) / (n + 0.5)), d = 0;
        for (int it = 0; it < 100; ++it) {
            double p0 = 1, p1 = x;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            d = n * (x * p1 - p0) / (x * x - 1);
            const double dx = p1 / d;
            x -= dx;
            if (std::fabs(dx) < 1e-16) break;
        }
        r.push_back({x, 2 / ((1 - x * x) * d * d)});
    }
    return r;
}

// a(B, b) = 0 to single precision for every new bubble and every own bubble; the new bubbles
// are not orthogonal among themselves.
TEST(Shapeb, BubblesAreOrthogonalToTheElementsOwnBubbles) {
    const auto rule = gauss(12);
    for (int p = 1; p <= 8; ++p) {
        const int q = raised(p);
        const Orders N = all_orders(2, p);
        const auto pairs = new_bubbles(q);
        const int nb = static_cast<int>(pairs.size());
        // a(B, b) for the own bubbles b(kk, jj), a(B, B), a(b, b), and a(B_1, B_m) of the new ones.
        std::vector<std::vector<double>> aBb(nb, std::vector<double>((q - 2) * (q - 2), 0.0));
        std::vector<double> aBB(nb, 0.0), abb((q - 2) * (q - 2), 0.0);
        std::vector<std::vector<double>> anew(nb, std::vector<double>(nb, 0.0));
        for (const auto& [xi, wx] : rule)
            for (const auto& [eta, wy] : rule) {
                const auto [dx, dy] = derivatives(N, xi, eta);
                for (int b = 0; b < nb; ++b) {
                    aBB[b] += wx * wy * (dx[4 + b] * dx[4 + b] + dy[4 + b] * dy[4 + b]);
                    for (int m = 0; m < nb; ++m) anew[b][m] += wx * wy * (dx[4 + b] * dx[4 + m] + dy[4 + b] * dy[4 + m]);
                    int o = 0;
                    for (int jj = 2; jj < q; ++jj)
                        for (int kk = 2; kk < q; ++kk, ++o) {
                            const double bx = dw(kk, xi) * w(jj, eta), by = w(kk, xi) * dw(jj, eta);
                            aBb[b][o] += wx * wy * (dx[4 + b] * bx + dy[4 + b] * by);
                            if (b == 0) abb[o] += wx * wy * (bx * bx + by * by);
                        }
                }
            }
        // What rounding the constants to single precision may leave of a(B, b): the sum of
        // |c| 2^-24 |a(term, b)| over the terms (three units of the last place for q = 9).
        for (int b = 0; b < nb; ++b) {
            const auto terms = bubble_terms(q, pairs[b].first, pairs[b].second);
            int o = 0;
            for (int jj = 2; jj < q; ++jj)
                for (int kk = 2; kk < q; ++kk, ++o) {
                    double bound = 0;
                    for (const Term& t : terms)
                        bound += std::fabs(static_cast<double>(t.c * form(t.k, t.j, kk, jj))) * 0x1p-24;
                    bound = (q == 9 ? 6 : 1) * bound + 1e-13 * std::sqrt(aBB[b] * abb[o]);
                    EXPECT_LE(std::fabs(aBb[b][o]), bound) << "q " << q << " bubble " << b + 1 << " own " << kk << jj;
                }
        }
        if (q == 4) {  // B(2, 4) and B(4, 4) are the third and fifth new bubbles
            EXPECT_GT(std::fabs(anew[2][4]), 1e-3 * std::sqrt(aBB[2] * aBB[4]));
        }
    }
}

// Every function vanishes at the vertices, every bubble on the boundary, every side function
// off its side; on its side a side function is E_q of the side's variable.
TEST(Shapeb, BoundaryValues) {
    const Orders mixed = {1, 1, 1, 1, 1, 8, 3, 6, 5};
    for (const Orders& N : {mixed, all_orders(8, 8), all_orders(2, 0)}) {
        const int n = nfun(N);
        for (double xi : {-1.0, 1.0})
            for (double eta : {-1.0, 1.0}) {
                const Values v = values(N, xi, eta);
                for (int i = 0; i < n; ++i) EXPECT_NEAR(v[i], 0.0, 1e-14) << i + 1;
            }
        for (double t : {-0.83, -0.2, 0.41, 0.97})
            for (int s = 1; s <= 4; ++s) {
                const double xi = s == 1 || s == 3 ? t : (s == 2 ? 1 : -1);
                const double eta = s == 2 || s == 4 ? t : (s == 1 ? -1 : 1);
                const Values v = values(N, xi, eta);
                for (int i = 1; i <= n; ++i) {
                    if (i == s) {
                        EXPECT_NEAR(v[i - 1], side_value(raised(N[3 + s]), t, true).value, 1e-14);
                    } else {
                        EXPECT_NEAR(v[i - 1], 0.0, 1e-14) << "function " << i << " on side " << s;
                    }
                }
            }
    }
}

// E_q(-t) = (-1)^q E_q(t); a bubble has the parity of its degrees in xi and in eta.
TEST(Shapeb, Parity) {
    for (int p = 1; p <= 8; ++p) {
        const Orders N = all_orders(p, p);
        const int q = raised(p);
        const auto pairs = new_bubbles(q);
        const double xi = 0.37, eta = -0.61;
        const Values a = values(N, xi, eta), bx = values(N, -xi, eta), by = values(N, xi, -eta);
        const double sq = q % 2 == 0 ? 1 : -1;
        // Sides 1 and 3 are functions of xi, 2 and 4 of eta.
        EXPECT_NEAR(bx[0], sq * a[0], 1e-15);
        EXPECT_NEAR(bx[2], sq * a[2], 1e-15);
        EXPECT_NEAR(by[1], sq * a[1], 1e-15);
        EXPECT_NEAR(by[3], sq * a[3], 1e-15);
        for (std::size_t b = 0; b < pairs.size(); ++b) {
            const auto [k, j] = pairs[b];
            EXPECT_NEAR(bx[4 + b], (k % 2 == 0 ? 1 : -1) * a[4 + b], 1e-15);
            EXPECT_NEAR(by[4 + b], (j % 2 == 0 ? 1 : -1) * a[4 + b], 1e-15);
        }
    }
}

TEST(Shapeb, DerivativesAgreeWithDifferenceQuotients) {
    std::vector<Orders> cases;
    for (int p = 0; p <= 8; ++p) cases.push_back(all_orders(p, p));
    cases.push_back({1, 1, 1, 1, 1, 8, 4, 2, 6});
    cases.push_back({1, 1, 1, 1, 7, 3, 0, 5, 8});
    const double h = 1e-6;
    for (const Orders& N : cases) {
        const int n = nfun(N);
        for (const auto& [xi, eta] : {std::pair{0.3, -0.45}, std::pair{-0.91, 0.77}}) {
            const auto [dx, dy] = derivatives(N, xi, eta);
            const Values xp = values(N, xi + h, eta), xm = values(N, xi - h, eta);
            const Values yp = values(N, xi, eta + h), ym = values(N, xi, eta - h);
            for (int i = 0; i < n; ++i) {
                EXPECT_NEAR(dx[i], (xp[i] - xm[i]) / (2 * h), 1e-7 * (1 + std::fabs(dx[i]))) << i + 1;
                EXPECT_NEAR(dy[i], (yp[i] - ym[i]) / (2 * h), 1e-7 * (1 + std::fabs(dy[i]))) << i + 1;
            }
        }
    }
}

// Order 8 anywhere is accepted; order 9 on any of the nodes 5 to 9 ends the run in either
// routine, also when the nodes before it are valid.
TEST(Shapeb, OrderAboveEightEndsTheRun) {
    EXPECT_EQ(nfun(all_orders(8, 8)), 19);
    for (int node = 5; node <= 9; ++node) {
        Orders N = all_orders(8, 8);
        Values v{};
        v.fill(-7);
        v = values(N, 0.2, 0.1);
        EXPECT_NE(v[18], -7.0);
        N[node - 1] = 9;
        for (const bool deriv : {false, true}) {
            test::Project p("case1");
            rt::TerminalRedirect term("go\n");
            const int status = test::stop_status([&] {
                if (deriv) {
                    derivatives(N, 0.2, 0.1);
                } else {
                    values(N, 0.2, 0.1);
                }
            });
            EXPECT_EQ(status, 1) << "node " << node;
            rt::units().flush_all();
            const std::string name = deriv ? "DSHAPB" : "SHAPEB";
            EXPECT_TRUE(test::has(term.output(), "TO HIGH IDG IN " + name + " - STOP")) << term.output();
            EXPECT_TRUE(test::has(test::read_file("decks/case1.err"), "TERMINATION OCCURED IN ROUTINE--" + name));
        }
    }
}

}  // namespace
