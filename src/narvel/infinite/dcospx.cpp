// dcospx, dsinpx: cos(pi x) and sin(pi x), reduced to |r| <= 1/4 by exact integer parts.
#include <array>
#include <cmath>
#include <cstdint>

#include "narvel/infinite/amach.hpp"
#include "narvel/infinite/dfren1.hpp"
#include "narvel/infinite/ermsg.hpp"

namespace narvel {

namespace {

// cos(pi r) = 1 + d (c1 + d (c2 + ... + d c13)) and sin(pi r) = pi r (1 + d (s1 + ... + d s13)),
// d = 16 r^2, for |r| <= 1/4: the Taylor coefficients (-1)^k (pi/4)^(2k) / (2k)! and
// (-1)^k (pi/4)^(2k) / (2k+1)!, the last one of each tuned to the interval. Terms beyond the
// ninth lie below the double rounding there.
constexpr std::array<double, 13> kCos = {
    -0.30842513753404244,   0.015854344243815502,   -0.00032599188692739,   3.59086044859151e-06,
    -2.4611369504942e-08,   1.1501159127974052e-10, -3.8980731712596753e-13, 1.001886461636272e-15,
    -2.019653396886682e-18, 3.2784835616098472e-21, -4.377345209491838e-24, 4.8916061531576154e-27,
    -4.6170898431999999e-30};
constexpr std::array<double, 13> kSin = {
    -0.10280837917801415,    0.0031708688487631,      -4.657026956105572e-05,  3.9898449428794555e-07,
    -2.2373972277219996e-09, 8.847045483056962e-12,   -2.5987154475064504e-14, 5.893449774331011e-17,
    -1.0629754720456222e-19, 1.5611826483856414e-22, -1.903193569344277e-25,  1.956642461263046e-28,
    -1.711276032e-31};
constexpr double kDcospxPi = 3.1415926535897931;

double series(const std::array<double, 13>& c, double d) {
    double s = c[12];
    for (int k = 11; k >= 0; --k) s = c[static_cast<std::size_t>(k)] + d * s;
    return d * s;
}

double cos_series(double r) { return 1 + series(kCos, 16 * r * r); }
double sin_series(double r) { return kDcospxPi * r * (1 + series(kSin, 16 * r * r)); }

// Splits |X| = n + r (n its integer part) for dcospx and dsinpx, whose first call sets EPS
// and BIG; from BIG on there is no precision left: the framed report of ROUTINE (which ends
// the run unless the level offset lowers it), and false.
bool split(double X, double& EPS, double& BIG, const char* ROUTINE, std::int64_t& n, double& r) {
    if (EPS < 0) {
        EPS = d1mach(3);
        BIG = 1 / EPS;
    }
    const double a = std::abs(X);
    if (a >= BIG) {
        derm1(ROUTINE, 1, 2, "No precision because ABS(X) is too large", "X", X, '.');
        return false;
    }
    n = static_cast<std::int64_t>(a);
    r = a - static_cast<double>(n);
    return true;
}

}  // namespace

double dcospx(double X) {
    if (std::isnan(X)) return X;
    std::int64_t n = 0;
    double r = 0;
    if (!split(X, cdfrpx.EPSC, cdfrpx.BIGC, "DCOSPX", n, r)) return 1;
    double v = 0;
    if (r > 0.75) {
        n = n - 1;
        v = cos_series(1 - r);
    } else if (r >= 0.25) {
        v = sin_series(0.5 - r);
    } else {
        v = cos_series(r);
    }
    return n % 2 != 0 ? -v : v;
}

double dsinpx(double X) {
    if (std::isnan(X)) return X;
    std::int64_t n = 0;
    double r = 0;
    if (!split(X, cdfrpx.EPSS, cdfrpx.BIGS, "DSINPX", n, r)) return 0;
    double v = 0;
    if (r > 0.75) {
        v = sin_series(1 - r);
    } else if (r >= 0.25) {
        v = cos_series(0.5 - r);
    } else {
        v = sin_series(r);
    }
    if (X < 0) v = -v;
    return n % 2 != 0 ? -v : v;
}

}  // namespace narvel
