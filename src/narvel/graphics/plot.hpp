// The plot layer: the two-dimensional displays draw in world coordinates (the plane of the
// mesh) through it. start opens window 1 (600 by 480 device units, PostScript echo on, colour
// table of kind 5), fits a world rectangle into it and hands out the colour numbers; mline,
// mfill, msymbol and gpboxv draw; endpl closes the window. A world point (x, y) is drawn at
// (IXOF + ISCALE x, IYOF + ISCALE y).
#pragma once

#include <string_view>

#include "runtime/farray.hpp"

namespace narvel {

// The scale of the current picture.
struct Iscale {
    double width = 0.0;   // plot window width in device units (600)
    double height = 0.0;  // plot window height (480)
    int ISCALE = 0;       // device units per world unit
    int IXOF = 0;         // device x of the world origin
    int IYOF = 0;         // device y of the world origin
};
inline Iscale iscale;

// Most points of one mfill polygon.
inline constexpr int kMaxPlotPolygon = 17;

// The plot layer's own state: the viewport of window 1, the device copy of the last mfill
// polygon, gpboxv's cell polygon.
struct Cplot {
    rt::Arr1<int, 4> ISIZE;
    rt::Arr2<double, 2, kMaxPlotPolygon> XY0;
    rt::Arr2<double, 2, 5> XY;
    // The device units per world unit in use: ISCALE, or the real scale where ISCALE is 0.
    double scale = 0.0;
};
inline Cplot cplot;

// Begins a picture of the world rectangle [XMIN, XMAX] x [YMIN, YMAX]. NCOL = 1 on entry keeps
// the window's contents ("CLEAR WINDOW...disactivated"), anything else clears it; NCOL is 14 on
// return. NCOLORS(1..14) the fill colours, then black, white and the extra colour.
// A rectangle too large for one device unit per world unit is drawn at the real scale
// min(600/DX, 480/DY) instead of collapsing to a point.
void start(double XMIN, double XMAX, double YMIN, double YMAX, int& NCOL, rt::fvec<int> NCOLORS, int& IBLACK,
           int& IWHITE, int& IEXTRA);
// Line in world coordinates.
void mline(double X1, double Y1, double X2, double Y2, int ICOL);
// Polygon of N world points XY(1..2, 1..N), filled with ICF, outlined with ICB where the two
// differ. More than 17 points stop the run; fewer than 1 draw nothing.
void mfill(int N, rt::fmat<const double> XY, int ICB, int ICF);
// Text at a world point (H, ANGLE, ICOL as symbol takes them).
void msymbol(double X, double Y, double H, std::string_view TEXT, double ANGLE, int NCHAR, int ICOL);
// Legend box W by H with its lower-left corner at (X0, Y0): N cells from the bottom, cell i
// filled with ICOL(i); all lines in IBLACK.
void gpboxv(double W, double H, double X0, double Y0, int N, rt::fvec<const int> ICOL, int IWHITE, int IBLACK,
            int IEXTRA);
// Ends the picture: closes window 1.
void endpl();

}  // namespace narvel
