// nodno: the node number of a lattice point of a curve or figure.
#include <cstdlib>

#include "narvel/figures/figures.hpp"
#include "narvel/figures/lattice.hpp"
#include "runtime/farray.hpp"

namespace narvel {

namespace fd = figure_data;

namespace {

// The node of point Q (0 < Q < s) of figure side SIDE whose signed edge curve is C: curve point
// Q when the curve runs along the side, S - Q when against it.
int side_node(const rt::fvec<const int>& NOD1C, int C, int Q, int S) {
    return NOD1C(std::abs(C)) + (C > 0 ? Q : S - Q) - 1;
}

}  // namespace

void nodno(int KIND, int NO, int I, int J, rt::fvec<const int> NSUBT, rt::fmat<const int> NSUBR,
           rt::fvec<const int> NOD1C, rt::fvec<const int> NOD1T, rt::fvec<const int> NOD1R, int& NOD) {
    if (KIND == 1) {
        int s = 0;
        fcnsub(NO, NSUBT, NSUBR, s);
        if (I == 0) NOD = fd::curve_end(NO, 1);
        if (I == s) NOD = fd::curve_end(NO, 2);
        if (I > 0 && I < s) NOD = NOD1C(NO) + I - 1;
        return;
    }
    if (KIND == 2) {
        const int n = NSUBT(NO);
        const int c1 = fd::figure_edge(NO, 1, 1), c2 = fd::figure_edge(NO, 1, 2), c3 = fd::figure_edge(NO, 1, 3);
        // The cases in turn; the last that applies gives the node.
        if (I == 0 && J == 0) NOD = fd::figure_vertex(NO, 1, 1);
        if (I == n && J == 0) NOD = fd::figure_vertex(NO, 1, 2);
        if (I == 0 && J == n) NOD = fd::figure_vertex(NO, 1, 3);
        if (J == 0 && I > 0 && I < n) NOD = side_node(NOD1C, c1, I, n);
        if (I + J == n && I > 0 && J > 0) NOD = side_node(NOD1C, c2, n - I, n);
        if (I == 0 && J > 0 && J < n) NOD = side_node(NOD1C, c3, n - J, n);
        if (I >= 1 && J >= 1 && I + J < n) NOD = NOD1T(NO) + (J - 1) * (2 * n - J - 2) / 2 + I - 1;
        return;
    }
    if (KIND == 3) {
        const int N1 = NSUBR(1, NO), N2 = NSUBR(2, NO);
        int c[4];
        for (int s = 0; s < 4; ++s) c[s] = fd::figure_edge(NO, 2, s + 1);
        if (I == 0 && J == 0) NOD = fd::figure_vertex(NO, 2, 1);
        if (I == N1 && J == 0) NOD = fd::figure_vertex(NO, 2, 2);
        if (I == N1 && J == N2) NOD = fd::figure_vertex(NO, 2, 3);
        if (I == 0 && J == N2) NOD = fd::figure_vertex(NO, 2, 4);
        if (J == 0 && I > 0 && I < N1) NOD = side_node(NOD1C, c[0], I, N1);
        if (I == N1 && J > 0 && J < N2) NOD = side_node(NOD1C, c[1], J, N2);
        if (J == N2 && I > 0 && I < N1) NOD = side_node(NOD1C, c[2], N1 - I, N1);
        if (I == 0 && J > 0 && J < N2) NOD = side_node(NOD1C, c[3], N2 - J, N2);
        if (I > 0 && I < N1 && J > 0 && J < N2) NOD = NOD1R(NO) + (J - 1) * (N1 - 1) + I - 1;
    }
}

}  // namespace narvel
