// The perspective surface of a scalar field over the mesh (TRIDIM): the surface z = C f(x, y)
// in a parallel projection inside its box, hidden parts removed by filling and outlining the
// cells from the farthest to the nearest. mapc3d is the plot of the standard problems; the
// flow plot (mapc3dwr) draws through the same steps with a view of its own (Map3dView).
#pragma once

#include "bostra/plots/pltmap/map3d_blocks.hpp"
#include "gutil/trace.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The surface of component code ICOMP (as usfnxy takes it) of the solution U(LDU, *). Options:
// DIVISION=n (1 on the first plot), FILL=ON|OFF, EYE=x,y,z, ELSET=set, MIN=v, MAX=v, RESET,
// NO-RESET (and LASER= of the plot frame).
void mapc3d(rt::fmat<const double> U, int LDU, int ICOMP);

// What the flow plot changes in the surface: the artificial corners of the used elements, an
// element window, a stretch of the plane, colour map 2, its traces.
struct Map3dView {
    // The k-th used element drawn on the rectangle of corners 1, 2, 4, 3 at XYEL(8 (k - 1) + 1
    // .. 8 k), for k up to NART.
    bool art = false;
    rt::fvec<const double> XYEL;
    int NART = 0;
    // Only the elements whose vertices 1 to 3 lie inside X1..X2, Y1..Y2 (up to 1e-30).
    bool window = false;
    double X1 = -1.0E10, X2 = 1.0E10, Y1 = -1.0E10, Y2 = 1.0E10;
    // The plane rotated by (CS, SN), stretched by F across, and rotated back.
    bool stretch = false;
    double CS = 1, SN = 0, F = 1;
    bool colormap2 = false;
    // The trace of the passes (MAPC3D) and of the elements (MAPC3D4).
    const gutil::Trace* trace = nullptr;
    bool trace_elements = false;
};

// The options of the view: DIVISION (DEFDIV on the first plot; out of range 1), FILL, EYE (a
// direction without horizontal part becomes (1, 1, 1), "VIEW POINT ADJUSTED").
void map3d_view_options(Map3dSettings& S, bool FIRST, int DEFDIV);
// ELSET, MIN, MAX. Returns whether the box heights are free (neither MIN nor MAX given).
bool map3d_range_options(Map3dSettings& S, bool FIRST);
// Steps from the extents pass to the end of the plot, on the settings S.
void map3d_draw(Map3dSettings& S, bool FIRST, bool FREE, rt::fmat<const double> U, int ICOMP, const Map3dView& V);

}  // namespace bostra
