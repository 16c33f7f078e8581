// What the interpolation of Dirichlet data uses of narvel's Maxwell element technology,
// reached through a callable that the Maxwell subsystem sets at start-up:
// - exactem(X, RT, ZET, ZDETDS, ZEX3, ZEX4): at the point X (x, y are used) and for the unit
//   vector RT (2 entries), ZET = the component of the exact electric field along RT and
//   ZDETDS = RT^T (grad E) RT, its derivative along RT with RT held fixed; ZEX3 and ZEX4 are
//   further values of that subsystem that the interpolation does not use. Its first call asks
//   the problem to be solved. Unset, a call ends the run with a message.
#pragma once

#include <complex>
#include <functional>

namespace narvel {

struct MaxwellServices {
    std::function<void(const double* X, const double* RT, std::complex<double>& ZET,
                       std::complex<double>& ZDETDS, std::complex<double>& ZEX3, std::complex<double>& ZEX4)>
        exactem;
};
inline MaxwellServices maxwell_services;

// Calls maxwell_services.exactem.
void exactem(const double* X, const double* RT, std::complex<double>& ZET, std::complex<double>& ZDETDS,
             std::complex<double>& ZEX3, std::complex<double>& ZEX4);

}  // namespace narvel
