// shape1, shmedg: the 1D family of hierarchical functions.
#include "narvel/shapes/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Builds the 1D functions by recursion, each from the one before, with derivatives by the product
// rule. N = 3 at X = 0.25 gives 0.75, 0.25, 0.1875 and -0.046875. A negative N writes nothing.
void shape1(double X, int N, rt::fvec<double> VSHAP, rt::fvec<double> DVSHAP) {
    if (X < 0.0 || X > 1.0) rt::term_write(rt::fmt::free("shape1:  WARNING !!  Xi = ", X));
    if (N < 0) return;
    VSHAP(1) = 1.0 - X;
    DVSHAP(1) = -1.0;
    if (N < 1) return;
    VSHAP(2) = X;
    DVSHAP(2) = 1.0;
    if (N < 2) return;
    VSHAP(3) = X * (1.0 - X);
    DVSHAP(3) = 1.0 - 2.0 * X;
    const double c = X - 0.5;
    for (int k = 4; k <= N + 1; ++k) {
        VSHAP(k) = c * VSHAP(k - 1);
        DVSHAP(k) = VSHAP(k - 1) + c * DVSHAP(k - 1);
    }
}

// Runs the recursion of shape1 shifted by two places, so VSHAP(1) holds phi3, and gives no range
// warning.
void shmedg(double X, int N, rt::fvec<double> VSHAP, rt::fvec<double> DVSHAP) {
    if (N < 2) return;
    VSHAP(1) = X * (1.0 - X);
    DVSHAP(1) = 1.0 - 2.0 * X;
    const double c = X - 0.5;
    for (int k = 2; k <= N - 1; ++k) {
        VSHAP(k) = c * VSHAP(k - 1);
        DVSHAP(k) = VSHAP(k - 1) + c * DVSHAP(k - 1);
    }
}

}  // namespace narvel
