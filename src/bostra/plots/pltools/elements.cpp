// inwind, decodn: two tests of an element's nine nodes for the mesh and map plots.
#include "bostra/plots/pltools/pltools.hpp"

namespace bostra {

bool inwind(int /*NEL*/, double XMIN, double XMAX, double YMIN, double YMAX, rt::fmat<const double> XY) {
    for (int k = 1; k <= 9; ++k) {
        const double x = XY(1, k), y = XY(2, k);
        if (XMIN < x && x < XMAX && YMIN < y && y < YMAX) return true;
    }
    return false;
}

void decodn(rt::fmat<const double> XY, rt::fvec<int> NORD) {
    bool linear = true;
    for (int k = 5; k <= 9; ++k)
        if (XY(1, k) != 0 || XY(2, k) != 0) linear = false;
    for (int k = 1; k <= 9; ++k) NORD(k) = linear ? (k <= 4 ? 1 : 0) : 2;
}

}  // namespace bostra
