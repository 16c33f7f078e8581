// Global data blocks of the flow problem: the gas model, the flow parameters that EXECUTE asks
// for, the inflow shock, the tip box of the artificial viscosity, the switches of the scheme,
// the step constants and the coefficient set of the element routines. The flow run fills them
// (matcone, matconv, the EXECUTE dialogue, the time step); the coefficients, the boundary terms,
// the plots and the estimators read them. The time and the time step themselves are in ctime_
// (database/constrn2/elem_services.hpp), the penalty of the boundary terms in cpenal
// (flow/elem/elem_blocks.hpp), the factor buffer's length in cbuff31 (iterative/bjutil).
//
// All quantities are dimensionless, scaled by the free stream: density 1, velocity (1, 0),
// temperature 1, speed of sound 1/RMACH, pressure 1/(GAMMA RMACH^2).
#pragma once

#include "runtime/farray.hpp"

namespace bostra {

// The ratio of specific heats (the single-precision 1.4, widened).
struct Cmat {
    double GAMMA = 0;
};
inline Cmat cmat;

// Constants derived from GAMMA = g, word by word:
//   1 g            8 (3 - g)/2     15 (5 - 3g)/2       22 ((3 + g)/2)/(g - 1)
//   2 g - 1        9 (5 - g)/2     16 (4g - 5)/2       23 2/(g - 1)
//   3 2 - g       10 (g - 1)/4     17 (9 - 5g)/4       24 (1 + g)/(g - 1)
//   4 3 - g       11 (3 - 2g)/2    18 3(g - 1)         25 g/(g - 1)
//   5 5 - g       12 (7 - 3g)/2    19 3(g - 1)/2       26 2g - 1
//   6 (g - 1)/2   13 (7 - 5g)/2    20 5(g - 1)/2
//   7 (2 - g)/2   14 (5g - 3)/2    21 3(2 - g)
// The flow routines take every formula in g from here (GAMMA - 1 is W(2), and so on).
struct Cmat1 {
    rt::Arr1<double, 26> W;
};
inline Cmat1 cmat1;

// Reynolds number; Prandtl number (the single-precision 0.72, widened); free-stream Mach
// number; free-stream temperature in kelvin (the unit of Sutherland's constants 110 and 120);
// wall temperature in kelvin.
struct Cmat2 {
    double REYNOLD = 0;
    double PRNUM = 0;
    double RMACH = 0;
    double THETAINF = 0;
    double THETABOD = 0;
};
inline Cmat2 cmat2;

// W(1) = PRNUM RMACH^2 (GAMMA - 1), the divisor of the heat conduction;
// W(2) = GAMMA (GAMMA - 1) RMACH^2, internal energy per unit mass to temperature;
// W(3) = 110/THETAINF, Sutherland's constant; W(4) = 120/THETAINF, the lower end of his law.
struct Cmat21 {
    rt::Arr1<double, 4> W;
};
inline Cmat21 cmat21;

// 1: an impinging shock splits the domain; any other value: none.
struct Cshock {
    int IMPSHOCK = 0;
};
inline Cshock cshock;

// The shock line ASHOCK x + BSHOCK y + CSHOCK = 0; density, Mach number and temperature below
// it relative to the free stream; the direction (COSANG, SINANG) of the velocity below it.
struct Cshockr {
    double ASHOCK = 0;
    double BSHOCK = 0;
    double CSHOCK = 0;
    double RO21 = 0;
    double RMACH21 = 0;
    double THETA21 = 0;
    double COSANG = 0;
    double SINANG = 0;
};
inline Cshockr cshockr;

// The tip box of the artificial viscosity: centre and half-widths.
struct Ctip {
    double XTIP = 0;
    double YTIP = 0;
    double DXTIP = 0;
    double DYTIP = 0;
};
inline Ctip ctip;

// The artificial-viscosity model and its coefficient.
struct Cartvis {
    int IVISCFL = 0;
};
inline Cartvis cartvis;

struct Cartvisr {
    double VISCOEFF = 0;
};
inline Cartvisr cartvisr;

// The streamline-upwind choice and its weight.
struct Csupg {
    int ISUPG = 0;
};
inline Csupg csupg;

struct Csupgr {
    double ASUPG = 0;
};
inline Csupgr csupgr;

// The time weight: DTSTEP = DT, BETA, BETA1 = 1 - BETA, DTBETA = DT BETA, DTBETA1 = DT BETA1.
struct Ctime2 {
    double DTSTEP = 0;
    double BETA = 0;
    double BETA1 = 0;
    double DTBETA = 0;
    double DTBETA1 = 0;
};
inline Ctime2 ctime2;

// The Taylor-Galerkin weight: ALPHA, TGA = ALPHA DT^2/2, TGA1 = (1 - ALPHA) DT^2/2.
struct Ctgal2 {
    double ALPHA = 0;
    double TGA = 0;
    double TGA1 = 0;
};
inline Ctgal2 ctgal2;

// The coefficient set of the element routines: 1 the flow step, 2 and 3 the two gradient
// projections.
struct Control {
    int ICONTROL = 0;
};
inline Control control;

// The stage of the time step, 0 at the Euler stage.
struct Ceuler {
    int IEULER = 0;
};
inline Ceuler ceuler;

// The boundary flux values of the wall and open-boundary conditions; the flux estimator clears
// the first word.
struct Cflux {
    int IFLUX = 0;
};
inline Cflux cflux;

// The pressures convert has raised to its floor in the run, one for each "NEGATIVE PRESSURE!"
// line: the flow run tells from it which of its steps met one.
struct Cconvert {
    long CLIPS = 0;
};
inline Cconvert cconvert;

}  // namespace bostra
