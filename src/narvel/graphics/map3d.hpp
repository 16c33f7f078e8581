// The three-dimensional map (keyword TRIDIM): the settings it keeps between pictures, the
// polygon store of one picture, and the depth sort of the store.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// Settings of the three-dimensional map kept between pictures (changed only by options).
struct Cmapc3d {
    int NDIV = 0;    // each element side cut into 2^NDIV parts
    int ICOLOR = 2;  // fill colour of polygons seen from above (ICOLOR + 1 from below)
    int ICOMPO = 1;  // quantity handed to interp
    double XD = 1.0, YD = 1.0, ZD = 1.0;  // viewing direction
};
inline Cmapc3d cmapc3d;

// Capacity of the polygon store.
inline constexpr int kMaxPolygons = 40000;

// The polygon store of one picture. Column k of XNELEM holds polygon k: a triangle x1..x3,
// y1..y3, w1..w3 in entries 1 to 9, a quadrilateral x1..x4, y1..y4, w1..w4; YELEM(1, k) its
// depth key, YELEM(2, k) 10 k plus its number of corners. Work storage: its contents carry no
// meaning from one picture to the next (and it is too large to be reset by assignment from a
// temporary).
struct Cxnelem {
    rt::Arr2<double, 12, kMaxPolygons> XNELEM;
    rt::Arr2<double, 2, kMaxPolygons> YELEM;
};
inline Cxnelem cxnelem;

// Orders the N records (columns of LDA entries) of A by entry KEY, smallest first, exactly
// as the selection sort that, for i = 1 to N, exchanges record i with the first record of
// i..N holding the smallest key below 1.0E20 (single precision); records i..N without such
// a key leave record i in place. In n log n time. N below 1 leaves A unchanged.
void gnsort(rt::fmat<double> A, int LDA, int KEY, int N);

}  // namespace narvel
