// intpgs, apxmin and ssls: the smoothing of Gauss-point values onto the grid of an element by
// local weighted quadratic fits.
#include <utility>

#include "bostra/plots/pltools/elvalues.hpp"

namespace bostra {

namespace {

constexpr int kFitPoints = 100;
// The fit basis dx^a dy^b with its factors: value, first and second derivatives.
constexpr int kFitA[6] = {0, 1, 0, 2, 1, 0};
constexpr int kFitB[6] = {0, 0, 1, 0, 1, 2};
// The halves are the Taylor factors of dx^2 and dy^2; they make A(4) and A(6) the second
// derivatives themselves.
constexpr double kFitC[6] = {1, 1, 1, 0.5, 1, 0.5};

double fit_power(double d, int n) {
    double r = 1;
    for (int i = 0; i < n; ++i) r *= d;
    return r;
}

}  // namespace

void intpgs(rt::fvec<const double> XG, rt::fmat<const double> G, int N, rt::fmat<double> RES, int M) {
    rt::Arr2<double, 2, kFitPoints> P;
    rt::Arr1<double, kFitPoints> F;
    int NP = 0;
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
            ++NP;
            P(1, NP) = XG(i);
            P(2, NP) = XG(j);
            F(NP) = G(i, j);
        }
    // When M is a power of two this step is exact in single precision, so the last grid point
    // falls on 1.
    const double h = static_cast<float>(2.0f / static_cast<float>(M));
    rt::Arr1<double, 6> A;
    for (int i = 1; i <= M + 1; ++i)
        for (int j = 1; j <= M + 1; ++j) {
            apxmin(-1 + (i - 1) * h, -1 + (j - 1) * h, A.view(), std::as_const(P).view(), std::as_const(F).view(), NP);
            RES(i, j) = A(1);
        }
}

void apxmin(double X0, double Y0, rt::fvec<double> A, rt::fmat<const double> P, rt::fvec<const double> F, int N) {
    int NT = 6;
    for (;;) {
        // Cleared on each pass because a failed ssls leaves A partly changed; the entries beyond
        // NT stay 0 in the result.
        for (int m = 1; m <= 6; ++m) A(m) = 0;
        rt::Arr2<double, 5, 5> S;
        // The last data point at the fit point, whose value the fit keeps.
        int ICO = 0;
        for (int p = 1; p <= N; ++p) {
            const double dx = P(1, p) - X0, dy = P(2, p) - Y0, d2 = dx * dx + dy * dy;
            // A point coincides when it is nearer than about 4.6E-4, the sixth root of 1E-20; the
            // weighted sums below skip it, as its weight would be huge or a division by zero.
            if (static_cast<float>(d2 * d2 * d2) < 1.0E-20f) ICO = p;
        }
        const double F0 = ICO > 0 ? F(ICO) : 0.0;
        for (int p = 1; p <= N; ++p) {
            const double dx = P(1, p) - X0, dy = P(2, p) - Y0, d2 = dx * dx + dy * dy;
            if (static_cast<float>(d2 * d2 * d2) < 1.0E-20f) continue;
            const double w = 1 / (d2 * d2 * d2);
            for (int a = 0; a <= 4; ++a)
                for (int b = 0; a + b <= 4; ++b) S(a + 1, b + 1) += w * fit_power(dx, a) * fit_power(dy, b);
            for (int m = 1; m <= NT; ++m)
                A(m) += w * fit_power(dx, kFitA[m - 1]) * fit_power(dy, kFitB[m - 1]) * (F(p) - F0);
        }
        rt::Arr2<double, 6, 6> B;
        // Entry (m, n) is the moment of the product of two basis terms: m = 2, n = 4 pairs dx with
        // dx^2 / 2 and takes 0.5 * S(4, 1). The degrees reach 4, hence the 5 x 5 moments.
        for (int m = 1; m <= NT; ++m) {
            for (int n = 1; n <= NT; ++n)
                B(m, n) = kFitC[m - 1] * kFitC[n - 1] *
                          S(kFitA[m - 1] + kFitA[n - 1] + 1, kFitB[m - 1] + kFitB[n - 1] + 1);
            A(m) *= kFitC[m - 1];
        }
        // Decoupling row and column 1 fixes the value, while the derivatives are fitted to the
        // differences F(p) - F0.
        if (ICO > 0) {
            for (int n = 2; n <= NT; ++n) B(1, n) = 0, B(n, 1) = 0;
            B(1, 1) = 1;
            A(1) = F(ICO);
        }
        int IOK = 0;
        ssls(B.view(), NT, A, IOK);
        if (IOK == 1) return;
        // NT goes 6, 3, 1, 0, which works because the basis lists the constant first and then the
        // linear terms. It reaches 0 only when no point carries weight, and F0 is 0 then.
        NT /= 2;
        if (NT == 0) {
            A(1) = F0;
            return;
        }
    }
}

void ssls(rt::fmat<double> B, int NT, rt::fvec<double> R, int& IOK) {
    IOK = 0;
    for (int i = 1; i <= NT; ++i) {
        const double piv = B(i, i);
        if (piv == 0) return;
        for (int k = i; k <= NT; ++k) B(i, k) /= piv;
        R(i) /= piv;
        for (int j = 1; j <= NT; ++j) {
            if (j == i) continue;
            const double f = B(j, i);
            // Column i itself is not cleared, since later steps read only the columns to its
            // right.
            for (int k = i + 1; k <= NT; ++k) B(j, k) -= f * B(i, k);
            R(j) -= f * R(i);
        }
    }
    IOK = 1;
}

}  // namespace bostra
