// The equation set of the spherical octant in its two angles a = X(1), b = X(2): the point
// (cos b cos a, cos b sin a, sin b) of the octant that belongs to the reference point Xi.
#include <algorithm>
#include <cmath>

#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// asin of a quotient that can leave [-1, 1] only by rounding.
double asin1(double v) { return std::asin(std::clamp(v, -1.0, 1.0)); }

}  // namespace

void usrfun2(int Nusf, const double* Xi, double* X, double* ALPHA, double* BETA) {
    if (Nusf > 1) {
        rt::fail_run(rt::fmt::free("USRFUN2: Nusf NUMBER = ", Nusf, " DOES NOT EXIST"));
    }
    constexpr double half_pi = geomio::kHalfPi;
    if (X[1] < 0.0) X[1] = 1.0e-10;
    const double w = X[0] < 0.0 ? 1.0e-10 : X[0];
    if (X[1] > half_pi) X[1] = 1.57079632679;
    X[0] = std::min(half_pi, w);
    const double a = X[0], b = X[1];
    const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    const double D1 = ca * ca * cb * cb + sb * sb;
    const double D2 = sb * sb + sa * sa * cb * cb;
    // At a = pi/2, b = 0 (D1) and at a = b = 0 (D2) the equations have no derivative.
    if (D1 <= 0.0 || D2 <= 0.0) {
        rt::fail_run(rt::fmt::free("USRFUN2: NO DERIVATIVE AT THE ANGLES", a, b));
    }
    const double r1 = std::sqrt(D1), r2 = std::sqrt(D2);
    const double G1 = a + asin1(sb / r1) - asin1(sa * sb / r1) - (Xi[0] + Xi[1]) * half_pi;
    const double G2 = a + asin1(sb * ca / r2) - asin1(sb / r2) - Xi[0] * half_pi;
    BETA[0] = -G1;
    BETA[1] = -G2;
    ALPHA[0] = 1.0 + (sa * sb * cb - sb) / D1;           // (1, 1)
    ALPHA[2] = (1.0 - sa * cb) * ca / D1;                 // (1, 2)
    ALPHA[1] = 1.0 - sb / D2 + sb * ca * cb / D2;         // (2, 1)
    ALPHA[3] = (ca * cb - 1.0) * sa / D2;                 // (2, 2)
}

}  // namespace narvel
