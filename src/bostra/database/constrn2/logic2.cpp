// logic2: the positions in the element vector of each wall's constrained degrees of freedom
// and of the free nodes' degrees of freedom.
#include "bostra/database/constrn2/constrn2.hpp"
#include "gutil/trace.hpp"

namespace bostra {

void logic2(int NEL, int ICON, rt::fvec<const int> /*J00*/, int NCONWA, rt::fmat<const int> NODWAL, int NDFR,
            rt::fvec<const int> NODFRE, rt::fvec<const int> LOCNOD, rt::fvec<const int> /*LNODS*/,
            rt::fvec<const int> LOCS, rt::fvec<const int> /*IDGS*/, rt::fvec<int> NCON, rt::fmat<int> NWINS, int& NFR,
            rt::fvec<int> NFREE) {
    const gutil::Trace trace(gutil::routine<"logic2">, "LOGIC2", NEL);
    NCON(1) = NCON(2) = 0;
    for (int w = 1; w <= 2; ++w)
        for (int i = 1; i <= 8; ++i) NWINS(i, w) = 0;
    for (int i = 1; i <= kMaxElementDofs; ++i) NFREE(i) = 0;
    NFR = 0;
    if (ICON == 0) return;

    for (int w = 1; w <= NCONWA && w <= 2; ++w) {
        int n = 1;
        NWINS(1, w) = LOCNOD(NODWAL(1, w));
        const int m = NODWAL(2, w);
        for (int l = 0; l < LOCS(m); ++l) NWINS(++n, w) = LOCNOD(m) + l;
        NCON(w) = n;
    }
    for (int f = 1; f <= NDFR; ++f) {
        const int k = NODFRE(f);
        for (int l = 0; l < LOCS(k); ++l) NFREE(++NFR) = LOCNOD(k) + l;
    }

    trace.value("NEL", NEL).array("NCON", NCON, 1, 2).matrix("NWINS", NWINS, 1, 8, 1, 2);
    if (NFR > 0) trace.array("NFREE", NFREE, 1, NFR);
    trace.value("NFR", NFR).stop();
}

}  // namespace bostra
