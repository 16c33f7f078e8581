// arctan: the angle of a point of the plane, with single-precision multiples of pi.
#include <cmath>

#include "narvel/graphics/picture3d.hpp"

namespace narvel {

namespace {

// pi/2 and pi as single-precision values, widened; 3pi/2 as three times that pi/2.
constexpr double kHalfPi = static_cast<double>(1.5707963705062866f);
constexpr double kThreeHalfPi = 3.0 * kHalfPi;
constexpr double kPi = static_cast<double>(3.1415927410125732f);
// Single precision 1e-10, widened.
constexpr double kTiny = static_cast<double>(1e-10f);

}  // namespace

void arctan(double X, double Y, double& ANG) {
    if (std::abs(X) <= kTiny) {
        if (std::abs(Y) <= kTiny)
            ANG = 0.0;
        else
            ANG = Y >= 0.0 ? kHalfPi : kThreeHalfPi;
        return;
    }
    ANG = std::atan(Y / X);
    if (X < 0.0) ANG += kPi;
}

}  // namespace narvel
