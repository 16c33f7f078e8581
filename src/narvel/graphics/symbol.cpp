// symbol: a text in the current window's units, on the screen, the page and the echo.
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/points.hpp"
#include "narvel/graphics/psgr.hpp"

namespace narvel {

void symbol(double X, double Y, double SIZE, std::string_view TEXT, double ANGLE, int NCH, int ICOL) {
    const int w = points::current();
    if (w < 0) return;
    const int ISIZE = points::device_int(16.0 * SIZE);
    const int IANG = points::device_int(ANGLE);
    const double x = points::mapped_x(w, X), y = points::mapped_y(w, Y);
    if (points::to_screen(w)) wvscte(points::device_int(x), points::device_int(y), ISIZE, TEXT, IANG, NCH, ICOL);
    if (points::to_page(w)) wvpste(static_cast<float>(x), static_cast<float>(y), ISIZE, TEXT, IANG, NCH, ICOL);
    if (points::to_echo(w)) {
        const double f = points::echo_factor();
        wvpste(static_cast<float>(x * f), static_cast<float>(y * f), ISIZE, TEXT, IANG, NCH, ICOL);
    }
}

}  // namespace narvel
