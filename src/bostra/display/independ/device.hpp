// The X window device under the plot layer: what the primitives send to the screen. Pixels
// have their origin at the bottom left of the window; percentages are hundredths of WSIZE.
#pragma once

#include <initializer_list>
#include <string_view>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "runtime/farray.hpp"

namespace bostra::device {

// Whether the X window is open: every screen routine does nothing while it is not.
inline bool window_open() { return cxwind.IOPEN == 1; }

// Whether the screen (claser word 1) and the PostScript file (word 2) are on.
inline bool screen_on() { return claser.IDEV(1) == 1; }
inline bool file_on() { return claser.IDEV(2) == 1; }

// A whole percentage as a fraction, divided in single precision and widened.
inline double fraction(int I) { return static_cast<double>(static_cast<float>(I) / 100.0F); }

// How far outside the window (in pixels) lines and polygons are kept before X sees them.
inline constexpr double kGuardBand = 16000;

// A pixel value as an integer, truncated toward zero; a value outside the range of int (an
// infinite scale of an empty world window) is held at the nearest end, and NaN gives 0.
int pixel(double v);

// The box of ddrbox: fill colour |IC| of the current map (15 for 508), black border for IC > 0.
void ddrbox(int IX1, int IY1, int IX2, int IY2, int IC);
// The polygon of the N pixel points PXY(1..2, 1..N) in colour IC of the current map (15
// absolute for 508), without an outline.
void colfill(int N, rt::fmat<const double> PXY, int IC);
// The closed outline of the N pixel points PXY(1..2, 1..N) in colour 0.
void monfill(int N, rt::fmat<const double> PXY);
// ICODE 3: the pen to the pixel (X, Y); ICODE 2: a line in colour 0 from the pen to (X, Y),
// which becomes the pen; other codes do nothing. Lines, polygons and outlines are clipped to
// kGuardBand pixels around the window before they reach X, whose coordinates are 16-bit.
void plotw(double X, double Y, int ICODE);
// The pen, or the pen and the text position, to the world point (X, Y) (scale S).
void dmove(double X, double Y);
void dmovet(double X, double Y);
// Pen and text position at the fractions FX, FY of WSIZE.
void dmovt(double FX, double FY);
// The first N characters of TEXT (at most 80, blank-padded) at the text position.
void dtext(std::string_view TEXT, int N);
// Loads the X font of number IFONT (4, 5, 6, 7); other numbers load nothing.
void dfont(int IFONT);
// The drawing colour becomes entry IC of the colour table.
void dtcolor(int IC);
// The viewport: the frame box (percentages) moved one percent inwards, in pixels.
void setwind(int IX1, int IY1, int IX2, int IY2);
// Clips to the viewport; back to the 4:3 rectangle of WSIZE.
void dclipon();
void dclipoff();
// Sends what was drawn to the X server, so that it shows before the program waits.
void dflush();

// Appends one call to the recording when it is on and no primitive is in progress.
void record(std::string_view name, std::initializer_list<double> args, std::string_view text = {});

// While it lives, the primitives it calls are not recorded (a primitive drawing through
// another one).
class Nested {
public:
    Nested() { ++cplotrec.depth; }
    ~Nested() { --cplotrec.depth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};

}  // namespace bostra::device
