// The element map of narvel's elements and its inverse. An element maps the master element
// to the plane through its shape functions and geometry degrees of freedom:
//   x(xi) = sum_k XNOD(1..2, k) * VSHAP(k, xi).
// invmap inverts it by Newton's method; elnum finds the element that holds a point.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/farray.hpp"

namespace narvel {

// Largest number of geometry degrees of freedom of one element (columns of XNOD).
inline constexpr int kMaxGeometryDofs = 100;

// What the element maps need of the mesh: the type of element NEL ("trian" or "quadr"), its
// orders at the mid-side and middle places (findap), its geometry degrees of freedom, three
// coordinates per shape function (nodcor), the number of active elements (NRELES) and the
// cyclic traversal of the active elements (nelcon_mod). The owners of the mesh tables and of
// the constraint subsystem set these.
struct ElementMapServices {
    std::function<std::string(int NEL)> eltype;
    std::function<void(int NEL, rt::fvec<int> NORDER)> findap;
    std::function<void(int NEL, rt::fmat<double> XNOD)> nodcor;
    std::function<int()> nreles;
    std::function<int(int NEL0)> nelcon_mod;
};
inline ElementMapServices element_map_services;

// Master coordinates XI(1..2) of the physical point X(1..2) in element NEL, from the element's
// data obtained through element_map_services.
void invmap(int NEL, rt::fvec<const double> X, rt::fvec<double> XI);

// The same for an element given by its type, orders and geometry degrees of freedom (XNOD with
// leading dimension 3); NEL only names the element in the no-convergence message.
void invmap(std::string_view TYPE, rt::fvec<const int> NORDER, rt::fmat<const double> XNOD, int NEL,
            rt::fvec<const double> X, rt::fvec<double> XI);

// The element NEL that contains X, searching the active elements from NEL0 on; 0 if none.
void elnum(rt::fvec<const double> X, int NEL0, int& NEL);

}  // namespace narvel
