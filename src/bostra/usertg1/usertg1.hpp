// The flow run: its entry from the module menu, the menu it adds to the menu table, the flow
// parameters it asks for and the initial flow state of the mesh.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// EXECUTE of the module menu: the flow solver on the old and the new solution.
void execute(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// Registers menu 65, the mesh menu of the customised problems, and closes the table of
// pre-defined menus at 100 menus.
void cusmen();

// Asks the flow parameters, one card each, and fills cmat2, cmat21, cshock, cshockr and, when
// the ITIP card is 1, the tip box ctip (otherwise ctip keeps what it held). REYNOLD, RMACH and
// THETAINF must be above 0: a smaller value is refused (asked again at the terminal, the end of
// a deck run). matcone must have run.
void matconv();

// The initial flow state in UOLD and UNEW (leading dimension ICOLU): at every vertex node of the
// active elements the inflow state (inflovec), its momenta scaled by the user variable ALPHA
// when the evaluator holds one; every further degree of freedom zero, so that the state is the
// bilinear interpolant of the vertex values. Then the wall condition on UNEW (setzwall); UOLD
// keeps the inflow state at the wall.
void initcon(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

// The wall condition of the initial state on U: at every location of every vertex node of a side
// on boundary number 2, zero momentum and the internal energy of the wall temperature at the
// stored density.
void setzwall(rt::fmat<double> U);

}  // namespace bostra
