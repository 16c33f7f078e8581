// wvscdl and wvscpx: a line and a pixel on the screen.
#include "graph_interf/xg.hpp"
#include "narvel/graphics/grint.hpp"

namespace narvel {

void wvscdl(int IX1, int IY1, int IX2, int IY2, int ICOL) {
    if (rastcom.MODE != kModeX11) return;
    xg::xgsetcol(ICOL);
    xg::xgdrawl(IX1, IY1, IX2, IY2);
}

void wvscpx(int IX, int IY, int ICOL) {
    if (rastcom.MODE != kModeX11) return;
    xg::xgsetcol(ICOL);
    xg::xgdrawl(IX, IY, IX, IY);
}

}  // namespace narvel
