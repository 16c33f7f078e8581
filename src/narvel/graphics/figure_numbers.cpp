// The nicknames of the visible figures (dptrno) and blocks (dpblno), written at their centres.
#include <cstdlib>

#include "narvel/geometry/geom.hpp"
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/model_points.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"

namespace narvel {

namespace {

using modelpt::P3;

constexpr double kThird = 0.33333333333333;

// Writes NICK (layout I3, size 1) at the model point X.
void write_nick(P3 X, int NICK) {
    P3 T{};
    trobs(X, T);
    double x = 0.0, y = 0.0;
    picture_to_window(T[0], T[1], x, y);
    symbol(x, y, 1.0, rt::fmt::I(NICK, 3), 0.0, 3, coltab.W(kColForeground));
}

P3 mean(const P3& a, const P3& b) { return {(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0, (a[2] + b[2]) / 2.0}; }

// The centre of triangle figure K: the mean of its corners when it is straight (label 1),
// else its point at the master centre.
P3 triangle_centre(int K) {
    const int ptr = cgeom.TRIANPTR(1, K);
    if (cgeom.IGEOM(ptr) == 1) return modelpt::corner_mean(ptr, 3);
    return modelpt::on_triangle(K, kThird, kThird);
}

// The figure number of the side nickname S of a block.
int figure_of(int S) { return std::abs(S) / 10; }

}  // namespace

void dptrno() {
    for (int i = 1; i <= cgeom.NRTRIAN; ++i)
        if (!is_hidden(10 * i + 1)) write_nick(triangle_centre(i), 10 * i + 1);
    for (int i = 1; i <= cgeom.NRRECTA; ++i)
        if (!is_hidden(10 * i + 2)) write_nick(modelpt::corner_mean(cgeom.RECTAPTR(1, i), 4), 10 * i + 2);
}

void dpblno() {
    for (int l = 1; l <= cgeom.NRBTRIA; ++l) {
        if (is_hidden(10 * l + 1)) continue;
        const int ptr = cgeom.BTRIAPTR(1, l);
        const int f1 = figure_of(cgeom.IGEOM(ptr + 1)), f2 = figure_of(cgeom.IGEOM(ptr + 2));
        P3 c{};
        if (cgeom.IGEOM(ptr) == 1)
            c = mean(modelpt::corner_mean(cgeom.TRIANPTR(1, f1), 3), modelpt::corner_mean(cgeom.TRIANPTR(1, f2), 3));
        else
            c = mean(modelpt::on_triangle(f1, kThird, kThird), modelpt::on_triangle(f2, kThird, kThird));
        write_nick(c, 10 * l + 1);
    }
    for (int l = 1; l <= cgeom.NRBRECT; ++l) {
        if (is_hidden(10 * l + 2)) continue;
        const int ptr = cgeom.BRECTPTR(1, l);
        const int f1 = figure_of(cgeom.IGEOM(ptr + 1)), f2 = figure_of(cgeom.IGEOM(ptr + 2));
        write_nick(mean(modelpt::corner_mean(cgeom.RECTAPTR(1, f1), 4), modelpt::corner_mean(cgeom.RECTAPTR(1, f2), 4)),
                   10 * l + 2);
    }
}

}  // namespace narvel
