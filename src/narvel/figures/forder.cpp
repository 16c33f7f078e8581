// forder: the side and middle orders of an element inside a figure.
#include <algorithm>
#include <cstdlib>

#include "narvel/blocks/utilities.hpp"
#include "narvel/figures/figures.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// Starts from the figure's own orders, lowers them side by side to the neighbour's where fneig
// finds one, and then hands the lowered value only to those element sides that lie on the figure's
// boundary. Inner sides keep the figure's own order. Both figures take the same minimum, so the
// order agrees across their common curve.
void forder(int NFIG, int I, int J, rt::fvec<const int> NSUBT, rt::fmat<const int> NSUBR, rt::fvec<const int> NORDT,
            rt::fvec<const int> NORDR, rt::fvec<int> NORDER) {
    int f = 0, kind = 0;
    decode(NFIG, f, kind);
    const bool triangle = kind == 1;
    int NORDN[4] = {};
    int p = 0, ph = 0, pv = 0;
    if (triangle) {
        p = NORDT(f);
        NORDN[0] = NORDN[1] = NORDN[2] = p;
    } else {
        // The code splits like a nickname: 32 gives ph = 3 for sides 1 and 3, and pv = 2 for sides
        // 2 and 4.
        decode(NORDR(f), ph, pv);
        NORDN[0] = NORDN[2] = ph;
        NORDN[1] = NORDN[3] = pv;
    }
    // A side shared with another figure takes the smaller of the two orders along it.
    const int nsides = triangle ? 3 : 4;
    for (int s = 1; s <= nsides; ++s) {
        int NEIGF = 0, NSIDN = 0;
        fneig(NFIG, s, NEIGF, NSIDN);
        if (NEIGF == 0) continue;
        int fn = 0, kn = 0;
        decode(NEIGF, fn, kn);
        int pn = 0;
        if (kn == 1) {
            pn = NORDT(fn);
        } else {
            int phn = 0, pvn = 0;
            decode(NORDR(fn), phn, pvn);
            pn = (NSIDN == 1 || NSIDN == 3) ? phn : pvn;
        }
        NORDN[s - 1] = std::min(NORDN[s - 1], pn);
    }
    if (triangle) {
        const int n = NSUBT(f);
        NORDER(4) = p;
        NORDER(5) = 0;
        // A downward triangle has no side on the figure's boundary, so the lowered orders never
        // apply to it.
        if (I < 0) {
            NORDER(1) = NORDER(2) = NORDER(3) = p;
            return;
        }
        NORDER(1) = J == 1 ? NORDN[0] : p;
        // With n = 3, U(2, 2) gives 2 + 2 - 1 = 3 and so lies on side 2.
        NORDER(2) = I + J - 1 == n ? NORDN[1] : p;
        NORDER(3) = I == 1 ? NORDN[2] : p;
        return;
    }
    const int N1 = NSUBR(1, f), N2 = NSUBR(2, f);
    NORDER(1) = J == 1 ? NORDN[0] : ph;
    NORDER(2) = I == N1 ? NORDN[1] : pv;
    NORDER(3) = J == N2 ? NORDN[2] : ph;
    NORDER(4) = I == 1 ? NORDN[3] : pv;
    NORDER(5) = NORDR(f);
}

}  // namespace narvel
