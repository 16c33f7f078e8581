// gnsort: the depth sort of the three-dimensional map's polygon records.
//
// The order is that of a selection sort: for i = 1 to N, the records i..N are scanned in
// their current order from the bound 1.0E20, a record replacing the candidate only when its
// key is strictly smaller; record i is exchanged with the candidate. Among equal keys the
// first position wins, and the exchanges move records about, so the result is not that of a
// stable sort: it is reproduced here by replaying the same exchanges. A tournament tree over
// the positions holds, for every subtree, the position that the scan would pick among its
// leaves; picking the candidate is then the root, and an exchange changes two leaves, each
// repaired along its path to the root: n log n instead of the scan's n².
#include <algorithm>
#include <cmath>
#include <vector>

#include "narvel/graphics/map3d.hpp"

namespace narvel {

void gnsort(rt::fmat<double> A, int LDA, int KEY, int N) {
    if (N < 1) return;
    // Keys at or above the scan's starting bound (and NaN) never become the candidate.
    const double bound = static_cast<double>(1.0e20f);
    int leaves = 1;
    while (leaves < N) leaves *= 2;
    // tree[leaves + p] is position p + 1 or 0 (a position already placed, or none);
    // tree[k] the winner of the subtree of node k.
    std::vector<int> tree(static_cast<std::size_t>(2 * leaves), 0);
    auto key = [&A, KEY](int p) { return A(KEY, p); };
    auto eligible = [&](int p) { return p > 0 && key(p) < bound; };
    // The scan's choice between positions a < b (either may be empty or ineligible).
    auto winner = [&](int a, int b) {
        if (!eligible(a)) return eligible(b) ? b : 0;
        if (!eligible(b)) return a;
        return key(b) < key(a) ? b : a;
    };
    auto repair = [&](int p) {
        std::size_t k = (static_cast<std::size_t>(leaves) + static_cast<std::size_t>(p) - 1) / 2;
        for (; k >= 1; k /= 2) tree[k] = winner(tree[2 * k], tree[2 * k + 1]);
    };
    for (int p = 1; p <= N; ++p) tree[static_cast<std::size_t>(leaves + p - 1)] = p;
    for (int k = leaves - 1; k >= 1; --k)
        tree[static_cast<std::size_t>(k)] = winner(tree[static_cast<std::size_t>(2 * k)], tree[static_cast<std::size_t>(2 * k + 1)]);

    for (int i = 1; i <= N; ++i) {
        const int c = tree[1] > 0 ? tree[1] : i;
        // Position i is placed: it leaves the tournament.
        tree[static_cast<std::size_t>(leaves + i - 1)] = 0;
        if (c != i) {
            for (int r = 1; r <= LDA; ++r) std::swap(A(r, i), A(r, c));
            repair(c);
        }
        repair(i);
    }
}

}  // namespace narvel
