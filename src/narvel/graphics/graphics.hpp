// Graphics: the displays of the keyword loop.
#pragma once

#include <span>
#include <string_view>

#include "runtime/farray.hpp"

namespace narvel {

// An option that a picture takes from its card: its name and the number of values after it.
struct CardOption {
    std::string_view name;
    int values;
};

// The options of the picture of keyword loop choice ICHOICE (1 MESH, 2 TWODIM, 3 TRIDIM), LASER
// among them; none for another choice.
std::span<const CardOption> picture_options(int ICHOICE);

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
