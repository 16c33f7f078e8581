// The element sets of the mesh generator: named chains of initial elements. Set 1 ("MESH") is
// the whole mesh; the users of the sets look into a chain only for the other sets. A set of k
// elements is a chain of k + 1 entries from its head, the last of them empty; ISTAIL is that
// last entry. Entries are taken from the free chain and never given back.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

inline constexpr int kMaxSets = 20;
inline constexpr int kMaxSetEntries = 1000;

struct Csetf {
    rt::Arr1<rt::Text8, kMaxSets> SETNAM;  // blank for a set created by number
    rt::Arr1<int, kMaxSets> ISHEAD;        // first entry of each set's chain (0: no chain)
    rt::Arr1<int, kMaxSets> ISTAIL;        // last entry of each set's chain
    int NSETS = 0;                         // number of sets
    int ISETC = 0;                         // the current set (0: none)
    int ISETC2 = 0;                        // the second current set
    rt::Arr1<int, kMaxSetEntries> ISELEM;  // the initial element held by each entry
    rt::Arr1<int, kMaxSetEntries> ISNEXT;  // next entry of the same chain, or next free entry; 0 ends
    int ISFREE = 0;                        // first free entry
    int ISHIGH = 0;                        // the highest value ISFREE has reached
};
inline Csetf csetf;

}  // namespace bostra
