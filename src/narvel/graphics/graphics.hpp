// Graphics: the displays of the keyword loop.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// Whether a picture can be drawn now: a window or the raster is in use, the marker file
// "T4014" asks for the raster, or the display can be reached. Otherwise says what to do (set
// DISPLAY, or create "T4014" to draw to PostScript files only) and returns false.
bool screen_ready();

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
