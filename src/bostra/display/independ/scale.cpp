// setscale: the world-to-pixel scaling of the current plot, its PostScript file, frame and
// viewport.
#include <algorithm>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/device.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/laser/laser.hpp"

namespace bostra {

namespace {

// The layout factors are single-precision constants widened to double.
constexpr double f(float v) { return static_cast<double>(v); }

}  // namespace

void enable() {}

void setscale() {
    const double WS = wsize.WSIZE;
    const double DX = cxmin.XMAX - cxmin.XMIN;
    const double DY = cxmin.YMAX - cxmin.YMIN;
    const double DM = std::max(DX, DY);
    const int mode = cscale.MODE;
    auto& s = iscaler;

    if (mode == 4) {
        // The whole window, without frame or viewport.
        s.X0 = s.Y0 = 0;
        s.SX = WS / DX;
        s.SY = WS / DY;
        s.SCALE = s.SX;
        s.XOFF = s.YOFF = 0;
        return;
    }

    double W = WS, H = f(0.7533333F) * WS, X0 = 0, Y0 = f(0.18F) * WS;
    int BX1 = 0, BY1 = 18, BX2 = 100, BY2 = 93;
    if (mode == 0 || mode == 1) {
        if (DX == DM) {
            H = f(0.6833333F) * WS;
            Y0 = f(0.25F) * WS;
            BY1 = 25;
            iscale.ISCALE(7) = 0;
        } else {
            const bool mesh = mode == 0;
            W = (mesh ? f(0.88F) : f(0.85F)) * WS;
            X0 = (mesh ? f(0.12F) : f(0.15F)) * WS;
            BX1 = mesh ? 12 : 15;
            iscale.ISCALE(7) = 1;
        }
    } else if (mode == 3) {
        W = f(0.78F) * WS;
        H = f(0.6F) * WS;
        X0 = f(0.12F) * WS;
        Y0 = f(0.25F) * WS;
    }
    // Mode 2 (and any other) keeps the whole width above the legend strip.

    s.X0 = X0;
    s.Y0 = Y0;
    s.SX = W / DX;
    s.SY = H / DY;
    s.SCALE = std::min(s.SX, s.SY);
    if (mode != 3) s.SX = s.SY = s.SCALE;
    s.XOFF = X0 + (W - s.SX * DX) / 2 - cxmin.XMIN * s.SX;
    s.YOFF = Y0 + (H - s.SY * DY) / 2 - cxmin.YMIN * s.SY;

    if (claser.IDEV(2) == 1) {
        // The file of the plot; the page-units flag keeps its value.
        winitlsr();
        const double F = kPageSide / WS;
        lscale.S = s.SCALE * F;
        lscale.OX = s.XOFF * F;
        lscale.OY = s.YOFF * F;
        lscale.SX = s.SX * F;
        lscale.SY = s.SY * F;
    }
    mdrbox(BX1, BY1, BX2, BY2, 1);
    device::setwind(BX1, BY1, BX2, BY2);
}

}  // namespace bostra
