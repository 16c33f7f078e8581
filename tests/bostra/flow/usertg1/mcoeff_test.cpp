// The flow problem's coefficient hook: at a point whose state the test lays out, the Taylor-
// Galerkin coefficients, the upwind weights, the viscous terms and their time weights, and the
// projections; through the element integrals on a curved element, the left and right sides of
// the step's weak form, evaluated here from the shape functions and the state functions; the
// projections give the derivatives of a field of the element space back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg2/flowcoef_blocks.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_test_element.hpp"
#include "support/flow_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"

namespace {

using Vec4 = std::array<double, 4>;
using Mat4 = rt::Arr2<double, 4, 4>;
using test::kGamma;

// The fifteen arguments of the hook, with every entry first set to 7.
struct Coeffs {
    std::array<Mat4, 9> a;  // A11, A12, A21, A22, B1, B2, D1, D2, C
    rt::Arr1<double, 4> RH, RHX, RHY;
    Mat4& A(int k, int l) { return a[static_cast<std::size_t>(2 * (k - 1) + (l - 1))]; }
    Mat4& D(int k) { return a[static_cast<std::size_t>(5 + k)]; }
    Mat4& C() { return a[8]; }
};


Coeffs call_mcoeff(double XA = 0.3, double YA = 0.2) {
    Coeffs c;
    for (Mat4& m : c.a) m.fill(7);
    c.RH.fill(7), c.RHX.fill(7), c.RHY.fill(7);
    bostra::mcoeff(4, XA, YA, bostra::element_point_of_blocks(), c.a[0].view(), c.a[1].view(), c.a[2].view(),
                   c.a[3].view(), c.a[4].view(), c.a[5].view(), c.a[6].view(), c.a[7].view(), c.a[8].view(), c.RH,
                   c.RHX, c.RHY);
    return c;
}

Mat4 mul(const Mat4& A, const Mat4& B) {
    Mat4 C;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            for (int k = 1; k <= 4; ++k) C(i, j) += A(i, k) * B(k, j);
    return C;
}

double max_abs(const Mat4& A) {
    double m = 0;
    for (double x : A.a) m = std::max(m, std::fabs(x));
    return m;
}

void expect_near(const Mat4& got, const Mat4& want, double tol, const char* what) {
    const double s = std::max(max_abs(want), 1e-300);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) EXPECT_NEAR(got(i, j), want(i, j), tol * s) << what << " " << i << " " << j;
}

// A state with its x and y derivatives at the point: (rho, u, v, p) and their derivatives.
struct McState {
    Vec4 w, dx, dy;
    Vec4 U() const { return test::conservative(w[0], w[1], w[2], w[3]); }
    Vec4 D(const Vec4& d) const {
        const double r = w[0], u = w[1], v = w[2];
        return {d[0], d[0] * u + r * d[1], d[0] * v + r * d[2],
                d[3] / (kGamma - 1) + d[0] * (u * u + v * v) / 2 + r * (u * d[1] + v * d[2])};
    }
    Vec4 UX() const { return D(dx); }
    Vec4 UY() const { return D(dy); }
};

// Lays the state out as the hook reads it: three "functions" whose values and derivatives pick
// U, U_x and U_y out of the element's coefficients (the old and the new solution alike).
void place(const McState& s) {
    bostra::cpreso.NDOF = 3;
    const Vec4 U = s.U(), UX = s.UX(), UY = s.UY();
    for (int k = 1; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        bostra::cpreso.UELOLD(1, k) = bostra::cpreso.uelnew(1, k) = U[i];
        bostra::cpreso.UELOLD(2, k) = bostra::cpreso.uelnew(2, k) = UX[i];
        bostra::cpreso.UELOLD(3, k) = bostra::cpreso.uelnew(3, k) = UY[i];
    }
    bostra::cmelem.PHI(1) = 1, bostra::cmelem.PHIX(2) = 1, bostra::cmelem.PHIY(3) = 1;
}

// The map's Jacobian of an axis-parallel a x b rectangle.
void rectangle(double a, double b) {
    bostra::celsize1 = {a / 2, 0, 0, b / 2};
    bostra::celsize2 = {2 / a, 0, 0, 2 / b};
}

// The Jacobians of the viscous fluxes at a state: in the gradients (viscrr) and in the state
// (viscpp).
struct McViscous {
    rt::Arr3<double, 4, 4, 4> RR;
    rt::Arr3<double, 4, 4, 2> PP;
    McViscous(const Vec4& U, const Vec4& UX, const Vec4& UY) {
        bostra::viscrr(U, RR.view());
        rt::Arr1<double, 8> DU;
        for (int k = 1; k <= 4; ++k) {
            DU(k) = UX[static_cast<std::size_t>(k - 1)];
            DU(k + 4) = UY[static_cast<std::size_t>(k - 1)];
        }
        bostra::viscpp(U, DU.view(), PP.view());
    }
};

constexpr double kMcDT = 0.02;

struct Mcoeff : ::testing::Test {
    void SetUp() override {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::reset_run_state();
        bostra::cmelem = {};
        bostra::ceqsys.NREQNS = 4;
        test::set_gas(2.0, 1.0e8);
        bostra::ctime_ = {};
        bostra::ctime_.DT = kMcDT;
        bostra::ctgal2 = {0.5, 0.5 * kMcDT * kMcDT / 2, 0};
        set_beta(0.5);
        bostra::csupg = {};
        bostra::csupgr = {};
        bostra::cartvis = {};
        bostra::cartvisr = {2.0};
        bostra::cartvlab = {};
        bostra::ctip = {};
        bostra::control = {1};
        bostra::celsize.H = 0.4;
        rectangle(0.4, 0.25);
    }
    static void set_beta(double BETA) {
        bostra::ctime2 = {kMcDT, BETA, 1 - BETA, kMcDT * BETA, kMcDT * (1 - BETA)};
    }
};

const McState kUniform{{1.1, 0.9, 0.2, 0.3}, {0, 0, 0, 0}, {0, 0, 0, 0}};
const McState kVarying{{1.1, 0.9, 0.2, 0.3}, {0.1, -0.2, 0.15, 0.03}, {-0.05, 0.3, -0.1, 0.02}};

// Inviscid, no upwinding, Lapidus on a uniform state: the plain Taylor-Galerkin step; every
// ICONTROL but 2 and 3 gives it; 2 and 3 give the projections.
TEST_F(Mcoeff, TaylorGalerkinStepOnAUniformStateAndTheChoiceOfSet) {
    bostra::cartvis.IVISCFL = 1;
    place(kUniform);
    const Vec4 U = kUniform.U(), W = kUniform.w;
    Mat4 A, B;
    bostra::jacobmat(W, A.view(), B.view());
    Vec4 F{}, G{};
    bostra::fluxese(W, U, F, G);
    const double TGA = bostra::ctgal2.TGA;
    for (int ICONTROL : {0, 1, 4, -1}) {
        SCOPED_TRACE(ICONTROL);
        bostra::control.ICONTROL = ICONTROL;
        Coeffs c = call_mcoeff();
        const Mat4* J[2] = {&A, &B};
        for (int k = 1; k <= 2; ++k)
            for (int l = 1; l <= 2; ++l) {
                Mat4 want = mul(*J[k - 1], *J[l - 1]);
                for (double& x : want.a) x *= TGA;
                expect_near(c.A(k, l), want, 1e-14, "A");
            }
        for (int m : {4, 5, 6, 7})  // B1, B2, D1, D2
            for (double x : c.a[static_cast<std::size_t>(m)].a) EXPECT_EQ(x, 0.0);
        for (int i = 1; i <= 4; ++i) {
            for (int j = 1; j <= 4; ++j) EXPECT_EQ(c.C()(i, j), i == j ? 1.0 : 0.0);
            EXPECT_EQ(c.RH(i), U[static_cast<std::size_t>(i - 1)]);
            EXPECT_NEAR(c.RHX(i), kMcDT * F[static_cast<std::size_t>(i - 1)], 1e-16);
            EXPECT_NEAR(c.RHY(i), kMcDT * G[static_cast<std::size_t>(i - 1)], 1e-16);
        }
    }
    EXPECT_FALSE(bostra::cartvlab.LABEL);  // no viscosity model acted

    // The projections: C = I, RH the derivatives of the new solution, all else 0.
    place(kVarying);
    const Vec4 UX = kVarying.UX(), UY = kVarying.UY();
    const std::pair<int, Vec4> sets[] = {{2, {UX[1], UY[1], UX[2], UY[2]}}, {3, {UX[0], UY[0], UX[3], UY[3]}}};
    for (const auto& [ICONTROL, want] : sets) {
        SCOPED_TRACE(ICONTROL);
        bostra::control.ICONTROL = ICONTROL;
        Coeffs c = call_mcoeff();
        for (int m = 0; m < 8; ++m)
            for (double x : c.a[static_cast<std::size_t>(m)].a) EXPECT_EQ(x, 0.0);
        for (int i = 1; i <= 4; ++i) {
            for (int j = 1; j <= 4; ++j) EXPECT_EQ(c.C()(i, j), i == j ? 1.0 : 0.0);
            EXPECT_NEAR(c.RH(i), want[static_cast<std::size_t>(i - 1)], 1e-15);
            EXPECT_EQ(c.RHX(i), 0.0);
            EXPECT_EQ(c.RHY(i), 0.0);
        }
    }
}

// The second-order weight w = tau DT of the streamline upwinding, on a 0.4 x 0.25 rectangle.
TEST_F(Mcoeff, UpwindWeights) {
    bostra::cartvis.IVISCFL = 5;  // no artificial viscosity
    bostra::csupgr.ASUPG = 0.7;
    const McState& s = kVarying;
    const double u = s.w[1], v = s.w[2], c = std::sqrt(kGamma * s.w[3] / s.w[0]);
    const double a = 0.4, b = 0.25;
    // ISUPG 4: along the gradient of |U|^2/2, with the rectangle's length in that direction.
    const Vec4 U = s.U(), UX = s.UX(), UY = s.UY();
    double sx = 0, sy = 0;
    for (std::size_t k = 0; k < 4; ++k) sx += U[k] * UX[k], sy += U[k] * UY[k];
    const double sn = std::hypot(sx, sy);
    sx /= sn, sy /= sn;
    const double tau4 = 0.7 * std::hypot(a * sx, b * sy) / (std::fabs(u * sx + v * sy) + c);
    const std::pair<int, double> cases[] = {
        {0, bostra::ctgal2.TGA},
        {1, 0.7 * std::max(b / (c + std::fabs(v)), a / (c + std::fabs(u))) * kMcDT},
        {2, 0.7 * std::min(b / (c + std::fabs(v)), a / (c + std::fabs(u))) * kMcDT},
        {3, 0.7 * kMcDT * kMcDT},
        {4, tau4 * kMcDT},
    };
    place(s);
    Mat4 A, B;
    bostra::jacobmat(s.w, A.view(), B.view());
    const Mat4 AB = mul(A, B);
    for (const auto& [ISUPG, w] : cases) {
        SCOPED_TRACE(ISUPG);
        bostra::csupg.ISUPG = ISUPG;
        Coeffs co = call_mcoeff();
        Mat4 want = AB;
        for (double& x : want.a) x *= w;
        expect_near(co.A(1, 2), want, 1e-13, "A12");
    }
    EXPECT_DOUBLE_EQ(bostra::celsize4.DH1, a);
    EXPECT_DOUBLE_EQ(bostra::celsize4.DH2, b);

    // A uniform state has no direction: no upwinding, and nothing undefined.
    place(kUniform);
    bostra::csupg.ISUPG = 4;
    Coeffs co = call_mcoeff();
    for (const Mat4& m : co.a)
        for (double x : m.a) EXPECT_FALSE(std::isnan(x));
    for (double x : co.A(1, 1).a) EXPECT_EQ(x, 0.0);

    // A choice the dialogue never gives ends the run.
    test::Project p("case1");
    bostra::csupg.ISUPG = 5;
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([] { call_mcoeff(); }), 1);
    EXPECT_NE(term.output().find("***** ERROR IN ROUTINE MCOEFF"), std::string::npos) << term.output();
}

// The hook reads the element only from the ElementPoint it is handed: with the element's
// solutions, shape functions, map and size copied out of the blocks, and the blocks then
// holding another element, every ICONTROL gives what it gave on the blocks.
TEST_F(Mcoeff, ReadsTheElementFromWhatItIsHanded) {
    test::set_gas(2.0, 100.0);
    bostra::cartvis.IVISCFL = 1;
    bostra::csupgr.ASUPG = 0.7;
    bostra::csupg.ISUPG = 4;
    for (int ICONTROL : {1, 2, 3}) {
        SCOPED_TRACE(ICONTROL);
        bostra::control.ICONTROL = ICONTROL;
        place(kVarying);
        rectangle(0.4, 0.25);
        bostra::celsize.H = 0.4;
        const Coeffs want = call_mcoeff();

        rt::Arr2<double, bostra::kMaxElementDofs, 4> UOLD, UNEW;
        rt::Arr1<double, bostra::kMaxElementDofs> PHI, PHIX, PHIY;
        UOLD.a = bostra::cpreso.UELOLD.a, UNEW.a = bostra::cpreso.uelnew.a;
        PHI.a = bostra::cmelem.PHI.a, PHIX.a = bostra::cmelem.PHIX.a, PHIY.a = bostra::cmelem.PHIY.a;
        // The map of the blocks; the solutions and shape functions of the copies, three of them, H 0.4.
        bostra::ElementPoint E = bostra::element_point_of_blocks();
        E.NDOF = 3;
        E.UELOLD = std::as_const(UOLD).view(), E.UELNEW = std::as_const(UNEW).view();
        E.PHI = std::as_const(PHI).view(), E.PHIX = std::as_const(PHIX).view(), E.PHIY = std::as_const(PHIY).view();
        E.H = 0.4;
        place(McState{{0.8, -0.3, 0.6, 0.9}, {0.2, 0.1, -0.1, 0.05}, {0.3, -0.2, 0.2, -0.04}});
        bostra::cmelem.PHI(2) = 0.5;
        rectangle(1.0, 2.0);
        bostra::celsize.H = 9;

        Coeffs got;
        for (Mat4& m : got.a) m.fill(7);
        got.RH.fill(7), got.RHX.fill(7), got.RHY.fill(7);
        bostra::mcoeff(4, 0.3, 0.2, E, got.a[0].view(), got.a[1].view(), got.a[2].view(), got.a[3].view(),
                       got.a[4].view(), got.a[5].view(), got.a[6].view(), got.a[7].view(), got.a[8].view(), got.RH,
                       got.RHX, got.RHY);
        for (std::size_t m = 0; m < 9; ++m) EXPECT_EQ(got.a[m].a, want.a[m].a) << m;
        EXPECT_EQ(got.RH.a, want.RH.a);
        EXPECT_EQ(got.RHX.a, want.RHX.a);
        EXPECT_EQ(got.RHY.a, want.RHY.a);
    }
}

// Viscous terms: only below REYNOLD = 1.0E8; their time weights BETA and 1 - BETA.
TEST_F(Mcoeff, ViscousTermsAndTheirTimeWeights) {
    bostra::cartvis.IVISCFL = 5;
    const McState& s = kVarying;
    place(s);
    const Vec4 U = s.U(), UX = s.UX(), UY = s.UY(), W = s.w;
    Vec4 F{}, G{};
    bostra::fluxese(W, U, F, G);

    test::set_gas(2.0, 1.0e8);
    Coeffs inviscid = call_mcoeff();
    for (double x : inviscid.a[6].a) EXPECT_EQ(x, 0.0);

    test::set_gas(2.0, 99999999.0);
    const McViscous vj(U, UX, UY);
    const auto& RR = vj.RR;
    const auto& PP = vj.PP;
    Vec4 FV{}, GV{}, F0{}, G0{};
    bostra::fluxesv(W, U, UX, UY, FV, GV, F0, G0);
    ASSERT_NE(FV[1], 0.0);
    const int K[2][2] = {{1, 3}, {2, 4}};  // RR block of A_kl
    for (double BETA : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(BETA);
        set_beta(BETA);
        const double DTBETA = kMcDT * BETA, DTBETA1 = kMcDT * (1 - BETA);
        Coeffs c = call_mcoeff();
        for (int k = 1; k <= 2; ++k) {
            for (int l = 1; l <= 2; ++l) {
                Mat4 want = inviscid.A(k, l);
                for (int i = 1; i <= 4; ++i)
                    for (int j = 1; j <= 4; ++j) want(i, j) += DTBETA * RR(i, j, K[k - 1][l - 1]);
                expect_near(c.A(k, l), want, 1e-13, "A");
            }
            Mat4 wantD;
            for (int i = 1; i <= 4; ++i)
                for (int j = 1; j <= 4; ++j) wantD(i, j) = DTBETA * PP(i, j, k);
            expect_near(c.D(k), wantD, 1e-14, "D");
        }
        for (int i = 1; i <= 4; ++i) {
            double pu = 0, pv = 0;
            for (int j = 1; j <= 4; ++j) {
                pu += PP(i, j, 1) * U[static_cast<std::size_t>(j - 1)];
                pv += PP(i, j, 2) * U[static_cast<std::size_t>(j - 1)];
            }
            const auto ii = static_cast<std::size_t>(i - 1);
            EXPECT_NEAR(c.RHX(i), kMcDT * F[ii] - DTBETA1 * FV[ii] + DTBETA * pu, 1e-15) << i;
            EXPECT_NEAR(c.RHY(i), kMcDT * G[ii] - DTBETA1 * GV[ii] + DTBETA * pv, 1e-15) << i;
        }
    }
}

// ---- Through the element integrals ----

struct McoeffElement : Mcoeff {
    static void SetUpTestSuite() {
        rt::TerminalRedirect term;
        bostra::cnst();
        bostra::cnsti();
        bostra::cnsti1d();
    }
    void SetUp() override {
        Mcoeff::SetUp();
        bostra::coeff_services() = {};
        bostra::install_flow_problem();
    }
};

using McNodes = rt::Arr2<double, 2, 9>;
constexpr double kMcRef[9][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}};

template <class Map>
McNodes mc_nodes(Map f) {
    McNodes X;
    for (int k = 1; k <= 9; ++k) {
        const auto p = f(kMcRef[k - 1][0], kMcRef[k - 1][1]);
        X(1, k) = p[0], X(2, k) = p[1];
    }
    return X;
}

// The nine-node map at (xi, eta): the point and J = d(x, y)/d(xi, eta), written out.
struct McMap {
    double x = 0, y = 0, xx = 0, xe = 0, yx = 0, ye = 0;
    McMap(const McNodes& X, double xi, double eta) {
        auto L = [](double t) { return std::array<double, 3>{t * (t - 1) / 2, 1 - t * t, t * (t + 1) / 2}; };
        auto D = [](double t) { return std::array<double, 3>{t - 0.5, -2 * t, t + 0.5}; };
        const int ix[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1}, ie[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
        const auto Lx = L(xi), Dx = D(xi), Le = L(eta), De = D(eta);
        for (int k = 0; k < 9; ++k) {
            const double f = Lx[ix[k]] * Le[ie[k]], fx = Dx[ix[k]] * Le[ie[k]], fe = Lx[ix[k]] * De[ie[k]];
            x += f * X(1, k + 1), y += f * X(2, k + 1);
            xx += fx * X(1, k + 1), xe += fe * X(1, k + 1);
            yx += fx * X(2, k + 1), ye += fe * X(2, k + 1);
        }
    }
    double det() const { return xx * ye - xe * yx; }
};

// One curved element of order 2, a random smooth old state, viscous, BETA in (0, 1), upwinding
// and a natural artificial viscosity: melem's XK and RHS are the two sides of the step's weak
// form, integrated here with the same Gauss points.
TEST_F(McoeffElement, MatrixAndLoadAreTheWeakFormOfTheStep) {
    test::set_gas(2.0, 200.0);
    set_beta(0.6);
    bostra::csupg.ISUPG = 1;
    bostra::csupgr.ASUPG = 0.8;
    bostra::cartvis.IVISCFL = 130;
    bostra::cartvisr.VISCOEFF = 1.5;
    const McNodes X = mc_nodes([](double xi, double eta) {
        return std::array<double, 2>{1 + 0.5 * xi + 0.06 * eta * eta, 2 + 0.4 * eta + 0.05 * xi * xi - 0.03 * xi * eta};
    });
    const std::array<int, 9> NORD = {1, 1, 1, 1, 2, 2, 2, 2, 2};
    const int N = 9, n = 4 * N;
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> small(-0.08, 0.08);
    const Vec4 base = test::conservative(1.2, 0.7, 0.25, 0.35);
    bostra::cpreso = {};
    bostra::cpreso.NDOF = N;
    for (int k = 1; k <= 4; ++k)
        for (int l = 1; l <= N; ++l)
            bostra::cpreso.UELOLD(l, k) = (l <= 4 ? base[static_cast<std::size_t>(k - 1)] : 0.0) + small(rng);

    std::vector<double> xk(static_cast<std::size_t>(n * n)), rhs(static_cast<std::size_t>(n));
    rt::TerminalRedirect term;  // the viscosity model's name
    bostra::melem(1, rt::fvec<const int>(NORD.data(), 9), N, X.view(), n, rt::fmat<double>(xk.data(), n, n),
                  rt::fvec<double>(rhs.data(), n));

    std::vector<double> K(static_cast<std::size_t>(n * n), 0.0), R(static_cast<std::size_t>(n), 0.0);
    std::vector<double> t, w;
    test::gauss_rule(3, t, w);
    for (std::size_t b = 0; b < 3; ++b)
        for (std::size_t a = 0; a < 3; ++a) {
            const double xi = t[a], eta = t[b];
            const McMap m(X, xi, eta);
            const double det = m.det(), wt = w[a] * w[b] * det;
            rt::Arr1<double, bostra::kMaxElementDofs> PHI, PXI, PETA;
            bostra::shape2(rt::fvec<const int>(NORD.data(), 9), xi, eta, PHI);
            bostra::dshap2(rt::fvec<const int>(NORD.data(), 9), xi, eta, PXI, PETA);
            std::array<std::vector<double>, 2> d{std::vector<double>(N), std::vector<double>(N)};
            for (int l = 0; l < N; ++l) {
                d[0][static_cast<std::size_t>(l)] = (m.ye * PXI(l + 1) - m.yx * PETA(l + 1)) / det;
                d[1][static_cast<std::size_t>(l)] = (-m.xe * PXI(l + 1) + m.xx * PETA(l + 1)) / det;
            }
            // The old state and the functions of the state.
            Vec4 U{}, UX{}, UY{}, W{};
            for (int k = 0; k < 4; ++k)
                for (int l = 0; l < N; ++l) {
                    const double c = bostra::cpreso.UELOLD(l + 1, k + 1);
                    U[static_cast<std::size_t>(k)] += c * PHI(l + 1);
                    UX[static_cast<std::size_t>(k)] += c * d[0][static_cast<std::size_t>(l)];
                    UY[static_cast<std::size_t>(k)] += c * d[1][static_cast<std::size_t>(l)];
                }
            bostra::convert(U, W);
            const double c = std::sqrt(kGamma * W[3] / W[0]);
            Mat4 AJ[2];
            bostra::jacobmat(W, AJ[0].view(), AJ[1].view());
            std::array<Vec4, 2> Fl{}, FV{}, F0{};
            bostra::fluxese(W, U, Fl[0], Fl[1]);
            bostra::fluxesv(W, U, UX, UY, FV[0], FV[1], F0[0], F0[1]);
            const McViscous vj(U, UX, UY);
            const auto& RR = vj.RR;
            const auto& PP = vj.PP;
            Mat4 AV[2][2];
            bostra::artvisc(130, 1.5, kMcDT, bostra::celsize.H, m.x, m.y, m.xx, m.xe, m.yx, m.ye, m.ye / det, -m.xe / det,
                            -m.yx / det, m.xx / det, U, UX, UY, W, AV[0][0].view(), AV[0][1].view(), AV[1][0].view(),
                            AV[1][1].view());
            // The upwind weight of ISUPG 1 with the element's lengths along x and y.
            const double DH1 = 2 * std::hypot(m.xx, m.xe), DH2 = 2 * std::hypot(m.yx, m.ye);
            const double wu = 0.8 * std::max(DH2 / (c + std::fabs(W[2])), DH1 / (c + std::fabs(W[1]))) * kMcDT;
            const double DTBETA = 0.6 * kMcDT, DTBETA1 = 0.4 * kMcDT;
            const int Kb[2][2] = {{1, 3}, {2, 4}};
            for (int i = 1; i <= 4; ++i) {
                for (int j = 1; j <= 4; ++j) {
                    // The coefficient of (dv/dx_k)(du/dx_l) and of (dv/dx_k) u, for this (i, j).
                    double S[2][2], P[2];
                    for (int k = 0; k < 2; ++k) {
                        for (int l = 0; l < 2; ++l) {
                            double AA = 0;
                            for (int q = 1; q <= 4; ++q) AA += AJ[k](i, q) * AJ[l](q, j);
                            S[k][l] = wu * AA + AV[k][l](i, j) + DTBETA * RR(i, j, Kb[k][l]);
                        }
                        P[k] = DTBETA * PP(i, j, k + 1);
                    }
                    for (int q = 0; q < N; ++q)      // test function
                        for (int l = 0; l < N; ++l) {  // trial function
                            const auto uq = static_cast<std::size_t>(q), ul = static_cast<std::size_t>(l);
                            double s = (i == j ? PHI(q + 1) * PHI(l + 1) : 0.0);
                            for (int k = 0; k < 2; ++k) {
                                for (int ll = 0; ll < 2; ++ll) s += S[k][ll] * d[static_cast<std::size_t>(ll)][ul] * d[static_cast<std::size_t>(k)][uq];
                                s += P[k] * PHI(l + 1) * d[static_cast<std::size_t>(k)][uq];
                            }
                            K[static_cast<std::size_t>(((i - 1) * N + q) + ((j - 1) * N + l) * n)] += wt * s;
                        }
                }
                const auto ii = static_cast<std::size_t>(i - 1);
                for (int q = 0; q < N; ++q) {
                    double s = U[ii] * PHI(q + 1);
                    for (int k = 0; k < 2; ++k) {
                        double pu = 0;
                        for (int j = 1; j <= 4; ++j) pu += PP(i, j, k + 1) * U[static_cast<std::size_t>(j - 1)];
                        const auto uk = static_cast<std::size_t>(k);
                        s += (kMcDT * Fl[uk][ii] - DTBETA1 * FV[uk][ii] + DTBETA * pu) * d[uk][static_cast<std::size_t>(q)];
                    }
                    R[static_cast<std::size_t>((i - 1) * N + q)] += wt * s;
                }
            }
        }
    double ks = 0, kw = 0, rs = 0, rw = 0;
    for (std::size_t e = 0; e < K.size(); ++e) ks = std::max(ks, std::fabs(K[e])), kw = std::max(kw, std::fabs(xk[e] - K[e]));
    for (std::size_t e = 0; e < R.size(); ++e) rs = std::max(rs, std::fabs(R[e])), rw = std::max(rw, std::fabs(rhs[e] - R[e]));
    EXPECT_LT(kw, 1e-12 * ks);
    EXPECT_LT(rw, 1e-12 * rs);
    EXPECT_NE(term.output(), "");
}

// Solves the dense system A x = b (n unknowns, A column-major) by elimination with pivoting.
std::vector<double> mc_solve(std::vector<double> A, std::vector<double> b, int n) {
    auto at = [&A, n](int i, int j) -> double& { return A[static_cast<std::size_t>(i + j * n)]; };
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(at(r, c)) > std::fabs(at(p, c))) p = r;
        for (int j = 0; j < n; ++j) std::swap(at(c, j), at(p, j));
        std::swap(b[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(p)]);
        for (int r = c + 1; r < n; ++r) {
            const double f = at(r, c) / at(c, c);
            for (int j = c; j < n; ++j) at(r, j) -= f * at(c, j);
            b[static_cast<std::size_t>(r)] -= f * b[static_cast<std::size_t>(c)];
        }
    }
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int r = n - 1; r >= 0; --r) {
        double s = b[static_cast<std::size_t>(r)];
        for (int j = r + 1; j < n; ++j) s -= at(r, j) * x[static_cast<std::size_t>(j)];
        x[static_cast<std::size_t>(r)] = s / at(r, r);
    }
    return x;
}

// On an affine element of order 3 the derivatives of a field of the element space lie in the
// space: the projections give them back.
TEST_F(McoeffElement, ProjectionsGiveTheDerivativesBack) {
    const McNodes X = mc_nodes([](double xi, double eta) {
        return std::array<double, 2>{2 + 0.6 * xi + 0.2 * eta, -1 + 0.1 * xi + 0.45 * eta};
    });
    const std::array<int, 9> NORD = {1, 1, 1, 1, 3, 3, 3, 3, 3};
    const int N = 16, n = 4 * N;
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(-1, 1);
    bostra::cpreso = {};
    bostra::cpreso.NDOF = N;
    for (int k = 1; k <= 4; ++k)
        for (int l = 1; l <= N; ++l) bostra::cpreso.uelnew(l, k) = u(rng);
    for (int ICONTROL : {2, 3}) {
        SCOPED_TRACE(ICONTROL);
        bostra::control.ICONTROL = ICONTROL;
        std::vector<double> xk(static_cast<std::size_t>(n * n)), rhs(static_cast<std::size_t>(n));
        bostra::melem(1, rt::fvec<const int>(NORD.data(), 9), N, X.view(), n, rt::fmat<double>(xk.data(), n, n),
                      rt::fvec<double>(rhs.data(), n));
        const std::vector<double> x = mc_solve(xk, rhs, n);
        // The derivatives RH picks, component by component: (component, direction).
        const std::array<std::pair<int, int>, 4> pick =
            ICONTROL == 2 ? std::array<std::pair<int, int>, 4>{{{2, 0}, {2, 1}, {3, 0}, {3, 1}}}
                          : std::array<std::pair<int, int>, 4>{{{1, 0}, {1, 1}, {4, 0}, {4, 1}}};
        for (int trial = 0; trial < 5; ++trial) {
            const double xi = u(rng), eta = u(rng);
            const McMap m(X, xi, eta);
            rt::Arr1<double, bostra::kMaxElementDofs> PHI, PXI, PETA;
            bostra::shape2(rt::fvec<const int>(NORD.data(), 9), xi, eta, PHI);
            bostra::dshap2(rt::fvec<const int>(NORD.data(), 9), xi, eta, PXI, PETA);
            for (int e = 0; e < 4; ++e) {
                const auto [comp, dir] = pick[static_cast<std::size_t>(e)];
                double got = 0, want = 0;
                for (int l = 1; l <= N; ++l) {
                    got += x[static_cast<std::size_t>(e * N + l - 1)] * PHI(l);
                    const double dl = dir == 0 ? (m.ye * PXI(l) - m.yx * PETA(l)) / m.det()
                                               : (-m.xe * PXI(l) + m.xx * PETA(l)) / m.det();
                    want += bostra::cpreso.uelnew(l, comp) * dl;
                }
                EXPECT_NEAR(got, want, 1e-11 * std::max(1.0, std::fabs(want))) << "equation " << e + 1;
            }
        }
    }
}

}  // namespace
