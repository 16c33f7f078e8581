// The dense kernels of the blocked eliminations, real and complex, with leading dimensions
// beyond the blocks: the triangular solves (small and wide: the solution put back into the
// triangle gives the right-hand sides again) and the products of few and many columns against
// a plain triple loop.
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "blas/gemm.hpp"

namespace {

using cplx = std::complex<double>;

template <class T>
T value(long i, long j, int salt) {
    const double a = ((i * 7 + j * 13 + salt) % 17) / 17.0 - 0.5;
    if constexpr (std::is_same_v<T, double>)
        return a;
    else
        return T(a, ((i * 5 + j * 3 + salt) % 11) / 11.0 - 0.5);
}

template <class T>
double mag(T v) {
    return std::abs(v);
}

template <class T>
void check_shapes() {
    // (rows of the triangle's side, other dimension): below and above the switch to the inverse.
    const long shapes[][2] = {{1, 30}, {3, 200}, {7, 60}, {8, 47}, {8, 48}, {32, 127}, {32, 128}, {32, 500}, {64, 100}, {40, 7}};
    for (const auto& sh : shapes) {
        const long k = sh[0], n = sh[1];
        SCOPED_TRACE(testing::Message() << "k " << k << " n " << n);
        const long ldt = k + 3;
        std::vector<T> tri(static_cast<std::size_t>(ldt * k));
        for (long j = 0; j < k; ++j)
            for (long i = 0; i < k; ++i)
                tri[static_cast<std::size_t>(i + j * ldt)] = i == j ? T(2.0) + value<T>(i, j, 1) : value<T>(i, j, 2);
        // L X = B: B is k x n with leading dimension k + 5.
        {
            const long ldb = k + 5;
            std::vector<T> b(static_cast<std::size_t>(ldb * n)), x;
            for (long j = 0; j < n; ++j)
                for (long i = 0; i < ldb; ++i) b[static_cast<std::size_t>(i + j * ldb)] = value<T>(i, j, 3);
            x = b;
            linalg::trsm_lower_unit(k, n, tri.data(), ldt, x.data(), ldb);
            double err = 0;
            for (long j = 0; j < n; ++j)
                for (long i = 0; i < ldb; ++i) {
                    T s = x[static_cast<std::size_t>(i + j * ldb)];
                    if (i < k)
                        for (long p = 0; p < i; ++p) s += tri[static_cast<std::size_t>(i + p * ldt)] * x[static_cast<std::size_t>(p + j * ldb)];
                    err = std::max(err, mag(s - b[static_cast<std::size_t>(i + j * ldb)]));
                }
            EXPECT_LT(err, 1e-12);
        }
        // X U = B: B is n x k with leading dimension n + 2.
        {
            const long ldb = n + 2;
            std::vector<T> b(static_cast<std::size_t>(ldb * k)), x;
            for (long j = 0; j < k; ++j)
                for (long i = 0; i < ldb; ++i) b[static_cast<std::size_t>(i + j * ldb)] = value<T>(i, j, 4);
            x = b;
            linalg::trsm_right_upper(n, k, tri.data(), ldt, x.data(), ldb);
            double err = 0;
            for (long j = 0; j < k; ++j)
                for (long i = 0; i < ldb; ++i) {
                    T s(0.0);
                    if (i < n)
                        for (long p = 0; p <= j; ++p) s += x[static_cast<std::size_t>(i + p * ldb)] * tri[static_cast<std::size_t>(p + j * ldt)];
                    else
                        s = x[static_cast<std::size_t>(i + j * ldb)];
                    err = std::max(err, mag(s - b[static_cast<std::size_t>(i + j * ldb)]));
                }
            EXPECT_LT(err, 1e-12);
        }
    }
}

}  // namespace

TEST(TriangularSolves, SolveWhatTheTriangleMultiplies) {
    check_shapes<double>();
    check_shapes<cplx>();
}

template <class T>
void check_products() {
    // (rows, columns, inner dimension): from a rank-one update to a block of pivots.
    const long shapes[][3] = {{1, 1, 1}, {37, 5, 1}, {64, 40, 3}, {101, 17, 4}, {30, 9, 7}, {45, 33, 8}, {70, 20, 33}};
    for (const auto& sh : shapes) {
        const long m = sh[0], n = sh[1], k = sh[2];
        SCOPED_TRACE(testing::Message() << "m " << m << " n " << n << " k " << k);
        const long lda = m + 2, ldb = k + 1, ldc = m + 4;
        std::vector<T> a(static_cast<std::size_t>(lda * k)), b(static_cast<std::size_t>(ldb * n)), c(static_cast<std::size_t>(ldc * n));
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = value<T>(static_cast<long>(i), 1, 5);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = value<T>(static_cast<long>(i), 2, 6);
        for (std::size_t i = 0; i < c.size(); ++i) c[i] = value<T>(static_cast<long>(i), 3, 7);
        std::vector<T> want = c;
        for (long j = 0; j < n; ++j)
            for (long i = 0; i < m; ++i)
                for (long p = 0; p < k; ++p)
                    want[static_cast<std::size_t>(i + j * ldc)] -= a[static_cast<std::size_t>(i + p * lda)] * b[static_cast<std::size_t>(p + j * ldb)];
        linalg::gemm_sub(m, n, k, a.data(), lda, b.data(), ldb, c.data(), ldc);
        double err = 0;
        for (std::size_t i = 0; i < c.size(); ++i) err = std::max(err, mag(c[i] - want[i]));
        EXPECT_LT(err, 1e-13);  // entries beyond row m of each column untouched too
    }
}

TEST(DenseProducts, SubtractWhatATripleLoopComputes) {
    check_products<double>();
    check_products<cplx>();
}
