// The points of an element laid out in artificial coordinates.
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// The nine points XY(1..2, 1..9) of the K-th element of an artificial layout whose corners 1, 2,
// 4, 3 stand in W2(8 (K - 1) + 1 .. 8 K): the four corners, the middles of the sides and the
// centre.
void art_nodes(rt::fvec<const double> W2, int K, rt::fmat<double> XY);

}  // namespace bostra
