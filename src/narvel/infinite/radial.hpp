// The angular shape functions of the infinite elements and the closed-form radial integrals
// of their element matrix.
//
// Radial functions, with g = ARAD / r (1 on the circle, 0 at infinity) and dn = 1 for n >= 1,
// 0 for n = 0: R1(n) = g^(n+1) - dn g, R2(n) = g^(n+2) - dn g^2, R3(n) = g^(n+3) - dn g^3.
// Every integral runs over r from ARAD to infinity; M is the radial index of the weighting
// function, N that of the solution function, ZD = i k ARAD with k the exterior wave number.
// Only ARAD of RINF is read. The real integrals (01, 02, 07, 08, 10, 21, 22) return an
// imaginary part 0.
#pragma once

#include <complex>

#include "narvel/infinite_data/infelm.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// The NORD + 1 one-dimensional functions at X in [0, 1] and their derivatives: 1 - X, X,
// X(1 - X), then (X - 1/2) times the function before.
void shapeoned(double X, int NORD, rt::fvec<double> VSHAP, rt::fvec<double> DVSHAP);

using RadialIntegral = void(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);

void rdintg01em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg02em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg03em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg04em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg05em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg06em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg07em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg08em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg09em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg10em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg21em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg22em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg25em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);
void rdintg29em(int M, int N, const Rinfelm& RINF, std::complex<double> ZD, std::complex<double>& RES);

// The decay of a two-dimensional wave, r^(-1/2): the solution family of the element matrix
// and of the evaluation multiplies every radial function by g^kSolutionDecay, the weighting
// family by g^kWeightingDecay.
inline constexpr double kSolutionDecay = -0.5;
inline constexpr double kWeightingDecay = 0.5;

// Radial integral NUM (1 to 10, the integrands of rdintg01em .. rdintg10em) with the radial
// functions of the solution (index N) multiplied by g^HSOL and those of the weighting (index M)
// by g^HWEIGHT, integrated term by term in closed form; HSOL = HWEIGHT = 0 gives the values of
// rdintg01em .. rdintg10em. Any other NUM stops the run.
std::complex<double> rdintg2d(int NUM, int M, int N, double ARAD, std::complex<double> ZD, double HSOL,
                              double HWEIGHT);

}  // namespace narvel
