// Helpers shared by the geometry projections (internal to this folder): evaluation of an
// entity of the geometry model, the side projection and the interiors of triangles and
// quadrilaterals.
#pragma once

#include <string_view>

namespace narvel::projection_detail {

// Capacities: side unknowns, triangle and quadrilateral middle unknowns, shape functions.
inline constexpr int kMaxSideDofs = 8;
inline constexpr int kMaxTriangleMiddle = 28;
inline constexpr int kMaxQuadMiddle = 64;
inline constexpr int kMaxElementColumns = 100;

// Number of parameters of an entity of KIND (node coding 1..6); -1 for another kind.
int nparams(int KIND);

// The map of entity NO of KIND (node coding 2..6) at the parameter point XIP: X(3) and
// DXDXI(3, 3) (leading dimension 3), both zeroed first so that entries the map leaves alone
// are 0.
void evaluate(int KIND, int NO, const double* XIP, double* X, double* DXDXI);

// Number of space coordinates the projections compute (NDIM of the model, at most 3).
int ndim();

// Side coefficients of order NORD (2..9) of the segment XIP1 -> XIP2 of entity NO of KIND (node
// coding) with the ends X1, X2, into XE (3 x (NORD - 1)). TRACE turns on proj1's traces.
void side(int KIND, int NO, int NORD, const double* XIP1, const double* XIP2, const double* X1, const double* X2,
          double* XE, bool TRACE);

// Middle coefficients of a triangle with orders NORD(4) whose vertex and side columns are in
// XNOD, written after them; ROUT names the caller in the message that refuses orders above 9.
// Nothing when the middle order is below 3.
void triangle_interior(int KIND, int NO, const int* NORD, const double* XIP1, const double* XIP2,
                       const double* XIP3, double* XNOD, std::string_view ROUT);

// The same for a quadrilateral (NORD(5), middle code ph * 10 + pv). Above ROOM middle unknowns
// the run stops with ROOM_MESSAGE before any point is processed. TRACE and TRACE1 turn on
// hpmsid's traces after the set-up and at each quadrature point.
void quadrilateral_interior(int KIND, int NO, const int* NORD, const double* XIP1, const double* XIP2,
                            const double* XIP3, const double* XIP4, double* XNOD, int ROOM,
                            std::string_view ROOM_MESSAGE, std::string_view ROUT, bool TRACE, bool TRACE1);

// Refuses (message "ERROR IN " ROUT " !!!, Norder = " and the orders, then a stop) orders above
// 9: the first N entries of NORD, and for a quadrilateral (N = 5) both digits of the middle code.
void check_orders(const int* NORD, int N, std::string_view ROUT);

// Writes TEXT and the values on the terminal and ends the run with status 1.
[[noreturn]] void refuse(std::string_view TEXT, const int* values, int n);

}  // namespace narvel::projection_detail
