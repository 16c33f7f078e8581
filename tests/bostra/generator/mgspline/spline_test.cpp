// Spline curves: the interpolating fit and its integral, the B-splines of an interval against
// the test's own recursion, the curve through a point list by chord length, the parameter of a
// point, the nearest data points, and the failure codes with their lines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bostra/generator/mgspline/mgspline.hpp"
#include "runtime/units.hpp"

namespace {

using bostra::kSplineRoom;

// B-spline i of order k on the knots t (1-based), by the recursion of its definition, with the
// right end of the last non-empty interval included.
double bspline_ref(const std::vector<double>& t, int i, int k, double x) {
    auto T = [&](int n) { return t[static_cast<std::size_t>(n - 1)]; };
    if (k == 1) {
        const int last = static_cast<int>(t.size());
        if (T(i) <= x && x < T(i + 1)) return 1.0;
        // x at the last knot belongs to the last interval of positive length.
        if (x == T(last) && T(i) < T(i + 1) && T(i + 1) == T(last)) return 1.0;
        return 0.0;
    }
    double v = 0.0;
    if (T(i + k - 1) > T(i)) v += (x - T(i)) / (T(i + k - 1) - T(i)) * bspline_ref(t, i, k - 1, x);
    if (T(i + k) > T(i + 1)) v += (T(i + k) - x) / (T(i + k) - T(i + 1)) * bspline_ref(t, i + 1, k - 1, x);
    return v;
}

// The integral of F from A to B, by 5-point Gauss rules on the pieces between the knots.
double integral(const std::function<double(double)>& F, double A, double B, const std::vector<double>& knots) {
    static const double g[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640};
    static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                0.2369268850561891};
    std::vector<double> cuts{A};
    for (double k : knots)
        if (k > A && k < B) cuts.push_back(k);
    cuts.push_back(B);
    double s = 0.0;
    for (std::size_t p = 0; p + 1 < cuts.size(); ++p) {
        const double m = (cuts[p] + cuts[p + 1]) / 2, h = (cuts[p + 1] - cuts[p]) / 2;
        for (int q = 0; q < 5; ++q) s += w[q] * h * F(m + h * g[q]);
    }
    return s;
}

// Messages on a silent terminal unless a test asks for them.
struct Splines : ::testing::Test {
    void SetUp() override {
        bostra::tb06b = {};
        bostra::tg04b = {};
        bostra::tg03b = {};
    }
};

// The spline of order K through (X(i), F(i)) with interior knots at the data sites X(i + K/2)
// (centred, so that the problem stays well conditioned for every K); returns its value at x
// by tg04a.
struct Interpolant {
    int N, K;
    std::vector<double> X, D, C;
    Interpolant(const std::vector<double>& x, const std::vector<double>& f, int k)
        : N(static_cast<int>(x.size())), K(k), X(x), D(static_cast<std::size_t>(2 * N + 3 * K + 1)), C(x.size()) {
        std::vector<double> xi;
        for (int i = 1; i <= N - K; ++i) xi.push_back(X[static_cast<std::size_t>(i + K / 2 - 1)]);
        xi.push_back(0.0);
        std::vector<int> iw(x.size());
        std::vector<double> w(x.size() * static_cast<std::size_t>(K));
        bostra::tb06a(N, rt::fvec<const double>(X.data(), N), rt::fvec<const double>(f.data(), N), K, N - K,
                      rt::fvec<const double>(xi.data(), N - K), rt::fvec<int>(iw.data(), N),
                      rt::fvec<double>(w.data(), static_cast<long>(w.size())), static_cast<int>(D.size()),
                      rt::fvec<double>(D.data(), static_cast<long>(D.size())), rt::fvec<double>(C.data(), N));
    }
    double operator()(double x) const {
        std::vector<double> val(static_cast<std::size_t>(K)), vint(static_cast<std::size_t>(K));
        int norm = 2, L = 0;
        bostra::tg04a(N + K, rt::fvec<const double>(D.data(), N + K), K, norm, x, L, rt::fvec<double>(val.data(), K),
                      rt::fvec<double>(vint.data(), K));
        double s = 0.0;
        for (int i = 1; i <= K; ++i)
            if (L - K + i >= 1) s += val[static_cast<std::size_t>(i - 1)] * C[static_cast<std::size_t>(L - K + i - 1)];
        return s;
    }
};

std::vector<double> increasing(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> step(0.05, 1.0);
    std::vector<double> x{-1.0};
    while (static_cast<int>(x.size()) < n) x.push_back(x.back() + step(rng));
    return x;
}

TEST_F(Splines, InterpolationReproducesLowDegreePolynomialsAndTheirIntegral) {
    rt::TerminalRedirect term;
    std::mt19937 rng(880);
    for (int K = 2; K <= 4; ++K) {
        for (int n : {K, K + 1, 7, 30}) {
            SCOPED_TRACE(std::to_string(K) + " " + std::to_string(n));
            const auto x = increasing(rng, n);
            // A polynomial of degree K - 1.
            auto p = [K](double t) { return K == 2 ? 2 - 3 * t : K == 3 ? 1 + t - 0.5 * t * t : 0.5 - t + 2 * t * t * t; };
            std::vector<double> f;
            for (double t : x) f.push_back(p(t));
            const Interpolant s(x, f, K);
            ASSERT_EQ(bostra::tb06b.IFAIL, 0);
            std::uniform_real_distribution<double> at(x.front(), x.back());
            for (int q = 0; q < 20; ++q) {
                const double t = at(rng);
                EXPECT_NEAR(s(t), p(t), 1e-9 * (1 + std::fabs(p(t))));
            }
            const double exact = integral(p, x.front(), x.back(), {});
            EXPECT_NEAR(s.D[static_cast<std::size_t>(n + K)], exact, 1e-9 * (1 + std::fabs(exact)));
        }
    }
    EXPECT_EQ(term.output(), "");
}

TEST_F(Splines, EveryFitPassesThroughItsPoints) {
    std::mt19937 rng(881);
    std::uniform_real_distribution<double> u(-5.0, 5.0);
    for (int K = 2; K <= 4; ++K) {
        for (int n = std::max(K, 2); n <= kSplineRoom; n += (n < 12 ? 1 : 11)) {
            const auto x = increasing(rng, n);
            std::vector<double> f;
            for (int i = 0; i < n; ++i) f.push_back(u(rng));
            const Interpolant s(x, f, K);
            for (int i = 0; i < n; ++i) ASSERT_NEAR(s(x[i]), f[i], 1e-8) << K << " " << n << " " << i;
        }
    }
    // The curve through random points of the plane, by chord length, orders 2 and 3.
    for (int K = 2; K <= 3; ++K) {
        for (int n = K; n <= kSplineRoom; ++n) {
            rt::Arr2<double, kSplineRoom, 2> xy, coef;
            for (int i = 1; i <= n; ++i) xy(i, 1) = u(rng), xy(i, 2) = u(rng);
            double S = 0;
            bostra::prepare(n, K, S, std::as_const(xy).view(), coef.view());
            ASSERT_EQ(bostra::tb06b.IFAIL, 0);
            EXPECT_EQ(bostra::x1.X1(n), S);
            for (int i = 1; i <= n; ++i) {
                double X = 0, Y = 0;
                bostra::bspline(n, K, bostra::x1.X1(i), X, Y, std::as_const(coef).view());
                ASSERT_NEAR(X, xy(i, 1), 1e-7) << K << " " << n << " " << i;
                ASSERT_NEAR(Y, xy(i, 2), 1e-7) << K << " " << n << " " << i;
            }
        }
    }
}

TEST_F(Splines, PointsOnALineGiveNodesOnItAtTheSpacingAskedFor) {
    std::mt19937 rng(882);
    std::uniform_real_distribution<double> gap(0.01, 3.0);
    const double ax = 1, ay = -2, dx = 0.6, dy = 0.8;  // a unit direction
    for (int n : {2, 3, 5, 17}) {
        rt::Arr2<double, kSplineRoom, 2> xy, coef;
        double d = 0;
        for (int i = 1; i <= n; ++i) {
            xy(i, 1) = ax + d * dx;
            xy(i, 2) = ay + d * dy;
            d += gap(rng);
        }
        const int K = n > 2 ? 3 : 2;
        double S = 0;
        bostra::prepare(n, K, S, std::as_const(xy).view(), coef.view());
        for (double f : {0.0, 0.1, 0.25, 0.5, 0.9, 1.0}) {
            double X = 0, Y = 0;
            bostra::bspline(n, K, f * S, X, Y, std::as_const(coef).view());
            EXPECT_NEAR(X, ax + f * S * dx, 1e-9) << n << " " << f;
            EXPECT_NEAR(Y, ay + f * S * dy, 1e-9) << n << " " << f;
        }
        // Below the curve's parameters: the origin.
        double X = 1, Y = 1;
        bostra::bspline(n, K, -0.5, X, Y, std::as_const(coef).view());
        EXPECT_EQ(X, 0.0);
        EXPECT_EQ(Y, 0.0);
    }
}

TEST_F(Splines, TheBSplinesOfAnIntervalAndTheirIntegralsFollowTheRecursion) {
    std::mt19937 rng(883);
    // Knots with repeats: K-fold ends and a double knot inside.
    const std::vector<double> base{0, 0, 0, 0, 0.5, 1.25, 1.25, 2, 3.5, 4, 4, 4, 4};
    for (int K = 1; K <= 4; ++K) {
        std::vector<double> t = base;
        if (K < 4) t = std::vector<double>(base.begin() + (4 - K), base.end() - (4 - K));
        const int NT = static_cast<int>(t.size());
        std::uniform_real_distribution<double> at(t.front(), t.back());
        for (int q = 0; q < 40; ++q) {
            // The last knot belongs to the last interval where K knots end there.
            const double x = q == 0 && K > 1 ? t.back() : at(rng);
            for (int norm : {1, 2}) {
                std::vector<double> val(static_cast<std::size_t>(K)), vint(static_cast<std::size_t>(K));
                int n = norm, L = 0;
                bostra::tg04a(NT, rt::fvec<const double>(t.data(), NT), K, n, x, L, rt::fvec<double>(val.data(), K),
                              rt::fvec<double>(vint.data(), K));
                ASSERT_EQ(bostra::tg04b.IFAIL, 0);
                ASSERT_TRUE(t[static_cast<std::size_t>(L - 1)] <= x && x <= t[static_cast<std::size_t>(L)]);
                double sum = 0.0;
                for (int i = 1; i <= K; ++i) {
                    const int b = L - K + i;
                    const double support = t[static_cast<std::size_t>(b + K - 1)] - t[static_cast<std::size_t>(b - 1)];
                    const double scale = norm == 1 ? 1.0 / support : 1.0;
                    const double v = val[static_cast<std::size_t>(i - 1)];
                    EXPECT_NEAR(v, scale * bspline_ref(t, b, K, x), 1e-12) << K << " " << x << " " << i;
                    const double from = t[static_cast<std::size_t>(b - 1)];
                    const double area = integral([&](double s) { return scale * bspline_ref(t, b, K, s); }, from, x, t);
                    EXPECT_NEAR(vint[static_cast<std::size_t>(i - 1)], area, 1e-12) << K << " " << x << " " << i;
                    // The whole of a NORM 1 function: 1/K.
                    if (norm == 1) {
                        const double whole = integral([&](double s) { return scale * bspline_ref(t, b, K, s); }, from,
                                                      t[static_cast<std::size_t>(b + K - 1)], t);
                        EXPECT_NEAR(whole, 1.0 / K, 1e-12);
                    }
                    if (norm == 2) {
                        EXPECT_GE(v, 0.0);
                        sum += v;
                    }
                }
                if (norm == 2) {
                    EXPECT_NEAR(sum, 1.0, 1e-14);
                }
            }
        }
    }
}

TEST_F(Splines, TheEndsOfTheKnotsAndTheIntervalHint) {
    const std::vector<double> t{0, 0, 0, 1, 2, 3, 3, 3};
    const int NT = 8, K = 3;
    std::vector<double> val(3), vint(3);
    auto eval = [&](double x, int& L, int norm = 2) {
        bostra::tg04a(NT, rt::fvec<const double>(t.data(), NT), K, norm, x, L, rt::fvec<double>(val.data(), K),
                      rt::fvec<double>(vint.data(), K));
    };
    int L = 0;
    eval(3.0, L);  // the last knot: the last interval, the last B-spline 1
    EXPECT_EQ(L, 5);
    EXPECT_EQ(val, (std::vector<double>{0, 0, 1}));
    eval(-0.5, L);  // before the first knot: nothing
    EXPECT_EQ(L, 1);
    EXPECT_EQ(val, (std::vector<double>{0, 0, 0}));
    L = 4;  // a wrong hint is replaced by the interval of x
    eval(0.5, L);
    EXPECT_EQ(L, 3);
    L = 4;  // a right one is kept
    eval(1.5, L);
    EXPECT_EQ(L, 4);
    // Beyond the knots only the integral of the first function is given.
    eval(4.0, L, 1);
    EXPECT_EQ(L, NT);
    EXPECT_EQ(val, (std::vector<double>{0, 0, 0}));
    EXPECT_DOUBLE_EQ(vint[0], 1.0 / 3);
    eval(4.0, L, 2);
    EXPECT_DOUBLE_EQ(vint[0], (3.0 - 2.0) / 3);  // (T(NT) - T(NT - K)) / K
}

TEST_F(Splines, FailureCodesAndTheirLinesUnlessTheUnitIsZero) {
    struct Case {
        std::string name;
        std::function<void()> call;
        std::function<int()> code;
        int want;
        std::string line;
    };
    std::vector<double> x{0, 1, 2, 3, 4}, f{1, 2, 3, 4, 5}, same{0, 1, 1, 3, 4}, d(40), c(5), w(40);
    std::vector<int> iw(5);
    auto tb06a = [&](int n, const std::vector<double>& X, int K, std::vector<double> xi) {
        xi.resize(5);
        bostra::tb06a(n, rt::fvec<const double>(X.data(), 5), rt::fvec<const double>(f.data(), 5), K, n - K,
                      rt::fvec<const double>(xi.data(), 5), rt::fvec<int>(iw.data(), 5), rt::fvec<double>(w.data(), 40),
                      40, rt::fvec<double>(d.data(), 40), rt::fvec<double>(c.data(), 5));
    };
    std::vector<double> t{0, 0, 1, 2, 2}, bad{0, 1, 0.5, 2, 3}, piled{0, 1, 2, 2, 2};
    std::vector<double> val(5), vint(5);
    auto tg04a = [&](const std::vector<double>& T, int NT, int K, int norm, double X) {
        int L = 0;
        bostra::tg04a(NT, rt::fvec<const double>(T.data(), 5), K, norm, X, L, rt::fvec<double>(val.data(), 5),
                      rt::fvec<double>(vint.data(), 5));
    };
    std::vector<float> fc(5, 1.0F), ft{0, 0, 1, 2, 2}, fw(12), fv(5);
    auto tg03a = [&](int K, int MPK) {
        bostra::tg03a(K, MPK, rt::fvec<const float>(fc.data(), 5), rt::fvec<const float>(ft.data(), 5), 5,
                      rt::fvec<float>(fw.data(), 12), 12, 0.5F, 2, rt::fvec<float>(fv.data(), 5));
    };
    auto tb = [] { return bostra::tb06b.IFAIL; };
    auto tg = [] { return bostra::tg04b.IFAIL; };
    auto t3 = [] { return bostra::tg03b.IFAIL; };
    const std::string tb06 = " message from tb06a   ", tg04 = " message from tg04a   ", tg03 = " message from tg03a   ";
    const Case cases[] = {
        {"one point", [&] { tb06a(1, x, 1, {}); }, tb, 1, tb06 + "n =      1 and is not greater than 2."},
        {"order", [&] { tb06a(5, x, 6, {}); }, tb, 2, tb06 + "k =      6 and is not in the interval 1.le.k.le. 5"},
        {"equal points", [&] { tb06a(5, same, 2, {1, 1, 3}); }, tb, 3, tb06 + "the data points are not in ascending order."},
        {"knots", [&] { tb06a(5, x, 2, {2, 1, 3}); }, tb, 4, tb06 + "the knots are not in ascending order."},
        {"s-w", [&] { tb06a(5, x, 2, {1, 3, 3.5}); }, tb, 5, tb06 + "the s-w conditions are not satisfied."},
        {"few knots", [&] { tg04a(t, 3, 3, 2, 0.5); }, tg, 1, tg04 + "n=   3 and is not .ge.k+1=   4"},
        {"order 0", [&] { tg04a(t, 5, 0, 2, 0.5); }, tg, 2, tg04 + "k=   0 and is not .gt. 1"},
        {"knots out of order", [&] { tg04a(bad, 5, 2, 2, 0.7); }, tg, 3, tg04 + "the data points are not in ascending order."},
        {"coalescing", [&] { tg04a(piled, 5, 2, 2, 3.0); }, tg, 4, tg04 + "more than    2 data points coalesce."},
        {"norm 7", [&] { tg04a(t, 5, 2, 7, 0.5); }, tg, 5, tg04 + "norm was .ne.1 or 2 and has been set to 1"},
        {"tg03a order", [&] { tg03a(0, 3); }, t3, 1, tg03 + "the value of k is less than 1."},
        {"tg03a mpk", [&] { tg03a(3, 2); }, t3, 2, tg03 + "the value of mpk is less than k."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        {
            rt::TerminalRedirect term;
            k.call();
            EXPECT_EQ(k.code(), k.want);
            EXPECT_EQ(term.output(), k.line + "\n");
        }
        bostra::tb06b.LP = bostra::tg04b.LP = bostra::tg03b.LP = 0;
        {
            rt::TerminalRedirect term;
            k.call();
            EXPECT_EQ(k.code(), k.want);
            EXPECT_EQ(term.output(), "");
        }
        bostra::tb06b.LP = bostra::tg04b.LP = bostra::tg03b.LP = 6;
    }
    // A norm other than 1 or 2 evaluates as 1: the functions divided by their support.
    rt::TerminalRedirect term;
    tg04a(t, 5, 2, 7, 0.5);
    EXPECT_DOUBLE_EQ(val[0], 0.5);  // B-spline 1 on [0, 1] at 0.5, divided by 1
    EXPECT_DOUBLE_EQ(val[1], 0.25);  // B-spline 2 on [0, 2]: 0.5, divided by 2
}

TEST_F(Splines, AFailedFitLeavesEveryPointOfTheCurveAtTheOrigin) {
    rt::TerminalRedirect term;
    rt::Arr2<double, kSplineRoom, 2> xy, coef;
    const double pts[4][2] = {{0, 0}, {1, 1}, {1, 1}, {2, 0}};
    for (int i = 1; i <= 4; ++i) xy(i, 1) = pts[i - 1][0], xy(i, 2) = pts[i - 1][1];
    coef.fill(7.0);
    double S = 0;
    bostra::prepare(4, 3, S, std::as_const(xy).view(), coef.view());
    EXPECT_EQ(bostra::tb06b.IFAIL, bostra::kTb06aPointsOrder);
    double X = 1, Y = 1;
    bostra::bspline(4, 3, S / 3, X, Y, std::as_const(coef).view());
    EXPECT_EQ(X, 0.0);
    EXPECT_EQ(Y, 0.0);
}

TEST_F(Splines, Tg03aGivesZerosOutsideItsKnots) {
    // Only the codes and the range are checked: outside [T(K), T(MPK + 1)] every value is 0.
    std::vector<float> c{1, 2, 3, 4}, t{0, 0, 0, 1, 2, 2, 2}, w(9, -1), v(3, -1);
    for (float x : {-0.5F, 2.5F}) {
        bostra::tg03a(3, 4, rt::fvec<const float>(c.data(), 4), rt::fvec<const float>(t.data(), 7), 4,
                      rt::fvec<float>(w.data(), 9), 9, x, 3, rt::fvec<float>(v.data(), 3));
        EXPECT_EQ(bostra::tg03b.IFAIL, 0);
        EXPECT_EQ(v, (std::vector<float>{0, 0, 0}));
    }
    bostra::tg03a(3, 4, rt::fvec<const float>(c.data(), 4), rt::fvec<const float>(t.data(), 7), 4,
                  rt::fvec<float>(w.data(), 9), 9, 1.5F, 3, rt::fvec<float>(v.data(), 3));
    EXPECT_EQ(bostra::tg03b.IFAIL, 0);
    for (float value : v) EXPECT_TRUE(std::isfinite(value));
}

// A curve through 6 points of the parabola y = x^2.
struct Parabola : Splines {
    rt::Arr2<double, kSplineRoom, 2> xy, coef;
    double S = 0;
    void SetUp() override {
        Splines::SetUp();
        const double xs[6] = {-1, -0.5, 0, 0.7, 1.5, 2};
        for (int i = 1; i <= 6; ++i) xy(i, 1) = xs[i - 1], xy(i, 2) = xs[i - 1] * xs[i - 1];
        bostra::prepare(6, 3, S, std::as_const(xy).view(), coef.view());
    }
};

TEST_F(Parabola, TheParameterOfAPointOfTheCurve) {
    // A data point: its chord parameter as it is.
    EXPECT_EQ(bostra::pspline(6, 3, 4, std::as_const(xy).view(), 0.7, 0.49 + 1e-6, std::as_const(coef).view()),
              bostra::x1.X1(4));
    // Points of the curve between data points, found from the nearest one.
    for (double t : {0.1, 0.9, 1.6, 2.8, 3.9, S - 0.05}) {
        double X = 0, Y = 0;
        bostra::bspline(6, 3, t, X, Y, std::as_const(coef).view());
        int i1 = 0, i2 = 0;
        bostra::fspoint(6, std::as_const(xy).view(), X, Y, X, Y, i1, i2);
        const double found = bostra::pspline(6, 3, i1, std::as_const(xy).view(), X, Y, std::as_const(coef).view());
        double FX = 0, FY = 0;
        bostra::bspline(6, 3, found, FX, FY, std::as_const(coef).view());
        EXPECT_LT(std::hypot(FX - X, FY - Y), 1.0001e-5) << t;
        EXPECT_NEAR(found, t, 1e-4) << t;
    }
}

TEST_F(Parabola, NearestPointsAndTheJointOfAClosedCurve) {
    int i1 = 0, i2 = 0;
    bostra::fspoint(6, std::as_const(xy).view(), 0.65, 0.4, -0.9, 1.1, i1, i2);
    EXPECT_EQ(i1, 4);
    EXPECT_EQ(i2, 1);
    // Halfway between points 2 and 3: the first of the two.
    bostra::fspoint(6, std::as_const(xy).view(), -0.25, 0.125, -0.25, 0.125, i1, i2);
    EXPECT_EQ(i1, 2);

    // A closed curve: round the unit square by half sides, the first point repeated at the end.
    rt::Arr2<double, kSplineRoom, 2> sq, c;
    const double p[9][2] = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}, {0, 0}};
    for (int i = 1; i <= 9; ++i) sq(i, 1) = p[i - 1][0], sq(i, 2) = p[i - 1][1];
    double S4 = 0;
    bostra::prepare(9, 3, S4, std::as_const(sq).view(), c.view());
    // Next to the joint: the end found at point 1 goes to point 9 when the other is more than
    // three quarters of the length on.
    bostra::fspoint(9, std::as_const(sq).view(), 0.01, 0.0, 0.0, 0.4, i1, i2);
    EXPECT_EQ(i1, 9);
    EXPECT_EQ(i2, 8);
    bostra::fspoint(9, std::as_const(sq).view(), 0.0, 0.4, 0.01, 0.0, i1, i2);
    EXPECT_EQ(i1, 8);
    EXPECT_EQ(i2, 9);
    // Both near the start: nothing moves.
    bostra::fspoint(9, std::as_const(sq).view(), 0.01, 0.0, 0.9, 0.0, i1, i2);
    EXPECT_EQ(i1, 1);
    EXPECT_EQ(i2, 3);
}

}  // namespace
