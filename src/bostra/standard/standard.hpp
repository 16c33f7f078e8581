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

// One solve: ICHOICE 1 the frontal solver, 3 the iterative method (not available: one error
// line, nothing changes), any other value nothing.
void getsoln(int ICHOICE);

}  // namespace bostra
