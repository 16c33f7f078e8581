// decod2: the boundary codes of an element's sides.
#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace bostra {

void decod2(int NEL, int N, rt::fvec<int> IBC) {
    rt::Arr1<int, 8> NEIG;
    neigbr(NEL, NEIG);
    for (int s = 1; s <= N; ++s) {
        // findty stops the run on a side with a neighbour, so such sides must be skipped before
        // it.
        if (NEIG(s) != 0) {
            IBC(s) = 0;
            IBC(N + s) = 0;
            continue;
        }
        int b = 0;
        findty(NEL, s, b);
        // A number outside the table, say 51, counts as kind 0, so both entries become 51.
        const int kind = (b >= 1 && b <= kMaxBoundaries) ? cbound.IBOUND(b) : 0;
        IBC(s) = kind != 0 ? kind : b;
        IBC(N + s) = b;
    }
}

}  // namespace bostra
