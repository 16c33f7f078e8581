// The element error loop of the flow adaptation, shared by the programs' errestbj: each
// program's version differs only in the trace line it writes after every element.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// The line written after the estimate of one element: NRELEM active elements, IEL the loop
// count (1 to NRELEM), NEL the element number, ERROR its estimate.
using ElementErrorTrace = void (*)(int NRELEM, int IEL, int NEL, double ERROR);

// Sets the step constants of DT, BETA and ALPHA for the estimators (and NREQNS = 4 for the
// compressible-flow coefficients), then estimates the error of every active element into W
// (by storage row), writing TRACE after each.
void element_errors(rt::fmat<double> UOLD, rt::fmat<double> UNEW, rt::fvec<double> W, ElementErrorTrace TRACE);

}  // namespace bostra
