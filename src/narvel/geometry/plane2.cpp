// Plane through three points: the signed distance, positive on the side from which the points
// appear counter-clockwise.
#include <cmath>

#include "narvel/geometry/geometry.hpp"

namespace narvel {

void plane2(const double* X, const double* X1, const double* X2, const double* X3, double& F, double* DFDX) {
    const double VER1[3] = {X2[0] - X1[0], X2[1] - X1[1], X2[2] - X1[2]};
    const double VER2[3] = {X3[0] - X1[0], X3[1] - X1[1], X3[2] - X1[2]};
    double RN[3];
    cross(VER1, VER2, RN);
    const double len = std::sqrt(dip(RN, RN));
    for (double& r : RN) r /= len;
    const double d[3] = {X[0] - X1[0], X[1] - X1[1], X[2] - X1[2]};
    F = dip(d, RN);
    for (int i = 0; i < 3; ++i) DFDX[i] = RN[i];
}

}  // namespace narvel
