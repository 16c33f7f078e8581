// dpvisid: draws the listed pieces of the solution surface picture.
#include <array>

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
        rt::read_or_stop(rt::kTerminalIn, "the answer to DISPLAY EDGES ?", IEDGE);
    }
    auto& g = gscale2.W;
    const auto& m = graphmod;
    const int fg = coltab.W(kColForeground);
    for (int i = 1; i <= gparams.NPIECE; ++i) {
        const int k = m.IGTR(i);
        const int NEL = m.IGTRCU(k) / 1000;
        const int rest = m.IGTRCU(k) - 1000 * NEL;
        const int colour = rest / 10;
        const int bits = rest - 10 * colour;

        // The window corners of the first triangle drawn for the piece (words 11-16).
        std::array<double, 6> P{};
        for (int c = 0; c < 6; ++c) P[static_cast<std::size_t>(c)] = g(kGsScratch + c);
        int node = 0;
        if (NUMLEV == 0) {
            fill_piece(k, coltab.W(colour + 2));
            for (int c = 0; c < 6; ++c) P[static_cast<std::size_t>(c)] = g(kGsScratch + c);
            if (INUM == 2) node = m.IGTRNO(k);
        } else {
            const int S = m.IGTRNO(k) % 100, F = m.IGTRNO(k) / 100;
            for (int s = 1; s <= S; ++s) {
                fill_piece(F + s, coltab.W(11 + m.IGSTR(F + s) * 161 / (NUMLEV + 1)));
                if (s == 1)
                    for (int c = 0; c < 6; ++c) P[static_cast<std::size_t>(c)] = g(kGsScratch + c);
            }
        }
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
