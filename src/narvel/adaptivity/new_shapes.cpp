// shape0, shape0e, shape1_new, shape1e, shape2q_new, shape2qe: the new shape-function
// families of the change-of-basis tool.
#include <algorithm>
#include <array>

#include "ffld/messages.hpp"
#include "narvel/adaptivity/change_basis.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Most functions of one 1D family here: a bubble order up to the kernel limit, or shape1's
// order 9.
constexpr int kMax1D = 10;
using Row = std::array<double, kMax1D>;

std::size_t new_shapes_z(int k) { return static_cast<std::size_t>(k - 1); }

// Both bounds are inclusive. A breach ends the run under shape0's name, whichever routine asked,
// and prints N beside the upper bound hi.
void check_order(int N, int lo, int hi) {
    if (N < lo || N > hi) rt::fail_run("shape0: ERROR !!  Norder,NPMAX = " + rt::fmt::I(N, 3) + rt::fmt::I(hi, 3));
}

// The kernels and their derivatives, t = X - 1/2.
void kernels(double X, int N, rt::fvec<double> V, rt::fvec<double> DV, rt::fvec<double>* DDV) {
    const double t = X - 0.5;
    // Kernel k is t^(k-1), and order N uses N - 1 of them. The first is written even for N = 1, so
    // the arrays need at least one entry.
    V(1) = 1.0;
    DV(1) = 0.0;
    if (DDV) (*DDV)(1) = 0.0;
    double p = 1.0;  // t^(k-2)
    double q = 0.0;  // t^(k-3)
    // The powers are carried from turn to turn: at k = 3, p = t and q = 1 give V = t^2, DV = 2t
    // and DDV = 2.
    for (int k = 2; k <= N - 1; ++k) {
        V(k) = p * t;
        DV(k) = (k - 1) * p;
        if (DDV) (*DDV)(k) = k >= 3 ? (k - 1) * (k - 2) * q : 0.0;
        q = p;
        p *= t;
    }
}

// The 1D order that gives every function a quadrilateral family needs from one direction.
int order_1d(int side_a, int side_b, int middle) { return std::max({side_a, side_b, middle}); }

}  // namespace

void shape0(double X, int N, rt::fvec<double> V, rt::fvec<double> DV) {
    // Any order of shape1 (up to 9) has its kernels here.
    check_order(N, 1, kMax1D);
    kernels(X, N, V, DV, nullptr);
}

void shape0e(double X, int N, rt::fvec<double> V, rt::fvec<double> DV, rt::fvec<double> DDV) {
    // A point outside the interval only warns and pauses; the polynomials are then evaluated there
    // all the same.
    if (X < 0.0 || X > 1.0) {
        rt::term_write("shape0:  WARNING !!  Xi = " + rt::fmt::E(X, 12, 5));
        ffld::pause_();
    }
    check_order(N, 2, kMaxKernelOrder);
    kernels(X, N, V, DV, &DDV);
}

void shape1_new(double X, int N, rt::fvec<double> V, rt::fvec<double> DV) {
    V(1) = 1.0 - X;
    V(2) = X;
    DV(1) = -1.0;
    DV(2) = 1.0;
    // Order 1 has just the two linear functions, and entries past the second stay as the caller
    // left them.
    if (N < 2) return;
    Row K{}, DK{};
    shape0(X, N, K, DK);
    // The factor b is zero at X = 0 and X = 1, so the bubbles leave the end values to V(1) and
    // V(2).
    const double b = X * (1.0 - X), db = 1.0 - 2.0 * X;
    for (int k = 1; k <= N - 1; ++k) {
        V(k + 2) = b * K[new_shapes_z(k)];
        DV(k + 2) = db * K[new_shapes_z(k)] + b * DK[new_shapes_z(k)];
    }
}

// Gives N functions of degree 0 to N - 1. Function k + 1 is -1/2 times the derivative of
// shape1_new's bubble b K_k, so it integrates to zero over the interval and the constant V(1)
// alone carries the mean. For k = 2 it is 1.5 t^2 - 1/8, with derivative 3t.
void shape1e(double X, int N, rt::fvec<double> V, rt::fvec<double> DV) {
    V(1) = 1.0;
    DV(1) = 0.0;
    // Must come before shape0e, which refuses orders below 2.
    if (N == 1) return;
    Row K{}, DK{}, DDK{};
    shape0e(X, N, K, DK, DDK);
    const double t = X - 0.5, h = 0.5 * X * (1.0 - X);
    for (int k = 1; k <= N - 1; ++k) {
        V(k + 1) = t * K[new_shapes_z(k)] - h * DK[new_shapes_z(k)];
        // The derivative of h is -t, which doubles the t DK term; the DK factor in V is what calls
        // for second derivatives here.
        DV(k + 1) = K[new_shapes_z(k)] + 2.0 * t * DK[new_shapes_z(k)] - h * DDK[new_shapes_z(k)];
    }
}

void shape2q_new(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, int& NRDOF, rt::fvec<double> V,
                 rt::fmat<double> DV) {
    int NH = 0, NV = 0;
    decode(NORDER(5), NH, NV);
    Row a{}, da{}, b{}, db{};
    // Sides 1 and 3 lie along XI[0], sides 2 and 4 along XI[1]. The highest order in each
    // direction is evaluated once, and a side of lower order uses only the leading functions.
    shape1_new(XI[0], order_1d(NORDER(1), NORDER(3), NH), a, da);
    shape1_new(XI[1], order_1d(NORDER(2), NORDER(4), NV), b, db);
    int n = 0;
    // Function a_i b_j with the sign S.
    auto put = [&](int i, int j, double s) {
        ++n;
        V(n) = s * a[new_shapes_z(i)] * b[new_shapes_z(j)];
        DV(1, n) = s * da[new_shapes_z(i)] * b[new_shapes_z(j)];
        DV(2, n) = s * a[new_shapes_z(i)] * db[new_shapes_z(j)];
    };
    // The vertices go round the square: (0,0), (1,0), (1,1), (0,1).
    put(1, 1, 1.0);
    put(2, 1, 1.0);
    put(2, 2, 1.0);
    put(1, 2, 1.0);
    for (int k = 1; k <= NORDER(1) - 1; ++k) put(k + 2, 1, 1.0);
    for (int k = 1; k <= NORDER(2) - 1; ++k) put(2, k + 2, 1.0);
    // Kernel k changes sign about the midpoint when k is even, so this sign turns the bubble at X
    // into the bubble at 1 - X: sides 3 and 4 are run backwards, completing the circuit of sides 1
    // and 2.
    for (int k = 1; k <= NORDER(3) - 1; ++k) put(k + 2, 2, k % 2 == 1 ? 1.0 : -1.0);
    for (int k = 1; k <= NORDER(4) - 1; ++k) put(1, k + 2, k % 2 == 1 ? 1.0 : -1.0);
    for (int j = 1; j <= NV - 1; ++j)
        for (int i = 1; i <= NH - 1; ++i) put(i + 2, j + 2, 1.0);
    NRDOF = n;
}

void shape2qe(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, int& NRDOF, rt::fmat<double> V,
              rt::farr3<double> DV) {
    constexpr int kCleared = 40;
    // first and second below write one component each and rely on the other being zero. Forty
    // columns are cleared whatever the orders, so V and DV must have that many.
    for (int k = 1; k <= kCleared; ++k)
        for (int c = 1; c <= 2; ++c) {
            V(c, k) = 0.0;
            for (int d = 1; d <= 2; ++d) DV(c, d, k) = 0.0;
        }
    int NH = 0, NV = 0;
    decode(NORDER(5), NH, NV);
    const int n1 = order_1d(NORDER(1), NORDER(3), NH), n2 = order_1d(NORDER(2), NORDER(4), NV);
    Row a{}, da{}, b{}, db{}, e{}, de{}, f{}, df{};
    shape1(XI[0], n1, a, da);
    shape1(XI[1], n2, b, db);
    shape1e(XI[0], n1, e, de);
    shape1e(XI[1], n2, f, df);
    int n = 0;
    // First component e_i b_j, second a_i f_j, with the sign S.
    auto first = [&](int i, int j, double s) {
        ++n;
        V(1, n) = s * e[new_shapes_z(i)] * b[new_shapes_z(j)];
        DV(1, 1, n) = s * de[new_shapes_z(i)] * b[new_shapes_z(j)];
        DV(1, 2, n) = s * e[new_shapes_z(i)] * db[new_shapes_z(j)];
    };
    auto second = [&](int i, int j, double s) {
        ++n;
        V(2, n) = s * a[new_shapes_z(i)] * f[new_shapes_z(j)];
        DV(2, 1, n) = s * da[new_shapes_z(i)] * f[new_shapes_z(j)];
        DV(2, 2, n) = s * a[new_shapes_z(i)] * df[new_shapes_z(j)];
    };
    auto alt = [](int k) { return k % 2 == 0 ? 1.0 : -1.0; };  // (-1)^k
    for (int k = 1; k <= NORDER(1); ++k) first(k, 1, 1.0);
    for (int k = 1; k <= NORDER(2); ++k) second(2, k, 1.0);
    // Here (-1)^k e_k(X) equals -e_k(1 - X): reversing the side reverses both the argument and the
    // tangential direction, so even the constant k = 1 gets a minus.
    for (int k = 1; k <= NORDER(3); ++k) first(k, 2, alt(k));
    for (int k = 1; k <= NORDER(4); ++k) second(1, k, alt(k));
    for (int j = 1; j <= NV - 1; ++j)
        for (int i = 1; i <= NH; ++i) first(i, j + 2, 1.0);
    for (int i = 1; i <= NV; ++i)
        for (int k = 1; k <= NH - 1; ++k) second(k + 2, i, 1.0);
    // Orders {3,3,3,3,33} give 12 side functions and 6 + 6 interior ones, 24 in all.
    NRDOF = n;
}

}  // namespace narvel
