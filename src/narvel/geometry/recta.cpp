// The maps of the rectangles of the model onto the reference square, with their derivatives.
#include <cmath>

#include "ffld/messages.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using geomio::V3;
using geomio::crossv;
using geomio::dot;
using geomio::norm;

// The position along side k (1 to 4) of the reference point, from the corner where the side
// begins, and the sign of its derivative with respect to the coordinate that varies there
// (xi1 on sides 1 and 3, xi2 on sides 2 and 4).
void side_position(int k, const double* Xi, double& s, double& sigma) {
    switch (k) {
        case 1: s = Xi[0], sigma = 1.0; break;
        case 2: s = Xi[1], sigma = 1.0; break;
        case 3: s = 1.0 - Xi[0], sigma = -1.0; break;
        default: s = 1.0 - Xi[1], sigma = -1.0; break;
    }
}

// Label 50: the rectangle lies on surface NSURE(1); its point is the intersection with two
// surfaces blended from the pencils of the surfaces of opposite sides.
void on_surface(int NR, int ir, const int* NCURV, const V3* XV, const double* Xi, double* X, double* DXDXI) {
    const double xi1 = Xi[0], xi2 = Xi[1];
    const V3 XS = ((1.0 - xi1) * (1.0 - xi2)) * XV[0] + (xi1 * (1.0 - xi2)) * XV[1] + (xi1 * xi2) * XV[2] +
                  ((1.0 - xi1) * xi2) * XV[3];
    const int first = ir + (cgeom.MANDIM == 3 ? 7 : 5);
    int NSURE[5];
    for (int k = 0; k < 5; ++k) NSURE[k] = cgeom.IGEOM(first + k);

    // Side k: pencil (a, b) and the slot of XIF it fills.
    static constexpr int pencil[4][3] = {{5, 3, 1}, {2, 4, 4}, {5, 3, 3}, {2, 4, 2}};
    double XIF[4], XIFDXI[4];
    for (int k = 1; k <= 4; ++k) {
        double s, sigma;
        side_position(k, Xi, s, sigma);
        V3 XC, T;
        geomio::side_point(NCURV[k - 1], s, XC, T);
        T = sigma * T;
        double Fa, Fb, Da[3], Db[3];
        surf(NSURE[pencil[k - 1][0] - 1], XC.data(), Fa, Da);
        surf(NSURE[pencil[k - 1][1] - 1], XC.data(), Fb, Db);
        double v = Fa / (Fa - Fb);
        if (v > -1.0e-10 && v < 0.0) v = 0.0;
        const int slot = pencil[k - 1][2] - 1;
        XIF[slot] = v;
        XIFDXI[slot] = ((1.0 - v) * dot(geomio::v3(Da), T) + v * dot(geomio::v3(Db), T)) / (Fa - Fb);
    }
    if (XIF[0] < 0.0 || XIF[1] < 0.0 || XIF[2] < 0.0 || XIF[3] < 0.0) {
        rt::term_write(rt::fmt::free("Recta", NR));
        rt::term_write(rt::fmt::free(XIF[0], XIF[1], XIF[2], XIF[3]));
        ffld::pause_();
    }
    mnewt(4, NSURE, Xi, XIF, XS.data(), X);

    double F[5], DF[5][3];
    for (int k : {0, 4, 2, 1, 3}) surf(NSURE[k], X, F[k], DF[k]);
    const double V1 = XIF[0], V2 = XIF[1], V3v = XIF[2], V4 = XIF[3];
    double J[9];
    for (int j = 0; j < 3; ++j) {
        J[0 + 3 * j] = DF[0][j];
        J[1 + 3 * j] = ((1.0 - xi2) * (1.0 - V1) + xi2 * (1.0 - V3v)) * DF[4][j] + ((1.0 - xi2) * V1 + xi2 * V3v) * DF[2][j];
        J[2 + 3 * j] = ((1.0 - xi1) * (1.0 - V2) + xi1 * (1.0 - V4)) * DF[1][j] + ((1.0 - xi1) * V2 + xi1 * V4) * DF[3][j];
    }
    const double F2 = F[1], F3 = F[2], F4 = F[3], F5 = F[4];
    const double b1[3] = {0.0, (F5 - F3) * ((1.0 - xi2) * XIFDXI[0] + xi2 * XIFDXI[2]), (V2 - V4) * (F4 - F2)};
    const double b2[3] = {0.0, (V1 - V3v) * (F3 - F5), (F2 - F4) * ((1.0 - xi1) * XIFDXI[1] + xi1 * XIFDXI[3])};
    saruss(J, b1, DXDXI);
    saruss(J, b2, DXDXI + 3);
}

// Labels 0 and below, except -2: a quarter of a circular cylinder. The chord from corner 1 to
// corner 2 spans a right angle of the circle; sides 2 and 4 run along the axis.
void quarter_cylinder(const V3* XV, const double* Xi, double* X, double* DXDXI) {
    const V3 A1 = XV[1] - XV[0], A2 = XV[3] - XV[0];
    const double H = norm(A2);
    const V3 m = crossv(A1, A2);
    const V3 n = (1.0 / norm(m)) * m;
    const double R = norm(A1) / geomio::kSqrt2;
    const V3 C = 0.5 * (XV[0] + XV[1]) - (R / geomio::kSqrt2) * n;
    const V3 a1 = (1.0 / R) * (XV[0] - C), a2 = (1.0 / R) * (XV[1] - C), a3 = (1.0 / H) * (XV[2] - XV[1]);
    const double ph = Xi[0] * geomio::kHalfPi;
    for (int i = 0; i < 3; ++i) {
        X[i] = C[i] + R * std::cos(ph) * a1[i] + R * std::sin(ph) * a2[i] + Xi[1] * H * a3[i];
        DXDXI[i] = geomio::kHalfPi * R * (-std::sin(ph) * a1[i] + std::cos(ph) * a2[i]);
        DXDXI[i + 3] = H * a3[i];
    }
}

// Label -2: an eighth of a circular cylinder about the third coordinate axis.
void eighth_cylinder(const V3* XV, const double* Xi, double* X, double* DXDXI) {
    constexpr double quarter_pi = 0.7853981633974483;
    const V3 A1 = XV[1] - XV[0];
    const V3 m = crossv(A1, XV[3] - XV[0]);
    const V3 n = (1.0 / norm(m)) * m;
    const double R = norm(A1) / std::sqrt(0.5857864376269049);
    const V3 C = 0.5 * (XV[0] + XV[1]) - (R * 0.9238795325112867) * n;
    const double ph = Xi[0] * quarter_pi;
    const double z1 = XV[0][2], z2 = XV[1][2], z3 = XV[2][2], C3 = C[2];
    X[0] = R * std::cos(ph);
    X[1] = R * std::sin(ph);
    X[2] = C3 + std::cos(ph) * (z1 - C3) + std::sin(ph) * (z2 - C3) + Xi[1] * (z3 - z2);
    DXDXI[0] = -R * quarter_pi * std::sin(ph);
    DXDXI[1] = R * quarter_pi * std::cos(ph);
    DXDXI[2] = quarter_pi * (-std::sin(ph) * (z1 - C3) + std::cos(ph) * (z2 - C3));
    DXDXI[3] = 0.0;
    DXDXI[4] = 0.0;
    DXDXI[5] = z3 - z2;
}

}  // namespace

void recta(int NR, const double* Xi, double* X, double* DXDXI) {
    const int ir = cgeom.RECTAPTR(1, NR);
    const int label = cgeom.IGEOM(ir);
    if (label == 2 || label == 3) {
        recta2(NR, Xi, X, DXDXI);
        return;
    }
    const int NCURV[4] = {cgeom.IGEOM(ir + 1), cgeom.IGEOM(ir + 2), cgeom.IGEOM(ir + 3), cgeom.IGEOM(ir + 4)};
    V3 XV[4];
    geomio::figure_corners(ir, 4, XV);
    if (label == 50) {
        on_surface(NR, ir, NCURV, XV, Xi, X, DXDXI);
    } else if (label > 0) {
        // Straight sides: the bilinear map of the corners.
        const int ndim = cgeom.NDIM < 3 ? cgeom.NDIM : 3;
        for (int i = 0; i < ndim; ++i) {
            const double A1 = XV[1][i] - XV[0][i], A2 = XV[3][i] - XV[0][i];
            const double A3 = XV[2][i] - XV[1][i] - XV[3][i] + XV[0][i];
            X[i] = XV[0][i] + Xi[0] * A1 + Xi[1] * A2 + Xi[0] * Xi[1] * A3;
            DXDXI[i] = A1 + Xi[1] * A3;
            DXDXI[i + 3] = A2 + Xi[0] * A3;
        }
    } else if (label == -2) {
        eighth_cylinder(XV, Xi, X, DXDXI);
    } else {
        quarter_cylinder(XV, Xi, X, DXDXI);
    }
}

}  // namespace narvel
