// The exact solutions of the benchmark problems: the problem menu and the fields of problems
// 1 to 9 (exactem), and the field scattered by a circular cylinder (exactcyl) with the Bessel
// functions of integer order it is built from.
#pragma once

#include <array>
#include <complex>

#include "runtime/farray.hpp"

namespace narvel {

// The field of the chosen problem at the last point evaluated: E1, E2, dE1/dx, dE2/dx, (5 not
// written), dE1/dy, dE2/dy, (8 not written).
struct Cder1 {
    rt::Arr1<std::complex<double>, 8> ZDER;
};
inline Cder1 cder1;

// Its pure second derivatives: d2E1/dx2, d2E2/dx2, d2E1/dy2, d2E2/dy2.
struct Cder {
    rt::Arr1<std::complex<double>, 4> ZDER2;
};
inline Cder cder;

// The problem chosen at the menu (IPROB), and IROUT1 = 100 once the menu has been shown.
struct Cexactem {
    int IPROB = 0;
    int IROUT1 = 0;
};
inline Cexactem cexactem;

// The exact field of the chosen problem at XPOINT (x, y) for the unit tangent RT (t1, t2):
// ZET = E . t, ZDETDS = t . (grad E) t, ZCURL = dE2/dx - dE1/dy, ZEN = E . n with n = (t2, -t1);
// fills cder1 and cder. The first call of the run shows the problem menu and reads the
// problem number from the terminal (asked again until it is 1 to 9). Problems 3 and 4 are
// the data of minus the incident plane wave; 1 and 2 have no field.
// (The mesh generator reaches this routine through maxwell_services(), whose dispatcher of the
// same name takes the point and the tangent as std::array.)
void exactem(rt::fvec<const double> XPOINT, rt::fvec<const double> RT, std::complex<double>& ZET,
             std::complex<double>& ZDETDS, std::complex<double>& ZCURL, std::complex<double>& ZEN);

// Installs exactem as the exact solution of the mesh generator's Dirichlet data.
void install_exact_solutions();

// The most series coefficients the cylinder field keeps (orders 0 to kCylinderOrders - 1).
inline constexpr int kCylinderOrders = 201;

// The series coefficients of the cylinder field, computed on the first call (IENTER = 1): ZC(n)
// for the orders 0 to NZC - 1, as far as they reach the field on and outside the cylinder.
struct Cexactcyl {
    std::array<std::complex<double>, kCylinderOrders> ZC{};
    int NZC = 0;
    int IENTER = 0;
};
inline Cexactcyl cexactcyl;

// One real part of the field scattered by the cylinder of radius 0.5 at the origin, on which
// H_z of the total field vanishes (a perfect magnetic conductor for this polarisation), from
// the plane wave exp(-i k x) (the wave of planew from 180 degrees), at the
// point XY (x, y), for the exterior wave number k = OMEGA sqrt(XMIU EPSILON): E1 when
// |ICOMP| = 4, else E2; the real part when ICOMP > 0, else the imaginary part. The series is
// summed until its terms fall below the rounding of the sum; a point where the kept
// coefficients do not get there (inside the cylinder, near its centre) is named in a warning.
// A run without an exterior medium (k not positive) ends with a message.
void exactcyl(int ICOMP, rt::fvec<const double> XY, double& VALUE);

// Bessel functions of integer order N >= 0 of the first (J) and second (Y) kind.
double bessj(int N, double X);
double bessy(int N, double X);
double bessj0(double X);
double bessy0(double X);
double bessj1(double X);
double bessy1(double X);

}  // namespace narvel
