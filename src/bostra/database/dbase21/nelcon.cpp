// nelcon: the next active element in tree order, derived from the family records alone.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace bostra {

int nelcon(int NEL) {
    const int nrelin = cdata.nrelin;
    int NRF = 0, NRS = 0;
    // Climb to the first ancestor (or NEL itself) that is a son 1 or an initial element; the
    // element after its subtree is its brother, or the next initial element.
    int cand = 0;
    for (;;) {
        if (NEL <= nrelin) {
            if (NEL == nrelin) dbase_error("NELCON", "ERROR IN NELCON");
            cand = NEL + 1;
            break;
        }
        faminf(NEL, NRF, NRS);
        if (NRS == 1) {
            cand = NEL + 1;
            break;
        }
        NEL = ctree.family(1, NRF);
    }
    // Descend through first-born sons to the first active element of the candidate's subtree.
    if (cand <= nrelin) {
        const int son = ctree.nrson(cand);
        if (son == 0) return cand;
        cand = son;
    }
    for (;;) {
        faminf(cand, NRF, NRS);
        const int son = ctree.family(NRS + 1, NRF);
        if (son == 0) return cand;
        cand = son;
    }
}

}  // namespace bostra
