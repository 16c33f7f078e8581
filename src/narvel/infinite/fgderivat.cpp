// fgderivat: the Fresnel auxiliary functions f and g with two derivatives, from
// f' = -pi W g and g' = pi W f - 1.
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/infinite/dfren1.hpp"
#include "narvel/infinite/fresnel.hpp"

namespace narvel {

void fgderivat(double W, std::complex<double>& ZF, std::complex<double>& ZFW, std::complex<double>& ZFWW,
               std::complex<double>& ZG, std::complex<double>& ZGW, std::complex<double>& ZGWW) {
    const gutil::Trace trace(gutil::routine<"fgderivat">, "FGDERIVA");
    trace.value("W", W).stop();
    constexpr double pi = 3.141592653589793;
    const double f = dfrenf(W);
    const double g = dfreng(W);
    ZF = f;
    ZG = g;
    ZFW = -pi * W * g;
    ZGW = pi * W * f - 1;
    ZFWW = -pi * (g + W * (pi * W * f - 1));
    ZGWW = pi * (f - pi * W * W * g);
    trace.value("ZG", ZG).value("ZGW", ZGW).value("ZGWW", ZGWW).value("ZF", ZF).value("ZFW", ZFW).value("ZFWW", ZFWW).stop();
}

}  // namespace narvel
