// tb06a: the interpolating spline of order K through N points, by a band elimination of its
// collocation matrix.
#include "bostra/generator/mgspline/mgspline.hpp"
#include "bostra/generator/mgspline/spline_message.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

// Records the code and only then writes the message, so the caller sees the failure even when the
// unit is silent. N and K serve the text alone.
void tb06a_fail(int CODE, int N, int K) {
    tb06b.IFAIL = CODE;
    const int lp = tb06b.LP;
    switch (CODE) {
        case kTb06aFewPoints:
            spline_message(lp, "tb06a", "n = " + rt::fmt::I(N, 6) + " and is not greater than 2.");
            break;
        case kTb06aBadOrder:
            spline_message(lp, "tb06a",
                           "k = " + rt::fmt::I(K, 6) + " and is not in the interval 1.le.k.le." + rt::fmt::I(N, 2));
            break;
        case kTb06aPointsOrder: spline_message(lp, "tb06a", "the data points are not in ascending order."); break;
        case kTb06aKnotsOrder: spline_message(lp, "tb06a", "the knots are not in ascending order."); break;
        case kTb06aSchoenbergWhitney: spline_message(lp, "tb06a", "the s-w conditions are not satisfied."); break;
        default: break;
    }
}

}  // namespace

void tb06a(int N, rt::fvec<const double> X, rt::fvec<const double> F, int K, int /*M*/, rt::fvec<const double> XI,
           rt::fvec<int> IW, rt::fvec<double> W, int ND, rt::fvec<double> D, rt::fvec<double> C) {
    // Cleared ahead of the first test, so even a list of fewer than two points leaves a zero
    // coefficient, provided C has room for one.
    if (C.size() != 0) C(1) = 0.0;
    if (N < 2) return tb06a_fail(kTb06aFewPoints, N, K);
    for (int i = 1; i <= N; ++i) C(i) = 0.0;
    for (int i = 1; i < N; ++i)
        if (X(i) >= X(i + 1)) return tb06a_fail(kTb06aPointsOrder, N, K);
    if (K < 1 || K > N) return tb06a_fail(kTb06aBadOrder, N, K);
    if (N - K >= 2)
        for (int i = 1; i < N - K; ++i)
            if (XI(i) > XI(i + 1)) return tb06a_fail(kTb06aKnotsOrder, N, K);
    // Strict bounds give each B-spline a data point inside its support, which keeps the matrix
    // non-singular. With N = 4 and K = 3 the single interior knot must lie between X(1) and X(4).
    // Written as a negation, the test also rejects NaN.
    for (int i = 1; i <= N - K; ++i)
        if (!(X(i) < XI(i) && XI(i) < X(K + i))) return tb06a_fail(kTb06aSchoenbergWhitney, N, K);
    // The work areas a caller hands over must hold the knots, the integral and the right-hand
    // side, and the band of the matrix.
    if (ND < 2 * N + 3 * K + 1 || D.size() < ND || W.size() < static_cast<long>(N) * K || IW.size() < N ||
        K > kKnotRoom)
        rt::fail_in("TB06A", {" TB06A: WORK AREA TOO SMALL"});
    tb06b.IFAIL = 0;

    // K equal knots at each end make the curve start at F(1) and end at F(N). For N = 5, K = 3:
    // D(1..3) = X(1), D(4..5) the interior knots, D(6..8) = X(5).
    for (int i = 1; i <= K; ++i) {
        D(i) = X(1);
        D(N + i) = X(N);
    }
    for (int i = 1; i <= N - K; ++i) D(K + i) = XI(i);

    // Here one B-spline is 1 and the others 0 at each point, so the values are the coefficients.
    if (K == 1 || N == 2) {
        for (int i = 1; i <= N; ++i) C(i) = F(i);
    } else {
        // Row i of the collocation matrix holds B-splines IW(i) - K + 1 .. IW(i): column c of
        // the matrix is W(i, c - IW(i) + K). The right-hand side follows the work values in D.
        const rt::fmat<double> w(W.data(), N, K);
        auto rhs = [&](int i) -> double& { return D(N + 3 * K + 1 + i); };
        auto at = [&](int i, int c) -> double& { return w(i, c - IW(i) + K); };
        const rt::fvec<const double> knots(D.data(), N + K);
        for (int c = 1; c <= K; ++c) w(1, c) = 0.0;
        w(1, 1) = 1.0;
        IW(1) = K;
        double val[kKnotRoom] = {}, vint[kKnotRoom] = {};
        for (int i = 2; i <= N - 1; ++i) {
            // L = 0 is no valid interval, so tg04a searches for it.
            int norm = 2, L = 0;
            tg04a(N + K, knots, K, norm, X(i), L, rt::fvec<double>(val, K), rt::fvec<double>(vint, K));
            IW(i) = L;
            for (int c = 1; c <= K; ++c) w(i, c) = val[c - 1];
        }
        for (int c = 1; c <= K; ++c) w(N, c) = 0.0;
        w(N, K) = 1.0;
        IW(N) = N;
        for (int i = 1; i <= N; ++i) rhs(i) = F(i);

        for (int j = 1; j <= N - 2; ++j) {
            // Row j + 1 then starts right of column j, and so do later rows, since IW never falls
            // as X ascends.
            if (IW(j + 1) >= K + j) continue;
            const double pivot = at(j, j);
            for (int p = j + 1; p <= N - 1 && IW(p) < K + j; ++p) {
                const double factor = at(p, j) / pivot;
                // Row 1 has no entry beyond its diagonal, so only the right-hand side changes.
                if (j > 1)
                    for (int c = j + 1; c <= IW(j); ++c) at(p, c) -= factor * at(j, c);
                rhs(p) -= factor * rhs(j);
            }
        }
        C(1) = F(1);
        C(N) = F(N);
        // Entries left of the diagonal were not cleared, but are not read here.
        for (int i = N - 1; i >= 2; --i) {
            double s = rhs(i);
            for (int c = i + 1; c <= IW(i); ++c) s -= at(i, c) * C(c);
            C(i) = s / at(i, i);
        }
    }
    // Each B-spline integrates to its support over K: knots 0, 0, 1, 1 with coefficients 2 and 4
    // give (2 + 4) / 2 = 3.
    double integral = 0.0;
    for (int i = 1; i <= N; ++i) integral += (D(K + i) - D(i)) * C(i);
    D(N + K + 1) = integral / K;
}

}  // namespace bostra
