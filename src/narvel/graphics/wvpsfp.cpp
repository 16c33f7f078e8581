// wvpsfp: a filled and stroked PostScript polygon.
#include <cmath>

#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/psgr.hpp"

namespace narvel {

namespace {

// The closed path through the N vertices.
void path(int N, rt::fmat<const float> XY) {
    wvpsout(XY(1, 1), XY(2, 1), kPsNewPath);
    for (int i = 2; i <= N - 1; ++i) wvpsout(XY(1, i), XY(2, i), kPsLineTo);
    wvpsout(XY(1, N), XY(2, N), kPsClose);
}

}  // namespace

void wvpsfp(int N, rt::fmat<const float> XY, int ICOL1, int ICOL2) {
    // A polygon without a vertex writes nothing.
    if (N < 1) return;
    if (ICOL1 >= 0) {
        path(N, XY);
        float v = static_cast<float>(ICOL1);
        if (wvpost1.ICOLMD != 1) {
            const int shades = cshades.NSHADE;
            v = shades != 1 ? static_cast<float>(shades + 1 - ICOL1) / static_cast<float>(shades - 1) : 0.0f;
        }
        wvpsout(0.0f, v, kPsFill);
    }
    if (ICOL1 != ICOL2) {
        path(N, XY);
        wvpsout(0.0f, 0.0f, kPsStroke);
    }
}

}  // namespace narvel
