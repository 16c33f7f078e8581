// The state of the menu window: word 1 the choice picked last (0 none; -1, -2, -3 the HELP,
// HIST and END buttons), word 2 the first free row of the menu column, word 3 not used,
// word 4 the menu on the screen.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

struct Iwindo {
    rt::Arr1<int, 4> IWIN;
};
inline Iwindo iwindo;

}  // namespace bostra
