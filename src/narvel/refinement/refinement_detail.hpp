// Helpers shared by the refinement routines (internal to this folder): the one-dimensional
// constraint coefficients of a side cut in halves, the numbering of middle-node E entries in
// the transfer tables, and the column offsets of element vectors.
#pragma once

#include <array>
#include <complex>
#include <string_view>

#include "narvel/constraints/crrr.hpp"
#include "runtime/farray.hpp"

namespace narvel::refinement_detail {

// A side run from its first end (parameter 0) to its second (parameter 1), cut at 1/2:
// c1, c2 the midpoint values of the two lowest functions; m(l) that of its l-th higher
// function; F(i, l) and S(i, l) the coefficient of the i-th higher function of the first half
// (0 to 1/2) and of the second half (1/2 to 1) in the restriction of the l-th higher function.
inline double c1() { return crrr.RR1(1, 1, 1, 1); }
inline double c2() { return crrr.RR1(2, 1, 1, 1); }
inline double m(int l) { return crrr.RR1(3, l, 1, 1); }
inline double F(int i, int l) { return crrr.RR1(3, l, 2, i); }
inline double S(int i, int l) { return crrr.RR1(3, l, 3, i); }

// The geometry columns of a side of order P of a geometry vector: the ends A and B (columns),
// the side's block from column FIRST + 1.
struct SideColumns {
    rt::fmat<const double> X;
    int a = 0, b = 0, first = 0, p = 1;
};

// The midpoint of the side: (X(a) + X(b)) / 2 + sum m(l) X(first + l), rows 1..NROWG.
void constrained_midpoint(const SideColumns& side, int NROWG, std::array<double, 3>& XP);

// The p - 1 columns of the half from the first end to the midpoint (FIRST_HALF) or from the
// midpoint to the second end, written into OUT from its column 1.
void constrained_half(const SideColumns& side, int NROWG, bool FIRST_HALF, rt::fmat<double> OUT);

// The point of the figure map at the reference point XI: triangle figure NF (LAB 1, trian) or
// rectangle figure NF (LAB 2, recta); rows past the model's dimension are 0.
void figure_point(int LAB, int NF, const std::array<double, 3>& XI, std::array<double, 3>& XP);

// Highest middle-node E entry numbers of the transfer tables (triangle 4, quadrilateral 44).
inline constexpr int kTriMiddleIds = 15;
inline constexpr int kQuadMiddleIds = 40;

// ID(e): the number, in a middle node of order 4 (44), of the e-th E entry of a triangle's
// middle node of order P (of a quadrilateral's of orders NORDH, NORDV). Returns the count.
int middle_ids_tri(int P, std::array<int, kTriMiddleIds>& ID);
int middle_ids_quad(int NORDH, int NORDV, std::array<int, kQuadMiddleIds>& ID);

// Columns before each non-vertex node's block in a geometry vector (triangle: 4 entries from
// the side orders NORDER(1..3); quadrilateral: 5 from NORDER(1..4)).
void geometry_offsets_tri(rt::fvec<const int> NORDER, rt::fvec<int> NAG);
void geometry_offsets_quad(rt::fvec<const int> NORDER, rt::fvec<int> NAG);

// The figure kind that the projections take (3 a triangle figure, 4 a rectangle figure) from
// the kind LAB of the code NICK of an element's initial figure; any other kind stops the run
// naming the routine (updatet for a triangle TRI, else updateq) and the code.
int figure_kind(bool tri, int NICK, int LAB);

// updatet and updateq once the element's vectors are at hand: XNOD its geometry vector (nodcor's
// layout) and ZDOF its solution vector in node order. The sides the element owns (positive
// node entries) and its middle node are projected from the figure map and written back at
// their present orders.
void update_from(int NEL, rt::fmat<double> XNOD, rt::fmat<const std::complex<double>> ZDOF);

}  // namespace narvel::refinement_detail
