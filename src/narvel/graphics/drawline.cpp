// drawline: one line in the current window's units, on the screen, the page and the echo.
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/points.hpp"
#include "narvel/graphics/psgr.hpp"

namespace narvel {

void drawline(double X1, double Y1, double X2, double Y2, int ICOL) {
    const int w = points::current();
    if (w < 0) return;
    const double x1 = points::mapped_x(w, X1), y1 = points::mapped_y(w, Y1);
    const double x2 = points::mapped_x(w, X2), y2 = points::mapped_y(w, Y2);
    if (points::to_screen(w))
        wvscdl(points::device_int(x1), points::device_int(y1), points::device_int(x2), points::device_int(y2), ICOL);
    // The page and the echo are independent: a window could be written to both.
    if (points::to_page(w))
        wvpsdl(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), ICOL);
    if (points::to_echo(w)) {
        const double f = points::echo_factor();
        wvpsdl(static_cast<float>(x1 * f), static_cast<float>(y1 * f), static_cast<float>(x2 * f),
               static_cast<float>(y2 * f), ICOL);
    }
}

}  // namespace narvel
