// The radial integrals of the infinite element matrix for radial families that carry the decay
// of a two-dimensional wave. A cylindrical wave decays like r^(-1/2): the solution family
// therefore multiplies R1, R2, R3 by g^(-1/2), g = ARAD / r, so that e^(ik(r - ARAD)) g^(1/2)
// (c0 + c1 g + ...) holds its far field, and the weighting family multiplies them by g^(1/2), so
// that every product keeps the powers of g (and the finite integrals) of the families without
// the factor. Each integrand is a sum of terms c g^q, integrated term by term over
// [ARAD, infinity): the integral of g^q is ARAD/(q - 1); r and 1/r shift q by -1 and +1.
#include <array>
#include <complex>
#include <cstddef>

#include "narvel/infinite/radial.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

// A sum of at most eight terms c g^q.
struct RadialTermSum {
    std::array<double, 8> q{};
    std::array<zc, 8> c{};
    std::size_t n = 0;
    void add(double qq, zc cc) {
        for (std::size_t i = 0; i < n; ++i)
            if (q[i] == qq) {
                c[i] += cc;
                return;
            }
        q[n] = qq;
        c[n] = cc;
        ++n;
    }
};

// Family k (1, 2, 3) of index n times g^half: g^(n+k+half) - dn g^(k+half).
RadialTermSum radial_family(int k, int n, double half) {
    RadialTermSum s;
    s.add(n + k + half, 1.0);
    if (n >= 1) s.add(k + half, -1.0);
    return s;
}

// f' + zs f, and f / r besides when CURL is set: the forms C+ and C- of an angular component
// (CURL) and the derivative of a multiplier, for a function carrying e^(zs (r - ARAD)).
RadialTermSum radial_form(const RadialTermSum& f, double A, zc zs, bool curl) {
    RadialTermSum s;
    for (std::size_t i = 0; i < f.n; ++i) {
        s.add(f.q[i] + 1, -f.q[i] / A * f.c[i]);
        s.add(f.q[i], zs * f.c[i]);
        if (curl) s.add(f.q[i] + 1, f.c[i] / A);
    }
    return s;
}

// The integral over [A, infinity) of a b r^e (e = -1, 0, 1).
zc radial_integral(const RadialTermSum& a, const RadialTermSum& b, int e, double A) {
    zc sum = 0.0;
    for (std::size_t i = 0; i < a.n; ++i)
        for (std::size_t j = 0; j < b.n; ++j) sum += a.c[i] * b.c[j] / (a.q[i] + b.q[j] - e - 1.0);
    return (e == 1 ? A * A : e == 0 ? A : 1.0) * sum;
}

}  // namespace

zc rdintg2d(int NUM, int M, int N, double ARAD, zc ZD, double HSOL, double HWEIGHT) {
    const double A = ARAD;
    const zc z = ZD / A;
    auto sol = [&](int k) { return radial_family(k, N, HSOL); };
    auto wgt = [&](int k) { return radial_family(k, M, HWEIGHT); };
    switch (NUM) {
        case 1: return radial_integral(wgt(2), sol(2), -1, A);
        case 2: return radial_integral(wgt(2), sol(2), 1, A);
        case 3: return radial_integral(wgt(2), radial_form(sol(1), A, z, true), 0, A);
        case 4: return radial_integral(wgt(2), radial_form(sol(1), A, z, false), 1, A);
        case 5: return radial_integral(sol(2), radial_form(wgt(3), A, -z, true), 0, A);
        case 6: return radial_integral(radial_form(wgt(3), A, -z, true), radial_form(sol(1), A, z, true), 1, A);
        case 7: return radial_integral(wgt(3), sol(1), 1, A);
        case 8: return radial_integral(wgt(3), sol(1), 0, A);
        case 9: return radial_integral(sol(2), radial_form(wgt(2), A, -z, false), 1, A);
        case 10: return radial_integral(wgt(2), sol(1), 0, A);
        default: break;
    }
    rt::fail_run(rt::fmt::free("RDINTG2D: NO RADIAL INTEGRAL NUMBER", NUM));
}

}  // namespace narvel
