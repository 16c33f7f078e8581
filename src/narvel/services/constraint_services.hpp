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

#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace narvel {

// Largest number of geometry degrees of freedom of one element (columns of XNOD).
inline constexpr int kMaxGeometryDofs = 100;

struct ConstraintServices {
    rt::Service<void()> setcnstr{"narvel::constraint_services().setcnstr"};
    rt::Service<void()> setcnstrt{"narvel::constraint_services().setcnstrt"};
    rt::Service<void()> setcnstrq{"narvel::constraint_services().setcnstrq"};
    rt::Service<void(int NEL, rt::fmat<double> XNOD)> nodcor{"narvel::constraint_services().nodcor"};

    template <class F>
    void each(F&& f) {
        f(setcnstr), f(setcnstrt), f(setcnstrq), f(nodcor);
    }
};

// The table; assigning ConstraintServices{} uninstalls every entry.
inline ConstraintServices cconstraint_services;
inline ConstraintServices& constraint_services() { return cconstraint_services; }

}  // namespace narvel
