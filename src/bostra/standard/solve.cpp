// solve: the SOLVE module (not built yet).
#include "bostra/standard/standard.hpp"
#include "runtime/units.hpp"

namespace bostra {

// The SOLVE module is not part of this build yet.
void solve(rt::fmat<double> /*UOLD*/, rt::fmat<double> /*UNEW*/) { rt::term_write(" SOLVE: THE SOLVE MODULE IS NOT BUILT YET"); }

}  // namespace bostra
