// Projection-based interpolation of the exact geometry onto the geometry degrees of freedom of
// narvel's elements, and interpolation of Dirichlet data onto the solution coefficients of
// boundary nodes.
//
// Geometry: vertex coefficients are the exact points; the coefficients of a side minimise, per
// coordinate, the H1 seminorm along the side (in its reference parameter) of the difference
// between the exact map and the vertex interpolant; the middle coefficients minimise the H1
// seminorm over the reference element with vertices and sides held fixed.
//
// Arrays are views over the caller's storage that carry their extents. Arrays of geometry
// coefficients have 3 rows and one column per coefficient, in the order of the element shape functions (shape2t, shape2q): vertices, then
// side 1, 2, ... (max(p - 1, 0) columns each), then the middle node. Side and middle columns are
// written in rows 1 to NDIM of the geometry model; the other rows are left as they were. Side
// coefficient k multiplies xi (1 - xi) (xi - 1/2)^(k - 1) along the side from its first end to
// its second; reversing a side multiplies coefficient k by (-1)^(k - 1).
//
// Entities are selected by a kind flag in one of three codings:
//   entity               parameters  element coding  proj1 coding  node coding
//   point (pointr)            0            -              -             1
//   curve (curve)             1            -              1             2
//   triangle (trian)          2            1              2             3
//   rectangle (recta)         2            2              3             4
//   triangular block          3            3              4             5
//   rectangular block         3            4              5             6
// Element coding: proj, projr, proj2, proj2r, projmd. proj1 coding: proj1. Node coding: hpvert,
// hpmedg, hpmbas, hpmsid. Reference points XIP are points of the entity's parameter space (its
// first 0 to 3 entries are used); physical points X are points of the model's space.
//
// Orders: a triangle's NORD has (at least) 4 entries (sides 1-3, middle order), a quadrilateral's 5
// (sides 1-4, middle code ph * 10 + pv). Orders are at most 9. The quadrature tables (const_)
// must be filled.
#pragma once

#include <array>
#include <complex>

#include "runtime/farray.hpp"

namespace narvel {

// ---- Geometry --------------------------------------------------------------------------------

// The NORD - 1 side coefficients (columns of XE) of the segment XIP1 -> XIP2 of entity NO, its
// ends evaluated from the map. NORD outside 2..9: "WRONG INPUT TO PROJ1 !!!" and "Nord = ";
// nothing is written for NORD <= 1 and the run stops for NORD > 9. IFLAG outside 1..5 stops.
void proj1(int IFLAG, int NO, int NORD, const std::array<double, 3>& XIP1, const std::array<double, 3>& XIP2,
           rt::fmat<double> XE);

// The same with the end points X1, X2 given by the caller. NORD outside 2..9 returns without a
// word; IFLAG outside 2..6 stops.
void hpmedg(int IFLAG, int NO, int NORD, const std::array<double, 3>& XIP1, const std::array<double, 3>& XIP2,
            const std::array<double, 3>& X1, const std::array<double, 3>& X2, rt::fmat<double> XE);

// The whole geometry array of a triangle (proj) or quadrilateral (projr) with vertices XIP1..
void proj(int IFLAG, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
          const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, rt::fmat<double> XNOD);
void projr(int IFLAG, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
           const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, const std::array<double, 3>& XIP4,
           rt::fmat<double> XNOD);

// Only the middle columns, written into XNOD from its column 1. proj2 stops unless the middle
// order is 3..9; proj2r stops when the element has no middle columns (ph or pv below 2).
void proj2(int IFLAG, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
           const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, rt::fmat<double> XNOD);
void proj2r(int IFLAG, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
            const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, const std::array<double, 3>& XIP4,
            rt::fmat<double> XNOD);

// The middle columns of a triangle whose vertex and side columns are already in XNOD, written
// after them (nothing for a middle order below 3).
void projmd(int IFLAG, int NO, rt::fvec<const int> NORD, const std::array<double, 3>& XIP1,
            const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, rt::fmat<double> XNOD);

// The middle columns of a triangle (hpmbas) or quadrilateral (hpmsid) into XM, from the vertex
// points X1.. and the side coefficient arrays XE1.. (each side in the element's side
// direction, max(p - 1, 0) columns). Nothing is written when the triangle's middle order is
// below 3 or the quadrilateral's ph or pv below 2. hpmsid stops with "TOO LITTLE ROOM IN hpmsid"
// above 32 middle coefficients.
void hpmbas(int IFLAG, int NO, int NORD1, int NORD2, int NORD3, int NORD4, const std::array<double, 3>& XIP1,
            const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3, const std::array<double, 3>& X1,
            const std::array<double, 3>& X2, const std::array<double, 3>& X3, rt::fmat<const double> XE1,
            rt::fmat<const double> XE2, rt::fmat<const double> XE3, rt::fmat<double> XM);
void hpmsid(int IFLAG, int NO, int NORD1, int NORD2, int NORD3, int NORD4, int NORD5,
            const std::array<double, 3>& XIP1, const std::array<double, 3>& XIP2, const std::array<double, 3>& XIP3,
            const std::array<double, 3>& XIP4, const std::array<double, 3>& X1, const std::array<double, 3>& X2,
            const std::array<double, 3>& X3, const std::array<double, 3>& X4, rt::fmat<const double> XE1,
            rt::fmat<const double> XE2, rt::fmat<const double> XE3, rt::fmat<const double> XE4, rt::fmat<double> XM);

// X = the point of entity NO at XIP (a point entity: its coordinates); entries the entity does
// not fill are 0. IFLAG outside 1..6 stops.
void hpvert(int IFLAG, int NO, const std::array<double, 3>& XIP, std::array<double, 3>& X);

// ---- Dirichlet data --------------------------------------------------------------------------

// Solution coefficients of a mid-side node of order NORD (1..9) on a Dirichlet side from the
// exact field (exactem): X1, X2 the side's end points in the node's direction (x and y are read),
// XNOD its 3 x (NORD - 1) geometry coefficients. Writes row 1 of the 2 NORD + 1 columns of ZDOF
// (MAXEQNS rows of the mesh): u(0), u(1), the bubble coefficients of u and zeros for the
// multiplier, u(xi) = E(x(xi)) . x'(xi) being the tangential data along the side geometry.
// The bubble coefficients are the H1-seminorm projection of u, the bending of the side included.
// NORD outside 1..9: "DHPEMEDG: wrong input" and the run stops.
void dhpmedg(int NORD, const std::array<double, 3>& X1, const std::array<double, 3>& X2, rt::fmat<const double> XNOD,
             rt::fmat<std::complex<double>> ZDOF);

// Zeros rows 1..MAXEQNS of the single solution column of a vertex node; X is not used.
void dhpvert(const std::array<double, 3>& X, rt::fvec<std::complex<double>> ZDOF);

}  // namespace narvel
