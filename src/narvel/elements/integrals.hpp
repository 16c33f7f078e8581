// Element and boundary integrals of the Maxwell problem (E and p formulation), and the element
// orders that every element routine accepts.
//
// The element system of one active element, owned by the caller:
//   ZALOC(MAXDOF, MAXDOF)  complex; entry (i, j) is the bilinear form for trial function j and
//                          test function i (a row belongs to a test function)
//   ZBLOC(MAXDOF)          complex; one entry per test function
// Rows and columns 1..NRDOFE are the element's E shape functions, NRDOFE+1..NRDOFE+NRDOFP its
// P shape functions, in the order of shape2tem/shape2qem.
//
// Weak form, for E test functions F and P test functions q (all shape functions are real, no
// conjugation), with ZCOEF1 = 1/ZMU, ZCOEF2 = OMEGA (OMEGA ZEPS - i SIGMA) and the coupling
// factor ZEPS - i SIGMA/OMEGA (ZCOEF2/OMEGA^2, formed directly so that OMEGA = 0 with SIGMA = 0
// gives ZEPS):
//   E rows: ZCOEF1 (curl E, curl F) - ZCOEF2 (E, F) - coupling (grad p, F) = -OMEGA (ZRHS, F)
//   P rows: -coupling (E, grad q) = 0
// plus the side terms of bcelemem.
#pragma once

#include <complex>
#include <string_view>

#include "runtime/farray.hpp"

namespace narvel {

// Largest order of every side and middle node (each direction of a quadrilateral's middle
// node) that the element routines accept.
inline constexpr int kMaxOrderTriangle = 7;
inline constexpr int kMaxOrderQuadrilateral = 5;

// Most shape functions of one element within those orders: a quadrilateral with all orders 5
// has 84 E, 49 P and 36 G functions, a triangle of order 7 has 72 E, 45 P and 36 G. Work
// arrays of element routines are sized with these.
inline constexpr int kMaxElementE = 84;
inline constexpr int kMaxElementP = 49;
inline constexpr int kMaxElementG = 36;
inline constexpr int kMaxElementDofs = kMaxElementE + kMaxElementP;

// Ends the run (status 1) when an order of the order vector NORDER of an element of TYPE
// ("trian": sides 1-3 and the middle order; anything else a quadrilateral: sides 1-4 and the
// middle code h*10 + v) lies above the largest order of its kind. The message begins with WHO
// and NUMBER, which name the figure or element (" HP2GEN: TRIANGLE 3: ORDER 8 OF THE MIDDLE
// NODE IS ABOVE 7, THE LARGEST ORDER OF A TRIANGLE"). Every place where element orders enter
// the mesh calls it; it allocates nothing unless it refuses.
void check_orders(std::string_view TYPE, rt::fvec<const int> NORDER, std::string_view WHO, int NUMBER);

// The element matrix and load of active element NEL before constraints and boundary
// conditions: ZALOC(1:MAXDOF, 1:NRDOF) and ZBLOC(1:NRDOF) are zeroed and filled. Geometric
// integrals are accumulated in real arithmetic at the quadrature points, the material
// coefficients are applied once. Traced under the switches MELEM1 and MELEM2 (cdbg words 6
// and 7: 1 every element, -NEL element NEL). Ends the run naming the element when its orders
// are above the maxima, when NRDOF exceeds MAXDOF, or when the Jacobian determinant is not
// positive at a quadrature point (a clockwise or degenerate element).
void melemem(int NEL, int MAXDOF, rt::fmat<std::complex<double>> ZALOC, rt::fvec<std::complex<double>> ZBLOC);

// The volume source at the physical point X(1:2) of element NEL: ZRHS(1:2) = (Laplacian(E) /
// ZMU + ZCOEF2 E) / OMEGA for the exact field E of the chosen problem; 0 when OMEGA <= 1.0e-4.
void getf(int NEL, rt::fvec<const double> X, rt::fvec<std::complex<double>> ZRHS);

// Adds to the system of melemem the side integrals of element NEL by side flag: 2 and 8 the
// natural data of the exact solution, 4 the incoming waveguide mode with the port terms, 5 the
// port terms; 3 ends the run ("bcelemEM: not completed"); 0, 1, 6, 7, 9 add nothing. The first
// call of a run (cbcelem.IENTER = 0) first gives flag 8 to every interior flag-0 side of an
// active element across which ZMU or ZEPS changes, and reports the count. Traced under the
// switches BCELEM1 and BCELEM2 (cdbg words 8 and 9).
void bcelemem(int NEL, int MAXDOF, rt::fmat<std::complex<double>> ZALOC, rt::fvec<std::complex<double>> ZBLOC);

// Once-markers of bcelemem for the run: IENTER = 1 once the material pass has run, IROUT8 =
// 100 once "BCELEM: second eqn scaled !!!" has been written. Tests reset the block.
struct Cbcelem {
    int IENTER = 0;
    int IROUT8 = 0;
};
inline Cbcelem cbcelem;

}  // namespace narvel
