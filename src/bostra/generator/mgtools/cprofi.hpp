// The profiles of the mesh generator: named chains of element sides, along which the
// post-processor plots and dumps solution profiles. They are kept as the element sets are
// (csetf.hpp): a profile of k sides is a chain of k + 1 entries from its head, the last empty.
#pragma once

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

inline constexpr int kMaxProfiles = 20;
inline constexpr int kMaxProfileEntries = 500;

struct Cprofi {
    rt::Arr1<rt::Text8, kMaxProfiles> PRFNAM;  // blank for a profile created by number
    rt::Arr1<int, kMaxProfiles> IPHEAD;        // first entry of each profile's chain (0: no chain)
    rt::Arr1<int, kMaxProfiles> IPTAIL;        // last entry of each profile's chain
    int NPROF = 0;                             // number of profiles
    int IPROFC = 0;                            // the current profile (0: none)
    rt::Arr1<int, kMaxProfileEntries> IPELEM;  // the element held by each entry
    rt::Arr1<int, kMaxProfileEntries> IPSIDE;  // and its side
    rt::Arr1<int, kMaxProfileEntries> IPNEXT;  // next entry of the same chain, or next free entry; 0 ends
    int IPFREE = 0;                            // first free entry
    int IPHIGH = 0;                            // the highest value IPFREE has reached
};
inline Cprofi cprofi;

}  // namespace bostra
