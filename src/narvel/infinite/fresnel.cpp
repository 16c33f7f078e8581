// fresnel: the electric field of the half-plane diffraction problem at a Cartesian point,
// with its x- and y-derivatives, from H in polar coordinates about the edge.
#include <cmath>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/infinite/fresnel.hpp"
#include "runtime/halt.hpp"

namespace narvel {

namespace {

// The polar angle of (X, Y), from the arcsine of the coordinate of smaller magnitude so that
// it is exact on the axes; -pi on the screen's line (Y = 0, X < 0).
double polar_angle(double X, double Y, double R) {
    constexpr double half_pi = 1.5707963267948966;
    constexpr double pi = 3.141592653589793;
    const bool steep = std::abs(X) <= std::abs(Y);
    if (X > 0 && Y > 0) return steep ? half_pi - std::asin(X / R) : std::asin(Y / R);
    if (X > 0) return steep ? std::asin(X / R) - half_pi : std::asin(Y / R);
    if (Y > 0) return steep ? half_pi + std::asin(-X / R) : pi - std::asin(Y / R);
    return steep ? -half_pi - std::asin(-X / R) : std::asin(-Y / R) - pi;
}

}  // namespace

void fresnel(double X, double Y, double PHI0, rt::fvec<std::complex<double>> ZSOL,
             rt::fvec<std::complex<double>> ZSOLX, rt::fvec<std::complex<double>> ZSOLY) {
    using zc = std::complex<double>;
    const gutil::Trace trace(gutil::routine<"fresnel">, "FRESNEL");
    trace.value("X", X).value("Y", Y).value("PHI0", PHI0).stop();
    const double R = std::sqrt(X * X + Y * Y);
    if (R < 1e-10) {
        for (int i = 1; i <= 2; ++i) ZSOL(i) = ZSOLX(i) = ZSOLY(i) = 0;
        return;
    }
    const double PHI = polar_angle(X, Y, R);
    const double OMEGA = comega.OMEGA;
    trace.value("R", R).value("PHI", PHI).value("OMEGA", OMEGA).stop();
    const double AK = OMEGA;
    zc ZH, ZHR, ZHRR, ZHF, ZHFF, ZHRF;
    hderivat(PHI0, AK, R, PHI, ZH, ZHR, ZHRR, ZHF, ZHFF, ZHRF);
    rt::Arr1<zc, 2> ZHT;
    rt::Arr2<zc, 2, 2> ZHTT;
    ZHT(1) = ZHR;
    ZHT(2) = ZHF;
    ZHTT(1, 1) = ZHRR;
    ZHTT(1, 2) = ZHTT(2, 1) = ZHRF;
    ZHTT(2, 2) = ZHFF;
    if (trace) {
        trace.value("ZH", ZH).value("ZHR", ZHR).value("ZHRR", ZHRR).value("ZHF", ZHF).value("ZHFF", ZHFF).value("ZHRF", ZHRF).stop();
        trace.array("ZHT", ZHT, 1, 2).matrix("ZHTT", ZHTT.view(), 1, 2, 1, 2).stop();
    }

    // The map (r, phi) -> (x, y): its Jacobian, the inverse, and the second derivatives.
    rt::Arr2<double, 2, 2> DXDXI, DXIDX;
    rt::Arr3<double, 2, 2, 2> DXDDXI;
    DXDXI(1, 1) = X / R;
    DXDXI(2, 1) = Y / R;
    DXDXI(1, 2) = -Y;
    DXDXI(2, 2) = X;
    const double det = DXDXI(1, 1) * DXDXI(2, 2) - DXDXI(2, 1) * DXDXI(1, 2);
    DXIDX(1, 1) = DXDXI(2, 2) / det;
    DXIDX(1, 2) = -DXDXI(1, 2) / det;
    DXIDX(2, 1) = -DXDXI(2, 1) / det;
    DXIDX(2, 2) = DXDXI(1, 1) / det;
    const double mixed[2] = {-Y / R, X / R};
    const double second[2] = {-X, -Y};
    for (int i = 1; i <= 2; ++i) {
        DXDDXI(i, 1, 1) = 0;
        DXDDXI(i, 2, 1) = DXDDXI(i, 1, 2) = mixed[i - 1];
        DXDDXI(i, 2, 2) = second[i - 1];
    }
    if (trace) {
        trace.matrix("DXDXI", DXDXI.view(), 1, 2, 1, 2).matrix("DXIDX", DXIDX.view(), 1, 2, 1, 2);
        for (int I = 1; I <= 2; ++I)
            trace.value("I", I).matrix("DXDDXI", rt::fmat<const double>(&DXDDXI(1, 1, I), 2, 2), 1, 2, 1, 2);
        rt::halt_any(" FRESNEL: type a line to continue");
    }

    // Cartesian gradient and Hessian of H.
    rt::Arr1<zc, 2> ZHD;
    for (int i = 1; i <= 2; ++i) ZHD(i) = ZHT(1) * DXIDX(1, i) + ZHT(2) * DXIDX(2, i);
    trace.array("ZHD", ZHD, 1, 2).stop();
    for (int j = 1; j <= 2; ++j)
        for (int k = 1; k <= 2; ++k)
            for (int i = 1; i <= 2; ++i) ZHTT(j, k) -= DXDDXI(i, j, k) * ZHD(i);
    rt::Arr2<zc, 2, 2> ZHDD;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            zc s = 0;
            for (int k = 1; k <= 2; ++k)
                for (int l = 1; l <= 2; ++l) s += ZHTT(k, l) * DXIDX(k, i) * DXIDX(l, j);
            ZHDD(i, j) = s;
        }
    trace.matrix("ZHDD", ZHDD.view(), 1, 2, 1, 2).stop();

    // E = curl(H e_z) / (i OMEGA).
    const zc zeta(0, OMEGA);
    ZSOL(1) = ZHD(2) / zeta;
    ZSOL(2) = -ZHD(1) / zeta;
    ZSOLX(1) = ZHDD(2, 1) / zeta;
    ZSOLX(2) = -ZHDD(1, 1) / zeta;
    ZSOLY(1) = ZHDD(2, 2) / zeta;
    ZSOLY(2) = -ZHDD(1, 2) / zeta;
}

}  // namespace narvel
