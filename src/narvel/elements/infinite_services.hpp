// What the element technology calls of the infinite-element subsystem, which is built on top
// of it: a table of callables that the infinite-element subsystem installs at start-up
// (install_infinite_services). An entry nobody installed ends the run naming itself.
// - planew(X, Y, ZH, ZE1, ZE2, ZE1X, ZE1Y, ZE2X, ZE2Y): the incident plane wave at (X, Y):
//   E = (ZE1, ZE2), its x and y derivatives, and ZH = curl E / (i OMEGA). Its first call asks
//   for the direction of propagation.
// - infelnum(NEL): the ring position (1..NRINFELEM) of the infinite element with key NEL
//   (negative); a key the ring does not hold ends the run.
// - shapeinf(XI, NORD, NRDOFG, VSHAP): the NRDOFG = NORD + 3 geometry shape functions of an
//   infinite element of side order NORD at the master point XI, into VSHAP(1..NRDOFG).
// - interpinf(NINFEL, ICOMP, XI, ZSOL, XY, Z): the complex value at master point XI (physical
//   point XY) of the solution ZSOL of the infinite element at ring position NINFEL: E1 for
//   |ICOMP| = 1, E2 for 2, p for 3; another code ends the run.
#pragma once

#include <array>
#include <complex>

#include "runtime/farray.hpp"
#include "runtime/service.hpp"

namespace narvel {

struct InfiniteServices {
    using zc = std::complex<double>;
    rt::Service<void(double X, double Y, zc& ZH, zc& ZE1, zc& ZE2, zc& ZE1X, zc& ZE1Y, zc& ZE2X, zc& ZE2Y)> planew{
        "narvel::infinite_services().planew"};
    rt::Service<int(int NEL)> infelnum{"narvel::infinite_services().infelnum"};
    rt::Service<void(const std::array<double, 2>& XI, int NORD, int& NRDOFG, rt::fvec<double> VSHAP)> shapeinf{
        "narvel::infinite_services().shapeinf"};
    rt::Service<void(int NINFEL, int ICOMP, const std::array<double, 2>& XI, rt::fvec<const zc> ZSOL,
                     const std::array<double, 2>& XY, zc& Z)>
        interpinf{"narvel::infinite_services().interpinf"};

    template <class F>
    void each(F&& f) {
        f(planew), f(infelnum), f(shapeinf), f(interpinf);
    }
};

// The table; assigning InfiniteServices{} uninstalls every entry.
inline InfiniteServices cinfinite_services;
inline InfiniteServices& infinite_services() { return cinfinite_services; }

}  // namespace narvel
