// Tests of the flow physics at a point: the gas constants, the inflow state, the functions of a
// flow state and the physical viscosity, against the gas relations, differentiation and
// hand-computed fields.
#include "bostra/flow/usertg2/usertg2.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/dbg.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"
#include "support/flow_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cmat;
using bostra::cmat1;
using bostra::cmat2;
using bostra::cmat21;
using Vec4 = std::array<double, 4>;
using Mat4 = rt::Arr2<double, 4, 4>;

using test::conservative;
using test::kGamma;
using test::set_gas;

// A field whose primitive variables are linear: value and x, y derivatives of rho, u, v, p at a
// point, and the conservative state with its derivatives by the product rule.
struct LinearField {
    // Brace initialisation fills these in order: each variable's value, then its x and y
    // derivative. {2, 0, 0, 0.3, 0, 1, ...} is density 2 with no gradient and u = 0.3 with du/dy =
    // 1.
    double r, rx, ry, u, ux, uy, v, vx, vy, p, px, py;
    Vec4 U() const { return conservative(r, u, v, p); }
    // dir 1 selects the x derivatives, and any other value the y derivatives.
    Vec4 D(int dir) const {
        const double dr = dir == 1 ? rx : ry, du = dir == 1 ? ux : uy, dv = dir == 1 ? vx : vy, dp = dir == 1 ? px : py;
        // The last component differentiates E = p/(GAMMA - 1) + rho (u^2 + v^2)/2. GAMMA is
        // constant, so the pressure term is just divided by GAMMA - 1, and the kinetic part yields
        // one term from the density and one from the velocities.
        return {dr, dr * u + r * du, dr * v + r * dv,
                dp / (kGamma - 1) + dr * (u * u + v * v) / 2 + r * (u * du + v * dv)};
    }
};

// Each test seeds its own generator with a fixed number, so its states do not depend on which
// other tests ran before it.
std::mt19937 rng_for(unsigned seed) { return std::mt19937(seed); }
double uniform(std::mt19937& g, double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); }

// A random physical state: density 0.3..3, speed up to 2.5, pressure 0.05..3.
Vec4 random_state(std::mt19937& g) {
    // Density and pressure stay well above zero, so convert neither stops on these states nor
    // floors their pressure. The difference quotients below rely on the same margin for their
    // shifted states.
    return conservative(uniform(g, 0.3, 3), uniform(g, -2.5, 2.5), uniform(g, -2.5, 2.5), uniform(g, 0.05, 3));
}

Vec4 primitive(const Vec4& U) {
    Vec4 W{};
    // convert ends the run on a density below kStateFloor, so only states with a sound density may
    // be passed here outside stop_status.
    bostra::convert(U, W);
    return W;
}

// The inviscid fluxes of U as functions of U.
std::array<Vec4, 2> fluxes(const Vec4& U) {
    Vec4 F{}, G{};
    // The primitive variables are recomputed from U on each call. When a quotient shifts one
    // component of U, the pressure and velocities therefore shift with it, and the quotient is the
    // full derivative in the conservative variables.
    const Vec4 W = primitive(U);
    bostra::fluxese(W, U, F, G);
    return {F, G};
}

double max_abs(const Mat4& A) {
    double m = 0;
    for (double a : A.a) m = std::max(m, std::fabs(a));
    return m;
}

Mat4 product(const Mat4& A, const Mat4& B) {
    Mat4 C;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            double s = 0;
            for (int k = 1; k <= 4; ++k) s += A(i, k) * B(k, j);
            C(i, j) = s;
        }
    return C;
}

// Largest |A - B| relative to the larger of the two.
double rel_diff(const Mat4& A, const Mat4& B) {
    double d = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) d = std::max(d, std::fabs(A(i, j) - B(i, j)));
    // The floor of 1e-300 keeps two zero matrices from giving 0/0; their difference comes out as
    // 0.
    return d / std::max({max_abs(A), max_abs(B), 1e-300});
}

// Central difference quotient of a vector function of one variable of a 4-vector.
template <class F>
Vec4 quotient(F f, Vec4 X, int j, double h) {
    // j counts from 1 like the matrix columns, hence the j - 1 below. The error falls with h
    // squared, and for an f that is linear in X only rounding is left.
    Vec4 Xp = X, Xm = X;
    Xp[static_cast<std::size_t>(j - 1)] += h;
    Xm[static_cast<std::size_t>(j - 1)] -= h;
    const Vec4 a = f(Xp), b = f(Xm);
    Vec4 d{};
    for (std::size_t i = 0; i < 4; ++i) d[i] = (a[i] - b[i]) / (2 * h);
    return d;
}

// The routines under test read their gas constants and trace switches from global blocks, so each
// test starts by setting these again. A test may change the Mach number or switch traces on
// without undoing it for the next one in this fixture.
class FlowPhysics : public ::testing::Test {
protected:
    void SetUp() override {
        // With the trace switches cleared, no trace registered by an earlier test can slip into
        // the terminal text, which some tests compare in full.
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        // Mach 2 is the base of the factor 4 in the expected values below: kGamma * 4 stands for
        // GAMMA RMACH^2.
        set_gas(2.0);
    }
};

// ---- Gas constants ----

TEST_F(FlowPhysics, MatconeDerivesTheConstantsOfTheWidenedGamma) {
    EXPECT_EQ(cmat.GAMMA, kGamma);
    EXPECT_EQ(rt::fmt::real(cmat.GAMMA), "1.399999976158142");
    const double g = kGamma;
    // Entry k - 1 holds the expected word k. Word 13, (7 - 5g)/2, would vanish for a decimal 1.4,
    // but with the widened GAMMA it is about 6e-8.
    const double want[26] = {g,
                             g - 1,
                             2 - g,
                             3 - g,
                             5 - g,
                             (g - 1) / 2,
                             (2 - g) / 2,
                             (3 - g) / 2,
                             (5 - g) / 2,
                             (g - 1) / 4,
                             (3 - 2 * g) / 2,
                             (7 - 3 * g) / 2,
                             (7 - 5 * g) / 2,
                             (5 * g - 3) / 2,
                             (5 - 3 * g) / 2,
                             (4 * g - 5) / 2,
                             (9 - 5 * g) / 4,
                             3 * (g - 1),
                             3 * (g - 1) / 2,
                             5 * (g - 1) / 2,
                             3 * (2 - g),
                             (3 + g) / 2 / (g - 1),
                             2 / (g - 1),
                             (1 + g) / (g - 1),
                             g / (g - 1),
                             2 * g - 1};
    // The tolerance is relative to each word. For word 13 it is only about 6e-23, which is
    // attainable because small multiples of a widened single-precision number are exact in double
    // precision.
    for (int k = 1; k <= 26; ++k) EXPECT_NEAR(cmat1.W(k), want[k - 1], 1e-15 * std::fabs(want[k - 1])) << "word " << k;
    // Words 19 and 22 are computed from words 18 and 2.
    EXPECT_EQ(cmat1.W(19), cmat1.W(18) / 2);
    EXPECT_EQ(cmat1.W(22), ((3 + g) / 2) / cmat1.W(2));
}

// The gas relations of known states: pressure, temperature, speed of sound and Mach number from
// the conservative variables.
TEST_F(FlowPhysics, ConvertGivesThePrimitiveStateOfKnownStates) {
    struct Case {
        double rho, u, v, p;
    };
    // The first state is the free stream at Mach 2, where T = 1. The last has speed 5 and little
    // pressure: its kinetic energy is 0.125 * 25 / 2 = 1.5625 against an internal energy of about
    // 0.025, so the pressure comes from a difference of nearly equal numbers.
    for (const Case c : {Case{1, 1, 0, 1 / (kGamma * 4)}, Case{2, 0.5, -0.25, 0.8}, Case{0.125, -3, 4, 0.01}}) {
        const Vec4 U = conservative(c.rho, c.u, c.v, c.p);
        const Vec4 W = primitive(U);
        EXPECT_EQ(W[0], c.rho);
        EXPECT_NEAR(W[1], c.u, 1e-15 * std::fabs(c.u));
        // For the case with v = 0 the tolerance is 0 too, so the velocity has to come back as
        // exactly 0.
        EXPECT_NEAR(W[2], c.v, 1e-15 * std::fabs(c.v));
        // This bound is looser than the one for the velocities because subtracting the kinetic
        // energy magnifies rounding, about 60 times in the last case.
        EXPECT_NEAR(W[3], c.p, 1e-13 * c.p);
        // T = GAMMA RMACH^2 p/rho, 1 in the free stream; c = sqrt(GAMMA p/rho).
        const double T = bostra::temperature(U);
        EXPECT_NEAR(T, kGamma * 4 * c.p / c.rho, 1e-13 * T);
        const double speed = std::sqrt(kGamma * W[3] / W[0]);
        EXPECT_NEAR(std::hypot(W[1], W[2]) / speed, std::hypot(c.u, c.v) / std::sqrt(kGamma * c.p / c.rho), 1e-13);
    }
}

TEST_F(FlowPhysics, InflowIsTheFreeStreamWithMachRmach) {
    for (double M : {0.5, 2.0, 3.0}) {
        set_gas(M);
        // The nines show that inflovec itself writes the zero derivatives.
        Vec4 U{}, DX{9, 9, 9, 9}, DY{9, 9, 9, 9};
        bostra::inflovec(0.3, -7, U, DX, DY);
        EXPECT_EQ(U[0], 1);
        EXPECT_EQ(U[1], 1);
        EXPECT_EQ(U[2], 0);
        // With rho = u = 1 and p = 1/(GAMMA M^2), the energy is p/(GAMMA - 1) plus the kinetic
        // part 1/2. At M = 2 that is about 0.446 + 0.5.
        EXPECT_NEAR(U[3], 1 / (kGamma * (kGamma - 1) * M * M) + 0.5, 1e-15);
        EXPECT_EQ(DX, Vec4{});
        EXPECT_EQ(DY, Vec4{});
        const Vec4 W = primitive(U);
        EXPECT_NEAR(W[3], 1 / (kGamma * M * M), 1e-15);
        // The speed is 1, so the Mach number is simply the reciprocal of the speed of sound.
        EXPECT_NEAR(1 / std::sqrt(kGamma * W[3] / W[0]), M, 1e-14);  // Mach number
        EXPECT_NEAR(bostra::temperature(U), 1, 1e-14);
    }
    // The loop leaves the gas at Mach 3, while the factor 4 below needs Mach 2 again.
    set_gas(2.0);
    Vec4 U{}, D{};
    bostra::inflovec(0, 0, U, D, D);
    // With GAMMA the widened single-precision 1.4, not the decimal one.
    EXPECT_NEAR(U[3], 1 / (kGamma * (kGamma - 1) * 4) + 0.5, 1e-15);
    // The two values differ by about 3.4e-8, far above the 1e-15 of the previous check, so the
    // pair of checks tells which GAMMA was used.
    EXPECT_GT(std::fabs(U[3] - (1 / (1.4 * 0.4 * 4) + 0.5)), 1e-8);
}

// Below the shock line (the line included) the state of RO21, RMACH21, THETA21 and ANGLE.
TEST_F(FlowPhysics, InflowBelowAnImpingingShock) {
    bostra::cshock.IMPSHOCK = 1;
    const double angle = -0.2;
    // The values are positional: the coefficients 1, -1, -0.5 of the line, then RO21 = 1.7,
    // RMACH21 = 0.8, THETA21 = 1.3, and the cosine and sine of the angle.
    bostra::cshockr = {1, -1, -0.5, 1.7, 0.8, 1.3, std::cos(angle), std::sin(angle)};
    struct Case {
        double x, y;
        // True where x - y - 0.5 is zero or negative. The points below give -0.5, 0, 2.5 and 0.5,
        // so it is the sign of this expression that decides, not which point has the smaller y.
        bool below;
    };
    // The line x - y - 0.5 = 0: (1, 0.5) lies on it.
    for (const Case c : {Case{0, 0, true}, Case{1, 0.5, true}, Case{3, 0, false}, Case{2, 1, false}}) {
        Vec4 U{}, D{};
        bostra::inflovec(c.x, c.y, U, D, D);
        const bool below = c.below;
        if (below) {
            // RMACH21 and THETA21 are ratios to the free stream, whose speed is 1. Speed scales as
            // the Mach number times the root of the temperature, which gives 0.8 * sqrt(1.3),
            // about 0.912.
            const double speed = 0.8 * std::sqrt(1.3);
            const Vec4 W = primitive(U);
            EXPECT_NEAR(W[0], 1.7, 1e-15);
            EXPECT_NEAR(W[1], speed * std::cos(angle), 1e-14);
            EXPECT_NEAR(W[2], speed * std::sin(angle), 1e-14);
            // This is the gas relation p = rho T/(GAMMA RMACH^2) with T = 1.3 and rho = 1.7, about
            // 0.395.
            EXPECT_NEAR(W[3], 1.3 * 1.7 / (kGamma * 4), 1e-13);
            EXPECT_NEAR(bostra::temperature(U), 1.3, 1e-13);  // THETA21 relative to the free stream
        } else {
            EXPECT_EQ(U[0], 1);
            EXPECT_EQ(U[1], 1);
        }
    }
}

TEST_F(FlowPhysics, SolwallGivesTheWallTemperatureAndZeroHeatFlux) {
    // Code 1 returns the ratio of the two temperatures, 450/300 = 1.5.
    cmat2.THETABOD = 450;
    cmat2.THETAINF = 300;
    double TW = -1, QW = -1;
    bostra::solwall(1, TW, QW);
    EXPECT_EQ(TW, 1.5);
    // The starting value -1 survives, so code 1 leaves the heat flux alone.
    EXPECT_EQ(QW, -1);
    bostra::solwall(2, TW, QW);
    EXPECT_EQ(QW, 0);
    // Code 3 sets neither result, and the caller's values stay as they were.
    TW = QW = -3;
    bostra::solwall(3, TW, QW);
    EXPECT_EQ(TW, -3);
    EXPECT_EQ(QW, -3);
}

// ---- State at a point ----

TEST_F(FlowPhysics, SolevalSumsTheCoefficientsOfEveryComponent) {
    rt::Arr2<double, bostra::kMaxElementDofs, 4> UEL;
    // Each coefficient carries its own indices: component 3 of function 2 is 302. A swapped index
    // or a wrong leading dimension therefore changes the sums.
    for (int i = 1; i <= 4; ++i)
        for (int l = 1; l <= bostra::kMaxElementDofs; ++l) UEL(l, i) = 100 * i + l;
    rt::Arr1<double, bostra::kMaxElementDofs> V, VX, VY;
    Vec4 C{}, CX{}, CY{};
    // With a single shape value of 1, the sum picks the first coefficient of each component.
    V(1) = 1;
    bostra::soleval1(4, 4, UEL.view(), V.view(), C);
    EXPECT_EQ(C, (Vec4{101, 201, 301, 401}));
    // With no functions to sum, the result must still be written as zeros, not left at 7.
    C = {7, 7, 7, 7};
    bostra::soleval1(4, 0, UEL.view(), V.view(), C);
    EXPECT_EQ(C, Vec4{});
    // Shape values of 9 functions, the leading dimension kMaxElementDofs between the columns.
    V = {};
    // VX picks function 3 alone and VY picks function 9 with weight -2. For component 1 this gives
    // CX = 103 and CY = -218, and the value sum is 0.5 * (100 * 45 + 285) = 2392.5. All of these
    // are exact in double precision, which allows the equality checks.
    for (int l = 1; l <= 9; ++l) V(l) = 0.5 * l, VX(l) = l == 3 ? 1 : 0, VY(l) = l == 9 ? -2 : 0;
    C = CX = CY = {};
    bostra::solevalu(2, 9, UEL.view(), V.view(), VX.view(), VY.view(), C, CX, CY);
    for (int i = 1; i <= 2; ++i) {
        double s = 0;
        for (int l = 1; l <= 9; ++l) s += 0.5 * l * (100 * i + l);
        EXPECT_EQ(C[static_cast<std::size_t>(i - 1)], s);
        EXPECT_EQ(CX[static_cast<std::size_t>(i - 1)], 100 * i + 3);
        EXPECT_EQ(CY[static_cast<std::size_t>(i - 1)], -2 * (100 * i + 9));
    }
    EXPECT_EQ(C[2], 0);  // components beyond NREQNS are left alone
}

// convert stops on a density below the single-precision 1.0E-30 (the threshold itself passes)
// and floors a pressure below it with a warning.
TEST_F(FlowPhysics, ConvertStopsOnANegativeDensity) {
    EXPECT_EQ(bostra::kStateFloor, 1.0000000031710769e-30);
    struct Case {
        double rho;
        bool stops;
    };
    // The NaN case constrains how the check is written: a NaN compares false with everything, so a
    // plain "density < floor" would let it through.
    const Case cases[] = {{bostra::kStateFloor, false},
                          {std::nextafter(bostra::kStateFloor, 0.0), true},
                          {1.0e-30, true},  // the double 1.0E-30 lies below the widened threshold
                          {0.0, true},
                          {-0.5, true},
                          {std::numeric_limits<double>::quiet_NaN(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rho);
        test::Project p("case1");
        rt::TerminalRedirect term;
        // Zero momenta and energy 1 give a pressure of about 0.4, so only the density can cause a
        // message here.
        const Vec4 U{c.rho, 0, 0, 1};
        Vec4 W{};
        // stop_status gives -1 when the call returns normally and the stop code when the run ends.
        const int status = test::stop_status([&] { bostra::convert(U, W); });
        // The termination text goes through the program's own units, so it is flushed before the
        // error file is read back.
        rt::units().flush_all();
        const std::string err = test::read_file("decks/case1.err");
        if (!c.stops) {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(W[0], c.rho);
            // The search is for NEGATIVE alone, which also rules out the pressure warning.
            EXPECT_FALSE(test::has(term.output(), "NEGATIVE")) << term.output();
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(test::has(term.output(), rt::fmt::free("NEGATIVE DENSITY!", c.rho))) << term.output();
        EXPECT_TRUE(test::in_order(err, {"RUN TERMINATED WITHOUT COMPLETION", "TERMINATION OCCURED IN ROUTINE--CONVERT"}))
            << err;
    }
}

TEST_F(FlowPhysics, ConvertFloorsANegativePressureAndGoesOn) {
    // Both states have u = 1, v = -0.5 and kinetic energy 2 * 1.25 / 2 = 1.25. The first is left
    // with a pressure of exactly 0, the second with about -0.1.
    for (const Vec4 U : {Vec4{2, 2, -1, 1.25}, Vec4{2, 2, -1, 1.0}}) {
        rt::TerminalRedirect term;
        Vec4 W{};
        EXPECT_EQ(test::stop_status([&] { bostra::convert(U, W); }), -1);
        const double p = (kGamma - 1) * (U[3] - 1.25);
        // The warning shows the pressure as computed, before it is floored, and appears for a zero
        // pressure as well.
        EXPECT_EQ(term.output(), rt::fmt::free("NEGATIVE PRESSURE! ", p) + "\n");
        EXPECT_EQ(W[3], bostra::kStateFloor);
        EXPECT_EQ(W[1], 1);
        EXPECT_EQ(W[2], -0.5);
    }
}

// ---- Fluxes and their Jacobians ----

TEST_F(FlowPhysics, FluxesAreTheJacobiansTimesTheState) {
    auto g = rng_for(5);
    for (int n = 0; n < 50; ++n) {
        const Vec4 U = random_state(g);
        const auto [F, G] = fluxes(U);
        // The flux of a state moving with (u, v): F(1) = m, F(2) = m u + p, ...
        const Vec4 W = primitive(U);
        EXPECT_NEAR(F[1], U[1] * W[1] + W[3], 1e-14 * (std::fabs(F[1]) + 1));
        EXPECT_NEAR(G[3], (U[3] + W[3]) * W[2], 1e-14 * (std::fabs(G[3]) + 1));
        Mat4 A, B;
        bostra::jacobmat(W, A.view(), B.view());
        // The inviscid fluxes of a perfect gas are homogeneous of degree one in U, so the Jacobian
        // times the state returns the flux itself with no remainder.
        for (int i = 1; i <= 4; ++i) {
            double au = 0, bu = 0;
            for (int j = 1; j <= 4; ++j) au += A(i, j) * U[static_cast<std::size_t>(j - 1)];
            for (int j = 1; j <= 4; ++j) bu += B(i, j) * U[static_cast<std::size_t>(j - 1)];
            // The terms of a row can be large and cancel, so the tolerance grows with the entries
            // of A.
            const double scale = 1 + max_abs(A) * 10;
            EXPECT_NEAR(au, F[static_cast<std::size_t>(i - 1)], 1e-13 * scale);
            EXPECT_NEAR(bu, G[static_cast<std::size_t>(i - 1)], 1e-13 * scale);
        }
    }
}

TEST_F(FlowPhysics, JacobmatIsTheDerivativeOfTheFluxes) {
    auto g = rng_for(11);
    for (int n = 0; n < 50; ++n) {
        const Vec4 U = random_state(g);
        Mat4 A, B, QA, QB;
        const Vec4 W = primitive(U);
        bostra::jacobmat(W, A.view(), B.view());
        for (int j = 1; j <= 4; ++j) {
            // The step grows with components larger than 1. It stays small enough that the shifted
            // states keep a positive density and pressure, so convert never floors a value inside
            // a quotient.
            const double h = 1e-5 * std::max(1.0, std::fabs(U[static_cast<std::size_t>(j - 1)]));
            const Vec4 dF = quotient([](const Vec4& X) { return fluxes(X)[0]; }, U, j, h);
            const Vec4 dG = quotient([](const Vec4& X) { return fluxes(X)[1]; }, U, j, h);
            for (int i = 1; i <= 4; ++i) {
                QA(i, j) = dF[static_cast<std::size_t>(i - 1)];
                QB(i, j) = dG[static_cast<std::size_t>(i - 1)];
            }
        }
        EXPECT_LT(rel_diff(A, QA), 1e-7);
        EXPECT_LT(rel_diff(B, QB), 1e-7);
    }
}

TEST_F(FlowPhysics, JacprodGivesTheProductsOfTheJacobians) {
    auto g = rng_for(23);
    for (int n = 0; n < 100; ++n) {
        const Vec4 U = random_state(g);
        const Vec4 W = primitive(U);
        Mat4 A, B, AA, AB, BA, BB;
        bostra::jacobmat(W, A.view(), B.view());
        // The fill of 99 exposes any entry that jacprod does not write.
        AA.fill(99), AB.fill(99), BA.fill(99), BB.fill(99);
        bostra::jacprod(W, AA.view(), AB.view(), BA.view(), BB.view());
        EXPECT_LT(rel_diff(AA, product(A, A)), 1e-13);
        // A and B do not commute in general, so the order of the factors separates AB from BA.
        EXPECT_LT(rel_diff(AB, product(A, B)), 1e-13);
        EXPECT_LT(rel_diff(BA, product(B, A)), 1e-13);
        EXPECT_LT(rel_diff(BB, product(B, B)), 1e-13);
    }
}

// ---- Symmetrising matrix ----

// True when the symmetric S is positive definite (its Cholesky factor exists).
bool positive_definite(const Mat4& S) {
    // Only the lower triangle of S is read, so the symmetry of S has to be checked separately. S
    // counts from 1 and L from 0.
    double L[4][4] = {};
    for (int j = 0; j < 4; ++j) {
        double d = S(j + 1, j + 1);
        for (int k = 0; k < j; ++k) d -= L[j][k] * L[j][k];
        // Written this way round, the test also rejects a NaN pivot.
        if (!(d > 0)) return false;
        L[j][j] = std::sqrt(d);
        for (int i = j + 1; i < 4; ++i) {
            double s = S(i + 1, j + 1);
            for (int k = 0; k < j; ++k) s -= L[i][k] * L[j][k];
            L[i][j] = s / L[j][j];
        }
    }
    return true;
}

double asymmetry(const Mat4& M) {
    double d = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) d = std::max(d, std::fabs(M(i, j) - M(j, i)));
    // An exactly symmetric matrix gives 0, and the floor keeps this true for a zero matrix.
    return d / std::max(max_abs(M), 1e-300);
}

TEST_F(FlowPhysics, SymmetreSymmetrisesTheJacobians) {
    auto g = rng_for(31);
    for (int n = 0; n < 50; ++n) {
        const Vec4 U = random_state(g);
        Mat4 S, SX, SY, A, B;
        // The fives show that symmetre writes the zeros of SX and SY itself, even though the
        // second and third vectors passed to it are not zero.
        SX.fill(5), SY.fill(5);
        bostra::symmetre(U, U, U, S.view(), SX.view(), SY.view());
        EXPECT_EQ(asymmetry(S), 0);
        EXPECT_TRUE(positive_definite(S));
        EXPECT_EQ(max_abs(SX), 0);
        EXPECT_EQ(max_abs(SY), 0);
        const Vec4 W = primitive(U);
        bostra::jacobmat(W, A.view(), B.view());
        // One and the same S has to make both products symmetric; that is what lets it symmetrise
        // the system in x and y together.
        EXPECT_LT(asymmetry(product(S, A)), 1e-12);
        EXPECT_LT(asymmetry(product(S, B)), 1e-12);
    }
}

TEST_F(FlowPhysics, SymmetreStopsOnADensityBelowTheFloor) {
    for (double rho : {0.0, -1.0, 1e-31}) {
        test::Project p("case1");
        rt::TerminalRedirect term;
        Mat4 S, SX, SY;
        const Vec4 U{rho, 0, 0, 1};
        EXPECT_EQ(test::stop_status([&] { bostra::symmetre(U, U, U, S.view(), SX.view(), SY.view()); }), 1);
        rt::units().flush_all();
        // The message spells the routine SYMMETR while the termination line has SYMMETRE, and both
        // texts are matched literally.
        EXPECT_TRUE(test::has(term.output(), rt::fmt::free("DENSITY IN SYMMETR = ", rho))) << term.output();
        EXPECT_TRUE(test::has(test::read_file("decks/case1.err"), "TERMINATION OCCURED IN ROUTINE--SYMMETRE"));
    }
}

TEST_F(FlowPhysics, SymmetreGoesOnWithATinyInternalEnergy) {
    rt::TerminalRedirect term;
    // The kinetic energy is 2 * 1.25 / 2 = 1.25, so nothing remains as internal energy and the
    // warning prints 0.
    const Vec4 U{2, 2, -1, 1.25};  // E equals the kinetic energy density
    Mat4 S, SX, SY;
    EXPECT_EQ(test::stop_status([&] { bostra::symmetre(U, U, U, S.view(), SX.view(), SY.view()); }), -1);
    EXPECT_EQ(term.output(), rt::fmt::free("!!! INTERNAL ENERGY IN SYMMETR = ", 0.0) + "\n");
    // The expected entries follow from an internal energy of 1e-15 in place of the 0, which makes
    // them large but finite, about 2e30.
    const double e = 1.0e-15;
    EXPECT_NEAR(S(4, 4), 2 / (e * e), 1e-8 * S(4, 4));
    // S(2,4) is negative, so the tolerance is taken from S(4,4) to stay positive.
    EXPECT_NEAR(S(2, 4), -2 / (e * e), 1e-8 * S(4, 4));
}

// ---- Physical viscosity ----

TEST_F(FlowPhysics, SutherlandsLaw) {
    struct Case {
        double THETAINF, T, mu;
    };
    const Case cases[] = {
        {300, 1, 1}, {300, 2, 1.6333170720365324}, {300, 0.2, 0.22548414620331056},  // linear below T1 = 0.4
        {100, 1, 1}, {100, 1.2, 1.2},              {100, 2, 1.9156691819950664},     // Sutherland above T1 = 1.2
    };
    for (const Case& c : cases) {
        // With a Reynolds number of 1, RMU is the viscosity relative to the free stream, hence 1
        // at T = 1 for both values of THETAINF.
        set_gas(2, 1, c.THETAINF);
        double RMU = 0, RLAM = 0;
        bostra::getvisc(c.T, RMU, RLAM);
        EXPECT_NEAR(RMU, c.mu, 1e-15) << c.THETAINF << " " << c.T;
    }
    // Continuous at T1 on both branches; T1 itself takes the linear side.
    for (double THETAINF : {300.0, 100.0, 200.0, 60.0}) {
        set_gas(2, 1, THETAINF);
        const double T1 = cmat21.W(4);
        double at = 0, above = 0, unused = 0;
        bostra::getvisc(T1, at, unused);
        // The next double above T1 is the first temperature to take the Sutherland side, so the
        // pair straddles the switch as closely as possible.
        bostra::getvisc(std::nextafter(T1, 2 * T1), above, unused);
        EXPECT_NEAR(at, above, 1e-14) << THETAINF;
        bostra::getvisc(T1 * 0.5, at, unused);
        // On the linear side half the temperature gives half the viscosity at T1. For THETAINF =
        // 300 that is half of about 0.451, the 0.2255 of the table above; below 120 the viscosity
        // at T1 is T1 itself.
        EXPECT_NEAR(at, 0.5 * (THETAINF >= 120 ? T1 * std::sqrt(T1) * (1 + cmat21.W(3)) / (T1 + cmat21.W(3)) : T1),
                    1e-15);
    }
}

// At THETAINF = 120 both laws describe the same curve; the first branch's arithmetic decides the
// last bits.
TEST_F(FlowPhysics, ThetainfOf120TakesTheSutherlandBranch) {
    set_gas(2, 1, 120);
    const double S = cmat21.W(3), T1 = cmat21.W(4);
    int differ = 0;
    // T1 is 1 here, so starting at 1.01 keeps the scan clear of the linear law.
    for (double T = 1.01; T < 4; T += 0.0173) {
        const double first = std::pow(T, 1.5) * (1 + S) / (S + T);
        const double second = std::pow(T, 1.5) * ((T1 + S) / (S + T)) / std::sqrt(T1);
        // Where both formulas round to the same bits, the result cannot show which one ran.
        if (first == second) continue;
        ++differ;
        double RMU = 0, RLAM = 0;
        bostra::getvisc(T, RMU, RLAM);
        EXPECT_EQ(RMU, first) << T;
    }
    // This guards against a scan in which every temperature was skipped and nothing was compared.
    EXPECT_GT(differ, 0);
}

TEST_F(FlowPhysics, ViscosityScalesWithTheReynoldsNumber) {
    for (double REYNOLD : {1.0, 1000.0, 2.5e6}) {
        set_gas(2, REYNOLD);
        double RMU = 0, RLAM = 0;
        bostra::getvisc(1, RMU, RLAM);
        EXPECT_NEAR(RMU, 1 / REYNOLD, 1e-16 / REYNOLD);
        // The factor is -2/3 in single precision, widened. It differs from the double -2/3 by
        // about 2e-8, so the equality depends on using exactly this constant.
        EXPECT_EQ(RLAM, -0.6666666865348816 * RMU);
    }
    set_gas(2, 1000);
    double RMU = 0, RLAM = 0;
    bostra::getvisc(1, RMU, RLAM);
    EXPECT_EQ(RMU, 0.001);
    EXPECT_EQ(RLAM, -0.0006666666865348816);
}

TEST_F(FlowPhysics, StressesOfLinearVelocityFields) {
    const double RMU = 0.01, RLAM = -0.6666666865348816 * RMU;
    // Pure shear: du/dy = 1 and nothing else changes.
    {
        // The fields give u = 0.3 with du/dy = 1 and v = 0.1 at density 2, so the only stress is
        // XY = RMU * 1 = 0.01.
        const LinearField f{2, 0, 0, 0.3, 0, 1, 0.1, 0, 0, 0.5, 0, 0};
        double XX = 9, YY = 9, XY = 9;
        const Vec4 U = f.U(), UX = f.D(1), UY = f.D(2);
        bostra::stresses(U, UX, UY, RLAM, RMU, XX, YY, XY);
        EXPECT_NEAR(XY, RMU, 1e-17);
        EXPECT_NEAR(XX, 0, 1e-17);
        EXPECT_NEAR(YY, 0, 1e-17);
    }
    // Every gradient at once, with a density gradient that the momenta carry.
    const LinearField f{1.5, 0.4, -0.7, 0.3, 0.2, -1.1, -0.6, 0.9, 0.35, 0.8, 0.1, 0.2};
    double XX = 0, YY = 0, XY = 0;
    // The density gradient has to be removed from the momentum gradient to recover du/dx: UX(2) =
    // 0.4 * 0.3 + 1.5 * 0.2 = 0.42, and (0.42 - 0.3 * 0.4)/1.5 = 0.2.
    const Vec4 U = f.U(), UX = f.D(1), UY = f.D(2);
    bostra::stresses(U, UX, UY, RLAM, RMU, XX, YY, XY);
    const double div = f.ux + f.vy;
    EXPECT_NEAR(XX, RLAM * div + 2 * RMU * f.ux, 1e-16);
    EXPECT_NEAR(YY, RLAM * div + 2 * RMU * f.vy, 1e-16);
    EXPECT_NEAR(XY, RMU * (f.uy + f.vx), 1e-16);
}

TEST_F(FlowPhysics, HeatfluxIsTheDirectionalDerivativeOfTheTemperature) {
    const LinearField f{1.5, 0.4, -0.7, 0.3, 0.2, -1.1, -0.6, 0.9, 0.35, 0.8, 0.1, 0.2};
    // T = GAMMA RMACH^2 p/rho.
    const double k = kGamma * 4;
    // The quotient rule for p/rho gives Tx of about -0.423 and Ty of about 2.140.
    const double Tx = k * (f.px * f.r - f.p * f.rx) / (f.r * f.r), Ty = k * (f.py * f.r - f.p * f.ry) / (f.r * f.r);
    for (const auto& [xn, yn] : {std::pair{1.0, 0.0}, std::pair{0.0, -1.0}, std::pair{0.6, 0.8}}) {
        double QN = 0;
        const Vec4 U = f.U(), UX = f.D(1), UY = f.D(2);
        bostra::heatflux(U, UX, UY, xn, yn, 2.5, QN);
        // The flux has the sign of the temperature gradient along the normal, without the minus of
        // Fourier's law. For the normal (0.6, 0.8) it is about 3.65.
        EXPECT_NEAR(QN, 2.5 * (xn * Tx + yn * Ty), 1e-13);
    }
}

// The viscous fluxes FV and GV of a state and its gradients at the viscosity RMU, RLAM.
std::array<Vec4, 2> viscous_fluxes(const Vec4& U, const Vec4& UX, const Vec4& UY, double RMU, double RLAM) {
    // The viscosity comes in as an argument and is not recomputed from U, so a caller that
    // differences in U gets the derivative at frozen viscosity.
    double XX = 0, YY = 0, XY = 0, T = 0, TX = 0, TY = 0;
    bostra::stresses(U, UX, UY, RLAM, RMU, XX, YY, XY);
    bostra::temperature(U, UX, UY, T, TX, TY);
    const double k = RMU / cmat21.W(1);
    const double u = U[1] / U[0], v = U[2] / U[0];
    // The first component is 0 because mass has no viscous flux. The energy component adds the
    // work of the stresses to the heat conduction k TX or k TY.
    return {Vec4{0, XX, XY, u * XX + v * XY + k * TX}, Vec4{0, XY, YY, u * XY + v * YY + k * TY}};
}

Mat4 block(rt::farr3<double> R, int k) {
    // Copying one layer into a Mat4 lets rel_diff compare the blocks of both viscrr and viscpp.
    Mat4 M;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) M(i, j) = R(i, j, k);
    return M;
}

TEST_F(FlowPhysics, ViscrrIsTheDerivativeOfTheViscousFluxesInTheGradients) {
    auto g = rng_for(41);
    for (int n = 0; n < 30; ++n) {
        const Vec4 U = random_state(g);
        Vec4 UX{}, UY{};
        for (auto& d : UX) d = uniform(g, -1, 1);
        for (auto& d : UY) d = uniform(g, -1, 1);
        double RMU = 0, RLAM = 0;
        bostra::getvisc(bostra::temperature(U), RMU, RLAM);
        rt::Arr3<double, 4, 4, 4> RR;
        RR.fill(7);
        bostra::viscrr(U, RR.view());
        for (int k = 1; k <= 4; ++k) {
            // Blocks 1 to 4 are FV by x, GV by x, FV by y and GV by y derivatives; k = 2 gives
            // flux 1 and dir 0.
            const int flux = (k - 1) % 2, dir = (k - 1) / 2;  // FV/GV, x/y
            Mat4 Q;
            for (int j = 1; j <= 4; ++j) {
                // The viscous fluxes are linear in the gradients, so the large step of 1e-3 causes
                // no truncation error and keeps rounding small.
                const Vec4 d = quotient(
                    [&](const Vec4& D) {
                        return dir == 0 ? viscous_fluxes(U, D, UY, RMU, RLAM)[static_cast<std::size_t>(flux)]
                                        : viscous_fluxes(U, UX, D, RMU, RLAM)[static_cast<std::size_t>(flux)];
                    },
                    dir == 0 ? UX : UY, j, 1e-3);
                for (int i = 1; i <= 4; ++i) Q(i, j) = d[static_cast<std::size_t>(i - 1)];
            }
            EXPECT_LT(rel_diff(block(RR.view(), k), Q), 1e-6) << "block " << k;
        }
    }
}

TEST_F(FlowPhysics, ViscrrOfAStateAtRest) {
    const Vec4 U = conservative(1.6, 0, 0, 0.9);
    double RMU = 0, RLAM = 0;
    bostra::getvisc(bostra::temperature(U), RMU, RLAM);
    // These are the kinematic viscosity and the factor of heat conduction, the only coefficients
    // left when the velocity is zero.
    const double nu = RMU / 1.6, kappa = kGamma * RMU / cmat2.PRNUM / 1.6;
    rt::Arr3<double, 4, 4, 4> RR;
    bostra::viscrr(U, RR.view());
    // At rest the temperature gradient is proportional to E_x - (E/rho) rho_x. This puts kappa in
    // the energy column and -kappa E/rho in the density column of row 4.
    const double row2[4] = {0, 4.0 / 3.0 * nu, 0, 0}, row4[4] = {-kappa * U[3] / 1.6, 0, 0, kappa};
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(RR(1, j, 1), 0);
        EXPECT_NEAR(RR(2, j, 1), row2[j - 1], 1e-15 * nu);
        EXPECT_NEAR(RR(4, j, 1), row4[j - 1], 1e-14 * kappa);
    }
}

TEST_F(FlowPhysics, ViscppIsTheDerivativeOfTheViscousFluxesInTheState) {
    auto g = rng_for(43);
    for (int n = 0; n < 30; ++n) {
        const Vec4 U = random_state(g);
        rt::Arr1<double, 8> DU;
        for (int i = 1; i <= 8; ++i) DU(i) = uniform(g, -1, 1);
        // DU holds the four x derivatives first and the four y derivatives after them.
        const Vec4 UX{DU(1), DU(2), DU(3), DU(4)}, UY{DU(5), DU(6), DU(7), DU(8)};
        double RMU = 0, RLAM = 0;
        bostra::getvisc(bostra::temperature(U), RMU, RLAM);
        rt::Arr3<double, 4, 4, 2> PP;
        PP.fill(7);
        bostra::viscpp(U, DU.view(), PP.view());
        for (int k = 1; k <= 2; ++k) {
            Mat4 Q;
            for (int j = 1; j <= 4; ++j) {
                const double h = 1e-6 * std::max(1.0, std::fabs(U[static_cast<std::size_t>(j - 1)]));
                // Only the state is shifted, while the gradients and the viscosity stay fixed:
                // viscpp is the derivative with RMU and RLAM held constant. Its first block
                // belongs to FV and its second to GV.
                const Vec4 d = quotient(
                    [&](const Vec4& X) { return viscous_fluxes(X, UX, UY, RMU, RLAM)[static_cast<std::size_t>(k - 1)]; },
                    U, j, h);
                for (int i = 1; i <= 4; ++i) Q(i, j) = d[static_cast<std::size_t>(i - 1)];
            }
            EXPECT_LT(rel_diff(block(PP.view(), k), Q), 1e-6) << "block " << k;
        }
    }
}

// The traces of the routines that register, printed while their switches are on.
TEST_F(FlowPhysics, TracesPrintTheirValues) {
    test::Project p("case1");  // the program's profile: where the traces print
    // NRBREAKS is the number of registered names. The name in place k is paired with the switch
    // IPRINT(12 + k), so the three routines use switches 13 to 15.
    gutil::cdbg1.NRBREAKS = 3;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("INFLOVEC");
    gutil::cdbg1.LPRNAME(2) = rt::Text8("STRESSES");
    // The name has seven letters in a field of eight, hence the blank before the colon in the
    // expected SOLWALL text.
    gutil::cdbg1.LPRNAME(3) = rt::Text8("SOLWALL");
    for (int k = 1; k <= 3; ++k) gutil::cdbg.IPRINT(12 + k) = 1;
    rt::TerminalRedirect term;
    Vec4 U{}, D{};
    // This call comes first because it fills U; stresses needs a state with a non-zero density.
    bostra::inflovec(0.5, 0.25, U, D, D);
    double a = 0, b = 0, c = 0;
    bostra::stresses(U, D, D, -1, 1, a, b, c);
    bostra::solwall(1, a, b);
    EXPECT_TRUE(test::in_order(term.output(), {"INFLOVEC:IMPSHOCK", "INFLOVEC:XCOORD", "INFLOVEC:YCOORD",
                                               "INFLOVEC:CVECT", "STRESSES:RMU", "STRESSES:TAUXY",
                                               "SOLWALL :THETABOD"}))
        << term.output();
}

}  // namespace
