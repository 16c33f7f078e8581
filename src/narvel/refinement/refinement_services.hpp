// What the breaks and element updates use of narvel's solution gather, reached through a
// table of callables that the element subsystem installs at start-up (tests install fakes):
// - solelmem(NEL, ZSOL): the local solution vector of the active element NEL in field-blocked
//   order (every E entry, sides then the middle node; then every P entry, vertices, sides,
//   middle node), MAXEQNS rows, constrained nodes resolved through the constraints.
// - postldem(): the post-processing menu of pictures, which the trace of enrich offers.
// An entry nobody installed ends the run with a message naming it and status 1.
#pragma once

#include <complex>

#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace narvel {

struct RefinementServices {
    rt::Service<void(int NEL, rt::fmat<std::complex<double>> ZSOL)> solelmem{
        "narvel::refinement_services().solelmem"};
    rt::Service<void()> postldem{"narvel::refinement_services().postldem"};

    template <class F>
    void each(F&& f) {
        f(solelmem);
        f(postldem);
    }
};

// The table; assigning RefinementServices{} uninstalls every entry.
inline RefinementServices crefinement_services;
inline RefinementServices& refinement_services() { return crefinement_services; }

}  // namespace narvel
