// csets and cprofs: the resets of the element set store and of the profile store.
#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"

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

void cprofs() {
    auto& p = cprofi;
    p.PRFNAM.fill(rt::Text8());
    p.IPHEAD.fill(0);
    p.IPTAIL.fill(0);
    p.IPELEM.fill(0);
    p.IPSIDE.fill(0);
    for (int i = 1; i <= kMaxProfileEntries; ++i) p.IPNEXT(i) = i + 1;
    p.IPFREE = 1;
    p.IPHIGH = 1;
    p.NPROF = 0;
    p.IPROFC = 0;
}

}  // namespace bostra
