// What the quadrature tables and the element maps use of narvel's constrained approximation,
// reached through callables that the constraint subsystem sets at start-up:
// - setcnstr, setcnstrt, setcnstrq build the constraint-coefficient tables (1D, triangle,
//   quadrilateral); const_ calls them in this order once the quadrature tables are complete.
//   Unset, they do nothing.
// - nodcor(NEL, XNOD) returns in XNOD(3, *) (leading dimension 3, at most kMaxGeometryDofs
//   columns) the geometry degrees of freedom of element NEL, three coordinates per shape
//   function in the element's shape-function order. Unset, a routine that needs it ends the
//   run with a message.
#pragma once

#include <functional>

namespace narvel {

// Largest number of geometry degrees of freedom of one element (columns of XNOD).
inline constexpr int kMaxGeometryDofs = 100;

struct ConstraintServices {
    std::function<void()> setcnstr;
    std::function<void()> setcnstrt;
    std::function<void()> setcnstrq;
    std::function<void(int NEL, double* XNOD)> nodcor;
};
inline ConstraintServices constraint_services;

}  // namespace narvel
