// aderivat: A = F(U1) + F(U2) with its derivatives in R and PHI, U1 and U2 as functions of
// the polar point.
#include <cmath>
#include <complex>

#include "gutil/trace.hpp"
#include "narvel/infinite/fresnel.hpp"

namespace narvel {

// Sums F and its polar derivatives over two half-angles, (PHI - PHI0)/2 and (PHI + PHI0)/2. Each
// pass forms U = s sin(th) with s = sqrt(2 AK R), takes F and its U-derivatives from fderivat and
// applies the chain rule. AK and R must be positive, since s is a divisor.
void aderivat(double PHI0, double AK, double R, double PHI, std::complex<double>& ZA, std::complex<double>& ZAR,
              std::complex<double>& ZARR, std::complex<double>& ZAF, std::complex<double>& ZAFF,
              std::complex<double>& ZARF) {
    const gutil::Trace trace(gutil::routine<"aderivat">, "ADERIVAT");
    trace.value("PHI0", PHI0).value("AK", AK).value("R", R).value("PHI", PHI).stop();
    using zc = std::complex<double>;
    const double s = std::sqrt(AK * 2 * R);
    const double theta[2] = {(PHI - PHI0) / 2, (PHI0 + PHI) / 2};
    ZA = ZAR = ZARR = ZAF = ZAFF = ZARF = 0;
    for (double th : theta) {
        const double sn = std::sin(th);
        const double cs = std::cos(th);
        zc F, FU, FUU;
        fderivat(s * sn, F, FU, FUU);
        // s depends on R alone and th on PHI alone, with slope 1/2. For AK = 2 and R = 1, s = 2
        // and Ur = sn.
        const double Ur = (AK / s) * sn;
        const double Uf = (s / 2) * cs;
        const double Urr = -(AK * AK / (s * s * s)) * sn;
        const double Uff = -(s / 4) * sn;
        const double Urf = (AK / (2 * s)) * cs;
        ZA += F;
        ZAR += FU * Ur;
        ZAF += FU * Uf;
        // Second derivatives need both terms: the curvature of F times the slopes of U, and the
        // slope of F times the curvature of U.
        ZARR += FUU * (Ur * Ur) + FU * Urr;
        ZAFF += FUU * (Uf * Uf) + FU * Uff;
        ZARF += FUU * (Ur * Uf) + FU * Urf;
    }
    trace.value("ZA", ZA).value("ZAR", ZAR).value("ZAF", ZAF).value("ZARR", ZARR).value("ZAFF", ZAFF).value("ZARF", ZARF).stop();
}

}  // namespace narvel
