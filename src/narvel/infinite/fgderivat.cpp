// fgderivat: the Fresnel auxiliary functions f and g with two derivatives, from
// f' = -pi W g and g' = pi W f - 1.
#include <complex>

#include "gutil/dbg.hpp"
#include "narvel/infinite/chain_trace.hpp"
#include "narvel/infinite/dfren1.hpp"
#include "narvel/infinite/fresnel.hpp"

namespace narvel {

void fgderivat(double W, std::complex<double>& ZF, std::complex<double>& ZFW, std::complex<double>& ZFWW,
               std::complex<double>& ZG, std::complex<double>& ZGW, std::complex<double>& ZGWW) {
    const int IDBG = gutil::dbgslot("fgderivat", "FGDERIVA");
    const bool trace = gutil::cdbg.IPRINT(IDBG + 12) == 1;
    if (trace) chain_trace::reals("FGDERIVA", {{"W", W}});
    constexpr double pi = 3.141592653589793;
    const double f = dfrenf(W);
    const double g = dfreng(W);
    ZF = f;
    ZG = g;
    ZFW = -pi * W * g;
    ZGW = pi * W * f - 1;
    ZFWW = -pi * (g + W * (pi * W * f - 1));
    ZGWW = pi * (f - pi * W * W * g);
    if (trace)
        chain_trace::complexes("FGDERIVA",
                               {{"ZG", ZG}, {"ZGW", ZGW}, {"ZGWW", ZGWW}, {"ZF", ZF}, {"ZFW", ZFW}, {"ZFWW", ZFWW}});
}

}  // namespace narvel
