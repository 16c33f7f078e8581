// The plot layer's state that the start-up resets: the window size, the world window of the
// current plot and the output devices.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

// The height of the drawing area in pixels: 750 at start-up, 450 once the window is open.
struct Wsize {
    double WSIZE = 0;
};
inline Wsize wsize;

// The world window of the current plot.
struct Cxmin {
    double XMIN = 0;
    double XMAX = 0;
    double YMIN = 0;
    double YMAX = 0;
};
inline Cxmin cxmin;

// The output devices: word 1 the screen (X window) is on, word 2 a PostScript file is being
// written, word 3 the number of grey levels, word 4 PostScript text is turned; then the
// PostScript file name.
struct Claser {
    rt::Arr1<int, 4> IDEV;
    rt::FText<10> NAME;
};
inline Claser claser;

}  // namespace bostra
