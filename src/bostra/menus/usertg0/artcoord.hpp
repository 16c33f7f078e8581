// The elements of a set laid out in the logical plane (artcoord), and the flow solution's
// perspective surface (mapc3dwr).
#pragma once

#include <span>

#include "ffld/cards.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// Asks for an element set ("SET ELSET=?", answered on a card with ELSET=name or number, which
// may carry the options CARRIES of the plot that asks for the layout and nothing else: the card
// is taken against them, and the plot reads them from it when it draws), makes it current
// and lays its elements out as axis-parallel rectangles: each initial element a unit square,
// each split halving one side; an element is anchored at its first vertex already placed.
// W1: the placed vertices, x and y of placing number m at W1(2m - 1), W1(2m) (room for N1).
// W2: for the k-th element of the set in walk order, x and y of its corners 1, 2, 4, 3 at
// W2(8 (k - 1) + 1 .. 8 k); LIST(k) its number (room for N2); NART the number laid out.
// A vertex on a constrained side is completed from the element's other corners. An element
// reached through no placed vertex after the first one is reported ("ERROR!!!") and starts a
// new layout at the origin. More elements than N2 or more vertices than N1 end the run.
void artcoord(rt::fvec<double> W1, int N1, rt::fvec<double> W2, int N2, rt::fvec<int> LIST, int& NART,
              std::span<const ffld::Option> CARRIES = {});

// The surface of component code ICOMP of U(LDU, *) over the active elements, in perspective, as
// the flow menus draw it. Options: DIVISION=n (0 on the first plot), FILL=ON|OFF, EYE=x,y,z,
// RD, ELSET=set, MIN=v, MAX=v, YMULT=f and TG=t (the stretch across the
// direction of slope t), ART and NOART (the artificial layout of artcoord), ZOO=x1,x2,y1,y2
// (the elements inside that window), and the frame's LASER: those the reader took of the current
// card (plotcards::kMapc3dwrOptions). The stretch, its factor and ART are kept.
void mapc3dwr(rt::fmat<const double> U, int LDU, int ICOMP);

}  // namespace bostra
