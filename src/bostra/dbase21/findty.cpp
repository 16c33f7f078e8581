// findty: the boundary number of a boundary side. Sons keep their father's side numbering, so
// a side of a son lies on the boundary only when the same side of its initial ancestor does.
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/dbase21/dbase21.hpp"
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
        rt::term_write(rt::fmt::free("INCOMPATIBILITY IN FINDTY"));
        rt::term_write(rt::fmt::free(" A NON REAL BOUNDARY HAS BEEN CHECKED"));
        rt::term_write(rt::fmt::free(" ELEMENT:", NEL));
        rt::term_write(rt::fmt::free(" SIDE: ", IS));
        rt::stop_run(rt::kStatusError, "findty");
    }
    ITYPE = -v;
}

}  // namespace bostra
