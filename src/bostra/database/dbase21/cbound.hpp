// The boundary-condition kind of each boundary number 1 to 50 (0 = none), set by the BCONDS
// menu of the customised problems.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

inline constexpr int kMaxBoundaries = 50;

struct Cbound {
    rt::Arr1<int, kMaxBoundaries> IBOUND;
};
inline Cbound cbound;

}  // namespace bostra
