// The matrix products and triangular solves of the blocked eliminations, through OpenBLAS; the
// product of a few columns with a vector and the packed triangle's update are the system's own
// loops, compiled for the wide vector units too.
#include "blas/gemm.hpp"

#include <algorithm>
#include <climits>
#include <immintrin.h>
#include <cstdlib>
#include <type_traits>
#include <unistd.h>
#include <vector>

extern "C" {
void dgemm_(const char* TA, const char* TB, const int* M, const int* N, const int* K, const double* ALPHA,
            const double* A, const int* LDA, const double* B, const int* LDB, const double* BETA, double* C,
            const int* LDC);
void zgemm_(const char* TA, const char* TB, const int* M, const int* N, const int* K, const void* ALPHA, const void* A,
            const int* LDA, const void* B, const int* LDB, const void* BETA, void* C, const int* LDC);
void zgemv_(const char* TA, const int* M, const int* N, const void* ALPHA, const void* A, const int* LDA, const void* X,
            const int* INCX, const void* BETA, void* Y, const int* INCY);
void dtrsm_(const char* SIDE, const char* UPLO, const char* TA, const char* DIAG, const int* M, const int* N,
            const double* ALPHA, const double* A, const int* LDA, double* B, const int* LDB);
void ztrsm_(const char* SIDE, const char* UPLO, const char* TA, const char* DIAG, const int* M, const int* N,
            const void* ALPHA, const void* A, const int* LDA, void* B, const int* LDB);
void dtrtri_(const char* UPLO, const char* DIAG, const int* N, double* A, const int* LDA, int* INFO);
void ztrtri_(const char* UPLO, const char* DIAG, const int* N, void* A, const int* LDA, int* INFO);
void openblas_set_num_threads(int n);
char* openblas_get_corename();
}

namespace linalg {

namespace {


// The library's thread count for a product with M rows.
void threads_for(long M) {
    auto& k = dense_kernel;
    const int want = (k.threads > 1 && M >= k.min_rows) ? k.threads : 1;
    if (want != k.applied) {
        openblas_set_num_threads(want);
        k.applied = want;
    }
}

bool fits(long v) { return v >= 0 && v <= INT_MAX; }

// C := ALPHA * op(A) * op(B) + BETA * C by the library's product (dimensions already checked).
template <class T>
void product(const char* TA, const char* TB, long M, long N, long K, double ALPHA, const T* A, long LDA, const T* B,
             long LDB, double BETA, T* C, long LDC) {
    const int m = static_cast<int>(M), n = static_cast<int>(N), k = static_cast<int>(K);
    const int lda = static_cast<int>(LDA), ldb = static_cast<int>(LDB), ldc = static_cast<int>(LDC);
    const T alpha(ALPHA), beta(BETA);
    if constexpr (std::is_same_v<T, double>)
        dgemm_(TA, TB, &m, &n, &k, &alpha, A, &lda, B, &ldb, &beta, C, &ldc);
    else
        zgemm_(TA, TB, &m, &n, &k, &alpha, A, &lda, B, &ldb, &beta, C, &ldc);
}

// The product for the callers: nothing for an empty C (or, with NEED_K, an empty inner
// dimension) or for dimensions beyond the library's integers; the thread count for M rows.
template <class T>
void checked_product(const char* TA, const char* TB, bool NEED_K, long M, long N, long K, double ALPHA, const T* A,
                     long LDA, const T* B, long LDB, double BETA, T* C, long LDC) {
    if (M <= 0 || N <= 0 || (NEED_K && K <= 0)) return;
    if (!fits(M) || !fits(N) || !fits(K) || !fits(LDA) || !fits(LDB) || !fits(LDC)) return;
    threads_for(M);
    product(TA, TB, M, N, K, ALPHA, A, LDA, B, LDB, BETA, C, LDC);
}

// x - r * a, complex products written out (no library call for infinities).
inline double msub(double x, double r, double a) { return x - r * a; }
inline std::complex<double> msub(std::complex<double> x, std::complex<double> r, std::complex<double> a) {
    const double rr = r.real(), ri = r.imag(), ar = a.real(), ai = a.imag();
    return {x.real() - (rr * ar - ri * ai), x.imag() - (rr * ai + ri * ar)};
}
inline double mul(double x, double d) { return x * d; }
inline std::complex<double> mul(std::complex<double> x, std::complex<double> d) {
    return {x.real() * d.real() - x.imag() * d.imag(), x.real() * d.imag() + x.imag() * d.real()};
}

}  // namespace

void gemm_sub(long M, long N, long K, const double* A, long LDA, const double* B, long LDB, double* C, long LDC) {
    checked_product("N", "N", true, M, N, K, -1.0, A, LDA, B, LDB, 1.0, C, LDC);
}
void gemm_sub(long M, long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B, long LDB,
              std::complex<double>* C, long LDC) {
    checked_product("N", "N", true, M, N, K, -1.0, A, LDA, B, LDB, 1.0, C, LDC);
}

void gemm_sub_nt(long M, long N, long K, const double* A, long LDA, const double* B, long LDB, double* C, long LDC) {
    checked_product("N", "T", true, M, N, K, -1.0, A, LDA, B, LDB, 1.0, C, LDC);
}
void gemm_sub_nt(long M, long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B, long LDB,
                 std::complex<double>* C, long LDC) {
    checked_product("N", "T", true, M, N, K, -1.0, A, LDA, B, LDB, 1.0, C, LDC);
}

namespace {

// Few columns (a block's waiting pivots) against hundreds of rows: four columns per pass over Y.
template <class T>
[[gnu::always_inline]] inline void matrix_vector_body(long M, long N, const T* A, long LDA, const T* X, long INCX, T* Y) {
    long j = 0;
    for (; j + 4 <= N; j += 4) {
        const T x0 = X[j * INCX], x1 = X[(j + 1) * INCX], x2 = X[(j + 2) * INCX], x3 = X[(j + 3) * INCX];
        const T *a0 = A + j * LDA, *a1 = a0 + LDA, *a2 = a1 + LDA, *a3 = a2 + LDA;
        for (long r = 0; r < M; ++r) Y[r] = msub(msub(msub(msub(Y[r], a0[r], x0), a1[r], x1), a2[r], x2), a3[r], x3);
    }
    for (; j < N; ++j) {
        const T x = X[j * INCX];
        const T* a = A + j * LDA;
        for (long r = 0; r < M; ++r) Y[r] = msub(Y[r], a[r], x);
    }
}

[[gnu::target_clones("avx2", "default")]] void matrix_vector(long M, long N, const double* A, long LDA, const double* X,
                                                           long INCX, double* Y) {
    matrix_vector_body(M, N, A, LDA, X, INCX, Y);
}

// The same on the 512-bit units, eight rows per instruction. The compiler does not vectorise the
// loop above at -O2, and where it does (at -O3) the rows that do not fill a vector lose their
// fused multiply-subtract: here every row gets Y - a * x as one fused operation per column, in
// the columns' order, exactly as the scalar code compiled for these units computes it, so the
// results do not depend on how the rows fall into vectors.
// Rows R.. of Y (those of mask M) less the columns A0.. times X0.. (one to four), in that order.
[[gnu::target("avx512f"), gnu::always_inline]] inline void rows_512(long r, __mmask8 m, int n, const double* const* a,
                                                                    const __m512d* x, double* Y) {
    __m512d y = _mm512_maskz_loadu_pd(m, Y + r);
    for (int c = 0; c < n; ++c) y = _mm512_fnmadd_pd(_mm512_maskz_loadu_pd(m, a[c] + r), x[c], y);
    _mm512_mask_storeu_pd(Y + r, m, y);
}

[[gnu::target("avx512f")]] void matrix_vector_512(long M, long N, const double* A, long LDA, const double* X, long INCX,
                                                  double* Y) {
    const long full = M - M % 8;
    const auto tail = static_cast<__mmask8>((1u << (M % 8)) - 1u);
    for (long j = 0; j < N;) {
        const int n = N - j >= 4 ? 4 : 1;
        const double* a[4];
        __m512d x[4];
        for (int c = 0; c < n; ++c) {
            a[c] = A + (j + c) * LDA;
            x[c] = _mm512_set1_pd(X[(j + c) * INCX]);
        }
        if (n == 4) {
            for (long r = 0; r < full; r += 8) rows_512(r, 0xff, 4, a, x, Y);
            if (tail) rows_512(full, tail, 4, a, x, Y);
        } else {
            for (long r = 0; r < full; r += 8) rows_512(r, 0xff, 1, a, x, Y);
            if (tail) rows_512(full, tail, 1, a, x, Y);
        }
        j += n;
    }
}

// Asked once, when the program starts; the processor's model is read first, since this
// initialisation may run before the library's own.
bool cpu_has_avx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}
const bool has_avx512 = cpu_has_avx512();

}  // namespace

void gemv_sub(long M, long N, const double* A, long LDA, const double* X, long INCX, double* Y) {
    if (M <= 0 || N <= 0) return;
    if (has_avx512)
        matrix_vector_512(M, N, A, LDA, X, INCX, Y);
    else
        matrix_vector(M, N, A, LDA, X, INCX, Y);
}
// Complex: the library's product is the faster one (measured on fronts of 67 to 268).
void gemv_sub(long M, long N, const std::complex<double>* A, long LDA, const std::complex<double>* X, long INCX,
              std::complex<double>* Y) {
    if (M <= 0 || N <= 0) return;
    if (!fits(M) || !fits(N) || !fits(LDA) || !fits(INCX)) return;
    threads_for(1);
    const int m = static_cast<int>(M), n = static_cast<int>(N), lda = static_cast<int>(LDA), incx = static_cast<int>(INCX);
    const int one = 1;
    const std::complex<double> alpha(-1.0), beta(1.0);
    zgemv_("N", &m, &n, &alpha, A, &lda, X, &incx, &beta, Y, &one);
}

namespace {

// Column blocks of kTriBlock: the part off the diagonal blocks in one product per block; the
// diagonal blocks in tiles of kTriTile, each computed whole into a scratch and only its
// triangle subtracted.
constexpr long kTriBlock = 96, kTriTile = 24;

// The W x W tile at C: C -= A B^T on its lower (or upper) triangle only.
template <class T>
void diagonal_tile(long K, const T* A, long LDA, const T* B, long LDB, T* C, long LDC, long w, bool lower) {
    if (K <= 0 || w <= 0) return;
    T S[kTriTile * kTriTile];
    threads_for(w);
    product("N", "T", w, w, K, 1.0, A, LDA, B, LDB, 0.0, S, w);
    for (long t = 0; t < w; ++t)
        for (long r = lower ? t : 0; r < (lower ? w : t + 1); ++r) C[r + t * LDC] -= S[r + t * w];
}

template <class T>
void lower_trapezoid(long M, long N, long K, const T* A, long LDA, const T* B, long LDB, T* C, long LDC) {
    if (M <= 0 || N <= 0 || K <= 0) return;
    if (!fits(M) || !fits(N) || !fits(K) || !fits(LDA) || !fits(LDB) || !fits(LDC)) return;
    auto at = [LDC, C](long r, long t) { return C + r + t * LDC; };
    for (long j0 = 0; j0 < N; j0 += kTriBlock) {
        const long jb = std::min(kTriBlock, N - j0), je = j0 + jb;
        for (long s0 = j0; s0 < je; s0 += kTriTile) {
            const long w = std::min(kTriTile, je - s0);
            diagonal_tile(K, A + s0, LDA, B + s0, LDB, at(s0, s0), LDC, w, true);
            checked_product("N", "T", true, je - (s0 + w), w, K, -1.0, A + s0 + w, LDA, B + s0, LDB, 1.0, at(s0 + w, s0), LDC);
        }
        checked_product("N", "T", true, M - je, jb, K, -1.0, A + je, LDA, B + j0, LDB, 1.0, at(je, j0), LDC);
    }
}

template <class T>
void upper_triangle(long N, long K, const T* A, long LDA, const T* B, long LDB, T* C, long LDC) {
    if (N <= 0 || K <= 0) return;
    if (!fits(N) || !fits(K) || !fits(LDA) || !fits(LDB) || !fits(LDC)) return;
    auto at = [LDC, C](long r, long t) { return C + r + t * LDC; };
    for (long j0 = 0; j0 < N; j0 += kTriBlock) {
        const long jb = std::min(kTriBlock, N - j0), je = j0 + jb;
        checked_product("N", "T", true, j0, jb, K, -1.0, A, LDA, B + j0, LDB, 1.0, at(0, j0), LDC);
        for (long s0 = j0; s0 < je; s0 += kTriTile) {
            const long w = std::min(kTriTile, je - s0);
            checked_product("N", "T", true, s0 - j0, w, K, -1.0, A + j0, LDA, B + s0, LDB, 1.0, at(j0, s0), LDC);
            diagonal_tile(K, A + s0, LDA, B + s0, LDB, at(s0, s0), LDC, w, false);
        }
    }
}

}  // namespace

void lower_sub_nt(long M, long N, long K, const double* A, long LDA, const double* B, long LDB, double* C, long LDC) {
    lower_trapezoid(M, N, K, A, LDA, B, LDB, C, LDC);
}
void lower_sub_nt(long M, long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B,
                  long LDB, std::complex<double>* C, long LDC) {
    lower_trapezoid(M, N, K, A, LDA, B, LDB, C, LDC);
}
void upper_sub_nt(long N, long K, const double* A, long LDA, const double* B, long LDB, double* C, long LDC) {
    upper_triangle(N, K, A, LDA, B, LDB, C, LDC);
}
void upper_sub_nt(long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B, long LDB,
                  std::complex<double>* C, long LDC) {
    upper_triangle(N, K, A, LDA, B, LDB, C, LDC);
}

// K = 0 is a product too here: C is set to zero.
void gemm_neg_tt(long M, long N, long K, const double* A, long LDA, const double* B, long LDB, double* C, long LDC) {
    checked_product("T", "T", false, M, N, K, -1.0, A, LDA, B, LDB, 0.0, C, LDC);
}
void gemm_neg_tt(long M, long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B, long LDB,
                 std::complex<double>* C, long LDC) {
    checked_product("T", "T", false, M, N, K, -1.0, A, LDA, B, LDB, 0.0, C, LDC);
}

namespace {

// C := A * B (M x N, inner dimension K), no transposes.
template <class T>
void gemm_set(long M, long N, long K, const T* A, long LDA, const T* B, long LDB, T* C, long LDC) {
    product("N", "N", M, N, K, 1.0, A, LDA, B, LDB, 0.0, C, LDC);
}

template <class T>
void trsm(const char* side, const char* uplo, const char* diag, long M, long N, const T* A, long LDA, T* B, long LDB) {
    const int m = static_cast<int>(M), n = static_cast<int>(N), lda = static_cast<int>(LDA), ldb = static_cast<int>(LDB);
    const T one(1.0);
    if constexpr (std::is_same_v<T, double>)
        dtrsm_(side, uplo, "N", diag, &m, &n, &one, A, &lda, B, &ldb);
    else
        ztrsm_(side, uplo, "N", diag, &m, &n, &one, A, &lda, B, &ldb);
}

// The library's triangular solve runs a front's shapes (a triangle of 8 to 64 beside hundreds
// of right-hand sides) an order of magnitude below its product; past this many right-hand
// sides the solve goes through the triangle's inverse and one product (twice the operations)
// instead. Complex: the library's solve is the faster one below four times the triangle's order
// (measured on fronts of 67 to 140).
constexpr long kInverseFrom = 48;
template <class T>
bool through_inverse(long order, long others) {
    if constexpr (std::is_same_v<T, double>)
        return others >= kInverseFrom;
    else
        return others >= std::max(kInverseFrom, 4 * order);
}

template <class T>
struct Scratch {
    std::vector<T> inv, copy;
};
template <class T>
Scratch<T>& scratch() {
    thread_local Scratch<T> s;
    return s;
}

// INV (K x K, leading dimension K) := the inverse of the triangle of A (UPLO "L" or "U", DIAG
// "U" for a unit diagonal), by the library's triangular inversion; false if it fails.
template <class T>
bool triangle_inverse(const char* uplo, const char* diag, long K, const T* A, long LDA, T* INV) {
    for (long c = 0; c < K; ++c) std::copy(A + c * LDA, A + c * LDA + K, INV + c * K);
    const int n = static_cast<int>(K);
    int info = 0;
    if constexpr (std::is_same_v<T, double>)
        dtrtri_(uplo, diag, &n, INV, &n, &info);
    else
        ztrtri_(uplo, diag, &n, INV, &n, &info);
    // The other triangle (copied from A) cleared, a unit diagonal written: the inverse is used
    // as a full matrix.
    const bool lower = uplo[0] == 'L', unit = diag[0] == 'U';
    for (long c = 0; c < K; ++c)
        for (long r = 0; r < K; ++r)
            if (r == c ? unit : (r < c) == lower) INV[r + c * K] = T(r == c ? 1.0 : 0.0);
    return info == 0;
}

template <class T>
void lower_unit(long M, long N, const T* L, long LDL, T* B, long LDB) {
    if (M <= 0 || N <= 0) return;
    if (!fits(M) || !fits(N) || !fits(LDL) || !fits(LDB) || !fits(M * M) || !fits(M * N)) return;
    threads_for(M);
    if (M < 8) {
        // A few pivots: forward substitution, column by column.
        for (long c = 0; c < N; ++c) {
            T* b = B + c * LDB;
            for (long i = 0; i + 1 < M; ++i) {
                const T v = b[i];
                for (long r = i + 1; r < M; ++r) b[r] = msub(b[r], L[r + i * LDL], v);
            }
        }
        return;
    }
    if (!through_inverse<T>(M, N)) {
        trsm("L", "L", "U", M, N, L, LDL, B, LDB);
        return;
    }
    auto& s = scratch<T>();
    s.inv.resize(static_cast<std::size_t>(M * M));
    s.copy.resize(static_cast<std::size_t>(M * N));
    if (!triangle_inverse("L", "U", M, L, LDL, s.inv.data())) {
        trsm("L", "L", "U", M, N, L, LDL, B, LDB);
        return;
    }
    for (long c = 0; c < N; ++c) std::copy(B + c * LDB, B + c * LDB + M, s.copy.data() + c * M);
    gemm_set(M, N, M, s.inv.data(), M, s.copy.data(), M, B, LDB);
}

template <class T>
void right_upper(long M, long N, const T* U, long LDU, T* B, long LDB) {
    if (M <= 0 || N <= 0) return;
    if (!fits(M) || !fits(N) || !fits(LDU) || !fits(LDB) || !fits(N * N) || !fits(M * N)) return;
    threads_for(M);
    if (N < 8) {
        // A few pivots: column j from the columns before it, then divided by its pivot.
        for (long j = 0; j < N; ++j) {
            T* bj = B + j * LDB;
            for (long i = 0; i < j; ++i) {
                const T u = U[i + j * LDU];
                const T* bi = B + i * LDB;
                for (long r = 0; r < M; ++r) bj[r] = msub(bj[r], bi[r], u);
            }
            const T d = T(1.0) / U[j + j * LDU];
            for (long r = 0; r < M; ++r) bj[r] = mul(bj[r], d);
        }
        return;
    }
    if (!through_inverse<T>(N, M)) {
        trsm("R", "U", "N", M, N, U, LDU, B, LDB);
        return;
    }
    auto& s = scratch<T>();
    s.inv.resize(static_cast<std::size_t>(N * N));
    s.copy.resize(static_cast<std::size_t>(M * N));
    if (!triangle_inverse("U", "N", N, U, LDU, s.inv.data())) {
        trsm("R", "U", "N", M, N, U, LDU, B, LDB);
        return;
    }
    for (long c = 0; c < N; ++c) std::copy(B + c * LDB, B + c * LDB + M, s.copy.data() + c * M);
    gemm_set(M, N, N, s.copy.data(), M, s.inv.data(), N, B, LDB);
}

}  // namespace

void trsm_lower_unit(long M, long N, const double* L, long LDL, double* B, long LDB) { lower_unit(M, N, L, LDL, B, LDB); }
void trsm_lower_unit(long M, long N, const std::complex<double>* L, long LDL, std::complex<double>* B, long LDB) {
    lower_unit(M, N, L, LDL, B, LDB);
}
void trsm_right_upper(long M, long N, const double* U, long LDU, double* B, long LDB) { right_upper(M, N, U, LDU, B, LDB); }
void trsm_right_upper(long M, long N, const std::complex<double>* U, long LDU, std::complex<double>* B, long LDB) {
    right_upper(M, N, U, LDU, B, LDB);
}

namespace {


template <class T>
[[gnu::always_inline]] inline void packed_lower_body(long N, long K, const T* A, long LDA, const T* B, long LDB, T* C) {
    for (long r = 1; r <= N; ++r) {
        T* row = C + r * (r - 1) / 2;
        long j = 0;
        for (; j + 4 <= K; j += 4) {
            const T a0 = A[(r - 1) + j * LDA], a1 = A[(r - 1) + (j + 1) * LDA];
            const T a2 = A[(r - 1) + (j + 2) * LDA], a3 = A[(r - 1) + (j + 3) * LDA];
            const T *b0 = B + j * LDB, *b1 = b0 + LDB, *b2 = b1 + LDB, *b3 = b2 + LDB;
            for (long t = 0; t < r; ++t) row[t] = msub(msub(msub(msub(row[t], a0, b0[t]), a1, b1[t]), a2, b2[t]), a3, b3[t]);
        }
        for (; j < K; ++j) {
            const T a = A[(r - 1) + j * LDA];
            const T* b = B + j * LDB;
            for (long t = 0; t < r; ++t) row[t] = msub(row[t], a, b[t]);
        }
    }
}

// Compiled for the wide vector units too, chosen when the program starts.
[[gnu::target_clones("avx512f", "avx2", "default")]] void packed_lower_real(long N, long K, const double* A, long LDA,
                                                                            const double* B, long LDB, double* C) {
    packed_lower_body(N, K, A, LDA, B, LDB, C);
}
[[gnu::target_clones("avx512f", "avx2", "default")]] void packed_lower_complex(long N, long K, const std::complex<double>* A,
                                                                               long LDA, const std::complex<double>* B,
                                                                               long LDB, std::complex<double>* C) {
    packed_lower_body(N, K, A, LDA, B, LDB, C);
}

}  // namespace

void packed_lower_sub(long N, long K, const double* A, long LDA, const double* B, long LDB, double* C) {
    packed_lower_real(N, K, A, LDA, B, LDB, C);
}
void packed_lower_sub(long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B, long LDB,
                      std::complex<double>* C) {
    packed_lower_complex(N, K, A, LDA, B, LDB, C);
}

void one_thread_pool(char** argv) {
    if (std::getenv("OPENBLAS_NUM_THREADS") != nullptr || argv == nullptr || argv[0] == nullptr) return;
    setenv("OPENBLAS_NUM_THREADS", "1", 1);
    execv("/proc/self/exe", argv);  // returns only on failure: then the program runs as it is
}

const char* dense_kernel_name() {
    static_assert(sizeof(int) == 4);
    return openblas_get_corename();
}

}  // namespace linalg
