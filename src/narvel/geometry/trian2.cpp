// The curved-sided triangle: the affine map of the corners plus, for each side, the deviation
// of its curve from the chord, blended into the triangle.
//
// Side k joins corner A (where it begins) to corner B. With lA, lB the barycentric coordinates
// of A and B, the side's correction is r^2 d(t), where r = lA + lB, t = lB / r is the position
// along the side, and d(t) = C(t) - ((1 - t) A + t B) is the curve's deviation from the chord.
// On side k (r = 1) the map is the curve itself; on the two other sides t is 0 or 1, where d
// vanishes because the curve joins the corners; at the corner opposite side k, r = 0 and the
// correction and its derivatives vanish. Straight sides give the affine map.
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

using geomio::V3;

void trian2(int NT, double* Xi, double* X, double* DXDXI) {
    const int it = cgeom.TRIANPTR(1, NT);
    const int label = cgeom.IGEOM(it);
    if (label > 2) {
        rt::fail_run(rt::fmt::free("WRONG CALL TO TRIAN2 !!"));
    }
    V3 XV[3];
    geomio::figure_corners(it, 3, XV);
    {
        rt::fmt::Free f;
        f << "TRIAN2  XV";
        for (const V3& v : XV) f << v[0] << v[1] << v[2];
        rt::term_write(f.str());
        rt::term_write(rt::fmt::free("TRIAN2  Xi", Xi[0], Xi[1]));
    }
    const int ndim = cgeom.NDIM < 3 ? cgeom.NDIM : 3;
    const double xi1 = Xi[0], xi2 = Xi[1];

    // The affine map.
    V3 x = XV[0] + xi1 * (XV[1] - XV[0]) + xi2 * (XV[2] - XV[0]);
    V3 d1 = XV[1] - XV[0], d2 = XV[2] - XV[0];

    // Per side: r, its gradient, and r^2 times the gradient of t (which stays bounded).
    struct Side {
        double r, dr1, dr2, q1, q2;
    };
    const Side sides[3] = {
        {1.0 - xi2, 0.0, -1.0, 1.0 - xi2, xi1},
        {xi1 + xi2, 1.0, 1.0, -xi2, xi1},
        {1.0 - xi1, -1.0, 0.0, -xi2, -(1.0 - xi1)},
    };
    for (int k = 0; k < 3; ++k) {
        const Side& s = sides[k];
        if (s.r > 0.0) {
            // t = lB / r: side 1 xi1 / (1 - xi2), side 2 xi2 / (xi1 + xi2), side 3 1 - xi2 / (1 - xi1).
            double t = k == 0 ? xi1 / s.r : k == 1 ? xi2 / s.r : 1.0 - xi2 / s.r;
            t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
            const V3& A = XV[k];
            const V3& B = XV[(k + 1) % 3];
            V3 XC, T;
            geomio::side_point(cgeom.IGEOM(it + 1 + k), t, XC, T);
            const V3 dev = XC - ((1.0 - t) * A + t * B);
            const V3 ddev = T - (B - A);
            x = x + (s.r * s.r) * dev;
            d1 = d1 + (2.0 * s.r * s.dr1) * dev + s.q1 * ddev;
            d2 = d2 + (2.0 * s.r * s.dr2) * dev + s.q2 * ddev;
        }
        if (k == 0) rt::term_write(rt::fmt::free("TRIAN2  FIRST SIDE CORRECT"));
        if (k == 1) rt::term_write(rt::fmt::free("TRIAN2  SECOND SIDE CORRECT"));
    }
    for (int i = 0; i < ndim; ++i) {
        X[i] = x[i];
        DXDXI[i] = d1[i];
        DXDXI[i + 3] = d2[i];
    }
}

}  // namespace narvel
