// The field of a plane wave of unit amplitude diffracted by a perfectly conducting half-plane
// screen (the half-line x <= 0, y = 0, edge at the origin) in a medium of unit permittivity
// and permeability, wave number AK = OMEGA, incidence angle PHI0. H is the magnetic field
// normal to the plane; E = curl(H e_z) / (i OMEGA). Polar points (R, PHI) are about the edge,
// PHI in [-pi, pi); the screen's faces are PHI = pi and PHI = -pi.
//
// H = c (1 + i) e^(-i AK R) A,  A = F(U1) + F(U2),  c = 1/sqrt(2 pi),
// U1 = s sin((PHI - PHI0)/2), U2 = s sin((PHI + PHI0)/2), s = sqrt(2 AK R),
// F(U) = (sqrt(pi)/2) e^(i U^2) B(U),  B(U) = (1 - i)/sqrt(2) - sqrt(2) (C(W) - i S(W)),
// W = sqrt(2/pi) U, with the Fresnel integrals C and S written through f and g.
// Each routine of the chain returns its factor with its first and second derivatives; every
// quantity is complex, also the real C, S, f and g.
#pragma once

#include <complex>

#include "runtime/farray.hpp"

namespace narvel {

// E = ZSOL(1..2) at (X, Y), with dE/dx = ZSOLX(1..2) and dE/dy = ZSOLY(1..2); all zero
// within 1e-10 of the edge. A point on the screen's line is taken on its lower face.
void fresnel(double X, double Y, double PHI0, rt::fvec<std::complex<double>> ZSOL,
             rt::fvec<std::complex<double>> ZSOLX, rt::fvec<std::complex<double>> ZSOLY);

// H and its derivatives H_r, H_rr, H_phi, H_phiphi, H_rphi at (R, PHI); R and AK positive.
void hderivat(double PHI0, double AK, double R, double PHI, std::complex<double>& ZH, std::complex<double>& ZHR,
              std::complex<double>& ZHRR, std::complex<double>& ZHF, std::complex<double>& ZHFF,
              std::complex<double>& ZHRF);
// A = F(U1) + F(U2) and its derivatives, in the same order.
void aderivat(double PHI0, double AK, double R, double PHI, std::complex<double>& ZA, std::complex<double>& ZAR,
              std::complex<double>& ZARR, std::complex<double>& ZAF, std::complex<double>& ZAFF,
              std::complex<double>& ZARF);
// F(U), F'(U), F''(U).
void fderivat(double U, std::complex<double>& ZF, std::complex<double>& ZFU, std::complex<double>& ZFUU);
// B(U), B'(U), B''(U).
void bderivat(double U, std::complex<double>& ZB, std::complex<double>& ZBU, std::complex<double>& ZBUU);
// C(W), C', C'', S(W), S', S''.
void csderivat(double W, std::complex<double>& ZC, std::complex<double>& ZCW, std::complex<double>& ZCWW,
               std::complex<double>& ZS, std::complex<double>& ZSW, std::complex<double>& ZSWW);
// f(W), f', f'', g(W), g', g''.
void fgderivat(double W, std::complex<double>& ZF, std::complex<double>& ZFW, std::complex<double>& ZFWW,
               std::complex<double>& ZG, std::complex<double>& ZGW, std::complex<double>& ZGWW);

// The interactive checker of the field: compares every level of the chain with central
// differences of step DD at points typed as cards, and prints the residuals of the
// equations the field satisfies.
void test();

}  // namespace narvel
