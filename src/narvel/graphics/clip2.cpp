// clip2: whether a rotated triangle lies within the visible part of the picture.
#include "narvel/graphics/picture3d.hpp"

namespace narvel {

void clip2(rt::fmat<const double> XTRO, int& IVIS) {
    auto& g = gscale2.W;
    for (int v = 1; v <= 3; ++v)
        for (int k = 1; k <= 2; ++k) {
            const double c = k == 1 ? g(kGsViewU) : g(kGsViewV);
            const double u = (XTRO(k, v) - c) / g(kGsScale);
            g(8 + 2 * v + k) = u;
            if (u < -1.5 || u > 1.5) {
                IVIS = 0;
                return;
            }
        }
    IVIS = 1;
}

}  // namespace narvel
