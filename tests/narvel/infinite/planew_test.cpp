// The incident plane wave: its direction asked once per run on the terminal, the values at
// angles 0 and 90 degrees with the single-precision pi, and at random directions and points a
// field transverse to the direction, free of divergence, with curl i OMEGA U and derivatives
// that agree with differences of the field.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>

#include "narvel/elements/elements.hpp"
#include "narvel/infinite/infinite.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using zc = std::complex<double>;
constexpr const char* kPrompt = "set direction of propagation, 0<angle<360 deg";

struct Wave {
    zc U, EX, EY, EXX, EXY, EYX, EYY;
};
Wave at(double x, double y) {
    Wave w;
    narvel::planew(x, y, w.U, w.EX, w.EY, w.EXX, w.EXY, w.EYX, w.EYY);
    return w;
}

class PlaneWave : public ::testing::Test {
protected:
    void SetUp() override {
        narvel::cinfrun = {};
        narvel::comega = {};
    }
    void TearDown() override {
        narvel::cinfrun = {};
        narvel::comega = {};
    }
};

TEST_F(PlaneWave, AxisDirections) {
    narvel::comega.OMEGA = 3.0;
    const double x = 0.7, y = -1.3, w = 3.0;
    {
        rt::TerminalRedirect term("0\n");
        const Wave v = at(x, y);
        const zc u = std::polar(1.0, w * x);
        EXPECT_NEAR(std::abs(v.U + u), 0.0, 1e-15);
        EXPECT_EQ(v.EX, 0.0);
        EXPECT_NEAR(std::abs(v.EY + u), 0.0, 1e-15);
        EXPECT_NEAR(std::abs(v.EYX - zc(0, -w) * u), 0.0, 1e-14);
        EXPECT_EQ(v.EXX, 0.0);
        EXPECT_EQ(v.EXY, 0.0);
        EXPECT_EQ(v.EYY, 0.0);
    }
    narvel::cinfrun = {};
    {
        rt::TerminalRedirect term("90\n");
        const Wave v = at(x, y);
        // 90 degrees with pi as 3.14159 in single precision falls short of pi/2 by 1.2676e-6.
        const double angle = 90.0 / 180.0 * 3.141590118408203;
        const double c = std::sin(1.5707963267948966 - angle);
        EXPECT_NEAR(c, 1.26759e-6, 1e-11);
        const zc u = std::polar(1.0, w * (x * c + y * std::sin(angle)));
        EXPECT_NEAR(std::abs(v.EX - u), 0.0, 1e-11);
        EXPECT_NEAR(std::abs(v.EY + c * u), 0.0, 1e-15);
        EXPECT_NEAR(std::abs(v.U + u), 0.0, 1e-15);
    }
}

// The prompt comes once per run, from whichever call is first, and the answer is read from
// the terminal; end of input stops the run.
TEST_F(PlaneWave, DirectionAskedOnce) {
    narvel::comega.OMEGA = 1.0;
    {
        rt::TerminalRedirect term("45\n");
        const Wave a = at(0.0, 0.0);
        const Wave b = at(1.0, 2.0);
        EXPECT_EQ(test::count_of(term.output(), kPrompt), 1) << term.output();
        EXPECT_EQ(narvel::cinfrun.IFIRST, 100);
        EXPECT_NEAR(narvel::cinfrun.ANGLE, 45.0 / 180.0 * 3.141590118408203, 1e-16);
        EXPECT_NEAR(std::abs(a.U + 1.0), 0.0, 1e-15);
        EXPECT_NEAR(std::abs(b.EX), 1.0 / std::sqrt(2.0), 1e-6);
    }
    narvel::cinfrun = {};
    rt::TerminalRedirect term("");
    EXPECT_EQ(test::stop_status([] { at(0.0, 0.0); }), 1);
    EXPECT_NE(term.output().find("END OF TERMINAL INPUT"), std::string::npos) << term.output();
}

TEST_F(PlaneWave, FieldOfRandomDirections) {
    std::mt19937 gen(31);
    std::uniform_real_distribution<double> angle(0.0, 360.0), point(-5.0, 5.0), omega(0.1, 8.0);
    for (int k = 0; k < 40; ++k) {
        narvel::cinfrun = {};
        const std::string answer = std::to_string(angle(gen));
        const double deg = std::stod(answer), x = point(gen), y = point(gen), w = omega(gen);
        SCOPED_TRACE(answer + " at " + std::to_string(x) + "," + std::to_string(y));
        narvel::comega.OMEGA = w;
        rt::TerminalRedirect term(answer + "\n");
        const Wave v = at(x, y);
        const double a = narvel::cinfrun.ANGLE, c = std::cos(a), s = std::sin(a);
        EXPECT_NEAR(a, deg / 180 * 3.141590118408203, 1e-12);
        const zc u = std::exp(zc(0, w * (x * c + y * s)));
        EXPECT_NEAR(std::abs(v.U + u), 0.0, 1e-12);
        // Transverse, unit, divergence-free, curl = i OMEGA U.
        EXPECT_NEAR(std::abs(v.EX * c + v.EY * s), 0.0, 1e-15);
        EXPECT_NEAR(std::hypot(std::abs(v.EX), std::abs(v.EY)), 1.0, 1e-14);
        EXPECT_NEAR(std::abs(v.EXX + v.EYY), 0.0, 1e-14 * w);
        EXPECT_NEAR(std::abs((v.EYX - v.EXY) - zc(0, w) * v.U), 0.0, 1e-14 * w);
        // Derivatives against central differences.
        const double h = 1e-5;
        const Wave xp = at(x + h, y), xm = at(x - h, y), yp = at(x, y + h), ym = at(x, y - h);
        const double tol = 1e-8 * w * w * w + 1e-9;
        EXPECT_NEAR(std::abs(v.EXX - (xp.EX - xm.EX) / (2 * h)), 0.0, tol);
        EXPECT_NEAR(std::abs(v.EYX - (xp.EY - xm.EY) / (2 * h)), 0.0, tol);
        EXPECT_NEAR(std::abs(v.EXY - (yp.EX - ym.EX) / (2 * h)), 0.0, tol);
        EXPECT_NEAR(std::abs(v.EYY - (yp.EY - ym.EY) / (2 * h)), 0.0, tol);
        EXPECT_EQ(test::count_of(term.output(), kPrompt), 1);
    }
}

}  // namespace
