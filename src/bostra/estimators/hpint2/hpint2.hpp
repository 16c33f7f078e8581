// The residual error estimator's element routines: the enriched functions that an element
// gains when each of its mid-side nodes and its middle node is raised by one order, the local
// problem on that enriched space (interior, boundary and neighbour terms of the residual of
// the current solution), and the error form that the problem's symmetrising matrix gives to
// the local solution when the problem is not symmetric.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// ---- The enriched functions on the master square --------------------------------------------

// The old-style family in one variable of top degree N at T: V(1) = (1 - t)/2,
// V(2) = (1 + t)/2, V(d + 1) = t^d - 1 (d even) or t^d - t (d odd) for d = 2 .. N (at most 11);
// dshapol1 their derivatives. V(1) and V(2) are always set.
void shapeol1(int N, double T, rt::fvec<double> V);
void dshapol1(int N, double T, rt::fvec<double> DV);

// The old-style space of an element of node orders M(5 .. 9) (each at least 1) at (XI, ETA):
// the four vertex products, the side products of sides 1 to 4 (degrees 2 .. M(4 + s)), then
// the bubble products with the eta degree outer (up to 100 values). dshapol2: their xi and eta
// derivatives in the same order.
void shapeol2(rt::fvec<const int> M, double XI, double ETA, rt::fvec<double> VAL);
void dshapol2(rt::fvec<const int> M, double XI, double ETA, rt::fvec<double> DXI, rt::fvec<double> DETA);

// The enriched functions of an element of node orders NORD (entries 5 .. 9, absolute values)
// at (XI, ETA): with the raised degrees IDG(i) = NORD(i) + 1 (2 for an order of 0 or less),
// VAL(s), s = 1 .. 4, the side function E_q of side s (q = IDG(4 + s), the integrated Legendre
// polynomial of degree q with leading coefficient 1, times the side's linear factor), then the
// 2 q - 3 new bubbles of q = IDG(9), each orthogonal in the Dirichlet form to the element's own
// bubbles: 2 IDG(9) + 1 values. dshapb: their xi and eta derivatives. An order above 8 on any
// of the nodes 5 .. 9 ends the run ("TO HIGH IDG IN SHAPEB - STOP", or DSHAPB).
void shapeb(rt::fvec<const int> NORD, double XI, double ETA, rt::fvec<double> VAL);
void dshapb(rt::fvec<const int> NORD, double XI, double ETA, rt::fvec<double> DXI, rt::fvec<double> DETA);

// The number of enriched functions of an element of middle order NORD9: 2 NORD9 + 3, or 5 for
// an order of 0.
int nrdofb(int NORD9);

// ---- The local problem -------------------------------------------------------------------

// Loads element NEL into the current-element blocks as the estimator needs it: cpreso (NEL,
// NDOF, LOC, its vectors of components 1 .. MAXNREQNS of the solution arrays UOLD and UNEW,
// columns by component), its node coordinates XYEL and celsize (its longest side).
void estimator_load(int NEL, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, rt::fmat<double> XYEL);

// The nine node orders of element NEL from its nicknames, as absolute values.
void estimator_orders(int NEL, rt::fvec<int> NORD);

// The terms of the local enriched problem of the element in cpreso (orders NORD, node
// coordinates XYEL), added to the matrix A (leading dimension LDA, at least 80) and the load
// RHS, the coefficient of enriched function K of component I being (I - 1) NRDOFB + K.
// melemb: the interior integrals of the load minus the form applied to the current solution,
// and the form on the enriched functions, at max(1, side orders) + 2 Gauss points each way.
// belemb: the boundary terms (bcoeff) of the sides of NEL on the domain boundary, on their
// side functions. delemb1: across the sides with a neighbour, the element's convective flux
// and half its viscous flux minus the load flux, and minus the convective term of the side
// function. delemb2: half the neighbours' viscous flux (it leaves the last neighbour in the
// current-element blocks). The problem's coefficients come through coeff_services().
void melemb(rt::fvec<const int> NORD, rt::fmat<const double> XYEL, int LDA, rt::fmat<double> A, rt::fvec<double> RHS);
void belemb(int NEL, rt::fvec<const int> NORD, rt::fmat<const double> XYEL, int LDA, rt::fmat<double> A,
            rt::fvec<double> RHS);
void delemb1(int NEL, rt::fvec<const int> NORD, rt::fmat<const double> XYEL, int LDA, rt::fmat<double> A,
             rt::fvec<double> RHS, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int LDIM);
void delemb2(int NEL, rt::fvec<const int> NORD, rt::fmat<const double> XYEL, int LDA, rt::fmat<double> A,
             rt::fvec<double> RHS, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int LDIM);

// ---- The error form ------------------------------------------------------------------------

// The local form at (trial e, test S e), e the error function with the coefficients FIERR and
// S the symmetrising matrix of the old solution, for the element in cpreso (reloaded after the
// assembly; cboint 1): errcon sets ERR to the interior integral and adds errconb (the boundary
// sides) and errconc (minus the convective term on the sides with a neighbour).
void errcon(rt::fvec<const int> NORD, rt::fmat<const double> XYEL, rt::fvec<const double> FIERR, double& ERR);
void errconb(rt::fvec<const int> NORD, rt::fmat<const double> XYEL, rt::fvec<const double> FIERR, double& ERR);
void errconc(rt::fvec<const int> NORD, rt::fmat<const double> XYEL, rt::fvec<const double> FIERR, double& ERR);

// ---- The estimate of one element ------------------------------------------------------------

// The residual error estimate ERROR (not negative) of active element NEL for the solution UNEW
// (UOLD the previous time level; columns by component): the local problem on the element's
// enriched space (melemb, belemb, delemb1, delemb2) solved by elimination without pivoting;
// with ISYM 1 the root of the solution's energy, otherwise the root of the error form (errcon,
// after the element is loaded again). cboint is 1 while the error is evaluated, 0 otherwise.
// Leaves the current-element blocks describing the last element loaded.
void reserest(int NEL, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, int LDIM, double& ERROR);

// The root of the error sum ERROR of element NEL: a negative sum writes
// "*** NEGATIVE ERROR IN NEL ***" with the value and NEL and gives the root of its magnitude.
double error_root(int NEL, double ERROR);

// ---- The norm of a solution difference ----------------------------------------------------------

// The norm ERROR on element NEL of UC - UB in the problem's form with the symmetrising matrix of
// UA (the error form of the estimator, on the element's own functions): the interior integral
// at 1 + max(1, mid-side orders) Gauss points each way, then err2 and err3, then the root (as
// error_root). The point values stay in cerr1 and cerr3. The arrays have the solution arrays'
// layout.
void err1(int NEL, rt::fmat<const double> UA, rt::fmat<const double> UB, rt::fmat<const double> UC, int LDIM,
          double& ERROR);
// A further term not made: writes "FAKE ERR2..." and holds at the operator pause.
void err2(rt::fvec<const int> IDG, rt::fmat<const double> XNOD, rt::fmat<const double> UEL2, double& ERROR);
// Subtracts the convective side terms of the sides with a neighbour (in cpreso's element, of
// orders IDG and nodes XNOD, UEL2 the coefficients of the subtracted solution).
void err3(rt::fvec<const int> IDG, rt::fmat<const double> XNOD, rt::fmat<const double> UEL2, double& ERROR);

}  // namespace bostra
