// tg03a: values of a spline and its derivatives in single precision. It combines the B-spline
// values of each order with one coefficient position only, as it always has; nothing calls it.
#include <algorithm>

#include "bostra/generator/mgspline/mgspline.hpp"
#include "bostra/generator/mgspline/spline_message.hpp"

namespace bostra {

namespace {

float part(float a, float b) { return b == 0.0F ? 0.0F : a / b; }

// The ORDER B-splines of that order that may be non-zero at X in knot interval L (the usual
// ones, summing to 1), into OUT(1..ORDER), B-spline L - ORDER + i in OUT(i).
void tg03a_values(int ORDER, int L, rt::fvec<const float> T, float X, float* OUT) {
    OUT[0] = 1.0F;
    for (int k = 2; k <= ORDER; ++k) {
        float next[kKnotRoom + 1] = {};
        // OUT[i - 1] holds B-spline L - (k - 1) + i of order k - 1.
        for (int i = 1; i <= k; ++i) {
            const int n = L - k + i;  // B-spline n of order k
            const float left = i >= 2 ? part(X - T(n), T(n + k - 1) - T(n)) * OUT[i - 2] : 0.0F;
            const float right = i <= k - 1 ? part(T(n + k) - X, T(n + k) - T(n + 1)) * OUT[i - 1] : 0.0F;
            next[i - 1] = left + right;
        }
        std::copy(next, next + k, OUT);
    }
}

}  // namespace

void tg03a(int K, int MPK, rt::fvec<const float> C, rt::fvec<const float> T, int /*NC*/, rt::fvec<float> WORK,
           int /*NW*/, float X, int ND, rt::fvec<float> VAL) {
    tg03b.IFAIL = 0;
    if (K < 1) {
        tg03b.IFAIL = kTg03aBadOrder;
        spline_message(tg03b.LP, "tg03a", "the value of k is less than 1.");
        return;
    }
    if (MPK < K) {
        tg03b.IFAIL = kTg03aFewCoefficients;
        spline_message(tg03b.LP, "tg03a", "the value of mpk is less than k.");
        return;
    }
    const int n = std::max(std::min(ND, K), 1);
    for (int j = 1; j <= n; ++j) VAL(j) = 0.0F;
    if (X < T(K) || X > T(MPK + 1) || K > kKnotRoom) return;
    int lo = K, hi = MPK + 1;
    while (hi - lo >= 2) {
        const int mid = (lo + hi) / 2;
        if (X < T(mid)) hi = mid;
        else lo = mid;
    }
    const int L = lo;
    for (int i = 1; i <= 2 * K + 1; ++i) WORK(i) = 0.0F;
    const int m = n + 1;
    for (int j = 1; j <= n; ++j) {
        float values[kKnotRoom + 1] = {};
        tg03a_values(K + 1 - j, L, T, X, values);
        for (int i = 1; i <= K + 1 - j; ++i) WORK(K + i) = values[i - 1];
        const int c = m + L - K;
        if (j == 1) WORK(m) = c >= 1 && (C.size() < 0 || c <= C.size()) ? C(c) : 0.0F;
        else WORK(m) = part((WORK(m + 1) - WORK(m)) * static_cast<float>(K + 1 - j), T(L + 1) - T(L + j - K));
        VAL(j) += WORK(K + m) * WORK(m);
    }
}

}  // namespace bostra
