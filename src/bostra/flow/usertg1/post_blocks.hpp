// What the flow post-processing keeps per element: the indicator array of postproc, indexed by
// the element's row of celem. Tests reset it by assigning a fresh value.
#pragma once

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// POST(row): the indicator of the element of that row (0 in a fresh run).
struct Cpost {
    rt::Arr1<double, kMaxElements> POST;
};
inline Cpost cpost;

}  // namespace bostra
