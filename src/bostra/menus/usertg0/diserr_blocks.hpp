// What the element value display keeps from one display to the next.
#pragma once

namespace bostra {

// The settings of diserr: taken from their first values at the first display of the run
// (started 0), then changed only by the options of a display's card.
struct Cdiserr {
    int started = 0;
    int IFCOL = 1;          // 1 colour scale, 0 monochrome scale
    int NLEVEL = 13;        // bands
    double FMINL = 1.0e10;  // band range
    double FMAXL = -1.0e10;
    int IRESET = 1;         // 1: the range follows the values of each display
    double TG = 0;          // slope of the stretch direction
    int IYMULT = 0;         // linear stretch and its factor
    double YMULT = 1;
    int IYMULTL = 0;        // logarithmic stretch and its power
    double P = 0;
    int IART = 0;           // artificial coordinates
};
inline Cdiserr cdiserr;

}  // namespace bostra
