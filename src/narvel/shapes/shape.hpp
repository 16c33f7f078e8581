// narvel's hierarchical H1 shape functions on the master elements, with their first
// derivatives: linear vertex functions, edge functions up to each edge's order and interior
// functions up to the middle node's order, all built from one 1D family
//   phi1 = 1 - x, phi2 = x, phi3 = x(1 - x), phik = (x - 1/2) phi(k-1)  (k >= 4).
// Master interval [0, 1]; master triangle (0,0), (1,0), (0,1) with l1 = 1 - x - y, l2 = x,
// l3 = y; master square [0, 1]^2 with vertices (0,0), (1,0), (1,1), (0,1). Edge i runs from
// vertex i to vertex i + 1 (the last edge back to vertex 1). Orders are 1 to 9.
#pragma once

#include <array>
#include <string_view>

#include "runtime/farray.hpp"

namespace narvel {

// Most shape functions of one element (a quadrilateral with all orders 9).
inline constexpr int kMaxShapeFunctions = 100;

// Arrays are views over the caller's storage that carry their extents: VSHAP(k) is function k,
// DVSHAP(1..2, k) (2 rows) its derivatives with respect to x and y. A caller typically owns an
// rt::Arr1<double, kMaxShapeFunctions> and an rt::Arr2<double, 2, kMaxShapeFunctions>. Nothing
// here allocates.

// The N + 1 functions phi1..phi(N+1) at X and their derivatives. Warns when X is outside
// [0, 1] and evaluates anyway.
void shape1(double X, int N, rt::fvec<double> VSHAP, rt::fvec<double> DVSHAP);

// The N - 1 edge functions phi3..phi(N+1) at X in VSHAP(1..N-1), derivatives in
// DVSHAP(1..N-1); nothing for N < 2.
void shmedg(double X, int N, rt::fvec<double> VSHAP, rt::fvec<double> DVSHAP);

// Triangle at the master point X: NORDER(1..3) the orders of edges 1 to 3, NORDER(4) the
// middle node's order. Functions: the three vertex functions; for each edge i with order
// pi >= 2 the pi - 1 functions li l(i+1) ((l(i+1) - li)/2)^j, j = 0..pi-2; for a middle order
// p >= 3 the (p - 1)(p - 2)/2 bubbles l1 l2 l3 l2^a l3^b, a + b = 0..p-3 ascending,
// a descending. NRDOF returns their number.
void shape2t(const std::array<double, 2>& X, rt::fvec<const int> NORDER, int& NRDOF, rt::fvec<double> VSHAP,
             rt::fmat<double> DVSHAP);

// Quadrilateral: NORDER(1..4) the edge orders, NORDER(5) the middle order nordh*10 + nordv.
// Functions: the four bilinear vertex functions; edge 1 (1-y) phik(x), edge 2 x phik(y),
// edge 3 y phik(1-x), edge 4 (1-x) phik(1-y), k = 3..pi+1; when nordh >= 2 and nordv >= 2
// the interior functions phik(x) phil(y), k = 3..nordh+1 outer, l = 3..nordv+1 inner.
void shape2q(const std::array<double, 2>& X, rt::fvec<const int> NORDER, int& NRDOF, rt::fvec<double> VSHAP,
             rt::fmat<double> DVSHAP);

// The second derivatives of the functions of shape2t and shape2q at X, for the same orders
// and in the same numbering: D2SHAP(1, k), D2SHAP(2, k), D2SHAP(3, k) (3 rows) are the
// derivatives of function k with respect to x twice, to x and y, and to y twice. NRDOF as
// there. The element maps' second derivatives are formed from them.
void shape2t_d2(const std::array<double, 2>& X, rt::fvec<const int> NORDER, int& NRDOF, rt::fmat<double> D2SHAP);
void shape2q_d2(const std::array<double, 2>& X, rt::fvec<const int> NORDER, int& NRDOF, rt::fmat<double> D2SHAP);

// Dispatches by element type: "trian" to shape2t, "quadr" to shape2q; another type stops
// the run.
void shape2(std::string_view TYPE, const std::array<double, 2>& X, rt::fvec<const int> NORDER, int& NRDOF,
            rt::fvec<double> VSHAP, rt::fmat<double> DVSHAP);

}  // namespace narvel
