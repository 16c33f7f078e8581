// Routines that stand in for work this program does not do: each writes one line naming
// itself on the terminal and waits for the operator (a line from the terminal).
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

void setbcs1();    // BCONDS of ELASTICITY
void setbcs2();    // BCONDS of HEAT
void setparam1();  // PARAMS of ELASTICITY
void setparam2();  // PARAMS of HEAT
void adapt();      // ADAPT of the module menu

// Save and restore of a window area by the X device (the corners in pixels, not used).
void xgsave(int IX1, int IY1, int IX2, int IY2);
void xgrest(int IX1, int IY1, int IX2, int IY2);

// The error option of POST: a solution array and its leading dimension.
void pickest(rt::fmat<double> U, int LDU);

// A plot routine nothing calls.
void pfactor(double F);

// Does nothing; nothing calls it.
void fake0001();

}  // namespace bostra
