// The legend list of the plots: the lines added since the last legend was drawn, kept after
// drawing so that a repaint can draw them again.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

// A legend value that means "no number": the line shows its text only.
inline constexpr double kNoLegendValue = 1.0E10;

struct Clegend {
    rt::Arr1<rt::Text80, 20> LEGTXT;
    rt::Arr1<double, 20> LEGVAL;
    int NLEG = 0;  // lines added since the last legend
};
inline Clegend clegend;

}  // namespace bostra

namespace bostra {

// Whether the mesh plots are drawing: 1 makes quaint trace a straight element side with its two
// end points only; 0 (the deformed mesh plot, and the start of a run) samples every side.
struct Cgraph {
    int IGRAPH = 0;
};
inline Cgraph cgraph;

// The deformed outline of one element (quaind): the displacement scale and the degree-of-freedom
// counts of its nine nodes.
struct Cdefor {
    double SCALE = 0;
    rt::Arr1<int, 9> NDOFN;
};
inline Cdefor cdefor;

// The element's degrees of freedom of the two displacement components (y first, then x), and
// the outline points quaind appends: undisplaced and displaced, NPTS the last point filled.
inline constexpr int kOutlinePoints = 40;
struct Cdefor2 {
    rt::Arr1<double, 121> DOFV;
    rt::Arr1<double, 121> DOFU;
    rt::Arr2<double, 2, kOutlinePoints> XUND;
    rt::Arr2<double, 2, kOutlinePoints> XDEF;
    int NPTS = 0;
    int ISPARE = 0;
};
inline Cdefor2 cdefor2;

// The cell store of the three-dimensional plots: 12 words per cell (four corner x, four corner
// y, four corner values) for up to 20000 cells, then from word 240001 two words per cell (its
// sort key and its number). The depth sort of sort3d works on records of three integers and a
// key: entry p of LIST(., 1..3) and KEY.
inline constexpr int kCells3d = 20000;
struct Cworksp {
    rt::Arr1<double, 12 * kCells3d + 2 * kCells3d> WORK;
    rt::Arr2<int, kCells3d, 3> LIST;
    rt::Arr1<float, kCells3d> KEY;
};
inline Cworksp cworksp;

}  // namespace bostra
