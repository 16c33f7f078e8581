// Subdivision counts of the geometric figures, written by the initial mesh generator and read
// again to place an element inside its figure (refel).
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

struct Cnsubf {
    rt::Arr1<int, 100> NSUBT;     // n, subdivisions of each side of triangle figure t
    rt::Arr2<int, 2, 300> NSUBR;  // N1 (sides 1 and 3), N2 (sides 2 and 4) of rectangle figure r
};
inline Cnsubf cnsubf;

}  // namespace narvel
