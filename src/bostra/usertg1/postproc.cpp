// postproc: the first part of every h-adaptation step of the flow run.
#include "bostra/usertg1/flow_post.hpp"
#include "bostra/usertg1/step.hpp"

namespace bostra {

namespace {

// The directional indicator step (two gradient projections compared per element along the
// element's two directions, into POST) is switched off: with this switch at 0 the routine only
// refreshes the step constants.
constexpr int kPostprocIndicatorStep = 0;

}  // namespace

void postproc(rt::fmat<double> /*UOLD*/, rt::fmat<double> /*UNEW*/, rt::fvec<double> /*POST*/) {
    // The estimators that follow work with the constants of the last flow step.
    set_step_constants();
    // The indicator step is off: UOLD, UNEW and POST are left as they are.
    if constexpr (kPostprocIndicatorStep == 0) return;
}

}  // namespace bostra
