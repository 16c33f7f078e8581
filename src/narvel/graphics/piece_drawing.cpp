// Drawing one listed piece: its corners mapped to the window, its fill and its number.
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"

namespace narvel {

// Maps the first two of the three values stored per corner of slot SLOT into the scratch part of
// gscale2, as three x, y pairs, and fills the triangle from there. write_piece_number centres its
// text on the same scratch pairs, so it has to follow the mapping of the piece it labels.
void fill_piece(int SLOT, int ICOL) {
    auto& g = gscale2.W;
    const auto& r = graphmod.RGTR;
    // Nine values a slot, counted from 1: slot 2 has base 9, and its corners start at 10, 13 and
    // 16.
    const int base = 9 * (SLOT - 1);
    for (int v = 1; v <= 3; ++v)
        picture_to_window(r(base + 3 * v - 2), r(base + 3 * v - 1), g(kGsScratch + 2 * v - 2), g(kGsScratch + 2 * v - 1));
    fillpoly(3, rt::fmat<const double>(&g(kGsScratch), 2, 3), ICOL, ICOL);
    flushx();
}

void write_piece_number(int N) {
    const auto& g = gscale2.W;
    const double x = (g(kGsScratch) + g(kGsScratch + 2) + g(kGsScratch + 4)) / 3.0 - 0.017 * gwind2.W(4);
    const double y = (g(kGsScratch + 1) + g(kGsScratch + 3) + g(kGsScratch + 5)) / 3.0 - 0.004 * gwind2.W(5);
    symbol(x, y, 0.5, rt::fmt::I(N, 4), 0.0, 4, coltab.W(kColForeground));
}

}  // namespace narvel
