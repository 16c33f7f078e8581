// The curve records of the mesh generator: the ellipses and splines of the curved boundary
// lines, and the curve code of each boundary number. The generator records them while nodes
// are defined; the data base reads them whenever it places a new node on a curved boundary.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

inline constexpr int kMaxCurves = 50;         // curved lines
inline constexpr int kMaxCurveValues = 1000;  // values of all curve records
inline constexpr int kMaxSplinePoints = 100;  // points of one spline

// Record of an ellipse line (5 values from IPCURV): semi-axes A and B, centre XC and YC,
// rotation angle ALPHA of its axes in radians. Record of a spline line of n points (2n + 1
// values): the spline order 3 (stored as 3.0), then x1, y1, x2, y2, ..., xn, yn.
struct Cgeomtyp {
    int ICTYPE = 0;                              // curve being recorded: 0 none, 1 ellipse, 2 spline
    int ILINE = 0;                               // curved lines recorded so far
    rt::Arr1<double, kMaxCurveValues> RCURV;     // the records, one after another
    int NEXTR = 0;                               // next free entry of RCURV
    rt::Arr1<int, kMaxCurves> IPCURV;            // first entry of each line's record
    rt::Arr1<int, kMaxCurves> NPCURV;            // points of a spline line; -5 for an ellipse
    rt::Arr1<int, kMaxCurves + 1> IBCURV;        // curve code of boundary N: 100 x line + kind
                                                 // (1 ellipse, 2 spline); 0 straight
};
inline Cgeomtyp cgeomtyp;

}  // namespace bostra
