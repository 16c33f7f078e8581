// Circular and elliptic cylinders about an axis. Both work in the orthonormal frame
// (e1, e2, e3) of the axis: e3 along the direction, e2 horizontal (perpendicular to the third
// coordinate axis) when the axis is not vertical, e1 = e2 x e3.
#include <cmath>
#include <string_view>

#include "narvel/geometry/geometry.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

struct AxisFrame {
    double e1[3], e2[3], e3[3];
    double XC[2];  // local coordinates of the point across the axis
};

AxisFrame axis_frame(std::string_view who, const double* X, const double* BEGC1, const double* DIRC1,
                     const double* vertical_e2) {
    AxisFrame f{};
    const double len = std::sqrt(dip(DIRC1, DIRC1));
    if (len <= 1.0e-10) {
        rt::fail_run({rt::fmt::free(who, ": BAD VECTOR OF DIRECTION"),
                      rt::fmt::free("ITS BEGINING =", BEGC1[0], BEGC1[1], BEGC1[2]),
                      rt::fmt::free("VECTOR OF DIRECTION", DIRC1[0], DIRC1[1], DIRC1[2])});
    }
    for (int i = 0; i < 3; ++i) f.e3[i] = DIRC1[i] / len;
    const double rho = std::sqrt(DIRC1[0] * DIRC1[0] + DIRC1[1] * DIRC1[1]);
    if (rho <= 1.0e-10) {
        for (int i = 0; i < 3; ++i) f.e2[i] = vertical_e2[i];
    } else {
        f.e2[0] = DIRC1[1] / rho;
        f.e2[1] = -DIRC1[0] / rho;
        f.e2[2] = 0.0;
    }
    cross(f.e2, f.e3, f.e1);
    const double d[3] = {X[0] - BEGC1[0], X[1] - BEGC1[1], X[2] - BEGC1[2]};
    f.XC[0] = dip(d, f.e1);
    f.XC[1] = dip(d, f.e2);
    return f;
}

}  // namespace

void cylinder1(const double* X, const double* BEGC1, const double* DIRC1, double R, double& F, double* DFDX) {
    static constexpr double kVertical[3] = {1.0, 0.0, 0.0};
    const AxisFrame f = axis_frame("CYLINDER1", X, BEGC1, DIRC1, kVertical);
    F = f.XC[0] * f.XC[0] + f.XC[1] * f.XC[1] - R * R;
    for (int i = 0; i < 3; ++i) DFDX[i] = 2.0 * f.XC[0] * f.e1[i] + 2.0 * f.XC[1] * f.e2[i];
}

void cone1(const double* X, const double* BEGC1, const double* DIRC1, const double* RC, double& F, double* DFDX) {
    static constexpr double kVertical[3] = {0.0, 1.0, 0.0};
    const AxisFrame f = axis_frame("CONE1", X, BEGC1, DIRC1, kVertical);
    const double a = RC[0] * RC[0], b = RC[1] * RC[1];
    F = f.XC[0] * f.XC[0] / a + f.XC[1] * f.XC[1] / b - 1.0;
    for (int i = 0; i < 3; ++i) DFDX[i] = (2.0 * f.XC[0] / a) * f.e1[i] + (2.0 * f.XC[1] / b) * f.e2[i];
}

}  // namespace narvel
