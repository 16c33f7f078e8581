// fderivat: F(U) = (sqrt(pi)/2) e^(i U^2) B(U) with two derivatives.
#include <cmath>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/infinite/fresnel.hpp"

namespace narvel {

// Multiplies the values from bderivat by one common factor P and applies the product rule in U.
void fderivat(double U, std::complex<double>& ZF, std::complex<double>& ZFU, std::complex<double>& ZFUU) {
    const gutil::Trace trace(gutil::routine<"fderivat">, "FDERIVAT");
    trace.value("U", U).stop();
    using zc = std::complex<double>;
    constexpr double pi = 3.141592653589793;
    constexpr zc i(0, 1);
    zc b, bu, buu;
    bderivat(U, b, bu, buu);
    const zc P = (0.5 * std::sqrt(pi)) * std::exp(i * (U * U));
    ZF = P * b;
    ZFU = P * (bu + 2.0 * i * U * b);
    // P' = 2iU P and P'' = (2i - 4U^2) P; the cross term 2 P' bu gives the 4iU bu.
    ZFUU = P * (buu + 4.0 * i * U * bu + (2.0 * i - 4.0 * U * U) * b);
    trace.value("ZF", ZF).value("ZFU", ZFU).value("ZFUU", ZFUU).stop();
}

}  // namespace narvel
