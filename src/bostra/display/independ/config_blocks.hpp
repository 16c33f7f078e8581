// What "config.sys" sets for the whole run: the kind of display, the X display node and the
// customised problems. The interaction mode is word 1 of cmode (window_blocks.hpp).
#pragma once

#include "bostra/database/dbase21/ceqsys.hpp"
#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

// 1 colour display (DISPLAY COLOR), 0 monochrome (DISPLAY MONO).
struct Machine {
    int MACHINE = 0;
};
inline Machine machine;

// The X display node named with NODE=: its 8-character word followed by four blanks, lower
// case; IDISP is 1 when a node is named.
struct Display {
    int IDISP = 0;
    rt::FText<12> NODE;
};
inline Display display;

inline constexpr int kMaxCustomProblems = 10;

// The customised problems: their names (the keywords of the CUSTOM menu), descriptions,
// numbers of equations, coupling matrices and symmetry flags.
struct Custo {
    int nstd = 0;   // number of standard problems (2)
    int ncust = 0;  // number of customised problems
    rt::Arr1<rt::Text8, kMaxCustomProblems> name;
    rt::Arr1<rt::FText<40>, kMaxCustomProblems> desc;
    rt::Arr1<int, kMaxCustomProblems> neq;
    rt::Arr3<int, kMaxCustomProblems, kMaxEquations, kMaxEquations> couple;  // couple(i, J, K): row J, column K of problem i
    rt::Arr1<int, kMaxCustomProblems> isym;
};
inline Custo custo;

}  // namespace bostra
