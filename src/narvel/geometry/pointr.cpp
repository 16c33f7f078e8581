// Coordinates of a point of the model: stored, or the intersection of three surfaces.
#include "narvel/geometry/geometry.hpp"

namespace narvel {

void pointr(int NP, double* X) {
    const int i = cgeom.POINTPTR(1, NP);
    const int p = cgeom.POINTPTR(2, NP);
    if (cgeom.IGEOM(i) == 50) {
        const int n = cgeom.IGEOM(i + 1);
        // Storage of this call: the solve may evaluate surfaces whose points are solved in turn.
        const int NSUPO[3] = {cgeom.IGEOM(i + n + 2), cgeom.IGEOM(i + n + 3), cgeom.IGEOM(i + n + 4)};
        const double XS[3] = {cgeomr.RGEOM(p), cgeomr.RGEOM(p + 1), cgeomr.RGEOM(p + 2)};
        const double Xi[2] = {0.0, 0.0};
        const double XIF[4] = {0.0, 0.0, 0.0, 0.0};
        mnewt(1, NSUPO, Xi, XIF, XS, X);
        return;
    }
    for (int k = 0; k < cgeom.NDIM && k < 3; ++k) X[k] = cgeomr.RGEOM(p + k);
}

}  // namespace narvel
