// Graphics: the displays of the keyword loop.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// The mesh (keyword MESH).
void meshdisp();
// A contour map of one solution component (keyword TWODIM); options from the current card.
void mapcnc();
// A perspective view of one solution component (keyword TRIDIM); options from the current card.
void mapc3d();
// The post-processing menu of the three pictures (TWODIM, TRIDIM, MESH) until END.
void postldem();
// The element value map: VAL(k) is the value of element k of the walk (the order of nelcon
// from element 0); the options come from a card read from the terminal.
void diserr(rt::fvec<const double> VAL);

}  // namespace narvel
