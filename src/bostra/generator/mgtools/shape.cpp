// shape: the shape functions of the master square for the 4 corners, or the 4 corners and the
// 4 mid-side points, of a GRID block.
#include "bostra/generator/mgtools/mgtools.hpp"

namespace bostra {

void shape(int N, double XI, double ETA) {
    auto& f = shp.N;
    if (N == 4) {
        f(1) = (XI - 1.0) * (ETA - 1.0) / 4.0;
        f(2) = -(1.0 + XI) * (ETA - 1.0) / 4.0;
        f(3) = (1.0 + XI) * (1.0 + ETA) / 4.0;
        f(4) = -(XI - 1.0) * (1.0 + ETA) / 4.0;
        return;
    }
    f(1) = -(XI - 1.0) * (ETA - 1.0) * (XI + ETA + 1.0) / 4.0;
    f(2) = (1.0 + XI) * (ETA - 1.0) * (ETA - XI + 1.0) / 4.0;
    f(3) = (1.0 + XI) * (1.0 + ETA) * (XI + ETA - 1.0) / 4.0;
    f(4) = -(XI - 1.0) * (1.0 + ETA) * (ETA - XI - 1.0) / 4.0;
    f(5) = (1.0 + XI) * (XI - 1.0) * (ETA - 1.0) / 2.0;
    f(6) = -(1.0 + XI) * (1.0 + ETA) * (ETA - 1.0) / 2.0;
    f(7) = -(1.0 + XI) * (XI - 1.0) * (1.0 + ETA) / 2.0;
    f(8) = (XI - 1.0) * (1.0 + ETA) * (ETA - 1.0) / 2.0;
}

}  // namespace bostra
