// The matrix product of the blocked eliminations, through OpenBLAS's dgemm and zgemm.
#include "blas/gemm.hpp"

#include <climits>
#include <type_traits>

extern "C" {
void dgemm_(const char* TA, const char* TB, const int* M, const int* N, const int* K, const double* ALPHA,
            const double* A, const int* LDA, const double* B, const int* LDB, const double* BETA, double* C,
            const int* LDC);
void zgemm_(const char* TA, const char* TB, const int* M, const int* N, const int* K, const void* ALPHA, const void* A,
            const int* LDA, const void* B, const int* LDB, const void* BETA, void* C, const int* LDC);
void dtrsm_(const char* SIDE, const char* UPLO, const char* TA, const char* DIAG, const int* M, const int* N,
            const double* ALPHA, const double* A, const int* LDA, double* B, const int* LDB);
void ztrsm_(const char* SIDE, const char* UPLO, const char* TA, const char* DIAG, const int* M, const int* N,
            const void* ALPHA, const void* A, const int* LDA, void* B, const int* LDB);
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

}  // namespace

void gemm_sub(long M, long N, long K, const double* A, long LDA, const double* B, long LDB, double* C, long LDC) {
    if (M <= 0 || N <= 0 || K <= 0) return;
    if (!fits(M) || !fits(N) || !fits(K) || !fits(LDA) || !fits(LDB) || !fits(LDC)) return;
    threads_for(M);
    const int m = static_cast<int>(M), n = static_cast<int>(N), k = static_cast<int>(K);
    const int lda = static_cast<int>(LDA), ldb = static_cast<int>(LDB), ldc = static_cast<int>(LDC);
    const double alpha = -1.0, beta = 1.0;
    dgemm_("N", "N", &m, &n, &k, &alpha, A, &lda, B, &ldb, &beta, C, &ldc);
}

void gemm_sub(long M, long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B, long LDB,
              std::complex<double>* C, long LDC) {
    if (M <= 0 || N <= 0 || K <= 0) return;
    if (!fits(M) || !fits(N) || !fits(K) || !fits(LDA) || !fits(LDB) || !fits(LDC)) return;
    threads_for(M);
    const int m = static_cast<int>(M), n = static_cast<int>(N), k = static_cast<int>(K);
    const int lda = static_cast<int>(LDA), ldb = static_cast<int>(LDB), ldc = static_cast<int>(LDC);
    const std::complex<double> alpha(-1.0, 0.0), beta(1.0, 0.0);
    zgemm_("N", "N", &m, &n, &k, &alpha, A, &lda, B, &ldb, &beta, C, &ldc);
}

namespace {

template <class T>
void trsm(const char* side, const char* uplo, const char* diag, long M, long N, const T* A, long LDA, T* B, long LDB) {
    if (M <= 0 || N <= 0) return;
    if (!fits(M) || !fits(N) || !fits(LDA) || !fits(LDB)) return;
    threads_for(M);
    const int m = static_cast<int>(M), n = static_cast<int>(N), lda = static_cast<int>(LDA), ldb = static_cast<int>(LDB);
    const T one(1.0);
    if constexpr (std::is_same_v<T, double>)
        dtrsm_(side, uplo, "N", diag, &m, &n, &one, A, &lda, B, &ldb);
    else
        ztrsm_(side, uplo, "N", diag, &m, &n, &one, A, &lda, B, &ldb);
}

}  // namespace

void trsm_lower_unit(long M, long N, const double* L, long LDL, double* B, long LDB) {
    trsm("L", "L", "U", M, N, L, LDL, B, LDB);
}
void trsm_lower_unit(long M, long N, const std::complex<double>* L, long LDL, std::complex<double>* B, long LDB) {
    trsm("L", "L", "U", M, N, L, LDL, B, LDB);
}
void trsm_right_upper(long M, long N, const double* U, long LDU, double* B, long LDB) {
    trsm("R", "U", "N", M, N, U, LDU, B, LDB);
}
void trsm_right_upper(long M, long N, const std::complex<double>* U, long LDU, std::complex<double>* B, long LDB) {
    trsm("R", "U", "N", M, N, U, LDU, B, LDB);
}

const char* dense_kernel_name() {
    static_assert(sizeof(int) == 4);
    return openblas_get_corename();
}

}  // namespace linalg
