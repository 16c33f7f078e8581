// Read-only structural queries of the mesh: traversal of the active elements, families,
// ancestors, orders, neighbours across refinement levels, position of an element inside its
// initial element and its figure, and side orientations. Element numbers are slot numbers.
// Arrays are views over the caller's storage that carry their extents.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// NELNEW = the next active element after NEL (NEL = 0: the first), root by root in natural
// order or in the user order of the initial elements, depth first inside a root. Past the last
// element: a warning, NELNEW unchanged.
void nelcon(int NEL, int& NELNEW);

// The same walk taken cyclically over the initial elements (never ends); NEL0 >= 1.
void nelcon_mod(int NEL0, int& NELNEW);

// NBROS(1..4) = the sons of NEL's father, NRBROS their number, IPOS NEL's position among them
// (all 0 for an initial element).
void faminf(int NEL, rt::fvec<int> NBROS, int& NRBROS, int& IPOS);

// NELA = the initial element NEL descends from, NLEV the generations between them.
void findan(int NEL, int& NELA, int& NLEV);

// NORDER = the orders at the mid-side places and the middle place (triangle 4, quadrilateral 5
// entries, the last one a quadrilateral's code ph * 10 + pv).
void findap(int NEL, rt::fvec<int> NORDER);

// NORD = the middle-node order that applies along side NSIDE.
void findp(int NEL, int NSIDE, int& NORD);

// For each side k: NEIG(1..2, k) the elements across it in the order met along NEL's side
// (2 x 4, a same-size or bigger neighbour listed twice, a bigger one negative, 0 on the
// boundary) and NSIDE(k) the side number they see.
void neigbr(int NEL, rt::fmat<int> NEIG, rt::fvec<int> NSIDE);

// Triangle: XLOC(1..3, 1..3) (3 rows) = the barycentric map from NEL to its initial element.
// Quadrilateral: XLOC rows 1-2 of columns 1-4 hold on entry the reference vertices of the
// initial element and on return those of NEL.
void locatel(int NEL, rt::fmat<double> XLOC);

// NICK = figure * 10 + 1 (triangle) or + 2 (quadrilateral); XSUB(1..2, 1..3 or 4) = NEL's
// vertices in the figure's reference coordinates (2 rows).
void refel(int NEL, int& NICK, rt::fmat<double> XSUB);

// NORIENT = +1 or -1, the orientation of side NSIDE of NEL.
void findord(int NEL, int NSIDE, int& NORIENT);

}  // namespace narvel
