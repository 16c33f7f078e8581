// The change-of-basis tool: a second set of 1D and quadrilateral shape-function families
// (H1: shape1_new, shape2q_new; H(curl): shape1e, shape2qe, on the kernels shape0 and
// shape0e), and the L2 projections that express them in the element technology's families
// (shape1, shape2qem). A developer tool: nothing in the program calls it.
#pragma once

#include <array>

#include "runtime/farray.hpp"

namespace narvel {

// Highest kernel order of shape0 and shape0e.
inline constexpr int kMaxKernelOrder = 8;

// The coefficient tables of old_new: the quadrilateral E table in CR(1..24, 1..24), the
// multiplier table in CR(25..40, 25..40), zeros elsewhere. Nothing reads it.
struct Cr {
    rt::Arr2<double, 100, 100> CR;
};
inline Cr cr;

// The working matrices of the projections, kept between calls: the Gram matrix ATEMP of the
// old family, the mixed Gram matrix BLOAD (old i, new j), the coefficients R (old i in new j)
// and the pivots IP; leading dimension 100 in old_new, 200 in old_new_1d.
struct ColdNew {
    rt::Arr2<double, 100, 100> ATEMP, BLOAD, R;
    rt::Arr1<int, 100> IP;
    rt::Arr2<double, 200, 200> ATEMP1, BLOAD1, R1;
    rt::Arr1<int, 200> IP1;
};
inline ColdNew cold_new;

// Kernels at X: V(1) = 1, V(k) = (X - 1/2)^(k-1), k = 2..N-1, with first derivatives DV.
// N outside 1..10 (the kernels of shape1's orders): "shape0: ERROR !!  Norder,NPMAX = " and
// the run ends (status 1).
void shape0(double X, int N, rt::fvec<double> V, rt::fvec<double> DV);
// The same with second derivatives DDV, for N in 2..8 (otherwise the error above, NPMAX 8);
// X outside [0, 1] is reported ("shape0:  WARNING !!  Xi = ") with a pause, and the values
// are computed anyway.
void shape0e(double X, int N, rt::fvec<double> V, rt::fvec<double> DV, rt::fvec<double> DDV);

// N + 1 H1 functions on [0, 1]: 1 - X, X and the bubbles X(1 - X)(X - 1/2)^(k-1),
// k = 1..N - 1 (the functions of shape1, without its range warning).
void shape1_new(double X, int N, rt::fvec<double> V, rt::fvec<double> DV);
// N E functions on [0, 1]: 1, then -1/2 d/dX [X(1 - X)(X - 1/2)^(k-1)], k = 1..N - 1.
void shape1e(double X, int N, rt::fvec<double> V, rt::fvec<double> DV);

// The new H1 functions of a quadrilateral of orders NORDER(1..5) (sides, middle code
// 10 NH + NV) at XI: NRDOF of them in V, DV(d, k) = dV_k/dXI_d.
void shape2q_new(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, int& NRDOF, rt::fvec<double> V,
                 rt::fmat<double> DV);
// The new E functions: V(1..2, k) the components, DV(c, d, k) = dV_k,c/dXI_d. V and DV are
// cleared for 40 functions first.
void shape2qe(const std::array<double, 2>& XI, rt::fvec<const int> NORDER, int& NRDOF, rt::fmat<double> V,
              rt::farr3<double> DV);

// Solves ATEMP R(:, j) = BLOAD(:, j), j = 1..M, for the N x N Gram matrix ATEMP (factorised in
// place, pivots in IP); an exactly singular matrix is reported ("CNST: IFLAG=") with a pause
// and the solves go on with the factors as they are. Entries below 1e-10 in magnitude become 0.
void cnst_solve(int N, int M, rt::fmat<double> ATEMP, rt::fmat<double> BLOAD, rt::fmat<double> R, rt::fvec<int> IP);

// The three tables (1D, quadrilateral E, quadrilateral multiplier) on the terminal, each
// followed by the pause; the two quadrilateral tables into cr.
void old_new();
// The 1D table at order 8 on the terminal and in "TAPE40" (unit 40), then the pause.
void old_new_1d();

}  // namespace narvel
