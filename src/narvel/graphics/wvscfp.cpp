// wvscfp: a filled polygon on the screen.
#include <algorithm>
#include <array>

#include "graph_interf/xg.hpp"
#include "narvel/graphics/grint.hpp"

namespace narvel {

void wvscfp(int N, rt::fmat<const int> IXY, int ICOLF, int ICOLB) {
    if (rastcom.MODE != kModeX11 || N < 1) return;
    const int n = std::min(N, kMaxPolygon);
    std::array<int, kMaxPolygon> IX{}, IY{};
    for (int i = 1; i <= n; ++i) {
        IX[static_cast<std::size_t>(i - 1)] = IXY(1, i);
        IY[static_cast<std::size_t>(i - 1)] = IXY(2, i);
    }
    const rt::fvec<const int> ix(IX.data(), n), iy(IY.data(), n);
    // A negative fill colour leaves the inside as it is (an outline alone).
    if (ICOLF >= 0) {
        xg::xgsetcol(ICOLF);
        xg::xgdrfpoly(n, ix, iy);
    }
    if (ICOLB != ICOLF) {
        xg::xgsetcol(ICOLB);
        xg::xgdrpoly(n, ix, iy);
    }
}

}  // namespace narvel
