// wvpscl: the PostScript clip rectangle.
#include "narvel/graphics/psgr.hpp"

namespace narvel {

// Drops the old clip before tracing the rectangle's four corners, because a PostScript clip
// otherwise intersects with the one in force.
void wvpscl(rt::fvec<const float> CLIP) {
    const float x1 = CLIP(1), y1 = CLIP(2), x2 = CLIP(3), y2 = CLIP(4);
    wvpsout(0.0f, 0.0f, kPsInitClip);
    wvpsout(x1, y1, kPsNewPath);
    wvpsout(x1, y2, kPsLineTo);
    wvpsout(x2, y2, kPsLineTo);
    wvpsout(x2, y1, kPsClose);
    wvpsout(0.0f, 0.0f, kPsClip);
}

}  // namespace narvel
