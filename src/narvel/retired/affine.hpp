// Element matrices of affine elements (straight-sided triangles, parallelograms) from master
// matrices computed once: per element only a contraction of the master tables with the
// inverse Jacobian, no quadrature. Nothing in the program calls these routines; on affine
// elements affelem's matrix stands in for melemem's.
#pragma once

#include <array>
#include <complex>
#include <string_view>

#include "runtime/farray.hpp"

namespace narvel {

// Largest order of the master tables, and the E and P function counts of a quadrilateral of
// that order everywhere (a triangle's, 30 and 21, fit in them).
inline constexpr int kMaxpAffine = 4;
inline constexpr int kAffineE = 60;
inline constexpr int kAffineP = 36;

// The master integrals of one element kind (the identity map), first index fastest:
//   AMASS(m, n, i, j)  component m of E function i times component n of E function j
//   ACURL(i, j)        curl E_i times curl E_j (curl = d E2/d xi1 - d E1/d xi2)
//   ACOUP(m, n, i, j)  component m of E function i times d P_j / d xi_n
struct AffineMasters {
    rt::Arr4<double, 2, 2, kAffineE, kAffineE> AMASS;
    rt::Arr2<double, kAffineE, kAffineE> ACURL;
    rt::Arr4<double, 2, 2, kAffineE, kAffineP> ACOUP;
};
// Kind 1 the quadrilateral, kind 2 the triangle.
struct Caffine {
    std::array<AffineMasters, 2> KIND;
};
inline Caffine caffine;
// AGRAD(m, n, i, j): d P_i / d xi_m times d P_j / d xi_n, kind 1 the quadrilateral, 2 the triangle.
struct Caffine1 {
    std::array<rt::Arr4<double, 2, 2, kAffineP, kAffineP>, 2> AGRAD;
};
inline Caffine1 caffine1;

// IPERME(1..NRDOFE) and IPERMP(1..NRDOFP): the position of each E (P) shape function of an
// element of TYPE ("quadr" a quadrilateral, anything else a triangle) with orders NORDER among
// those of the same kind at order MAXP everywhere. Traced under "AFFSELEC".
void affselec(std::string_view TYPE, int MAXP, rt::fvec<const int> NORDER, rt::fvec<int> IPERME,
              rt::fvec<int> IPERMP);

// IFLAG = 1: computes the master tables of the kinds that the geometry model has (rectangle
// figures: the quadrilateral; triangle figures: the triangle), with the lines
// "   MASTER ELEMENT CALCULATIONS...QUADRILATERAL" and "...MASTER ELEMENT CALCULATIONS..."
// around each. Any other IFLAG: the matrix of element NEL into ZALOC(1..NRDOF, 1..NRDOF)
// (leading dimension MAXDOF; no load), geometry from vertices 1, 2 and 4 (a triangle's 3),
// material from getmat; with cidot(2) = 1 the decoupled second mode. Every entry but the
// p-by-p block is set; that block gets its term added. Orders above 4 stop the run
// ("AFFELEM: MAXP TOO SMALL: "), as do an element whose local dofs exceed MAXDOF and one whose
// Jacobian determinant is not positive (clockwise or degenerate). Traced under "AFFELEM"
// (master tables) and "AFFELEM1" (element).
void affelem(int IFLAG, int NEL, int MAXDOF, rt::fmat<std::complex<double>> ZALOC);

}  // namespace narvel
