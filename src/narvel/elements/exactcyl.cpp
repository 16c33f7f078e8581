// exactcyl: the field scattered by a circular cylinder, as a series of Hankel functions, and
// the Bessel functions of integer order it needs.
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "gutil/dbg.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/infinite/infelm.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

constexpr zc kExactcylI(0.0, 1.0);
constexpr int kTerms = 10;                       // the series runs over n = 0 to 10
constexpr double kTolerance = 9.999999747378752e-06;  // 1e-5 in single precision
constexpr double kTwoPiSingle = 6.283185005187988;    // 2 pi as the single-precision 6.283185
constexpr double kBig = 1e10, kBigInverse = 1e-10;    // rescaling of the downward recurrence

// Upward recurrence for Y: from Y0 and Y1 to Y_N.
double bessy_up(int N, double X, double Y0, double Y1) {
    const double tox = 2.0 / X;
    double bym = Y0, by = Y1;
    for (int j = 1; j < N; ++j) {
        const double byp = j * tox * by - bym;
        bym = by;
        by = byp;
    }
    return by;
}

}  // namespace

// J0 and J1 are even and odd; the library takes non-negative arguments only.
double bessj0(double X) { return std::cyl_bessel_j(0.0, std::abs(X)); }

double bessj1(double X) {
    const double j = std::cyl_bessel_j(1.0, std::abs(X));
    return X < 0 ? -j : j;
}

// Y0 and Y1 are not real for negative arguments.
double bessy0(double X) { return X < 0 ? std::numeric_limits<double>::quiet_NaN() : std::cyl_neumann(0.0, X); }

double bessy1(double X) { return X < 0 ? std::numeric_limits<double>::quiet_NaN() : std::cyl_neumann(1.0, X); }

double bessj(int N, double X) {
    if (N == 0) return bessj0(X);
    if (N == 1) return bessj1(X);
    const double tox = 2.0 / X;
    if (X > static_cast<double>(static_cast<float>(N))) {
        // Upward recurrence, stable while the order stays below the argument.
        double bjm = bessj0(X), bj = bessj1(X);
        for (int j = 1; j < N; ++j) {
            const double bjp = j * tox * bj - bjm;
            bjm = bj;
            bj = bjp;
        }
        return bj;
    }
    // Miller's downward recurrence from an even start index well above N, normalised by
    // J0 + 2 (J2 + J4 + ...) = 1.
    const int m = 2 * ((N + static_cast<int>(std::sqrt(static_cast<float>(40 * N)))) / 2);
    bool jsum = false;
    double bjp = 0.0, bj = 1.0, sum = 0.0, ans = 0.0;
    for (int j = m; j > 0; --j) {
        const double bjm = j * tox * bj - bjp;
        bjp = bj;
        bj = bjm;
        if (std::abs(bj) > kBig) {
            bj *= kBigInverse;
            bjp *= kBigInverse;
            ans *= kBigInverse;
            sum *= kBigInverse;
        }
        if (jsum) sum += bj;
        jsum = !jsum;
        if (j == N) ans = bjp;
    }
    sum = 2.0 * sum - bj;
    return ans / sum;
}

double bessy(int N, double X) {
    if (N == 0) return bessy0(X);
    if (N == 1) return bessy1(X);
    return bessy_up(N, X, bessy0(X), bessy1(X));
}

void exactcyl(int ICOMP, rt::fvec<const double> XY, double& VALUE) {
    const int IDBG = gutil::dbgslot("exactcyl", "EXACTCYL");
    const bool trace = gutil::cdbg.IPRINT(IDBG + 12) == 1;
    const double OMEGA = comega.OMEGA;
    const double k = OMEGA * std::sqrt(rinfelm.XMIU * rinfelm.EPSILON);
    // Without an exterior medium (no ring of infinite elements) there is no scattered wave.
    if (!(k > 0.0))
        rt::fail_run(rt::fmt::free("EXACTCYL: NO EXTERIOR WAVE NUMBER: OMEGA, XMIU, EPSILON =", OMEGA, rinfelm.XMIU,
                                   rinfelm.EPSILON, "; THE CYLINDER FIELD NEEDS THE RING OF INFINITE ELEMENTS"));

    auto& ZC = cexactcyl.ZC;
    if (cexactcyl.IENTER == 0) {
        // ZC(n) H_n(a) = eps_n (-i)^n J_n(a) on the cylinder r = 0.5, a = 0.5 k.
        const double a = 0.5 * k;
        const double Y0 = bessy0(a), Y1 = bessy1(a);
        zc minus_i_n = 1.0;
        for (int n = 0; n <= kTerms; ++n) {
            const double J = bessj(n, a);
            const double Y = n == 0 ? Y0 : n == 1 ? Y1 : bessy_up(n, a, Y0, Y1);
            const double eps = n == 0 ? 1.0 : 2.0;
            ZC[static_cast<std::size_t>(n)] = eps * minus_i_n * J / zc(J, Y);
            minus_i_n *= -kExactcylI;
        }
        cexactcyl.IENTER = 1;
    }

    const double x = XY(1), y = XY(2);
    const double r = std::sqrt(x * x + y * y);
    const double kr = k * r;
    const double c = x / r, s = y / r;
    double theta = std::acos(std::clamp(c, -1.0, 1.0));
    if (y < 0) theta = kTwoPiSingle - theta;
    if (trace) {
        gutil::zbgprint(2, "EXACTCYL", "ZC", nullptr, ZC.data(), 1, 1, 1, 1, kTerms + 1, 0);
        gutil::dbgprint(2, "EXACTCYL", "XY", nullptr, XY.data(), 1, 1, 1, 1, 2, 0);
        gutil::dbgprint(2, "EXACTCYL", "RRAD", nullptr, &r, 1, 1, 1, 1, 1, 0);
        gutil::dbgprint(2, "EXACTCYL", "THETA", nullptr, &theta, 1, 1, 1, 1, 1, 1);
    }

    const double Y0 = bessy0(kr), Y1 = bessy1(kr);
    zc H = zc(bessj0(kr), Y0);
    zc SUMR = 0.0, SUMF = 0.0;
    int n = 0;
    for (;; ++n) {
        const zc& Cn = ZC[static_cast<std::size_t>(n)];
        const zc ZADDF = Cn * static_cast<double>(n) * H * std::sin(n * theta);
        SUMF += ZADDF;
        const double Ynext = n == 0 ? Y1 : bessy_up(n + 1, kr, Y0, Y1);
        const zc Hnext(bessj(n + 1, kr), Ynext);
        // ZC(n) cos(n theta) H_n'(kr).
        const zc ZADDR = Cn * std::cos(n * theta) * ((n / kr) * H - Hnext);
        SUMR += ZADDR;
        if (trace) {
            gutil::dbgprint(1, "EXACTCYL", "N", &n, nullptr, 1, 1, 1, 1, 1, 0);
            gutil::zbgprint(2, "EXACTCYL", "ZADDR", nullptr, &ZADDR, 1, 1, 1, 1, 1, 0);
            gutil::zbgprint(2, "EXACTCYL", "ZADDF", nullptr, &ZADDF, 1, 1, 1, 1, 1, 1);
        }
        if (std::abs(ZADDF * ZADDF + ZADDR * ZADDR) < kTolerance || n == kTerms) break;
        H = Hnext;
    }
    if (n == kTerms) rt::term_write(rt::fmt::free("EXACTINF: small accuracy....x,y =", x, y));

    // E = (-du/dy, du/dx) / (i OMEGA EPSILON), with du/dr = k SUMR and du/dtheta = -SUMF.
    const zc W = kExactcylI * OMEGA * rinfelm.EPSILON;
    const zc E1 = (c * SUMF / r - s * k * SUMR) / W;
    const zc E2 = (c * k * SUMR + s * SUMF / r) / W;
    const zc E = std::abs(ICOMP) == 4 ? E1 : E2;
    VALUE = ICOMP > 0 ? E.real() : E.imag();
}

}  // namespace narvel
