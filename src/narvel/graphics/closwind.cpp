// closwind: closes one window of the window layer.
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/psgr.hpp"

namespace narvel {

void closwind(int IWIN) {
    auto& g = wvglob1;
    if (g.INITGR != 1) wverr(kErrInitialize);
    if (IWIN < 0 || IWIN >= kWindows) {
        wvwarn(kWarnWindowNumber);
        return;
    }
    if (g.KIND(IWIN) == kKindClosed) return;

    // The echo of the current window (which need not be IWIN) ends.
    setpost(0);
    if (g.KIND(IWIN) == kKindPage) {
        g.NPOST -= 1;
        if (g.NPOST == 0) wvclps();
    } else if (g.KIND(IWIN) == kKindScreen) {
        g.NSCRN -= 1;
        if (g.NSCRN == 0) wvtext();
    }
    g.KIND(IWIN) = kKindClosed;

    // The lowest-numbered open window becomes current; with none open ICUR stays.
    for (int w = 0; w < kWindows; ++w) {
        if (g.KIND(w) != kKindClosed) {
            selwind(w);
            break;
        }
    }
}

}  // namespace narvel
