// fset and fprof: selection and creation of element sets and profiles by the name or number
// that follows a keyword on the current card.
#include <cmath>
#include <string>

#include "bostra/commons/cprofi.hpp"
#include "bostra/commons/csetf.hpp"
#include "bostra/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

// The type of field I of the current card (0 when the card has no such field).
int fset_type(int I) {
    const int n = ffld::iodati.NFIELD < ffld::kFieldSlots ? ffld::iodati.NFIELD : ffld::kFieldSlots;
    return I >= 1 && I <= n ? ffld::iodati.ITYPE(I) : 0;
}

// The number of field I truncated toward zero, held well outside 0..20 when it is far off.
int fset_number(int I) {
    const double t = std::trunc(ffld::iodata.VALUE(I));
    if (!(t > -1000.0)) return -1000;
    if (!(t < 1000.0)) return 1000;
    return static_cast<int>(t);
}

// Opens a new chain of NAME: its head is the first free entry. The stores hold TABLE chains of
// at most ENTRIES entries; false (after a message naming the full store) when there is no room.
template <class Store>
bool fset_create(Store& S, int& COUNT, int& CURRENT, const rt::Text8& NAME, int TABLE, int ENTRIES,
                 std::string_view WHAT) {
    if (COUNT >= TABLE) {
        ffld::ffldou(0, 2, "*** TOO BIG: AT MOST" + rt::fmt::I(TABLE, 3) + " " + std::string(WHAT) + "S ***");
        return false;
    }
    if (S.free < 1 || S.free > ENTRIES) {
        ffld::ffldou(0, 2, "*** TOO BIG: AT MOST" + rt::fmt::I(ENTRIES, 5) + " ENTRIES IN ALL " + std::string(WHAT) + "S ***");
        return false;
    }
    ++COUNT;
    S.head(COUNT) = S.free;
    S.name(COUNT) = NAME;
    const int e = S.free;
    S.free = S.next(e);
    if (S.free > S.high) S.high = S.free;
    S.next(e) = 0;
    CURRENT = COUNT;
    return true;
}

// The members of csetf and cprofi that creation uses, under one set of names.
struct SetStore {
    Csetf& s;
    int& free = s.ISFREE;
    int& high = s.ISHIGH;
    int& head(int k) { return s.ISHEAD(k); }
    rt::Text8& name(int k) { return s.SETNAM(k); }
    int& next(int e) { return s.ISNEXT(e); }
};
struct ProfileStore {
    Cprofi& p;
    int& free = p.IPFREE;
    int& high = p.IPHIGH;
    int& head(int k) { return p.IPHEAD(k); }
    rt::Text8& name(int k) { return p.PRFNAM(k); }
    int& next(int e) { return p.IPNEXT(e); }
};

}  // namespace

void fset(int IFIELD, int& MODE) {
    auto& s = csetf;
    const int type = fset_type(IFIELD);
    const bool create = MODE >= 0;
    MODE = 1;
    if (type == ffld::kNumber) {
        const int n = fset_number(IFIELD);
        if (n <= 0 || n > kMaxSets) {
            ffld::ffldou(131, 2, "** INVALID SET NUMBER **");
            s.ISETC = 1;
            return;
        }
        if (!create) {
            if (s.ISHEAD(n) != 0) {
                s.ISETC = n;
                MODE = 0;
                return;
            }
            ffld::ffldou(132, 2, "** UNKNOWN SET **");
            s.ISETC = 1;
            return;
        }
        SetStore store{s};
        if (fset_create(store, s.NSETS, s.ISETC, rt::Text8(), kMaxSets, kMaxSetEntries, "SET")) MODE = 0;
        return;
    }
    if (type == ffld::kWord) {
        const rt::Text8 name = ffld::iodatc.WORD(IFIELD);
        if (!create) {
            const int nsets = s.NSETS < kMaxSets ? s.NSETS : kMaxSets;
            for (int k = 1; k <= nsets; ++k)
                if (s.SETNAM(k) == name) {
                    s.ISETC = k;
                    MODE = 0;
                    return;
                }
            ffld::ffldou(132, 2, "** UNKNOWN SET **");
            s.ISETC = 1;
            return;
        }
        SetStore store{s};
        if (fset_create(store, s.NSETS, s.ISETC, name, kMaxSets, kMaxSetEntries, "SET")) MODE = 0;
        return;
    }
    ffld::ffldou(133, 2, "** EXPECTING NAME OR NUMBER AFTER \"SET\"  **");
}

void fprof(int IFIELD, int& MODE) {
    auto& p = cprofi;
    const int type = fset_type(IFIELD);
    const bool create = MODE >= 0;
    MODE = 1;
    if (type == ffld::kNumber) {
        const int n = fset_number(IFIELD);
        if (n < 0 || n > kMaxProfiles) {
            ffld::ffldou(124, 2, "** INVALID PROFILE  NUMBER **");
            p.IPROFC = 1;
            return;
        }
        if (!create) {
            if (n == 0 || p.IPHEAD(n) != 0) {
                p.IPROFC = n;
                MODE = 0;
                return;
            }
            ffld::ffldou(125, 2, "** UNKNOWN PROFILE **");
            p.IPROFC = 1;
            return;
        }
        ProfileStore store{p};
        if (fset_create(store, p.NPROF, p.IPROFC, rt::Text8(), kMaxProfiles, kMaxProfileEntries, "PROFILE")) MODE = 0;
        return;
    }
    if (type == ffld::kWord) {
        const rt::Text8 name = ffld::iodatc.WORD(IFIELD);
        if (!create) {
            const int nprof = p.NPROF < kMaxProfiles ? p.NPROF : kMaxProfiles;
            for (int k = 1; k <= nprof; ++k)
                if (p.PRFNAM(k) == name) {
                    p.IPROFC = k;
                    MODE = 0;
                    return;
                }
            ffld::ffldou(125, 2, "** UNKNOWN PROFILE **");
            p.IPROFC = 1;
            return;
        }
        ProfileStore store{p};
        if (fset_create(store, p.NPROF, p.IPROFC, name, kMaxProfiles, kMaxProfileEntries, "PROFILE")) MODE = 0;
        return;
    }
    if (p.IPROFC == 0) {
        ffld::ffldou(126, 2, "** EXPECTING NAME OR NUMBER AFTER \"PROFILE\"**");
    } else if (p.IPROFC >= 1 && p.IPROFC <= kMaxProfiles) {
        const rt::Text8& name = p.PRFNAM(p.IPROFC);
        ffld::ffldou(0, 5, "** WORKING ON PROFILE " + (name == rt::Text8() ? rt::fmt::I(p.IPROFC, 2) : name.str()));
    }
}

}  // namespace bostra
