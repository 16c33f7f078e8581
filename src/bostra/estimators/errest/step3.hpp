// The test time step of the error estimators.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// Compares estimated element errors with the change of one Euler stage of the flow step. Reads
// the estimates from the file asked at "SET NFILE = ?" (one line per active element: its row,
// the estimate and four numbers not used); a file that is missing, short or unreadable, or that
// names a row outside 1 .. 8000, is reported and nothing else happens. Otherwise: the
// post-processing menu on (UNEW, UOLD), UNEW copied into cuold2, the frontal solve of the Euler
// stage (control 1, ceuler 0, NREQNS 4) into cunew, the menu again; then for each active element
// of the set asked at "set elset = ? " its error ERR (the change measured in the energy norm
// of the old state), the effectivity EFF = estimate / ERR (0 when ERR is 0), the totals ERRT,
// ERRINDT, EFFINDEX and the spread SIGMA (formed only when ERRT is positive), the displays of
// IWS 1 to 3, and the results written to a second file, one line "(1x,i5,5e12.4)" per active
// element (ERR and EFF 0 outside the set). The leading dimension is the views'.
void step3(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

}  // namespace bostra
