// modnod: a new order for a mid-side or interior node, its chain lengthened or shortened in
// one walk.
#include <algorithm>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbase2o/chains.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"

namespace bostra {

void modnod(int NODE, int NORD, int ITYPE, int& NICK, rt::fmat<double> U1, rt::fmat<double> U2, int /*ICOLU*/) {
    int OLDLEN = 0, L = 0;
    ndofr(NODE, OLDLEN, L);
    const int NEWLEN = ITYPE == 1 ? NORD - 1 : (NORD - 1) * (NORD - 1);
    if (NEWLEN == OLDLEN) return;
    // The node keeps its first location whatever its order, so the chain (and nrdof with it)
    // counts at least one.
    const int LEN = std::max(NEWLEN, 1);

    rt::Arr2<double, kMaxElementDofs, 4> V1, V2;
    for (int k = 1; k <= 4; ++k) {
        const rt::fvec<double> v1(&V1(1, k), kMaxElementDofs), v2(&V2(1, k), kMaxElementDofs);
        if (ITYPE == 1) {
            elem_services().user3(NODE, OLDLEN, NEWLEN, v1, chains::column(U1, k));
            if (cdec.IDEC == 1) elem_services().user3(NODE, OLDLEN, NEWLEN, v2, chains::column(U2, k));
        } else {
            elem_services().user4(NODE, OLDLEN, NEWLEN, v1, chains::column(U1, k));
            if (cdec.IDEC == 1) elem_services().user4(NODE, OLDLEN, NEWLEN, v2, chains::column(U2, k));
        }
    }

    // The free list hangs behind the chain; the new last location cuts it off again, so the
    // chain takes free locations or gives its tail back to the head of the free list.
    cdata.nrdof += LEN - OLDLEN;
    cnu.NU(L) = cpoint.NPDOF;
    int last = cnode.NADRES(NODE);
    for (int i = 2; i <= LEN; ++i) {
        last = cnu.NU(last);
        if (last == 0) dbase_error("MODNOD", "ERROR IN MODNOD! NO NEXT FREE DOF AVALAIBLE");
    }
    cpoint.NPDOF = cnu.NU(last);
    cnu.NU(last) = 0;

    for (int k = 1; k <= 4; ++k) {
        chains::store(cnode.NADRES(NODE), LEN, rt::fvec<const double>(&V1(1, k), kMaxElementDofs), U1, k);
        if (cdec.IDEC == 1)
            chains::store(cnode.NADRES(NODE), LEN, rt::fvec<const double>(&V2(1, k), kMaxElementDofs), U2, k);
    }
    NICK = 100 * NODE + NORD;
}

void delete_(int NODE) {
    int n = 0, L = 0;
    ndofr(NODE, n, L);
    cnu.NU(L) = cpoint.NPDOF;
    cpoint.NPDOF = cnode.NADRES(NODE);
    cnode.NADRES(NODE) = cpoint.NPNOD;
    cpoint.NPNOD = NODE;
    cdata.NRNODE -= 1;
    cdata.nrdof -= n;
}

}  // namespace bostra
