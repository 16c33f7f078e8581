// solout: an element's solution written into the UNEW it is handed, along each node's chain of
// locations.
#include <string>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "gutil/trace.hpp"
#include "gutil/utils.hpp"
#include "bostra/flow/intfcfs/solve1.hpp"
#include "runtime/stop.hpp"

namespace bostra {

// Undoes the unit-major numbering that solin2 gave the element. The nicknames in ciaele give each
// position's node and unit count, and each unit goes to the row its node's chain has reached, with
// one column per equation.
void solout(int IEL, int /*NDOFM*/, int /*NRHS*/, rt::fvec<const double> /*LDEST*/, rt::fmat<const double> SOL,
            rt::fmat<double> UNEW) {
    const int NRQ = ceqsys.NREQNS;
    int NDOF = 0;
    rt::Arr1<int, 9> node, n;
    for (int j = 1; j <= 9; ++j) {
        gutil::decode(ciaele.IAELE(j, IEL), node(j), n(j));
        NDOF += n(j);
    }
    if (const auto t = gutil::Trace::word(12, "SOLOUT", IEL)) {
        const int nd = NDOF * NRQ;
        t.value("IEL", IEL);
        if (nd > 0) t.array("ELE", SOL.col(1), 1, nd);
    }
    for (int e = 1; e <= NRQ; ++e) {
        // The unit count starts again for each equation, because every chain is walked anew per
        // column.
        int u = 0;
        for (int j = 1; j <= 9; ++j) {
            if (n(j) <= 0) continue;
            int loc = cnode.NADRES(node(j));
            for (int k = 1; k <= n(j); ++k) {
                ++u;
                if (loc < 1 || loc > icolu.ICOLU || loc > UNEW.ld())
                    rt::fail_run(" SOLOUT: BROKEN DEGREE-OF-FREEDOM CHAIN OF NODE " + std::to_string(node(j)));
                // With NRQ = 4, unit 3 of equation 2 comes from row (3 - 1) * 4 + 2 = 10.
                UNEW(loc, e) = SOL((u - 1) * NRQ + e, 1);
                loc = cnu.NU(loc);
            }
        }
    }
}

}  // namespace bostra
