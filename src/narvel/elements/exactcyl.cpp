// exactcyl: the field scattered by a circular cylinder, as a series of Hankel functions, and
// the Bessel functions of integer order it needs.
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "gutil/trace.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

using zc = std::complex<double>;

constexpr zc kExactcylI(0.0, 1.0);
constexpr double kTwoPiSingle = 6.283185005187988;    // 2 pi as the single-precision 6.283185
constexpr double kBig = 1e10, kBigInverse = 1e-10;    // rescaling of the downward recurrence
constexpr double kRounding = std::numeric_limits<double>::epsilon();
// The coefficients are kept up to the order at which eps_n J_n(a), the size of a term on the
// cylinder, has fallen this far below the largest one: beyond it no term reaches the field on
// or outside the cylinder.
constexpr double kCoefficientReach = 1e-22;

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

// J_0(X) .. J_N(X), X > 0, to rounding: the downward recurrence from a start far enough above
// both N and X that the truncation is below the rounding, normalised by J0 + 2 (J2 + J4 + ...) = 1.
void cylinder_j_orders(double X, int N, std::vector<double>& J) {
    J.assign(static_cast<std::size_t>(N) + 1, 0.0);
    const double top = std::max(static_cast<double>(N), X);
    int m = static_cast<int>(top + 25.0 + std::sqrt(40.0 * top));
    m += m % 2;
    double above = 0.0, here = 1e-300, sum = 0.0;
    for (int j = m; j >= 1; --j) {
        const double below = (2.0 * j / X) * here - above;
        above = here;
        here = below;  // J_{j-1}
        if (j - 1 <= N) J[static_cast<std::size_t>(j - 1)] = here;
        if (j - 1 > 0 && (j - 1) % 2 == 0) sum += here;
        if (std::abs(here) > 1e250) {
            above *= 1e-250;
            here *= 1e-250;
            sum *= 1e-250;
            for (int i = j - 1; i <= N; ++i) J[static_cast<std::size_t>(i)] *= 1e-250;
        }
    }
    const double norm = here + 2.0 * sum;
    for (double& v : J) v /= norm;
}

// Y_0(X) .. Y_N(X) by the upward recurrence, stable for Y (values past the range of a double
// become infinite).
void cylinder_y_orders(double X, int N, std::vector<double>& Y) {
    Y.assign(static_cast<std::size_t>(N) + 1, 0.0);
    Y[0] = bessy0(X);
    if (N >= 1) Y[1] = bessy1(X);
    for (int j = 1; j < N; ++j)
        Y[static_cast<std::size_t>(j) + 1] = (2.0 * j / X) * Y[static_cast<std::size_t>(j)] - Y[static_cast<std::size_t>(j) - 1];
}

// J / (J + i Y) without overflow where |Y| is huge.
zc cylinder_ratio(double J, double Y) {
    if (std::abs(J) >= std::abs(Y)) return 1.0 / zc(1.0, Y / J);
    const double t = J / Y;
    return t / zc(t, 1.0);
}

// The coefficients ZC(n) = eps_n (-i)^n J_n(a) / H_n(a), a = 0.5 k, so that ZC(n) H_n(a) =
// eps_n (-i)^n J_n(a) on the cylinder; kept up to the order past a at which eps_n |J_n(a)|
// has fallen kCoefficientReach below its largest value (at most kCylinderOrders of them).
void cylinder_coefficients(double k) {
    auto& c = cexactcyl;
    const double a = 0.5 * k;
    const int N = kCylinderOrders - 1;
    std::vector<double> J, Y;
    cylinder_j_orders(a, N, J);
    cylinder_y_orders(a, N, Y);
    zc minus_i_n = 1.0;
    double largest = 0.0;
    c.NZC = 0;
    for (int n = 0; n <= N; ++n) {
        const double j = J[static_cast<std::size_t>(n)], y = Y[static_cast<std::size_t>(n)];
        if (!std::isfinite(y)) break;
        const double eps = n == 0 ? 1.0 : 2.0;
        c.ZC[static_cast<std::size_t>(n)] = eps * minus_i_n * cylinder_ratio(j, y);
        c.NZC = n + 1;
        largest = std::max(largest, eps * std::abs(j));
        if (n > a && eps * std::abs(j) < kCoefficientReach * largest) break;
        minus_i_n *= -kExactcylI;
    }
    c.IENTER = 1;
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
    const gutil::Trace t(gutil::routine<"exactcyl">, "EXACTCYL");
    const double OMEGA = comega.OMEGA;
    const double k = OMEGA * std::sqrt(rinfelm.XMIU * rinfelm.EPSILON);
    // Without an exterior medium (no ring of infinite elements) there is no scattered wave.
    if (!(k > 0.0))
        rt::fail_run(rt::fmt::free("EXACTCYL: NO EXTERIOR WAVE NUMBER: OMEGA, XMIU, EPSILON =", OMEGA, rinfelm.XMIU,
                                   rinfelm.EPSILON, "; THE CYLINDER FIELD NEEDS THE RING OF INFINITE ELEMENTS"));
    if (cexactcyl.IENTER == 0) cylinder_coefficients(k);
    const auto& ZC = cexactcyl.ZC;
    const int NZC = cexactcyl.NZC;

    const double x = XY(1), y = XY(2);
    const double r = std::sqrt(x * x + y * y);
    const double kr = k * r;
    const double c = x / r, s = y / r;
    double theta = std::acos(std::clamp(c, -1.0, 1.0));
    if (y < 0) theta = kTwoPiSingle - theta;
    t.array("ZC", ZC, 1, NZC).array("XY", XY, 1, 2).value("RRAD", r).value("THETA", theta).stop();

    // H_n(kr) = J_n(kr) + i Y_n(kr) for every order a kept coefficient may need.
    std::vector<double> J, Y;
    cylinder_j_orders(kr, NZC, J);
    cylinder_y_orders(kr, NZC, Y);
    zc SUMR = 0.0, SUMF = 0.0;
    // A term's size whatever the angle, as it enters the field: |ZC(n) n H_n| / r beside
    // k |ZC(n) H_n'|; the largest so far measures the rounding of the sums.
    double largest = 0.0, previous = std::numeric_limits<double>::infinity();
    bool converged = false;
    for (int n = 0; n < NZC; ++n) {
        const std::size_t u = static_cast<std::size_t>(n);
        const zc& Cn = ZC[u];
        const zc H(J[u], Y[u]), Hnext(J[u + 1], Y[u + 1]);
        const zc ZADDF = Cn * static_cast<double>(n) * H * std::sin(n * theta);
        // ZC(n) cos(n theta) H_n'(kr).
        const zc dH = (n / kr) * H - Hnext;
        const zc ZADDR = Cn * std::cos(n * theta) * dH;
        if (!std::isfinite(std::abs(ZADDF)) || !std::isfinite(std::abs(ZADDR))) break;
        SUMF += ZADDF;
        SUMR += ZADDR;
        t.value("N", n).value("ZADDR", ZADDR).value("ZADDF", ZADDF).stop();
        const double size = std::hypot(std::abs(Cn * H) * n / r, k * std::abs(Cn * dH));
        largest = std::max(largest, size);
        // Past the orders at which J_n(0.5 k) may vanish the terms fall: the series ends at
        // the first of them below the rounding of the sums.
        if (n > 0.5 * k && size <= previous && size <= kRounding * largest) {
            converged = true;
            break;
        }
        previous = size;
    }
    if (!converged) rt::term_write(rt::fmt::free("EXACTINF: small accuracy....x,y =", x, y));

    // E = (-du/dy, du/dx) / (i OMEGA EPSILON), with du/dr = k SUMR and du/dtheta = -SUMF.
    const zc W = kExactcylI * OMEGA * rinfelm.EPSILON;
    const zc E1 = (c * SUMF / r - s * k * SUMR) / W;
    const zc E2 = (c * k * SUMR + s * SUMF / r) / W;
    const zc E = std::abs(ICOMP) == 4 ? E1 : E2;
    VALUE = ICOMP > 0 ? E.real() : E.imag();
}

}  // namespace narvel
