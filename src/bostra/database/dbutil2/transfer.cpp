// transfer: the exchange of two solution arrays on the locations of the mesh's nodes.
#include <utility>

#include "bostra/database/dbutil2/dbutil2.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"

namespace bostra {

void transfer(rt::fmat<double> A, rt::fmat<double> B) {
    const int NRQ = ceqsys.NREQNS;
    walk_nodes([&](int node) {
        for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L))
            for (int k = 1; k <= NRQ; ++k) std::swap(A(L, k), B(L, k));
    });
}

}  // namespace bostra
