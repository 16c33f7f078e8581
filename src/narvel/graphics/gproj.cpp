// gproj: the picture axes from a viewing direction, an alternative layout of gtransf.
#include <array>
#include <cmath>

#include "narvel/graphics/picture3d.hpp"
#include "narvel/graphics/surface_picture.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using V3 = std::array<double, 3>;

// Word W (1 to 12) of gtransf: G first, then RMAT column by column.
double& word(int W) { return W <= 3 ? gtransf.G(W) : gtransf.RMAT.a[static_cast<std::size_t>(W - 4)]; }

double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const V3& a) { return std::sqrt(dot(a, a)); }
V3 scaled(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }

}  // namespace

void gproj() {
    V3 D{word(7), word(8), word(9)};
    const double n = norm(D);
    if (n == 0.0) {
        rt::term_write(rt::fmt::free("GPROJ: THE VIEWING DIRECTION IS ZERO, NOTHING IS CHANGED"));
        return;
    }
    D = scaled(D, 1.0 / n);
    for (int i = 0; i < 3; ++i) word(7 + i) = D[static_cast<std::size_t>(i)];
    const double d1 = D[0], d2 = D[1], d3 = D[2];
    // The three axes projected onto the plane normal to D.
    const V3 PI{1.0 - d1 * d1, -d1 * d2, -d1 * d3};
    const V3 PJ{-d1 * d2, 1.0 - d2 * d2, -d2 * d3};
    const V3 PK{-d1 * d3, -d2 * d3, 1.0 - d3 * d3};
    // The picture's vertical: the z axis unless D lies close to it.
    const V3 PN = norm(PK) > 0.01 ? scaled(PK, 1.0 / norm(PK)) : scaled(PI, 1.0 / norm(PI));
    // The picture's horizontal: PN x D.
    V3 PM{PN[1] * D[2] - PN[2] * D[1], PN[2] * D[0] - PN[0] * D[2], PN[0] * D[1] - PN[1] * D[0]};
    PM = scaled(PM, 1.0 / norm(PM));
    word(1) = dot(PI, PM);
    word(2) = dot(PI, PN);
    word(3) = dot(PJ, PM);
    word(4) = dot(PJ, PN);
    word(5) = dot(PK, PM);
    word(6) = dot(PK, PN);
}

}  // namespace narvel
