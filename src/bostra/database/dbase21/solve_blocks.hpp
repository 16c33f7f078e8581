// The solver blocks of the SOLVE module and the node routines: the stored options of the
// iterative method, the node routines' second-array flag, and the time of the last solve.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// The options of the iterative method: ISLV(1) = 1, ISLV(2) the method (1 BLOCK-JAC, 2 GAUSS),
// ISLV(3) MAXIT, ISLV(4) ACCEL, ISLV(5) FREQ, ISLV(6) the print flag (1 PRINT, 0 NO-PRINT),
// ISLV(7..10) unused; RSLV(1) EPS, RSLV(2..10) unused.
struct Cslvdefs {
    rt::Arr1<int, 10> ISLV;
    rt::Arr1<double, 10> RSLV;
};
inline Cslvdefs cslvdefs;

// 1: the node routines also fill the second solution array (UNEW) with the values of new
// degrees of freedom; otherwise only the first. The SOLVE module sets 0.
struct Cdec {
    int IDEC = 0;
};
inline Cdec cdec;

// The time of the last solve of the SOLVE module (its own word: the flow solver's time and
// time step are not touched).
struct Csoltime {
    double TSOLVE = 0;
};
inline Csoltime csoltime;

}  // namespace bostra
