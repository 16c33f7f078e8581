// findno: the nickname row of an element. A son 1 uses its father's row, a son 2 of family F
// the row nrelin + F, an initial element the row of its number.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace bostra {

void findno(int NEL, int& NROW) {
    const int nrelin = cdata.nrelin;
    int NRF = 0, NRS = 0;
    while (NEL > nrelin) {
        faminf(NEL, NRF, NRS);
        if (NRS == 2) {
            NROW = nrelin + NRF;
            return;
        }
        NEL = ctree.family(1, NRF);
    }
    NROW = NEL;
}

}  // namespace bostra
