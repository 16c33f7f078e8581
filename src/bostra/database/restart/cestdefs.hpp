// The defaults of the error estimators: ten integers, written to the SAVE dump.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

struct Cestdefs {
    rt::Arr1<int, 10> IDEF;
};
inline Cestdefs cestdefs;

}  // namespace bostra
