// What the interpolation of Dirichlet data uses of narvel's Maxwell element technology,
// reached through a table of callables that the Maxwell subsystem installs at start-up (tests
// install fakes):
// - exactem(X, RT, ZET, ZDETDS, ZEX3, ZEX4): at the point X (x, y are used) and for the unit
//   vector RT, ZET = the component of the exact electric field along RT and ZDETDS =
//   RT^T (grad E) RT, its derivative along RT with RT held fixed; ZEX3 and ZEX4 are further
//   values of that subsystem that the interpolation does not use. Its first call asks the
//   problem to be solved.
// An entry nobody installed ends the run with a message naming it and status 1.
#pragma once

#include <array>
#include <complex>

#include "runtime/service.hpp"

namespace narvel {

struct MaxwellServices {
    rt::Service<void(const std::array<double, 3>& X, const std::array<double, 2>& RT, std::complex<double>& ZET,
                     std::complex<double>& ZDETDS, std::complex<double>& ZEX3, std::complex<double>& ZEX4)>
        exactem{"narvel::maxwell_services().exactem"};

    template <class F>
    void each(F&& f) {
        f(exactem);
    }
};

// The table; assigning MaxwellServices{} uninstalls every entry.
inline MaxwellServices cmaxwell_services;
inline MaxwellServices& maxwell_services() { return cmaxwell_services; }

// Calls maxwell_services().exactem.
void exactem(const std::array<double, 3>& X, const std::array<double, 2>& RT, std::complex<double>& ZET,
             std::complex<double>& ZDETDS, std::complex<double>& ZEX3, std::complex<double>& ZEX4);

}  // namespace narvel
