// dfren1 and its entries dfrenc, dfrens, dfrenf, dfreng: the Fresnel integrals and their
// auxiliary functions, sharing the values held for the last argument.
#include "narvel/infinite/dfren1.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "narvel/infinite/amach.hpp"
#include "narvel/infinite/dfren1_coefficients.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

namespace k = dfren1_coefficients;

constexpr double kOneOverPi = 0.3183098861837907;
constexpr double kOneOverPi2 = 0.10132118364233779;
// The ranges of the approximations: C and S to 1.2 and 1.6, f to 1.9 and to 2.4 rounded to
// single precision, g to 1.9 and 2.4.
constexpr double kSmall = 1.2;
constexpr double kMid = 1.6;
constexpr double kAux1 = 1.9;
constexpr double kAuxF2 = 2.4000000953674316;
constexpr double kAuxG2 = 2.4;

// Which values a mode needs, by mode (C, S, f, g) and by range (|x| <= 1.6, where C and S are
// approximated and f, g derived from them; beyond, where f and g are approximated).
constexpr bool kNeedC[2][4] = {{true, false, true, true}, {true, false, false, false}};
constexpr bool kNeedS[2][4] = {{false, true, true, true}, {false, true, false, false}};
constexpr bool kNeedF[2][4] = {{false, false, true, false}, {true, true, true, false}};
constexpr bool kNeedG[2][4] = {{false, false, false, true}, {true, true, false, true}};

// P(v) / (1 + v Q(v)), coefficients in increasing powers.
template <std::size_t NP, std::size_t NQ>
double rational(const std::array<double, NP>& P, const std::array<double, NQ>& Q, double v) {
    double p = P[NP - 1];
    for (std::size_t i = NP - 1; i-- > 0;) p = P[i] + v * p;
    double q = Q[NQ - 1];
    for (std::size_t i = NQ - 1; i-- > 0;) q = Q[i] + v * q;
    return p / (1 + v * q);
}

void first_call(Cdfren1& b) {
    b.BIGX = 1 / d1mach(4);
    b.LARGEF = kOneOverPi / d1mach(1);
    b.LARGEG = std::pow(kOneOverPi * b.LARGEF, 1.0 / 3.0);
    b.LARGEX = 1 / std::sqrt(std::sqrt(d1mach(1)));
}

}  // namespace

double dfren1(int MODE, double X) {
    if (MODE < 1 || MODE > 4) rt::fail_run(rt::fmt::free("DFREN1: MODE MUST BE 1 TO 4, MODE =", MODE));
    auto& b = cdfren1;
    if (b.BIGX < 0) first_call(b);
    if (std::isnan(X)) {
        // Nothing is held for a NaN: every mode gives NaN, and the next call starts afresh.
        b.XSAVE = X;
        b.C = b.S = b.F = b.G = X;
        b.HAVEC = b.HAVES = b.HAVEF = b.HAVEG = false;
        return X;
    }
    if (X != b.XSAVE) b.HAVEC = b.HAVES = b.HAVEF = b.HAVEG = false;
    const int m = MODE - 1;
    const double a = std::abs(X);
    double kappa = 0, sigma = 0;
    if (a <= kMid) {
        const double t = (a * a) * (a * a);
        if (kNeedC[0][m] && !b.HAVEC) {
            b.C = X * (a <= kSmall ? rational(k::PC1, k::QC1, t) : rational(k::PC2, k::QC2, t));
            b.HAVEC = true;
        }
        if (kNeedS[0][m] && !b.HAVES) {
            b.S = ((X * X) * X) * (a <= kSmall ? rational(k::PS1, k::QS1, t) : rational(k::PS2, k::QS2, t));
            b.HAVES = true;
        }
        if ((kNeedF[0][m] || kNeedG[0][m]) && !b.HAVEF) {
            kappa = dcspxx(a);
            sigma = dsnpxx(a);
            b.F = kappa * (0.5 - b.S) - sigma * (0.5 - b.C);
            b.G = kappa * (0.5 - b.C) + sigma * (0.5 - b.S);
            b.HAVEF = true;
        }
    } else {
        // f and g of a = |X|; a negative X reflects the value returned, not the value held.
        if (a <= b.LARGEX) {
            const double r = 1 / a;
            const double e = (r * r) * (r * r);
            if (kNeedF[1][m] && !b.HAVEF) {
                if (a <= kAux1) {
                    b.F = rational(k::PF1, k::QF1, e) / a;
                } else if (a <= kAuxF2) {
                    b.F = rational(k::PF2, k::QF2, e) / a;
                } else {
                    b.F = (kOneOverPi + e * rational(k::PF3, k::QF3, e)) / a;
                }
                b.HAVEF = true;
            }
            if (kNeedG[1][m] && !b.HAVEG) {
                if (a <= kAux1) {
                    b.G = rational(k::PG1, k::QG1, e) / (a * a * a);
                } else if (a <= kAuxG2) {
                    b.G = rational(k::PG2, k::QG2, e) / (a * a * a);
                } else {
                    b.G = (kOneOverPi2 + e * rational(k::PG3, k::QG3, e)) / (a * a * a);
                }
                b.HAVEG = true;
            }
        } else {
            // Only the leading terms are left; they are formed anew on every call.
            if (kNeedF[1][m]) b.F = X <= b.LARGEF ? kOneOverPi / a : 0;
            if (kNeedG[1][m]) b.G = X <= b.LARGEG ? kOneOverPi2 / (a * a * a) : 0;
        }
        const bool need_cs = (kNeedC[1][m] || kNeedS[1][m]) && !b.HAVEC;
        if (need_cs || X < 0) {
            kappa = dcspxx(a);
            sigma = dsnpxx(a);
        }
        if (need_cs) {
            b.C = 0.5 - kappa * b.G + sigma * b.F;
            b.S = 0.5 - kappa * b.F - sigma * b.G;
            if (X < 0) {
                b.C = -b.C;
                b.S = -b.S;
            }
            b.HAVEC = true;
        }
    }
    b.XSAVE = X;
    const bool reflect = X < 0 && a > kMid;
    switch (MODE) {
        case 1:
            return b.C;
        case 2:
            return b.S;
        case 3:
            // f(-a) = cos(pi a^2/2) - sin(pi a^2/2) - f(a)
            return reflect ? kappa - sigma - b.F : b.F;
        default:
            // g(-a) = cos(pi a^2/2) + sin(pi a^2/2) - g(a)
            return reflect ? kappa + sigma - b.G : b.G;
    }
}

double dfrenc(double X) { return dfren1(1, X); }
double dfrens(double X) { return dfren1(2, X); }
double dfrenf(double X) { return dfren1(3, X); }
double dfreng(double X) { return dfren1(4, X); }

}  // namespace narvel
