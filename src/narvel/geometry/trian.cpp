// The maps of the triangles of the model onto the reference triangle, with their derivatives.
#include <algorithm>
#include <cmath>

#include "ffld/messages.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using geomio::V3;
using geomio::crossv;
using geomio::dot;
using geomio::norm;
constexpr double half_pi = geomio::kHalfPi;

int iabs(int v) { return v < 0 ? -v : v; }

// DXDXI(i, j) of a caller's 3 x 2 matrix.
double& D(double* DXDXI, int i, int j) { return DXDXI[(i - 1) + 3 * (j - 1)]; }

// X = C + AIJ XPRIM and DXDXI = AIJ DXPRDXI, the columns of AIJ being a1, a2, a3.
void from_frame(const V3& C, const V3* a, const V3& XPRIM, const V3* DXPRDXI, double* X, double* DXDXI) {
    for (int i = 0; i < 3; ++i) {
        X[i] = C[i] + a[0][i] * XPRIM[0] + a[1][i] * XPRIM[1] + a[2][i] * XPRIM[2];
        for (int j = 0; j < 2; ++j)
            DXDXI[i + 3 * j] = a[0][i] * DXPRDXI[j][0] + a[1][i] * DXPRDXI[j][1] + a[2][i] * DXPRDXI[j][2];
    }
}

void substitution(double* Xi, double new1, double new2) {
    const double old1 = Xi[0], old2 = Xi[1];
    rt::term_write(rt::fmt::free("Xi TOO SMALL !!! SUBSTITUTIONS FOR Xi"));
    rt::term_write(rt::fmt::free("Xi(1) =", new1));
    rt::term_write(rt::fmt::free("Xi(2) =", new2));
    rt::term_write(rt::fmt::free("PREVIOUS VALUES Xi =", old1, old2));
    Xi[0] = new1;
    Xi[1] = new2;
    ffld::pause_();
}

// Label 50: the triangle lies on surface NSUTR(1); its point is the intersection with the
// pencil of the surfaces of sides 1 and 3 through the point of side 2, and with the blend of
// the point sphere at corner 1 and the surface of side 2 through the points of sides 1 and 3.
void on_surface(int it, const int* NCURV, const V3* XV, double* Xi, double* X, double* DXDXI) {
    const V3 A1 = XV[1] - XV[0], A2 = XV[2] - XV[0];
    for (int i = 0; i < 3; ++i) {
        DXDXI[i] = A1[i];
        DXDXI[i + 3] = A2[i];
        sphepoint.X(i + 1) = XV[0][i];
    }
    const V3 XS = XV[0] + Xi[0] * A1 + Xi[1] * A2;
    if (Xi[0] + Xi[1] == 0.0) {
        for (int i = 0; i < 3; ++i) X[i] = XS[i];
        return;
    }
    const int first = it + (cgeom.MANDIM == 3 ? 6 : 4);
    const int NSUTR[4] = {cgeom.IGEOM(first), cgeom.IGEOM(first + 1), cgeom.IGEOM(first + 2), cgeom.IGEOM(first + 3)};
    if (Xi[0] + Xi[1] < 1.0e-6) Xi[0] = Xi[1] = 1.0e-6;
    const double xi1 = Xi[0], xi2 = Xi[1];
    const double s = xi1 + xi2;
    const double c1[3] = {XV[0][0], XV[0][1], XV[0][2]};

    double XIF[4] = {0.0, 0.0, 0.0, 0.0}, XIFDXI[4] = {0.0, 0.0, 0.0, 0.0};
    V3 XC, T;
    double S, F3, F2, F4, DS[3], D3[3], D2[3], D4[3];
    // Sides 1 and 3: the blend (1 - V) S + V F3 through the side point at distance s from
    // corner 1; V and its derivative with respect to s.
    auto sphere_pencil = [&](int k) {
        sphere1(XC.data(), c1, 0.0, S, DS);
        surf(NSUTR[2], XC.data(), F3, D3);
        XIF[k] = S / (S - F3);
        XIFDXI[k] = ((1.0 - XIF[k]) * dot(geomio::v3(DS), T) + XIF[k] * dot(geomio::v3(D3), T)) / (S - F3);
    };
    geomio::side_point(NCURV[0], s, XC, T);
    sphere_pencil(0);
    // Side 2: the pencil (1 - V) F2 + V F4 through the side point at u.
    const double u = s == 0.0 ? 0.0 : ((xi2 - xi1) / s + 1.0) / 2.0;
    geomio::side_point(NCURV[1], u, XC, T);
    surf(NSUTR[1], XC.data(), F2, D2);
    surf(NSUTR[3], XC.data(), F4, D4);
    XIF[2] = F2 / (F2 - F4);
    XIFDXI[2] = ((1.0 - XIF[2]) * dot(geomio::v3(D2), T) + XIF[2] * dot(geomio::v3(D4), T)) / (F2 - F4);
    // Side 3 runs towards corner 1: its point at distance s from corner 1.
    geomio::side_point(NCURV[2], 1.0 - s, XC, T);
    T = -1.0 * T;
    sphere_pencil(1);

    mnewt(3, NSUTR, Xi, XIF, XS.data(), X);

    // Derivatives by the implicit function theorem.
    double F1, D1[3];
    surf(NSUTR[0], X, F1, D1);
    surf(NSUTR[1], X, F2, D2);
    surf(NSUTR[3], X, F4, D4);
    surf(NSUTR[2], X, F3, D3);
    sphere1(X, c1, 0.0, S, DS);
    const double V1 = XIF[0], V2 = XIF[1], V3v = XIF[2];
    double J[9];
    for (int j = 0; j < 3; ++j) {
        J[0 + 3 * j] = D1[j];
        J[1 + 3 * j] = (1.0 - V3v) * D2[j] + V3v * D4[j];
        J[2 + 3 * j] = ((1.0 - V1) * xi1 + (1.0 - V2) * xi2) * DS[j] + (V1 * xi1 + V2 * xi2) * D3[j];
    }
    const double dV = xi1 * XIFDXI[0] + xi2 * XIFDXI[1];
    const double b1[3] = {0.0, xi2 * XIFDXI[2] * (F4 - F2) / (s * s), (V1 + dV) * (S - F3) - S};
    const double b2[3] = {0.0, -xi1 * XIFDXI[2] * (F4 - F2) / (s * s), (V2 + dV) * (S - F3) - S};
    saruss(J, b1, DXDXI);
    saruss(J, b2, DXDXI + 3);
}

// Labels -1, 0 and below -4: an eighth of a sphere with the pole at corner 1.
void octant(const V3* XV, const double* Xi, double* X, double* DXDXI) {
    const V3 A1 = XV[1] - XV[0], A2 = XV[2] - XV[0];
    const double R = norm(A1) / geomio::kSqrt2;
    const V3 m = crossv(A1, A2);
    const V3 n = (1.0 / norm(m)) * m;
    const V3 C = (1.0 / 3.0) * (XV[0] + XV[1] + XV[2]) - (R / std::sqrt(3.0)) * n;
    const V3 a[3] = {(1.0 / R) * (XV[2] - C), (1.0 / R) * (XV[1] - C), (1.0 / R) * (C - XV[0])};
    const double s = std::max(Xi[0] + Xi[1], 1.0e-4);
    const double th = half_pi * Xi[0] / s;
    const double ps = (Xi[0] + Xi[1] - 1.0) * half_pi;
    const double DTHDXI[2] = {half_pi * Xi[1] / (s * s), -half_pi * Xi[0] / (s * s)};
    const double DPSDXI[2] = {half_pi, half_pi};
    const V3 XPRIM = R * V3{std::cos(ps) * std::cos(th), std::cos(ps) * std::sin(th), std::sin(ps)};
    V3 DXPRDXI[2];
    for (int j = 0; j < 2; ++j)
        DXPRDXI[j] = R * V3{-std::sin(ps) * DPSDXI[j] * std::cos(th) - std::cos(ps) * std::sin(th) * DTHDXI[j],
                            -std::sin(ps) * DPSDXI[j] * std::sin(th) + std::cos(ps) * std::cos(th) * DTHDXI[j],
                            std::cos(ps) * DPSDXI[j]};
    from_frame(C, a, XPRIM, DXPRDXI, X, DXDXI);
}

// Label -2: a quarter of a disc centred at corner 1.
void quarter_disc(const V3* XV, const double* Xi, double* X, double* DXDXI) {
    const int ndim = cgeom.NDIM < 3 ? cgeom.NDIM : 3;
    const double R = norm(XV[1] - XV[0]);
    const V3 a1 = (1.0 / R) * (XV[1] - XV[0]);
    const V3 a2 = (1.0 / R) * (XV[2] - XV[0]);
    const double s = std::max(Xi[0] + Xi[1], 0.001);
    const double th = half_pi * Xi[1] / s;
    const double rho = R * s;
    const double DTHDXI[2] = {-half_pi * Xi[1] / (s * s), half_pi * Xi[0] / (s * s)};
    for (int i = 0; i < ndim; ++i) {
        X[i] = XV[0][i] + rho * std::cos(th) * a1[i] + rho * std::sin(th) * a2[i];
        for (int j = 0; j < 2; ++j) {
            const double d1 = R * std::cos(th) - rho * std::sin(th) * DTHDXI[j];
            const double d2 = R * std::sin(th) + rho * std::cos(th) * DTHDXI[j];
            DXDXI[i + 3 * j] = d1 * a1[i] + d2 * a2[i];
        }
    }
}

int curve_label(int nc) { return cgeom.IGEOM(cgeom.CURVEPTR(1, iabs(nc))); }

// Label -3: a spherical sector, the two arcs of sides 1 and 3 meeting at the pole (corner 1)
// and the quarter circle of latitude of side 2.
void sector(int NT, const int* NCURV, const V3* XV, const double* Xi, double* X, double* DXDXI) {
    const int l1 = curve_label(NCURV[0]), l3 = curve_label(NCURV[2]);
    if ((l1 != -2 && l1 != -1) || (l3 != -2 && l3 != -1)) {
        rt::fail_run(
            {rt::fmt::free("TRIAN LABEL -3 No =", NT), rt::fmt::free("FIRST AND THIIRD CURVE MUST BE LABEL -2")});
    }
    if (curve_label(NCURV[1]) != -1) {
        rt::term_write(rt::fmt::free("TRIAN LABEL -3 No =", NT));
        rt::term_write(rt::fmt::free("SECOND CURVE MUST BE LABEL -1"));
    }
    const V3 C1 = geomio::curve_centre(iabs(NCURV[0]));
    const V3 C2 = geomio::curve_centre(iabs(NCURV[1]));
    const double r1 = norm(XV[0] - C1), r2 = norm(XV[1] - C2);
    const V3 a[3] = {(1.0 / r2) * (XV[1] - C2), (1.0 / r2) * (XV[2] - C2), (1.0 / r1) * (XV[0] - C1)};
    const double alpha = std::acos(std::clamp(dot(XV[1] - C1, XV[0] - C1) / (r1 * r1), -1.0, 1.0));
    const double s = std::max(Xi[0] + Xi[1], 0.001);
    const double th = half_pi * Xi[0] / s;
    const double ph = half_pi - alpha * (Xi[0] + Xi[1]);
    const double DTHDXI[2] = {half_pi * Xi[1] / (s * s), -half_pi * Xi[0] / (s * s)};
    const double DPHDXI[2] = {-alpha, -alpha};
    const V3 XPRIM = r1 * V3{std::cos(ph) * std::sin(th), std::cos(ph) * std::cos(th), std::sin(ph)};
    V3 DXPRDXI[2];
    for (int j = 0; j < 2; ++j)
        DXPRDXI[j] = r1 * V3{std::cos(ph) * std::cos(th) * DTHDXI[j] - std::sin(ph) * std::sin(th) * DPHDXI[j],
                             -std::cos(ph) * std::sin(th) * DTHDXI[j] - std::sin(ph) * std::cos(th) * DPHDXI[j],
                             std::cos(ph) * DPHDXI[j]};
    from_frame(C1, a, XPRIM, DXPRDXI, X, DXDXI);
}

// Label -4: a spherical octant bounded by three quarter circles, mapped through two angles.
void sphere_octant(int NT, const int* NCURV, const V3* XV, double* Xi, double* X, double* DXDXI) {
    for (int k = 0; k < 3; ++k) {
        if (curve_label(NCURV[k]) != -1) {
            rt::fail_run(
                {rt::fmt::free("SPHERICAL OCTANT No =", NT), rt::fmt::free("CURVE NO", NCURV[k], " MUST BE LABEL -1")});
        }
    }
    const V3 C = geomio::curve_centre(iabs(NCURV[0]));
    auto corner = [X](const V3& v) {
        for (int i = 0; i < 3; ++i) X[i] = v[i];
    };
    if (Xi[0] + Xi[1] == 0.0) return corner(XV[0]);
    if (Xi[0] + Xi[1] <= 1.0e-8) substitution(Xi, 1.0e-8, 1.0e-8);
    if (Xi[0] == 0.0 && Xi[1] == 1.0) return corner(XV[2]);
    if (Xi[0] == 1.0 && Xi[1] == 0.0) return corner(XV[1]);
    if (1.0 - Xi[0] - Xi[1] < 1.0e-6 && Xi[0] < 1.0e-7) substitution(Xi, 1.0e-7, 0.99999);

    const V3 RADV[3] = {XV[0] - C, XV[1] - C, XV[2] - C};
    const double r = norm(RADV[2]);
    const V3 a[3] = {(1.0 / r) * RADV[0], (1.0 / r) * RADV[1], (1.0 / r) * RADV[2]};
    const double XSAR[2] = {Xi[0] * half_pi, Xi[1] * half_pi};
    double XAR[2];
    mnewt2(1, Xi, XSAR, XAR);
    double AAR[4], BAR[2];
    usrfun2(1, Xi, XAR, AAR, BAR);
    const double BAR1[2] = {half_pi, half_pi}, BAR2[2] = {half_pi, 0.0};
    double DXI[2][2];
    saruss2(AAR, BAR1, DXI[0]);
    saruss2(AAR, BAR2, DXI[1]);
    const double ca = std::cos(XAR[0]), sa = std::sin(XAR[0]), cb = std::cos(XAR[1]), sb = std::sin(XAR[1]);
    const V3 XPRIM = r * V3{cb * ca, cb * sa, sb};
    V3 DXPRDXI[2];
    for (int j = 0; j < 2; ++j) {
        const double da = DXI[j][0], db = DXI[j][1];
        DXPRDXI[j] = r * V3{-cb * sa * da - sb * ca * db, cb * ca * da - sb * sa * db, cb * db};
    }
    from_frame(C, a, XPRIM, DXPRDXI, X, DXDXI);
}

}  // namespace

void trian(int NT, double* Xi, double* X, double* DXDXI) {
    const int it = cgeom.TRIANPTR(1, NT);
    const int label = cgeom.IGEOM(it);
    if (label == 2) {
        trian2(NT, Xi, X, DXDXI);
        return;
    }
    const int NCURV[3] = {cgeom.IGEOM(it + 1), cgeom.IGEOM(it + 2), cgeom.IGEOM(it + 3)};
    V3 XV[3];
    geomio::figure_corners(it, 3, XV);
    if (label == 50) {
        on_surface(it, NCURV, XV, Xi, X, DXDXI);
    } else if (label > 0) {
        // Straight sides: the affine map of the corners.
        const int ndim = cgeom.NDIM < 3 ? cgeom.NDIM : 3;
        for (int i = 0; i < ndim; ++i) {
            X[i] = XV[0][i] + Xi[0] * (XV[1][i] - XV[0][i]) + Xi[1] * (XV[2][i] - XV[0][i]);
            D(DXDXI, i + 1, 1) = XV[1][i] - XV[0][i];
            D(DXDXI, i + 1, 2) = XV[2][i] - XV[0][i];
        }
    } else if (label == -2) {
        quarter_disc(XV, Xi, X, DXDXI);
    } else if (label == -3) {
        sector(NT, NCURV, XV, Xi, X, DXDXI);
    } else if (label == -4) {
        sphere_octant(NT, NCURV, XV, Xi, X, DXDXI);
    } else {
        octant(XV, Xi, X, DXDXI);
    }
}

}  // namespace narvel
