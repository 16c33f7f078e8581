// The local dofs of an infinite element of side order f and radial order N, in their order:
// each a triple (kind, radial index n, angular index j), kind 1 a term of E_r, 2 of E_theta,
// 3 of the multiplier p.
#pragma once

namespace narvel::infdofs {

// Calls VISIT(index, kind, n, j) for every local dof in order; returns the count.
template <class Visit>
int for_each(int f, int N, Visit&& VISIT) {
    int c = 0;
    auto put = [&](int kind, int n, int j) { VISIT(++c, kind, n, j); };
    for (int j = 1; j <= f + 1; ++j) put(2, 0, j);       // mid-side node, E
    for (int n = 0; n <= N; ++n) put(1, n, 1);           // radial edge at vertex 1, E
    for (int n = 0; n <= N; ++n) put(1, n, 2);           // radial edge at vertex 2, E
    for (int j = 3; j <= f + 2; ++j)                     // middle node, E_r
        for (int n = 0; n <= N; ++n) put(1, n, j);
    for (int j = 1; j <= f + 1; ++j)                     // middle node, E_theta
        for (int n = 1; n <= N; ++n) put(2, n, j);
    put(3, 0, 1);                                        // vertex 1, p
    put(3, 0, 2);                                        // vertex 2, p
    for (int j = 3; j <= f + 2; ++j) put(3, 0, j);       // mid-side node, p
    for (int n = 1; n <= N; ++n) put(3, n, 1);           // radial edge at vertex 1, p
    for (int n = 1; n <= N; ++n) put(3, n, 2);           // radial edge at vertex 2, p
    for (int j = 3; j <= f + 2; ++j)                     // middle node, p
        for (int n = 1; n <= N; ++n) put(3, n, j);
    return c;
}

}  // namespace narvel::infdofs
