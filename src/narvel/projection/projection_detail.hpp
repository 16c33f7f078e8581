// Helpers shared by the geometry projections (internal to this folder): evaluation of an
// entity of the geometry model, the side projection and the interiors of triangles and
// quadrilaterals.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "gutil/trace.hpp"
#include "runtime/farray.hpp"

namespace narvel::projection_detail {

// Capacities: side unknowns, triangle and quadrilateral middle unknowns, shape functions.
inline constexpr int kMaxSideDofs = 8;
inline constexpr int kMaxTriangleMiddle = 28;
inline constexpr int kMaxQuadMiddle = 64;
inline constexpr int kMaxElementColumns = 100;

// The geometry columns of one element, owned by a caller.
using ElementColumns = rt::Arr2<double, 3, kMaxElementColumns>;

// Number of parameters of an entity of KIND (node coding 1..6); -1 for another kind.
int nparams(int KIND);

// The map of entity NO of KIND (node coding 2..6) at the parameter point XIP: X and
// DXDXI(i, j) = dX(i)/dXIP(j), both zeroed first so that entries the map leaves alone are 0.
void evaluate(int KIND, int NO, const std::array<double, 3>& XIP, std::array<double, 3>& X,
              rt::Arr2<double, 3, 3>& DXDXI);

// Number of space coordinates the projections compute (NDIM of the model, at most 3).
int ndim();

// Side coefficients of order NORD (2..9) of the segment XIP1 -> XIP2 of entity NO of KIND (node
// coding) with the ends X1, X2, into XE (3 x (NORD - 1)). TRACE turns on proj1's traces.
void side(int KIND, int NO, int NORD, const std::array<double, 3>& XIP1, const std::array<double, 3>& XIP2,
          const std::array<double, 3>& X1, const std::array<double, 3>& X2, rt::fmat<double> XE,
          const gutil::Trace& TRACE);

// Middle coefficients of a triangle with orders NORD(1..4) whose vertex and side columns are in
// XNOD, written after them; ROUT names the caller in the message that refuses orders above 9.
// Nothing when the middle order is below 3.
void triangle_interior(int KIND, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
                       const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, rt::fmat<double> XNOD,
                       std::string_view ROUT);

// The same for a quadrilateral (NORD(5), middle code ph * 10 + pv). Above ROOM middle unknowns
// the run stops with ROOM_MESSAGE before any point is processed. TRACE and TRACE1 turn on
// hpmsid's traces after the set-up and at each quadrature point.
void quadrilateral_interior(int KIND, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
                            const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3,
                            const std::array<double, 3>& XIP4, rt::fmat<double> XNOD, int ROOM,
                            std::string_view ROOM_MESSAGE, std::string_view ROUT, const gutil::Trace& TRACE,
                            const gutil::Trace& TRACE1);

// Refuses (message "ERROR IN " ROUT " !!!, Norder = " and the orders, then a stop) orders above
// 9: the first N entries of NORD, and for a quadrilateral (N = 5) both digits of the middle code.
void check_orders(rt::fvec<const int> NORD, int N, std::string_view ROUT);

// Writes TEXT and the first N VALUES on the terminal and ends the run with status 1.
[[noreturn]] void refuse(std::string_view TEXT, rt::fvec<const int> VALUES, int N);
[[noreturn]] void refuse(std::string_view TEXT, int VALUE);

// Copies rows 1..ndim() of N columns of FROM, from its column FIRST, to TO from its column 1.
void copy_columns(rt::fmat<const double> FROM, int FIRST, rt::fmat<double> TO, int N);

// The vertex columns (the points of entity NO of element kind IFLAG at XIP(1..n)) and the side
// columns (proj1 along each side of order 2 or more, from XIP(s) to XIP(s + 1), the last side
// back to XIP(1)) of an element with n = 3 or 4 vertices.
void vertices_and_sides(int IFLAG, int NO, rt::fvec<const int> NORD, std::span<const std::array<double, 3>* const> XIP,
                        rt::fmat<double> XNOD);

// The element array of a triangle or quadrilateral from its vertex points X(1..n) and the side
// coefficient arrays XE(1..n) of side orders NORD(1..n), n = 3 or 4: the vertices' rows
// 1..ndim() in columns 1..n, then each side's max(p - 1, 0) columns in order. Returns the first
// column after them.
int gather_columns(std::span<const std::array<double, 3>* const> X, std::span<const rt::fmat<const double>> XE,
                   rt::fvec<const int> NORD, ElementColumns& XNODL);

// A read-only view of the same columns.
inline rt::fmat<const double> const_view(rt::fmat<double> A) { return {A.data(), A.ld(), A.ncol()}; }

}  // namespace narvel::projection_detail
