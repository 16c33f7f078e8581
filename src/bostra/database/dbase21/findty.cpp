// findty: the boundary number of a boundary side. Sons keep their father's side numbering, so
// a side of a son lies on the boundary only when the same side of its initial ancestor does.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

void findty(int NEL, int IS, int& ITYPE) {
    if (NEL == 0) {
        ITYPE = 0;
        return;
    }
    int level = 0, A = 0;
    findlv(NEL, level, A);
    const int v = cneig.NEIG(IS, A);
    if (v >= 0) {
        rt::fail_run({rt::fmt::free("INCOMPATIBILITY IN FINDTY"), rt::fmt::free(" A NON REAL BOUNDARY HAS BEEN CHECKED"),
                      rt::fmt::free(" ELEMENT:", NEL), rt::fmt::free(" SIDE: ", IS)});
    }
    ITYPE = -v;
}

}  // namespace bostra
