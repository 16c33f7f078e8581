// The annotation of the plots: round value ranges (opscal), the compact number text of every
// scale and legend (fmt), the colour-level key of the maps (mdrsca), the ruled axes of the
// curve plots (xdrsca), the key of the eight order colours of the mesh plots (gdrsca), the
// legend list and its box (flegen, legend), the title block (mdrtit), and two element tests
// (inwind, decodn).
//
// Positions are window percentages (hundredths of the window height, y up). Everything is
// drawn with the plot layer's primitives, so on the screen, into the PostScript file, or both.
// The keys follow the layout of setscale (iscale word 7): 0 a strip below the plot, 1 a column
// at its left.
#pragma once

#include <string_view>

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

// VALUE / SCALE in the shortest of an integer, fixed-point or exponent form: the number in
// the first columns of STR (at most 9, or 11 for the exponent form), blanks after it.
void fmt(rt::Text80& STR, double SCALE, double VALUE);
// Widens XMIN..XMAX to whole multiples of a round step (a mantissa 1, 1.25, 1.5, 1.75, 2, 2.5,
// 3, 3.75, 5, 6.25, 7.5 or 10 times a power of ten) near (XMAX - XMIN) / N; N becomes the
// number of steps. A range narrower than 1E-6 of its magnitude is left alone.
void opscal(double& XMIN, double& XMAX, int& N);
// The colour-level key of N bands between the N + 1 levels LEV(1..N+1): bands in colours 1 to
// N (ICOLOR 1) or all in colour 1, five labels, and the common power of ten of the labels.
void mdrsca(rt::fvec<const double> LEV, int N, int ICOLOR);
// The x and y axes of the world window cxmin with NX and NY intervals (1 to 49; another number
// draws 13): ticks, five labels each, the common power of ten of each axis.
void xdrsca(int NX, int NY);
// The key of the colours 1 to 8 with which the mesh plots mark orders 1 to 8.
void gdrsca();
// Appends a legend line: the first 80 characters of TEXT and VALUE (kNoLegendValue: none). The
// list holds 20 lines; further lines before the next legend are ignored.
void flegen(std::string_view TEXT, double VALUE);
// Draws the legend box and the lines added since the last legend, then empties the list (the
// lines stay for a repaint; credraw keeps their number).
void legend();
// The title block: "PROJECT: " and the project name, the title of ctitle (kept in credraw for
// a repaint, then blanked), the program's mark, and the user stamp (identify).
void mdrtit();
// What every version of mdrtit draws before its stamp: steps 1 to 5 of the title block. Returns
// the colour map loaded before, which the title block loads again at its end.
int title_block();
// Whether one of the nine nodes XY(1..2, 1..9) lies strictly inside the window; NEL not used.
bool inwind(int NEL, double XMIN, double XMAX, double YMIN, double YMAX, rt::fmat<const double> XY);
// The node orders of a generator element from its nine nodes XY(1..2, 1..9): 1, 1, 1, 1, 0, 0,
// 0, 0, 0 when nodes 5 to 9 are all exactly at zero (a linear element), else 2 everywhere.
void decodn(rt::fmat<const double> XY, rt::fvec<int> NORD);

// Hands mdrtit and legend to the repaint of the menu window.
void install_pltools_services();

}  // namespace bostra
