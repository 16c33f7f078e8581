// exactcyl and the Bessel functions of integer order, against values computed with mpmath
// (scripts/bessel_reference.py writes bessel_reference.hpp).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "bessel_reference.hpp"
#include "gutil/dbg.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace exactcyl_test {

namespace {

using zc = std::complex<double>;

const zc kI(0.0, 1.0);

// Single-precision relative accuracy, about seven significant digits. The downward recurrence
// from the start index m = N + sqrt(40 N) is the limit: its truncation error peaks at 5.1e-7 for
// J_2(2) and 4.6e-7 for J_3(3), and stays below 1e-8 from order 4 on.
constexpr double kSingle = 1e-6;

double rel(double v, double ref) { return std::abs(v - ref) / std::abs(ref); }

TEST(Bessel, AgreeWithHighPrecisionValues) {
    for (const auto& b : besselref::kBessel) {
        SCOPED_TRACE(testing::Message() << "n = " << b.n << ", x = " << b.x);
        const double j = narvel::bessj(b.n, b.x), y = narvel::bessy(b.n, b.x);
        EXPECT_LE(rel(j, b.J), kSingle) << j << " vs " << b.J;
        // Y_n is only measured away from its zeros (where J_n is small it is large).
        if (std::abs(b.Y) > 1e-3) {
            EXPECT_LE(rel(y, b.Y), kSingle) << y << " vs " << b.Y;
        }
    }
    // The four of low order agree with the library's evaluation to a few units of 64 bits.
    for (double x : {1e-3, 0.5, 3.0, 7.99, 8.0, 8.01, 30.0}) {
        EXPECT_EQ(narvel::bessj0(x), narvel::bessj(0, x));
        EXPECT_EQ(narvel::bessj1(x), narvel::bessj(1, x));
        EXPECT_EQ(narvel::bessy0(x), narvel::bessy(0, x));
        EXPECT_EQ(narvel::bessy1(x), narvel::bessy(1, x));
    }
    // J0 is even and J1 odd.
    EXPECT_EQ(narvel::bessj0(-2.5), narvel::bessj0(2.5));
    EXPECT_EQ(narvel::bessj1(-2.5), -narvel::bessj1(2.5));
}

TEST(Bessel, TinyValuesKeepTheirRelativeAccuracy) {
    // Orders above the argument give values down to 1e-60 here; the rescaling of the downward
    // recurrence must not lose them.
    int tiny = 0;
    for (const auto& b : besselref::kBessel) {
        if (std::abs(b.J) > 1e-20) continue;
        ++tiny;
        EXPECT_LE(rel(narvel::bessj(b.n, b.x), b.J), kSingle) << b.n << " " << b.x;
    }
    EXPECT_GT(tiny, 10);
}

TEST(Bessel, PathsOfTheRecurrence) {
    // J_2(1): 1.0 is not above 2, so the downward recurrence runs, from m = 10: its value is that
    // of the recurrence started at 10, which differs from J_2(1) by 5e-10 relative.
    const double j21 = narvel::bessj(2, 1.0);
    EXPECT_LE(rel(j21, besselref::kJ2OneMiller10), 4e-16);
    EXPECT_GT(rel(j21, besselref::kJ2One), 4e-10);
    // J_3(10): upward from J0 and J1, exact to round-off (a downward start at m = 12 would be
    // 8 % off).
    double j310 = 0;
    for (const auto& b : besselref::kBessel)
        if (b.n == 3 && b.x == 10.0) j310 = b.J;
    if (j310 == 0) j310 = 0.05837937930518666;  // J_3(10)
    EXPECT_LE(rel(narvel::bessj(3, 10.0), j310), 1e-14);
}

TEST(Bessel, ContinuousAcrossTheSwitch) {
    for (int n = 2; n <= 12; ++n) {
        const double s = n;
        const double below = narvel::bessj(n, s), above = narvel::bessj(n, std::nextafter(s, 100.0));
        EXPECT_LE(rel(above, below), 2 * kSingle) << n;
    }
}

// The cylinder field.
struct Outcome {
    int status = -1;
    std::string out;
    double value = std::numeric_limits<double>::quiet_NaN();
};

class Exactcyl : public ::testing::Test {
protected:
    void SetUp() override {
        narvel::install_profile();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        narvel::cexactcyl = {};
        narvel::comega = {};
        narvel::rinfelm = {};
    }
    void TearDown() override {
        narvel::rinfelm = {};
        narvel::cexactcyl = {};
    }
    static void medium(double omega, double xmiu, double epsilon) {
        narvel::cexactcyl = {};
        narvel::comega.OMEGA = omega;
        narvel::rinfelm.XMIU = xmiu;
        narvel::rinfelm.EPSILON = epsilon;
    }
    static Outcome eval(int ICOMP, double x, double y) {
        Outcome o;
        rt::TerminalRedirect term;
        const std::array<double, 2> XY{x, y};
        o.status = test::stop_status([&] { narvel::exactcyl(ICOMP, XY, o.value); });
        o.out = term.output();
        return o;
    }
};

TEST_F(Exactcyl, CoefficientsMakeTheIncidentSeriesOnTheCylinder) {
    medium(1.0, 1.0, 1.0);  // k = 1, a = 0.5
    eval(4, 1.0, 0.0);
    ASSERT_EQ(narvel::cexactcyl.IENTER, 1);
    const auto& ZC = narvel::cexactcyl.ZC;
    const double* J = besselref::kJHalf;
    const double* Y = besselref::kYHalf;
    EXPECT_LE(std::abs(ZC[0] - J[0] / zc(J[0], Y[0])), 1e-15);
    EXPECT_LE(std::abs(ZC[1] - (-2.0 * kI) * J[1] / zc(J[1], Y[1])), 1e-15);
    zc minus_i_n = 1.0;
    for (int n = 0; n <= 10; ++n) {
        const double eps = n == 0 ? 1 : 2;
        const zc want = eps * minus_i_n * J[n];
        EXPECT_LE(std::abs(ZC[static_cast<std::size_t>(n)] * zc(J[n], Y[n]) - want), 1e-14 * std::abs(want)) << n;
        minus_i_n *= -kI;
    }
}

// The field to rounding: the series summed in 40 digits to convergence (the field used to stop
// its series at terms of 1e-5, at most eleven of them, and was off by up to 5e-2 at k = 20).
TEST_F(Exactcyl, FieldAgainstTheSeriesInHighPrecision) {
    for (const auto& f : besselref::kField) {
        SCOPED_TRACE(testing::Message() << "k medium " << f.omega << " at " << f.x << ", " << f.y);
        medium(f.omega, f.xmiu, f.epsilon);
        const double size = std::max(std::abs(zc(f.e1re, f.e1im)), std::abs(zc(f.e2re, f.e2im)));
        const struct {
            int ICOMP;
            double want;
        } comps[] = {{4, f.e1re}, {-4, f.e1im}, {5, f.e2re}, {-5, f.e2im}, {7, f.e2re}, {0, f.e2im}};
        for (const auto& c : comps) {
            const Outcome o = eval(c.ICOMP, f.x, f.y);
            ASSERT_EQ(o.status, -1) << o.out;
            EXPECT_LE(std::abs(o.value - c.want), 1e-13 * size) << "ICOMP " << c.ICOMP;
            EXPECT_EQ(o.out, "");
        }
    }
}

// Near the centre of the cylinder (outside the field's domain) the kept coefficients do not
// make the series converge: the point is named, and a value is returned all the same.
TEST_F(Exactcyl, WarningNamesAPointWhereTheSeriesDoesNotConverge) {
    medium(20.0, 1.0, 1.0);
    const Outcome o = eval(5, 0.0, 0.0625);
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, " EXACTINF: small accuracy....x,y = 0.0 0.0625\n");
    EXPECT_EQ(eval(5, 0.0, 0.5).out, "");
}

// The trace shows theta (in (pi, 2 pi) below the x axis, from the single-precision 2 pi) and
// one group per term of the series, as many as the stopping test allows.
TEST_F(Exactcyl, TraceUnderTheBreakpointExactcyl) {
    test::TempDir dir;
    narvel::cinout = {};
    std::string cards;
    for (int k = 0; k < 40; ++k) cards += "G\n";
    test::write_file("files/debug", cards);
    narvel::initffld();
    narvel::install_profile();
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "EXACTCYL";
    gutil::cdbg.IPRINT(13) = 1;
    medium(2.0, 1.0, 1.5);
    const Outcome o = eval(4, 0.0, -1.0);
    rt::units().close_all();
    ASSERT_EQ(o.status, -1) << o.out;
    const std::string label = "EXACTCYL:THETA          =";
    const std::size_t p = o.out.find(label);
    ASSERT_NE(p, std::string::npos) << o.out;
    const double theta = std::strtod(o.out.c_str() + p + label.size(), nullptr);
    EXPECT_EQ(theta, 6.283185005187988 - std::acos(0.0));
    EXPECT_NE(o.out.find("EXACTCYL:RRAD           = 1.0\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("EXACTCYL:ZC      ("), std::string::npos) << o.out;
    // The terms N = 0, 1, ... in turn, as far as the high-precision series has terms that
    // reach the rounding, and hardly further.
    int terms = 0;
    for (std::size_t q = o.out.find("EXACTCYL:N "); q != std::string::npos; q = o.out.find("EXACTCYL:N ", q + 1)) {
        const std::size_t eq = o.out.find('=', q);
        EXPECT_EQ(std::atoi(o.out.c_str() + eq + 1), terms);
        ++terms;
    }
    int needed = -1;
    for (const auto& f : besselref::kField)
        if (f.omega == 2.0 && f.x == 0.0 && f.y == -1.0) needed = f.needed;
    ASSERT_GT(needed, 10);
    EXPECT_GE(terms, needed + 1) << o.out;
    EXPECT_LE(terms, needed + 4) << o.out;
}

TEST_F(Exactcyl, NoExteriorMediumEndsTheRun) {
    struct Case {
        double omega, xmiu, epsilon;
    };
    for (const Case c : {Case{2.0, 0.0, 0.0}, Case{0.0, 1.0, 1.0}, Case{2.0, -1.0, 1.0}}) {
        medium(c.omega, c.xmiu, c.epsilon);
        const Outcome o = eval(4, 1.0, 1.0);
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.out.find("EXACTCYL: NO EXTERIOR WAVE NUMBER"), std::string::npos) << o.out;
        EXPECT_EQ(narvel::cexactcyl.IENTER, 0);
    }
}

}  // namespace
namespace {

// On the cylinder the scattered field cancels the curl and the normal component of the
// incident wave exp(-i k x) (E_inc = (0, u) for the direction 180 degrees): the data that the
// natural sides of the cylinder carry. The curl by central differences, away from the x axis
// where theta jumps by the rounding of the single-precision 2 pi.
TEST_F(Exactcyl, CancelsTheIncidentWaveOnTheCylinder) {
    medium(2.0, 1.0, 1.0);
    auto E = [&](double x, double y) {
        return std::array<zc, 2>{zc(eval(4, x, y).value, eval(-4, x, y).value),
                                 zc(eval(5, x, y).value, eval(-5, x, y).value)};
    };
    for (double th : {0.7, 1.5707963, 2.5, 4.0, 5.5}) {
        SCOPED_TRACE(th);
        const double x = 0.5 * std::cos(th), y = 0.5 * std::sin(th), h = 1e-5;
        const zc curl = (E(x + h, y)[1] - E(x - h, y)[1]) / (2 * h) - (E(x, y + h)[0] - E(x, y - h)[0]) / (2 * h);
        const zc u = std::exp(zc(0, -2.0 * x));
        EXPECT_LT(std::abs(curl - zc(0, 2.0) * u), 1e-3);  // minus the curl of E_inc, -i k u
        const auto e = E(x, y);
        EXPECT_LT(std::abs(e[0] * std::cos(th) + e[1] * std::sin(th) + u * std::sin(th)), 1e-3);
    }
}

// What problem 4's exact field is: on the cylinder r = 0.5 the total field (the scattered field
// of COMP 4 and 5 plus the incident wave E_inc = (0, u), u = exp(-i k x), the plane wave from
// 180 degrees) has no normal component and no curl, so H_z vanishes there: the cylinder is a
// perfect magnetic conductor for this polarisation. Its tangential component is of the size of
// the incident wave, where a perfectly conducting cylinder would make it vanish.
TEST_F(Exactcyl, OnTheCylinderTheNormalFieldAndHzVanishNotTheTangentialField) {
    const double k = 2.0;
    medium(k, 1.0, 1.0);
    auto total = [&](double x, double y) {
        const zc u = std::exp(zc(0, -k * x));
        return std::array<zc, 2>{zc(eval(4, x, y).value, eval(-4, x, y).value),
                                 zc(eval(5, x, y).value, eval(-5, x, y).value) + u};
    };
    double largest_tangential = 0;
    for (int j = 1; j < 24; ++j) {
        if (j == 12) continue;  // theta jumps across the x axis
        const double th = 3.141592653589793 * j / 12, c = std::cos(th), s = std::sin(th);
        SCOPED_TRACE(th);
        const double x = 0.5 * c, y = 0.5 * s, h = 1e-5;
        const auto e = total(x, y);
        const zc normal = e[0] * c + e[1] * s, tangential = -e[0] * s + e[1] * c;
        // H_z = curl E / (i OMEGA MU).
        const zc hz = ((total(x + h, y)[1] - total(x - h, y)[1]) - (total(x, y + h)[0] - total(x, y - h)[0])) /
                      (2 * h) / zc(0, k);
        EXPECT_LT(std::abs(normal), 1e-4);
        EXPECT_LT(std::abs(hz), 1e-4);
        largest_tangential = std::max(largest_tangential, std::abs(tangential));
    }
    EXPECT_GT(largest_tangential, 0.5);
}

}  // namespace

}  // namespace exactcyl_test
