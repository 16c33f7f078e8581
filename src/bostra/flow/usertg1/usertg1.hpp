// The flow run: its entry from the module menu, the menu it adds to the menu table, the flow
// parameters it asks for and the initial flow state of the mesh.
#pragma once

#include "bostra/flow/elem/coeff_services.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// EXECUTE of the module menu: the flow solver on the old and the new solution.
void execute(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// The flow run's dialogue, its starts and restarts from the flow dumps, and its blocks of time
// steps on UOLD and UNEW (cuold's and cunew's arrays). Returns when the answer to "MORE
// ITERATIONS" is 0; the branches that store a mesh or convert the dumps end the run (status 0),
// and so does ADAPTH chosen after a block.
void navsto1_stud(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// The older driver of the same dialogue, with the older post-processing menu and adaptation
// step of flow_services(); no command reaches it.
void navsto1(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// The post-processing menu of the flow run: plots of the old or the new solution, their
// difference, derived flow quantities, the mesh module and error displays, until SOLVE,
// ADAPTH or END. IADAPT = 1 when ADAPTH was chosen, else 0. The leading dimension ICU is the
// arrays'. quenby links its own version (same declaration).
void postldem_stud(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int& IADAPT);

// One h-adaptation of the flow mesh: vertex repair, error estimate, unrefinement, refinement,
// smoothing, then the post-processing menu on the new mesh. quenby links its own version.
void adapth_stud(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// Registers menu 65, the mesh menu of the customised problems, after the other pre-defined
// menus; NMENU stays the number of menus built, so no menu beyond the last one exists.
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

// Whether the mesh holds a flow state to solve from: the gas model that EXECUTE sets (a dump
// does not keep it) and a density of at least the flow's floor in UOLD at every vertex node
// of the active elements. Any mesh is ready for the gradient projections (ICONTROL 2 and 3),
// which need no state. Otherwise (a mesh without vertex nodes, a standard problem, a
// customised one before EXECUTE, a data base recovered in a run without EXECUTE) false, with the first vertex node without a density in NOD when the
// others have one (else 0). The SOLVE module's check (elem_services().state_ready).
bool flow_state_ready(int& NOD);

// The wall condition of the initial state on U: at every location of every vertex node of a side
// on boundary number 2, zero momentum and the internal energy of the wall temperature at the
// stored density.
void setzwall(rt::fmat<double> U);

// Wall values in the solution array U (leading dimension the view's), a second way to the wall
// condition that no command takes: at every location of every vertex node of a side on
// boundary number 2, gas at rest at the wall temperature (solwall) with the pressure it had:
// the internal energy per unit volume stays, the density becomes rho T / TWALL.
void setzwnew(rt::fmat<double> U);

// The flow problem's coefficients at an interior point (XA, YA) of an element integral, the
// hook mcoeff of coeff_services(), in its arrays (as the element integrals read them: A11 .. C
// 4 x 4, equation by solution component; RH, RHX, RHY the loads). mcoeff chooses by ICONTROL:
// 2 the projection mcoeff4, 3 the projection mcoeff5, any other value the flow step mcoeffe.
// E is the element at the point (its solutions, shape functions, map and size).
// mcoeffe: one Taylor-Galerkin step from the element's old solution at the point:
// C = I, RH = U, RHX = DT F, RHY = DT G, the second-order term w AkAl (w = TGA, or tau DT of the
// streamline upwinding chosen by ISUPG 1 .. 4, with the element lengths it sets in celsize4;
// any other ISUPG ends the run, naming MCOEFF),
// the artificial viscosity, and for REYNOLD below 1.0E8 the viscous terms, implicit with the
// weight BETA. mcoeff4 and mcoeff5: C = I and RH = (m_x, m_y, n_x, n_y) or
// (rho_x, rho_y, E_x, E_y) of the new solution, the L2 projections of these derivatives;
// everything else 0.
void mcoeff(int MXEQNS, double XA, double YA, const ElementPoint& E, rt::fmat<double> A11, rt::fmat<double> A12,
            rt::fmat<double> A21, rt::fmat<double> A22, rt::fmat<double> B1, rt::fmat<double> B2, rt::fmat<double> D1,
            rt::fmat<double> D2, rt::fmat<double> C, rt::fvec<double> RH, rt::fvec<double> RHX, rt::fvec<double> RHY);
void mcoeffe(int MXEQNS, double XA, double YA, const ElementPoint& E, rt::fmat<double> A11, rt::fmat<double> A12,
             rt::fmat<double> A21, rt::fmat<double> A22, rt::fmat<double> B1, rt::fmat<double> B2, rt::fmat<double> D1,
             rt::fmat<double> D2, rt::fmat<double> C, rt::fvec<double> RH, rt::fvec<double> RHX, rt::fvec<double> RHY);
void mcoeff4(int MXEQNS, double XA, double YA, const ElementPoint& E, rt::fmat<double> A11, rt::fmat<double> A12,
             rt::fmat<double> A21, rt::fmat<double> A22, rt::fmat<double> B1, rt::fmat<double> B2, rt::fmat<double> D1,
             rt::fmat<double> D2, rt::fmat<double> C, rt::fvec<double> RH, rt::fvec<double> RHX, rt::fvec<double> RHY);
void mcoeff5(int MXEQNS, double XA, double YA, const ElementPoint& E, rt::fmat<double> A11, rt::fmat<double> A12,
             rt::fmat<double> A21, rt::fmat<double> A22, rt::fmat<double> B1, rt::fmat<double> B2, rt::fmat<double> D1,
             rt::fmat<double> D2, rt::fmat<double> C, rt::fvec<double> RH, rt::fvec<double> RHX, rt::fvec<double> RHY);

// The rule along a boundary side of order NORDS: for KINDS 1 .. 4 Gauss-Lobatto with NORDS + 1
// points (NORDS while cboint is set; a side left with one point takes the midpoint rule), for
// any other kind Gauss-Legendre with NORDS + 1 points. NINTB points XBND on [-1, 1], weights WBND.
void bointg(int NORDS, int KINDS, rt::fvec<double> XBND, rt::fvec<double> WBND, int& NINTB);

// The characteristic data of the normal inviscid flux at the primitive state W for the unit
// normal (XNORM, YNORM): the eigenvalues EIGV = (u_n - c, u_n, u_n, u_n + c), the right
// eigenvectors EIGR(k, .) and the left ones EIGL(k, .), so that sum_k EIGR(k, i) EIGV(k)
// EIGL(k, j) is the Jacobian of XNORM F + YNORM G and sum_k EIGR(k, i) EIGL(k, j) the identity.
void eigen(rt::fvec<const double> W, double XNORM, double YNORM, rt::fvec<double> EIGV, rt::fmat<double> EIGL,
           rt::fmat<double> EIGR);

// The symmetrising matrix of the estimators: symmetre with the same arguments.
void symmetr(rt::fvec<const double> U, rt::fvec<const double> UX, rt::fvec<const double> UY, rt::fmat<double> S,
             rt::fmat<double> S2, rt::fmat<double> S3);

// The boundary term of the projection problems: ATT, BT, PT, C zero over NREQNS x NREQNS and
// GT, G zero over NREQNS.
void bcoeff4(int NEL, int MXEQNS, int KINDS, int NRBND, double XA, double YA, double XNORM, double YNORM,
             double XTANG, double YTANG, const SidePoint& S, rt::fmat<double> ATT, rt::fmat<double> BT,
             rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G);

// The solid-wall term at the boundary point (XA, YA) of side S.IS of element NEL (boundary
// numbers 2 and 3), from the old solution of the side point S: the artificial
// viscosity's side term in PT; a momentum penalty 1/EPSPENAL in C (the normal momentum n n^T in
// inviscid flow, REYNOLD >= 1.0E8; both components in viscous flow); G = -DT (F n_x + G n_y),
// the explicit flux at the old state; in viscous flow the energy row replaced by the
// isothermal penalty towards rho TWALL / T_f. At an end of the side next to more of the same
// boundary the normal is bcoef1's averaged one. ATT, BT and GT are zero.
void bcwalle(int NEL, int MXEQNS, int KINDS, int NRBND, double XA, double YA, double XNORM, double YNORM,
             double XTANG, double YTANG, const SidePoint& S, rt::fmat<double> ATT, rt::fmat<double> BT,
             rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G);

// The open-boundary term (boundary number 1) with the side's own normal, from the old solution
// (and, for one term, the new) of the side point S: C the characteristic matrix
// sum_k EIGR(k, .) w_k EIGL(k, .) with w_k = ALPHA DT/2 EIGV(k) for an outgoing wave (EIGV >= 0),
// DT |EIGV(k)| for a subsonic incoming one (|u_n| <= c) and 1/EPSOPEN at supersonic inflow;
// G the explicit normal flux, the matching data (old state outgoing, inflovec's free stream
// incoming), for ALPHA != 1 the old-minus-new term TGA1 (U - UNEW)/DT, and in viscous flow
// DTSTEP times the normal viscous flux; PT the artificial viscosity's side term.
void bcopene(int NEL, int MXEQNS, int KINDS, int NRBND, double XA, double YA, double XNORM, double YNORM,
             double XTANG, double YTANG, const SidePoint& S, rt::fmat<double> ATT, rt::fmat<double> BT,
             rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G);

// The symmetry lines, with the side's own normal n, from the interior coefficients of mcoeffe at
// the side point S (whose shape values and coordinates are left copied in cmelem): C = -(n_x D1 + n_y D2),
// G = -(n_x RHX + n_y RHY) and, but for boundary number 5, PT = -(n . A . t). bcsyme1 (number 4)
// adds the penalty 1/EPSSYM on the normal momentum to C; bcsyme2 (numbers 5 and 6) prints, on
// its first call in the run, one line naming the variant of that call.
void bcsyme1(int NEL, int MXEQNS, int KINDS, int NRBND, double XA, double YA, double XNORM, double YNORM,
             double XTANG, double YTANG, const SidePoint& S, rt::fmat<double> ATT, rt::fmat<double> BT,
             rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G);
void bcsyme2(int NEL, int MXEQNS, int KINDS, int NRBND, double XA, double YA, double XNORM, double YNORM,
             double XTANG, double YTANG, const SidePoint& S, rt::fmat<double> ATT, rt::fmat<double> BT,
             rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G);

// The flow problem's boundary hook: ICONTROL 2 or 3 (the projections) bcoeff4, any other value
// bcoeff1, which chooses by the boundary number NRBND: 1 bcopene, 2 and 3 bcwalle, 4 bcsyme1,
// 5 and 6 bcsyme2, any other number no term (all six arrays zero).
void bcoeff(int NEL, int MXEQNS, int KINDS, int NRBND, double XA, double YA, double XNORM, double YNORM,
             double XTANG, double YTANG, const SidePoint& S, rt::fmat<double> ATT, rt::fmat<double> BT,
             rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G);
void bcoeff1(int NEL, int MXEQNS, int KINDS, int NRBND, double XA, double YA, double XNORM, double YNORM,
             double XTANG, double YTANG, const SidePoint& S, rt::fmat<double> ATT, rt::fmat<double> BT,
             rt::fmat<double> PT, rt::fmat<double> C, rt::fvec<double> GT, rt::fvec<double> G);

// The outward unit normal (RNX, RNY) of side IS (1: eta = -1, 2: xi = 1, 3: eta = 1, 4: xi = -1;
// any other IS is side 1) of element NEL at the side coordinate S (xi on sides 1 and 3, eta on
// 2 and 4), from the element map.
void outnorm(int NEL, int IS, double S, double& RNX, double& RNY);

// Value and derivatives of the bilinear part of the solution at the point (XI, ETA) of element
// NEL, for NREQNS components (at most four): UEL(k, i) the four vertex coefficients of component
// i, V, VX, VY the values and x, y derivatives of the four vertex functions at the point, BXX,
// BXY, BYX, BYY the element map's dx/dxi, dx/deta, dy/dxi, dy/deta there. CVECT the value,
// CVECTXI and CVECTETA the derivatives along the xi and eta directions, CVECT12 the mixed second
// derivative of the element's own bilinear field; CVECT11 and CVECT22 the differences of the
// derivatives across the opposite sides, taken in the neighbours from the new solution (cunew),
// where a side without a neighbour stands in with the element's own derivative at twice the
// weight. Traced as SOLEVAL2 (switch 1 or -NEL).
void solevalu2(int NREQNS, int NEL, double XI, double ETA, rt::fmat<const double> UEL, rt::fvec<const double> V,
               rt::fvec<const double> VX, rt::fvec<const double> VY, double BXX, double BXY, double BYX, double BYY,
               rt::fvec<double> CVECT, rt::fvec<double> CVECTXI, rt::fvec<double> CVECTETA, rt::fvec<double> CVECT11,
               rt::fvec<double> CVECT22, rt::fvec<double> CVECT12);

// The derived flow quantity ICASE at the point (XI, ETA) of element NEL with the state CVECT and
// its derivatives: 1 (and every code not listed) the Mach number, 2 the element's entry of the
// boundary-layer array (cadaptb; 0 while none lies in cwrksp), 3 the skin friction and 4 the
// heat flux at the wall side (boundary number 2), 5 .. 8 rho, u, v, p, 12 the temperature, 13 the
// viscous dissipation per unit internal energy; 9 .. 11 say "CALL TO A WRONG ROUTINE: USERFN !!!"
// and give 0. Codes 2 .. 4 at a point off the wall side give the value returned last; an element
// without a wall side gives, once per run, a message and a pause, and takes the normal (1, 0).
// The user variable RESCALE, when defined, rescales codes 1, 3 .. 8 and 12 (X = the value).
double userfn(int NEL, double XI, double ETA, rt::fvec<const double> CVECT, rt::fvec<const double> CVECTX,
              rt::fvec<const double> CVECTY, int ICASE);

// The side term of the artificial viscosity with the unit normal (NX, NY), added to PT: minus
// the normal-tangential component of artvisc's blocks at the state U, UX, UY (primitive W), on
// the map and size of the element E.
void bcside_artvisc(double XA, double YA, double NX, double NY, const ElementPoint& E, rt::fvec<const double> U,
                    rt::fvec<const double> UX, rt::fvec<const double> UY, rt::fvec<const double> W,
                    rt::fmat<double> PT);

// Installs the flow problem's coefficient hooks in coeff_services().
void install_flow_problem();  // also the stand-ins of flow_services() (step.hpp)

}  // namespace bostra
