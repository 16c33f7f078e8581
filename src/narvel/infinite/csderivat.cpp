// csderivat: the Fresnel integrals C and S with two derivatives, formed from f and g and
// their derivatives by the product rule.
#include <cmath>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/infinite/fresnel.hpp"

namespace narvel {

// Calls fgderivat once for f, g and their derivatives at W, then combines them with the sine and
// cosine of pi W^2/2 and the derivatives of those. The results are real values held in complex
// variables.
void csderivat(double W, std::complex<double>& ZC, std::complex<double>& ZCW, std::complex<double>& ZCWW,
               std::complex<double>& ZS, std::complex<double>& ZSW, std::complex<double>& ZSWW) {
    const gutil::Trace trace(gutil::routine<"csderivat">, "CSDERIVA");
    trace.value("W", W).stop();
    constexpr double pi = 3.141592653589793;
    std::complex<double> f, fw, fww, g, gw, gww;
    fgderivat(W, f, fw, fww, g, gw, gww);
    const double arg = 1.5707963267948966 * W * W;
    const double sn = std::sin(arg);
    const double cs = std::cos(arg);
    // The argument pi W^2/2 has derivative pi W, which the chain rule brings into each of these
    // factors.
    const double sn1 = pi * W * cs;
    const double cs1 = -pi * W * sn;
    const double sn2 = pi * (cs - pi * W * W * sn);
    const double cs2 = -pi * (sn + pi * W * W * cs);
    // At W = 0, f = g = 1/2, sn = 0 and cs = 1, so ZC = 0.5 + 0 - 0.5 = 0.
    ZC = 0.5 + f * sn - g * cs;
    ZCW = fw * sn + f * sn1 - gw * cs - g * cs1;
    ZCWW = fww * sn + 2.0 * fw * sn1 + f * sn2 - gww * cs - 2.0 * gw * cs1 - g * cs2;
    ZS = 0.5 - f * cs - g * sn;
    ZSW = -(fw * cs + f * cs1 + gw * sn + g * sn1);
    ZSWW = -(fww * cs + 2.0 * fw * cs1 + f * cs2 + gww * sn + 2.0 * gw * sn1 + g * sn2);
    trace.value("ZC", ZC).value("ZCW", ZCW).value("ZCWW", ZCWW).value("ZS", ZS).value("ZSW", ZSW).value("ZSWW", ZSWW).stop();
}

}  // namespace narvel
