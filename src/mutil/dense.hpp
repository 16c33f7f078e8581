// Small in-core solvers for dense systems and one banded symmetric positive definite system.
// Matrices are 64-bit reals stored by columns, 1-based, passed as views that carry the
// caller's leading dimension (NDIM) and, where known, the number of columns;
// vectors as views that carry their length. Work arrays come from the caller.
#pragma once

#include "runtime/farray.hpp"

namespace linalg {

using Mat = rt::fmat<double>;
using CMat = rt::fmat<const double>;
using Vec = rt::fvec<double>;
using CVec = rt::fvec<const double>;

// Single-precision thresholds of the solvers, widened to 64 bits.
inline constexpr double kDecompSmallPivot = static_cast<double>(1.0e-10f);  // 1.000000013351432e-10
inline constexpr double kTriSmallPivot = static_cast<double>(1.0e-30f);     // 1.0000000031710769e-30

// LU factorisation with partial pivoting, in place. INFO = 0, or 1 on an exactly zero pivot
// (the remaining columns are then left unfactorised). A pivot of magnitude at most 1e-10 is
// reported ("PIVOT=") and the run pauses until the operator lets it go on.
void decomp(int N, Mat A, rt::fvec<int> IPVT, int& INFO);

// Solves with the factors of decomp: B is overwritten by intermediate values, X gets the solution.
void gauss2(int N, CMat A, rt::fvec<const int> IPVT, Vec B, Vec X);

// Replaces the factors of decomp in A by the inverse of the factorised matrix; WORK holds N reals.
void matinv(int N, Mat A, rt::fvec<const int> IPVT, Vec WORK);

// Gaussian elimination without pivoting, in place; a pivot below 1e-30 in magnitude ends the
// run with a message. The last pivot is not tested.
void tri(Mat A, int N);

// The message of tri for the small pivot PIVOT of equation I; ends the run. For callers that
// also test the last pivot.
[[noreturn]] void tri_small_pivot(int I, double pivot);

// Solves with the factors of tri: B is overwritten by its forward-reduced form, X gets the
// solution, A is not changed.
void rhsub(CMat A, Vec X, Vec B, int N);

// tri, then rhsub.
void gausse(Mat A, Vec B, Vec X, int N);

// Inverse of A into AINV; A is unchanged; W (the leading dimension of A by N) receives the
// factors; V holds as many reals as that leading dimension.
void invert(CMat A, Mat AINV, Mat W, Vec V, int N);

// Solves A x = B by Crout's method with row interchanges; the solution replaces B. A (N by N,
// leading dimension N) is destroyed. No pivot test.
void chlsky(Mat A, int N, Vec B);

// Factorises A = L L^T of a symmetric positive definite band matrix held by rows of its lower
// band: B(i, NC+1) = a(i, i), B(i, NC+1-k) = a(i, i-k) (its leading dimension IA is the
// view's). UL (leading dimension IU, the view's) gets L in the same layout with 1/L(i,i) on the
// diagonal column. The determinant is D1 * 2^D2. IER = 0, or 129 when the matrix is not positive definite (with a report).
void ludapb(CMat B, int N, int NC, Mat UL, double& D1, double& D2, int& IER);

// Solves A x = B with the factor of ludapb; B is unchanged.
void luelpb(CMat UL, CVec B, int N, int NC, Vec X);

}  // namespace linalg
