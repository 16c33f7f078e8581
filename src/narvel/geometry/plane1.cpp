// Plane through a point with a normal vector: the signed distance.
#include <cmath>

#include "narvel/geometry/geometry.hpp"

namespace narvel {

void plane1(const double* X, const double* X0, double* RN, double& F, double* DFDX) {
    const double len = std::sqrt(dip(RN, RN));
    for (int i = 0; i < 3; ++i) RN[i] /= len;
    const double d[3] = {X[0] - X0[0], X[1] - X0[1], X[2] - X0[2]};
    F = dip(d, RN);
    for (int i = 0; i < 3; ++i) DFDX[i] = RN[i];
}

}  // namespace narvel
