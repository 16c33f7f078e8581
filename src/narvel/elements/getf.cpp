// getf: the volume source of the Maxwell problem at a point, from the exact solution.
#include <array>
#include <complex>

#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/integrals.hpp"

namespace narvel {

void getf(int NEL, rt::fvec<const double> X, rt::fvec<std::complex<double>> ZRHS) {
    using zc = std::complex<double>;
    // The field only: the tangent is the zero vector and the four results are not used.
    const std::array<double, 2> RT = {0.0, 0.0};
    zc ZET, ZDETDS, ZCURL, ZEN;
    exactem(X, RT, ZET, ZDETDS, ZCURL, ZEN);

    zc ZMU, ZEPS, ZSIGMA;
    getmat(NEL, ZMU, ZEPS, ZSIGMA);
    const double OMEGA = comega.OMEGA;
    const zc ZCOEF2 = OMEGA * (OMEGA * ZEPS - ZSIGMA);
    // Problems at (nearly) zero frequency have no volume source.
    if (!(OMEGA > 1.0e-4)) {
        ZRHS(1) = ZRHS(2) = 0.0;
        return;
    }
    const zc rmu = zc(1.0, 0.0) / ZMU;
    for (int i = 1; i <= 2; ++i)
        ZRHS(i) = ((cder.ZDER2(i) + cder.ZDER2(i + 2)) * rmu + ZCOEF2 * cder1.ZDER(i)) / OMEGA;
}

}  // namespace narvel
