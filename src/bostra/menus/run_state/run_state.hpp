// bostra's run state (quenby's too): the registry of every global data block of the program,
// and the one call that puts them all back to their initial values.
#pragma once

#include "runtime/blocks.hpp"

namespace bostra {

// Every block of the program, by the name it has in the code.
const rt::BlockRegistry& run_state();

// Puts every block of the program back to the value it has when the program starts. The
// service tables and the installed profile stay as they are.
void reset_run_state();

}  // namespace bostra
