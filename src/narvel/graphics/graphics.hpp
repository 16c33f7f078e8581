// Graphics: the displays of the keyword loop.
#pragma once

namespace narvel {

// The mesh (keyword MESH).
void meshdisp();
// A contour map of one solution component (keyword TWODIM); options from the current card.
void mapcnc();
// A perspective view of one solution component (keyword TRIDIM); options from the current card.
void mapc3d();

}  // namespace narvel
