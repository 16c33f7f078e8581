// Small in-core solvers for dense systems and one banded symmetric positive definite system.
// Matrices are 64-bit reals stored by columns, 1-based, with the caller's leading dimension:
// element (i, j) of A lies at A[(i-1) + (j-1)*NDIM]. Work arrays come from the caller.
#pragma once

namespace linalg {

// Single-precision thresholds of the solvers, widened to 64 bits.
inline constexpr double kDecompSmallPivot = static_cast<double>(1.0e-10f);  // 1.000000013351432e-10
inline constexpr double kTriSmallPivot = static_cast<double>(1.0e-30f);     // 1.0000000031710769e-30

// LU factorisation with partial pivoting, in place. INFO = 0, or 1 on an exactly zero pivot
// (the remaining columns are then left unfactorised). A pivot of magnitude at most 1e-10 is
// reported ("PIVOT=") and the run pauses until the operator lets it go on.
void decomp(int N, int NDIM, double* A, int* IPVT, int& INFO);

// Solves with the factors of decomp: B is overwritten by intermediate values, X gets the solution.
void gauss2(int N, int NDIM, const double* A, const int* IPVT, double* B, double* X);

// Replaces the factors of decomp in A by the inverse of the factorised matrix; WORK holds N reals.
void matinv(int N, int NDIM, double* A, const int* IPVT, double* WORK);

// Gaussian elimination without pivoting, in place; a pivot below 1e-30 in magnitude ends the
// run with a message. The last pivot is not tested.
void tri(double* A, int NDIM, int N);

// Solves with the factors of tri: B is overwritten by its forward-reduced form, X gets the
// solution, A is not changed.
void rhsub(const double* A, double* X, double* B, int NDIM, int N);

// tri, then rhsub.
void gausse(double* A, int NDIM, double* B, double* X, int N);

// Inverse of A into AINV (leading dimension NDIM); A is unchanged; W (NDIM by N) receives the
// factors; V holds NDIM reals.
void invert(const double* A, double* AINV, double* W, double* V, int NDIM, int N);

// Solves A x = B by Crout's method with row interchanges; the solution replaces B. A has
// leading dimension N and is destroyed. No pivot test.
void chlsky(double* A, int N, double* B);

// Factorises A = L L^T of a symmetric positive definite band matrix held by rows of its lower
// band: B(i, NC+1) = a(i, i), B(i, NC+1-k) = a(i, i-k) (leading dimension IA). UL (leading
// dimension IU) gets L in the same layout with 1/L(i,i) on the diagonal column. The determinant
// is D1 * 2^D2. IER = 0, or 129 when the matrix is not positive definite (with a report).
void ludapb(const double* B, int N, int NC, int IA, double* UL, int IU, double& D1, double& D2, int& IER);

// Solves A x = B with the factor of ludapb; B is unchanged.
void luelpb(const double* UL, const double* B, int N, int NC, int IU, double* X);

}  // namespace linalg
