// feval: the intrinsic functions of the expressions.
#include <climits>
#include <cmath>

#include "evalexp/machine.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace evalexp {

namespace {

// A whole number passed through a 32-bit integer: values beyond its range are held at its
// ends (NaN gives 0) instead of overflowing.
double through_int32(double w) {
    if (std::isnan(w)) return 0.0;
    if (w >= static_cast<double>(INT_MAX)) return static_cast<double>(INT_MAX);
    if (w <= static_cast<double>(INT_MIN)) return static_cast<double>(INT_MIN);
    return static_cast<double>(static_cast<int>(w));
}

}  // namespace

double feval(const std::array<double, 2>& V, int NARGS, int IDENT) {
    (void)NARGS;
    const double v1 = V[0], v2 = V[1];
    switch (IDENT) {
        case 1: return -v1;
        case 2: return std::log(v1);
        case 3: return std::log10(v1);
        case 4: return std::exp(v1);
        case 5: return std::asin(v1);
        case 6: return std::acos(v1);
        case 7: return std::atan(v1);
        case 8: {
            // V1 is the ordinate, V2 the abscissa: ATAN2(p,q) is the angle of the point (p, q).
            double r = std::atan2(v1, v2);
            rt::term_write(rt::fmt::free("V,V1,V3:", v1, v2, r));
            return r;
        }
        case 9: return std::sin(v1);
        case 10: return std::cos(v1);
        case 11: return std::tan(v1);
        case 12: return std::cos(v1) / std::sin(v1);
        case 13: return std::sinh(v1);
        case 14: return std::cosh(v1);
        case 15: return std::tanh(v1);
        case 16: return std::fabs(v1);
        case 20: return std::sqrt(v1);
        case 21: return std::trunc(v1);
        case 22: return std::round(v1);
        case 23: return through_int32(std::round(v1));
        case 24: return std::fmod(v1, v2);  // MOD(p,q): the remainder of q divided by p
        case 25: return std::copysign(std::fabs(v1), v2);  // SIGN(p,q): |q| with the sign of p
        case 26: return v1 - v2 > 0.0 ? v1 - v2 : 0.0;  // DIM(p,q): the excess of q over p
        case 27: return through_int32(std::trunc(v1));
        case 28: return v1 > v2 ? v1 : v2;
        case 29: return v1 < v2 ? v1 : v2;
        default: return v1;  // ICHAR: there are no characters to code, the value is kept
    }
}

}  // namespace evalexp
