// Father-to-son transfer coefficients of the E degrees of freedom, filled once at start-up
// by cnst1em and cnst2em and read by the refinement when it breaks an element.
//
// An entry (a, b, c, d) is the coefficient of the son's E shape function (new node c, its
// dof d) in the father's E shape function (father node a, its dof b) restricted to that son
// and written in the son's master coordinates as a covariant field. A new node's dof d
// receives the sum over (a, b) of entry(a, b, c, d) times the father's dof (a, b).
//
// The coefficients are computed for order 4 only (every side 4, middle node 4 or 44); the
// arrays are dimensioned for order 9 and every entry beyond the order-4 dofs is 0.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// Order the arrays are dimensioned for, and the order the coefficients are computed for.
inline constexpr int MAXP = 9;
inline constexpr int kTransferOrder = 4;

// A triangle broken into four: sons 1-3 at the father's vertices 1-3, son 4 in the middle.
//   a: 1-3 the mid-side node of father side a (dofs 1-5), 4 the middle node (dofs 1-15);
//   c: 1 the interior side of son 1 (its side 2), 2 that of son 2 (its side 3), 3 that of
//      son 3 (its side 1); 4-7 the middle nodes of sons 1-4.
struct Crrrtemp {
    rt::Arr4<double, 4, MAXP * MAXP - 1, 7, MAXP * MAXP - 1> RRTEM;
};
inline Crrrtemp crrrtemp;

// A quadrilateral cut along second coordinate 1/2 (lower son x = (s1, s2/2), upper son
// x = (s1, 1/2 + s2/2)):
//   a: 1-4 the mid-side node of father side a (dofs 1-5), 5 the middle node (dofs 1-40);
//   c: 1 the cut (side 1 of the upper son), 2 the middle node of the lower son, 3 that of
//      the upper son.
struct Crrrqhem {
    rt::Arr4<double, 5, 2 * MAXP * (MAXP + 1), 3, 2 * MAXP * (MAXP + 1)> RRQHEM;
};
inline Crrrqhem crrrqhem;

// The cut along first coordinate 1/2 (left son x = (s1/2, s2), right son x = (1/2 + s1/2, s2)):
//   c: 1 the cut (side 2 of the left son), 2 the middle node of the left son, 3 that of the
//      right son.
struct Crrrqvem {
    rt::Arr4<double, 5, 2 * MAXP * (MAXP + 1), 3, 2 * MAXP * (MAXP + 1)> RRQVEM;
};
inline Crrrqvem crrrqvem;

}  // namespace narvel
