// From rotated picture coordinates to the window, and the scaling of a listed picture.
#include "narvel/graphics/picture3d.hpp"

namespace narvel {

void picture_to_window(double U, double V, double& X, double& Y) {
    const auto& g = gscale2.W;
    X = (U - g(kGsViewU)) / g(kGsScale) * g(kGsHalfSize) + g(kGsMidX);
    Y = (V - g(kGsViewV)) / g(kGsScale) * g(kGsHalfSize) + g(kGsMidY);
}

void scale_listed_picture() {
    auto& g = gscale2.W;
    const auto& w = gwind2.W;
    const double A4 = w(4), A5 = w(5), M = w(3);
    if (g(kGsHalf) / g(kGsHalf + 1) > A4 / A5) {
        g(kGsScale) = g(kGsHalf);
        g(kGsHalfSize) = A4 / 2.0;
    } else {
        g(kGsScale) = g(kGsHalf + 1);
        g(kGsHalfSize) = A5 / 2.0;
    }
    g(kGsViewU) = g(kGsCentre);
    g(kGsViewV) = g(kGsCentre + 1);
    g(kGsMidX) = A4 / 2.0 + M;
    g(kGsMidY) = A5 / 2.0 + M;
}

}  // namespace narvel
