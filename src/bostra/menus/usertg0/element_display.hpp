// What the element displays (diserr, diserr1, diserr2) share: the nine nodes of an element in
// real or artificial coordinates, the zoom test, the element's outline with its curved sides,
// and the painting of one element.
#pragma once

#include <string_view>

#include "runtime/farray.hpp"

namespace bostra {

using DisplayNodes = rt::Arr2<double, 2, 9>;
// The closed outline of an element: at most 4 sides of 9 points each, and the closing point.
using DisplayOutline = rt::Arr2<double, 2, 40>;

// The nine nodes of the K-th element laid out by the artificial coordinates (cdiserr1w): its
// corners, the middles of its sides and the mean of its corners.
void display_art_nodes(int K, DisplayNodes& XY);

// The zoom window x1..x2, y1..y2 of a display; an element is kept when vertex 1 is not left of
// x1 or below y1, vertex 2 not right of x2 and vertex 3 not above y2, within TOL.
struct DisplayZoom {
    bool on = false;
    double X1 = -1.0e10, X2 = 1.0e10, Y1 = -1.0e10, Y2 = 1.0e10, TOL = 0;
    bool inside(const DisplayNodes& XY) const;
};

// The options of a display are those the reader took of the current card (ffld::taken()): the
// card of the answer or the menu line that asks for the display declares them (the display's
// group in bostra/display/window/plot_cards.hpp).

// ZOO=x1,x2,y1,y2 (the word KEY) of the current card with tolerance TOL, after "ZOOMING WITH: "
// and the window is written; off when the card has no KEY.
DisplayZoom display_zoom(const char* KEY, double TOL);

// The number of option KEY on the current card into V; false without it.
bool display_value(std::string_view KEY, double& V);

// The set of ELSET= on the current card becomes current (fset; an unknown one is said there and
// leaves set 1); set 1 without it.
void display_elset();

// The closed outline of element NEL of nodes XY, from vertex 1 round to vertex 1: straight
// sides (mid-side order at most 1) by their end vertex, curved ones through quaint. Returns the
// number of points, the closing one included.
int display_outline(int NEL, const DisplayNodes& XY, DisplayOutline& OUT);

// Paints element NEL of nodes XY: on a colour display (machine 1) its outline filled in colour
// ICOL, else the number ICOL at its middle node in text colour ITEXT; then the outline.
void display_element(int NEL, const DisplayNodes& XY, int ICOL, int ITEXT);

// LEVEL=n of the current card into NLEVEL (the integer part); outside 1..49, the room of the
// band table, WHO writes a message and takes 13. NLEVEL is unchanged without LEVEL.
void display_levels(const char* WHO, int& NLEVEL);

// The margin factor of the window: 1.1 (single precision), or 1.1/r with REDUCE=r (r > 0).
double display_margin();

// The world window cxmin: the box XMIN..XMAX, YMIN..YMAX widened by F about its middle.
void display_window(double XMIN, double XMAX, double YMIN, double YMAX, double F);

}  // namespace bostra
