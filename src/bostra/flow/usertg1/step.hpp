// The time step of the flow run: the Taylor-Galerkin step with its solvers, the global time
// step of a CFL condition, the operations over the degree-of-freedom locations of the active
// nodes (the node walk of dbutil2) and the convergence tests printed after each step.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// One time step: the step weights from DT, BETA and ALPHA, UNEW copied into UOLD, TIME
// advanced by DT and printed, then the linear system solved into UNEW: ISOLVER 1 with the
// frontal solver (always unsymmetric, whatever the problem's symmetry flag), 2 with the
// iterative solver to the relative accuracy GMRESEPS (the subdomains are generated first on
// the first such step of the run and whenever the mesh has changed since), any other value
// not at all (UNEW keeps the copied state). Both solvers are handed UOLD and UNEW: their
// element matrices read the two states, and the new state is written into UNEW.
void step2(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ISOLVER, double GMRESEPS);

// The step constants of DT, BETA and ALPHA: DTSTEP = DT, DTBETA = DT BETA, DTBETA1 = DT BETA1,
// DTSQ2 = DT^2/2, TGA = DTSQ2 ALPHA, TGA1 = DTSQ2 (1 - ALPHA).
void set_step_constants();

// The global time step DTMAX for the state USOL under the Courant number CFL: the smallest
// CFL min(DL1/EIGMAX1, DL2/EIGMAX2) over the Gauss points of the active elements (1.0E30 for a
// mesh without one). Traced under TIMESTEP (with the local Courant numbers and streamline
// weights shown on request) and TIMESTE1 (the values at every point).
void timestep(double CFL, rt::fmat<const double> USOL, double& DTMAX);
// The same step, without traces: what CFL gives on the mesh in memory for the state USOL.
double cfl_time_step(double CFL, rt::fmat<const double> USOL);

// UNEW = (UNEW + UOLD)/2 on components 1..NREQNS at every location of the active nodes.
void transfa(rt::fmat<const double> UOLD, rt::fmat<double> UNEW);

// Y(L, Ik) = X(L, k) at every location of the active nodes, for each k = 1..4 with Ik > 0.
void scopyds(rt::fmat<const double> X, rt::fmat<double> Y, int I1, int I2, int I3, int I4);

// The change between UOLD and UNEW over the locations of the active nodes and components
// 1..NREQNS: NCOUNT the changes above EPSCON, DIFFMAX the largest change, reached first in
// element NELNUM, DIFFTOT their sum. cpreso's NEL ends at the last element walked. Traced under
// TESTCON, with the worst element shown on request.
void testcon(rt::fmat<const double> UOLD, rt::fmat<const double> UNEW, double EPSCON, int& NCOUNT, double& DIFFMAX,
             double& DIFFTOT, int& NELNUM);

// The skin-friction monitor on UNEW: STRESSMAX the largest -2 TAUW at the middle of side 1 of
// the wall elements (boundary number 2) whose first vertex lies at x >= 1.44 (0 when there is
// none), with the element's full expansion; DIFFSTRESS its change since the previous call.
// Traced under TESTCONS.
void testcons(rt::fmat<const double> UNEW, double& DIFFSTRESS, double& STRESSMAX);

// The flow run's services (flow_services()) that the flow run owns: the subdomain generator,
// the iterative solver and the staleness query. The displays and plots are their owners'.
void install_flow_services();

}  // namespace bostra
