// The physics of the flow problem at one point: the gas constants, the inflow state and the wall
// data, the functions of a flow state (its value at a point of an element, primitive variables,
// inviscid fluxes and their Jacobians, the symmetrising matrix) and the physical viscosity
// (Sutherland's law, stresses, the Jacobians of the viscous fluxes, heat flux).
//
// States are dimensionless (flow_blocks.hpp) and four values each, passed as 1-based views:
//   CVECT = (rho, m, n, E)  conservative: density, x and y momentum, total energy per volume;
//   CVECTX, CVECTY          its x and y derivatives;
//   UVECT = (rho, u, v, p)  primitive: density, velocity, pressure.
// The pressure is p = (GAMMA - 1)(E - (m u + n v)/2); the speed of sound c = sqrt(GAMMA p/rho).
// Every formula in GAMMA takes its value from cmat1 (GAMMA - 1 is cmat1.W(2), ...), so matcone
// must have run. 4 x 4 results are written into views of leading dimension 4 or more, entry
// (i, j) for flux (or equation) component i and state component j; every entry is set.
//
// Nothing here keeps state between calls; only convert and symmetre check their input.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/widen.hpp"

namespace bostra {

// The smallest density, pressure and internal energy a state may have: the single-precision
// 1.0E-30, widened (1.0000000031710769E-30).
inline constexpr double kStateFloor = rt::widen(1.0e-30f);

// The pressure of the conservative state RHO, M, N, E (convert's arithmetic, with no floor).
double state_pressure(double RHO, double M, double N, double E);

// ---- Gas model, inflow state, wall data ----

// GAMMA (the single-precision 1.4, widened) and the 26 constants of cmat1 derived from it.
void matcone();

// The inflow and initial state at (X, Y) into CVECT: the free stream (1, 1, 0, 1/(GAMMA
// (GAMMA - 1) RMACH^2) + 1/2), or with IMPSHOCK = 1 the state below the shock line at a point
// where ASHOCK X + BSHOCK Y + CSHOCK <= 0 (the line included). DCVX and DCVY become zero.
void inflovec(double X, double Y, rt::fvec<double> CVECT, rt::fvec<double> DCVX, rt::fvec<double> DCVY);

// Wall data: IOPT 1 sets TWALL = THETABOD/THETAINF, the wall temperature relative to the free
// stream; IOPT 2 sets the wall heat flux QWALL = 0; any other IOPT changes nothing.
void solwall(int IOPT, double& TWALL, double& QWALL);

// ---- Functions of a flow state ----

// The state at a point of an element: CVECT(i) = sum over l = 1..NDOF of V(l) UEL(l, i), for
// i = 1..NREQNS, with UEL the element's coefficients (column i for component i) and V the shape
// values at the point. solevalu also sums the x and y derivatives VX, VY into CVECTX, CVECTY.
void soleval1(int NREQNS, int NDOF, rt::fmat<const double> UEL, rt::fvec<const double> V, rt::fvec<double> CVECT);
void solevalu(int NREQNS, int NDOF, rt::fmat<const double> UEL, rt::fvec<const double> V, rt::fvec<const double> VX,
              rt::fvec<const double> VY, rt::fvec<double> CVECT, rt::fvec<double> CVECTX, rt::fvec<double> CVECTY);

// The primitive state UVECT of CVECT: the one gate against a non-physical state. A density
// below the single-precision 1.0E-30 (or not a number) writes "NEGATIVE DENSITY!" with its value
// and stops the run (terminated in CONVERT); a pressure below it writes "NEGATIVE PRESSURE! "
// with its value and goes on with the pressure 1.0E-30.
void convert(rt::fvec<const double> CVECT, rt::fvec<double> UVECT);

// The inviscid fluxes F = (m, m u + p, n u, (E + p) u) and G = (n, m v, n v + p, (E + p) v),
// with u, v and p from UVECT and m, n and E from CVECT.
void fluxese(rt::fvec<const double> UVECT, rt::fvec<const double> CVECT, rt::fvec<double> FFLUX,
             rt::fvec<double> GFLUX);

// The flux Jacobians A = dF/dU and B = dG/dU at the primitive state UVECT.
void jacobmat(rt::fvec<const double> UVECT, rt::fmat<double> AJAC, rt::fmat<double> BJAC);

// The products A A, A B, B A and B B of the flux Jacobians at UVECT, in closed form.
void jacprod(rt::fvec<const double> UVECT, rt::fmat<double> AA, rt::fmat<double> AB, rt::fmat<double> BA,
             rt::fmat<double> BB);

// The symmetrising matrix ASYM of the state CVECT (symmetric; positive definite for a physical
// state, and ASYM A, ASYM B are symmetric). ASYMX and ASYMY are cleared; CVECTX and CVECTY are
// not read. A density below 1.0E-30 writes "DENSITY IN SYMMETR = " with its value and stops the
// run (terminated in SYMMETRE); an internal energy per volume below 1.0E-30 writes
// "!!! INTERNAL ENERGY IN SYMMETR = " with its value and goes on with 1.0E-15.
void symmetre(rt::fvec<const double> CVECT, rt::fvec<const double> CVECTX, rt::fvec<const double> CVECTY,
              rt::fmat<double> ASYM, rt::fmat<double> ASYMX, rt::fmat<double> ASYMY);

// ---- Physical viscosity ----
//
// For REYNOLD below 1.0E8 the viscous fluxes are
//   FV = (0, TAUXX, TAUXY, u TAUXX + v TAUXY + k dT/dx),
//   GV = (0, TAUXY, TAUYY, u TAUXY + v TAUYY + k dT/dy),
// with the stresses of `stresses`, the temperature T below and the conductivity
// k = RMU/(PRNUM RMACH^2 (GAMMA - 1)) = RMU/cmat21.W(1).

// The dimensionless temperature T = GAMMA (GAMMA - 1) RMACH^2 e of CVECT (cmat21.W(2) e), with
// e = (E - (m^2 + n^2)/(2 rho))/rho the internal energy per unit mass: 1 in the free stream.
double temperature(rt::fvec<const double> CVECT);
// The same with its exact x and y derivatives from CVECTX and CVECTY.
void temperature(rt::fvec<const double> CVECT, rt::fvec<const double> CVECTX, rt::fvec<const double> CVECTY,
                 double& T, double& TX, double& TY);

// The viscosity at temperature T divided by REYNOLD (RMU), and RLAM = -(2/3) RMU with the
// single-precision 2/3. Sutherland's law normalised to 1 at T = 1; for THETAINF >= 120 the
// straight line through 0 below T1 = 120/THETAINF, for THETAINF < 120 the linear law mu = T up
// to T1 and Sutherland's law, scaled to meet it, above.
void getvisc(double T, double& RMU, double& RLAM);

// The viscous stresses of the state and its derivatives, with the true density.
void stresses(rt::fvec<const double> CVECT, rt::fvec<const double> CVECTX, rt::fvec<const double> CVECTY,
              double RLAM, double RMU, double& TAUXX, double& TAUYY, double& TAUXY);

// The Jacobians of the viscous fluxes FV, GV in the gradients at the state CVECT:
// RR(i, j, 1) = dFV_i/dCVECTX_j, RR(., ., 2) = dGV/dCVECTX, RR(., ., 3) = dFV/dCVECTY,
// RR(., ., 4) = dGV/dCVECTY. RR is 4 x 4 x 4.
void viscrr(rt::fvec<const double> CVECT, rt::farr3<double> RR);

// The Jacobians of the viscous fluxes in the state at fixed gradients DU = (CVECTX, CVECTY) and
// fixed viscosity: PP(., ., 1) = dFV/dCVECT, PP(., ., 2) = dGV/dCVECT. PP is 4 x 4 x 2.
void viscpp(rt::fvec<const double> CVECT, rt::fvec<const double> DU, rt::farr3<double> PP);

// The heat flux through the direction (XN, YN): QN = COEF (XN dT/dx + YN dT/dy).
void heatflux(rt::fvec<const double> CVECT, rt::fvec<const double> CVECTX, rt::fvec<const double> CVECTY, double XN,
              double YN, double COEF, double& QN);

// The viscous fluxes of the state CVECT (UVECT its primitive form) with the gradients CVECTX,
// CVECTY: FFLUXV, GFLUXV as above, heat conduction included; FFLUXV0, GFLUXV0 the same without
// the heat conduction k dT/dx, k dT/dy in component 4.
void fluxesv(rt::fvec<const double> UVECT, rt::fvec<const double> CVECT, rt::fvec<const double> CVECTX,
             rt::fvec<const double> CVECTY, rt::fvec<double> FFLUXV, rt::fvec<double> GFLUXV, rt::fvec<double> FFLUXV0,
             rt::fvec<double> GFLUXV0);

// ---- Artificial viscosity ----

// The viscosity of the shock capturing at the point (XA, YA) of an element of size DH (its
// longest side), with the map's Jacobian BXX = dx/dxi, BXY = dx/deta, BYX = dy/dxi, BYY = dy/deta
// and its inverse XIX = dxi/dx, XIY = dxi/dy, ETAX = deta/dx, ETAY = deta/dy, for the state
// CVECT, its gradients and its primitive form UVECT: the four 4 x 4 blocks AVVkl that multiply (d test/d x_k)(d trial/d x_l), all cleared first.
// IVISCFL chooses the model (0 .. 4, 7, 8; three digits 101 .. 999: coefficient, tensor shape,
// element length, blended towards the isotropic model inside the tip box of ctip); every other
// code, and every point where the gradient of q^2/2 vanishes, gives zeros. The first model
// reached in the run names itself on the terminal (cartvlab).
void artvisc(int IVISCFL, double VISCOEFF, double DT, double DH, double XA, double YA, double BXX, double BXY,
             double BYX, double BYY, double XIX, double XIY, double ETAX, double ETAY, rt::fvec<const double> CVECT,
             rt::fvec<const double> CVECTX, rt::fvec<const double> CVECTY, rt::fvec<const double> UVECT,
             rt::fmat<double> AVV11, rt::fmat<double> AVV12, rt::fmat<double> AVV21, rt::fmat<double> AVV22);

// The Jacobians of the viscous fluxes in the gradients for unit kinematic viscosity and no heat
// conduction (viscrr with RMU/rho = 1 and k = 0), in viscrr's order of blocks. RR0 is 4 x 4 x 4.
void viscrr0(rt::fvec<const double> CVECT, rt::farr3<double> RR0);

}  // namespace bostra
