// The integer coordinates of the nine node positions of one element on the subdomain grid,
// the corners of hanging vertices moved to the far end of the bigger neighbour's side.
#include <array>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/iterative/userbj/userbj.hpp"
#include "gutil/trace.hpp"
#include "gutil/utils.hpp"

namespace bostra {

void actcoord(int NEL, rt::farr3<const int> IXYE, rt::farr3<int> IXYG) {
    const gutil::Trace t(gutil::routine<"actcoord">, "ACTCOORD", NEL);
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i)
            for (int c = 1; c <= 2; ++c) IXYG(c, 2 * i - 1, 2 * j - 1) = IXYE(c, i, j);

    int NROW = 0;
    findno(NEL, NROW);
    rt::Arr2<int, 3, 3> NODE, ORDER;
    bool hanging = false;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
            gutil::decode(celem.nick(LN(i, j), NROW), NODE(i, j), ORDER(i, j));
            if (ORDER(i, j) < 0) hanging = true;
        }

    if (hanging) {
        rt::Arr1<int, 8> NEIG;
        neigbr(NEL, NEIG);
        std::array<int, 4> HANG{};
        int NH = 0;
        for (int j = 1; j <= 3; j += 2)
            for (int i = 1; i <= 3; i += 2)
                if (ORDER(i, j) < 0) HANG[NH++] = LN(i, j);

        auto next = [](int V) { return V % 4 + 1; };
        auto prev = [](int V) { return (V + 2) % 4 + 1; };
        std::array<int, 2> PARTNER{};
        int NP = 0;
        if (NH >= 2 && HANG[1] == next(HANG[0])) {
            PARTNER = {prev(HANG[0]), next(HANG[1])};
            NP = 2;
        } else if (NH >= 2 && HANG[0] == next(HANG[1])) {
            PARTNER = {next(HANG[0]), prev(HANG[1])};
            NP = 2;
        } else if (NH >= 1) {
            // Only the first hanging vertex: it hangs on the side of the neighbour across its
            // own side when that neighbour ends at the node after it.
            const int V = HANG[0];
            const int NEXT = next(V), OPP = (V + 1) % 4 + 1, PREV = prev(V);
            PARTNER[0] = PREV;
            NP = 1;
            const int NB = NEIG(V);
            if (NB > 0) {
                int NBROW = 0;
                findno(NB, NBROW);
                int NBNOD = 0, NBORD = 0;
                gutil::decode(celem.nick(OPP, NBROW), NBNOD, NBORD);
                const int in = NLI(NEXT), jn = NLJ(NEXT);
                if (celem.nick(PREV, NBROW) > 0 && NBNOD == NODE(in, jn)) PARTNER[0] = NEXT;
            }
        }

        for (int k = 0; k < NP; ++k) {
            const int i = NLI(PARTNER[k]), j = NLJ(PARTNER[k]);
            if (ORDER(i, 4 - j) <= 0) IXYG(2, i, 4 - j) = 2 * IXYG(2, i, 4 - j) - IXYG(2, i, j);
            if (ORDER(4 - i, j) <= 0) IXYG(1, 4 - i, j) = 2 * IXYG(1, 4 - i, j) - IXYG(1, i, j);
        }
    }

    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i)
            for (int c = 1; c <= 2; ++c) IXYG(c, i, j) = IXYG(c, 2 * i - 1, 2 * j - 1);

    t.value("NEL", NEL).matrix("IXY", rt::fmat<const int>(IXYG.data(), 2, 9), 1, 2, 1, 9);
}

}  // namespace bostra
