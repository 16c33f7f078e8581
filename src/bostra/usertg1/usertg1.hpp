// The flow solver's entry from the module menu and the menu it adds to the menu table.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// EXECUTE of the module menu: the flow solver on the old and the new solution.
void execute(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// Registers menu 65, the mesh menu of the customised problems, and closes the table of
// pre-defined menus at 100 menus.
void cusmen();

}  // namespace bostra
