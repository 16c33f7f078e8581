// The flow run: its entry from the module menu, the menu it adds to the menu table, the flow
// parameters it asks for and the initial flow state of the mesh.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// EXECUTE of the module menu: the flow solver on the old and the new solution.
void execute(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// Registers menu 65, the mesh menu of the customised problems, and closes the table of
// pre-defined menus at 100 menus.
void cusmen();

// Asks the flow parameters, one card each, and fills cmat2, cmat21, cshock, cshockr and, when
// the ITIP card is 1, the tip box ctip (otherwise ctip keeps what it held). REYNOLD, RMACH and
// THETAINF must be above 0: a smaller value is refused (asked again at the terminal, the end of
// a deck run). matcone must have run.
void matconv();

// The initial flow state in UOLD and UNEW (leading dimension ICOLU): at every vertex node of the
// active elements the inflow state (inflovec), its momenta scaled by the user variable ALPHA
// when the evaluator holds one; every further degree of freedom zero, so that the state is the
// bilinear interpolant of the vertex values. Then the wall condition on UNEW (setzwall); UOLD
// keeps the inflow state at the wall.
void initcon(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// The wall condition of the initial state on U: at every location of every vertex node of a side
// on boundary number 2, zero momentum and the internal energy of the wall temperature at the
// stored density.
void setzwall(rt::fmat<double> U);

// The flow problem's coefficients at an interior point (XA, YA) of an element integral, the
// hook mcoeff of coeff_services(), in its arrays (as the element integrals read them: A11 .. C
// 4 x 4, equation by solution component; RH, RHX, RHY the loads). mcoeff chooses by ICONTROL:
// 2 the projection mcoeff4, 3 the projection mcoeff5, any other value the flow step mcoeffe.
// mcoeffe: one Taylor-Galerkin step from the old solution in cpreso at the point of cmelem:
// C = I, RH = U, RHX = DT F, RHY = DT G, the second-order term w AkAl (w = TGA, or tau DT of the
// streamline upwinding chosen by ISUPG 1 .. 4, with the element lengths it sets in celsize4;
// any other ISUPG ends the run, naming MCOEFF),
// the artificial viscosity, and for REYNOLD below 1.0E8 the viscous terms, implicit with the
// weight BETA. mcoeff4 and mcoeff5: C = I and RH = (m_x, m_y, n_x, n_y) or
// (rho_x, rho_y, E_x, E_y) of the new solution, the L2 projections of these derivatives;
// everything else 0.
void mcoeff(int MXEQNS, double XA, double YA, rt::fmat<double> A11, rt::fmat<double> A12, rt::fmat<double> A21,
            rt::fmat<double> A22, rt::fmat<double> B1, rt::fmat<double> B2, rt::fmat<double> D1, rt::fmat<double> D2,
            rt::fmat<double> C, rt::fvec<double> RH, rt::fvec<double> RHX, rt::fvec<double> RHY);
void mcoeffe(int MXEQNS, double XA, double YA, rt::fmat<double> A11, rt::fmat<double> A12, rt::fmat<double> A21,
             rt::fmat<double> A22, rt::fmat<double> B1, rt::fmat<double> B2, rt::fmat<double> D1, rt::fmat<double> D2,
             rt::fmat<double> C, rt::fvec<double> RH, rt::fvec<double> RHX, rt::fvec<double> RHY);
void mcoeff4(int MXEQNS, double XA, double YA, rt::fmat<double> A11, rt::fmat<double> A12, rt::fmat<double> A21,
             rt::fmat<double> A22, rt::fmat<double> B1, rt::fmat<double> B2, rt::fmat<double> D1, rt::fmat<double> D2,
             rt::fmat<double> C, rt::fvec<double> RH, rt::fvec<double> RHX, rt::fvec<double> RHY);
void mcoeff5(int MXEQNS, double XA, double YA, rt::fmat<double> A11, rt::fmat<double> A12, rt::fmat<double> A21,
             rt::fmat<double> A22, rt::fmat<double> B1, rt::fmat<double> B2, rt::fmat<double> D1, rt::fmat<double> D2,
             rt::fmat<double> C, rt::fvec<double> RH, rt::fvec<double> RHX, rt::fvec<double> RHY);

// Installs the flow problem's coefficient hooks in coeff_services().
void install_flow_problem();

}  // namespace bostra
