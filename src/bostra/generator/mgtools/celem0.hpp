// The vertex nicknames of the initial elements as the mesh generator handed them over.
#pragma once

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "runtime/farray.hpp"

namespace bostra {

struct Celem0 {
    rt::Arr2<int, 4, kMaxIel> NICK0;
};
inline Celem0 celem0;

}  // namespace bostra
