// The Fresnel integrals C(x) = int_0^x cos(pi t^2/2) dt and S(x) = int_0^x sin(pi t^2/2) dt,
// and the auxiliary functions f and g with
//   C(x) = 1/2 + f(x) sin(pi x^2/2) - g(x) cos(pi x^2/2),
//   S(x) = 1/2 - f(x) cos(pi x^2/2) - g(x) sin(pi x^2/2),
// in double precision for every real x; and cos(pi x), sin(pi x), cos(pi x^2/2),
// sin(pi x^2/2) with an exact reduction of the argument.
#pragma once

#include "runtime/farray.hpp"

namespace narvel {

// The values dfren1 keeps between calls: the thresholds set on the first call (BIGX < 0
// until then), the last argument XSAVE with the values C, S, F, G held for it and whether
// each is valid. At load they hold x = 0: C = S = 0, f = g = 1/2. Beyond |x| = 1.6, F and G
// hold f and g of |XSAVE| (a negative argument reflects only the value returned).
struct Cdfren1 {
    double BIGX = -1;
    double LARGEF = 0;
    double LARGEG = 0;
    double LARGEX = 0;
    double XSAVE = 0;
    double C = 0;
    double S = 0;
    double F = 0.5;
    double G = 0.5;
    bool HAVEC = true;
    bool HAVES = true;
    bool HAVEF = true;
    bool HAVEG = true;
};
inline Cdfren1 cdfren1;

// The thresholds of the four helpers, each set on its first call (-1 until then):
// dcspxx and dsnpxx return 1 and 0 beyond BIGX = 2^52; dcospx and dsinpx report arguments of
// magnitude BIG = 1/EPS = 2^53 or more.
struct Cdfrpx {
    double BIGXC = -1;  // dcspxx
    double BIGXS = -1;  // dsnpxx
    double EPSC = -1;   // dcospx
    double BIGC = 0;
    double EPSS = -1;   // dsinpx
    double BIGS = 0;
};
inline Cdfrpx cdfrpx;

// MODE 1: C(X), 2: S(X), 3: f(X), 4: g(X). A MODE outside 1..4 ends the run with a message
// and status 1; a NaN argument gives NaN.
double dfren1(int MODE, double X);
double dfrenc(double X);
double dfrens(double X);
double dfrenf(double X);
double dfreng(double X);

// cos(pi X^2/2) and sin(pi X^2/2); 1 and 0 beyond 2^52.
double dcspxx(double X);
double dsnpxx(double X);
// cos(pi X) and sin(pi X). From 2^53 on there is no precision left: a framed report of
// level 2 (which ends the run unless the level offset lowers it), then 1 and 0.
double dcospx(double X);
double dsinpx(double X);

// Prints C, S, g and f at x = -6, -5.5, ..., 6 and ends the run (status 0).
void drdfrenl();

}  // namespace narvel
