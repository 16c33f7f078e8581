// solexact: the test solution (1 - x^4)(1 - y^4).
#include "bostra/flow/usertg1/flow_post.hpp"

namespace bostra {

// Because U is the product FX(X) FY(Y), a derivative touches just its own factor; UXY multiplies
// both slopes, (-4 X3)(-4 Y3), hence the positive 16.
void solexact(double X, double Y, double& U, double& UX, double& UY, double& UXX, double& UYY, double& UXY) {
    const double X2 = X * X, Y2 = Y * Y;
    const double X3 = X2 * X, Y3 = Y2 * Y;
    const double FX = 1 - X2 * X2, FY = 1 - Y2 * Y2;
    U = FX * FY;
    UX = -4 * X3 * FY;
    UY = -4 * Y3 * FX;
    UXX = -12 * X2 * FY;
    UYY = -12 * Y2 * FX;
    UXY = 16 * X3 * Y3;
}

}  // namespace bostra
