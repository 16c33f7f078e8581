// dpvisid: draws the listed pieces of the solution surface picture.
#include <algorithm>
#include <array>

#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

void dpvisid(int IDISP) {
    require_graphmod("DPVISID");
    int NUMLEV = 0, INUM = 0;
    decode(IDISP, NUMLEV, INUM);
    int IEDGE = 0;
    if (NUMLEV >= 1) {
        rt::term_write(rt::fmt::free("DISPLAY EDGES ?  (1/0)"));
        ask_terminal("the answer to DISPLAY EDGES ?", IEDGE);
    }
    auto& g = gscale2.W;
    const auto& m = graphmod;
    const int fg = coltab.W(kColForeground);
    // Whatever a listing left in the counts and codes, only the lists and the role table are
    // read: pieces, strips and slots beyond them are passed over, and colour words are held
    // within the role table.
    const int npiece = std::min(gparams.NPIECE, kMaxPieces);
    constexpr int kLastStrip = std::min(kMaxStrips, kMaxSlots / 9);
    for (int i = 1; i <= npiece; ++i) {
        const int k = m.IGTR(i);
        if (k < 1 || k > kMaxPieces) continue;
        const int NEL = m.IGTRCU(k) / 1000;
        const int rest = m.IGTRCU(k) - 1000 * NEL;
        const int colour = rest / 10;
        const int bits = rest - 10 * colour;

        // The window corners of the first triangle drawn for the piece (words 11-16); a piece
        // of which nothing was drawn has no corners, and gets no number and no edges.
        std::array<double, 6> P{};
        bool drawn = false;
        auto keep_corners = [&] {
            if (drawn) return;
            for (int c = 0; c < 6; ++c) P[static_cast<std::size_t>(c)] = g(kGsScratch + c);
            drawn = true;
        };
        int node = 0;
        if (NUMLEV == 0) {
            fill_piece(k, coltab.W(std::clamp(colour + 2, 1, kColRamp + kRampPositions - 1)));
            keep_corners();
            if (INUM == 2) node = m.IGTRNO(k);
        } else {
            const int S = m.IGTRNO(k) % 100, F = m.IGTRNO(k) / 100;
            for (int s = 1; s <= S; ++s) {
                if (F + s < 1 || F + s > kLastStrip) continue;
                const int ramp = kColRamp + m.IGSTR(F + s) * 161 / (NUMLEV + 1);
                fill_piece(F + s, coltab.W(std::clamp(ramp, kColRamp, kColRamp + kRampPositions - 1)));
                keep_corners();
            }
        }
        if (!drawn) continue;
        for (int c = 0; c < 6; ++c) g(kGsScratch + c) = P[static_cast<std::size_t>(c)];

        if (INUM == 1 && NEL != 0) write_piece_number(NEL);
        if (INUM == 2 && NUMLEV == 0 && node != 0) write_piece_number(node);

        if (NUMLEV == 0 || IEDGE == 1) {
            if (bits & 1) drawline(P[0], P[1], P[2], P[3], fg);
            if (bits & 2) drawline(P[4], P[5], P[2], P[3], fg);
            if (bits & 4) drawline(P[0], P[1], P[4], P[5], fg);
            flushx();
        }
    }
}

}  // namespace narvel
