// findlv and findlvxy: the number of families above an element (by split type for findlvxy)
// and its initial ancestor.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace bostra {

void findlv(int NEL, int& LEVEL, int& NELINI) {
    LEVEL = 0;
    int NRF = 0, NRS = 0;
    while (NEL > cdata.nrelin) {
        faminf(NEL, NRF, NRS);
        ++LEVEL;
        NEL = ctree.family(1, NRF);
    }
    NELINI = NEL;
}

void findlvxy(int NEL, int& LEVX, int& LEVY, int& NELINI) {
    LEVX = 0;
    LEVY = 0;
    int NRF = 0, NRS = 0;
    while (NEL > cdata.nrelin) {
        faminf(NEL, NRF, NRS);
        if (ctree.family(4, NRF) == 1)
            ++LEVY;
        else
            ++LEVX;
        NEL = ctree.family(1, NRF);
    }
    NELINI = NEL;
}

}  // namespace bostra
