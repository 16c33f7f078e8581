// The points of the drawing primitives on each device of the current window: screen points
// (device integers), page points (inches) and echo points (inches at 10/NXSCR per device
// unit). Used by the window layer's own files only.
#pragma once

#include <cmath>
#include <string_view>

#include "narvel/graphics/grint.hpp"

namespace narvel::points {

// The current window, or -1 when none has been selected.
inline int current() {
    const int w = wvglob1.ICUR - 1;
    return (w >= 0 && w < kWindows) ? w : -1;
}

// Truncation toward zero to a device integer. Values beyond the 16-bit range of X
// coordinates (and NaN, taken as the lowest) are held at its ends.
inline int device_int(double v) {
    if (!(v >= -32768.0)) return -32768;
    if (v > 32767.0) return 32767;
    return static_cast<int>(v);
}

// A coordinate of window W in device units (64-bit arithmetic on the stored scale).
inline double mapped_x(int w, double x) {
    return wvglob1.ISCAL(w) == 0 ? x : static_cast<double>(wvglob2.OX(w)) + static_cast<double>(wvglob2.SX(w)) * x;
}
inline double mapped_y(int w, double y) {
    return wvglob1.ISCAL(w) == 0 ? y : static_cast<double>(wvglob2.OY(w)) + static_cast<double>(wvglob2.SY(w)) * y;
}

// Inches per screen device unit in the echo.
inline double echo_factor() { return wvscrn.NXSCR > 0 ? 10.0 / wvscrn.NXSCR : 0.0; }

// The devices a figure of window W goes to.
inline bool to_screen(int w) { return wvglob1.KIND(w) == kKindScreen && rastcom.MODE == kModeX11; }
inline bool to_page(int w) { return wvglob1.KIND(w) == kKindPage; }
inline bool to_echo(int w) { return wvglob1.IPOST(w) == 1; }

// True when a file of this name exists in the working directory (its contents are not read).
bool marker_exists(std::string_view name);

}  // namespace narvel::points
