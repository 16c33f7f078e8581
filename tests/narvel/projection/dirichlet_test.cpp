// Interpolation of Dirichlet data on boundary sides, with the exact field supplied by a test
// double of the Maxwell subsystem: polynomial tangential data on straight sides is reproduced,
// curved sides converge to the tangential data of the exact circle, exchanging the ends mirrors
// the side function, and the column layout and messages are those the callers rely on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gutil/dbg.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/services/maxwell_services.hpp"
#include "narvel/projection/projection.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/projection/projection_support.hpp"
#include "narvel/blocks/profile.hpp"
#include "support/narvel_dir.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace dirichlet_test {

using projtest::has;
using projtest::kPi;
using projtest::run;
using zreal = std::complex<double>;

namespace {

const zreal kI(0.0, 1.0);
const zreal kSentinel(99.0, 99.0);

// A field E(x, y) = (E1, E2) with its Jacobian J(i, j) = dEi/dxj.
struct Field {
    std::function<std::array<zreal, 2>(double, double)> E;
    std::function<std::array<zreal, 4>(double, double)> J;  // J11, J12, J21, J22
};

// Installs FIELD as the exact solution and counts the calls.
struct ExactDouble {
    int calls = 0;
    explicit ExactDouble(const Field& f) {
        narvel::maxwell_services().exactem = [this, f](const std::array<double, 3>& X, const std::array<double, 2>& RT,
                                                       zreal& ZET, zreal& ZDETDS, zreal& Z3, zreal& Z4) {
            ++calls;
            const auto e = f.E(X[0], X[1]);
            const auto j = f.J(X[0], X[1]);
            ZET = e[0] * RT[0] + e[1] * RT[1];
            ZDETDS = RT[0] * (j[0] * RT[0] + j[1] * RT[1]) + RT[1] * (j[2] * RT[0] + j[3] * RT[1]);
            Z3 = Z4 = 0.0;
        };
    }
    ~ExactDouble() { narvel::maxwell_services() = {}; }
};

// Views of the arrays the routines write: geometry columns with 3 rows, one row of solution
// columns.
rt::fmat<const double> geo(const std::vector<double>& a) { return {a.data(), 3, static_cast<long>(a.size() / 3)}; }
rt::fmat<zreal> zcols(std::vector<zreal>& z) { return {z.data(), 1, static_cast<long>(z.size())}; }

// The side function u(xi) of the 2 NORD + 1 solution columns Z.
zreal side_function(const std::vector<zreal>& Z, int NORD, double xi) {
    zreal u = Z[0] * (1.0 - xi) + Z[1] * xi;
    double phi = xi * (1.0 - xi);
    for (int k = 1; k <= NORD - 1; ++k) {
        u += Z[static_cast<std::size_t>(k + 1)] * phi;
        phi *= xi - 0.5;
    }
    return u;
}

class Dirichlet : public ::testing::Test {
protected:
    void SetUp() override {
        narvel::install_profile();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        narvel::data_structure2D = {};
        narvel::data_structure2D.MAXEQNS = 1;
        projtest::quadrature();
    }
    void TearDown() override {
        narvel::maxwell_services() = {};
        narvel::data_structure2D = {};
    }
};

// Fields whose components are polynomials of degree DEGREE (complex coefficients).
struct PolyField {
    int degree;
    Field field;
};

std::vector<PolyField> polynomial_fields() {
    return {
        {0, {[](double, double) { return std::array<zreal, 2>{2.0 - 1.0 * kI, 0.5 + 3.0 * kI}; },
             [](double, double) { return std::array<zreal, 4>{}; }}},
        {1, {[](double x, double y) { return std::array<zreal, 2>{x - 2.0 * y + kI, kI * x + 3.0 * y}; },
             [](double, double) { return std::array<zreal, 4>{1.0, -2.0, kI, 3.0}; }}},
        {3, {[](double x, double y) {
                 return std::array<zreal, 2>{x * x * x - 2.0 * x * y + kI * y * y, x * x * y + 1.0};
             },
             [](double x, double y) {
                 return std::array<zreal, 4>{3.0 * x * x - 2.0 * y, -2.0 * x + 2.0 * kI * y, 2.0 * x * y, x * x};
             }}},
        {5, {[](double x, double y) {
                 return std::array<zreal, 2>{kI * std::pow(x, 5) - y * y * y, std::pow(x * y, 2) * y};
             },
             [](double x, double y) {
                 return std::array<zreal, 4>{5.0 * kI * std::pow(x, 4), -3.0 * y * y, 2.0 * x * y * y * y,
                                             3.0 * x * x * y * y};
             }}},
    };
}

TEST_F(Dirichlet, PolynomialDataOnAStraightSideIsReproduced) {
    const std::array<double, 3> X1 = {0.5, -0.2, 0.0}, X2 = {2.0, 0.8, 0.0};
    const double T[2] = {X2[0] - X1[0], X2[1] - X1[1]};
    const std::vector<double> straight(3 * 8, 0.0);
    for (const PolyField& f : polynomial_fields()) {
        ExactDouble exact(f.field);
        for (int p = std::max(f.degree, 1); p <= 9; ++p) {
            std::vector<zreal> Z(static_cast<std::size_t>(2 * p + 2), kSentinel);
            narvel::dhpmedg(p, X1, X2, geo(straight), zcols(Z));
            for (int s = 0; s <= 10; ++s) {
                const double xi = s / 10.0;
                const auto e = f.field.E(X1[0] + xi * T[0], X1[1] + xi * T[1]);
                const zreal u = e[0] * T[0] + e[1] * T[1];
                EXPECT_NEAR(std::abs(side_function(Z, p, xi) - u), 0.0, 1e-12 * std::max(1.0, std::abs(u)))
                    << "degree " << f.degree << " p " << p << " xi " << xi;
            }
            for (int j = p + 2; j <= 2 * p + 1; ++j) EXPECT_EQ(Z[static_cast<std::size_t>(j - 1)], zreal(0.0)) << p;
            EXPECT_EQ(Z[static_cast<std::size_t>(2 * p + 1)], kSentinel) << "column past 2p + 1 written, p " << p;
            if (f.degree == 0) {
                // A constant tangential component c: both ends L c, no bubbles.
                const zreal Lc = f.field.E(0, 0)[0] * T[0] + f.field.E(0, 0)[1] * T[1];
                EXPECT_NEAR(std::abs(Z[0] - Lc), 0.0, 1e-14);
                EXPECT_NEAR(std::abs(Z[1] - Lc), 0.0, 1e-14);
                for (int k = 3; k <= p + 1; ++k) EXPECT_NEAR(std::abs(Z[static_cast<std::size_t>(k - 1)]), 0.0, 1e-14);
            }
        }
    }
}

// Geometry coefficients of order P of the quarter circle (1,0) -> (0,1), or (0,1) -> (1,0).
std::vector<double> quarter_circle(int P, bool reversed) {
    std::vector<double> XE(3 * 8, 0.0);
    const std::array<double, 3> t0 = {reversed ? 1.0 : 0.0, 0.0, 0.0}, t1 = {reversed ? 0.0 : 1.0, 0.0, 0.0};
    if (P >= 2) narvel::proj1(1, 2, P, t0, t1, rt::fmat<double>(XE.data(), 3, 8));
    return XE;
}

// Largest difference between the side function of order P on the interpolated quarter circle and
// the tangential data U of the exact circle x = (cos(pi xi/2), sin(pi xi/2)).
double circle_error(int P, const std::function<zreal(double)>& U) {
    const std::array<double, 3> X1 = {1, 0, 0}, X2 = {0, 1, 0};
    const auto XE = quarter_circle(P, false);
    std::vector<zreal> Z(static_cast<std::size_t>(2 * P + 1));
    narvel::dhpmedg(P, X1, X2, geo(XE), zcols(Z));
    double err = 0.0;
    for (int s = 0; s <= 100; ++s) {
        const double xi = s / 100.0;
        err = std::max(err, std::abs(side_function(Z, P, xi) - U(xi)));
    }
    return err;
}

TEST_F(Dirichlet, CurvedSideConvergesToTheTangentialDataOfTheCircle) {
    geomtest::Model m = projtest::quarter_disc();
    projtest::load(m);
    rt::TerminalRedirect quiet;
    // The constant field (1, 0): u(xi) = (1, 0) . x'(xi) = -(pi/2) sin(pi xi/2).
    {
        ExactDouble exact({[](double, double) { return std::array<zreal, 2>{1.0, 0.0}; },
                           [](double, double) { return std::array<zreal, 4>{}; }});
        std::vector<double> err(10, 0.0);
        for (int p = 2; p <= 9; ++p)
            err[static_cast<std::size_t>(p)] = circle_error(p, [](double xi) { return -kPi / 2 * std::sin(kPi * xi / 2); });
        // The side function is the derivative of the interpolated circle: about 0.25 off at order
        // 2. Without the bending of the side its bubbles would stay 0 and the error near 0.3 at
        // every order.
        EXPECT_LT(err[4], 1e-2);
        EXPECT_LT(err[9], 1e-8);
        for (int p = 2; p <= 7; ++p) EXPECT_LT(err[static_cast<std::size_t>(p + 2)], err[static_cast<std::size_t>(p)] / 30) << p;
    }
    // A field varying along the side, complex: E = (x y + i, x^2 - i y). Its tangential data
    // oscillates three times as fast as the circle, so it converges more slowly.
    {
        ExactDouble exact({[](double x, double y) { return std::array<zreal, 2>{x * y + kI, x * x - kI * y}; },
                           [](double x, double y) { return std::array<zreal, 4>{y, x, 2.0 * x, -kI}; }});
        auto U = [](double xi) {
            const double c = std::cos(kPi * xi / 2), s = std::sin(kPi * xi / 2);
            return (c * s + kI) * (-kPi / 2 * s) + (c * c - kI * s) * (kPi / 2 * c);
        };
        std::vector<double> err(10, 0.0);
        for (int p = 3; p <= 9; ++p) err[static_cast<std::size_t>(p)] = circle_error(p, U);
        EXPECT_LT(err[9], 1e-5);
        for (int p = 3; p <= 7; ++p) EXPECT_LT(err[static_cast<std::size_t>(p + 2)], err[static_cast<std::size_t>(p)] / 15) << p;
    }
}

TEST_F(Dirichlet, ExchangingTheEndsMirrorsTheSideFunction) {
    geomtest::Model m = projtest::quarter_disc();
    projtest::load(m);
    ExactDouble exact({[](double x, double y) { return std::array<zreal, 2>{x * y + kI, x * x - kI * y}; },
                       [](double x, double y) { return std::array<zreal, 4>{y, x, 2.0 * x, -kI}; }});
    const std::array<double, 3> X1 = {1, 0, 0}, X2 = {0, 1, 0};
    for (int p : {1, 2, 4, 7, 9}) {
        const auto fwd_geo = quarter_circle(p, false);
        // The other direction's geometry by the side rule: coefficient k times (-1)^(k-1).
        std::vector<double> rev_geo = fwd_geo;
        for (int k = 2; k <= p - 1; k += 2)
            for (int i = 0; i < 3; ++i) rev_geo[static_cast<std::size_t>(3 * (k - 1) + i)] *= -1.0;
        std::vector<zreal> Zf(static_cast<std::size_t>(2 * p + 1)), Zr(Zf.size());
        narvel::dhpmedg(p, X1, X2, geo(fwd_geo), zcols(Zf));
        narvel::dhpmedg(p, X2, X1, geo(rev_geo), zcols(Zr));
        for (int s = 0; s <= 20; ++s) {
            const double xi = s / 20.0;
            EXPECT_NEAR(std::abs(side_function(Zr, p, xi) + side_function(Zf, p, 1.0 - xi)), 0.0, 1e-12)
                << "p " << p << " xi " << xi;
        }
    }
}

TEST_F(Dirichlet, OrderOneAndColumnCount) {
    ExactDouble exact({[](double x, double) { return std::array<zreal, 2>{x, 2.0 * kI}; },
                       [](double, double) { return std::array<zreal, 4>{1.0, 0.0, 0.0, 0.0}; }});
    const std::array<double, 3> X1 = {1.0, 1.0, 0.0}, X2 = {4.0, 5.0, 0.0};
    const std::vector<double> XE(3 * 8, 0.0);
    std::vector<zreal> Z(8, kSentinel);
    narvel::dhpmedg(1, X1, X2, geo(XE), zcols(Z));
    // |X2 - X1| = 5, unit tangent (0.6, 0.8): u(end) = 5 (0.6 x + 0.8 * 2i).
    EXPECT_NEAR(std::abs(Z[0] - 5.0 * (0.6 * 1.0 + 1.6 * kI)), 0.0, 1e-14);
    EXPECT_NEAR(std::abs(Z[1] - 5.0 * (0.6 * 4.0 + 1.6 * kI)), 0.0, 1e-14);
    EXPECT_EQ(Z[2], zreal(0.0));
    EXPECT_EQ(Z[3], kSentinel);
    EXPECT_EQ(exact.calls, 2) << "order 1 needs the two ends only";
    std::fill(Z.begin(), Z.end(), kSentinel);
    narvel::dhpmedg(3, X1, X2, geo(XE), zcols(Z));
    for (int j = 0; j < 7; ++j) EXPECT_NE(Z[static_cast<std::size_t>(j)], kSentinel) << j;
    EXPECT_EQ(Z[7], kSentinel);
}

TEST_F(Dirichlet, VertexNodesGetZeros) {
    narvel::data_structure2D.MAXEQNS = 3;
    std::vector<zreal> Z(4, kSentinel);
    narvel::dhpvert({7, 8, 9}, Z);
    EXPECT_EQ(Z[0], zreal(0.0));
    EXPECT_EQ(Z[1], zreal(0.0));
    EXPECT_EQ(Z[2], zreal(0.0));
    EXPECT_EQ(Z[3], kSentinel);
}

TEST_F(Dirichlet, WrongOrderOrNoExactSolutionStops) {
    const std::array<double, 3> X1 = {0, 0, 0}, X2 = {1, 0, 0};
    const std::vector<double> XE(3 * 9, 0.0);
    std::vector<zreal> Z(22, kSentinel);
    ExactDouble exact({[](double, double) { return std::array<zreal, 2>{1.0, 0.0}; },
                       [](double, double) { return std::array<zreal, 4>{}; }});
    for (int p : {0, 10, -3}) {
        const auto r = run([&] { narvel::dhpmedg(p, X1, X2, geo(XE), zcols(Z)); });
        EXPECT_EQ(r.status, 1) << p;
        EXPECT_EQ(r.out, " DHPEMEDG: wrong input\n") << p;
    }
    for (const zreal& z : Z) EXPECT_EQ(z, kSentinel);
    EXPECT_EQ(exact.calls, 0);
    narvel::maxwell_services() = {};
    const auto r = run([&] { narvel::dhpmedg(2, X1, X2, geo(XE), zcols(Z)); });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.out, "exactem")) << r.out;
}

TEST_F(Dirichlet, TracesWhenItsSwitchIsOn) {
    test::NarvelDir dir(projtest::go_cards(100));
    projtest::switch_on("DHPMEDG");
    ExactDouble exact({[](double, double) { return std::array<zreal, 2>{1.0, kI}; },
                       [](double, double) { return std::array<zreal, 4>{}; }});
    const std::array<double, 3> X1 = {0, 0, 0}, X2 = {1, 0, 0};
    const std::vector<double> XE(3 * 2, 0.0);
    std::vector<zreal> Z(7);
    const auto r = run([&] { narvel::dhpmedg(3, X1, X2, geo(XE), zcols(Z)); });
    EXPECT_EQ(r.status, -1) << r.out;
    for (const char* item : {"DHPMEDG :NORD           = 3", "DHPMEDG :ZDOF1          = (1.0,0.0)", "DHPMEDG :ZDETDS",
                             "DHPMEDG :ZB", "DHPMEDG :ZDOF    (   4)="})
        EXPECT_TRUE(has(r.out, item)) << item << "\n" << r.out;
}

}  // namespace

}  // namespace dirichlet_test
