// The X window device under the plot layer: what the primitives send to the screen. Pixels
// have their origin at the bottom left of the window; percentages are hundredths of WSIZE.
#pragma once

#include <string_view>

#include "bostra/independ/plot.hpp"

namespace bostra::device {

// A pixel value as an integer, truncated toward zero; a value outside the range of int (an
// infinite scale of an empty world window) is held at the nearest end, and NaN gives 0.
int pixel(double v);

// The box of ddrbox: fill colour |IC| of the current map (15 for 508), black border for IC > 0.
void ddrbox(int IX1, int IY1, int IX2, int IY2, int IC);
// The polygon of N pixel points in colour IC of the current map (15 absolute for 508).
void colfill(int N, const double* PX, const double* PY, int IC);
// The closed outline of N pixel points in colour 0.
void monfill(int N, const double* PX, const double* PY);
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

// Appends one call to the recording when it is on.
void record(std::string_view name, std::initializer_list<double> args, std::string_view text = {});

}  // namespace bostra::device
