// The flow run's hand-driven tools between its steps: the boundary-layer adaptation, the
// refinement in a box, the element indicators and the first part of an h-adaptation step with
// its two-grid indicator step.
//
// Solution arrays are views of (LDIM, 4) arrays, column k the k-th flow variable (density,
// x momentum, y momentum, total energy); LDIM is the view's leading dimension. Per-element
// results are filed by the element's row of celem (findno).
#pragma once

#include <span>

#include "ffld/cards.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The flow at the middle of the wall side of an element (the first side on boundary number 2),
// from the four vertex values of each component of UNEW.
struct WallPoint {
    int S = 0;                           // the wall side, 0 when the element has none
    double XI = 0, ETA = 0;              // the point in master coordinates
    double XXI = 0, XETA = 0, YXI = 0, YETA = 0;  // dx/dxi, dx/deta, dy/dxi, dy/deta there
    double RNX = 0, RNY = 0;             // the unit normal into the element
    double RHO = 0, U = 0, V = 0, E = 0; // density, velocity, total energy per volume
    double THETA = 0, RMU = 0, RLAM = 0, RKAPPA = 0;  // temperature, viscosities, conductivity
    double TAUT = 0;                     // the wall shear (traction along (-RNY, RNX))
    double Q = 0;                        // the wall heat flux into the element's normal
    rt::Arr2<double, 2, 9> XNOD;         // the element's nodes
    rt::Arr2<double, 4, 4> UEL;          // vertex value i of component k at (i, k)
    rt::Arr1<double, 4> PHI, PHIX, PHIY; // the vertex functions and their x, y derivatives
    rt::Arr1<double, 4> CVECT, CVECTX, CVECTY;  // the state and its x, y derivatives
};

// The wall-point evaluation of element NEL on UNEW; P.S = 0 (nothing else set) for an element
// without a wall side.
void adaptb_wall(int NEL, rt::fmat<const double> UNEW, WallPoint& P);

// The boundary-layer adaptation: the wall shear and heat-flux indicators of the wall elements
// (cwrksp words NO, 8000 + NO, 16000 + NO, 24000 + NO: max(I1, I2), I1, I2 and the direction
// indicator), the dialogue of thresholds and displays, and the refinement of the chosen wall
// elements (both arrays carried along). Returns when "FURTHER REFINEMENTS ? IWS=0/1" is
// answered with anything but 1. An answer 0 at "IWS=1,...,4" leaves cadaptb as it was; an
// answer outside 0 .. 4 is asked again. At most 1000 candidates are kept.
void adaptb(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// The refinement in a box of the artificial coordinates of an element set: break, enrich,
// unrich or unrefine the elements inside the box and a level window, or look at the mesh,
// until IACT is not one of 1 .. 3, 5, 6. Works on cuold and cunew.
void testep4();
// The card of testep4's bounds ("SET NEW VALUES IF IT IS REQUIRED...", before a break, an
// enrichment or an unrefinement): any of XMIN=, XMAX=, YMIN=, YMAX=, LEVMIN=, LEVMAX=. A deck
// reaches it in the flow run (EXECUTE) restarted from a dump: IANS=1, then IREFIN=1 (or INIREF=1
// on a fresh start), answered at "SET ELSET=?" and "SET IACT:" with IACT=1, 2 or 6.
std::span<const ffld::CardShape> testep4_cards();

// The density gradient indicator of element NEL: sqrt of the integral of |grad rho|^2 times
// HMAX^2 / P^2 (HMAX the longest straight side, P the middle node's order, at least 1).
void errind(int NEL, double& ERROR, rt::fmat<const double> U);

// The internal-energy gradient indicator of element NEL and its parts along the element's two
// directions: ERR = sqrt(H1^2 + H2^2) sqrt(A1 + A2), ERR1 = H1 sqrt(A1/H2), ERR2 = H2
// sqrt(A2/H1), A1 and A2 the integrals of the squared derivatives along t1 and t2.
void errindxy(int NEL, double& ERR, double& ERR1, double& ERR2, rt::fmat<const double> U);

// The per-vertex weighted residual and entropy integrals V(4, 9) of element NEL, for the state
// THETA U5 + (1 - THETA) U4 with the time derivative (U3 - U4)/DT.
void indicat(int NEL, rt::fmat<double> V, rt::fmat<const double> U3, rt::fmat<const double> U4,
             rt::fmat<const double> U5, double THETA);

// The nine indicators of element NEL at its centre (UA the old solution, UB the new): VAL =
// (TAU, NUA/SP^2, KMAX/SP^2, the interpolation error along t2, the entropy production of the
// stabilisation and of the natural viscosity, the Mach number, the dissipation, the
// substantial derivative of the entropy). Asks "DIRIND BASED ON 1/2 DERIVATIVES, IWS=1/2 ?"
// once per run. Leaves IVISCFL at 310.
void indicators(int NEL, rt::fvec<double> VAL, rt::fmat<const double> UA, rt::fmat<const double> UB);

// The squared second derivatives along the element's two directions of the fields whose
// projected gradients are columns (1, 2) and (3, 4) of U: ERR1(1..2) along t1 times H1^4,
// ERR2(1..2) along t2 times H2^4; words 3 and 4 are 0. Asks its derivative question once per
// run.
void inddir(int NEL, rt::fvec<double> ERR1, rt::fvec<double> ERR2, rt::fmat<const double> U);

// The first part of an h-adaptation step: the step constants of DT, BETA and ALPHA. While
// cpostproc.ISTEP is 1 (never in a run) it then runs the two-grid indicator step into VAL (by
// row of celem), with UNEW restored on return.
void postproc(rt::fmat<double> UOLD, rt::fmat<double> UNEW, rt::fvec<double> VAL);

}  // namespace bostra
