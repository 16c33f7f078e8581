// The problem menus below the main menu, the module menu of a problem, and the boundary
// conditions of the customised problems.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// STANDARD: ELASTICITY or HEAT. Returns on END or when a replay was requested.
void standard();

// CUSTOM: the customised problems of "config.sys". Returns on END or on a replay.
void custom();

// The module menu of the chosen problem. Returns on END or on a replay.
void process();

// PARAMS of a standard problem.
void setparam();

// BCONDS of a customised problem, and its menu.
void setbcs();
void setbcs0();

// SOLVE of the module menu: the frontal solver, or the options of the iterative method, on
// the current mesh; the solution goes into the new solution array. Returns after one choice.
void solve(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// One solve: ICHOICE 1 the frontal solver, 3 the iterative method with the options stored in
// cslvdefs (and its report), any other value nothing.
void getsoln(int ICHOICE);

// What an iterative solve reached: converged (ICONV 1) after ITER restart cycles; UERR the
// norm of the correction a further block-Jacobi sweep would make to the solution and UREL that
// relative to the solution's norm; RSID the norm of the residual F - K U of the assembled
// element equations and RSIDR that relative to the load's norm (norms over the unknowns).
struct Solve3Result {
    int ICONV = 0;
    int ITER = 0;
    double UERR = 0;
    double UREL = 0;
    double RSID = 0;
    double RSIDR = 0;
};

// The iterative solve of the current problem into UNEW (cunew), from its content: restarted
// GMRES (at most MAXIT cycles, a line per cycle with IPRINT 1) over the block-Jacobi sweep in
// ordering IFGS (1 multiplicative, 0 additive), on subdomains the size of the elements made for
// it. Converged when the residual of the sweep's fixed-point system is EPS times that of the
// starting solution or of the zero solution, whichever is larger. The mesh must be of order 1
// (subdomain_order_fault).
void solve3(int IFGS, int MAXIT, double EPS, int IPRINT, Solve3Result& R);

}  // namespace bostra
