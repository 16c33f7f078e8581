// selwind: makes a window current and sets its clipping.
#include <array>

#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/points.hpp"
#include "narvel/graphics/psgr.hpp"

namespace narvel {

// Makes a window current and sends its stored viewport as the clip rectangle to the screen or the
// page, and to the PostScript echo when that is on. A number out of range brings a warning and
// leaves the current window unchanged.
void selwind(int IWIN) {
    auto& g = wvglob1;
    if (g.INITGR != 1) wverr(kErrInitialize);
    if (IWIN < 0 || IWIN >= kWindows) {
        wvwarn(kWarnWindowNumber);
        return;
    }
    // Stored one higher than the window number; points::current takes the 1 off again, so 0 reads
    // as no window.
    g.ICUR = IWIN + 1;
    const std::array<int, 4> ICLIP{g.IVX1(IWIN), g.IVY1(IWIN), g.IVX2(IWIN), g.IVY2(IWIN)};
    std::array<float, 4> CLIP{};
    if (g.KIND(IWIN) == kKindScreen) {
        if (rastcom.MODE == kModeX11) wvsccl(ICLIP);
    } else if (g.KIND(IWIN) == kKindPage) {
        for (std::size_t k = 0; k < 4; ++k) CLIP[k] = static_cast<float>(ICLIP[k]);
        wvpscl(CLIP);
    }
    if (g.IPOST(IWIN) == 1) {
        // The echo is clipped in inches: with NXSCR = 1000 the factor is 0.01, and x = 600 becomes
        // 6.
        const double f = points::echo_factor();
        for (std::size_t k = 0; k < 4; ++k) CLIP[k] = static_cast<float>(ICLIP[k] * f);
        wvpscl(CLIP);
    }
}

}  // namespace narvel
