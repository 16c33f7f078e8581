// Newton's method in the two angles of the spherical octant (usrfun2).
#include <cmath>

#include "ffld/messages.hpp"
#include "narvel/geometry/geometry.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Solves two equations in two unknowns by Newton's method: usrfun2 fills the matrix and right side
// at the current iterate, saruss2 turns them into a step, and the step is added to the iterate. A
// residual or step summing to at most 1.0e-9 ends it.
void mnewt2(int Nusf, const double* Xi, const double* X0, double* X) {
    double x[2] = {X0[0], X0[1]};
    double ALPHA[4], BETA[2], AUX[2];
    for (int k = 1; k <= 15; ++k) {
        usrfun2(Nusf, Xi, x, ALPHA, BETA);
        if (std::abs(BETA[0]) + std::abs(BETA[1]) <= 1.0e-9) break;
        saruss2(ALPHA, BETA, AUX);
        x[0] += AUX[0];
        x[1] += AUX[1];
        if (std::abs(AUX[0]) + std::abs(AUX[1]) <= 1.0e-9) break;
        // Reached when the fifteenth step is still too large; after the pause the last iterate is
        // returned in X all the same.
        if (k == 15) {
            rt::term_write(rt::fmt::free("MNEWT2: NO CONVERGENCE !!"));
            rt::term_write(rt::fmt::free("Xi =", Xi[0], Xi[1]));
            ffld::pause_();
        }
    }
    X[0] = x[0];
    X[1] = x[1];
}

}  // namespace narvel
