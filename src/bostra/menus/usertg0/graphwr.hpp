// graphwr: the flow mesh plot, the picture of the flow mesh menu.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// The active elements of the current set filled in the colours of their node orders (on a
// colour display) and outlined; with ICOMP not 0 the contour lines of that component code of
// UNEW(ICOLU, *); NODLAB 1 the node numbers, ELELAB 1 the element numbers. IPLOT is not used.
// Options of the current card: ZOOM (second plot on), DIVISION=n, LEVEL=n, RESET (also ICOMP :=
// 0), YMULT=f and TG=t (a stretch by f across the direction of slope t; kept), ART and NOART
// (the artificial layout of the elements; kept), ZOO=x1,x2,y1,y2 (the elements inside).
void graphwr(int IPLOT, int NODLAB, int ELELAB, rt::fmat<const double> UNEW, int ICOLU, int& ICOMP);

}  // namespace bostra
