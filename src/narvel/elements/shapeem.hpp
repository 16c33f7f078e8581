// Shape functions of the Maxwell elements and their counts.
//
// Every element carries three families, all evaluated together at one master point:
//   G  the H1 functions of the element's own orders (the geometry and the data),
//   P  the H1 functions with every order raised by one (the multiplier p),
//   E  the H(curl) functions of the element's orders (the field E), two components each.
// G and P are numbered as shape2t/shape2q number them. E is numbered side by side (order + 1
// functions per side: the two end functions, then the side functions times the side's
// tangent), then the middle node: the normal side bubbles (first kind), then the vector
// bubbles (second kind). The curl-free part of E is spanned by the gradients of P.
//
// Output layouts (1-based, column-major, the views carry their extents):
//   VSHAPG(j), DVSHAPG(k, j)      G function j and its derivative with respect to xi_k
//   VSHAPP(j), DVSHAPP(k, j)      the same for P
//   VSHAPE(m, j)                  component m of E function j
//   DVSHAPE(k, m, j)              derivative of component m of E function j along xi_k
#pragma once

#include <array>
#include <string_view>

#include "runtime/farray.hpp"

namespace narvel {

// Largest middle order (and side order) the evaluation arrays hold: the H1 functions are
// evaluated one order higher, on the triangle up to order 11, on the quadrilateral up to
// order 9 in each direction (the reach of shape2q).
inline constexpr int kMaxOrderTem = 10;
inline constexpr int kMaxOrderQem = 8;

// Most functions of each family that shape2tem or shape2qem returns (quadrilateral of
// orders 8: 81 G, 100 P and 180 E functions; triangle of order 10: 66, 78 and 132).
inline constexpr int kMaxShapeG = 81;
inline constexpr int kMaxShapeP = 100;
inline constexpr int kMaxShapeE = 180;

// The numbers of G, P and E functions of an element. TYPE is compared on its first five
// characters (blank-padded): "trian" is a triangle (NORDER holds 4 orders), anything else is
// counted as a quadrilateral (NORDER holds 5, the last one h*10 + v).
void celndofem(std::string_view TYPE, rt::fvec<const int> NORDER, int& NRDOFG, int& NRDOFP, int& NRDOFE);

// The three families of a triangle with orders NORDER(1..4) (sides 1-3, middle node) at the
// master point XI. NRDOFET counts the side E functions, NRDOFEN the first-kind and NRDOFEB
// the second-kind middle functions. One H1 evaluation, no allocation. Orders above
// kMaxOrderTem end the run ("SHAPE2TEM: ORDER TOO BIG").
void shape2tem(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, int& NRDOFG, rt::fvec<double> VSHAPG,
               rt::fmat<double> DVSHAPG, int& NRDOFP, rt::fvec<double> VSHAPP, rt::fmat<double> DVSHAPP,
               int& NRDOFE, int& NRDOFET, int& NRDOFEN, int& NRDOFEB, rt::fmat<double> VSHAPE,
               rt::farr3<double> DVSHAPE);

// The same for a quadrilateral with orders NORDER(1..5) (sides 1-4, middle node h*10 + v) on
// the master square. The counts are checked against what was stored; a difference is
// reported ("SHAPE2QEM: NRDOFG,NRSG=" ...) and the run pauses. Orders above kMaxOrderQem end
// the run ("SHAPE2QEM: ORDER TOO BIG").
void shape2qem(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, int& NRDOFG, rt::fvec<double> VSHAPG,
               rt::fmat<double> DVSHAPG, int& NRDOFP, rt::fvec<double> VSHAPP, rt::fmat<double> DVSHAPP,
               int& NRDOFE, int& NRDOFET, int& NRDOFEN, int& NRDOFEB, rt::fmat<double> VSHAPE,
               rt::farr3<double> DVSHAPE);

}  // namespace narvel
