// The curved-sided rectangle: transfinite (Coons) interpolation of its four side curves, the
// bilinear map of the corners corrected by each side's deviation from its chord.
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

using geomio::V3;

void recta2(int NR, const double* Xi, double* X, double* DXDXI) {
    const int ir = cgeom.RECTAPTR(1, NR);
    const int label = cgeom.IGEOM(ir);
    if (label != 2 && label != 3) {
        rt::fail_run({rt::fmt::free("WRONG CALL TO RECTA2 !!"), rt::fmt::free("label = ", label)});
    }
    V3 XV[4];
    geomio::figure_corners(ir, 4, XV);
    const double xi1 = Xi[0], xi2 = Xi[1];
    const V3 A1 = XV[1] - XV[0], A2 = XV[3] - XV[0], A3 = XV[2] - XV[1] - XV[3] + XV[0];
    V3 x = XV[0] + xi1 * A1 + xi2 * A2 + (xi1 * xi2) * A3;
    V3 d1 = A1 + xi2 * A3, d2 = A2 + xi1 * A3;

    for (int k = 1; k <= 4; ++k) {
        // Position along the side from its first corner, and the side's chord.
        double s = 0.0, sigma = 1.0;
        const V3 *P = nullptr, *Q = nullptr;  // the chord runs from P (w = 0) to Q (w = 1)
        switch (k) {
            case 1: s = xi1, sigma = 1.0, P = &XV[0], Q = &XV[1]; break;
            case 2: s = xi2, sigma = 1.0, P = &XV[1], Q = &XV[2]; break;
            case 3: s = 1.0 - xi1, sigma = -1.0, P = &XV[3], Q = &XV[2]; break;
            default: s = 1.0 - xi2, sigma = -1.0, P = &XV[0], Q = &XV[3]; break;
        }
        V3 XC, T;
        geomio::side_point(cgeom.IGEOM(ir + k), s, XC, T);
        T = sigma * T;  // derivative along xi1 (sides 1, 3) or xi2 (sides 2, 4)
        // The chord point at the same reference position: (1 - w) P + w Q, w = xi1 or xi2.
        const double w = (k == 1 || k == 3) ? xi1 : xi2;
        const V3 dev = XC - ((1.0 - w) * (*P) + w * (*Q));
        const V3 ddev = T - (*Q - *P);
        switch (k) {
            case 1:
                x = x + (1.0 - xi2) * dev;
                d1 = d1 + (1.0 - xi2) * ddev;
                d2 = d2 - dev;
                break;
            case 2:
                x = x + xi1 * dev;
                d1 = d1 + dev;
                d2 = d2 + xi1 * ddev;
                break;
            case 3:
                x = x + xi2 * dev;
                d1 = d1 + xi2 * ddev;
                d2 = d2 + dev;
                break;
            default:
                x = x + (1.0 - xi1) * dev;
                d1 = d1 - dev;
                d2 = d2 + (1.0 - xi1) * ddev;
                break;
        }
    }
    const int ndim = cgeom.NDIM < 3 ? cgeom.NDIM : 3;
    for (int i = 0; i < ndim; ++i) {
        X[i] = x[i];
        DXDXI[i] = d1[i];
        DXDXI[i + 3] = d2[i];
    }
}

}  // namespace narvel
