// The side rules of the flow problem's boundary integrals, the characteristic decomposition of
// the normal flux against difference quotients, the forwarding of the symmetrising matrix and
// the empty boundary term of the projections.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/flow_state.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"
#include "runtime/units.hpp"
#include "bostra/flow/usertg1/bound_blocks.hpp"

namespace {

using Vec4 = std::array<double, 4>;
using Mat4 = rt::Arr2<double, 4, 4>;

struct SideRule {
    rt::Arr1<double, 10> X, W;
    int n = -1;
};

SideRule side_rule(int NORDS, int KINDS, int boint) {
    bostra::cnst();
    bostra::cboint.IBOINT = boint;
    SideRule r;
    r.X.fill(7);
    r.W.fill(7);
    bostra::bointg(NORDS, KINDS, r.X.view(), r.W.view(), r.n);
    bostra::cboint = {};
    return r;
}

double integrate(const SideRule& r, int power) {
    double s = 0;
    for (int i = 1; i <= r.n; ++i) s += r.W(i) * std::pow(r.X(i), power);
    return s;
}

double exact_moment(int power) { return power % 2 ? 0.0 : 2.0 / (power + 1); }

// Gauss rules of n points integrate degree 2n - 1 exactly, Lobatto rules degree 2n - 3; the
// Lobatto rules hold the two end points.
TEST(Bointg, KindChoosesGaussOrLobattoAndTheFlagDropsAPoint) {
    struct Case {
        int NORDS, KINDS, boint, n;
        bool lobatto;
    };
    const Case cases[] = {{3, 5, 0, 4, false}, {3, 5, 1, 4, false}, {3, 2, 0, 4, true}, {3, 2, 1, 3, true},
                          {1, 1, 0, 2, true},  {8, 4, 0, 9, true},  {2, 0, 0, 3, false}, {1, 3, 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "NORDS " << c.NORDS << " KINDS " << c.KINDS << " cboint " << c.boint);
        const SideRule r = side_rule(c.NORDS, c.KINDS, c.boint);
        ASSERT_EQ(r.n, c.n);
        const int exact_degree = c.lobatto ? 2 * c.n - 3 : 2 * c.n - 1;
        for (int p = 0; p <= exact_degree; ++p) EXPECT_NEAR(integrate(r, p), exact_moment(p), 1e-14) << p;
        if (c.lobatto) {
            EXPECT_EQ(r.X(1), -1.0);
            EXPECT_EQ(r.X(c.n), 1.0);
        } else {
            EXPECT_GT(r.X(1), -1.0);
        }
    }
}

// The one-point side rule still measures the side: the integral of 1 over a side is its length.
TEST(Bointg, OnePointSideRuleMeasuresTheSide) {
    const SideRule r = side_rule(1, 2, 1);
    ASSERT_EQ(r.n, 1);
    EXPECT_EQ(r.X(1), 0.0);
    const double half_length = 1.75;  // a side of length 3.5 on [-1, 1]
    EXPECT_DOUBLE_EQ(r.W(1) * half_length, 3.5);
}

// The normal flux of the conservative state U, from its own formulas.
Vec4 normal_flux(const Vec4& U, double nx, double ny) {
    const double g = bostra::cmat1.W(1);
    const double rho = U[0], u = U[1] / rho, v = U[2] / rho;
    const double p = (g - 1) * (U[3] - rho * (u * u + v * v) / 2);
    const double un = u * nx + v * ny;
    return {rho * un, U[1] * un + p * nx, U[2] * un + p * ny, (U[3] + p) * un};
}

// The flux through a wall: that of the state with its normal velocity removed, the pressure on
// the momenta and nothing on mass and energy.
Vec4 wall_flux(const Vec4& U, double nx, double ny) {
    const double g = bostra::cmat1.W(1);
    const double p = (g - 1) * (U[3] - (U[1] * U[1] + U[2] * U[2]) / (2 * U[0]));
    return {0, p * nx, p * ny, 0};
}

TEST(Eigen, DecompositionGivesTheNormalFluxJacobianAndTheIdentity) {
    test::set_gas(0.8);
    std::mt19937 gen(74);
    std::uniform_real_distribution<double> d(-1, 1);
    for (int trial = 0; trial < 20; ++trial) {
        const double rho = 1.5 + d(gen), u = 2 * d(gen), v = 2 * d(gen), p = 1.2 + d(gen);
        const double a = 3.2 * d(gen), nx = std::cos(a), ny = std::sin(a);
        const Vec4 U = test::conservative(rho, u, v, p);
        rt::Arr1<double, 4> W, EIGV;
        W(1) = rho, W(2) = u, W(3) = v, W(4) = p;
        Mat4 L, R;
        bostra::eigen(W.view(), nx, ny, EIGV.view(), L.view(), R.view());
        const double c = std::sqrt(bostra::cmat1.W(1) * p / rho), un = u * nx + v * ny;
        EXPECT_NEAR(EIGV(1), un - c, 1e-14);
        EXPECT_NEAR(EIGV(2), un, 1e-14);
        EXPECT_NEAR(EIGV(4), un + c, 1e-14);
        for (int j = 1; j <= 4; ++j) {
            Vec4 up = U, um = U;
            const double h = 1e-6 * std::max(1.0, std::fabs(U[j - 1]));
            up[j - 1] += h;
            um[j - 1] -= h;
            const Vec4 fp = normal_flux(up, nx, ny), fm = normal_flux(um, nx, ny);
            for (int i = 1; i <= 4; ++i) {
                double jac = 0, id = 0;
                for (int k = 1; k <= 4; ++k) {
                    jac += R(k, i) * EIGV(k) * L(k, j);
                    id += R(k, i) * L(k, j);
                }
                EXPECT_NEAR(jac, (fp[i - 1] - fm[i - 1]) / (2 * h), 1e-6) << trial << " " << i << j;
                EXPECT_NEAR(id, i == j ? 1.0 : 0.0, 1e-12) << trial << " " << i << j;
            }
        }
    }
}

TEST(Symmetr, InstalledHookForwardsToSymmetre) {
    test::set_gas(0.8);
    bostra::install_flow_problem();
    const Vec4 U = test::conservative(1.2, 0.3, -0.4, 0.9);
    rt::Arr1<double, 4> CV, CX, CY;
    for (int i = 1; i <= 4; ++i) CV(i) = U[i - 1], CX(i) = 0.1 * i, CY(i) = -0.2 * i;
    Mat4 S, S2, S3, E, E2, E3;
    bostra::coeff_services().symmetr(CV.view(), CX.view(), CY.view(), S.view(), S2.view(), S3.view());
    bostra::symmetre(CV.view(), CX.view(), CY.view(), E.view(), E2.view(), E3.view());
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(S(i, j), E(i, j));
            EXPECT_EQ(S2(i, j), E2(i, j));
            EXPECT_EQ(S3(i, j), E3(i, j));
        }
    EXPECT_TRUE(bostra::coeff_services().bointg.installed());
}

TEST(Bcoeff4, ClearsEveryArrayOverTheEquations) {
    bostra::ceqsys.NREQNS = 4;
    Mat4 ATT, BT, PT, C;
    rt::Arr1<double, 4> GT, G;
    for (Mat4* m : {&ATT, &BT, &PT, &C}) m->fill(7);
    GT.fill(7);
    G.fill(7);
    bostra::bcoeff4(1, 4, 1, 1, 0, 0, 1, 0, 0, 1, bostra::side_point_of_blocks(), ATT.view(), BT.view(), PT.view(), C.view(), GT.view(), G.view());
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(GT(i), 0);
        EXPECT_EQ(G(i), 0);
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(ATT(i, j) + BT(i, j) + PT(i, j) + C(i, j), 0);
    }
    bostra::ceqsys = {};
}

// The wall term at a point of side 1 of the unit square: the old solution is the constant U
// (one function of value 1), so the artificial viscosity, which needs a gradient, adds nothing.
struct WallTerm {
    Mat4 ATT, BT, PT, C;
    rt::Arr1<double, 4> GT, G;
};

constexpr double kWallEps = 1.0e-3, kWallDt = 0.1;

// With gradients UX, UY the old solution is linear: three functions, of values 1, 0, 0 and x
// and y derivatives (0, 1, 0) and (0, 0, 1) at the point, on an element of size H = 0.5 mapped
// from the master square by a scaling of one half.
void point_gradients(const Vec4& UX, const Vec4& UY) {
    bostra::cpreso.NDOF = 3;
    for (int i = 1; i <= 4; ++i) bostra::cpreso.UELOLD(2, i) = UX[i - 1], bostra::cpreso.UELOLD(3, i) = UY[i - 1];
    bostra::cbelem.PHIX(2) = 1;
    bostra::cbelem.PHIY(3) = 1;
    bostra::celsize1 = {0.5, 0, 0, 0.5};
    bostra::celsize2 = {2, 0, 0, 2};
    bostra::cartvlab = {};
}

WallTerm wall_term(const Vec4& U, double XI, double XN, double YN, int NRBND = 2, const Vec4& UX = {},
                   const Vec4& UY = {}) {
    auto mesh = test::BostraMesh::rectangle(1, 1);
    mesh.hand_over();
    // Side 4 has the kind of side 1: the boundary goes on round the corner at xi = -1.
    for (int b = 1; b <= 4; ++b) bostra::cbound.IBOUND(b) = 10 + b;
    bostra::cbound.IBOUND(4) = bostra::cbound.IBOUND(1);
    bostra::cpreso = {};
    bostra::cbelem = {};
    bostra::cpreso.NDOF = 1;
    for (int i = 1; i <= 4; ++i) bostra::cpreso.UELOLD(1, i) = U[i - 1];
    bostra::cbelem.IS = 1;
    bostra::cbelem.XI = XI;
    bostra::cbelem.ETA = -1;
    bostra::cbelem.PHI(1) = 1;
    bostra::cpenal.EPSPENAL = kWallEps;
    bostra::ctime_.DT = kWallDt;
    bostra::cartvis.IVISCFL = 1;
    bostra::cartvisr.VISCOEFF = 1;
    bostra::celsize.H = 0.5;
    point_gradients(UX, UY);
    WallTerm w;
    for (Mat4* m : {&w.ATT, &w.BT, &w.PT, &w.C}) m->fill(7);
    w.GT.fill(7);
    w.G.fill(7);
    bostra::bcwalle(1, 4, 11, NRBND, XI, 0, XN, YN, -YN, XN, bostra::side_point_of_blocks(), w.ATT.view(), w.BT.view(),
                    w.PT.view(), w.C.view(), w.GT.view(), w.G.view());
    return w;
}

void expect_zero_second_order(const WallTerm& w) {
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(w.GT(i), 0);
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(std::fabs(w.ATT(i, j)) + std::fabs(w.BT(i, j)) + std::fabs(w.PT(i, j)), 0);
    }
}

// Inviscid flow (REYNOLD = 1.0E8 included): only the normal momentum is penalised, and the load
// is the explicit flux through the wall at the old pressure, with no mass or energy through it
// even where the old state has a normal velocity.
TEST(Bcwalle, InviscidWallPenalisesTheNormalMomentumAndTakesTheOldPressure) {
    bostra::reset_run_state();
    test::set_gas(0.8, 1.0e8);
    const Vec4 U = test::conservative(1.3, 0.4, 0.2, 0.9);
    const double nx = 0, ny = -1;  // side 1 of the unit square
    const WallTerm w = wall_term(U, 0.3, nx, ny);
    expect_zero_second_order(w);
    const Vec4 f = wall_flux(U, nx, ny);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(w.G(i), -kWallDt * f[i - 1], 1e-14) << i;
        for (int j = 1; j <= 4; ++j) {
            const double m[4] = {0, nx, ny, 0};
            EXPECT_NEAR(w.C(i, j), m[i - 1] * m[j - 1] / kWallEps, 1e-9) << i << j;
        }
    }
}

// At the start of side 1, where side 4 carries the same kind, the wall uses the averaged
// normal of the corner, (-1, -1)/sqrt(2), not the side's own.
TEST(Bcwalle, CornerOfOneWallUsesTheAveragedNormal) {
    bostra::reset_run_state();
    test::set_gas(0.8, 1.0e8);
    const Vec4 U = test::conservative(1.3, 0.4, 0.2, 0.9);
    const WallTerm w = wall_term(U, -1.0, 0, -1);
    const double r = std::sqrt(0.5);
    EXPECT_NEAR(w.C(2, 2), 0.5 / kWallEps, 1e-9);
    EXPECT_NEAR(w.C(2, 3), 0.5 / kWallEps, 1e-9);
    EXPECT_NEAR(w.C(3, 3), 0.5 / kWallEps, 1e-9);
    const Vec4 f = wall_flux(U, -r, -r);
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(w.G(i), -kWallDt * f[i - 1], 1e-14) << i;
}

// Viscous flow: both momentum components are penalised, and the energy row holds the total
// energy at that of gas at rest at the wall temperature at the new density; the other rows'
// loads stay the explicit flux through the wall.
TEST(Bcwalle, ViscousWallHoldsNoSlipAndTheWallTemperature) {
    bostra::reset_run_state();
    test::set_gas(0.8, 1000, 300, 450);
    const double TWALL = 450.0 / 300.0, Tf = bostra::cmat21.W(2);
    const Vec4 U = test::conservative(1.3, 0.4, 0.2, 0.9);
    const WallTerm w = wall_term(U, 0.3, 0, -1, 3);
    expect_zero_second_order(w);
    // The row applied to the state (rho, 0, 0, rho TWALL / Tf) of the same density is its load.
    const Vec4 target = {U[0], 0, 0, U[0] * TWALL / Tf};
    double row = 0;
    for (int j = 1; j <= 4; ++j) row += w.C(4, j) * target[j - 1];
    EXPECT_NEAR(row, w.G(4), 1e-9 * std::fabs(w.G(4)));
    EXPECT_NEAR(w.C(4, 4), 1 / kWallEps, 1e-9);
    EXPECT_EQ(w.C(4, 2), 0);
    EXPECT_EQ(w.C(4, 3), 0);
    EXPECT_NEAR(w.C(2, 2), 1 / kWallEps, 1e-9);
    EXPECT_NEAR(w.C(3, 3), 1 / kWallEps, 1e-9);
    EXPECT_EQ(w.C(2, 3), 0);
    EXPECT_EQ(w.C(1, 1), 0);
    const Vec4 f = wall_flux(U, 0, -1);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(w.G(i), -kWallDt * f[i - 1], 1e-14) << i;
}

// The open-boundary term at a point where the old solution is U (constant, or linear with the
// gradients UX, UY) and the new one the constant UNEW.
constexpr double kOpenDtstep = 0.07;

WallTerm open_term(const Vec4& U, const Vec4& UNEW, double XN, double YN, double ALPHA, const Vec4& UX = {},
                   const Vec4& UY = {}, int IVISCFL = 1) {
    bostra::cpreso = {};
    bostra::cbelem = {};
    bostra::cpreso.NDOF = 1;
    for (int i = 1; i <= 4; ++i) bostra::cpreso.UELOLD(1, i) = U[i - 1], bostra::cpreso.uelnew(1, i) = UNEW[i - 1];
    bostra::cbelem.IS = 2;
    bostra::cbelem.PHI(1) = 1;
    bostra::ctime_.DT = kWallDt;
    bostra::ctgal2.ALPHA = ALPHA;
    bostra::ctgal2.TGA1 = (1 - ALPHA) * kWallDt * kWallDt / 2;
    bostra::ctime2.DTSTEP = kOpenDtstep;
    bostra::cartvis.IVISCFL = IVISCFL;
    bostra::cartvisr.VISCOEFF = 1;
    bostra::celsize.H = 0.5;
    point_gradients(UX, UY);
    WallTerm w;
    for (Mat4* m : {&w.ATT, &w.BT, &w.PT, &w.C}) m->fill(7);
    w.GT.fill(7);
    w.G.fill(7);
    bostra::bcopene(1, 4, 1, 1, 1, 0.5, XN, YN, -YN, XN, bostra::side_point_of_blocks(), w.ATT.view(), w.BT.view(),
                    w.PT.view(), w.C.view(), w.GT.view(), w.G.view());
    return w;
}

Vec4 free_stream() {
    rt::Arr1<double, 4> U, DX, DY;
    bostra::inflovec(1, 0.5, U.view(), DX.view(), DY.view());
    return {U(1), U(2), U(3), U(4)};
}

// At the free stream the boundary reproduces the flux: C U - G = DT n.F(U) for subsonic flow
// and at supersonic inflow (where C and G carry the 1/EPSOPEN penalty), in or out.
TEST(Bcopene, FreeStreamGivesBackTheNormalFlux) {
    struct Case {
        double RMACH, nx, ny;
    };
    for (const Case& c : {Case{0.8, -1, 0}, Case{0.8, 1, 0}, Case{0.8, 0.6, -0.8}, Case{2.0, -1, 0}, Case{2.0, -0.8, 0.6}}) {
        SCOPED_TRACE(::testing::Message() << "Mach " << c.RMACH << " normal " << c.nx << " " << c.ny);
        test::set_gas(c.RMACH, 1.0e8);
        const Vec4 U = free_stream();
        const WallTerm w = open_term(U, U, c.nx, c.ny, 0.5);
        expect_zero_second_order(w);
        const Vec4 f = normal_flux(U, c.nx, c.ny);
        double scale = 1;
        for (int i = 1; i <= 4; ++i) scale = std::max(scale, std::fabs(w.G(i)));
        for (int i = 1; i <= 4; ++i) {
            double cu = 0;
            for (int j = 1; j <= 4; ++j) cu += w.C(i, j) * U[j - 1];
            EXPECT_NEAR(cu - w.G(i), kWallDt * f[i - 1], 1e-13 * scale + 1e-14) << i;
        }
    }
}

// Supersonic outflow: every wave is outgoing, so C is ALPHA DT/2 times the normal flux
// Jacobian and, the flux being homogeneous of degree one (A U = F), G = (ALPHA/2 - 1) DT n.F at
// any state; the free stream does not enter.
TEST(Bcopene, SupersonicOutflowTakesOutgoingWeightsOnly) {
    test::set_gas(2.0, 1.0e8);
    const double ALPHA = 0.6, nx = 0.8, ny = 0.6;
    const Vec4 U = test::conservative(0.7, 1.9, 1.2, 0.25);
    const WallTerm w = open_term(U, U, nx, ny, ALPHA);
    const Vec4 f = normal_flux(U, nx, ny);
    for (int j = 1; j <= 4; ++j) {
        Vec4 up = U, um = U;
        const double h = 1e-6;
        up[j - 1] += h;
        um[j - 1] -= h;
        const Vec4 fp = normal_flux(up, nx, ny), fm = normal_flux(um, nx, ny);
        for (int i = 1; i <= 4; ++i)
            EXPECT_NEAR(w.C(i, j), ALPHA * kWallDt / 2 * (fp[i - 1] - fm[i - 1]) / (2 * h), 1e-8) << i << j;
    }
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(w.G(i), (ALPHA / 2 - 1) * kWallDt * f[i - 1], 1e-12) << i;
}

// Inflow at exactly the speed of sound is subsonic: the incoming waves get DT |EIGV|, not the
// penalty 1/EPSOPEN, which a slightly faster inflow gets.
TEST(Bcopene, InflowAtTheSpeedOfSoundIsSubsonic) {
    test::set_gas(0.8, 1.0e8);
    // rho = 1, u = 1 (exact), and the energy stepped until the sound speed is 1 in floating point.
    rt::Arr1<double, 4> CV, W;
    CV(1) = 1, CV(2) = 1, CV(3) = 0, CV(4) = 0.5 + 1 / (test::kGamma * (test::kGamma - 1));
    for (int step = 0; step < 64; ++step) {
        bostra::convert(std::as_const(CV).view(), W.view());
        const double c = std::sqrt(bostra::cmat1.W(1) * W(4) / W(1));
        if (c == 1.0) break;
        CV(4) = std::nextafter(CV(4), c < 1 ? 2.0 : 0.0);
    }
    bostra::convert(std::as_const(CV).view(), W.view());
    ASSERT_EQ(std::sqrt(bostra::cmat1.W(1) * W(4) / W(1)), 1.0);
    ASSERT_EQ(W(2), 1.0);
    const Vec4 sonic = {CV(1), CV(2), CV(3), CV(4)};
    const Vec4 faster = {1, 1.001, 0, CV(4) + (1.001 * 1.001 - 1) / 2};
    auto largest = [](const WallTerm& w) {
        double m = 0;
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) m = std::max(m, std::fabs(w.C(i, j)));
        return m;
    };
    EXPECT_LT(largest(open_term(sonic, sonic, -1, 0, 0.5)), 1.0);
    EXPECT_GT(largest(open_term(faster, faster, -1, 0, 0.5)), 1.0e6);
}

// At a subsonic open boundary C is f(A) for the normal flux Jacobian A: each wave of speed
// lambda weighs ALPHA DT/2 lambda going out and DT |lambda| coming in; G holds the explicit
// flux, the outgoing waves of the old state and the incoming waves of the free stream. The
// waves are taken apart here by the spectral projectors of A, a difference quotient of the
// flux: P = product over the other speeds mu of (A - mu I)/(lambda - mu), with the speeds
// u_n - c, u_n, u_n + c of the state.
TEST(Bcopene, SubsonicBoundaryWeighsIncomingWavesByTheFullStep) {
    struct Case {
        double rho, u, v, p, nx, ny;
        int incoming;
    };
    const Case cases[] = {{1.1, 0.5, 0.1, 0.8, -1, 0, 3},      // inflow through the left side
                          {0.9, 0.3, -0.2, 0.7, 0.6, -0.8, 1},  // outflow through a slanted side
                          {1.2, -0.4, -0.3, 1.1, 0, 1, 3}};     // inflow through the top
    for (const Case& c : cases)
        for (double ALPHA : {0.5, 1.0}) {
            SCOPED_TRACE(::testing::Message() << "normal " << c.nx << " " << c.ny << " ALPHA " << ALPHA);
            test::set_gas(0.8, 1.0e8);
            const Vec4 U = test::conservative(c.rho, c.u, c.v, c.p), UINF = free_stream();
            const double a = std::sqrt(test::kGamma * c.p / c.rho), un = c.u * c.nx + c.v * c.ny;
            ASSERT_LT(std::fabs(un), a);
            Mat4 A;
            for (int j = 1; j <= 4; ++j) {
                Vec4 up = U, um = U;
                const double h = 1e-6;
                up[j - 1] += h;
                um[j - 1] -= h;
                const Vec4 fp = normal_flux(up, c.nx, c.ny), fm = normal_flux(um, c.nx, c.ny);
                for (int i = 1; i <= 4; ++i) A(i, j) = (fp[i - 1] - fm[i - 1]) / (2 * h);
            }
            const double speed[3] = {un - a, un, un + a};
            Mat4 expected_C;
            expected_C.fill(0);
            Vec4 expected_G = normal_flux(U, c.nx, c.ny);
            for (double& g : expected_G) g *= -kWallDt;
            int incoming = 0;
            for (int s = 0; s < 3; ++s) {
                Mat4 P;
                P.fill(0);
                for (int i = 1; i <= 4; ++i) P(i, i) = 1;
                for (int o = 0; o < 3; ++o) {
                    if (o == s) continue;
                    Mat4 Q;
                    for (int i = 1; i <= 4; ++i)
                        for (int j = 1; j <= 4; ++j) {
                            double sum = 0;
                            for (int k = 1; k <= 4; ++k) sum += P(i, k) * (A(k, j) - (k == j ? speed[o] : 0));
                            Q(i, j) = sum / (speed[s] - speed[o]);
                        }
                    P = Q;
                }
                const bool in = speed[s] < 0;
                incoming += in ? (s == 1 ? 2 : 1) : 0;
                const double weight = in ? kWallDt * std::fabs(speed[s]) : ALPHA * kWallDt / 2 * speed[s];
                const Vec4& data = in ? UINF : U;
                for (int i = 1; i <= 4; ++i)
                    for (int j = 1; j <= 4; ++j) {
                        expected_C(i, j) += weight * P(i, j);
                        expected_G[i - 1] += weight * P(i, j) * data[j - 1];
                    }
            }
            ASSERT_EQ(incoming, c.incoming);
            const WallTerm w = open_term(U, U, c.nx, c.ny, ALPHA);
            expect_zero_second_order(w);
            for (int i = 1; i <= 4; ++i) {
                for (int j = 1; j <= 4; ++j) EXPECT_NEAR(w.C(i, j), expected_C(i, j), 1e-7) << i << j;
                EXPECT_NEAR(w.G(i), expected_G[i - 1], 1e-7) << i;
            }
        }
}

// The old-minus-new term: TGA1 (U - UNEW)/DT added to G when ALPHA is not 1; skipped at ALPHA = 1.
TEST(Bcopene, OldMinusNewTermFollowsAlpha) {
    test::set_gas(0.8, 1.0e8);
    const Vec4 U = test::conservative(1.1, 0.9, 0.1, 0.8);
    const Vec4 UNEW = test::conservative(1.0, 0.8, 0.2, 0.85);
    for (double ALPHA : {0.5, 1.0}) {
        const WallTerm same = open_term(U, U, -1, 0, ALPHA);
        const WallTerm other = open_term(U, UNEW, -1, 0, ALPHA);
        const double TGA1 = (1 - ALPHA) * kWallDt * kWallDt / 2;
        for (int i = 1; i <= 4; ++i)
            EXPECT_NEAR(other.G(i) - same.G(i), TGA1 * (U[i - 1] - UNEW[i - 1]) / kWallDt, 1e-14) << ALPHA << " " << i;
    }
}

// Viscous flow adds DTSTEP times the viscous flux through the side, which the inviscid term of
// the same state lacks. At a point of a shear flow u_y = a with a pressure gradient p_y = b at
// constant density: tau_xy = mu a and no normal stresses, so F_v = (0, 0, mu a, v mu a) and
// G_v = (0, mu a, 0, u mu a + k T_y) with T_y = T_f b / ((GAMMA - 1) rho) and k = mu / K_f.
TEST(Bcopene, ViscousFlowAddsTheViscousFlux) {
    rt::TerminalRedirect term;
    const double rho = 1.2, u = 0.5, v = 0.2, p = 0.9, a = 0.7, b = -0.3, nx = 0.6, ny = -0.8;
    const Vec4 U = test::conservative(rho, u, v, p);
    const Vec4 UY = {0, rho * a, 0, b / (test::kGamma - 1) + rho * u * a};
    WallTerm term_of[2];
    for (int viscous : {0, 1}) {
        test::set_gas(0.8, viscous ? 500 : 1.0e8);
        term_of[viscous] = open_term(U, U, nx, ny, 0.5, {}, UY);
    }
    rt::Arr1<double, 4> CV;
    for (int i = 1; i <= 4; ++i) CV(i) = U[i - 1];
    double RMU = 0, RLAM = 0;
    bostra::getvisc(bostra::temperature(std::as_const(CV).view()), RMU, RLAM);
    const double Ty = bostra::cmat21.W(2) * b / ((test::kGamma - 1) * rho), k = RMU / bostra::cmat21.W(1);
    const Vec4 Fv = {0, 0, RMU * a, v * RMU * a}, Gv = {0, RMU * a, 0, u * RMU * a + k * Ty};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(term_of[1].G(i) - term_of[0].G(i), kOpenDtstep * (nx * Fv[i - 1] + ny * Gv[i - 1]), 1e-14) << i;
        for (int j = 1; j <= 4; ++j) {
            EXPECT_EQ(term_of[1].C(i, j), term_of[0].C(i, j));
            EXPECT_EQ(term_of[1].PT(i, j), term_of[0].PT(i, j));
        }
    }
}

// The side term of the artificial viscosity at a point with a gradient: the classical Lapidus
// model (code 1) gives AV11 = H^2 |u_x| DT and AV22 = H^2 |v_y| DT times the identity, so the
// term -(n . AV . t) is (AV11 - AV22) n_x n_y on the diagonal; it vanishes for a normal along
// an axis, and the wall's corner takes it with its averaged normal (-1, -1)/sqrt(2). A wall
// takes it on the momenta only: on the mass and the energy it would carry them through the wall.
TEST(BoundaryArtvisc, SideTermOfTheClassicalLapidusModel) {
    rt::TerminalRedirect term;
    test::set_gas(0.8, 1.0e8);
    const Vec4 U = test::conservative(1, 1, 0, 0.5);
    const Vec4 UX = {0, 0.2, 0, 0.2}, UY = {0, 0, -0.1, 0};  // u_x = 0.2, v_y = -0.1
    const double av11 = 0.25 * 0.2 * kWallDt, av22 = 0.25 * 0.1 * kWallDt;
    struct Case {
        const char* where;
        WallTerm w;
        double nxny;
    };
    const Case cases[] = {
        {"open, oblique normal", open_term(U, U, 0.6, -0.8, 0.5, UX, UY), -0.48},
        {"open, normal along x", open_term(U, U, -1, 0, 0.5, UX, UY), 0},
        {"wall, inside the side", wall_term(U, 0.3, 0, -1, 2, UX, UY), 0},
        {"wall, corner", wall_term(U, -1, 0, -1, 2, UX, UY), 0.5},
    };
    for (const Case& c : cases) {
        const bool wall = c.where[0] == 'w';
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) {
                const bool kept = i == j && !(wall && (i == 1 || i == 4));
                EXPECT_NEAR(c.w.PT(i, j), kept ? (av11 - av22) * c.nxny : 0.0, 1e-16) << c.where << " " << i << j;
            }
    }
    EXPECT_TRUE(test::has(term.output(), "LAPIDUS (CLASSICAL H)")) << term.output();
}

// A model with four different blocks (the natural one, code 8, shaped like the viscous
// operator) at a point where every velocity gradient is non-zero: the side term is minus
// n_k AVV_kl t_l with t = (-n_y, n_x).
TEST(BoundaryArtvisc, SideTermIsTheNormalTangentialPartOfTheBlocks) {
    rt::TerminalRedirect term;
    test::set_gas(0.8, 1.0e8);
    const double rho = 1.2, u = 0.8, v = 0.3, nx = 0.6, ny = -0.8;
    const Vec4 U = test::conservative(rho, u, v, 0.5);
    const double ux = 0.2, uy = 0.4, vx = -0.3, vy = -0.1;
    const Vec4 UX = {0, rho * ux, rho * vx, rho * (u * ux + v * vx)}, UY = {0, rho * uy, rho * vy, rho * (u * uy + v * vy)};
    const WallTerm w = open_term(U, U, nx, ny, 0.5, UX, UY, 8);
    rt::Arr1<double, 4> CV, CX, CY, W;
    for (int i = 1; i <= 4; ++i) CV(i) = U[i - 1], CX(i) = UX[i - 1], CY(i) = UY[i - 1];
    W(1) = rho, W(2) = u, W(3) = v, W(4) = 0.5;
    std::array<Mat4, 4> A;  // AVV11, AVV12, AVV21, AVV22
    bostra::artvisc(8, 1, kWallDt, 0.5, 1, 0.5, 0.5, 0, 0, 0.5, 2, 0, 0, 2, std::as_const(CV).view(),
                    std::as_const(CX).view(), std::as_const(CY).view(), std::as_const(W).view(), A[0].view(), A[1].view(),
                    A[2].view(), A[3].view());
    const double n[2] = {nx, ny}, t[2] = {-ny, nx};
    bool off_diagonal_blocks = false;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            double ntA = 0;
            for (int k = 0; k < 2; ++k)
                for (int l = 0; l < 2; ++l) ntA += n[k] * A[static_cast<std::size_t>(2 * k + l)](i, j) * t[l];
            EXPECT_NEAR(w.PT(i, j), -ntA, 1e-15) << i << j;
            off_diagonal_blocks = off_diagonal_blocks || A[1](i, j) != A[2](i, j);
        }
    EXPECT_TRUE(off_diagonal_blocks);
}

// The interior coefficients of the flow at the point the symmetry tests use: a linear state
// of three functions, so the coefficients carry gradients.
struct Interior {
    Mat4 A11, A12, A21, A22, B1, B2, D1, D2, C;
    rt::Arr1<double, 4> RH, RHX, RHY;
};

void symmetry_point(double REYNOLD = 500) {
    test::set_gas(0.8, REYNOLD);
    bostra::cpreso = {};
    bostra::cbelem = {};
    bostra::cmelem = {};
    bostra::ceqsys.NREQNS = 4;
    bostra::cpreso.NDOF = 3;
    const Vec4 U0 = test::conservative(1.2, 0.5, 0.1, 0.9);
    for (int i = 1; i <= 4; ++i) {
        bostra::cpreso.UELOLD(1, i) = U0[i - 1];
        bostra::cpreso.UELOLD(2, i) = 0.05 * i;
        bostra::cpreso.UELOLD(3, i) = -0.03 * i;
    }
    bostra::cbelem.PHI(1) = 1, bostra::cbelem.PHI(2) = 0.2, bostra::cbelem.PHI(3) = -0.1;
    bostra::cbelem.PHIX(2) = 1;
    bostra::cbelem.PHIY(3) = 1;
    bostra::ctime_.DT = kWallDt;
    bostra::ctgal2 = {0.5, kWallDt * kWallDt / 2, 0.5 * kWallDt * kWallDt / 2};
    bostra::ctime2.DTSTEP = kWallDt;
    bostra::ctime2.BETA = 0.5;
    bostra::cartvis.IVISCFL = 1;
    bostra::cartvisr.VISCOEFF = 1;
    bostra::celsize.H = 0.5;
    bostra::celsize1 = {0.5, 0, 0, 0.5};
    bostra::celsize2 = {2, 0, 0, 2};
}

Interior interior_at(double XA, double YA) {
    Interior k;
    for (int l = 1; l <= 3; ++l) {
        bostra::cmelem.PHI(l) = bostra::cbelem.PHI(l);
        bostra::cmelem.PHIX(l) = bostra::cbelem.PHIX(l);
        bostra::cmelem.PHIY(l) = bostra::cbelem.PHIY(l);
    }
    bostra::mcoeffe(4, XA, YA, bostra::element_point_of_blocks(), k.A11.view(), k.A12.view(), k.A21.view(),
                    k.A22.view(), k.B1.view(), k.B2.view(), k.D1.view(), k.D2.view(), k.C.view(), k.RH.view(),
                    k.RHX.view(), k.RHY.view());
    return k;
}

// Symmetry lines: C and G the normal parts of the interior first-order terms, PT minus the
// normal-tangential part of the second-order terms (not for number 5), the normal-momentum
// penalty for number 4 only; the banner names the variant of the first call, once per run. In
// inviscid flow number 4 carries no explicit flux of mass or energy (that of a state with no
// normal velocity), its other terms as in viscous flow.
TEST(Bcsyme, TermsComeFromTheInteriorCoefficients) {
    test::Project p("case1");
    rt::TerminalRedirect term;
    bostra::cbndrun = {};
    bostra::control.ICONTROL = 1;
    const double nx = 0.6, ny = -0.8, XA = 0.3, YA = 0.7;
    const std::pair<int, double> cases[] = {{6, 500}, {4, 500}, {4, 1.0e8}, {5, 500}, {6, 500}};
    for (const auto& [NRBND, REYNOLD] : cases) {
        SCOPED_TRACE(::testing::Message() << NRBND << ", REYNOLD " << REYNOLD);
        symmetry_point(REYNOLD);
        const bool closed = NRBND == 4 && REYNOLD >= 1.0e8;
        const Interior k = interior_at(XA, YA);
        bool any_pt = false;
        WallTerm w;
        for (Mat4* m : {&w.ATT, &w.BT, &w.PT, &w.C}) m->fill(7);
        w.GT.fill(7);
        w.G.fill(7);
        bostra::bcoeff(1, 4, 1, NRBND, XA, YA, nx, ny, -ny, nx, bostra::side_point_of_blocks(), w.ATT.view(),
                       w.BT.view(), w.PT.view(), w.C.view(), w.GT.view(), w.G.view());
        EXPECT_EQ(bostra::cmelem.XI, XA);
        EXPECT_EQ(bostra::cmelem.ETA, YA);
        const double m[4] = {0, nx, ny, 0};
        const double t[2] = {-ny, nx};
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(w.GT(i), 0);
            if (closed && (i == 1 || i == 4))
                EXPECT_EQ(w.G(i), 0);
            else
                EXPECT_NEAR(w.G(i), -nx * k.RHX(i) - ny * k.RHY(i), 1e-14);
            for (int j = 1; j <= 4; ++j) {
                EXPECT_EQ(w.ATT(i, j), 0);
                EXPECT_EQ(w.BT(i, j), 0);
                const double ntA = nx * (k.A11(i, j) * t[0] + k.A12(i, j) * t[1]) +
                                   ny * (k.A21(i, j) * t[0] + k.A22(i, j) * t[1]);
                EXPECT_NEAR(w.PT(i, j), NRBND == 5 ? 0.0 : -ntA, 1e-12);
                any_pt = any_pt || ntA != 0;
                const double penal = NRBND == 4 ? m[i - 1] * m[j - 1] / 1.0e-7 : 0.0;
                EXPECT_NEAR(w.C(i, j), -nx * k.D1(i, j) - ny * k.D2(i, j) + penal, 1e-12 * (1 + std::fabs(penal)));
            }
        }
        EXPECT_TRUE(any_pt);
    }
    const std::string out = term.output();
    EXPECT_TRUE(test::has(out, "(BOUNDARY 6)")) << out;
    EXPECT_FALSE(test::has(out, "(BOUNDARY 5)")) << out;
    EXPECT_EQ(out.find("SYMMETRY LINES"), out.rfind("SYMMETRY LINES")) << out;
    bostra::cbndrun = {};
    bostra::control = {};
}

// The normal that the penalty of a slip side holds the momentum to at the corner where a floor
// (square 1 of two in a row, numbered FLOOR) meets a ramp (square 2, numbered RAMP) that the map
// turns up by THETA: the side's own normal, or the average of the two. It is read from the
// penalty: C = m m^T / eps on the momenta, m the normal, plus the interior terms of a
// symmetry line (of the order of DT against 1/eps, and their viscous part much smaller).
std::array<double, 2> corner_normal(int FLOOR, int RAMP, double THETA, double REYNOLD, bool AT_RAMP) {
    bostra::reset_run_state();
    auto mesh = test::BostraMesh::rectangle(2, 1, {}, [=](int S, int k) { return S == 0 ? (k == 0 ? FLOOR : RAMP) : 1; });
    mesh.hand_over([=](double x, double y) {
        return std::array<double, 2>{x, y + (x > 1 ? (x - 1) * std::tan(THETA) : 0.0)};
    });
    symmetry_point(REYNOLD);
    bostra::control.ICONTROL = 1;
    bostra::cpenal.EPSPENAL = kWallEps;
    // Side 1 of the ramp at its start, or of the floor at its end.
    const int NEL = AT_RAMP ? 2 : 1, NRBND = AT_RAMP ? RAMP : FLOOR;
    bostra::cbelem.IS = 1;
    bostra::cbelem.XI = AT_RAMP ? -1 : 1;
    bostra::cbelem.ETA = -1;
    const double nx = AT_RAMP ? std::sin(THETA) : 0, ny = AT_RAMP ? -std::cos(THETA) : -1;
    WallTerm w;
    bostra::bcoeff(NEL, 4, NRBND, NRBND, 1, 0, nx, ny, -ny, nx, bostra::side_point_of_blocks(), w.ATT.view(),
                   w.BT.view(), w.PT.view(), w.C.view(), w.GT.view(), w.G.view());
    bostra::control = {};
    const double eps = NRBND == 4 ? 1.0e-7 : kWallEps;
    // m m^T / eps: m = (sqrt(C22 eps), sign(C23) sqrt(C33 eps)), of the outward sense (m_y < 0).
    const double mx = std::sqrt(std::max(0.0, w.C(2, 2) * eps)), my = std::sqrt(std::max(0.0, w.C(3, 3) * eps));
    return {w.C(2, 3) < 0 ? mx : -mx, -my};
}

// Where two slip boundaries meet, the corner's penalty holds the momentum to the average of the
// two sides' normals where the boundary goes on as one surface: two sides of one wall or walls
// of both numbers at any corner; in inviscid flow a wall and a symmetry line 4, and two sides of
// a symmetry line 4 in any flow, where the boundary turns by less than 45 degrees or away from
// the gas (a negative THETA: the ramp goes down). At a sharper concave corner each side keeps
// its own normal, and the corner's gas is held at rest.
TEST(SlipCorners, TheAveragedNormalWhereTheBoundaryTurnsGentlyOrAwayFromTheGas) {
    rt::TerminalRedirect term;  // the artificial viscosity's banner
    const double deg = std::numbers::pi / 180;
    struct Case {
        const char* what;
        int FLOOR, RAMP;
        double THETA, REYNOLD;
        bool wall_averaged, line_averaged;  // at the ramp's wall side (a number 2 or 3), at a line 4
    };
    const Case cases[] = {
        {"symmetry line before a wall, 10 degrees", 4, 2, 10 * deg, 1.0e10, true, true},
        {"symmetry line before a wall, 44 degrees", 4, 3, 44 * deg, 1.0e10, true, true},
        {"symmetry line before a wall, 46 degrees", 4, 2, 46 * deg, 1.0e10, false, false},
        {"symmetry line before a wall, 60 degrees", 4, 2, 60 * deg, 1.0e10, false, false},
        {"symmetry line before a wall, viscous", 4, 2, 10 * deg, 500, false, false},
        {"symmetry line before a wall turning away, 10 degrees", 4, 3, -10 * deg, 1.0e10, true, true},
        {"symmetry line before a wall turning away, 46 degrees", 4, 2, -46 * deg, 1.0e10, true, true},
        {"symmetry line before a wall turning away, 60 degrees", 4, 3, -60 * deg, 1.0e10, true, true},
        {"symmetry line before a wall turning away, viscous", 4, 2, -60 * deg, 500, false, false},
        {"a bent symmetry line, 10 degrees", 4, 4, 10 * deg, 1.0e10, false, true},
        {"a bent symmetry line turning away, 60 degrees", 4, 4, -60 * deg, 1.0e10, false, true},
        {"a bent symmetry line turning away, viscous", 4, 4, -60 * deg, 500, false, true},
        {"a bent symmetry line, 60 degrees", 4, 4, 60 * deg, 1.0e10, false, false},
        {"a bent symmetry line, viscous", 4, 4, 10 * deg, 500, false, true},
        {"one wall, 60 degrees", 2, 2, 60 * deg, 1.0e10, true, false},
        {"walls of both numbers, 60 degrees", 3, 2, 60 * deg, 1.0e10, true, false},
        {"walls of both numbers turning away, 60 degrees", 3, 2, -60 * deg, 1.0e10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double h = c.THETA / 2;
        const std::array<double, 2> averaged = {std::sin(h), -std::cos(h)}, floor = {0, -1},
                                    ramp = {std::sin(c.THETA), -std::cos(c.THETA)};
        auto expect_normal = [](const std::array<double, 2>& got, const std::array<double, 2>& want) {
            EXPECT_NEAR(got[0], want[0], 1e-4);
            EXPECT_NEAR(got[1], want[1], 1e-4);
        };
        // The ramp's side at the foot: a wall (inviscid: its penalty names the normal) or a line.
        if (c.RAMP == 4 || c.REYNOLD >= 1.0e8)
            expect_normal(corner_normal(c.FLOOR, c.RAMP, c.THETA, c.REYNOLD, true),
                          (c.RAMP == 4 ? c.line_averaged : c.wall_averaged) ? averaged : ramp);
        // The floor's side at the foot.
        if (c.FLOOR == 4 || c.REYNOLD >= 1.0e8)
            expect_normal(corner_normal(c.FLOOR, c.RAMP, c.THETA, c.REYNOLD, false),
                          (c.FLOOR == 4 ? c.line_averaged : c.wall_averaged) ? averaged : floor);
    }
}

// The dispatch: the projections and unknown boundary numbers give no term; the two wall
// numbers give the same one.
TEST(Bcoeff, ProjectionsAndUnknownNumbersGiveNothingAndBothWallNumbersAgree) {
    bostra::reset_run_state();
    test::set_gas(0.8, 1000);
    const Vec4 U = test::conservative(1.3, 0.4, 0.2, 0.9);
    for (int ICONTROL : {1, 2, 3, 0})
        for (int NRBND : {1, 2, 3, 4, 5, 6, 7, 0}) {
            const bool none = ICONTROL == 2 || ICONTROL == 3 || NRBND == 7 || NRBND == 0;
            if (!none) continue;
            SCOPED_TRACE(::testing::Message() << "ICONTROL " << ICONTROL << " NRBND " << NRBND);
            wall_term(U, 0.3, 0, -1);  // a state at the point
            bostra::ceqsys.NREQNS = 4;
            bostra::control.ICONTROL = ICONTROL;
            WallTerm w;
            for (Mat4* m : {&w.ATT, &w.BT, &w.PT, &w.C}) m->fill(7);
            w.GT.fill(7);
            w.G.fill(7);
            bostra::bcoeff(1, 4, 2, NRBND, 0.3, 0, 0, -1, 1, 0, bostra::side_point_of_blocks(), w.ATT.view(),
                           w.BT.view(), w.PT.view(), w.C.view(), w.GT.view(), w.G.view());
            for (int i = 1; i <= 4; ++i) {
                EXPECT_EQ(w.GT(i), 0);
                EXPECT_EQ(w.G(i), 0);
                for (int j = 1; j <= 4; ++j)
                    EXPECT_EQ(std::fabs(w.ATT(i, j)) + std::fabs(w.BT(i, j)) + std::fabs(w.PT(i, j)) + std::fabs(w.C(i, j)), 0);
            }
        }
    bostra::control = {};
    WallTerm by[2];
    for (int n : {2, 3}) {
        wall_term(U, 0.3, 0, -1);
        WallTerm& w = by[n - 2];
        bostra::bcoeff(1, 4, 5, n, 0.3, 0, 0, -1, 1, 0, bostra::side_point_of_blocks(), w.ATT.view(), w.BT.view(),
                       w.PT.view(), w.C.view(), w.GT.view(), w.G.view());
    }
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(by[0].G(i), by[1].G(i));
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(by[0].C(i, j), by[1].C(i, j));
    }
    EXPECT_NE(by[0].C(4, 4), 0);
}

// A side point copied out of the blocks: the element's solutions, the side's shape functions,
// the map, its inverse and the size, the side and the point on it.
struct SideCopy {
    decltype(bostra::cpreso.UELOLD) UOLD, UNEW;
    decltype(bostra::cbelem.PHI) PHI, PHIX, PHIY;
    bostra::SidePoint S;

    SideCopy() {
        UOLD.a = bostra::cpreso.UELOLD.a, UNEW.a = bostra::cpreso.uelnew.a;
        PHI.a = bostra::cbelem.PHI.a, PHIX.a = bostra::cbelem.PHIX.a, PHIY.a = bostra::cbelem.PHIY.a;
        // The map and size of the blocks, the solutions and the side's shape functions of the copies.
        S.E = bostra::element_point_of_blocks();
        S.E.UELOLD = std::as_const(UOLD).view(), S.E.UELNEW = std::as_const(UNEW).view();
        S.E.PHI = std::as_const(PHI).view(), S.E.PHIX = std::as_const(PHIX).view(), S.E.PHIY = std::as_const(PHIY).view();
        S.IS = bostra::cbelem.IS, S.IINT = bostra::cbelem.IINT, S.XI = bostra::cbelem.XI, S.ETA = bostra::cbelem.ETA;
    }
    SideCopy(const SideCopy&) = delete;
};

// The boundary hook reads the side only from the SidePoint it is handed: with the point copied
// out of the blocks and the blocks then holding another element, side and point, each kind of
// boundary gives exactly what it gave on the blocks. The points are corners where the side
// and the corner's normal matter (the wall's corner with the same kind, the symmetry line's
// with a wall of inviscid flow), with a new solution unlike the old (ALPHA 0.5) and a gradient
// for the artificial viscosity, whose models read the element's size (code 1) or, with a tensor
// along the flow that the side terms see, its map and the map's inverse (codes 121 and 321).
TEST(Bcoeff, ReadsTheSideFromWhatItIsHanded) {
    rt::TerminalRedirect term;
    struct Case {
        const char* what;
        int NRBND;
        double REYNOLD, XI;
        int IVISCFL;
    };
    const Case cases[] = {
        {"open, viscous", 1, 500, 0.3, 1},
        {"open, inviscid, viscosity on the map", 1, 1.0e8, 0.3, 121},
        {"wall, viscous, corner of one wall", 2, 500, -1, 1},
        {"wall, inviscid, corner with the other wall, viscosity on the map", 3, 1.0e8, 1, 321},
        {"symmetry with penalty, corner with a wall", 4, 1.0e8, 1, 1},
        {"symmetry, diffusive, viscosity on the map", 6, 500, 0.3, 121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bostra::reset_run_state();
        test::set_gas(0.8, c.REYNOLD, 300, 450);
        auto mesh = test::BostraMesh::rectangle(1, 1);
        mesh.hand_over();
        for (int b = 1; b <= 4; ++b) bostra::cbound.IBOUND(b) = 10 + b;
        bostra::cbound.IBOUND(4) = bostra::cbound.IBOUND(1);
        bostra::ceqsys.NREQNS = 4;
        bostra::control.ICONTROL = 1;
        bostra::cpenal.EPSPENAL = kWallEps;
        bostra::ctime_.DT = kWallDt;
        bostra::ctgal2 = {0.5, kWallDt * kWallDt / 4, 0.5 * kWallDt * kWallDt / 2};
        bostra::ctime2.DTSTEP = kOpenDtstep;
        bostra::ctime2.BETA = 0.5;
        bostra::cartvis.IVISCFL = c.IVISCFL;
        bostra::cartvisr.VISCOEFF = 1;
        // Side 1 of the unit square at xi = XI: a linear old state of three functions and
        // another new one.
        bostra::cpreso.NDOF = 3;
        const Vec4 U0 = test::conservative(1.2, 0.5, 0.1, 0.9), U1 = test::conservative(1.1, 0.45, 0.15, 0.85);
        for (int i = 1; i <= 4; ++i) {
            bostra::cpreso.UELOLD(1, i) = U0[i - 1];
            bostra::cpreso.UELOLD(2, i) = 0.05 * i;
            bostra::cpreso.UELOLD(3, i) = -0.03 * i;
            bostra::cpreso.uelnew(1, i) = U1[i - 1];
            bostra::cpreso.uelnew(2, i) = 0.02 * i;
        }
        bostra::cbelem.IS = 1;
        bostra::cbelem.IINT = 2;
        bostra::cbelem.XI = c.XI;
        bostra::cbelem.ETA = -1;
        bostra::cbelem.PHI(1) = 1, bostra::cbelem.PHI(2) = 0.2, bostra::cbelem.PHI(3) = -0.1;
        bostra::cbelem.PHIX(2) = 1, bostra::cbelem.PHIX(3) = 0.1;
        bostra::cbelem.PHIY(3) = 1, bostra::cbelem.PHIY(2) = -0.2;
        bostra::celsize.H = 0.5;
        bostra::celsize1 = {0.5, 0, 0, 0.5};
        bostra::celsize2 = {2, 0, 0, 2};
        const double XA = (c.XI + 1) / 2, YA = 0, nx = 0, ny = -1;

        WallTerm want;
        bostra::bcoeff(1, 4, 1, c.NRBND, XA, YA, nx, ny, -ny, nx, bostra::side_point_of_blocks(), want.ATT.view(),
                       want.BT.view(), want.PT.view(), want.C.view(), want.GT.view(), want.G.view());
        const SideCopy copy;

        // Another element, side and point in the blocks.
        for (int i = 1; i <= 4; ++i)
            for (int l = 1; l <= 4; ++l) {
                bostra::cpreso.UELOLD(l, i) = 0.7 + 0.1 * i - 0.05 * l;
                bostra::cpreso.uelnew(l, i) = 0.9 - 0.1 * i + 0.03 * l;
            }
        bostra::cpreso.NDOF = 2;
        bostra::cbelem = {};
        bostra::cbelem.IS = 3;
        bostra::cbelem.IINT = 1;
        bostra::cbelem.XI = 0.4;
        bostra::cbelem.ETA = 1;
        for (int l = 1; l <= 4; ++l) {
            bostra::cbelem.PHI(l) = 0.25;
            bostra::cbelem.PHIX(l) = l % 2 ? 0.5 : -0.5;
            bostra::cbelem.PHIY(l) = l > 2 ? 0.5 : -0.5;
            bostra::cmelem.PHI(l) = 0.1 * l;
            bostra::cmelem.PHIX(l) = bostra::cmelem.PHIY(l) = 0.3;
        }
        bostra::celsize.H = 3;
        bostra::celsize1 = {1.5, 0.2, -0.1, 0.75};
        bostra::celsize2 = {0.7, -0.2, 0.1, 1.3};

        WallTerm got;
        bostra::bcoeff(1, 4, 1, c.NRBND, XA, YA, nx, ny, -ny, nx, copy.S, got.ATT.view(), got.BT.view(), got.PT.view(),
                       got.C.view(), got.GT.view(), got.G.view());
        EXPECT_EQ(got.ATT.a, want.ATT.a);
        EXPECT_EQ(got.BT.a, want.BT.a);
        EXPECT_EQ(got.PT.a, want.PT.a);
        EXPECT_EQ(got.C.a, want.C.a);
        EXPECT_EQ(got.GT.a, want.GT.a);
        EXPECT_EQ(got.G.a, want.G.a);
        // The other point in the blocks gives other coefficients.
        WallTerm other;
        bostra::bcoeff(1, 4, 1, c.NRBND, XA, YA, nx, ny, -ny, nx, bostra::side_point_of_blocks(), other.ATT.view(),
                       other.BT.view(), other.PT.view(), other.C.view(), other.GT.view(), other.G.view());
        EXPECT_TRUE(other.C.a != want.C.a || other.G.a != want.G.a || other.PT.a != want.PT.a);
    }
    bostra::reset_run_state();
}

}  // namespace
