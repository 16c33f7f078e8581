// The element residual error estimator: a local Maxwell problem on one element in the space
// of one order more (sides that are not Dirichlet sides, and the interior), loaded with the
// residual of the current solution corrected on the interior sides by boundary fluxes, solved
// with the real form of the problem; the estimate is its energy norm.
//
// Matrices are stored by columns with an explicit leading dimension, indices from 1; the
// degrees of freedom of an element at orders NORDER are its NRDOFE E functions (sides in
// order, then the interior groups, as shape2tem / shape2qem number them) followed by its
// NRDOFP multiplier functions (vertices, side bubbles, interior).
#pragma once

#include <array>
#include <complex>
#include <string>

#include "runtime/farray.hpp"

namespace narvel {

// Leading dimensions of the local problems: triangles, quadrilaterals, and the buffer of the
// larger neighbours' problems of a triangle.
inline constexpr int kLdErrestT = 176;
inline constexpr int kLdErrestQ = 321;
inline constexpr int kLdFluxT = 165;

// Largest own order (every side and middle order, each direction of a quadrilateral's middle
// node) of an element that the estimator handles: one more must stay within the quadrature
// tables (Gauss rules of 10 points, triangle rules up to order 9) and the shape tables.
inline constexpr int kMaxOrderErrest = 7;

// The local problem of one element shape: complex matrix and load (element equations, used
// for residuals), real matrix (factorised in place by the local solve), right-hand side, and
// the copy of the real E-E block kept for the norm.
template <int LD>
struct CerrestBlock {
    static constexpr int kLd = LD;
    std::array<std::complex<double>, LD * LD> ZAMOD{};
    std::array<std::complex<double>, LD> ZBMOD{};
    std::array<double, LD * LD> ARMOD{};
    std::array<std::complex<double>, LD> ZRHS{};
    std::array<double, LD * LD> ARMODS{};

    rt::fmat<std::complex<double>> zamod() { return {ZAMOD.data(), LD, LD}; }
    rt::fvec<std::complex<double>> zbmod() { return {ZBMOD.data(), LD}; }
    rt::fmat<double> armod() { return {ARMOD.data(), LD, LD}; }
    rt::fvec<std::complex<double>> zrhs() { return {ZRHS.data(), LD}; }
    rt::fmat<double> armods() { return {ARMODS.data(), LD, LD}; }
};
using CerrestT = CerrestBlock<kLdErrestT>;
using CerrestQ = CerrestBlock<kLdErrestQ>;
inline CerrestT cerrest_t;
inline CerrestQ cerrest_q;
// The larger neighbours' problems of get_flux_t: nothing reads them across calls, so they
// have a buffer of their own instead of the front of cerrest_t.
inline CerrestBlock<kLdFluxT> cflux_t;

// Run state of the estimator: IRSTAT = 1 once the static message of elem_em_mod_q has been
// written. (errest_q's trace registration, "ERREST", lives with the others in gutil::cdbg1.)
struct Cerrest {
    int IRSTAT = 0;
};
inline Cerrest cerrest;

// Solves A X = B for a real matrix A (N by N, leading dimension of the view) and a complex
// right-hand side: A is factorised in place without pivoting (tri), B is overwritten by its
// forward-eliminated form. A pivot below 1e-30 in magnitude, the last one included, ends the
// run with the message of tri.
void gausse_m(rt::fmat<double> A, rt::fvec<std::complex<double>> B, rt::fvec<std::complex<double>> X, int N);

// With A holding the factors that tri leaves: forward elimination on B, back substitution
// into X.
void rhsub_m(rt::fmat<const double> A, rt::fvec<std::complex<double>> X, rt::fvec<std::complex<double>> B, int N);

// The element's own problem at orders NORDER (4 entries for a triangle, 5 for a
// quadrilateral, the last h*10 + v): ZAMOD, ZBMOD (complex) and ARMOD (real), rows and
// columns 1..N filled, the Dirichlet rows and columns of ARMOD cleared over the whole leading
// dimension. A problem beyond the leading dimension or the tables ends the run. A
// quadrilateral at OMEGA <= 1e-4 writes "ELEM_EM_MOD_Q: STATIC CASE !!!" and pauses, once per
// run.
void elem_em_mod_t(int NEL, rt::fvec<const int> NORDER, rt::fmat<std::complex<double>> ZAMOD,
                   rt::fvec<std::complex<double>> ZBMOD, rt::fmat<double> ARMOD);
void elem_em_mod_q(int NEL, rt::fvec<const int> NORDER, rt::fmat<std::complex<double>> ZAMOD,
                   rt::fvec<std::complex<double>> ZBMOD, rt::fmat<double> ARMOD);

// The flux of element NEL (of either shape) on its side NSIDE, from the residual of its own
// equations at its current orders on the E rows of that side: ZFLUX(1..p+1) its coefficients
// in the one-dimensional shape functions of the side's order p, in NEL's direction along the
// side; ZFLUX(p+2..10) = 0. get_flux_t serves the triangles' estimator (its buffer of leading
// dimension 165), get_flux_q the quadrilaterals' (cerrest_q, 321).
void get_flux_t(int NEL, int NSIDE, rt::fvec<std::complex<double>> ZFLUX);
void get_flux_q(int NEL, int NSIDE, rt::fvec<std::complex<double>> ZFLUX);

// The residual error estimate of active element NEL (non-negative). Another element type ends
// the run; so does an element (or a larger neighbour) beyond the estimator's orders and
// arrays, with a message naming it.
void errest(int NEL, double& ERROR);
// The message with which errest would refuse element NEL (its type, its orders or a larger
// neighbour's beyond the estimator's arrays and tables), or "" when it can be estimated: for
// callers that check before they estimate.
std::string errest_beyond(int NEL);
void errest_t(int NEL, double& ERROR);
void errest_q(int NEL, double& ERROR);

}  // namespace narvel
