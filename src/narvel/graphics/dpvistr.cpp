// dpvistr: draws the listed pieces of the geometry picture.
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/picture3d.hpp"

namespace narvel {

// Paints the pieces in the order of the list IGTR, so a later piece covers an earlier one where
// they overlap. Each piece's code word supplies its fill class, the sides to stroke and the number
// to write.
void dpvistr(int INUM) {
    require_graphmod("DPVISTR");
    const auto& m = graphmod;
    const auto& g = gscale2.W;
    const int fg = coltab.W(kColForeground);
    const int npiece = gparams.NPIECE < kMaxPieces ? gparams.NPIECE : kMaxPieces;
    for (int i = 1; i <= npiece; ++i) {
        const int k = m.IGTR(i);
        if (k < 1 || k > kMaxPieces) continue;
        const int code = m.IGTRCU(k);
        const int rest = code % kCodeNumber;
        const int fill = rest >= kCodeHiddenSide ? kFillClass3 : rest >= kCodeSecondFace ? kFillClass2 : kFillClass1;
        // Must come before the strokes: it leaves the corners they read in gscale2, and a later
        // fill would cover them.
        fill_piece(k, fill);
        // Corners 1, 2, 3 in words 11-12, 13-14, 15-16.
        if (rest % 10 == 1) drawline(g(11), g(12), g(13), g(14), fg);
        // Decimal digits select sides: rest = 101 strokes 1-2 and 1-3 but not this one.
        if (rest / 10 % 10 == 1) drawline(g(15), g(16), g(13), g(14), fg);
        if (rest / 100 % 10 == 1) drawline(g(11), g(12), g(15), g(16), fg);
        flushx();
        if (INUM == 1 && code / kCodeNumber != 0) write_piece_number(code / kCodeNumber);
    }
}

}  // namespace narvel
