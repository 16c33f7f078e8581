// The work areas a display hands to artcoord for the artificial layout of an element set: the
// placed vertices W1 (2 x 1500), the element corners W2 (8 x 1500) and the laid-out elements.
// Each display keeps its own (a block derived from this one), apart from cwrksp, whose words
// hold the indicators and errors of the adaptation.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

struct ArtcoordWork {
    rt::Arr1<double, 2 * 1500> W1;
    rt::Arr1<double, 8 * 1500> W2;
    rt::Arr1<int, 1500> LIST;
};

}  // namespace bostra
