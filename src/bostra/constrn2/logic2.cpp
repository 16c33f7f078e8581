// logic2: the positions in the element vector of each wall's constrained degrees of freedom
// and of the free nodes' degrees of freedom.
#include "bostra/constrn2/constrn2.hpp"
#include "gutil/dbg.hpp"

namespace bostra {

// Each local node k fills the LOCS(k) consecutive positions from LOCNOD(k), so logic1's wall and
// free-node lists expand into positions by counting up from there.
void logic2(int NEL, int ICON, rt::fvec<const int> /*J00*/, int NCONWA, rt::fmat<const int> NODWAL, int NDFR,
            rt::fvec<const int> NODFRE, rt::fvec<const int> LOCNOD, rt::fvec<const int> /*LNODS*/,
            rt::fvec<const int> LOCS, rt::fvec<const int> /*IDGS*/, rt::fvec<int> NCON, rt::fmat<int> NWINS, int& NFR,
            rt::fvec<int> NFREE) {
    const int IDBG = gutil::dbgslot("logic2", "LOGIC2");
    NCON(1) = NCON(2) = 0;
    for (int w = 1; w <= 2; ++w)
        for (int i = 1; i <= 8; ++i) NWINS(i, w) = 0;
    for (int i = 1; i <= kMaxElementDofs; ++i) NFREE(i) = 0;
    NFR = 0;
    // The counts and lists are cleared before this return, so an unconstrained element hands back
    // zeros rather than an earlier element's positions.
    if (ICON == 0) return;

    for (int w = 1; w <= NCONWA && w <= 2; ++w) {
        int n = 1;
        NWINS(1, w) = LOCNOD(NODWAL(1, w));
        const int m = NODWAL(2, w);
        // Hanging vertex 2 with mid-side node 5 of order 3 at position 5 gives 2, 5, 6 and a count
        // of 3; order 1 leaves the vertex alone.
        for (int l = 0; l < LOCS(m); ++l) NWINS(++n, w) = LOCNOD(m) + l;
        NCON(w) = n;
    }
    for (int f = 1; f <= NDFR; ++f) {
        const int k = NODFRE(f);
        for (int l = 0; l < LOCS(k); ++l) NFREE(++NFR) = LOCNOD(k) + l;
    }

    const int sw = gutil::cdbg.IPRINT(IDBG + 12);
    // A switch of 1 prints each element, -12 only element 12.
    if (sw == 1 || sw == -NEL) {
        gutil::dbgprint(1, "LOGIC2", "NEL", &NEL, nullptr, 1, 1, 1, 1, 1, 0);
        gutil::dbgprint(1, "LOGIC2", "NCON", NCON.data(), nullptr, 1, 1, 1, 1, 2, 0);
        gutil::dbgprint(1, "LOGIC2", "NWINS", NWINS.data(), nullptr, 8, 1, 8, 1, 2, 0);
        if (NFR > 0) gutil::dbgprint(1, "LOGIC2", "NFREE", NFREE.data(), nullptr, 1, 1, 1, 1, NFR, 0);
        gutil::dbgprint(1, "LOGIC2", "NFR", &NFR, nullptr, 1, 1, 1, 1, 1, 1);
    }
}

}  // namespace bostra
