// dcspxx, dsnpxx: cos(pi x^2/2) and sin(pi x^2/2) with an exact reduction of x^2/2 modulo 2.
#include <cmath>
#include <cstdint>

#include "narvel/infinite/amach.hpp"
#include "narvel/infinite/dfren1.hpp"

namespace narvel {

namespace {

// Splits a = n + r (n its integer part) and returns the phase y with x^2/2 = y modulo 2 for
// even n, or x^2/2 = y + 1/2 modulo 2 for odd n: with m = n div 2, x^2/2 = n^2/2 + n r + r^2/2,
// n^2/2 is 0 (even n) or 1/2 (odd n) modulo 2, and n r = 2 m r (+ r for odd n), where only the
// fraction c of m r counts. m r is exact in double: a holds 53 significant bits in all; so is
// t = 2c (+ r), a multiple of the spacing of a below 3 (c is 0 while a < 2). Taking t into
// [-1, 1) before adding d = r^2/2 keeps y below 1.5 in magnitude, so that its one rounding
// stays within 1.1e-16.
double phase(double a, bool& odd) {
    const auto n = static_cast<std::int64_t>(a);
    const double r = a - static_cast<double>(n);
    const double mr = static_cast<double>(n / 2) * r;
    const double c = mr - std::trunc(mr);
    const double d = 0.5 * r * r;
    odd = (n % 2) != 0;
    double t = odd ? r + c + c : c + c;
    if (t >= 1) t -= 2;
    return d + t;
}

// cos (COSINE) or sin of pi X^2/2; 1 or 0 beyond BIGX, which the first call sets.
double half_square(double X, double& BIGX, bool COSINE) {
    if (BIGX < 0) BIGX = 1 / d1mach(4);
    if (std::isnan(X)) return X;
    const double a = std::abs(X);
    if (a > BIGX) return COSINE ? 1 : 0;
    bool odd = false;
    const double y = phase(a, odd);
    // cos(pi (y + 1/2)) = -sin(pi y), sin(pi (y + 1/2)) = cos(pi y)
    if (COSINE) return odd ? -dsinpx(y) : dcospx(y);
    return odd ? dcospx(y) : dsinpx(y);
}

}  // namespace

double dcspxx(double X) { return half_square(X, cdfrpx.BIGXC, true); }

double dsnpxx(double X) { return half_square(X, cdfrpx.BIGXS, false); }

}  // namespace narvel
