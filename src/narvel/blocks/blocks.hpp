// narvel's blocks that every narvel folder reads: the files of a run and the user order of
// the initial elements. (The card reader's blocks are ffld's: ffld/narvel_cards.hpp.)
#pragma once

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace narvel {

// The fixed files: "files/input", "files/output", "files/dump" and "files/control".
struct Cinout {
    int NIN = 10;       // "files/input"
    int NOUT = 11;      // "files/output", echo and reports
    int NDUMP = 12;     // "files/dump"
    int M4 = 0;         // not set
    int M5 = 0;         // not used
    int NCONTROL = 14;  // "files/control"
};
inline Cinout cinout;

// The user order of the initial elements, read at start-up and followed by the traversal of
// the active elements: the order flag (1: walk the initial elements in the order of NLIST)
// and up to 500 initial element numbers.
inline constexpr int kMaxOrderList = 500;
struct Cnelcon {
    int NFLAG = 0;
    rt::Arr1<int, kMaxOrderList> NLIST;
};
inline Cnelcon cnelcon;

}  // namespace narvel
