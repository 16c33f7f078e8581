// dpborder: the picture's margins, axis tripod and colour legend.
#include <array>
#include <string_view>

#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/picture3d.hpp"

namespace narvel {

namespace {

constexpr std::string_view kAxes = "xyz";

// A rectangle filled with ICOL (fill and edge).
void box(double x1, double y1, double x2, double y2, int ICOL) {
    const std::array<double, 8> XY{x1, y1, x1, y2, x2, y2, x2, y1};
    fillpoly(4, rt::fmat<const double>(XY.data(), 2, 4), ICOL, ICOL);
}

}  // namespace

void dpborder(int NUMLEV) {
    const auto& w = gwind2.W;
    const double W = w(1), H = w(2), M = w(3), A4 = w(4), A5 = w(5);
    const int bg = coltab.W(kColBackground), fg = coltab.W(kColForeground);

    // The margins around the picture area.
    box(0.0, 0.0, W, 0.9 * M, bg);
    box(0.0, 0.0, 0.9 * M, H, bg);
    box(A4 + 1.1 * M, 0.0, W, H, bg);
    box(0.0, A5 + 1.1 * M, W, H, bg);

    // The axis tripod: the model's unit vectors as the picture shows them.
    const double ox = W - M, oy = M;
    for (int a = 0; a < 3; ++a) {
        std::array<double, 3> X{}, T{};
        X[static_cast<std::size_t>(a)] = 1.0;
        trobs(X, T);
        const double ex = ox + 0.9 * M * T[0], ey = oy + 0.9 * M * T[1];
        drawline(ox, oy, ex, ey, fg);
        symbol(ex, ey, 1.0, kAxes.substr(static_cast<std::size_t>(a), 1), 0.0, 1, fg);
    }

    // The legend column.
    const double x1 = W - 1.5 * M, x2 = W - 0.5 * M, y0 = 3.0 * M;
    if (NUMLEV == 0) {
        const double DY = (H - 4.0 * M) / 8.0;
        for (int i = 1; i <= 8; ++i) box(x1, y0 + (i - 1) * DY, x2, y0 + i * DY, coltab.W(i + 2));
        for (int j = 0; j <= 8; ++j) drawline(x1, y0 + j * DY, x2, y0 + j * DY, fg);
        drawline(x1, y0, x1, y0 + 8.0 * DY, fg);
        drawline(x2, y0, x2, y0 + 8.0 * DY, fg);
    } else if (NUMLEV > 0) {
        const double DY = (H - 4.0 * M) / 165.0;
        for (int i = 1; i <= 165; ++i) box(x1, y0 + (i - 1) * DY, x2, y0 + i * DY, coltab.W(i + 10));
    }
}

}  // namespace narvel
