// bderivat: B(U) = (1 - i)/sqrt(2) - sqrt(2) (C(W) - i S(W)), W = sqrt(2/pi) U, with two
// derivatives.
#include <cmath>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/infinite/fresnel.hpp"

namespace narvel {

// Builds B and two derivatives from the Fresnel integrals that csderivat returns at the scaled
// argument W. The constants are written out as rounded values of sqrt(2/pi), 2/pi, sqrt(2) and
// 1/sqrt(2).
void bderivat(double U, std::complex<double>& ZB, std::complex<double>& ZBU, std::complex<double>& ZBUU) {
    const gutil::Trace trace(gutil::routine<"bderivat">, "BDERIVAT");
    trace.value("U", U).stop();
    using zc = std::complex<double>;
    constexpr double two_over_pi = 0.6366197723675814;
    constexpr double sqrt2 = 1.4142135623730951;
    constexpr zc i(0, 1);
    const double W = 0.7978845608028654 * U;
    zc c, cw, cww, s, sw, sww;
    csderivat(W, c, cw, cww, s, sw, sww);
    ZB = zc(0.7071067811865476, -0.7071067811865476) - sqrt2 * (c - i * s);
    // csderivat differentiates in W, so each derivative in U brings one factor sqrt(2/pi); the
    // second derivative carries 2/pi.
    ZBU = -sqrt2 * std::sqrt(two_over_pi) * (cw - i * sw);
    ZBUU = -sqrt2 * two_over_pi * (cww - i * sww);
    trace.value("ZB", ZB).value("ZBU", ZBU).value("ZBUU", ZBUU).stop();
}

}  // namespace narvel
