// setpost: switches the current window's PostScript echo on or off.
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/points.hpp"
#include "narvel/graphics/psgr.hpp"

namespace narvel {

void setpost(int IFLAG) {
    auto& g = wvglob1;
    if (g.INITGR != 1) wverr(kErrInitialize);
    const int w = points::current();
    // No window selected yet: there is no echo to switch.
    if (w < 0) return;
    // A window on the page is on the PostScript file already.
    if (g.KIND(w) == kKindPage) return;
    if (IFLAG == 0) {
        if (g.IPOST(w) != 0) {
            g.IPOST(w) = 0;
            g.NPOST -= 1;
            if (g.NPOST == 0) wvclps();
        }
        return;
    }
    if (g.IPOST(w) == 1) return;
    g.IPOST(w) = 1;
    g.NPOST += 1;
    if (g.NPOST == 1) wvopps();
    // The echo's clip path.
    selwind(w);
}

}  // namespace narvel
