// Sphere: squared distance from the centre minus the squared radius.
#include "narvel/geometry/geometry.hpp"

namespace narvel {

void sphere1(const double* X, const double* CENTRE, double R, double& F, double* DFDX) {
    const double d[3] = {X[0] - CENTRE[0], X[1] - CENTRE[1], X[2] - CENTRE[2]};
    F = dip(d, d) - R * R;
    for (int i = 0; i < 3; ++i) DFDX[i] = 2.0 * d[i];
}

}  // namespace narvel
