// execute: the flow solver (not built yet).
#include "bostra/usertg1/usertg1.hpp"
#include "runtime/units.hpp"

namespace bostra {

// The flow solver is not part of this build yet.
void execute(rt::fmat<double> /*UOLD*/, rt::fmat<double> /*UNEW*/) { rt::term_write(" EXECUTE: THE FLOW SOLVER IS NOT BUILT YET"); }

}  // namespace bostra
