// The generator's element neighbours and its table of coincident nodes, which the BOUNDARY
// command fills and the hand-over to the mesh data base and the renumbering tools read.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

inline constexpr int kMaxNeighbourElements = 7200;
inline constexpr int kMaxSortRows = 10000;

// NEIGH(k, e): across side k of generated element e, the element (> 0), or minus the boundary
// number of the side (< 0); 0 while undefined. Side k runs from position k to position k + 1
// of the element's row (side 4 from 4 to 1).
struct Idfc {
    rt::Arr1<int, 10000> IUNUSED;
    rt::Arr2<int, 4, kMaxNeighbourElements> NEIGH;
};
inline Idfc idfc;

// The coincident-node work table: per row the node number (0 once merged away), x and y;
// per merge the node merged away and the node it was merged into.
struct Locals {
    rt::Arr2<double, 3, kMaxSortRows> XYSORT;
    rt::Arr2<int, 2, kMaxSortRows> MATCH;
    int NMATCH = 0;
};
inline Locals locals;

}  // namespace bostra
