// cartobs: the observer's rotation matrix from the direction of view.
#include <cmath>

#include "narvel/graphics/picture3d.hpp"

namespace narvel {

namespace {

using M3 = rt::Arr2<double, 3, 3>;

rt::fmat<const double> in(M3& M) { return rt::fmat<const double>(M.data(), 3, 3); }

void set_rows(M3& M, const double (&r)[3][3]) {
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) M(i, j) = r[i - 1][j - 1];
}

}  // namespace

void cartobs() {
    const double G1 = gtransf.G(1), G2 = gtransf.G(2), G3 = gtransf.G(3);
    const double d = std::sqrt(G1 * G1 + G2 * G2);
    const double c = std::sqrt(G3 * G3 + d * d);
    // No direction to look along: the rotation stays as it was.
    if (c == 0.0) return;

    M3 RMAL{}, RMBE{}, RMGA{}, RMAD{};
    // About the third axis, taking (G1, G2) to (d, 0).
    if (d != 0.0)
        set_rows(RMAL, {{G1 / d, G2 / d, 0.0}, {-G2 / d, G1 / d, 0.0}, {0.0, 0.0, 1.0}});
    else
        set_rows(RMAL, {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}});
    // About the second axis, taking (d, 0, G3) to (0, 0, c).
    set_rows(RMBE, {{G3 / c, 0.0, -d / c}, {0.0, 1.0, 0.0}, {d / c, 0.0, G3 / c}});
    mat3prod(in(RMBE), in(RMAL), RMAD.view());
    // About the third axis, so that the image of the second frame axis (the model's z) is
    // vertical.
    double gamma = 0.0;
    arctan(G1 * c, G2 * G3, gamma);
    const double cg = std::cos(gamma), sg = std::sin(gamma);
    set_rows(RMGA, {{cg, -sg, 0.0}, {sg, cg, 0.0}, {0.0, 0.0, 1.0}});
    mat3prod(in(RMGA), in(RMAD), gtransf.RMAT.view());
}

}  // namespace narvel
