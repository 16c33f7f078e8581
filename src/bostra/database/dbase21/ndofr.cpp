// ndofr: the length and the last location of a node's degree-of-freedom chain.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace bostra {

void ndofr(int NOD, int& NDOF, int& LAST) {
    LAST = cnode.NADRES(NOD);
    NDOF = 1;
    while (cnu.NU(LAST) != 0) {
        ++NDOF;
        LAST = cnu.NU(LAST);
    }
}

}  // namespace bostra
