// Graphics: the displays of the keyword loop.
#pragma once

namespace narvel {

// The mesh (keyword MESH).
void meshdisp();
// A contour map of one solution component (keyword TWODIM); options from the current card.
void mapcnc();
// A perspective view of one solution component (keyword TRIDIM); options from the current card.
void mapc3d();
// The post-processing menu of the three pictures (TWODIM, TRIDIM, MESH) until END.
void postldem();

}  // namespace narvel
