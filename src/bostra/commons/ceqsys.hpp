// The equation system of the current problem: the number of equations, the coupling of the
// equations and the symmetry flag handed to the frontal solver. The problem menus set them.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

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
