// What the element technology calls of the infinite-element subsystem, which is built on top
// of it: a table of callables that the infinite-element subsystem installs at start-up
// (install_infinite_services). An entry nobody installed ends the run naming itself.
// - planew(X, Y, ZH, ZE1, ZE2, ZE1X, ZE1Y, ZE2X, ZE2Y): the incident plane wave at (X, Y):
//   E = (ZE1, ZE2), its x and y derivatives, and ZH = curl E / (i OMEGA). Its first call asks
//   for the direction of propagation.
#pragma once

#include <complex>

#include "runtime/service.hpp"

namespace narvel {

struct InfiniteServices {
    using zc = std::complex<double>;
    rt::Service<void(double X, double Y, zc& ZH, zc& ZE1, zc& ZE2, zc& ZE1X, zc& ZE1Y, zc& ZE2X, zc& ZE2Y)> planew{
        "narvel::infinite_services().planew"};

    template <class F>
    void each(F&& f) {
        f(planew);
    }
};

// The table; assigning InfiniteServices{} uninstalls every entry.
inline InfiniteServices cinfinite_services;
inline InfiniteServices& infinite_services() { return cinfinite_services; }

}  // namespace narvel
