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
#include <functional>

namespace narvel {

struct MaxwellServices {
    std::function<void(const std::array<double, 3>& X, const std::array<double, 2>& RT, std::complex<double>& ZET,
                       std::complex<double>& ZDETDS, std::complex<double>& ZEX3, std::complex<double>& ZEX4)>
        exactem;
};

// The table; assigning MaxwellServices{} uninstalls every entry.
MaxwellServices& maxwell_services();

// Calls maxwell_services().exactem; when nobody installed it, writes " exactem: THE EXACT
// SOLUTIONS OF THE MAXWELL PROBLEMS ARE NOT AVAILABLE" and ends the run with status 1.
void exactem(const std::array<double, 3>& X, const std::array<double, 2>& RT, std::complex<double>& ZET,
             std::complex<double>& ZDETDS, std::complex<double>& ZEX3, std::complex<double>& ZEX4);

}  // namespace narvel
