// Points of the geometry model for the geometry picture: on a curve, on a figure, at a point,
// and the corners of figures. Coordinates the model does not give (the third of a plane
// model) are 0. Used by the geometry picture's own files.
#pragma once

#include <array>
#include <cstdlib>

#include "narvel/geometry/geom.hpp"
#include "narvel/geometry/geometry.hpp"

namespace narvel::modelpt {

using P3 = std::array<double, 3>;

// Curve K at the parameter T.
inline P3 on_curve(int K, double T) {
    P3 X{};
    std::array<double, 3> D{};
    curve(K, T, X.data(), D.data());
    return X;
}

// Triangle figure K at the master point (XI1, XI2).
inline P3 on_triangle(int K, double XI1, double XI2) {
    P3 X{};
    std::array<double, 2> xi{XI1, XI2};
    std::array<double, 6> D{};
    trian(K, xi.data(), X.data(), D.data());
    return X;
}

// Rectangle figure K at the master point (XI1, XI2).
inline P3 on_rectangle(int K, double XI1, double XI2) {
    P3 X{};
    const std::array<double, 2> xi{XI1, XI2};
    std::array<double, 6> D{};
    recta(K, xi.data(), X.data(), D.data());
    return X;
}

// The corner where a figure side given by the signed curve E begins: the curve's start point
// when E > 0, its end point when E < 0.
inline P3 side_start(int E) {
    const int c = std::abs(E);
    const int p = cgeom.IGEOM(cgeom.CURVEPTR(1, c) + (E > 0 ? 1 : 2));
    P3 X{};
    pointr(p, X.data());
    return X;
}

// The mean of the NSIDES corners of the figure whose edge curves are IGEOM(IPTR + 1 ..).
inline P3 corner_mean(int IPTR, int NSIDES) {
    P3 s{};
    for (int k = 1; k <= NSIDES; ++k) {
        const P3 c = side_start(cgeom.IGEOM(IPTR + k));
        for (int i = 0; i < 3; ++i) s[static_cast<std::size_t>(i)] += c[static_cast<std::size_t>(i)] / NSIDES;
    }
    return s;
}

}  // namespace narvel::modelpt
