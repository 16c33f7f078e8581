// ngl: the global dof number of a local dof of a quadrilateral in a structured grid.
#include "narvel/retired/retired.hpp"

namespace narvel {

// Sorts K into a corner, edge or interior group and a position q within it, then adds the offset
// of that group in the grid. Each row takes a grid line of h numbers and a band of l, so rows are
// m apart. For N = 1, NX = 2, I = J = 1: h = 9, and K = 17 gives c = 5, q = 3, kase 5 and the
// number 3 + 9 = 12.
int ngl(int N, int, int NX, int I, int J, int K) {
    const int g = 2 * N + 1, s = 3 * N * N + 2 * N, h = NX * (2 * N + 2) + 1;
    const int l = NX * s + (NX + 1) * g, m = h + l;
    const int first = 2 * N * N + 6 * N + 4;
    int q = 0, kase = 0;
    if (K <= first) {
        if (K <= 4 * N + 4) {
            const int e = (K - 1) / (N + 1) + 1;
            q = K - (N + 1) * (e - 1);
            kase = 4 + e;
        } else {
            q = K - 4 * N - 4;
            kase = 9;
        }
    } else {
        const int c = K - first;
        if (c <= 4) {
            q = 1;
            kase = c;
        } else if (c <= 4 * N + 4) {
            const int e = (c - 5) / N + 1;
            // The edge's first N + 1 numbers belong to K up to 4N + 4, so these N follow them.
            q = c - 4 - N * (e - 1) + N + 1;
            kase = 4 + e;
        } else {
            // Skips the 2N(N + 1) interior numbers already used by the first group.
            q = c - 4 * N - 4 + 2 * N * (N + 1);
            kase = 9;
        }
    }
    switch (kase) {
        case 1: return q + J + g * (J - 1) + m * (I - 1) - 1;
        case 2: return q + J + g * (J - 1) + m * I - 1;
        case 3: return q + J + g * J + m * I;
        case 4: return q + J + g * J + m * (I - 1);
        case 5: return q + h * I + l * (I - 1) + (g + s) * (J - 1);
        case 6: return q + J + g * (J - 1) + m * I;
        case 7: return q + h * I + l * (I - 1) + (g + s) * J;
        case 8: return q + J + g * (J - 1) + m * (I - 1);
        default: return q + g * J + h * I + l * (I - 1) + s * (J - 1);
    }
}

}  // namespace narvel
