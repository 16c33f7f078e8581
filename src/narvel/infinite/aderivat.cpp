// aderivat: A = F(U1) + F(U2) with its derivatives in R and PHI, U1 and U2 as functions of
// the polar point.
#include <cmath>
#include <complex>

#include "gutil/dbg.hpp"
#include "narvel/infinite/chain_trace.hpp"
#include "narvel/infinite/fresnel.hpp"

namespace narvel {

void aderivat(double PHI0, double AK, double R, double PHI, std::complex<double>& ZA, std::complex<double>& ZAR,
              std::complex<double>& ZARR, std::complex<double>& ZAF, std::complex<double>& ZAFF,
              std::complex<double>& ZARF) {
    const int IDBG = gutil::dbgslot("aderivat", "ADERIVAT");
    const bool trace = gutil::cdbg.IPRINT(IDBG + 12) == 1;
    if (trace) chain_trace::reals("ADERIVAT", {{"PHI0", PHI0}, {"AK", AK}, {"R", R}, {"PHI", PHI}});
    using zc = std::complex<double>;
    const double s = std::sqrt(AK * 2 * R);
    const double theta[2] = {(PHI - PHI0) / 2, (PHI0 + PHI) / 2};
    ZA = ZAR = ZARR = ZAF = ZAFF = ZARF = 0;
    for (double th : theta) {
        const double sn = std::sin(th);
        const double cs = std::cos(th);
        zc F, FU, FUU;
        fderivat(s * sn, F, FU, FUU);
        const double Ur = (AK / s) * sn;
        const double Uf = (s / 2) * cs;
        const double Urr = -(AK * AK / (s * s * s)) * sn;
        const double Uff = -(s / 4) * sn;
        const double Urf = (AK / (2 * s)) * cs;
        ZA += F;
        ZAR += FU * Ur;
        ZAF += FU * Uf;
        ZARR += FUU * (Ur * Ur) + FU * Urr;
        ZAFF += FUU * (Uf * Uf) + FU * Uff;
        ZARF += FUU * (Ur * Uf) + FU * Urf;
    }
    if (trace)
        chain_trace::complexes("ADERIVAT",
                               {{"ZA", ZA}, {"ZAR", ZAR}, {"ZAF", ZAF}, {"ZARR", ZARR}, {"ZAFF", ZAFF}, {"ZARF", ZARF}});
}

}  // namespace narvel
