// The generator's node store: its initialisation, fref (find and define a node of a region)
// and fnref (the slot of a global number), with the index that spares them the walks along the
// region lists.
#include <cstdint>

#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

bool region_index_ok(int K) { return K >= 1 && K <= kMaxRegions; }
bool slot_ok(int S) { return S >= 1 && S <= kMaxGeneratorNodes; }
bool number_indexed(int NODE) { return NODE >= 1 && NODE <= kMaxGeneratorNodes; }

int hash_start(int K, int I, int J) {
    std::uint32_t h = static_cast<std::uint32_t>(I) * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(J) * 0x85EBCA77u + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint32_t>(K) * 0xC2B2AE3Du + (h << 6) + (h >> 2);
    h ^= h >> 15;
    return static_cast<int>(h & static_cast<std::uint32_t>(kNodeIndexSize - 1)) + 1;
}

// The index entry of (K, I, J): the entry holding it, or the empty entry where it would go.
int index_entry(int K, int I, int J) {
    auto& x = cnodix;
    int e = hash_start(K, I, J);
    while (x.KEYK(e) != 0 && !(x.KEYK(e) == K && x.KEYI(e) == I && x.KEYJ(e) == J))
        e = e == kNodeIndexSize ? 1 : e + 1;
    return e;
}

// Enters slot S of region K as it is appended to the region's list.
void index_slot(int K, int S) {
    auto& x = cnodix;
    const auto& c = cnodet;
    const int e = index_entry(K, c.INOD(S), c.JNOD(S));
    if (x.KEYK(e) == 0) {
        x.KEYK(e) = K;
        x.KEYI(e) = c.INOD(S);
        x.KEYJ(e) = c.JNOD(S);
        x.SLOT(e) = S;
    } else if (c.NUMNOD(x.SLOT(e)) != c.NUMNOD(S)) {
        x.MIXED = 1;
    }
    const int n = c.NUMNOD(S);
    if (number_indexed(n) && x.FIRST(n, K) == 0) x.FIRST(n, K) = S;
    x.TAIL(K) = S;
}

void clear_index() {
    auto& x = cnodix;
    x.KEYK.fill(0);
    x.KEYI.fill(0);
    x.KEYJ.fill(0);
    x.SLOT.fill(0);
    x.FIRST.fill(0);
    x.TAIL.fill(0);
    x.MIXED = 0;
}

void remember_store() {
    cnodix.LHEAD = cnodet.LHEAD;
    cnodix.LFREE = cnodet.LFREE;
}

// Rebuilds the index when the store was changed other than by fref. A list is followed for at
// most as many steps as there are slots, so that a store written with a loop in a list cannot
// hold the index up.
void sync_index() {
    if (cnodix.LFREE == cnodet.LFREE && cnodix.LHEAD == cnodet.LHEAD) return;
    clear_index();
    for (int k = 1; k <= kMaxRegions; ++k) {
        int steps = 0;
        for (int s = cnodet.LHEAD(k); slot_ok(s) && steps < kMaxGeneratorNodes; s = cnodet.LINK(s), ++steps)
            index_slot(k, s);
    }
    remember_store();
}

int first_slot(int K, int I, int J) {
    const int e = index_entry(K, I, J);
    return cnodix.KEYK(e) == 0 ? 0 : cnodix.SLOT(e);
}

// Whether a slot of region K holds (I, J) under a number other than NODE: the walk of a store
// whose index found two numbers at one position.
bool defined_otherwise_walk(int I, int J, int K, int NODE) {
    int steps = 0;
    for (int s = cnodet.LHEAD(K); slot_ok(s) && steps < kMaxGeneratorNodes; s = cnodet.LINK(s), ++steps)
        if (cnodet.INOD(s) == I && cnodet.JNOD(s) == J && cnodet.NUMNOD(s) != NODE) return true;
    return false;
}

}  // namespace

void init_node_store() {
    auto& c = cnodet;
    for (int s = 1; s <= kMaxGeneratorNodes; ++s) {
        c.INOD(s) = 0;
        c.JNOD(s) = 0;
        c.NUMNOD(s) = 0;
        c.LINK(s) = s + 1;
    }
    c.LINK(kMaxGeneratorNodes) = 0;
    c.LFREE = 1;
    c.LHEAD.fill(0);
    cgeomtyp.ICTYPE = 0;
    cgeomtyp.ILINE = 0;
    cgeomtyp.NEXTR = 1;
    clear_index();
    remember_store();
}

void out_of_nodes() {
    ffld::ffldou_at(0, "INSUFFICIENT NUMBER OF NODES", cdefcard.PLACE.empty() ? ffld::script_card_place() : cdefcard.PLACE);
    ffld::sstop(0, "FREF");
}

void fref(int I, int J, int K, int& NODE, int MODE) {
    if (MODE != 1 && MODE != 2) return;
    if (!region_index_ok(K)) {
        if (MODE == 1) NODE = 0;
        return;
    }
    sync_index();
    const int found = first_slot(K, I, J);
    if (MODE == 1) {
        NODE = found == 0 ? 0 : cnodet.NUMNOD(found);
        return;
    }
    const bool otherwise = cnodix.MIXED == 1 ? defined_otherwise_walk(I, J, K, NODE)
                                             : found != 0 && cnodet.NUMNOD(found) != NODE;
    if (otherwise) {
        rt::term_write(rt::fmt::free("WARNING : I,J,K DEFINED", I, J, K));
        return;
    }
    auto& c = cnodet;
    const int s = c.LFREE;
    if (!slot_ok(s)) {
        out_of_nodes();
    }
    const int tail = c.LHEAD(K) == 0 ? 0 : cnodix.TAIL(K);
    if (tail == 0)
        c.LHEAD(K) = s;
    else
        c.LINK(tail) = s;
    c.INOD(s) = I;
    c.JNOD(s) = J;
    c.NUMNOD(s) = NODE;
    c.KCURV(s) = cgeomtyp.ICTYPE != 0 ? 100 * cgeomtyp.ILINE + cgeomtyp.ICTYPE : 0;
    c.LFREE = c.LINK(s);
    c.LINK(s) = 0;
    index_slot(K, s);
    remember_store();
}

void fnref(int NODE, int& I, int& J, int& K, int& KC) {
    I = 0;
    J = 0;
    K = 0;
    sync_index();
    for (int k = 1; k <= kMaxRegions; ++k) {
        int s = 0;
        if (number_indexed(NODE)) {
            s = cnodix.FIRST(NODE, k);
        } else {
            int steps = 0;
            for (int t = cnodet.LHEAD(k); slot_ok(t) && steps < kMaxGeneratorNodes; t = cnodet.LINK(t), ++steps)
                if (cnodet.NUMNOD(t) == NODE) {
                    s = t;
                    break;
                }
        }
        if (s == 0) continue;
        I = cnodet.INOD(s);
        J = cnodet.JNOD(s);
        K = k;
        KC = cnodet.KCURV(s);
        return;
    }
}

}  // namespace bostra
