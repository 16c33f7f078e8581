// The older interactive h-adaptation step of the flow run (flow_services().adapth).
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// One h-adaptation of the flow mesh with thresholds asked at the terminal: the indicator step
// (postproc into cpost), the vertex repair of UNEW and UOLD, the element errors (errestbj into
// cwrksp, the largest replaced by the second largest), the error displays ("DISPLAY ERRORS ?
// (IWS = 0/1"), A1 and A2; families whose error is below A1 ERRMAX are unrefined, elements
// whose error is above A2 ERRMAX refined into four, after the list displays and the question
// "MODIFY A1,A2 or RE-UNREFINE, IWS=1/2" (1 asks again from the error displays); then the
// smoothing, "THE FINAL MESH..." and the post-processing menu (flow_services().postldem).
// More than 4000 elements to refine end the run in ADAPT. The leading dimension is the views'.
void adapth(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// One entry of a refinement list, 100 x element + kind: nothing when the element is refined
// already; kind 0 refines it into four, each new element getting half its error; kind 1 or 2
// cuts it in that direction, each son getting its error over 1.41 (single precision).
void adapth_refine_entry(int ENTRY, rt::fmat<double> UOLD, rt::fmat<double> UNEW);

}  // namespace bostra
