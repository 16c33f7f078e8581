// What the quadrature tables and the element maps use of narvel's constrained approximation,
// reached through a table of callables that the constraint subsystem installs at start-up
// (tests install fakes). An entry nobody installed ends the run with a message naming it and
// status 1 when a routine reaches it; nothing is skipped silently.
// - setcnstr, setcnstrt, setcnstrq build the constraint-coefficient tables (1D, triangle,
//   quadrilateral); const_ calls them in this order once the quadrature tables are complete.
// - nodcor(NEL, XNOD) returns in XNOD (3 rows, at least kMaxGeometryDofs columns) the
//   geometry degrees of freedom of element NEL, three coordinates per shape function in the
//   element's shape-function order.
#pragma once

#include <functional>
#include <string_view>

#include "runtime/farray.hpp"

namespace narvel {

// Largest number of geometry degrees of freedom of one element (columns of XNOD).
inline constexpr int kMaxGeometryDofs = 100;

struct ConstraintServices {
    std::function<void()> setcnstr;
    std::function<void()> setcnstrt;
    std::function<void()> setcnstrq;
    std::function<void(int NEL, rt::fmat<double> XNOD)> nodcor;
};

// The table; assigning ConstraintServices{} uninstalls every entry.
ConstraintServices& constraint_services();

// Writes " ROUT: NAME is not available" on the terminal and ends the run with status 1: what a
// routine does when it reaches the entry NAME of a service table that nobody installed.
[[noreturn]] void service_missing(std::string_view ROUT, std::string_view NAME);

}  // namespace narvel
