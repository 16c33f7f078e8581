// addset and addprof: an element (with a side, for a profile) appended to the current set or
// profile.
#include <string>

#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

// The last entry of the chain from HEAD (the one whose link is 0), following at most ENTRIES
// links so that a damaged chain cannot hold the run; 0 when the chain leaves the store.
template <class Next>
int addset_last(int HEAD, int ENTRIES, Next next) {
    int e = HEAD;
    for (int steps = 0; steps < ENTRIES; ++steps) {
        if (e < 1 || e > ENTRIES) return 0;
        if (next(e) == 0) return e;
        e = next(e);
    }
    return 0;
}

void addset_full(int ENTRIES, std::string_view WHAT) {
    menu::refuse(0, "*** TOO BIG: AT MOST" + rt::fmt::I(ENTRIES, 5) + " ENTRIES IN ALL " + std::string(WHAT) + "S ***");
}

}  // namespace

bool set_room(int COUNT) {
    const auto& s = csetf;
    return COUNT <= 0 || (s.ISFREE >= 1 && s.ISFREE + COUNT - 1 <= kMaxSetEntries);
}

bool profile_room(int COUNT) {
    const auto& p = cprofi;
    return COUNT <= 0 || (p.IPFREE >= 1 && p.IPFREE + COUNT - 1 <= kMaxProfileEntries);
}

void addset(int NEL) {
    auto& s = csetf;
    if (s.ISETC < 1 || s.ISETC > kMaxSets || s.ISHEAD(s.ISETC) == 0) return;
    const int last = addset_last(s.ISHEAD(s.ISETC), kMaxSetEntries, [&](int e) { return s.ISNEXT(e); });
    if (last == 0) return;
    if (s.ISFREE < 1 || s.ISFREE > kMaxSetEntries) {
        addset_full(kMaxSetEntries, "SET");
        return;
    }
    s.ISELEM(last) = NEL;
    const int e = s.ISFREE;
    s.ISNEXT(last) = e;
    s.ISTAIL(s.ISETC) = e;
    s.ISFREE = s.ISNEXT(e);
    s.ISNEXT(e) = 0;
    if (s.ISFREE > s.ISHIGH) s.ISHIGH = s.ISFREE;
}

void addprof(int NEL, int ISIDE) {
    auto& p = cprofi;
    if (p.IPROFC < 1 || p.IPROFC > kMaxProfiles || p.IPHEAD(p.IPROFC) == 0) return;
    const int last = addset_last(p.IPHEAD(p.IPROFC), kMaxProfileEntries, [&](int e) { return p.IPNEXT(e); });
    if (last == 0) return;
    if (p.IPFREE < 1 || p.IPFREE > kMaxProfileEntries) {
        addset_full(kMaxProfileEntries, "PROFILE");
        return;
    }
    p.IPELEM(last) = NEL;
    p.IPSIDE(last) = ISIDE;
    const int e = p.IPFREE;
    p.IPNEXT(last) = e;
    p.IPTAIL(p.IPROFC) = e;
    p.IPFREE = p.IPNEXT(e);
    p.IPNEXT(e) = 0;
    if (p.IPFREE > p.IPHIGH) p.IPHIGH = p.IPFREE;
}

}  // namespace bostra
