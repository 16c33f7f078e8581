// The settings the contour maps and the vector plot keep from one plot to the next, and the
// display settings of the element error map.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// The kept settings of one contour map routine (mapcnc and mapcsd keep one copy each).
struct MapSettings {
    int irout = 0;          // 100 once the first map has been drawn
    int ifcol = 0;          // 1 colour bands, 0 contour lines
    int nsubel = 0;         // subdivision exponent 0..5
    int nlevel = 13;        // bands of the current map
    double fminl = 1.0E10;  // lower end of the level range
    double fmaxl = -1.0E10; // upper end of the level range
    int imesh = 0;          // 1 every element side, 0 only the sides on the boundary
    int ireset = 0;         // 1 the range follows the data of each map
    double fmin = 1.0E10;   // smallest value of the last unzoomed map
    double fmax = -1.0E10;  // largest value of the last unzoomed map
    double factor = 0;      // the displacement factor (mapcsd)
};
struct Cmapcnc {
    MapSettings s;
};
inline Cmapcnc cmapcnc;
struct Cmapcsd {
    MapSettings s;
};
inline Cmapcsd cmapcsd;

// The kept settings of the vector plot, and the last readable zoom window.
struct Cmapvec {
    int irout = 0;
    int izoom = 0;
    int nsubel = 3;
    int imesh = 0;
    double scale = static_cast<double>(0.1F);
    int iarrow = 0;
    int inorm = 0;
    int ikeep = 0;  // 1 while a scale set by SCALE n is kept
    int hasw = 0;   // 1 once a zoom window was read
    double VMIN = 0, VMAX = 0;  // the magnitudes of the last unzoomed plot
    double ZXMIN = 0, ZYMIN = 0, ZXMAX = 0, ZYMAX = 0;
};
inline Cmapvec cmapvec;

// The display settings of the element error map: word 1 first-call mark (100 after it), 2
// colour flag, 3 number of levels, 6 indicator mode, 7 reset request, 8 element-number mode,
// 9 and 10 whether the lower and the upper end follow the data, 11 to 30 a display flag for
// each element set.
struct Cestdisp {
    rt::Arr1<int, 30> IEST;
};
inline Cestdisp cestdisp;
// The level range of the element error map: lower and upper end.
struct Cestdisr {
    rt::Arr1<double, 2> EST;
};
inline Cestdisr cestdisr;
// The error history; word 1002 the convergence rate.
struct Cerrhist {
    rt::Arr1<double, 1002> HIST;
};
inline Cerrhist cerrhist;

}  // namespace bostra
