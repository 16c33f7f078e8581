// The settings the profile plots (drprof, drprof2) and the profile dump (dumpprof) keep from
// one call to the next, and the curve store and preset mode of the x-y curve plot (drplot).
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// The kept settings of one profile routine (each routine keeps its own set).
struct ProfileSettings {
    int irout = 0;          // 100 once the first profile of the run has been walked
    int ireset = 0;         // 1 unless the last card held NO-RESET
    int nlevelx = 13;       // scale divisions along x
    int nlevely = 13;       // scale divisions along y
    int numpnt = 17;        // sample points along one side of an unrefined initial element
    double yminl = 0;       // running minimum of the plotted values
    double ymaxl = 0;       // running maximum of the plotted values
};
struct Cdrprof {
    ProfileSettings s;
};
inline Cdrprof cdrprof;
struct Cdrprof2 {
    ProfileSettings s;
};
inline Cdrprof2 cdrprof2;
struct Cdumpprof {
    ProfileSettings s;
};
inline Cdumpprof cdumpprof;

inline constexpr int kMaxXyCurves = 5;
inline constexpr int kMaxXyPoints = 1000;
inline constexpr int kMaxXySplinePoints = 100;

// The curve store of the x-y plot: ordinates A(c, i) and abscissae B(c, i) of curve c at point
// i; the input points P and coefficients C of a spline; the convergence rate and the fixed
// range of the preset mode.
struct Cxyplot {
    rt::Arr2<double, kMaxXyCurves, kMaxXyPoints> A;
    rt::Arr2<double, kMaxXyCurves, kMaxXyPoints> B;
    rt::Arr2<double, kMaxXySplinePoints, 2> P;
    rt::Arr2<double, kMaxXySplinePoints, 2> C;
    double RATE = 0;
    double XMIN = 0;
    double XMAX = 0;
    double YMIN = 0;
    double YMAX = 0;
};
inline Cxyplot cxyplot;

// The preset mode of the x-y plot (a convergence plot): MODE 100 switches it on, and the plot
// sets it to 0 when it ends; the divisions, the spline order (0 none), the spline samples per
// point, and the x- and y-range modes (1 keep XMIN, 2 keep XMAX, 3 keep both, else round).
struct Cxyploti {
    int MODE = 0;
    int NLEVX = 0;
    int NLEVY = 0;
    int KORD = 0;
    int NFAC = 0;
    int IXMODE = 0;
    int IYMODE = 0;
};
inline Cxyploti cxyploti;

}  // namespace bostra
