// The element library's tables and its current-point blocks: filled once at start-up (the
// quadrature rules, the coefficients of the hierarchical functions, the bubble integrals) or
// at every point of an element integral (the Jacobian of the element map, the shape functions
// at the point), and read by the element integrals, the coefficient hooks and the flow
// routines. The constraint coefficients
// (crrr) live with the element services, since the data base reads them too.
#pragma once

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// FACT(q) = 1/q!, q = 1 .. 10.
struct Cfact {
    rt::Arr1<double, 10> FACT;
};
inline Cfact cfact;

// Gauss-Legendre rules of n = 1 .. 10 points on [-1, 1]: XG(i, n) the points in increasing
// order, and the products of the weights of the tensor rule, WG2(i, j, n) = WG(i, n) WG(j, n).
struct Cint {
    rt::Arr3<double, 10, 10, 10> WG2;
    rt::Arr2<double, 10, 10> XG;
};
inline Cint cint;

// The Gauss-Legendre weights WG(i, n) of the points XG(i, n).
struct Cint1 {
    rt::Arr2<double, 10, 10> WG;
};
inline Cint1 cint1;

// Gauss-Lobatto rules of n = 2 .. 10 points: XL(i, n) from -1 to +1, WL(i, n) their weights.
struct Cint1l {
    rt::Arr2<double, 10, 10> XL;
    rt::Arr2<double, 10, 10> WL;
};
inline Cint1l cint1l;

// The one-dimensional functions of orders 2 .. 8 (positions 3 .. 9) in monomials:
// CLAGR(i, j) is the coefficient of x^(j - 1) in the function at position i; DLAGR and ELAGR
// the same for the first and the second derivative.
struct Clagr {
    rt::Arr2<double, 9, 9> CLAGR;
};
inline Clagr clagr;

struct Dlagr {
    rt::Arr2<double, 9, 8> DLAGR;
};
inline Dlagr dlagr;

struct Elagr {
    rt::Arr2<double, 9, 7> ELAGR;
};
inline Elagr elagr;

// MH(i, j, 1) and MH(i, j, 2): the integrals over [-1, 1] of b_i b_j and b_i' b_j' for the
// monomial bubble basis b_1 = (1 - x)/2, b_2 = (1 + x)/2, b_k = x^(k-1) - 1 (odd k) or
// x^(k-1) - x (even k), in single precision; then the scratch area of the band solves of
// cnsti1d.
inline constexpr int kHpScratchRows = 100;
struct Chpint {
    rt::Arr3<double, 10, 10, 2> MH;
    rt::Arr2<double, kHpScratchRows, 100> SCR;
};
inline Chpint chpint;

// PH1(n, m, 1 .. m): the projection, in the derivative inner product, of the bubble b_(n+3)
// onto b_3 .. b_(m+2), n = 1 .. 7, m <= n.
struct Chpint1 {
    rt::Arr3<double, 7, 7, 7> PH1;
};
inline Chpint1 chpint1;

// The element map's Jacobian at the current point of an element integral: dx/dxi, dx/deta,
// dy/dxi, dy/deta.
struct Celsize1 {
    double BXX = 0;
    double BXY = 0;
    double BYX = 0;
    double BYY = 0;
};
inline Celsize1 celsize1;

// Its inverse at the same point: dxi/dx, dxi/dy, deta/dx, deta/dy.
struct Celsize2 {
    double XIX = 0;
    double XIY = 0;
    double ETAX = 0;
    double ETAY = 0;
};
inline Celsize2 celsize2;

// The current point of an interior element integral: its indices in xi and eta, its reference
// coordinates, and the element's shape functions with their x and y derivatives there.
struct Cmelem {
    int IINT = 0;
    int IJNT = 0;
    double XI = 0;
    double ETA = 0;
    rt::Arr1<double, kMaxElementDofs> PHI;
    rt::Arr1<double, kMaxElementDofs> PHIX;
    rt::Arr1<double, kMaxElementDofs> PHIY;
};
inline Cmelem cmelem;

// The current point of a boundary integral: the side, the point's index along it, its
// reference coordinates and the shape functions with their derivatives there.
struct Cbelem {
    int IS = 0;
    int IINT = 0;
    double XI = 0;
    double ETA = 0;
    rt::Arr1<double, kMaxElementDofs> PHI;
    rt::Arr1<double, kMaxElementDofs> PHIX;
    rt::Arr1<double, kMaxElementDofs> PHIY;
};
inline Cbelem cbelem;

// Run state of the boundary integrals: 1 once the line on wall sides without a penalty has
// been written.
struct Cbcelem {
    int NOPENAL_SAID = 0;
};
inline Cbcelem cbcelem;

// The penalty parameter and switch of the boundary terms.
struct Cpenal {
    double EPSPENAL = 0;
    int NOPENAL = 0;
};
inline Cpenal cpenal;

}  // namespace bostra
