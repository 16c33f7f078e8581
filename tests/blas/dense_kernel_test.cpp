// The dense kernels of the blocked eliminations, real and complex, with leading dimensions
// beyond the blocks: the triangular solves (small and wide: the solution put back into the
// triangle gives the right-hand sides again) and the products of few and many columns against
// a plain triple loop.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Every entry of V from value(i, J, SALT).
template <class T>
void fill(std::vector<T>& v, long j, int salt) {
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = value<T>(static_cast<long>(i), j, salt);
}

template <class T>
double max_difference(const std::vector<T>& a, const std::vector<T>& b) {
    double err = 0;
    for (std::size_t i = 0; i < a.size(); ++i) err = std::max(err, mag(a[i] - b[i]));
    return err;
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
        fill(a, 1, 5);
        fill(b, 2, 6);
        fill(c, 3, 7);
        std::vector<T> want = c;
        for (long j = 0; j < n; ++j)
            for (long i = 0; i < m; ++i)
                for (long p = 0; p < k; ++p)
                    want[static_cast<std::size_t>(i + j * ldc)] -= a[static_cast<std::size_t>(i + p * lda)] * b[static_cast<std::size_t>(p + j * ldb)];
        linalg::gemm_sub(m, n, k, a.data(), lda, b.data(), ldb, c.data(), ldc);
        EXPECT_LT(max_difference(c, want), 1e-13);  // entries beyond row m of each column untouched too
    }
}

TEST(DenseProducts, SubtractWhatATripleLoopComputes) {
    check_products<double>();
    check_products<cplx>();
}

// The products with B transposed (C - A B^T), whole and on a triangle: the kept entries against
// a triple loop, and every other word (the other side of the diagonal, where a caller keeps
// other values, or beyond the block) left exactly as it was. Orders across the tiles of 24 and
// the blocks of 96.
template <class T>
void check_triangles() {
    enum Shape { whole, lower, upper };
    const long orders[] = {1, 5, 23, 24, 25, 97, 130};
    for (long n : orders)
        for (long extra : {0L, 37L})
            for (long k : {1L, 5L, 16L})
                for (Shape shape : {whole, lower, upper}) {
                    if (shape == upper && extra > 0) continue;  // the upper triangle is square
                    const long m = n + extra;
                    SCOPED_TRACE(testing::Message() << "m " << m << " n " << n << " k " << k << " shape " << shape);
                    const long lda = m + 3, ldb = n + 2, ldc = m + 4;
                    std::vector<T> a(static_cast<std::size_t>(lda * k)), b(static_cast<std::size_t>(ldb * k)),
                        c(static_cast<std::size_t>(ldc * n));
                    fill(a, 1, 8 + shape);
                    fill(b, 2, 9 + shape);
                    fill(c, 3, 10 + shape);
                    auto kept = [shape, m](long r, long t) {
                        return r < m && (shape == whole || (shape == lower ? r >= t : r <= t));
                    };
                    std::vector<T> want = c;
                    for (long t = 0; t < n; ++t)
                        for (long r = 0; r < m; ++r)
                            if (kept(r, t))
                                for (long p = 0; p < k; ++p)
                                    want[static_cast<std::size_t>(r + t * ldc)] -=
                                        a[static_cast<std::size_t>(r + p * lda)] * b[static_cast<std::size_t>(t + p * ldb)];
                    if (shape == whole)
                        linalg::gemm_sub_nt(m, n, k, a.data(), lda, b.data(), ldb, c.data(), ldc);
                    else if (shape == lower)
                        linalg::lower_sub_nt(m, n, k, a.data(), lda, b.data(), ldb, c.data(), ldc);
                    else
                        linalg::upper_sub_nt(n, k, a.data(), lda, b.data(), ldb, c.data(), ldc);
                    double err = 0;
                    long changed = 0;
                    for (long t = 0; t < n; ++t)
                        for (long r = 0; r < ldc; ++r) {
                            const std::size_t i = static_cast<std::size_t>(r + t * ldc);
                            if (kept(r, t))
                                err = std::max(err, mag(c[i] - want[i]));
                            else if (c[i] != want[i])
                                ++changed;
                        }
                    EXPECT_LT(err, 1e-13);
                    EXPECT_EQ(changed, 0);
                }
}

TEST(DenseProducts, TriangleProductsKeepTheOtherSide) {
    check_triangles<double>();
    check_triangles<cplx>();
}

// The product with a vector whose entries lie INCX apart (a row of a column-major block), for
// column counts around the four that a pass takes at once; rows beyond M untouched.
template <class T>
void check_matrix_vector() {
    for (long n : {0L, 1L, 3L, 4L, 7L, 16L})
        for (long m : {1L, 9L, 300L}) {
            SCOPED_TRACE(testing::Message() << "m " << m << " n " << n);
            const long lda = m + 3, incx = 5;
            std::vector<T> a(static_cast<std::size_t>(lda * std::max(n, 1L))), x(static_cast<std::size_t>(incx * n + 1)),
                y(static_cast<std::size_t>(m + 2));
            fill(a, 1, 14);
            fill(x, 2, 15);
            fill(y, 3, 16);
            std::vector<T> want = y;
            for (long r = 0; r < m; ++r)
                for (long j = 0; j < n; ++j)
                    want[static_cast<std::size_t>(r)] -= a[static_cast<std::size_t>(r + j * lda)] * x[static_cast<std::size_t>(j * incx)];
            linalg::gemv_sub(m, n, a.data(), lda, x.data(), incx, y.data());
            EXPECT_LT(max_difference(y, want), 1e-13);
        }
}

TEST(DenseProducts, MatrixTimesAStridedVector) {
    check_matrix_vector<double>();
    check_matrix_vector<cplx>();
}

// Real values, bit for bit: each row is Y - A(r, 1) X(1) - A(r, 2) X(2) - ..., one operation per
// column in the columns' order, fused multiply-subtracts on processors with 512-bit units (as
// the scalar code compiled for them fuses) and separate products and differences elsewhere,
// whatever the rows that share a vector and the columns that share a pass; rows beyond M
// untouched. The solver's records, and so the programs' printed results, rely on it.
TEST(DenseProducts, MatrixTimesAVectorRowByRowInColumnOrder) {
    const bool fused = __builtin_cpu_supports("avx512f");
    for (long n : {1L, 4L, 5L, 9L, 15L})
        for (long m : {1L, 7L, 8L, 9L, 15L, 17L, 603L}) {
            SCOPED_TRACE(testing::Message() << "m " << m << " n " << n);
            const long lda = m + 1, incx = 3;
            std::vector<double> a(static_cast<std::size_t>(lda * n)), x(static_cast<std::size_t>(incx * n)),
                y(static_cast<std::size_t>(m + 9));
            fill(a, 1, 14);
            fill(x, 2, 15);
            fill(y, 3, 16);
            std::vector<double> want = y;
            for (long r = 0; r < m; ++r) {
                double v = want[static_cast<std::size_t>(r)];
                for (long j = 0; j < n; ++j) {
                    const double p = a[static_cast<std::size_t>(r + j * lda)], q = x[static_cast<std::size_t>(j * incx)];
                    v = fused ? std::fma(-p, q, v) : v - p * q;
                }
                want[static_cast<std::size_t>(r)] = v;
            }
            linalg::gemv_sub(m, n, a.data(), lda, x.data(), incx, y.data());
            for (std::size_t r = 0; r < y.size(); ++r) ASSERT_EQ(y[r], want[r]) << "row " << r;
        }
}

// The library's thread pool: one thread (the program's own) unless the user set
// OPENBLAS_NUM_THREADS, whose value is kept. A child process without the variable calls
// one_thread_pool, which runs this test binary again on the child case alone.
int dense_kernel_task_count() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

TEST(DenseProducts, OneLibraryThreadUnlessTheUserAsksForMore) {
    std::vector<double> A(500 * 500, 1.0), C(500 * 500, 0.0);
    if (std::getenv("DENSE_KERNEL_CHILD") != nullptr) {
        linalg::gemm_sub(500, 500, 500, A.data(), 500, A.data(), 500, C.data(), 500);
        ASSERT_NE(std::getenv("OPENBLAS_NUM_THREADS"), nullptr);
        EXPECT_STREQ(std::getenv("OPENBLAS_NUM_THREADS"), "1");
        EXPECT_EQ(dense_kernel_task_count(), 1);
        return;
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        unsetenv("OPENBLAS_NUM_THREADS");
        setenv("DENSE_KERNEL_CHILD", "1", 1);
        std::string self = "/proc/self/exe", filter = "--gtest_filter=DenseProducts.OneLibraryThreadUnlessTheUserAsksForMore";
        char* args[] = {self.data(), filter.data(), nullptr};
        const int out = open("/dev/null", O_WRONLY);
        dup2(out, 1);
        linalg::one_thread_pool(args);
        _exit(99);  // one_thread_pool did not run the program again
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // The user's setting is kept and nothing is run again.
    const char* before = std::getenv("OPENBLAS_NUM_THREADS");
    const std::string saved = before ? before : "";
    setenv("OPENBLAS_NUM_THREADS", "3", 1);
    std::string self = "/proc/self/exe";
    char* args[] = {self.data(), nullptr};
    linalg::one_thread_pool(args);
    EXPECT_STREQ(std::getenv("OPENBLAS_NUM_THREADS"), "3");
    if (before) setenv("OPENBLAS_NUM_THREADS", saved.c_str(), 1);
    else unsetenv("OPENBLAS_NUM_THREADS");
}
