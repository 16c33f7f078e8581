// fillpoly and drawpoly: a polygon filled, or its outline, on every device of the window.
#include <array>

#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/points.hpp"
#include "narvel/graphics/psgr.hpp"

namespace narvel {

namespace {

// The polygon on the screen (fill FILL_SCREEN, outline OUTLINE_SCREEN) and on the page or
// the echo (fill FILL_PAGE, black outline when the page colours differ).
void polygon(int N, rt::fmat<const double> XY, int FILL_SCREEN, int OUTLINE_SCREEN, int FILL_PAGE,
             int OUTLINE_PAGE) {
    // A polygon without a vertex has nothing to draw.
    if (N < 1) return;
    const int w = points::current();
    if (w < 0) return;
    int M = N;
    if (N > kMaxPolygon) {
        wvwarn(kWarnFillSize);
        M = kMaxPolygon;
    }
    if (points::to_screen(w)) {
        std::array<int, 2 * kMaxPolygon> SCOOR{};
        for (int i = 1; i <= M; ++i) {
            SCOOR[static_cast<std::size_t>(2 * i - 2)] = points::device_int(points::mapped_x(w, XY(1, i)));
            SCOOR[static_cast<std::size_t>(2 * i - 1)] = points::device_int(points::mapped_y(w, XY(2, i)));
        }
        wvscfp(M, rt::fmat<const int>(SCOOR.data(), 2, M), FILL_SCREEN, OUTLINE_SCREEN);
    }
    // An echoed window is written once with the echo factor, a page window with factor 1.
    double f = 0.0;
    if (points::to_echo(w))
        f = points::echo_factor();
    else if (points::to_page(w))
        f = 1.0;
    else
        return;
    std::array<float, 2 * kMaxPolygon> XCOOR{};
    for (int i = 1; i <= M; ++i) {
        XCOOR[static_cast<std::size_t>(2 * i - 2)] = static_cast<float>(points::mapped_x(w, XY(1, i)) * f);
        XCOOR[static_cast<std::size_t>(2 * i - 1)] = static_cast<float>(points::mapped_y(w, XY(2, i)) * f);
    }
    wvpsfp(M, rt::fmat<const float>(XCOOR.data(), 2, M), FILL_PAGE, OUTLINE_PAGE);
}

}  // namespace

void fillpoly(int N, rt::fmat<const double> XY, int ICOL1, int ICOL2) { polygon(N, XY, ICOL2, ICOL1, ICOL1, ICOL2); }

void drawpoly(int N, rt::fmat<const double> XY, int ICOL) {
    // The outline alone: no fill on the screen, a black stroke on the page.
    polygon(N, XY, -1, ICOL, -1, ICOL);
}

}  // namespace narvel
