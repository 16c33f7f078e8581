// The POST module of the module menu.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// Post-processing of the old and the new solution (leading dimension ICOLU).
void post(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

}  // namespace bostra
