// The artificial viscosity against its models written out at hand-made points: which codes act
// and name themselves (once in the run), the element length along the gradient, the three-digit
// codes' lengths, shapes and tip blend; the natural shape against the physical viscosity and
// difference quotients; the viscous fluxes against their definition.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/flowcoef_blocks.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/dbg.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"
#include "support/flow_state.hpp"

namespace {

using Vec4 = std::array<double, 4>;
using Mat4 = rt::Arr2<double, 4, 4>;
using test::kGamma;

// A point: the state from its primitive variables and their x and y derivatives, and an
// axis-parallel rectangle of sides a, b as the element (J = diag(a/2, b/2)).
struct AvPoint {
    double r, u, v, p;
    std::array<double, 4> dx, dy;  // d(rho, u, v, p)/dx and /dy
    double a = 1, b = 1;
    Vec4 U() const { return test::conservative(r, u, v, p); }
    Vec4 D(const std::array<double, 4>& d) const {
        return {d[0], d[0] * u + r * d[1], d[0] * v + r * d[2],
                d[3] / (kGamma - 1) + d[0] * (u * u + v * v) / 2 + r * (u * d[1] + v * d[2])};
    }
    Vec4 W() const { return {r, u, v, p}; }
    // The gradient of q^2/2 and its direction.
    double gx() const { return u * dx[1] + v * dx[2]; }
    double gy() const { return u * dy[1] + v * dy[2]; }
    double gn() const { return std::hypot(gx(), gy()); }
    double rx() const { return gx() / gn(); }
    double ry() const { return gy() / gn(); }
    double Dr() const { return std::hypot(dx[1] * rx() + dx[2] * ry(), dy[1] * rx() + dy[2] * ry()); }
};

struct AvResult {
    std::array<Mat4, 4> avv;  // AVV11, AVV12, AVV21, AVV22
    std::string said;
    bool zero() const {
        for (const Mat4& m : avv)
            for (double x : m.a)
                if (x != 0) return false;
        return true;
    }
    // The scalar tensor of the models that give AV times the identity.
    double av(int k) const {
        const Mat4& m = avv[static_cast<std::size_t>(k)];
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) EXPECT_EQ(m(i, j), i == j ? m(1, 1) : 0.0) << "block " << k;
        return m(1, 1);
    }
};

constexpr double kDT = 0.01, kH = 0.5, kVisc = 3.0;

AvResult run_artvisc(const AvPoint& P, int IVISCFL, double XA = 5, double YA = 5, double DH = kH) {
    const Vec4 U = P.U(), UX = P.D(P.dx), UY = P.D(P.dy), W = P.W();
    AvResult r;
    for (Mat4& m : r.avv) m.fill(std::numeric_limits<double>::quiet_NaN());
    rt::TerminalRedirect term;
    bostra::artvisc(IVISCFL, kVisc, kDT, DH, XA, YA, P.a / 2, 0, 0, P.b / 2, 2 / P.a, 0, 0, 2 / P.b, U, UX, UY, W,
                    r.avv[0].view(), r.avv[1].view(), r.avv[2].view(), r.avv[3].view());
    r.said = term.output();
    return r;
}

struct Artvisc : ::testing::Test {
    void SetUp() override {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        test::set_gas(2.0);
        bostra::ctip = {};
        bostra::cartvlab = {};
    }
};

// A point with every velocity gradient non-zero, on a 0.6 x 0.2 rectangle.
const AvPoint kShear{1.2, 0.8, 0.3, 0.5, {0.1, 0.2, -0.3, 0.05}, {-0.2, 0.4, -0.1, 0.02}, 0.6, 0.2};

TEST_F(Artvisc, NoGradientOfTheSpeedGivesZerosAndNoLabel) {
    const AvPoint uniform{1.2, 0.8, 0.3, 0.5, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const AvPoint rest{1.2, 0, 0, 0.5, {0.3, 0.2, -0.3, 0.1}, {0.1, 0.4, -0.1, 0.02}};
    for (const AvPoint& P : {uniform, rest})
        for (int code : {0, 1, 2, 3, 4, 7, 8, 111, 130, 212, 345, 999}) {
            const AvResult r = run_artvisc(P, code);
            EXPECT_TRUE(r.zero()) << code;
            EXPECT_EQ(r.said, "") << code;
        }
    // Codes that name no model, at a point where every model acts.
    for (int code : {5, 6, 9, 100, -1, -212, 1000, 5212}) {
        const AvResult r = run_artvisc(kShear, code);
        EXPECT_TRUE(r.zero()) << code;
        EXPECT_EQ(r.said, "") << code;
    }
    EXPECT_FALSE(bostra::cartvlab.LABEL);
}

// u = 1, v = 0, du/dx = 0.2, dv/dy = -0.1, H = 0.5, DT = 0.01.
TEST_F(Artvisc, ClassicalLapidusExample) {
    const AvPoint P{1, 1, 0, 0.5, {0, 0.2, 0, 0}, {0, 0, -0.1, 0}};
    const AvResult r = run_artvisc(P, 1);
    EXPECT_NEAR(r.av(0), 0.0005, 1e-18);
    EXPECT_NEAR(r.av(3), 0.00025, 1e-18);
    EXPECT_EQ(r.av(1), 0.0);
    EXPECT_EQ(r.av(2), 0.0);
    EXPECT_EQ(r.said, rt::fmt::free("LAPIDUS (CLASSICAL H) ARTIFICIAL VISCOSITY, IVISCFL=", 1) + "\n");
}

// Every model names itself, the first reached in the run only; later calls and other models
// (a new EXECUTE with another IVISCFL) say nothing.
TEST_F(Artvisc, LabelsComeOncePerRun) {
    const std::pair<int, const char*> labels[] = {
        {0, "LAPIDUS (MODIFIEDL H) ARTIFICIAL VISCOSITY, IVISCFL="},
        {1, "LAPIDUS (CLASSICAL H) ARTIFICIAL VISCOSITY, IVISCFL="},
        {2, "MORGAN (NEW H) ARTIFICIAL VISCOSITY, IVISCFL="},
        {3, "STRETCHING-RATE ARTIFICIAL VISCOSITY, IVISCFL="},
        {4, "STRETCHING-RATE ARTIFICIAL VISCOSITY, IVISCFL="},
        {7, "SUPG ARTIFICIAL VISCOSITY, IVISCFL="},
        {8, "NATURAL-ARTIFICIAL VISCOSITY, IVISCFL="},
        {245, "U N I V E R S A L ARTIFICIAL VISCOSITY, IVISCFL="},
    };
    for (const auto& [code, label] : labels) {
        SCOPED_TRACE(code);
        bostra::cartvlab = {};
        EXPECT_EQ(run_artvisc(kShear, code).said, rt::fmt::free(label, code) + "\n");
        EXPECT_EQ(run_artvisc(kShear, code).said, "");
        EXPECT_EQ(run_artvisc(kShear, code == 1 ? 2 : 1).said, "");
    }
}

// Model 0 uses the element length along the gradient of q^2/2: on an a x b rectangle
// sqrt(a^2 r_x^2 + b^2 r_y^2). Codes ending in 1 use it too, the others H.
TEST_F(Artvisc, ElementLengthAlongTheGradient) {
    const AvPoint& P = kShear;
    const double hr = std::hypot(P.a * P.rx(), P.b * P.ry());
    const double q = P.gn() / std::hypot(P.u, P.v);
    EXPECT_NEAR(run_artvisc(P, 0).av(0), hr * hr * q * kDT, 1e-15);
    // Morgan's rate of stretching along r, written out.
    const double RK0 = std::fabs(P.dx[1] * P.rx() * P.rx() + (P.dy[1] + P.dx[2]) * P.rx() * P.ry() +
                                 P.dy[2] * P.ry() * P.ry());
    EXPECT_NEAR(run_artvisc(P, 211).av(0), kVisc * hr * hr * kDT * RK0, 1e-15);
    EXPECT_NEAR(run_artvisc(P, 212).av(0), kVisc * kH * kH * kDT * RK0, 1e-15);
    // Model 2 along r.
    const AvResult r2 = run_artvisc(P, 2);
    const double RK = kVisc * kDT * kH * kH * RK0;
    EXPECT_NEAR(r2.av(0), RK * P.rx() * P.rx(), 1e-16);
    EXPECT_NEAR(r2.av(1), RK * P.rx() * P.ry(), 1e-16);
    EXPECT_NEAR(r2.av(2), RK * P.rx() * P.ry(), 1e-16);
    EXPECT_NEAR(r2.av(3), RK * P.ry() * P.ry(), 1e-16);
}

// The tensor shapes of the three-digit codes, and the tip box (0, 0, 1, 1): its centre gets the
// a = 7 coefficient, isotropic whatever the shape digit; (0.5, 0) half of each; |XA| >= 1 and a
// box of no height leave the code alone.
TEST_F(Artvisc, ShapesAndTheTipBlend) {
    const AvPoint& P = kShear;
    const double q = P.gn() / std::hypot(P.u, P.v);
    const double RK1 = kVisc * kH * kH * kDT * q;  // a = 1 with H
    const double RK7 = kVisc * kH * kH * kDT * std::sqrt(q * q / 16 + P.Dr() * P.Dr());

    // 130: the natural blocks, AVV12 from block 3 (x flux, y gradient).
    const AvResult r = run_artvisc(P, 130);
    rt::Arr3<double, 4, 4, 4> RR0;
    const Vec4 U0 = P.U();
    bostra::viscrr0(U0, RR0.view());
    const int from[4] = {1, 3, 2, 4};
    for (int k = 0; k < 4; ++k)
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                EXPECT_NEAR(r.avv[static_cast<std::size_t>(k)](i, j), RK1 * RR0(i, j, from[k]), 1e-15) << k << i << j;
    EXPECT_NE(r.avv[1](2, 1), 0.0);
    // 150: no tensor.
    EXPECT_TRUE(run_artvisc(P, 150).zero());
    // 142: stretched by the element, J J^T = diag(a^2, b^2)/4.
    const AvResult s = run_artvisc(P, 142);
    EXPECT_NEAR(s.av(0), RK1 * P.a * P.a / 4, 1e-16);
    EXPECT_NEAR(s.av(3), RK1 * P.b * P.b / 4, 1e-16);
    EXPECT_EQ(s.av(1), 0.0);

    bostra::ctip = {0, 0, 1, 1};
    for (int code : {112, 122, 132, 142, 152}) {
        SCOPED_TRACE(code);
        const AvResult c = run_artvisc(P, code, 0, 0);
        EXPECT_NEAR(c.av(0), RK7, 1e-15);
        EXPECT_NEAR(c.av(3), RK7, 1e-15);
        EXPECT_EQ(c.av(1), 0.0);
        const AvResult h = run_artvisc(P, code, 0.5, 0);
        EXPECT_NEAR(h.av(0), 0.5 * RK1 + 0.5 * RK7, 1e-15);
        EXPECT_EQ(h.av(2), 0.0);
    }
    EXPECT_TRUE(run_artvisc(P, 150, 1.0, 0).zero());
    EXPECT_TRUE(run_artvisc(P, 150, -1.5, 0.2).zero());
    bostra::ctip = {0, 0, 1, 0};
    EXPECT_TRUE(run_artvisc(P, 150, 0, 0).zero());
}

// Model 3 maps the gradient by J: on a vanishing element it names itself and gives zeros.
TEST_F(Artvisc, ReferenceDirectionModelBelowItsThreshold) {
    AvPoint P = kShear;
    P.a = P.b = 1e-15;
    const AvResult r = run_artvisc(P, 3);
    EXPECT_TRUE(r.zero());
    EXPECT_EQ(r.said, rt::fmt::free("STRETCHING-RATE ARTIFICIAL VISCOSITY, IVISCFL=", 3) + "\n");
    // On a real element it acts: K (J P)(J P)^T with P along J^T g.
    const AvResult s = run_artvisc(kShear, 3);
    const AvPoint& Q = kShear;
    const double Gx = Q.a / 2 * Q.gx(), Gy = Q.b / 2 * Q.gy(), G = std::hypot(Gx, Gy);
    const double RX = Gx / G, RY = Gy / G;
    const double K =
        std::fabs(Q.dx[1] * RX * RX + (Q.dy[1] + Q.dx[2]) * RX * RY + Q.dy[2] * RY * RY) * 4 * kDT;
    EXPECT_NEAR(s.av(0), K * Q.a * Q.a / 4 * RX * RX, 1e-16);
    EXPECT_NEAR(s.av(1), K * Q.a * Q.b / 4 * RX * RY, 1e-16);
    EXPECT_NEAR(s.av(3), K * Q.b * Q.b / 4 * RY * RY, 1e-16);
}

// The residual models vanish where the state is a steady solution of the inviscid equations,
// and are positive elsewhere. A shear layer (u = 1 growing along y, v = 0, density varying
// along y, constant pressure) is steady, A U_x + B U_y = 0, while the speed has a gradient.
TEST_F(Artvisc, ResidualModels) {
    const AvPoint shear{1.1, 1.0, 0.0, 0.4, {0, 0, 0, 0}, {0.3, 0.2, 0, 0}};
    for (int code : {7, 312, 612, 812, 912}) {
        SCOPED_TRACE(code);
        const AvResult r = run_artvisc(shear, code);
        const double RK4 = kVisc * kH * kH * kDT * shear.Dr();
        if (code == 812) {
            EXPECT_NEAR(r.av(0), RK4 / 1.409999966621399, 1e-15);  // M alone: the residual is 0
        } else {
            EXPECT_NEAR(r.av(0), 0.0, 1e-15);
        }
    }
    for (int code : {7, 312, 612, 812, 912}) {
        const AvResult r = run_artvisc(kShear, code);
        EXPECT_GT(r.av(0), 0.0) << code;
    }
}

// viscrr0 is viscrr with RMU/rho = 1 and no heat conduction, and the derivatives of the
// unit-viscosity fluxes in the gradients.
TEST_F(Artvisc, NaturalShapeIsTheUnitViscosityOperator) {
    const Vec4 U = test::conservative(1.3, 0.7, -0.4, 0.6);
    rt::Arr3<double, 4, 4, 4> RR0, RR;
    bostra::viscrr0(U, RR0.view());
    double RMU = 0, RLAM = 0;
    bostra::cmat2.REYNOLD = 1;
    bostra::getvisc(bostra::temperature(U), RMU, RLAM);
    bostra::cmat2.REYNOLD = RMU / U[0];  // RMU = rho
    bostra::cmat2.PRNUM = std::numeric_limits<double>::infinity();  // no heat conduction
    bostra::viscrr(U, RR.view());
    for (int k = 1; k <= 4; ++k)
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) EXPECT_NEAR(RR0(i, j, k), RR(i, j, k), 1e-14) << i << j << k;

    // The fluxes of unit kinematic viscosity (mu = rho) of (U, UX, UY), differenced in the
    // gradients.
    auto fluxes = [&U](const Vec4& X, const Vec4& Y) {
        const double r = U[0], u = U[1] / r, v = U[2] / r;
        const double ux = (X[1] - u * X[0]) / r, uy = (Y[1] - u * Y[0]) / r;
        const double vx = (X[2] - v * X[0]) / r, vy = (Y[2] - v * Y[0]) / r;
        const double txx = r * (4.0 / 3 * ux - 2.0 / 3 * vy), tyy = r * (4.0 / 3 * vy - 2.0 / 3 * ux), txy = r * (uy + vx);
        return std::array<Vec4, 2>{Vec4{0, txx, txy, u * txx + v * txy}, Vec4{0, txy, tyy, u * txy + v * tyy}};
    };
    const Vec4 X0{0.1, -0.2, 0.3, 0.05}, Y0{-0.3, 0.1, 0.2, -0.1};
    for (int k = 1; k <= 4; ++k) {
        const int flux = (k - 1) % 2, dir = (k - 1) / 2;
        for (int j = 0; j < 4; ++j) {
            Vec4 Xp = X0, Xm = X0, Yp = Y0, Ym = Y0;
            (dir == 0 ? Xp : Yp)[static_cast<std::size_t>(j)] += 1e-4;
            (dir == 0 ? Xm : Ym)[static_cast<std::size_t>(j)] -= 1e-4;
            const Vec4 a = fluxes(Xp, Yp)[static_cast<std::size_t>(flux)], b = fluxes(Xm, Ym)[static_cast<std::size_t>(flux)];
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(RR0(i + 1, j + 1, k), (a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)]) / 2e-4, 1e-9)
                    << i + 1 << j + 1 << k;
        }
    }
}

TEST_F(Artvisc, ViscousFluxesWithAndWithoutHeatConduction) {
    const AvPoint& P = kShear;
    const Vec4 U = P.U(), UX = P.D(P.dx), UY = P.D(P.dy);
    Vec4 F{}, G{}, F0{}, G0{};
    const Vec4 W = P.W();
    bostra::fluxesv(W, U, UX, UY, F, G, F0, G0);
    double T = 0, TX = 0, TY = 0, RMU = 0, RLAM = 0, XX = 0, YY = 0, XY = 0;
    bostra::temperature(U, UX, UY, T, TX, TY);
    bostra::getvisc(T, RMU, RLAM);
    bostra::stresses(U, UX, UY, RLAM, RMU, XX, YY, XY);
    const double k = RMU / (bostra::cmat2.PRNUM * bostra::cmat2.RMACH * bostra::cmat2.RMACH * (kGamma - 1));
    const Vec4 f0{0, XX, XY, P.u * XX + P.v * XY}, g0{0, XY, YY, P.u * XY + P.v * YY};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(F0[i], f0[i]);
        EXPECT_EQ(G0[i], g0[i]);
    }
    EXPECT_NEAR(F[3], f0[3] + k * TX, 1e-15);
    EXPECT_NEAR(G[3], g0[3] + k * TY, 1e-15);
    EXPECT_NE(F[3], F0[3]);
    // The temperature gradient: T = GAMMA RMACH^2 p/rho, differentiated.
    const double c = kGamma * 4;
    EXPECT_NEAR(TX, c * (P.dx[3] / P.r - P.p * P.dx[0] / (P.r * P.r)), 1e-12);
}

}  // namespace
