// cnsti, cnsti1d: the integrals of the monomial bubble basis and the projections between its
// bubbles, filled once at start-up.
#include <array>
#include <cstddef>

#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "mutil/dense.hpp"

namespace bostra {

namespace {

// The coefficients of x^0 .. x^9 in b_k (k = 1 .. 10) or, with DERIV, in b_k'.
std::array<double, 10> hp_bubble(int k, bool DERIV) {
    std::array<double, 10> c{};
    if (k == 1) c = {0.5, -0.5};
    else if (k == 2) c = {0.5, 0.5};
    else {
        c[static_cast<std::size_t>(k - 1)] = 1;
        c[k % 2 == 1 ? 0 : 1] = -1;
    }
    if (!DERIV) return c;
    std::array<double, 10> d{};
    for (std::size_t p = 1; p < 10; ++p) d[p - 1] = static_cast<double>(p) * c[p];
    return d;
}

// The integral over [-1, 1] of the product of two polynomials given by their coefficients.
double hp_product_integral(const std::array<double, 10>& a, const std::array<double, 10>& b) {
    double s = 0;
    for (std::size_t p = 0; p < 10; ++p)
        for (std::size_t q = 0; q < 10; ++q)
            if ((p + q) % 2 == 0) s += a[p] * b[q] * 2.0 / static_cast<double>(p + q + 1);
    return s;
}

}  // namespace

void cnsti() {
    auto& MH = chpint.MH;
    MH.fill(0);
    // The upper triangle, kept in single precision as the table holds it.
    for (int k = 1; k <= 2; ++k)
        for (int q = 1; q <= 10; ++q)
            for (int v = 1; v <= q; ++v) {
                const double exact = hp_product_integral(hp_bubble(v, k == 2), hp_bubble(q, k == 2));
                MH(v, q, k) = static_cast<double>(static_cast<float>(exact));
            }
    for (int k = 1; k <= 2; ++k)
        for (int q = 2; q <= 10; ++q)
            for (int v = 1; v <= q; ++v) MH(q, v, k) = MH(v, q, k);
}

void cnsti1d() {
    auto& PH1 = chpint1.PH1;
    auto& S = chpint.SCR;
    const auto& MH = chpint.MH;
    PH1.fill(0);
    S.fill(0);
    // The scratch area: the band of the matrix in columns 1 .. m, its factor from column 51,
    // the right side in column 99 and the solution in column 100.
    const rt::fmat<double> A(&S(1, 1), kHpScratchRows, 50);
    const rt::fmat<double> UL(&S(1, 51), kHpScratchRows, 48);
    const rt::fvec<double> B = S.view().col(99), X = S.view().col(100);
    for (int n = 1; n <= 7; ++n)
        for (int m = 1; m <= n; ++m) {
            for (int i = 1; i <= m; ++i) {
                for (int j = 1; j <= i; ++j) A(i, j - i + m) = MH(i + 2, j + 2, 2);
                B(i) = MH(n + 3, i + 2, 2);
            }
            double D1 = 0, D2 = 0;
            int IER = 0;
            linalg::ludapb(rt::fmat<const double>(A.data(), A.ld(), A.ncol()), m, m - 1, UL, D1, D2, IER);
            linalg::luelpb(rt::fmat<const double>(UL.data(), UL.ld(), UL.ncol()),
                           rt::fvec<const double>(B.data(), B.size()), m, m - 1, X);
            for (int j = 1; j <= m; ++j) PH1(n, m, j) = X(j);
        }
}

}  // namespace bostra
