// The spline curve through a list of points: its fit by chord length (prepare), its point at
// a parameter (bspline), the parameter of a point on it (pspline), and the data points nearest
// to two points (fspoint).
#include <algorithm>
#include <cmath>
#include <utility>

#include "bostra/generator/mgspline/mgspline.hpp"

namespace bostra {

namespace {

// The single-precision 1.0E-10: the squared distance at which a point is on the curve.
constexpr double kOnCurve = 1.000000013351432e-10;
constexpr int kMaxHalvings = 100;

// The work areas of a fit: the band matrix, and the knots with the right-hand side (2N + 3K + 1
// values, N + K at most 105).
constexpr int kFitBand = 5 * kSplineRoom;
constexpr int kFitWork = 5 * kInteriorKnots + 1;

}  // namespace

void prepare(int N, int K, double& S, rt::fmat<const double> XY, rt::fmat<double> C) {
    const int n = std::clamp(N, 0, kSplineRoom);
    if (n >= 1) x1.X1(1) = 0.0;
    for (int i = 2; i <= n; ++i)
        x1.X1(i) = x1.X1(i - 1) + std::hypot(XY(i, 1) - XY(i - 1, 1), XY(i, 2) - XY(i - 1, 2));
    S = n >= 1 ? x1.X1(n) : 0.0;
    auto& T = noeud.T;
    if (n >= 1 && K >= 1 && n + K <= kInteriorKnots) {
        for (int i = 1; i <= K; ++i) {
            T(i) = x1.X1(1);
            T(n + i) = x1.X1(n);
        }
        for (int i = K + 1; i <= n; ++i) T(i) = x1.X1(i - 1);
        for (int i = 1; i <= n - K; ++i) T(kInteriorKnots + i) = T(K + i);
    }
    rt::Arr1<int, kSplineRoom> IW;
    rt::Arr1<double, kFitBand> W;
    rt::Arr1<double, kFitWork> D;
    const rt::fvec<const double> t(x1.X1.data(), n);
    const rt::fvec<const double> xi(T.data() + kInteriorKnots, std::max(n - K, 0));
    for (int col = 1; col <= 2; ++col) {
        const rt::fvec<const double> f(&XY(1, col), n);
        tb06a(N, t, f, K, N - K, xi, IW.view(), W.view(), kFitWork, D.view(), C.col(col));
    }
}

void bspline(int N, int K, double T, double& X, double& Y, rt::fmat<const double> C) {
    rt::Arr1<double, kKnotRoom> val, vint;
    int norm = 2, L = 0;
    tg04a(N + K, std::as_const(noeud.T).view(), K, norm, T, L, val.view(), vint.view());
    X = 0.0;
    Y = 0.0;
    if (tg04b.IFAIL != 0 && tg04b.IFAIL != kTg04aNormReset) return;
    for (int i = 1; i <= K; ++i) {
        const int j = L - K + i;
        if (j < 1 || j > C.ld()) continue;
        X += val(i) * C(j, 1);
        Y += val(i) * C(j, 2);
    }
}

double pspline(int N, int K, int I, rt::fmat<const double> XY, double X0, double Y0, rt::fmat<const double> C) {
    auto dist2 = [&](double x, double y) { return (X0 - x) * (X0 - x) + (Y0 - y) * (Y0 - y); };
    if (dist2(XY(I, 1), XY(I, 2)) < kOnCurve || N < 2) return x1.X1(I);
    int J = 0;
    if (I == 1) {
        J = 2;
    } else if (I == N) {
        J = N - 1;
    } else {
        // Toward the neighbour on the point's side of point I.
        const double dot = (XY(I - 1, 1) - X0) * (XY(I, 1) - X0) + (XY(I - 1, 2) - Y0) * (XY(I, 2) - Y0);
        J = dot > 0.0 ? I + 1 : I - 1;
    }
    double ta = x1.X1(I), tb = x1.X1(J), tm = ta;
    for (int halving = 1; halving <= kMaxHalvings + 1; ++halving) {
        tm = (ta + tb) / 2.0;
        double xm = 0.0, ym = 0.0;
        bspline(N, K, tm, xm, ym, C);
        if (dist2(xm, ym) < kOnCurve) break;
        const double dot = (X0 - xm) * (XY(I, 1) - xm) + (Y0 - ym) * (XY(I, 2) - ym);
        if (dot > 0.0) tb = tm;
        else ta = tm;
    }
    return tm;
}

void fspoint(int N, rt::fmat<const double> XY, double X1, double Y1, double X2, double Y2, int& I1, int& I2) {
    double best1 = 1.0e10, best2 = 1.0e10;
    for (int i = 1; i <= N; ++i) {
        const double d1 = (XY(i, 1) - X1) * (XY(i, 1) - X1) + (XY(i, 2) - Y1) * (XY(i, 2) - Y1);
        const double d2 = (XY(i, 1) - X2) * (XY(i, 1) - X2) + (XY(i, 2) - Y2) * (XY(i, 2) - Y2);
        if (d1 < best1) {
            best1 = d1;
            I1 = i;
        }
        if (d2 < best2) {
            best2 = d2;
            I2 = i;
        }
    }
    if (N < 1 || I1 < 1 || I1 > N || I2 < 1 || I2 > N) return;
    // Points on both sides of the joint of a closed curve.
    if (std::fabs(x1.X1(I1) - x1.X1(I2)) > 3.0 * x1.X1(N) / 4.0) {
        if (I1 == 1) I1 = N;
        else if (I1 == N) I1 = 1;
        else if (I2 == 1) I2 = N;
        else if (I2 == N) I2 = 1;
    }
}

}  // namespace bostra
