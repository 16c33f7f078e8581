// The scratch blocks of the residual error estimator: what its assembly of the local enriched
// problem and its error evaluation keep per integration point within one call, and the
// one-word accumulator that the boundary routines share. Each block is written before it is
// read within one call; nothing passes through them from one call to another.
#pragma once

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The local problem of one element: at most 80 coefficients (4 components of at most 20
// enriched functions), an 80 x 80 matrix.
inline constexpr int kLocalDim = 80;
// Enriched functions of an element: at most 2 x 9 + 1.
inline constexpr int kEnrichedFunctions = 20;
// Points of a one-dimensional rule, and of the square rule of the interior integrals.
inline constexpr int kSidePoints = 10;
inline constexpr int kSquarePoints = kSidePoints * kSidePoints;

// The blank word: the accumulator of one sum at a time.
struct Cblank {
    double ACC = 0;
};
inline Cblank cblank;

// Per Gauss point of the interior integrals of melemb: the physical point, DETJ, the element's
// functions, the enriched functions (with x and y derivatives) and the solution.
struct Cmelemb {
    rt::Arr1<double, kSquarePoints> X, Y, DETJ;
    rt::Arr2<double, kMaxElementDofs, kSquarePoints> PHI, PHIX, PHIY;
    rt::Arr2<double, kEnrichedFunctions, kSquarePoints> PSI, PSIX, PSIY;
    rt::Arr2<double, 4, kSquarePoints> U, UX, UY;
};
inline Cmelemb cmelemb;

// Per side point and side of delemb1: the element's solution and its derivatives.
struct Cdelemb1 {
    rt::Arr3<double, 4, kSidePoints, 4> U, UX, UY;
};
inline Cdelemb1 cdelemb1;

// Per point and side of delemb2: the neighbours' solution and derivatives (the points of a
// second smaller neighbour from 11), and the neighbours' functions.
struct Cdelemb2 {
    rt::Arr3<double, 4, 2 * kSidePoints, 4> U, UX, UY;
    rt::Arr3<double, kMaxElementDofs, 2 * kSidePoints, 4> PHI, PHIX, PHIY;
};
inline Cdelemb2 cdelemb2;

// Per Gauss point of the interior error integral of errcon: the physical point, DETJ, the
// element's functions, the error with its derivatives and its symmetrised image.
struct Cerrcon {
    rt::Arr1<double, kSquarePoints> X, Y, DETJ;
    rt::Arr2<double, kMaxElementDofs, kSquarePoints> PHI, PHIX, PHIY;
    rt::Arr2<double, 4, kSquarePoints> FIVECT, FIXVECT, FIYVECT, PSIVECT, PSIXVECT, PSIYVECT;
};
inline Cerrcon cerrcon;

// Per point and side of errconb: the element's functions, the error and its tangential
// derivative and their symmetrised images.
struct Cerrconb {
    rt::Arr3<double, kMaxElementDofs, kSidePoints, 4> PHI, PHIX, PHIY;
    rt::Arr3<double, 4, kSidePoints, 4> FIVECT, PSIVECT, FITVECT, PSITVECT;
};
inline Cerrconb cerrconb;

// Per point and side of errconc: the error and its symmetrised image.
struct Cerrconc {
    rt::Arr3<double, 4, kSidePoints, 4> FIVECT, PSIVECT;
};
inline Cerrconc cerrconc;

// The local system of reserest: the matrix, the load (solved in place), its copy for the
// symmetric form, and the local solution.
struct Creserest {
    rt::Arr2<double, kLocalDim, kLocalDim> A;
    rt::Arr1<double, kLocalDim> RHS, RHSC, FIERR;
};
inline Creserest creserest;

// Per Gauss point (IINT, IJNT) of err1 (at most 9 x 9): the physical point and DETJ, the
// element's functions with their x and y derivatives, the measured difference with its
// derivatives per equation, and the same multiplied by the symmetrising matrix.
struct Cerr1 {
    rt::Arr2<double, 9, 9> X, Y, DJAC;
    rt::Arr3<double, kMaxElementDofs, 9, 9> V, VX, VY;
    rt::Arr3<double, 4, 9, 9> DU, DUX, DUY, A0DU, A0DUX, A0DUY;
};
inline Cerr1 cerr1;

// Per equation, side point and side of err3: the difference and its symmetrised image.
struct Cerr3 {
    rt::Arr3<double, 4, 9, 4> DU, A0DU;
};
inline Cerr3 cerr3;

}  // namespace bostra
