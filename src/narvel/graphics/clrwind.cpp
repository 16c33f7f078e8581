// clrwind: fills the current window's viewport with one colour.
#include <array>

#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/points.hpp"

namespace narvel {

void clrwind(int ICOL) {
    auto& g = wvglob1;
    const int w = points::current();
    if (w < 0) return;
    // The viewport's corners in device units, filled with scaling off.
    const double x1 = g.IVX1(w), y1 = g.IVY1(w);
    const double x2 = g.IVX2(w) - 1, y2 = g.IVY2(w) - 1;
    const std::array<double, 8> XY{x1, y1, x1, y2, x2, y2, x2, y1};
    const int iscal = g.ISCAL(w);
    g.ISCAL(w) = 0;
    fillpoly(4, rt::fmat<const double>(XY.data(), 2, 4), ICOL, ICOL);
    g.ISCAL(w) = iscal;
}

}  // namespace narvel
