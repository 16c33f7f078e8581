// Newton's method in the three coordinates of a point, for an equation set of usrfun.
#include <cmath>

#include "narvel/geometry/geometry.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

void mnewt(int Nusf, const int* Nsu, const double* Xi, const double* XIF, const double* X0, double* X) {
    double x[3] = {X0[0], X0[1], X0[2]};
    // Working storage of this call only: solves nest (a surface of the set may take its point
    // from a solve of its own).
    double ALPHA[9], BETA[3], AUX[3];
    for (int k = 1; k <= 10; ++k) {
        usrfun(Nusf, Nsu, Xi, XIF, x, ALPHA, BETA);
        if (std::abs(BETA[0]) + std::abs(BETA[1]) + std::abs(BETA[2]) <= 1.0e-10) break;
        saruss(ALPHA, BETA, AUX);
        for (int i = 0; i < 3; ++i) x[i] += AUX[i];
        if (std::abs(AUX[0]) + std::abs(AUX[1]) + std::abs(AUX[2]) <= 1.0e-10) break;
        if (k == 10) {
            // The surfaces the set uses: 3 for set 1, 4 for sets 2 and 3, 5 for set 4.
            const int nsu = Nusf == 4 ? 5 : (Nusf == 2 || Nusf == 3) ? 4 : 3;
            rt::fmt::Free surfaces;
            surfaces << "Nsu =";
            for (int s = 0; s < nsu; ++s) surfaces << Nsu[s];
            rt::term_write(rt::fmt::free("MNEWT IS NOT CONVRGEC"));
            rt::term_write(rt::fmt::free("Nusf =", Nusf));
            rt::term_write(surfaces.str());
            rt::term_write(rt::fmt::free("Xi =", Xi[0], Xi[1]));
        }
    }
    for (int i = 0; i < 3; ++i) X[i] = x[i];
}

}  // namespace narvel
