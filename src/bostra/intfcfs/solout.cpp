// solout: an element's solution written into UNEW along each node's chain of locations.
#include <string>

#include "bostra/commons/dbase_blocks.hpp"
#include "gutil/dbg.hpp"
#include "gutil/utils.hpp"
#include "bostra/intfcfs/solve1.hpp"
#include "runtime/stop.hpp"

namespace bostra {

void solout(int IEL, int /*NDOFM*/, int /*NRHS*/, rt::fvec<const double> /*LDEST*/, rt::fmat<const double> SOL) {
    const int NRQ = ceqsys.NREQNS;
    int NDOF = 0;
    rt::Arr1<int, 9> node, n;
    for (int j = 1; j <= 9; ++j) {
        gutil::decode(ciaele.IAELE(j, IEL), node(j), n(j));
        NDOF += n(j);
    }
    const int s = gutil::cdbg.IPRINT(12);
    // A value of 1 prints for every element, minus an element number for that one alone.
    if (s == 1 || s == -IEL) {
        const int nd = NDOF * NRQ;
        gutil::dbgprint(1, "SOLOUT", "IEL", &IEL, nullptr, 1, 1, 1, 1, 1, 0);
        if (nd > 0) gutil::dbgprint(2, "SOLOUT", "ELE", nullptr, SOL.data(), nd, 1, nd, 1, 1, 0);
    }
    for (int e = 1; e <= NRQ; ++e) {
        // u numbers the element's locations across its nodes and restarts for each equation; nodes
        // without any do not advance it.
        int u = 0;
        for (int j = 1; j <= 9; ++j) {
            if (n(j) <= 0) continue;
            int loc = cnode.NADRES(node(j));
            for (int k = 1; k <= n(j); ++k) {
                ++u;
                if (loc < 1 || loc > icolu.ICOLU)
                    rt::fail_run(" SOLOUT: BROKEN DEGREE-OF-FREEDOM CHAIN OF NODE " + std::to_string(node(j)));
                // The equations of one location lie together in SOL: with NRQ = 2, location 3 and
                // equation 1 read row 5.
                cunew.UNEW(loc, e) = SOL((u - 1) * NRQ + e, 1);
                // The link after a node's last location is read but never checked or used.
                loc = cnu.NU(loc);
            }
        }
    }
}

}  // namespace bostra
