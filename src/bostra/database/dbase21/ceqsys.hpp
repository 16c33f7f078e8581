// The problem in hand: the interaction mode and the current problem, and its equation system
// (the number of equations, the coupling of the equations and the symmetry flag handed to the
// frontal solver). main and the problem menus set them; every layer down to the data base's
// STORAGE menu reads them.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// Interaction mode and current problem.
struct Cmode {
    int MODE = 0;   // 1 = MENU mode, 0 = COMMAND mode
    int ICUST = 0;  // 1 when the current problem is a customised one
    int IPROB = 0;  // problem index within its class
    int NPROB = 0;  // problem number
};
inline Cmode cmode;

inline bool menu_mode() { return cmode.MODE == 1; }

inline constexpr int kMaxEquations = 4;

struct Ceqsys {
    int NREQNS = 0;     // number of equations, 1 to 4
    int MAXNREQNS = 0;  // the problem's maximum number of equations
    rt::Arr2<int, kMaxEquations, kMaxEquations> icoupl;  // 1 where equation i is coupled to equation j
};
inline Ceqsys ceqsys;

// The problem's symmetry flag, handed to the frontal solver (1 symmetric).
struct Csymet {
    int ISYM = 0;
};
inline Csymet csymet;

}  // namespace bostra
