// fset and fprof: selection and creation of element sets and profiles by the name or number
// that follows a keyword on the current card.
#include <cmath>
#include <string>

#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgtools/cprofi.hpp"
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

namespace {

// The type of a value (0 when there is none).
int fset_type(const ffld::Value& V) { return !V.GIVEN ? 0 : V.NUMBER ? ffld::kNumber : ffld::kWord; }

// The number of V truncated toward zero, held well outside 0..20 when it is far off.
int fset_number(const ffld::Value& V) {
    const double t = std::trunc(V.real);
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
        menu::refuse(0, "*** TOO BIG: AT MOST" + rt::fmt::I(TABLE, 3) + " " + std::string(WHAT) + "S ***");
        return false;
    }
    if (S.free < 1 || S.free > ENTRIES) {
        menu::refuse(0, "*** TOO BIG: AT MOST" + rt::fmt::I(ENTRIES, 5) + " ENTRIES IN ALL " + std::string(WHAT) + "S ***");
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

// The members of csetf and cprofi under one set of names, and what differs between the two
// stores: the lowest valid number, the current selection and the messages.
struct SetStore {
    Csetf& s;
    int& free = s.ISFREE;
    int& high = s.ISHIGH;
    int& count = s.NSETS;
    int& current = s.ISETC;
    static constexpr int kLowest = 1, kTable = kMaxSets, kEntries = kMaxSetEntries;
    static constexpr int kInvalidTopic = 131, kUnknownTopic = 132;
    static constexpr std::string_view kWhat = "SET", kInvalid = "** INVALID SET NUMBER **", kUnknown = "** UNKNOWN SET **";
    int& head(int k) { return s.ISHEAD(k); }
    rt::Text8& name(int k) { return s.SETNAM(k); }
    int& next(int e) { return s.ISNEXT(e); }
};
struct ProfileStore {
    Cprofi& p;
    int& free = p.IPFREE;
    int& high = p.IPHIGH;
    int& count = p.NPROF;
    int& current = p.IPROFC;
    // Number 0 selects no profile.
    static constexpr int kLowest = 0, kTable = kMaxProfiles, kEntries = kMaxProfileEntries;
    static constexpr int kInvalidTopic = 124, kUnknownTopic = 125;
    static constexpr std::string_view kWhat = "PROFILE", kInvalid = "** INVALID PROFILE  NUMBER **",
                                      kUnknown = "** UNKNOWN PROFILE **";
    int& head(int k) { return p.IPHEAD(k); }
    rt::Text8& name(int k) { return p.PRFNAM(k); }
    int& next(int e) { return p.IPNEXT(e); }
};

// Selection (MODE < 0) or creation of the set or profile named or numbered by V.
// False when V is neither a number nor a word (MODE is then 1, nothing reported).
template <class Store>
bool fset_select(Store S, const ffld::Value& V, int& MODE) {
    const int type = fset_type(V);
    const bool create = MODE >= 0;
    MODE = 1;
    if (type != ffld::kNumber && type != ffld::kWord) return false;
    auto fail = [&S](int TOPIC, std::string_view TEXT) {
        menu::refuse(TOPIC, TEXT);
        S.current = 1;
        return true;
    };
    rt::Text8 name;
    if (type == ffld::kNumber) {
        const int n = fset_number(V);
        if (n < Store::kLowest || n > Store::kTable) return fail(Store::kInvalidTopic, Store::kInvalid);
        if (!create) {
            if (n != 0 && S.head(n) == 0) return fail(Store::kUnknownTopic, Store::kUnknown);
            S.current = n;
            MODE = 0;
            return true;
        }
    } else {
        name = V.word;
        if (!create) {
            const int count = S.count < Store::kTable ? S.count : Store::kTable;
            for (int k = 1; k <= count; ++k)
                if (S.name(k) == name) {
                    S.current = k;
                    MODE = 0;
                    return true;
                }
            return fail(Store::kUnknownTopic, Store::kUnknown);
        }
    }
    if (fset_create(S, S.count, S.current, name, Store::kTable, Store::kEntries, Store::kWhat)) MODE = 0;
    return true;
}

}  // namespace

void fset(const ffld::Value& V, int& MODE) {
    if (!fset_select(SetStore{csetf}, V, MODE)) menu::refuse(133, "** EXPECTING NAME OR NUMBER AFTER \"SET\"  **");
}

void fprof(const ffld::Value& V, int& MODE) {
    auto& p = cprofi;
    if (fset_select(ProfileStore{p}, V, MODE)) return;
    if (p.IPROFC == 0) {
        menu::refuse(126, "** EXPECTING NAME OR NUMBER AFTER \"PROFILE\"**");
    } else if (p.IPROFC >= 1 && p.IPROFC <= kMaxProfiles) {
        const rt::Text8& name = p.PRFNAM(p.IPROFC);
        ffld::ffldou(0, 5, "** WORKING ON PROFILE " + (name == rt::Text8() ? rt::fmt::I(p.IPROFC, 2) : name.str()));
    }
}

}  // namespace bostra
