// The element map of narvel's elements and its inverse. An element maps the master element
// to the plane through its shape functions and geometry degrees of freedom:
//   x(xi) = sum_k XNOD(1..2, k) * VSHAP(k, xi).
// invmap inverts it by Newton's method; elnum finds the active element that holds a point.
#pragma once

#include <array>
#include <string_view>

#include "narvel/services/constraint_services.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// Master coordinates XI of the physical point X (x and y are used) in element NEL: its type
// from the element table, its orders from findap, its geometry degrees of freedom from nodcor
// (constraint_services; a stop naming the entry when nobody installed it). Without
// convergence: a message, a pause, and the last iterate.
void invmap(int NEL, const std::array<double, 3>& X, std::array<double, 2>& XI);

// The same for an element given by its type, orders (findap's layout) and geometry degrees
// of freedom XNOD (3 rows, one column per shape function); NEL only names the element in the
// message.
void invmap(std::string_view TYPE, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD, int NEL,
            const std::array<double, 3>& X, std::array<double, 2>& XI);

// The active element NEL that contains X, searching cyclically from NEL0 (nelcon_mod); 0 when
// none does or there are no active elements. A point on a side shared by two elements gives
// the first one visited.
void elnum(const std::array<double, 3>& X, int NEL0, int& NEL);

}  // namespace narvel
