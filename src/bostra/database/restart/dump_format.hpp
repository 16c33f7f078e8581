// The fixed numbers of the SAVE dump that its writer and its reader share: the mark that
// opens it and the header of the writer's table sizes.
#pragma once

#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/restart/cerrest.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"

namespace bostra {

inline constexpr int kDumpMark = 32000;  // header item 1
inline constexpr int kHeaderItems = 10;
// The per-element words of the error array come first; the five global values follow them.
inline constexpr int kErrorGlobalWords = kErrorWords - 5;

// Header item H: the table size it names. Item 9 is the leading dimension ICOLU of the
// solution arrays (the number of locations their rows can hold).
inline int header_limit(int H, int ICOLU) {
    switch (H) {
        case 1: return kDumpMark;
        case 2: return kMaxElements;
        case 3: return kMaxIel;
        case 4: return kMaxTre;
        case 5: return kMaxIel;
        case 6: return kMaxNodes;
        case 7: return kMaxDofs;
        case 8: return kWorkWords;
        case 9: return ICOLU;
        default: return kMaxBoundaries;
    }
}

}  // namespace bostra
