// Small in-core solvers for complex systems and for real matrices with complex right-hand
// sides. Matrices are stored by columns, 1-based, with the caller's leading dimension:
// element (i, j) of A lies at A[(i-1) + (j-1)*NDIM]. Complex values are pairs of 64-bit reals;
// moduli and divisions use the plain formulas (sqrt(re^2 + im^2); numerator times the
// conjugate of the denominator over its squared modulus).
#pragma once

#include <cmath>
#include <complex>

namespace narvel {

using zreal = std::complex<double>;

// LU factorisation of a complex matrix with partial pivoting, in place: U in the upper
// triangle, the multipliers of step I below the diagonal of column I; IPVT(I), I = 1..N-1,
// the row exchanged with row I at step I (applied to columns I..N only). Writes
// "MINIMUM PIVOT = " and the smallest pivot modulus; a step whose largest modulus is below
// 1e-32 writes "SMALL PIVOT,k,vm = " with the step and modulus and ends the run.
void zz_gdecomp(zreal* A, int NDIM, int N, int* IPVT);

// Forward substitution with the factors of zz_gdecomp and its interchanges; B is overwritten.
void zz_linvpx(const zreal* A, zreal* B, int NDIM, int N, const int* IPVT);

// Back substitution with the U of zz_gdecomp; B is overwritten (after zz_linvpx: the solution).
void zz_uinvx(const zreal* A, zreal* B, int NDIM, int N);

// The same two substitutions for a real matrix factorised with partial pivoting in the same
// layout, and a complex right-hand side.
void zlinvpx(const double* A, zreal* B, int NDIM, int N, const int* IPVT);
void zuinvx(const double* A, zreal* B, int NDIM, int N);

// Gaussian elimination of a complex matrix without pivoting, in place (the factors of the
// real tri, with complex entries). A pivot modulus below 1e-30 writes its message and ends
// the run. The last pivot is not tested.
void ztri(zreal* A, int NDIM, int N);

// Solves with the factors of ztri: B is overwritten by its forward-reduced form, X gets the
// solution.
void zzrhsub(const zreal* A, zreal* X, zreal* B, int NDIM, int N);

// The same with the real factors of linalg::tri and a complex right-hand side.
void zrhsub(const double* A, zreal* X, zreal* B, int NDIM, int N);

// Solves the real system A X = B with a complex right-hand side: linalg::tri on A (a small
// pivot ends the run with tri's message), then zrhsub; B is overwritten.
void zgausse(double* A, int NDIM, zreal* B, zreal* X, int N);

namespace zsolve_detail {

inline double zmod(zreal z) { return std::sqrt(z.real() * z.real() + z.imag() * z.imag()); }

inline zreal zdiv(zreal a, zreal b) {
    const double d = b.real() * b.real() + b.imag() * b.imag();
    return {(a.real() * b.real() + a.imag() * b.imag()) / d, (a.imag() * b.real() - a.real() * b.imag()) / d};
}

inline zreal zmul(zreal a, zreal b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

}  // namespace zsolve_detail

}  // namespace narvel
