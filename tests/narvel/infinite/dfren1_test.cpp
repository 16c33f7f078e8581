// The Fresnel integrals C, S, the auxiliary functions f, g and the reduced trigonometric
// helpers, against high-precision references.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "narvel/infinite/amach.hpp"
#include "narvel/infinite/dfren1.hpp"
#include "narvel/infinite/ermsg.hpp"
#include "narvel/infinite/references.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"

namespace {

using test::stop_status;

struct Fresnel : ::testing::Test {
    void SetUp() override {
        narvel::cmach = {};
        narvel::m77err = {};
        narvel::cerlev = {};
        narvel::cdfren1 = {};
        narvel::cdfrpx = {};
    }
};

using FresnelHelpers = Fresnel;

double (*const kModes[4])(double) = {narvel::dfrenc, narvel::dfrens, narvel::dfrenf, narvel::dfreng};
const char* const kModeNames[4] = {"C", "S", "f", "g"};

double ref_value(const ref::FresnelRef& r, int mode) {
    const double v[4] = {r.C, r.S, r.f, r.g};
    return v[mode];
}

// The accuracy claimed for each value: a relative part and an absolute part. C and S to 1.6
// and f, g from 1.6 on are approximated directly (relative error); f and g to 1.6 are formed
// from C and S, and C, S beyond 1.6 from f and g, by sums of terms of order 1 (absolute
// error); so is the reflection of f and g to negative arguments, through cos and sin of
// pi x^2/2 (whose reduced argument, below 1.5, carries a rounding of up to 1.1e-16).
struct Tol {
    double rel, abs;
};
Tol tolerance(double x, int mode) {
    const double a = std::abs(x);
    const bool cs = mode < 2;
    if (a <= 1.6) return cs ? Tol{5e-16, 0} : Tol{0, 5e-16};
    if (cs) return Tol{0, 5e-16};
    if (x < 0) return Tol{0, 1e-15};
    if (mode == 3 && a > 2.4) return Tol{5e-15, 0};
    return Tol{5e-16, 0};
}

void expect_near_ref(double got, double want, Tol t, const std::string& what) {
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << what;
        return;
    }
    // Values below the smallest normal number underflow to 0.
    EXPECT_LE(std::abs(got - want), t.rel * std::abs(want) + t.abs + std::numeric_limits<double>::min())
        << what << ": got " << got << ", want " << want;
}

TEST_F(Fresnel, FirstCallAtZeroUsesTheValuesHeldAtLoad) {
    const double v[4] = {narvel::dfrenc(0.0), narvel::dfrens(0.0), narvel::dfrenf(0.0), narvel::dfreng(0.0)};
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[1], 0.0);
    EXPECT_EQ(v[2], 0.5);
    EXPECT_EQ(v[3], 0.5);
    // The first call sets the thresholds.
    EXPECT_EQ(narvel::cdfren1.BIGX, 4503599627370496.0);
    EXPECT_EQ(narvel::cdfren1.LARGEF, 1.4305587428785142e307);
    EXPECT_EQ(narvel::cdfren1.LARGEG, 1.6574939087835818e102);
    EXPECT_EQ(narvel::cdfren1.LARGEX, 8.187737150746412e76);
}

// Every value of the table, each mode asked first at its argument, and again after the
// other modes at the same argument (held values).
TEST_F(Fresnel, AgreesWithHighPrecisionReferences) {
    for (const auto& r : ref::kFresnelRef) {
        for (int first = 0; first < 4; ++first) {
            narvel::cdfren1 = {};
            (void)narvel::dfrenc(0.123);  // something else held
            for (int k = 0; k < 4; ++k) {
                const int mode = (first + k) % 4;
                const double got = kModes[mode](r.x);
                expect_near_ref(got, ref_value(r, mode), tolerance(r.x, mode),
                                std::string(kModeNames[mode]) + "(" + std::to_string(r.x) + "), after " +
                                    std::to_string(k) + " others");
            }
        }
    }
}

TEST_F(Fresnel, SymmetryAndReflection) {
    for (double x : {0.3, 1.1, 1.2, 1.5, 1.6, 1.7, 2.0, 2.4, 3.7, 25.5, 1e5 + 0.25, 1e80}) {
        EXPECT_EQ(narvel::dfrenc(-x), -narvel::dfrenc(x)) << x;
        EXPECT_EQ(narvel::dfrens(-x), -narvel::dfrens(x)) << x;
        const double k = narvel::dcspxx(x), s = narvel::dsnpxx(x);
        // Beyond 1.6 this is how f and g of -x are formed; below, they come from C(-x), S(-x).
        const double tol = x > 1.6 ? 0 : 1e-15;
        EXPECT_NEAR(narvel::dfrenf(-x), k - s - narvel::dfrenf(x), tol) << x;
        EXPECT_NEAR(narvel::dfreng(-x), k + s - narvel::dfreng(x), tol) << x;
    }
    EXPECT_EQ(narvel::dfrenf(-2.0), 1 - narvel::dfrenf(2.0));
    EXPECT_EQ(narvel::dfreng(-2.0), 1 - narvel::dfreng(2.0));
}

TEST_F(Fresnel, ValuesAgreeAcrossTheRangeBounds) {
    for (double b : {1.2, 1.6, 1.9, 2.4, 2.4000000953674316}) {
        const double below = b, above = std::nextafter(b, 10.0);
        for (int mode = 0; mode < 4; ++mode) {
            const double v1 = kModes[mode](below), v2 = kModes[mode](above);
            const Tol t1 = tolerance(below, mode), t2 = tolerance(above, mode);
            EXPECT_LE(std::abs(v1 - v2), (t1.rel + t2.rel) * std::abs(v1) + t1.abs + t2.abs)
                << kModeNames[mode] << " at " << b;
        }
    }
}

TEST_F(Fresnel, LargeArguments) {
    const double pi = std::numbers::pi;
    // f x pi = 1 - 3/(pi x^2)^2 + ..., g x^3 pi^2 = 1 - 15/(pi x^2)^2 + ...
    for (double x : {1e5, 1e10, 1e50, 8e76, 9e76, 1e100}) {
        EXPECT_NEAR(narvel::dfrenf(x) * x * pi, 1.0, 1e-15) << x;
        EXPECT_NEAR(narvel::dfreng(x) * x * x * x * pi * pi, 1.0, 1e-15) << x;
    }
    // Beyond LARGEF f underflows, beyond LARGEG g does.
    EXPECT_GT(narvel::dfrenf(1.4e307), 0.0);
    EXPECT_EQ(narvel::dfrenf(1.5e307), 0.0);
    EXPECT_GT(narvel::dfreng(1.6e102), 0.0);
    EXPECT_EQ(narvel::dfreng(1.7e102), 0.0);
    EXPECT_EQ(narvel::dfrenc(1e300), 0.5);
    EXPECT_EQ(narvel::dfrens(std::numeric_limits<double>::max()), 0.5);
    EXPECT_EQ(narvel::dfrenc(-std::numeric_limits<double>::infinity()), -0.5);
}

TEST_F(Fresnel, HeldValuesAreShared) {
    // For |x| <= 1.6, f brings g along: the call for g finds it held.
    const double f = narvel::dfrenf(1.0);
    EXPECT_TRUE(narvel::cdfren1.HAVEF);
    const double g_held = narvel::cdfren1.G;
    EXPECT_EQ(narvel::dfreng(1.0), g_held);
    EXPECT_EQ(narvel::dfrenf(1.0), f);
    // Beyond 1.6, C brings S along.
    const double c = narvel::dfrenc(3.0);
    EXPECT_TRUE(narvel::cdfren1.HAVEC);
    EXPECT_EQ(narvel::dfrens(3.0), narvel::cdfren1.S);
    EXPECT_EQ(narvel::dfrenc(3.0), c);
}

// f or g at a negative argument beyond 1.6 holds the values of |x|, so C and S asked next at
// the same argument are those of the argument.
TEST_F(Fresnel, CAndSAfterFAndGAtANegativeArgument) {
    for (double x : {-2.7, -1.75, -2.1, -40.5, -1e90}) {
        narvel::cdfren1 = {};
        const double c_pos = narvel::dfrenc(-x), s_pos = narvel::dfrens(-x);
        narvel::cdfren1 = {};
        (void)narvel::dfrenf(x);
        EXPECT_EQ(narvel::dfrenc(x), -c_pos) << x;
        narvel::cdfren1 = {};
        (void)narvel::dfreng(x);
        EXPECT_EQ(narvel::dfrens(x), -s_pos) << x;
        // And f, g asked again give the reflected values again.
        narvel::cdfren1 = {};
        const double f = narvel::dfrenf(x), g = narvel::dfreng(x);
        EXPECT_EQ(narvel::dfrenf(x), f);
        EXPECT_EQ(narvel::dfreng(x), g);
    }
}

TEST_F(Fresnel, NaNGivesNaNInEveryMode) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int mode = 0; mode < 4; ++mode) {
        for (double before : {0.0, 0.7, 2.0, -3.0}) {
            (void)kModes[mode](before);
            EXPECT_TRUE(std::isnan(kModes[mode](nan))) << kModeNames[mode] << " after " << before;
            EXPECT_TRUE(std::isnan(narvel::dfren1(1 + (mode + 1) % 4, nan)));
        }
    }
    // The next argument is evaluated afresh.
    EXPECT_EQ(narvel::dfrenc(0.0), 0.0);
    EXPECT_EQ(narvel::dfrenf(0.0), 0.5);
}

TEST_F(Fresnel, ModeOutsideOneToFourStops) {
    for (int mode : {0, 5, -1}) {
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([&] { narvel::dfren1(mode, 1.0); }), 1);
        EXPECT_EQ(term.output(), " DFREN1: MODE MUST BE 1 TO 4, MODE = " + std::to_string(mode) + "\n");
    }
}

TEST_F(FresnelHelpers, ExactValues) {
    EXPECT_EQ(narvel::dcospx(1.0), -1.0);
    EXPECT_EQ(narvel::dcospx(0.5), 0.0);
    EXPECT_EQ(narvel::dcospx(0.0), 1.0);
    EXPECT_EQ(narvel::dcospx(-3.0), -1.0);
    EXPECT_EQ(narvel::dsinpx(-0.5), -1.0);
    EXPECT_EQ(narvel::dsinpx(1.5), -1.0);
    EXPECT_EQ(narvel::dsinpx(2.0), 0.0);
    EXPECT_NEAR(narvel::dsinpx(0.25), std::sqrt(0.5), 1.2e-16);
    EXPECT_NEAR(narvel::dcospx(0.25), std::sqrt(0.5), 1.2e-16);
    EXPECT_EQ(narvel::dcspxx(1.0), 0.0);
    EXPECT_EQ(narvel::dsnpxx(1.0), 1.0);
    EXPECT_EQ(narvel::dcspxx(2.0), 1.0);
    EXPECT_EQ(narvel::dsnpxx(2.0), 0.0);
    EXPECT_EQ(narvel::dcspxx(-3.0), 0.0);
    EXPECT_EQ(narvel::dsnpxx(-3.0), 1.0);
    // Beyond 2^52: 1 and 0 without a message.
    EXPECT_EQ(narvel::dcspxx(4503599627370498.0), 1.0);
    EXPECT_EQ(narvel::dsnpxx(-4503599627370498.0), 0.0);
    EXPECT_EQ(narvel::cdfrpx.BIGXC, 4503599627370496.0);
    EXPECT_EQ(narvel::cdfrpx.BIGC, 9007199254740992.0);
    for (double (*f)(double) : {narvel::dcospx, narvel::dsinpx, narvel::dcspxx, narvel::dsnpxx})
        EXPECT_TRUE(std::isnan(f(std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(FresnelHelpers, ReducedArgumentsAgreeWithReferences) {
    for (const auto& r : ref::kPixRef) {
        EXPECT_NEAR(narvel::dcospx(r.x), r.cos, 3e-16) << r.x;
        EXPECT_NEAR(narvel::dsinpx(r.x), r.sin, 3e-16) << r.x;
        EXPECT_NEAR(narvel::dcospx(-r.x), r.cos, 3e-16) << r.x;
        EXPECT_NEAR(narvel::dsinpx(-r.x), -r.sin, 3e-16) << r.x;
    }
    int naive_failures = 0;
    for (const auto& r : ref::kPxxRef) {
        // pi times the rounding of the reduced argument, and that of the series.
        EXPECT_NEAR(narvel::dcspxx(r.x), r.cos, 5e-16) << r.x;
        EXPECT_NEAR(narvel::dsnpxx(r.x), r.sin, 5e-16) << r.x;
        EXPECT_NEAR(narvel::dcspxx(-r.x), r.cos, 5e-16) << r.x;
        const double naive = std::cos(std::numbers::pi * r.x * r.x / 2);
        if (r.x >= 1000 && std::abs(naive - r.cos) > 1e-10) ++naive_failures;
    }
    // The plain formula loses every digit for arguments in the thousands and beyond.
    EXPECT_GE(naive_failures, 10);
}

TEST_F(FresnelHelpers, NoPrecisionLeftFromTwoToThe53) {
    const double big = 9007199254740992.0;
    const std::string rule = " " + std::string(72, '$');
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([&] { narvel::dcospx(big); }), 1);
        EXPECT_EQ(term.output(), " \n" + rule + "\n SUBPROGRAM DCOSPX REPORTS ERROR NO.    1\n" +
                                     " No precision because ABS(X) is too large\n   X = 9007199254740992.0\n" +
                                     rule + "\n \n");
    }
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(stop_status([&] { narvel::dsinpx(-big); }), 1);
        EXPECT_NE(term.output().find(" SUBPROGRAM DSINPX REPORTS ERROR NO.    1\n"), std::string::npos);
        EXPECT_NE(term.output().find("   X = -9007199254740992.0\n"), std::string::npos);
    }
    // With the level lowered the run goes on with 1 and 0.
    narvel::ermset(-1);
    rt::TerminalRedirect term;
    EXPECT_EQ(narvel::dcospx(big), 1.0);
    EXPECT_EQ(narvel::dsinpx(std::numeric_limits<double>::infinity()), 0.0);
    // Just below, the reduction is exact: 2^53 - 1 is odd.
    EXPECT_EQ(narvel::dcospx(big - 1), -1.0);
}

TEST_F(Fresnel, DemonstrationTable) {
    rt::TerminalRedirect term;
    EXPECT_EQ(stop_status([] { narvel::drdfrenl(); }), 0);
    std::string want = std::string(11, ' ') + "X" + std::string(12, ' ') + "C(x)" + std::string(11, ' ') + "S(x)" +
                       std::string(11, ' ') + "g(x)" + std::string(11, ' ') + "f(x)\n";
    for (const char* row : ref::kDemoRows) want += std::string(row) + "\n";
    EXPECT_EQ(term.output(), want);
}

}  // namespace
