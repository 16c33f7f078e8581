// The solution surface picture: the current solution on the mesh as a picture of small flat
// pieces (the toolkit of picture3d.hpp), coloured by the polynomial order of the elements or by
// level bands of one solution quantity, with element and node numbers, a movable point of view,
// zoom and pan, a cross-section and a choice of hidden elements.
//
// graphem is the entry (window kind, the piece lists, the top menu) and grsurfem one picture
// with its view menu; lsvisidsem lists the pieces and finlimsem finds the range of the shown
// quantity. graph, grsurf, lsvisids and finlims are their scalar twins: they show a solution
// with MAXEQNS real components per scalar (H1) degree of freedom, the shown number chosen from
// the components by soldis through csoldis.
//
// The piece code (graphmod IGTRCU) of the surface picture: element number * 1000 (on the one
// piece per element that carries the element's label) + order colour * 10 (0 for a piece that
// faces away) + edge bits (1: corner 1 to 2, 2: corner 2 to 3, 4: corner 3 to 1) for the piece
// edges on the element's border. IGTRNO holds the node number to write on the piece (colouring
// by order) or 100 F + C: the piece's strips are F + 1 to F + C (colouring by levels); a strip
// is a triangle of the part of the piece above one level, the strips of a piece in increasing
// level interval, IGSTR the interval's class (0 below the lowest level, NUMLEV + 1 above the
// highest). Painted in their order, a piece's strips leave every point in the colour of the
// band that holds the quantity there.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// The most levels of a solution picture (SOLEV holds one value more).
inline constexpr int kMaxSurfaceLevels = 160;
// The most strips of one piece that IGTRNO can carry.
inline constexpr int kMaxPieceStrips = 99;
// The most elements that can stay visible (option 8).
inline constexpr int kMaxStayVisible = 10;

// Working storage of the listing, with what a listing leaves for its caller: the levels of the
// last solution picture, the box of the listed pieces (rotated coordinates) and whether the
// lists were found full (FULL) or a piece had more strips than it can carry (CAPPED).
struct Clsvisid {
    rt::Arr1<double, kMaxSurfaceLevels + 1> SOLEV;
    rt::Arr1<double, 3> XMIN;
    rt::Arr1<double, 3> XMAX;
    int FULL = 0;
    int CAPPED = 0;
};
inline Clsvisid clsvisid;

// The settings of one picture that its options read: the numbers of the elements to stay
// visible and the point of the section plane (frame order).
struct Cgrsurf {
    rt::Arr1<int, kMaxStayVisible> IGV;
    rt::Arr1<double, 3> XCL;
};
inline Cgrsurf cgrsurf;

// ---- Entries -------------------------------------------------------------------------------

// Asks the kind of window ("PLEASE SELECT KIND OF WINDOW FOR GRAPHICS"), opens it (initwin),
// holds the piece lists and runs the menu "GRAPH: SELECT:" (0 returns, 1 a surface picture)
// until RETURN; the lists are freed on leaving.
void graphem();
// The same with the scalar picture grsurf.
void graph();
// One surface picture of the solution and its view menu (options 0 to 11).
void grsurfem();
// The same with the scalar listing lsvisids; the quantity is csoldis.
void grsurf();
// Rebuilds gtransf words 1-6 from the viewing direction D in words 7-9 (normalised in place):
// words 1, 3, 5 hold the picture's horizontal PM, words 2, 4, 6 its vertical PN, both unit
// vectors perpendicular to D and to each other (the picture coordinates of the three axes).
// A zero D is refused with a message and changes nothing.
void gproj();

// ---- Listing -------------------------------------------------------------------------------

// Lists the pieces of the surface picture of the electromagnetic solution: NUMLEV = 0 colours
// by order, NUMLEV >= 1 by NUMLEV levels of quantity ICOMP (1, 2 the components of E, 3 the
// multiplier p; positive the real part, 0 and negative the imaginary part; any magnitude but
// 1 and 3 the second component). Writes "lsvisidEM, idbg1=" and pauses on every call. Fills
// the lists, gparams word 1, gscale2 words 2-7 (extent and centre of the listed pieces) and
// 21-26 (the model box), and orders the pieces (sortz). A full list stops the listing with
// one message; what fits is drawn.
void lsvisidsem(int NUMLEV, int ICOMP);
// The scalar twin: no opening line, no pause; csoldis selects the shown number.
void lsvisids(int NUMLEV);
// The range of quantity ICOMP sampled on the lattice of step 0.1 in every active element,
// divided into NUMLEV equal intervals: SOLEV(1) the minimum to SOLEV(NUMLEV + 1) the maximum.
// A range below 1e-7 is widened by 5e-8 on each side. Another element type than "trian" or
// "quadr" ends the run ("wrong element type").
void finlimsem(int NUMLEV, int ICOMP, rt::fvec<double> SOLEV);
// The scalar twin: the shown number of csoldis.
void finlims(int NUMLEV, rt::fvec<double> SOLEV);

}  // namespace narvel
