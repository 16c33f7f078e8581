// Small helpers of the node routines: a solution column as a read-only view, storing values
// along a chain, taking nodes and locations from the free lists.
#pragma once

#include <string_view>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "runtime/farray.hpp"

namespace bostra::chains {

// Column J of U (indexed by location), read only.
inline rt::fvec<const double> column(rt::fmat<double> U, int J) { return rt::fvec<const double>(&U(1, J), U.ld()); }

// V(1 .. N) into column J of U along the chain that starts at location FIRST.
template <class T>
void store(int FIRST, int N, rt::fvec<T> V, rt::fmat<double> U, int J) {
    int L = FIRST;
    for (int i = 1; i <= N && L != 0; ++i, L = cnu.NU(L)) U(L, J) = V(i);
}

// Takes the free node at the head of the list for routine NAME, counting it first (a failing
// call leaves the count raised); an exhausted list stops the run with MESSAGE.
inline int take_node(std::string_view NAME, std::string_view MESSAGE) {
    cdata.NRNODE += 1;
    if (cpoint.NPNOD == 0) dbase_error(NAME, MESSAGE);
    const int N = cpoint.NPNOD;
    cpoint.NPNOD = cnode.NADRES(N);
    return N;
}

// Gives node N a chain of n locations from the head of the free locations, counting them
// first; a list that runs out stops the run with MESSAGE.
inline void take_chain(int N, int n, std::string_view NAME, std::string_view MESSAGE) {
    cdata.nrdof += n;
    if (cpoint.NPDOF == 0) dbase_error(NAME, MESSAGE);
    cnode.NADRES(N) = cpoint.NPDOF;
    int L = cnode.NADRES(N);
    for (int i = 2; i <= n; ++i) {
        L = cnu.NU(L);
        if (L == 0) dbase_error(NAME, MESSAGE);
    }
    cpoint.NPDOF = cnu.NU(L);
    cnu.NU(L) = 0;
}

}  // namespace bostra::chains
