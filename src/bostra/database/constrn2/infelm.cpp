// infelm and infnick: the constraint data of an element, and the nicknames by which the
// solvers assemble it.
#include <utility>

#include "bostra/database/constrn2/constrn2.hpp"

namespace bostra {

// logic1 finds the constrained sides and logic2 turns them into positions, so their order is
// fixed; the rest repacks both results for the condensation.
void infelm(int NEL, int& ICASE, rt::fvec<int> J00, int& NCW1, int& NCW2, rt::fvec<int> NFREE, int& NFR,
            rt::fvec<int> NWIN1, int& NC1, rt::fvec<int> NWIN2, int& NC2, rt::fvec<int> NICKS, rt::fvec<int> IDGS) {
    int ICON = 0, NCONWA = 0, NDFR = 0;
    rt::Arr2<int, 2, 2> NODWAL;
    rt::Arr1<int, 9> NODFRE, LOCNOD, LNODS, LOCS;
    logic1(NEL, ICON, J00, NCONWA, NODWAL.view(), NDFR, NODFRE, LOCNOD, LNODS, LOCS, IDGS);
    rt::Arr1<int, 2> NCON;
    rt::Arr2<int, 8, 2> NWINS;
    logic2(NEL, ICON, J00, NCONWA, std::as_const(NODWAL).view(), NDFR, NODFRE, LOCNOD, LNODS, LOCS, IDGS, NCON, NWINS.view(), NFR,
           NFREE);

    // The last two digits hold the count, not the order: mid-side node 37 gives 3702 at order 3
    // and 3700 at order 1.
    for (int k = 1; k <= 9; ++k) NICKS(k) = 100 * LNODS(k) + LOCS(k);
    // One shared anchor gives the number of walls, 1 or 2; two anchors give 3.
    ICASE = ICON == 0 ? 0 : ICON == 1 ? NCONWA : 3;
    NCW1 = NODWAL(1, 1);
    NCW2 = NODWAL(1, 2);
    NC1 = NCON(1);
    NC2 = NCON(2);
    for (int i = 1; i <= 8; ++i) {
        NWIN1(i) = NWINS(i, 1);
        NWIN2(i) = NWINS(i, 2);
    }
}

// Skips logic2, since the packing needs only logic1's modified nodes and counts.
void infnick(int NEL, rt::fvec<int> NICKS) {
    int ICON = 0, NCONWA = 0, NDFR = 0;
    rt::Arr1<int, 2> J00;
    rt::Arr2<int, 2, 2> NODWAL;
    rt::Arr1<int, 9> NODFRE, LOCNOD, LNODS, LOCS, IDGS;
    logic1(NEL, ICON, J00, NCONWA, NODWAL.view(), NDFR, NODFRE, LOCNOD, LNODS, LOCS, IDGS);
    for (int k = 1; k <= 9; ++k) NICKS(k) = 100 * LNODS(k) + LOCS(k);
}

}  // namespace bostra
