// The flow adaptation's error estimation driver and its error display.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// The error of every active element of the flow solution UNEW (UOLD the previous time level;
// the leading dimension is the views'), stored in W at the element's row of celem: derives the
// time-step constants from DT, BETA and ALPHA, takes NREQNS 4 for the flow step (ICONTROL 1),
// then for each active element in tree order the estimate of cerrestbj's method and the line
// "iel,error = " with the loop position and the error. Words of W at other rows keep their
// values. Method 3 ends the run ("ERRESTBJ: NEEDS MODIFICATION - UNEW2 !!!").
void errestbj(rt::fmat<double> UOLD, rt::fmat<double> UNEW, rt::fvec<double> W);

// The colour display of an adaptation decision: every element of the current set in colour 1,
// then the NRE refinement entries of LISTRE (100 x element + kind) in the colour of their kind,
// then the families of the NUN unrefinement entries of LISTRUN (the four grandsons of a
// positive father in colour 12, the two sons of a negative one in 16), each with its outline.
// Options of the current card: LEVEL=, ELSET=, YMULT=, TG=, ART, NOART, ZOOM=x1,x2,y1,y2;
// TG, the stretch and ART are kept for later calls (cdiserr1).
void diserr1(rt::fvec<const int> LISTRUN, int NUN, rt::fvec<const int> LISTRE, int NRE);

// Installs errestbj, diserr1, adaptb, testep4 and postproc into the flow run's services (with the
// flow run's own post-processing menu in place of the older one while that is missing), errind
// into estimator_plot_services(), and stand-ins for the entries of estimator_plot_services()
// that nobody has installed.
void install_usertg0_services();

}  // namespace bostra
