// The error data of the error estimators, which the SAVE dump carries when word 2 of cflags
// says it is present: an integer word, and the error array: four per-element values (words
// i + 8000 (l - 1), l = 1 to 4, for the element at position i of the walk over the active
// elements), then five global values (words 32001 to 32005).
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

inline constexpr int kErrorWords = 32005;

struct Cerresi {
    int IRESI = 0;
};
inline Cerresi cerresi;

struct Cerrest {
    rt::Arr1<double, kErrorWords> ERREST;
};
inline Cerrest cerrest;

}  // namespace bostra
