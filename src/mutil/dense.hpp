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

// --- LU with partial pivoting, dense and banded -------------------------------------------

// Smallest pivot magnitude the decompositions accept (single-precision constants, widened),
// narvel's gdecomp threshold, and the starting value of gdecompb's minimum pivot.
inline constexpr double kGdecompSmallPivot = static_cast<double>(1.0e-20f);  // 9.999999682655225e-21
inline constexpr double kGdecompSmallPivotNarvel = 1.0e-32;
inline constexpr double kGdecompbPivmin = static_cast<double>(1.0e20f);  // 1.0000000200408773e20

// Dense LU with partial pivoting in place: the strict lower triangle gets the multipliers, the
// upper triangle U; IPVT(i), i < N, the pivot row of step i. Interchanges touch only the columns
// not yet eliminated. A pivot below the threshold (the last one included) ends the run with
// "SMALL PIVOT = " and its value (narvel: "SMALL PIVOT,k,vm = " with the step and the value).
void gdecomp(Mat A, int N, rt::fvec<int> IPVT);

// B := L^-1 P B with the factors of gdecomp.
void linvpx(CMat A, Vec B, int N, rt::fvec<const int> IPVT);

// B := U^-1 B with the factors of gdecomp.
void uinvx(CMat A, Vec B, int N);

// Band storage. A band matrix of order N with lower bandwidth IQ and upper bandwidth IP is kept
// column by column in A(NC, N) with room for the fill-in of partial pivoting: the factor U has
// upper bandwidth IP + IQ, so the storage holds IP + IQ upper diagonals (the IQ beyond the
// matrix's own zero on entry) and NC >= min(2 IQ + IP + 1, N). Entry (I, J) lives in row
// ind(I, J, IQ, IP + IQ, N) of column J. Every banded kernel below takes the matrix's own IQ
// and IP and reaches A through ind, so every access is range-checked.

// Storage row of band entry (I, J) for lower bandwidth IQ and upper bandwidth IP; an entry
// outside the band or the matrix ends the run.
int ind(int I, int J, int IQ, int IP, int N);

// Storage row of entry (I, J) of a band matrix kept for gdecompb (upper bandwidth widened).
inline int indb(int I, int J, int IQ, int IP, int N) { return ind(I, J, IQ, IP + IQ, N); }

// Banded LU with partial pivoting in place (NC is the view's leading dimension). Writes
// "PROCESSING ROW K=" for each step and, at the end, "MINIMUM PIVOT = " with the smallest
// pivot and |A(N, N)|. A pivot below the threshold ends the run with "SMALL PIVOT = ".
void gdecompb(Mat A, int N, int IQ, int IP, rt::fvec<int> IPVT);

// B := L^-1 B with the band factors, no interchanges.
void linvxb(CMat A, Vec B, int IQ, int IP, int N);

// B := L^-1 P B with the factors of gdecompb.
void linvpxb(CMat A, Vec B, int IQ, int IP, int N, rt::fvec<const int> IPVT);

// The steps 1..NI of linvpxb only.
void linvpxib(CMat A, Vec B, int N, int NI, int IQ, int IP, rt::fvec<const int> IPVT);

// B := U^-1 B with the factors of gdecompb.
void uinvxb(CMat A, Vec B, int IQ, int IP, int N);

// B := B U^-1 for the row vector B, i.e. solves U^T x = B, with the factors of gdecompb.
void xuinvb(CMat A, Vec B, int N, int IQ, int IP);

}  // namespace linalg
