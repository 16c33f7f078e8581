// findst and findse: element sets and the initial ancestor of an element.
#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace bostra {

namespace {

int ancestor(int NEL) {
    int level = 0, NELINI = 0;
    findlv(NEL, level, NELINI);
    return NELINI;
}

bool valid_entry(int e) { return e >= 1 && e <= kMaxSetEntries; }

}  // namespace

void findst(int NEL, int& IN) {
    const int A = ancestor(NEL);
    IN = 0;
    const int set = csetf.ISETC;
    if (set < 1 || set > kMaxSets) return;
    // A chain never holds more than all the entries; the bound also ends a damaged chain.
    int e = csetf.ISHEAD(set);
    for (int step = 0; valid_entry(e) && step < kMaxSetEntries; ++step) {
        if (csetf.ISELEM(e) == A) {
            IN = 1;
            return;
        }
        e = csetf.ISNEXT(e);
    }
}

void findse(int NEL, int& ISET) {
    const int A = ancestor(NEL);
    ISET = 1;
    const int high = csetf.ISHIGH < kMaxSetEntries ? csetf.ISHIGH : kMaxSetEntries;
    for (int i = 1; i <= high; ++i) {
        if (csetf.ISELEM(i) != A) continue;
        int last = i;
        for (int step = 0; step < kMaxSetEntries && valid_entry(csetf.ISNEXT(last)); ++step) last = csetf.ISNEXT(last);
        const int nsets = csetf.NSETS < kMaxSets ? csetf.NSETS : kMaxSets;
        for (int k = 1; k <= nsets; ++k) {
            if (csetf.ISTAIL(k) == last) {
                ISET = k;
                return;
            }
        }
        return;
    }
}

}  // namespace bostra
