// csets: the reset of the element set store.
#include "bostra/commons/csetf.hpp"
#include "bostra/mgtools/mgtools.hpp"

namespace bostra {

void csets() {
    auto& s = csetf;
    s.SETNAM.fill(rt::Text8());
    s.ISHEAD.fill(0);
    s.ISTAIL.fill(0);
    s.ISELEM.fill(0);
    for (int i = 1; i <= kMaxSetEntries; ++i) s.ISNEXT(i) = i + 1;
    s.ISFREE = 1;
    s.ISHIGH = 1;
    s.NSETS = 1;
    s.SETNAM(1) = rt::Text8("MESH");
    s.ISETC = 1;
}

}  // namespace bostra
