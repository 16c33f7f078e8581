// Small in-core solvers for complex systems and for real matrices with complex right-hand
// sides. Matrices and vectors are views over the caller's storage that carry their extents;
// a matrix's leading dimension NDIM is the view's. Complex values are pairs of 64-bit reals;
// moduli and divisions use the plain formulas (sqrt(re^2 + im^2); numerator times the
// conjugate of the denominator over its squared modulus).
#pragma once

#include <cmath>
#include <complex>

#include "runtime/farray.hpp"

namespace narvel {

using zreal = std::complex<double>;

// LU factorisation of a complex matrix with partial pivoting, in place: U in the upper
// triangle, the multipliers of step I below the diagonal of column I; IPVT(I), I = 1..N-1,
// the row exchanged with row I at step I (applied to columns I..N only). Writes
// "MINIMUM PIVOT = " and the smallest pivot modulus; a step whose largest modulus is below
// 1e-32 writes "SMALL PIVOT,k,vm = " with the step and modulus and ends the run.
void zz_gdecomp(rt::fmat<zreal> A, int N, rt::fvec<int> IPVT);

// Forward substitution with the factors of zz_gdecomp and its interchanges; B is overwritten.
void zz_linvpx(rt::fmat<const zreal> A, rt::fvec<zreal> B, int N, rt::fvec<const int> IPVT);

// Back substitution with the U of zz_gdecomp; B is overwritten (after zz_linvpx: the solution).
void zz_uinvx(rt::fmat<const zreal> A, rt::fvec<zreal> B, int N);

// The same two substitutions for a real matrix factorised with partial pivoting in the same
// layout, and a complex right-hand side.
void zlinvpx(rt::fmat<const double> A, rt::fvec<zreal> B, int N, rt::fvec<const int> IPVT);
void zuinvx(rt::fmat<const double> A, rt::fvec<zreal> B, int N);

// Gaussian elimination of a complex matrix without pivoting, in place (the factors of the
// real tri, with complex entries). A pivot modulus below 1e-30 writes its message and ends
// the run. The last pivot is not tested.
void ztri(rt::fmat<zreal> A, int N);

// Solves with the factors of ztri: B is overwritten by its forward-reduced form, X gets the
// solution.
void zzrhsub(rt::fmat<const zreal> A, rt::fvec<zreal> X, rt::fvec<zreal> B, int N);

// The same with the real factors of linalg::tri and a complex right-hand side.
void zrhsub(rt::fmat<const double> A, rt::fvec<zreal> X, rt::fvec<zreal> B, int N);

// Solves the real system A X = B with a complex right-hand side: linalg::tri on A (a small
// pivot ends the run with tri's message), then zrhsub; B is overwritten.
void zgausse(rt::fmat<double> A, rt::fvec<zreal> B, rt::fvec<zreal> X, int N);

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
