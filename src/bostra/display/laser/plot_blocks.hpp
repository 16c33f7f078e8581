// The plot layer's state: the window size, the world window of the current plot, the output
// devices, the world-to-pixel scaling, the loaded colour map and the repaint flags. The
// start-up resets some of them; the plot layer keeps the rest.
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
// written, word 3 the number of grey levels of the current plot (the divisor of the PostScript
// fill grey), word 4 PostScript text is turned by 90 degrees; then the PostScript file name
// (the LASER= word and two blanks, lower case).
struct Claser {
    rt::Arr1<int, 4> IDEV;
    rt::FText<10> NAME;
};
inline Claser claser;

// The world-to-pixel scaling of the current plot (setscale): a world point (x, y) is the pixel
// (XOFF + x SCALE, YOFF + y SCALE) for single points and the window routines' inverse, and
// (XOFF + x SX, YOFF + y SY) for polygons; X0, Y0 the lower-left corner of the data area.
struct Iscaler {
    double SCALE = 0;
    double XOFF = 0;
    double YOFF = 0;
    double X0 = 0;
    double Y0 = 0;
    double SX = 0;
    double SY = 0;
};
inline Iscaler iscaler;

// Pixel-scale words: 1 and 2 the window size at opening; 7 the frame orientation of the last
// plot (0 the world window is at least as wide as high, 1 otherwise), which also selects the
// layout of the order legend; 3 to 6 not used.
struct Iscale {
    rt::Arr1<int, 7> ISCALE;
};
inline Iscale iscale;

// The scale mode (0 to 4) of the current plot, read by setscale.
struct Cscale {
    int MODE = 0;
};
inline Cscale cscale;

// The colour map loaded last (MAP), and the base its box and fill codes are relative to: a
// code k of map MAP is the colour table entry k + IBASE * KBASE.
struct Clmap {
    int MAP = 0;
    int IBASE = 0;
    int KBASE = 0;
};
inline Clmap clmap;

// The PostScript copies of the scaling: S, XOFF, YOFF, SX, SY of iscaler times 550 / WSIZE
// (page units), set by setscale while a PostScript file is written. IPAGE = 1 tells the
// writer's conversion that the points it is handed are page units already.
struct Lscale {
    double S = 0;
    double OX = 0;
    double OY = 0;
    double SX = 0;
    double SY = 0;
    int IPAGE = 0;
};
inline Lscale lscale;

// The PostScript writer's words: RW 1 to 4 not used, 5 to 8 for the three-dimensional plots;
// IUNIT the unit of the PostScript file; NCALL the calls of the point buffer since its last
// new-path point; IW11 cleared at the end of every file.
struct Wplotinf {
    rt::Arr1<float, 8> RW;
    int IUNIT = 0;
    int NCALL = 0;
    int IW11 = 0;
};
inline Wplotinf wplotinf;

// What a repaint draws again: the title of the last title block and the number of legend
// lines of the last legend.
struct Credraw {
    rt::Text80 TITLE;
    int NLEG = 0;
};
inline Credraw credraw;

// 100 once a plot typed at the terminal in COMMAND mode opened the window in this run.
// NODISP: whether the window's display could be opened when a plot first wanted it (0 not yet
// tried, 1 it could, 2 it could not and the terminal was told so).
struct Cstart1 {
    int IOPENED = 0;
    int NODISP = 0;
};
inline Cstart1 cstart1;

// The shift state of iascii's key translation (1 after an odd number of shift-key presses).
struct Ciascii {
    int ISHIFT = 0;
};
inline Ciascii ciascii;

// The pixel rectangle inside the frame of the current plot (x1, y1, x2, y2).
struct Viewport {
    rt::Arr1<int, 4> IVIEW;
};
inline Viewport viewport;

// The pen position of the screen device, in pixels.
struct Xgmovs {
    int IX = 0;
    int IY = 0;
};
inline Xgmovs xgmovs;

// 1 once a filled or outlined polygon was drawn on the screen; the event wait clears it.
struct Redraw {
    int IREDRAW = 0;
};
inline Redraw redraw;

// 1 while the X window is open (opwind opens it, closew closes it).
struct Cxwind {
    int IOPEN = 0;
};
inline Cxwind cxwind;

}  // namespace bostra
