// sortz: orders the listed pieces by depth, farthest first.
#include "narvel/graphics/picture3d.hpp"

namespace narvel {

void sortz() {
    require_graphmod("SORTZ");
    auto& idx = graphmod.IGTR;
    const auto& key = graphmod.RGTRZ;
    const int N = gparams.NPIECE < kMaxPieces ? gparams.NPIECE : kMaxPieces;
    for (int i = 1; i <= N; ++i) idx(i) = i;
    // Fewer than two pieces: nothing to order.
    if (N < 2) return;
    // Heapsort of the index list by the depth (no slot is moved).
    int l = N / 2 + 1, ir = N;
    for (;;) {
        int indxt = 0;
        if (l > 1) {
            indxt = idx(--l);
        } else {
            indxt = idx(ir);
            idx(ir) = idx(1);
            if (--ir == 1) {
                idx(1) = indxt;
                return;
            }
        }
        const double q = key(indxt);
        int i = l, j = l + l;
        while (j <= ir) {
            if (j < ir && key(idx(j + 1)) > key(idx(j))) ++j;
            if (q < key(idx(j))) {
                idx(i) = idx(j);
                i = j;
                j += j;
            } else {
                j = ir + 1;
            }
        }
        idx(i) = indxt;
    }
}

}  // namespace narvel
