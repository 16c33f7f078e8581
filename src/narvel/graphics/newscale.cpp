// newscale and scaleon: the world window and the scaling flag of the current window.
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/points.hpp"

namespace narvel {

// Sets the linear map from world to window coordinates, window = O + S * world, for the current
// window, with RANGE as low x, low y, high x, high y; scaleon switches its flag alone.
void newscale(rt::fvec<const double> RANGE) {
    auto& g = wvglob1;
    if (g.INITGR != 1) wverr(kErrInitialize);
    const int w = points::current();
    if (w < 0) return;
    auto& s = wvglob2;
    s.SX(w) = static_cast<float>((g.IVX2(w) - g.IVX1(w)) / (RANGE(3) - RANGE(1)));
    s.SY(w) = static_cast<float>((g.IVY2(w) - g.IVY1(w)) / (RANGE(4) - RANGE(2)));
    // With IVX1 100, IVX2 500 and x from 1 to 3, SX is 200 and OX -100.
    s.OX(w) = static_cast<float>(g.IVX1(w) - RANGE(1) * static_cast<double>(s.SX(w)));
    s.OY(w) = static_cast<float>(g.IVY1(w) - RANGE(2) * static_cast<double>(s.SY(w)));
    g.ISCAL(w) = 1;
}

void scaleon(int IFLAG) {
    auto& g = wvglob1;
    if (g.INITGR != 1) wverr(kErrInitialize);
    const int w = points::current();
    if (w < 0) return;
    g.ISCAL(w) = IFLAG;
}

}  // namespace narvel
