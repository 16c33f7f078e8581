// hderivat: H = c (1 + i) e^(-i AK R) A with its derivatives in R and PHI.
#include <cmath>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/infinite/fresnel.hpp"

namespace narvel {

// Applies the product rule to an amplitude and a phase factor: aderivat supplies A with its
// derivatives, and Z carries the constant and the phase. Z depends on R but not on PHI, so the
// pure PHI derivatives take it over unchanged.
void hderivat(double PHI0, double AK, double R, double PHI, std::complex<double>& ZH, std::complex<double>& ZHR,
              std::complex<double>& ZHRR, std::complex<double>& ZHF, std::complex<double>& ZHFF,
              std::complex<double>& ZHRF) {
    const gutil::Trace trace(gutil::routine<"hderivat">, "HDERIVAT");
    trace.value("PHI0", PHI0).value("AK", AK).value("R", R).value("PHI", PHI).stop();
    using zc = std::complex<double>;
    constexpr double pi = 3.141592653589793;
    constexpr zc i(0, 1);
    zc A, Ar, Arr, Af, Aff, Arf;
    aderivat(PHI0, AK, R, PHI, A, Ar, Arr, Af, Aff, Arf);
    const double c = std::sqrt(2.0) / std::sqrt(pi) * 0.5;
    const zc Z = c * zc(1, 1) * std::exp(-i * (AK * R));
    ZH = Z * A;
    ZHR = Z * (Ar - i * AK * A);
    // Differentiating Z in R brings down -i AK, so the second derivative has a doubled cross term
    // and (-i AK)^2 = -AK^2; for AK = 2 the bracket is Arr - 4i Ar - 4 A.
    ZHRR = Z * (Arr - 2.0 * i * AK * Ar - AK * AK * A);
    ZHF = Z * Af;
    ZHFF = Z * Aff;
    ZHRF = Z * (Arf - i * AK * Af);
    trace.value("ZH", ZH).value("ZHR", ZHR).value("ZHF", ZHF).value("ZHRR", ZHRR).value("ZHFF", ZHFF).value("ZHRF", ZHRF).stop();
}

}  // namespace narvel
