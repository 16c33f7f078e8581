// setcnstr, setcnstrt, setcnstrq: the constraint coefficient tables of the scalar shape
// functions, computed once at start-up.
//
// The edge and triangle tables come from a collocation: the son's order-9 functions and the
// father's, taken at the same physical points, give a square system A R = B whose solution
// expresses every father function in the son's functions. The son points are the lattice
// (i - 1)/9 formed in single precision; the father points are formed from them in 64 bits, so
// that both sets name exactly the same physical points. (A father abscissa rounded to single
// precision on its own makes the coefficients of the second edge half and of triangle sons
// 2-4 wrong by up to 1e-3, and meshes with hanging nodes then lose conformity.)
#include <array>

#include "ffld/messages.hpp"
#include "mutil/dense.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

constexpr int kOrder = 9;
constexpr int kEdgeFunctions = kOrder + 1;                                    // 10
constexpr int kTriangleFunctions = (kOrder + 1) * (kOrder + 2) / 2;           // 55
constexpr std::array<int, 4> kTriangleOrders = {kOrder, kOrder, kOrder, kOrder};

// A zero pivot: the message, a pause, and the computation goes on with the factors as they are.
void report_flag(const char* label, int IFLAG) {
    rt::term_write(rt::fmt::free(label, IFLAG));
    ffld::pause_();
}

// Solves the factorised collocation system for every father function: column k of R gets
// the son coefficients of father function k (column k of BIG, which is left as it was).
template <class Big, class Sma, class Res, class Piv, class Vec>
void solve_columns(int n, Sma& VSHAPSMA, Big& VSHAPBIG, Res& R, Piv& IP, Vec& B) {
    for (int k = 1; k <= n; ++k) {
        for (int i = 1; i <= n; ++i) B(i) = VSHAPBIG(i, k);
        linalg::gauss2(n, linalg::CMat(VSHAPSMA.data(), static_cast<long>(VSHAPSMA.rows()), n),
                       rt::fvec<const int>(IP.data(), n), B.view(),
                       R.view().col(k));
    }
}

// The 1D functions of order 9 at X, in extended precision.
using EdgeValues = std::array<long double, kEdgeFunctions>;
void edge_functions(long double X, EdgeValues& V) {
    V[0] = 1.0L - X;
    V[1] = X;
    V[2] = X * (1.0L - X);
    for (std::size_t k = 3; k < V.size(); ++k) V[k] = (X - 0.5L) * V[k - 1];
}

// Collocation of an edge half (1: father x = s/2; 2: x = 1/2 + s/2) into R.
//
// The edge coefficients are wanted to full double precision: the higher bubbles are small
// (down to 1e-4), and in plain double arithmetic the coefficients of the higher son bubbles
// come out with errors of up to 5e-13 where the exact value is a simple fraction or 0. So the
// double solution is refined: the residual is formed in extended precision from values taken
// in extended precision, and the correction is solved with the same factors. Three steps
// bring every coefficient to round-off.
void edge_half(int IHALF, rt::Arr2<double, kEdgeFunctions, kEdgeFunctions>& R) {
    rt::Arr2<double, kEdgeFunctions + 1, kEdgeFunctions> VSHAPSMA;
    rt::Arr2<double, kEdgeFunctions, kEdgeFunctions> VSHAPBIG;
    std::array<EdgeValues, kEdgeFunctions> SMA, BIG;  // by point
    rt::Arr1<int, kEdgeFunctions> IP;
    rt::Arr1<double, kEdgeFunctions> B, D;
    for (std::size_t i = 0; i < kEdgeFunctions; ++i) {
        const double s = static_cast<double>(static_cast<float>(i) / 9.0f);
        edge_functions(s, SMA[i]);
        edge_functions(IHALF == 1 ? 0.5 * s : 0.5 * s + 0.5, BIG[i]);
        for (std::size_t m = 0; m < kEdgeFunctions; ++m) {
            VSHAPSMA(static_cast<long>(i + 1), static_cast<long>(m + 1)) = static_cast<double>(SMA[i][m]);
            VSHAPBIG(static_cast<long>(i + 1), static_cast<long>(m + 1)) = static_cast<double>(BIG[i][m]);
        }
    }
    int IFLAG = 0;
    linalg::decomp(kEdgeFunctions, VSHAPSMA.view(), IP.view(), IFLAG);
    if (IFLAG == 1) report_flag("CNST: IFLAG=", IFLAG);
    solve_columns(kEdgeFunctions, VSHAPSMA, VSHAPBIG, R, IP, B);

    constexpr int kRefinements = 3;
    for (std::size_t k = 0; k < kEdgeFunctions; ++k) {
        EdgeValues X;
        for (std::size_t m = 0; m < kEdgeFunctions; ++m) X[m] = R(static_cast<long>(m + 1), static_cast<long>(k + 1));
        for (int step = 0; step < kRefinements; ++step) {
            for (std::size_t i = 0; i < kEdgeFunctions; ++i) {
                long double r = BIG[i][k];
                for (std::size_t m = 0; m < kEdgeFunctions; ++m) r -= SMA[i][m] * X[m];
                B(static_cast<long>(i + 1)) = static_cast<double>(r);
            }
            linalg::gauss2(kEdgeFunctions, linalg::CMat(VSHAPSMA.data(), kEdgeFunctions + 1, kEdgeFunctions),
                           rt::fvec<const int>(IP.data(), kEdgeFunctions), B.view(), D.view());
            for (std::size_t m = 0; m < kEdgeFunctions; ++m) X[m] += D(static_cast<long>(m + 1));
        }
        for (std::size_t m = 0; m < kEdgeFunctions; ++m) R(static_cast<long>(m + 1), static_cast<long>(k + 1)) = static_cast<double>(X[m]);
    }
}

// The father point of son point S of triangle son IS.
std::array<double, 2> father_point(int IS, const std::array<double, 2>& S) {
    switch (IS) {
        case 1: return {0.5 * S[0], 0.5 * S[1]};
        case 2: return {0.5 + 0.5 * S[0], 0.5 * S[1]};
        case 3: return {0.5 * S[0], 0.5 + 0.5 * S[1]};
        default: return {0.5 - 0.5 * S[0], 0.5 - 0.5 * S[1]};
    }
}

using TriangleSquare = rt::Arr2<double, kTriangleFunctions, kTriangleFunctions>;

struct TriangleWork {
    rt::Arr2<double, kTriangleFunctions + 1, kTriangleFunctions> VSHAPSMA;
    TriangleSquare VSHAPBIG;
    TriangleSquare R;
    rt::Arr1<int, kTriangleFunctions> IP;
    rt::Arr1<double, kTriangleFunctions> V, B;
    rt::Arr2<double, 2, kTriangleFunctions> DVSHAP;
};

// Collocation of triangle son IS into W.R, at the lattice of order 9 in the son's own master
// triangle. (Every son, the middle one included, takes the same lattice: points outside the
// son's triangle would make the system a thousand times worse conditioned.)
void triangle_son(int IS, TriangleWork& W) {
    int n = 0, nrdof = 0;
    for (int i = 1; i <= kOrder + 1; ++i) {
        for (int j = 1; j <= kOrder + 2 - i; ++j) {
            ++n;
            const float a = static_cast<float>(i - 1) / 9.0f;
            const float b = static_cast<float>(j - 1) * (1.0f / 9.0f);
            const std::array<double, 2> XISMA = {static_cast<double>(a), static_cast<double>(b)};
            const std::array<double, 2> XIBIG = father_point(IS, XISMA);
            shape2t(XISMA, kTriangleOrders, nrdof, W.V.view(), W.DVSHAP.view());
            for (int m = 1; m <= kTriangleFunctions; ++m) W.VSHAPSMA(n, m) = W.V(m);
            shape2t(XIBIG, kTriangleOrders, nrdof, W.V.view(), W.DVSHAP.view());
            for (int k = 1; k <= kTriangleFunctions; ++k) W.VSHAPBIG(n, k) = W.V(k);
        }
    }
    int IFLAG = 0;
    linalg::decomp(kTriangleFunctions, W.VSHAPSMA.view(), W.IP.view(), IFLAG);
    if (IS == 1 && IFLAG == 1) report_flag("CNST1: IFLAG=", IFLAG);
    solve_columns(kTriangleFunctions, W.VSHAPSMA, W.VSHAPBIG, W.R, W.IP, W.B);
}

}  // namespace

void setcnstr() {
    auto& RR1 = crrr.RR1;
    RR1.fill(0.0);
    rt::Arr2<double, kEdgeFunctions, kEdgeFunctions> R;

    // First half: the mid-point vertex (son function 2) and the half's bubbles.
    edge_half(1, R);
    RR1(1, 1, 1, 1) = R(2, 1);
    RR1(2, 1, 1, 1) = R(2, 2);
    for (int b = 1; b <= kOrder - 1; ++b) {
        RR1(3, b, 1, 1) = R(2, b + 2);
        for (int d = 1; d <= kOrder - 1; ++d) RR1(3, b, 2, d) = R(d + 2, b + 2);
    }

    // Second half: its bubbles only.
    edge_half(2, R);
    for (int b = 1; b <= kOrder - 1; ++b)
        for (int d = 1; d <= kOrder - 1; ++d) RR1(3, b, 3, d) = R(d + 2, b + 2);
}

void setcnstrt() {
    auto& RRT = crrr.RRT;
    TriangleWork W;
    // The new interior nodes of each son: (c, first son function - 1, dofs).
    struct NewNode {
        int c, offset, count;
    };
    constexpr int kSide = kOrder - 1, kMiddle = (kOrder - 1) * (kOrder - 2) / 2;
    constexpr NewNode kNodes[4][2] = {{{1, 11, kSide}, {4, 27, kMiddle}},
                                      {{2, 19, kSide}, {5, 27, kMiddle}},
                                      {{3, 3, kSide}, {6, 27, kMiddle}},
                                      {{7, 27, kMiddle}, {0, 0, 0}}};
    for (int is = 1; is <= 4; ++is) {
        triangle_son(is, W);
        for (int a = 1; a <= 4; ++a) {
            const int nb = a <= 3 ? kSide : kMiddle;
            for (int b = 1; b <= nb; ++b) {
                const int k = a <= 3 ? 3 + kSide * (a - 1) + b : 27 + b;
                for (const NewNode& c : kNodes[is - 1])
                    for (int d = 1; d <= c.count; ++d) RRT(a, b, c.c, d) = W.R(c.offset + d, k);
            }
        }
    }
}

void setcnstrq() {
    auto& RR1 = crrr.RR1;
    auto& RRQ1 = crrr.RRQ1;
    auto& RRQ2 = crrr.RRQ2;
    RRQ1.fill(0.0);
    RRQ2.fill(0.0);
    constexpr int n = kOrder - 1;
    for (int k = 1; k <= n; ++k) {
        const double sign = k % 2 == 1 ? 1.0 : -1.0;  // (-1)^(k-1): sides 3 and 4 run backwards
        // The cut from the two father sides parallel to it.
        RRQ1(1, k, 1, 1, k, 1) = RR1(1, 1, 1, 1);
        RRQ1(3, k, 1, 1, k, 1) = sign * RR1(2, 1, 1, 1);
        RRQ2(2, k, 1, 1, k, 1) = RR1(2, 1, 1, 1);
        RRQ2(4, k, 1, 1, k, 1) = sign * RR1(1, 1, 1, 1);
    }
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            // The father's middle node: across the cut the 1D mid-point and half-edge
            // coefficients, along it the identity.
            RRQ1(5, i, j, 1, j, 1) = RR1(3, i, 1, 1);
            RRQ2(5, i, j, 1, i, 1) = RR1(3, j, 1, 1);
            for (int c = 2; c <= 3; ++c) {
                for (int k = 1; k <= n; ++k) {
                    RRQ1(5, i, j, c, k, j) = RR1(3, i, c, k);
                    RRQ2(5, i, j, c, i, k) = RR1(3, j, c, k);
                }
            }
        }
    }
}

}  // namespace narvel
