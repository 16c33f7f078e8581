// art_nodes: the points of an element of an artificial layout.
#include "bostra/menus/usertg0/art_nodes.hpp"

namespace bostra {

void art_nodes(rt::fvec<const double> W2, int K, rt::fmat<double> XY) {
    const int o = 8 * (K - 1);
    // The corners come in the order 1, 2, 4, 3.
    const int corner[4] = {0, 2, 6, 4};
    for (int v = 1; v <= 4; ++v) {
        XY(1, v) = W2(o + corner[v - 1] + 1);
        XY(2, v) = W2(o + corner[v - 1] + 2);
    }
    for (int i = 1; i <= 2; ++i) {
        for (int s = 1; s <= 4; ++s) XY(i, 4 + s) = (XY(i, s) + XY(i, s % 4 + 1)) / 2;
        XY(i, 9) = (XY(i, 1) + XY(i, 2) + XY(i, 3) + XY(i, 4)) / 4;
    }
}

}  // namespace bostra
