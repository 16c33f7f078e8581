// sort3d, sortdn and swap3d: the heap sort of the depth-sort lists by ascending key.
#include <utility>

#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/plots/pltools/bands.hpp"

namespace bostra {

// Heap sort in place: sort3d builds a heap with the largest KEY at entry 1, then repeatedly swaps
// that entry to the end and lets sortdn restore the shortened heap. swap3d moves KEY and its LIST
// row together, so they stay paired.
void sort3d(int N) {
    if (N < 2) return;
    for (int K = N / 2; K >= 1; --K) sortdn(K, N);
    for (int K = N; K >= 2; --K) {
        swap3d(1, K);
        sortdn(1, K - 1);
    }
}

void sortdn(int K, int N) {
    const auto& key = cworksp.KEY;
    int J = 2 * K;
    while (J <= N) {
        // A last son without a sibling: key(J + 1) would lie outside the heap.
        if (J == N) {
            if (key(J) > key(K)) swap3d(K, J);
            return;
        }
        const int M = key(J) > key(J + 1) ? J : J + 1;
        if (!(key(M) > key(K))) return;
        swap3d(K, M);
        K = M;
        J = 2 * K;
    }
}

void swap3d(int I, int J) {
    for (int l = 1; l <= 3; ++l) std::swap(cworksp.LIST(I, l), cworksp.LIST(J, l));
    std::swap(cworksp.KEY(I), cworksp.KEY(J));
}

}  // namespace bostra
