// faminf: the family of a son and its son number, from the element number alone; and whether
// an element number names an element of the mesh.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace bostra {

void faminf(int NEL, int& NRF, int& NRS) {
    NRF = (NEL - cdata.nrelin - 1) / 2 + 1;
    NRS = NEL - cdata.nrelin - 2 * (NRF - 1);
}

bool element_exists(int NEL, int& FIRST) {
    FIRST = 0;
    if (NEL < 1) return false;
    if (NEL <= cdata.nrelin) {
        FIRST = ctree.nrson(NEL);
        return true;
    }
    int F = 0, K = 0;
    faminf(NEL, F, K);
    if (F < 1 || F > kMaxTre || ctree.family(1, F) == 0) return false;
    FIRST = ctree.family(K + 1, F);
    return true;
}

}  // namespace bostra
