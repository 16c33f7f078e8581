// findfs: the first-born son of an element (0 while it is active).
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace bostra {

void findfs(int NEL, int& NFS) {
    if (NEL > cdata.nrelin) {
        int NRF = 0, NRS = 0;
        faminf(NEL, NRF, NRS);
        NFS = ctree.family(NRS + 1, NRF);
    } else {
        NFS = ctree.nrson(NEL);
    }
}

}  // namespace bostra
