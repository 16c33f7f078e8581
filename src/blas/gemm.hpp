// The dense matrix products (C := C - A * B, with B transposed, on a triangle only, and the
// product with a vector) and two triangular solves on column-major blocks, for the frontal
// solver's blocked eliminations (real and complex). It is the one place that reaches the
// optimised BLAS library (OpenBLAS); everything else in this folder is the system's own vector
// kernels.
#pragma once

#include <complex>

namespace linalg {

// C(1:M, 1:N) := C - A(1:M, 1:K) * B(1:K, 1:N); leading dimensions LDA, LDB, LDC.
void gemm_sub(long M, long N, long K, const double* A, long LDA, const double* B, long LDB, double* C, long LDC);
void gemm_sub(long M, long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B, long LDB,
              std::complex<double>* C, long LDC);

// C(1:M, 1:N) := C - A * B^T, A M x K and B N x K.
void gemm_sub_nt(long M, long N, long K, const double* A, long LDA, const double* B, long LDB, double* C, long LDC);
void gemm_sub_nt(long M, long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B, long LDB,
                 std::complex<double>* C, long LDC);

// Y(1:M) := Y - A(1:M, 1:N) * X, X's entries INCX apart.
void gemv_sub(long M, long N, const double* A, long LDA, const double* X, long INCX, double* Y);
void gemv_sub(long M, long N, const std::complex<double>* A, long LDA, const std::complex<double>* X, long INCX,
              std::complex<double>* Y);

// The same product on a triangle only, nothing written on the other side of the diagonal (where
// a caller may keep other values): the lower trapezoid C(r, t), t <= r, t < N, r < M of an
// M x N block (M >= N), with A M x K and B N x K; or the upper triangle C(r, t), r <= t < N,
// with A and B N x K. 0-based indices; leading dimensions LDA, LDB, LDC.
void lower_sub_nt(long M, long N, long K, const double* A, long LDA, const double* B, long LDB, double* C, long LDC);
void lower_sub_nt(long M, long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B,
                  long LDB, std::complex<double>* C, long LDC);
void upper_sub_nt(long N, long K, const double* A, long LDA, const double* B, long LDB, double* C, long LDC);
void upper_sub_nt(long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B, long LDB,
                  std::complex<double>* C, long LDC);

// C(1:M, 1:N) := -A^T * B^T, A K x M and B N x K (leading dimensions LDA, LDB): the negated
// product of two transposed blocks, written over C.
void gemm_neg_tt(long M, long N, long K, const double* A, long LDA, const double* B, long LDB, double* C, long LDC);
void gemm_neg_tt(long M, long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B, long LDB,
                 std::complex<double>* C, long LDC);

// The lower triangle packed by rows (row r, columns 1..r, from word r(r-1)/2 on) of order N:
// C(r, t) := C(r, t) - sum_j A(r, j) * B(t, j), j = 1..K (A and B N x K, leading dimensions LDA,
// LDB). For few columns K, where the update is bound by the passes over C: one pass, each row
// kept in the cache while the K columns are applied.
void packed_lower_sub(long N, long K, const double* A, long LDA, const double* B, long LDB, double* C);
void packed_lower_sub(long N, long K, const std::complex<double>* A, long LDA, const std::complex<double>* B, long LDB,
                      std::complex<double>* C);

// B(1:M, 1:N) := L^-1 * B, L unit lower triangular (its strict lower part is read).
void trsm_lower_unit(long M, long N, const double* L, long LDL, double* B, long LDB);
void trsm_lower_unit(long M, long N, const std::complex<double>* L, long LDL, std::complex<double>* B, long LDB);
// B(1:M, 1:N) := B * U^-1, U upper triangular N x N (its upper part and diagonal are read).
void trsm_right_upper(long M, long N, const double* U, long LDU, double* B, long LDB);
void trsm_right_upper(long M, long N, const std::complex<double>* U, long LDU, std::complex<double>* B, long LDB);

// Threads of the products. A product runs on one thread unless the caller asked for more and
// its result has at least min_rows rows (below about 400 a second thread does not pay here).
struct DenseKernel {
    int threads = 1;       // threads allowed for large products (1: single thread, the default)
    long min_rows = 400;   // smallest product that may use them
    int applied = 0;       // the thread count last handed to the library (0: none yet)
};
inline DenseKernel dense_kernel;

// The products run on one thread (see DenseKernel), so the library's thread pool would only
// sit idle and yield. The library sizes its pool from OPENBLAS_NUM_THREADS when it is loaded,
// before main: unless the user set the variable, a program's main calls this first, which sets
// it to 1 and runs the program again with the same arguments (ARGV as main received it).
void one_thread_pool(char** argv);

// The library's name and the core type it selected for this processor.
const char* dense_kernel_name();

}  // namespace linalg
