// wvsccl: the screen clip rectangle.
#include "graph_interf/xg.hpp"
#include "narvel/graphics/grint.hpp"

namespace narvel {

void wvsccl(rt::fvec<const int> ICLIP) {
    if (rastcom.MODE == kModeX11) xg::xgsetclip(ICLIP(1), ICLIP(2), ICLIP(3), ICLIP(4));
}

}  // namespace narvel
