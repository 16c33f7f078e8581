// transfa and scopyds: the average and the component copy of two solution arrays at the
// locations of the active nodes.
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/flow/usertg1/step.hpp"

namespace bostra {

void transfa(rt::fmat<const double> UOLD, rt::fmat<double> UNEW) {
    const int NRQ = ceqsys.NREQNS;
    walk_locations([&](int L) {
        for (int k = 1; k <= NRQ; ++k) UNEW(L, k) = (UNEW(L, k) + UOLD(L, k)) / 2;
    });
}

void scopyds(rt::fmat<const double> X, rt::fmat<double> Y, int I1, int I2, int I3, int I4) {
    const int I[4] = {I1, I2, I3, I4};
    walk_locations([&](int L) {
        for (int k = 1; k <= 4; ++k)
            if (I[k - 1] > 0) Y(L, I[k - 1]) = X(L, k);
    });
}

}  // namespace bostra
