// Point and tangent of a curve of the model at the parameter T, 0 at its first endpoint and
// 1 at its second.
#include <algorithm>
#include <cmath>

#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"

namespace narvel {

using geomio::V3;

void curve(int NC, double T, double* X, double* DXDT) {
    const int i = cgeom.CURVEPTR(1, NC);
    const int L = cgeom.IGEOM(i);
    const int ndim = cgeom.NDIM < 3 ? cgeom.NDIM : 3;
    V3 P1{0.0, 0.0, 0.0}, P2{0.0, 0.0, 0.0};
    pointr(cgeom.IGEOM(i + 1), P1.data());
    pointr(cgeom.IGEOM(i + 2), P2.data());

    if (L == 50) {
        // The intersection of surfaces S1 and S2, run from S3 (T = 0) to S4 (T = 1).
        const int NF = cgeom.IGEOM(i + 3);
        const int NSUCU[4] = {cgeom.IGEOM(i + 4 + NF), cgeom.IGEOM(i + 5 + NF), cgeom.IGEOM(i + 6 + NF),
                              cgeom.IGEOM(i + 7 + NF)};
        const V3 XS = (1.0 - T) * P1 + T * P2;
        const double Xi[2] = {T, 0.0};
        const double XIF[4] = {0.0, 0.0, 0.0, 0.0};
        double x[3];
        mnewt(2, NSUCU, Xi, XIF, XS.data(), x);
        double f1, f2, f3, f4, g1[3], g2[3], g3[3], g4[3];
        surf(NSUCU[0], x, f1, g1);
        surf(NSUCU[1], x, f2, g2);
        surf(NSUCU[2], x, f3, g3);
        surf(NSUCU[3], x, f4, g4);
        // The derivative of the three equations with respect to T.
        double AIJ[9], AUX[3] = {0.0, 0.0, f3 - f4};
        for (int j = 0; j < 3; ++j) {
            AIJ[0 + 3 * j] = g1[j];
            AIJ[1 + 3 * j] = g2[j];
            AIJ[2 + 3 * j] = (1.0 - T) * g3[j] + T * g4[j];
        }
        double d[3];
        saruss(AIJ, AUX, d);
        for (int k = 0; k < 3; ++k) {
            X[k] = x[k];
            DXDT[k] = d[k];
        }
        return;
    }
    if (L > 0) {  // a straight segment
        for (int k = 0; k < ndim; ++k) {
            X[k] = (1.0 - T) * P1[k] + T * P2[k];
            DXDT[k] = P2[k] - P1[k];
        }
        return;
    }

    const V3 CENTRE = geomio::curve_centre(NC);
    V3 a1, a2;
    double R, alpha;
    if (L == -2) {
        // An arc of angle alpha < pi from P1 towards P2, in the plane of the two radii.
        const V3 RADV1 = P1 - CENTRE, RADV2 = P2 - CENTRE;
        const double R2 = geomio::dot(RADV1, RADV1);
        R = std::sqrt(R2);
        alpha = std::acos(std::clamp(geomio::dot(RADV1, RADV2) / R2, -1.0, 1.0));
        const V3 m = geomio::crossv(RADV1, RADV2);
        const V3 n = (1.0 / geomio::norm(m)) * m;  // unit normal of the plane of the arc
        a1 = (1.0 / R) * RADV1;
        a2 = geomio::crossv(n, a1);
    } else {
        // A quarter of a circle: the radii to P1 and P2 are perpendicular and equally long.
        const V3 RADV1 = P1 - CENTRE;
        double s = 0.0;
        for (int k = 0; k < ndim; ++k) s += RADV1[k] * RADV1[k];
        R = std::sqrt(s);
        a1 = (1.0 / R) * RADV1;
        a2 = (1.0 / R) * (P2 - CENTRE);
        alpha = geomio::kHalfPi;
    }
    const double th = alpha * T;
    const double XPRIM[2] = {R * std::cos(th), R * std::sin(th)};
    const double DXPRDXI[2] = {-alpha * R * std::sin(th), alpha * R * std::cos(th)};
    for (int k = 0; k < ndim; ++k) {
        X[k] = CENTRE[k] + a1[k] * XPRIM[0] + a2[k] * XPRIM[1];
        DXDT[k] = a1[k] * DXPRDXI[0] + a2[k] * DXPRDXI[1];
    }
}

}  // namespace narvel
