// The boundary lines of the mesh generator and the names of the boundaries. The generator
// fills them once per mesh build; BCONDS, the refinement menus and the plots read them.
#pragma once

#include "bostra/database/dbase21/cbound.hpp"
#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

inline constexpr int kMaxBoundaryLines = 50;

struct Cbcons {
    int NBLINE = 0;                               // number of boundary lines
    rt::Arr1<int, kMaxBoundaryLines> NBLN;        // for line k: minus its boundary number
    rt::Arr1<int, kMaxBoundaryLines> IBMIN;       // smallest i of the line
    rt::Arr1<int, kMaxBoundaryLines> IBMAX;       // largest i
    rt::Arr1<int, kMaxBoundaryLines> JBMIN;       // smallest j
    rt::Arr1<int, kMaxBoundaryLines> JBMAX;       // largest j
    rt::Arr1<int, kMaxBoundaryLines> IBREG;       // region of the line's lattice
};
inline Cbcons cbcons;

// The 8-character name of each boundary number (blank for a boundary given by number).
struct Cbcons1 {
    rt::Arr1<rt::Text8, kMaxBoundaries> BNAME;
};
inline Cbcons1 cbcons1;

// The boundary opened last by a BOUNDARY card.
struct Cbcons2 {
    int NBLAST = 0;
};
inline Cbcons2 cbcons2;

}  // namespace bostra
