// artcoor4: places the active elements of one initial element in the integer frame, each next
// to a vertex node that an element before it in tree order has placed; nelcon0: the walk over
// the active elements of one initial element.
//
// The nodes already placed are kept in a map of their own (node to local number, the work
// list NODLOC), so the data base's NADRES is never touched and local numbers run to 1500.
#include <algorithm>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// Position of vertex k in the 2 x 2 corner grid.
constexpr int kArtcoorNvec[2][4] = {{1, 2, 2, 1}, {1, 1, 2, 2}};
int kArtcoorP(int k) { return kArtcoorNvec[0][k - 1]; }
int kArtcoorQ(int k) { return kArtcoorNvec[1][k - 1]; }

}  // namespace

int nelcon0(int NEL, int NELINIT) {
    const int nrelin = cdata.nrelin;
    int r = NEL;
    int start = 0;
    while (r > nrelin) {
        int f = 0, k = 0;
        faminf(r, f, k);
        if (k == 1) {
            start = r + 1;
            break;
        }
        r = ctree.family(1, f);
    }
    if (start == 0) {
        if (r == NELINIT) return 0;
        start = NELINIT;
    }
    int s = start;
    if (s <= nrelin) {
        if (ctree.nrson(s) == 0) return s;
        s = ctree.nrson(s);
    }
    for (;;) {
        int f = 0, k = 0;
        faminf(s, f, k);
        const int first = ctree.family(k + 1, f);
        if (first == 0) return s;
        s = first;
    }
}

void artcoor4(int NELINIT, int N, rt::fmat<int> IXYNOD, int MAXNOD, rt::farr4<int> IXY, int MAXEL,
              rt::fvec<int> NELI, int& NRELEMI) {
    auto& loc = csubwk.NODLOC;
    loc.fill(0);
    NRELEMI = 0;
    int nodcount = 0;
    int NEL = 0;
    for (int step = 0; step < cdata.NRELEM; ++step) {
        NEL = nelcon0(NEL, NELINIT);
        if (NEL == 0) break;
        NRELEMI += 1;
        if (NRELEMI > MAXEL) rt::fail_run(rt::fmt::free("TOO BIG NEL0=", NRELEMI));
        NELI(NRELEMI) = NEL;
        int nrow = 0, levx = 0, levy = 0, nelin = 0;
        findno(NEL, nrow);
        findlvxy(NEL, levx, levy, nelin);
        const int W = itwo.ITWO(N - levx + 1), H = itwo.ITWO(N - levy + 1);

        // The anchor: the first vertex whose node is placed already.
        int j = 0, l = 0;
        for (int v = 1; v <= 4 && j == 0; ++v) {
            const int n = celem.nick(v, nrow) / 100;
            if (n > 0 && loc(n) > 0) j = v, l = loc(n);
        }
        if (j == 0) {
            if (nodcount > 0) {
                rt::units().write_line(rt::kTerminalOut, rt::fmt::free("ARTCOOR4: ERROR!!! NELINIT,NEL=", NELINIT, NEL));
                rt::halt_go(" PAUSE - type go to continue, anything else ends the run");
            }
            j = 1;
            l = 1;
            const int n = celem.nick(1, nrow) / 100;
            if (n > 0) loc(n) = 1;
            IXYNOD(1, 1) = 0;
            IXYNOD(2, 1) = 0;
            nodcount = 1;
        }
        const int X0 = IXYNOD(1, l), Y0 = IXYNOD(2, l);
        int cx[5], cy[5];
        for (int k = 1; k <= 4; ++k) {
            cx[k] = X0 + (kArtcoorP(k) - kArtcoorP(j)) * W;
            cy[k] = Y0 + (kArtcoorQ(k) - kArtcoorQ(j)) * H;
            IXY(1, kArtcoorP(k), kArtcoorQ(k), NRELEMI) = cx[k];
            IXY(2, kArtcoorP(k), kArtcoorQ(k), NRELEMI) = cy[k];
        }

        // A hanging corner stands for the node at the far end of the bigger neighbour's side:
        // one element side beyond it, away from its partner corner.
        int ICON = 0, NCONWA = 0, NDFR = 0;
        int J00[2] = {}, NODWAL[4] = {}, NODFRE[9] = {}, LOCNOD[9] = {}, LNODS[9] = {}, LOCS[9] = {}, IDGS[9] = {};
        logic1(NEL, ICON, rt::fvec<int>(J00, 2), NCONWA, rt::fmat<int>(NODWAL, 2, 2), NDFR, rt::fvec<int>(NODFRE, 9),
               rt::fvec<int>(LOCNOD, 9), rt::fvec<int>(LNODS, 9), rt::fvec<int>(LOCS, 9), rt::fvec<int>(IDGS, 9));
        int mx[5], my[5];
        std::copy(cx, cx + 5, mx);
        std::copy(cy, cy + 5, my);
        if (ICON != 0) {
            for (int w = 1; w <= std::min(NCONWA, 2); ++w) {
                const int c = NODWAL[2 * (w - 1)];
                const int p = ICON == 1 ? J00[0] : J00[w - 1];
                if (c < 1 || c > 4 || p < 1 || p > 4) continue;
                if (cx[c] != cx[p]) mx[c] = 2 * cx[c] - cx[p];
                if (cy[c] != cy[p]) my[c] = 2 * cy[c] - cy[p];
            }
        }
        for (int k = 1; k <= 4; ++k) {
            const int n = LNODS[k - 1];
            if (n <= 0 || loc(n) > 0) continue;
            nodcount += 1;
            if (nodcount > MAXNOD) rt::fail_run(rt::fmt::free("TOO BIG NODCOUNT=", nodcount));
            loc(n) = nodcount;
            IXYNOD(1, nodcount) = mx[k];
            IXYNOD(2, nodcount) = my[k];
        }
    }
    loc.fill(0);
}

}  // namespace bostra
