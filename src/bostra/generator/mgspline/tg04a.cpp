// tg04a: the B-splines of a knot interval and their integrals.
#include <algorithm>

#include "bostra/generator/mgspline/mgspline.hpp"
#include "bostra/generator/mgspline/spline_message.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

constexpr int kMaxOrder = kKnotRoom;  // no fit comes near it

// a / b, or 0 where the knots coincide.
double ratio(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

void tg04a_message(int CODE, int NT, int K) {
    const int lp = tg04b.LP;
    switch (CODE) {
        case kTg04aFewKnots:
            spline_message(lp, "tg04a", "n=" + rt::fmt::I(NT, 4) + " and is not .ge.k+1=" + rt::fmt::I(K + 1, 4));
            break;
        case kTg04aBadOrder: spline_message(lp, "tg04a", "k=" + rt::fmt::I(K, 4) + " and is not .gt. 1"); break;
        case kTg04aKnotsOrder: spline_message(lp, "tg04a", "the data points are not in ascending order."); break;
        case kTg04aCoalesce:
            spline_message(lp, "tg04a", "more than " + rt::fmt::I(K, 4) + " data points coalesce.");
            break;
        default: break;
    }
}

// Fails with CODE: the code in tg04b, then its message.
void fail(int CODE, int NT, int K) {
    tg04b.IFAIL = CODE;
    tg04a_message(CODE, NT, K);
}

}  // namespace

void tg04a(int NT, rt::fvec<const double> T, int K, int& NORM, double X, int& L, rt::fvec<double> VAL,
           rt::fvec<double> VINT) {
    tg04b.IFAIL = 0;
    if (K >= NT) return fail(kTg04aFewKnots, NT, K);
    if (K <= 0) return fail(kTg04aBadOrder, NT, K);
    if (K > kMaxOrder) return fail(kTg04aBadOrder, NT, K);
    if (NORM != 1 && NORM != 2) {
        NORM = 1;
        tg04b.IFAIL = kTg04aNormReset;
        spline_message(tg04b.LP, "tg04a", "norm was .ne.1 or 2 and has been set to 1");
    }
    for (int i = 1; i <= K; ++i) {
        VAL(i) = 0.0;
        VINT(i) = 0.0;
    }
    if (X < T(1)) {
        L = 1;
        return;
    }
    if (X >= T(NT)) {
        if (X > T(NT - 1)) {
            L = NT;
        } else {
            L = 0;
            for (int i = NT - 1; i >= 1 && L == 0; --i)
                if (T(i) < X) L = i;
            if (L < 1) return fail(kTg04aCoalesce, NT, K);
        }
    } else if (!(L >= 1 && L < NT && T(L) <= X && X < T(L + 1))) {
        int lo = 1, hi = NT;
        while (hi - lo >= 2) {
            const int mid = (lo + hi) / 2;
            if (X < T(mid)) hi = mid;
            else lo = mid;
        }
        L = lo;
    }
    // The knots around the interval must be in order, no more than K of them at one place.
    const int last = std::min(NT, L + K);
    for (int i = std::max(L == NT ? L - K : L - K + 1, 1); i <= last - 1; ++i) {
        if (T(i) > T(i + 1)) return fail(kTg04aKnotsOrder, NT, K);
        if (i + K <= last && T(i) >= T(i + K)) return fail(kTg04aCoalesce, NT, K);
    }
    if (L == NT) {
        VINT(1) = NORM == 1 ? 1.0 / K : (T(L) - T(L - K)) / K;
        return;
    }
    if (K == 1 && NORM == 2) {
        VAL(1) = 1.0;
        VINT(1) = X - T(L);
        return;
    }
    // t(i) for the recursion; knots outside the table only meet B-splines that do not exist.
    auto t = [&](int i) { return T(std::clamp(i, 1, NT)); };
    // M(k, m): B-spline m of order k divided by the length of its support, for m = L - k + 1..L,
    // kept in m(L - m + 1); order K + 1 gives the integrals.
    double m[kMaxOrder + 2] = {};
    double b[kMaxOrder + 2] = {};  // B-splines of order K + 1 (summing to 1)
    m[1] = ratio(1.0, t(L + 1) - t(L));
    for (int k = 2; k <= K + 1; ++k) {
        double next[kMaxOrder + 2] = {};
        for (int j = 1; j <= k; ++j) {
            const int i = L - j + 1;  // B-spline i of order k
            const double left = j <= k - 1 ? (X - t(i)) * m[j] : 0.0;
            const double right = j >= 2 ? (t(i + k) - X) * m[j - 1] : 0.0;
            next[j] = ratio(left + right, t(i + k) - t(i));
            if (k == K + 1) b[j] = left + right;
        }
        if (k <= K) std::copy(next, next + k + 1, m);
    }
    // m[j] is now B-spline L - j + 1 of order K divided by its support; b[j] the B-spline
    // L - j + 1 of order K + 1.
    for (int i = 1; i <= K; ++i) {
        const int n = L - K + i;
        if (n < 1) continue;
        const int j = L - n + 1;
        const double support = t(n + K) - t(n);
        // The integral of B-spline n of order K up to X: its support over K times the sum of the
        // B-splines n, n + 1, ..., L of order K + 1 at X.
        double sum = 0.0;
        for (int q = 1; q <= j; ++q) sum += b[q];
        VAL(i) = NORM == 1 ? m[j] : m[j] * support;
        VINT(i) = NORM == 1 ? sum / K : sum * support / K;
    }
}

}  // namespace bostra
