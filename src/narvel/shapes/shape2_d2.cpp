// shape2t_d2, shape2q_d2: the second derivatives of the hierarchical functions of the master
// triangle and the master square, built the way shape2t and shape2q build the functions, so
// that the numbering is theirs.
#include <algorithm>
#include <array>

#include "narvel/blocks/utilities.hpp"
#include "narvel/shapes/shape.hpp"

namespace narvel {

namespace {

// A function with its gradient and its second derivatives (xx, xy, yy) at one point.
struct Jet {
    double v = 0;
    std::array<double, 2> d{};
    std::array<double, 3> h{};
};

Jet operator*(const Jet& a, const Jet& b) {
    Jet r;
    r.v = a.v * b.v;
    r.d = {a.d[0] * b.v + a.v * b.d[0], a.d[1] * b.v + a.v * b.d[1]};
    r.h = {a.h[0] * b.v + 2.0 * a.d[0] * b.d[0] + a.v * b.h[0],
           a.h[1] * b.v + a.d[0] * b.d[1] + a.d[1] * b.d[0] + a.v * b.h[1],
           a.h[2] * b.v + 2.0 * a.d[1] * b.d[1] + a.v * b.h[2]};
    return r;
}

}  // namespace

void shape2t_d2(const std::array<double, 2>& X, rt::fvec<const int> NORDER, int& NRDOF, rt::fmat<double> D2SHAP) {
    const double x = X[0], y = X[1];
    // The barycentric coordinates: linear, no second derivatives.
    const Jet lam[3] = {{1.0 - x - y, {-1.0, -1.0}, {}}, {x, {1.0, 0.0}, {}}, {y, {0.0, 1.0}, {}}};

    // The functions so far (the bubbles are built from the previous level's).
    std::array<Jet, kMaxShapeFunctions> f;
    int k = 0;
    auto put = [&](const Jet& j) {
        f[static_cast<std::size_t>(k)] = j;
        ++k;
        D2SHAP(1, k) = j.h[0];
        D2SHAP(2, k) = j.h[1];
        D2SHAP(3, k) = j.h[2];
    };
    for (const Jet& l : lam) put(l);

    // Edge i from vertex a to vertex b: la lb, then each next one times (lb - la)/2.
    for (int i = 0; i < 3; ++i) {
        const int p = NORDER(i + 1);
        if (p < 2) continue;
        const Jet& a = lam[i];
        const Jet& b = lam[(i + 1) % 3];
        const Jet m = {0.5 * (b.v - a.v), {0.5 * (b.d[0] - a.d[0]), 0.5 * (b.d[1] - a.d[1])}, {}};
        Jet e = a * b;
        put(e);
        for (int j = 1; j <= p - 2; ++j) {
            e = e * m;
            put(e);
        }
    }

    // Bubbles: l1 l2 l3, then each level the previous level's first function times l2
    // followed by every function of the previous level times l3.
    const int p = NORDER(4);
    if (p >= 3) {
        put(lam[0] * lam[1] * lam[2]);
        int first = k;  // the previous level's first function, 1-based
        for (int level = 1; level <= p - 3; ++level) {
            const int start = k + 1;
            put(f[static_cast<std::size_t>(first - 1)] * lam[1]);
            for (int j = first; j < first + level; ++j) put(f[static_cast<std::size_t>(j - 1)] * lam[2]);
            first = start;
        }
    }
    NRDOF = k;
}

void shape2q_d2(const std::array<double, 2>& X, rt::fvec<const int> NORDER, int& NRDOF, rt::fmat<double> D2SHAP) {
    int nordh = 0, nordv = 0;
    decode(NORDER(5), nordh, nordv);
    const int nx = std::max({NORDER(1), nordh, NORDER(3), 1});
    const int ny = std::max({NORDER(2), nordv, NORDER(4), 1});
    FE2D_CHECK_INDEX("shape2q_d2 order in x", nx, 1L, 9L);
    FE2D_CHECK_INDEX("shape2q_d2 order in y", ny, 1L, 9L);

    // The 1D family phi1..phi(n+1) of shape1 with its second derivatives: phi1'' = phi2'' = 0,
    // phi3'' = -2, and from phik = (t - 1/2) phi(k-1), phik'' = 2 phi(k-1)' + (t - 1/2) phi(k-1)''.
    struct Family {
        rt::Arr1<double, 10> v, d, dd;
    };
    auto family = [](double t, int n) {
        Family r;
        shape1(t, n, r.v, r.d);
        if (n >= 2) r.dd(3) = -2.0;
        for (int k = 4; k <= n + 1; ++k) r.dd(k) = 2.0 * r.d(k - 1) + (t - 0.5) * r.dd(k - 1);
        return r;
    };
    const Family fx = family(X[0], nx), fy = family(X[1], ny);

    int k = 0;
    // The product phi_a(x) phi_b(y) (1-based), times S.
    auto put = [&](int a, int b, double s) {
        ++k;
        D2SHAP(1, k) = s * fx.dd(a) * fy.v(b);
        D2SHAP(2, k) = s * fx.d(a) * fy.d(b);
        D2SHAP(3, k) = s * fx.v(a) * fy.dd(b);
    };
    // phik(1 - t) = (-1)^(k-3) phik(t): the sides 3 and 4 take phik times the sign, as shape2q.
    auto sign = [](int kk) { return (kk - 3) % 2 == 0 ? 1.0 : -1.0; };

    put(1, 1, 1.0);
    put(2, 1, 1.0);
    put(2, 2, 1.0);
    put(1, 2, 1.0);
    for (int kk = 3; kk <= NORDER(1) + 1; ++kk) put(kk, 1, 1.0);
    for (int kk = 3; kk <= NORDER(2) + 1; ++kk) put(2, kk, 1.0);
    for (int kk = 3; kk <= NORDER(3) + 1; ++kk) put(kk, 2, sign(kk));
    for (int kk = 3; kk <= NORDER(4) + 1; ++kk) put(1, kk, sign(kk));
    if (nordh >= 2 && nordv >= 2)
        for (int kk = 3; kk <= nordh + 1; ++kk)
            for (int l = 3; l <= nordv + 1; ++l) put(kk, l, 1.0);
    NRDOF = k;
}

}  // namespace narvel
