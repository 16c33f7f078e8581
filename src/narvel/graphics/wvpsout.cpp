// wvpsout: appends one item to the PostScript buffer.
#include <cmath>

#include "narvel/graphics/psgr.hpp"

namespace narvel {

namespace {

// Inches to points, held within what the file's 8-column fields take; a coordinate that is
// not a number is taken as the lowest.
float to_points(float inches) {
    const float p = 72.0f * inches;
    if (!(p >= -999.0f)) return -999.0f;
    if (p > 9990.0f) return 9990.0f;
    return p;
}

}  // namespace

void wvpsout(float X, float Y, int ICODE) {
    auto& b = wvpost1;
    if (b.IUNIT == 0) return;
    b.NITEM += 1;
    const int n = b.NITEM;
    b.ICODE(n) = ICODE;
    auto& xy = wvpost2.XYPS;
    switch (ICODE) {
        case kPsNewPath:
        case kPsLineTo:
        case kPsMoveTo:
        case kPsClose:
            xy(1, n) = to_points(X);
            xy(2, n) = to_points(Y);
            break;
        case kPsFill: xy(1, n) = Y; break;
        case kPsFont: xy(1, n) = X; break;
        default: break;
    }
    if (b.NITEM >= kPsItems) flushps();
}

}  // namespace narvel
