// Values of the solution inside the elements: the element map, grids of fields of the element
// space on straight and curved elements with hanging nodes (values, user variables with the
// exact derivatives, derived quantities, Gauss values and their smoothing), the local
// quadratic fit, the walk along the sides of refined initial elements, and point location.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bostra/generator/mgtools/celem0.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/plots/pltools/elvalues.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/dense_ref.hpp"
#include "support/evaluator.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using Grid = rt::Arr2<double, 33, 33>;

// The master points of the nine nodes.
constexpr double kElvNode[9][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}};
double node_xi(int k) { return kElvNode[k - 1][0]; }
double node_eta(int k) { return kElvNode[k - 1][1]; }

// One call of usfnxy and what it returned.
struct Values {
    rt::Arr2<double, 2, 9> XY;
    Grid X, Y, VAL;
    int NOUT = -1;
};

Values grid_of(int NEL, int ICOMP, int LEVEL, int IGAUSS = 1, int IRED = 0) {
    Values v;
    bostra::usfnxy(NEL, std::as_const(bostra::cuold.UOLD).view(), LEVEL, ICOMP, IGAUSS, IRED, v.XY.view(), v.X.view(),
                   v.Y.view(), v.VAL.view(), v.NOUT);
    return v;
}

// The fake derived quantities: 1 .. 4 the values, 5 .. 8 the x and 9 .. 12 the y derivatives of
// the components, 13 and 14 the master point.
void install_fake_userfn() {
    bostra::elem_services().userfn = [](int, double XI, double ETA, rt::fvec<const double> U,
                                        rt::fvec<const double> UX, rt::fvec<const double> UY, int ICASE) {
        if (ICASE == 13) return XI;
        if (ICASE == 14) return ETA;
        return ICASE <= 4 ? U(ICASE) : ICASE <= 8 ? UX(ICASE - 4) : UY(ICASE - 8);
    };
}

class ElementValues : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    void TearDown() override {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::elem_services() = {};
    }
    static void fresh() {
        test::reset_ffld_blocks();
        bostra::reset_run_state();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::elem_services() = {};
        install_fake_userfn();
    }
};

// A polynomial of total degree P in (x, y) with its gradient.
struct Poly {
    int P = 0;
    std::vector<double> k;  // k[a * 9 + b]: the coefficient of x^a y^b
    double at(double x, double y, int dx = 0, int dy = 0) const {
        double s = 0;
        for (int a = 0; a <= P; ++a)
            for (int b = 0; a + b <= P; ++b) {
                if (a < dx || b < dy) continue;
                double c = k[static_cast<std::size_t>(a * 9 + b)];
                for (int i = 0; i < dx; ++i) c *= a - i;
                for (int i = 0; i < dy; ++i) c *= b - i;
                s += c * std::pow(x, a - dx) * std::pow(y, b - dy);
            }
        return s;
    }
};

Poly random_poly(int P, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1, 1);
    Poly p{P, std::vector<double>(9 * 9, 0.0)};
    for (int a = 0; a <= P; ++a)
        for (int b = 0; a + b <= P; ++b) p.k[static_cast<std::size_t>(a * 9 + b)] = u(rng);
    return p;
}

// The map of the builder's squares [0, 2]^2 to the data base's plane: an affine one (straight
// elements) or a quadratic one, which the nine-node map of every element reproduces exactly
// (curved elements, each side a parabola).
std::array<double, 2> straight_map(double x, double y) { return {0.8 * x + 0.3 * y - 1, -0.2 * x + 0.7 * y - 0.8}; }
std::array<double, 2> curved_map(double x, double y) { return {x - 1 + 0.15 * y * y, y - 1 + 0.1 * x * x}; }

// Fields of the element space on meshes with hanging nodes, orders 1 to 8: on straight elements
// polynomials of total degree P, on curved ones linear functions of the plane (quadratic in the
// master coordinates). At every grid point the values are the field's at the global point the
// grid gives (and that point is the map's), and a user variable of the values and derivatives
// sees the field's exact derivatives; a derived quantity gets the same values and the master
// point; the Gauss values of code 101 are the field's at the mapped Gauss points.
TEST_F(ElementValues, GridsOfFieldsOfTheElementSpace) {
    test::LibraryBubbles library;
    std::mt19937 rng(11);
    struct Case {
        int P;
        bool curved;
    };
    std::vector<Case> cases;
    for (int P = 1; P <= 8; ++P) cases.push_back({P, false});
    for (int P : {2, 5, 8}) cases.push_back({P, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.P << (c.curved ? " curved" : " straight"));
        fresh();
        test::fill_crrr();
        const auto map = c.curved ? curved_map : straight_map;
        auto mesh = test::BostraMesh::rectangle(2, 2, {c.P, c.P});
        mesh.hand_over(map);
        ASSERT_GE(mesh.refine_randomly(rng, c.P <= 4 ? 6 : 3), 3);
        ASSERT_EQ(test::check_dbase({}), "");
        test::reset_evaluator();
        // The four components: polynomials of the plane's coordinates.
        std::array<Poly, 4> g;
        for (int k = 0; k < 4; ++k) {
            g[static_cast<std::size_t>(k)] = random_poly(c.curved ? 1 : c.P, rng);
            const Poly& f = g[static_cast<std::size_t>(k)];
            test::set_field(mesh, bostra::cuold.UOLD.view().col(k + 1), [&](double x, double y) {
                const auto p = map(x, y);
                return f.at(p[0], p[1]);
            });
        }
        const double tol = 1e-10, dtol = 1e-8;
        std::vector<double> gx, gw;
        const int NG = std::min(c.P + 1, 10);
        test::gauss_rule(NG, gx, gw);
        std::sort(gx.begin(), gx.end());
        for (int NEL : mesh.active()) {
            SCOPED_TRACE(NEL);
            const test::Rect& r = mesh.rect(NEL);
            auto global = [&](double xi, double eta) {
                return map(r.x0 + (xi + 1) / 2 * (r.x1 - r.x0), r.y0 + (eta + 1) / 2 * (r.y1 - r.y0));
            };
            for (int k = 1; k <= 4; ++k) {
                const Poly& f = g[static_cast<std::size_t>(k - 1)];
                const Values v = grid_of(NEL, -k, 2);
                const Values u = grid_of(NEL, 3 + k, 2);   // the user variable Uk
                const Values ux = grid_of(NEL, 7 + k, 2);  // DUkDX
                const Values uy = grid_of(NEL, 11 + k, 2);  // DUkDY
                const Values d = grid_of(NEL, -(104 + k), 2);  // the derived x derivative
                ASSERT_EQ(v.NOUT, 4);
                for (int i = 1; i <= 5; ++i)
                    for (int j = 1; j <= 5; ++j) {
                        const auto p = global(-1 + (i - 1) * 0.5, -1 + (j - 1) * 0.5);
                        ASSERT_NEAR(v.X(i, j), p[0], 1e-13);
                        ASSERT_NEAR(v.Y(i, j), p[1], 1e-13);
                        const double x = v.X(i, j), y = v.Y(i, j);
                        ASSERT_NEAR(v.VAL(i, j), f.at(x, y), tol) << i << " " << j;
                        ASSERT_NEAR(u.VAL(i, j), f.at(x, y), tol);
                        ASSERT_NEAR(ux.VAL(i, j), f.at(x, y, 1, 0), dtol);
                        ASSERT_NEAR(uy.VAL(i, j), f.at(x, y, 0, 1), dtol);
                        ASSERT_NEAR(d.VAL(i, j), f.at(x, y, 1, 0), dtol);
                    }
            }
            // The user variables X and Y, and the master point handed to the derived quantities.
            const Values vx = grid_of(NEL, 2, 1), vy = grid_of(NEL, 3, 1);
            const Values xi = grid_of(NEL, -113, 1), eta = grid_of(NEL, -114, 1);
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 3; ++j) {
                    EXPECT_NEAR(vx.VAL(i, j), vx.X(i, j), 1e-14);
                    EXPECT_NEAR(vy.VAL(i, j), vy.Y(i, j), 1e-14);
                    EXPECT_EQ(xi.VAL(i, j), -1 + (i - 1));
                    EXPECT_EQ(eta.VAL(i, j), -1 + (j - 1));
                }
            // Code 101 without smoothing: the NG x NG Gauss values of the first component.
            const Values gv = grid_of(NEL, 101, 1, 0);
            ASSERT_EQ(gv.NOUT, NG - 1);
            for (int j = 1; j <= NG; ++j)
                for (int k = 1; k <= NG; ++k) {
                    const auto p = global(gx[static_cast<std::size_t>(j - 1)], gx[static_cast<std::size_t>(k - 1)]);
                    ASSERT_NEAR(gv.VAL(j, k), g[0].at(p[0], p[1]), tol);
                }
        }
    }
}

// The grid: 2 x 2 corners at LEVEL 0 (and below), 9 x 9 points at LEVEL 3; the Gauss grid of
// code 101 follows the largest side order and IRED, at least one point.
TEST_F(ElementValues, GridSizes) {
    test::LibraryBubbles library;
    test::fill_crrr();
    struct Case {
        int side, LEVEL, ICOMP, IGAUSS, IRED, NOUT;
    };
    const Case cases[] = {
        {2, 0, -1, 1, 0, 1}, {2, -3, -1, 1, 0, 1}, {2, 3, -1, 1, 0, 8}, {2, 5, -2, 1, 0, 32},
        {3, 2, 101, 0, 0, 3}, {3, 2, 101, 0, 1, 2}, {1, 2, 101, 0, 0, 1}, {1, 2, 101, 0, 5, 0},
        {8, 1, 102, 0, 0, 8}, {3, 3, 101, 1, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " LEVEL " << c.LEVEL << " ICOMP " << c.ICOMP << " IRED "
                                        << c.IRED);
        fresh();
        auto mesh = test::BostraMesh::rectangle(1, 1, {c.side, 2});
        mesh.hand_over(test::maps::stretched(3, 2));
        const Values v = grid_of(1, c.ICOMP, c.LEVEL, c.IGAUSS, c.IRED);
        EXPECT_EQ(v.NOUT, c.NOUT);
        if (c.IGAUSS == 0) continue;
        const int n = v.NOUT + 1;
        EXPECT_EQ(v.X(1, 1), 0.0);
        EXPECT_EQ(v.Y(1, 1), 0.0);
        EXPECT_EQ(v.X(n, 1), 3.0);
        EXPECT_EQ(v.Y(n, n), 2.0);
        EXPECT_EQ(v.X(1, n), 0.0);
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(v.XY(1, k), 1.5 * (1 + node_xi(k)));
    }
}

// A plain component the problem has no equation for gives 0 on the element's grid.
TEST_F(ElementValues, ComponentsBeyondTheEquationsGiveZero) {
    test::LibraryBubbles library;
    test::fill_crrr();
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 1});
    mesh.hand_over();
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int c = 1; c <= 4; ++c) bostra::cuold.UOLD(L, c) = 7.0;
    struct Case {
        int NREQNS, ICOMP;
        double want;
    };
    for (const Case& c : {Case{4, -5, 0.0}, Case{4, -99, 0.0}, Case{2, -3, 0.0}, Case{2, -2, 7.0}, Case{4, -4, 7.0}}) {
        bostra::ceqsys.NREQNS = c.NREQNS;
        const Values v = grid_of(1, c.ICOMP, 1);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) {
                EXPECT_NEAR(v.VAL(i, j), c.want, 1e-14) << c.NREQNS << " " << c.ICOMP;
                EXPECT_EQ(v.X(i, j), 0.5 * (i - 1));
            }
    }
}

// Code 100 asks the evaluator for variable 100 (not variable 0): with fewer variables the
// evaluator refuses it and ends the run.
TEST_F(ElementValues, CodeHundredIsTheUserVariableHundred) {
    test::LibraryBubbles library;
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 1});
    mesh.hand_over();
    test::reset_evaluator();
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([] { grid_of(1, 100, 1); }), 1);
    EXPECT_TRUE(test::has(term.output(), "STOP 6666")) << term.output();
}

// Smoothed Gauss values (codes above 100): a quantity quadratic in the master coordinates comes
// back on the grid to round-off, whatever the number of Gauss points (3 to 9 a direction). The
// weights 1 / d^6 of grid points near a Gauss point make the fit's normal equations stiff on
// the finest grid: the round-off there reaches 1E-8.
TEST_F(ElementValues, SmoothedGaussValuesOfAQuadraticAreExact) {
    test::LibraryBubbles library;
    auto q = [](double xi, double eta) { return 0.3 - 1.1 * xi + 0.4 * eta + 0.7 * xi * xi - 0.9 * xi * eta + 1.3 * eta * eta; };
    bostra::elem_services().userfn = [&](int, double XI, double ETA, rt::fvec<const double>, rt::fvec<const double>,
                                         rt::fvec<const double>, int) { return q(XI, ETA); };
    for (int side : {2, 4, 8})
        for (int LEVEL : {0, 2, 5}) {
            bostra::reset_run_state();
            auto mesh = test::BostraMesh::rectangle(1, 1, {side, 2});
            mesh.hand_over(curved_map);
            const Values v = grid_of(1, 107, LEVEL, 1);
            const int N = LEVEL == 0 ? 1 : 1 << LEVEL;
            ASSERT_EQ(v.NOUT, N);
            for (int i = 1; i <= N + 1; ++i)
                for (int j = 1; j <= N + 1; ++j)
                    EXPECT_NEAR(v.VAL(i, j), q(-1 + 2.0 * (i - 1) / N, -1 + 2.0 * (j - 1) / N), 1e-7)
                        << side << " " << LEVEL << " " << i << " " << j;
        }
}

// The USFNXY trace: the element, then the nine node orders.
TEST_F(ElementValues, TraceShowsTheElementAndItsOrders) {
    test::LibraryBubbles library;
    test::fill_crrr();
    auto mesh = test::BostraMesh::rectangle(2, 1, {3, 2});
    mesh.hand_over();
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("USFNXY");
    gutil::cdbg.IPRINT(13) = -2;
    rt::TerminalRedirect term;
    grid_of(1, -1, 1);
    EXPECT_FALSE(test::has(term.output(), "NORD")) << term.output();
    grid_of(2, -1, 1);
    const std::string out = term.output();
    EXPECT_TRUE(test::in_order(out, {"USFNXY", "NEL", "2", "NORD", "(   1)", "1", "(   5)", "3", "(   9)", "2"})) << out;
}

// The nine-node map: the nodes at their master points, and any biquadratic map reproduced.
TEST_F(ElementValues, CordinReproducesBiquadraticMaps) {
    auto f = [](double xi, double eta) {
        return std::array<double, 2>{2 + xi - 0.3 * eta + 0.2 * xi * xi * eta - 0.1 * xi * eta * eta * xi,
                                     -1 + 0.5 * eta + 0.25 * xi * eta + 0.05 * eta * eta};
    };
    rt::Arr2<double, 2, 9> XY;
    for (int k = 1; k <= 9; ++k) {
        const auto p = f(node_xi(k), node_eta(k));
        XY(1, k) = p[0];
        XY(2, k) = p[1];
    }
    double X = 0, Y = 0;
    bostra::cordin(std::as_const(XY).view(), 0, 0, X, Y);
    EXPECT_EQ(X, XY(1, 9));
    EXPECT_EQ(Y, XY(2, 9));
    bostra::cordin(std::as_const(XY).view(), 1, -1, X, Y);
    EXPECT_EQ(X, XY(1, 2));
    EXPECT_EQ(Y, XY(2, 2));
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int t = 0; t < 20; ++t) {
        const double xi = u(rng), eta = u(rng);
        bostra::cordin(std::as_const(XY).view(), xi, eta, X, Y);
        EXPECT_NEAR(X, f(xi, eta)[0], 1e-14);
        EXPECT_NEAR(Y, f(xi, eta)[1], 1e-14);
    }
}

// inter1 on a first-order element gives each vertex's degree of freedom at that vertex and the
// bilinear mean at the middle; displa moves the nine nodes by the scaled displacement there.
TEST_F(ElementValues, Inter1AndDispla) {
    test::LibraryBubbles library;
    rt::Arr2<double, 2, 9> XY;
    for (int k = 1; k <= 9; ++k) XY(1, k) = 2 * node_xi(k), XY(2, k) = node_eta(k) + 1;
    rt::Arr1<int, 9> NDOFN{{1, 1, 1, 1, 0, 0, 0, 0, 0}};
    rt::Arr1<double, 121> U, V;
    const double DU[4] = {0.25, -1.5, 3.0, 0.75};
    for (int k = 1; k <= 4; ++k) U(k) = DU[k - 1], V(k) = 1.0;
    double VAL = 0, X = 0, Y = 0;
    for (int k = 1; k <= 4; ++k) {
        bostra::inter1(4, std::as_const(NDOFN).view(), std::as_const(U).view(), std::as_const(XY).view(),
                       node_xi(k), node_eta(k), VAL, X, Y);
        EXPECT_EQ(VAL, DU[k - 1]);
        EXPECT_EQ(X, XY(1, k));
    }
    bostra::inter1(4, std::as_const(NDOFN).view(), std::as_const(U).view(), std::as_const(XY).view(), 0, 0, VAL, X, Y);
    EXPECT_NEAR(VAL, 0.625, 1e-15);
    rt::Arr2<double, 2, 9> XYN;
    double DMAX = 0;
    bostra::displa(1, DMAX, 0.5, std::as_const(NDOFN).view(), std::as_const(XY).view(), XYN.view(),
                   std::as_const(U).view(), std::as_const(V).view());
    EXPECT_NEAR(DMAX, std::hypot(3.0, 1.0), 1e-15);
    EXPECT_NEAR(XYN(1, 9), XY(1, 9) + 0.5 * 0.625, 1e-15);
    EXPECT_NEAR(XYN(2, 7), XY(2, 7) + 0.5, 1e-15);
    EXPECT_NEAR(XYN(1, 3), XY(1, 3) + 1.5, 1e-15);
}

// apxmin reproduces a quadratic and its derivatives from scattered points; a data point at the
// fit point gives its value exactly, whatever the data; a single point at the fit point falls
// back to the constant fit.
TEST(Apxmin, QuadraticsAndCoincidentPoints) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int t = 0; t < 20; ++t) {
        std::array<double, 6> c{};
        for (double& v : c) v = u(rng);
        const double X0 = u(rng), Y0 = u(rng);
        auto f = [&](double x, double y) {
            const double dx = x - X0, dy = y - Y0;
            return c[0] + c[1] * dx + c[2] * dy + c[3] * dx * dx / 2 + c[4] * dx * dy + c[5] * dy * dy / 2;
        };
        const int N = 8 + t % 20;
        rt::Arr2<double, 2, 100> P;
        rt::Arr1<double, 100> F;
        for (int p = 1; p <= N; ++p) {
            P(1, p) = u(rng), P(2, p) = u(rng);
            F(p) = f(P(1, p), P(2, p));
        }
        if (t % 2 == 1) P(1, 3) = X0, P(2, 3) = Y0, F(3) = c[0];
        rt::Arr1<double, 6> A;
        bostra::apxmin(X0, Y0, A.view(), std::as_const(P).view(), std::as_const(F).view(), N);
        for (int m = 1; m <= 6; ++m) EXPECT_NEAR(A(m), c[static_cast<std::size_t>(m - 1)], 1e-8) << t << " " << m;
        // Any data: the coincident point's value is kept.
        for (int p = 1; p <= N; ++p) F(p) = u(rng);
        P(1, 5) = X0, P(2, 5) = Y0;
        bostra::apxmin(X0, Y0, A.view(), std::as_const(P).view(), std::as_const(F).view(), N);
        EXPECT_EQ(A(1), F(5));
    }
    rt::Arr2<double, 2, 100> P;
    rt::Arr1<double, 100> F;
    P(1, 1) = 0.5, P(2, 1) = -0.5, F(1) = 4.25;
    rt::Arr1<double, 6> A;
    bostra::apxmin(0.5, -0.5, A.view(), std::as_const(P).view(), std::as_const(F).view(), 1);
    EXPECT_EQ(A(1), 4.25);
}

// ssls against a generic dense solve, and its report of an exactly zero pivot.
TEST(Ssls, SolvesAndReportsZeroPivots) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int NT : {1, 3, 6}) {
        rt::Arr2<double, 6, 6> B, B0;
        std::vector<double> b(static_cast<std::size_t>(NT));
        rt::Arr1<double, 6> R;
        for (int i = 1; i <= NT; ++i) {
            for (int j = 1; j <= NT; ++j) B(i, j) = u(rng) + (i == j ? 4 : 0);
            R(i) = b[static_cast<std::size_t>(i - 1)] = u(rng);
        }
        B0 = B;
        const auto x = test::dense_solve<double>(NT, [&](int i, int j) { return B0(i + 1, j + 1); }, b);
        int IOK = -1;
        bostra::ssls(B.view(), NT, R.view(), IOK);
        EXPECT_EQ(IOK, 1);
        for (int i = 1; i <= NT; ++i) EXPECT_NEAR(R(i), x[static_cast<std::size_t>(i - 1)], 1e-13);
    }
    rt::Arr2<double, 6, 6> B;
    B(1, 1) = 2, B(1, 2) = 1, B(2, 1) = 4, B(2, 2) = 2;
    rt::Arr1<double, 6> R;
    int IOK = -1;
    bostra::ssls(B.view(), 2, R.view(), IOK);
    EXPECT_EQ(IOK, 0);
}

// ---- The walk along the sides ----

struct Walk {
    int NELS = 0;
    std::vector<int> LIST, NPTE;
    std::vector<std::array<double, 2>> XIETA;
};

Walk walk(int NEL, int ISIDE, int IFLAG, int NPT, int room = 100, int KMAX = 500) {
    rt::Arr1<int, 100> LIST, NPTE;
    rt::Arr2<double, 2, 500> XIETA;
    Walk w;
    w.NELS = room;
    bostra::search1(NEL, ISIDE, IFLAG, NPT, w.NELS, KMAX, LIST.view(), NPTE.view(), XIETA.view());
    int KP = 0;
    for (int k = 1; k <= w.NELS; ++k) {
        w.LIST.push_back(LIST(k));
        w.NPTE.push_back(NPTE(k));
        for (int p = 0; p < NPTE(k); ++p, ++KP) w.XIETA.push_back({XIETA(1, KP + 1), XIETA(2, KP + 1)});
    }
    return w;
}

// The builder's point of master point (xi, eta) of element E.
std::array<double, 2> point_of(const test::BostraMesh& m, int E, const std::array<double, 2>& p) {
    const test::Rect& r = m.rect(E);
    return {r.x0 + (p[0] + 1) / 2 * (r.x1 - r.x0), r.y0 + (p[1] + 1) / 2 * (r.y1 - r.y0)};
}

class SideWalk : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_ffld_blocks();
        bostra::reset_run_state();
    }
};

// An unrefined element: itself with NPT points along the side; four elements along side 1
// (two cuts across it, twice): two points each, left to right counterclockwise and right to
// left clockwise; points in increasing master coordinate either way.
TEST_F(SideWalk, UnrefinedAndFourAlongTheSide) {
    auto mesh = test::BostraMesh::rectangle(1, 1);
    mesh.hand_over();
    for (int ISIDE = 1; ISIDE <= 4; ++ISIDE) {
        const Walk w = walk(1, ISIDE, 2, 5);
        ASSERT_EQ(w.LIST, std::vector<int>{1});
        ASSERT_EQ(w.NPTE, std::vector<int>{5});
        for (int k = 0; k < 5; ++k) {
            const double t = -1 + 0.5 * k;
            const std::array<double, 2> want = ISIDE == 1   ? std::array<double, 2>{t, -1}
                                               : ISIDE == 2 ? std::array<double, 2>{1, t}
                                               : ISIDE == 3 ? std::array<double, 2>{t, 1}
                                                            : std::array<double, 2>{-1, t};
            EXPECT_EQ(w.XIETA[static_cast<std::size_t>(k)], want) << ISIDE << " " << k;
        }
    }
    ASSERT_TRUE(mesh.split(1, 2));
    ASSERT_TRUE(mesh.split(2, 2));
    ASSERT_TRUE(mesh.split(3, 2));
    std::vector<int> along = mesh.active();
    std::sort(along.begin(), along.end(), [&](int a, int b) { return mesh.rect(a).x0 < mesh.rect(b).x0; });
    const Walk ccw = walk(1, 1, 1, 5), cw = walk(1, 1, 2, 5);
    EXPECT_EQ(ccw.LIST, along);
    EXPECT_EQ(cw.LIST, std::vector<int>(along.rbegin(), along.rend()));
    EXPECT_EQ(ccw.NPTE, std::vector<int>(4, 2));
    for (std::size_t k = 0; k < cw.XIETA.size(); ++k)
        EXPECT_EQ(cw.XIETA[k], (std::array<double, 2>{k % 2 == 0 ? -1.0 : 1.0, -1.0}));
    // Across the cuts (side 2): the one element that touches the side.
    EXPECT_EQ(walk(1, 2, 1, 5).LIST, std::vector<int>{along.back()});
}

// The level table: an element cut k times across the side gets 9, 5, 3, 2, 2 points for
// k = 0 .. 4 when NPT = 9.
TEST_F(SideWalk, LevelTable) {
    auto mesh = test::BostraMesh::rectangle(2, 1);
    mesh.hand_over();
    int E = 1;
    for (int k = 1; k <= 4; ++k) {
        ASSERT_TRUE(mesh.split(E, 2));
        int S = 0;
        bostra::findfs(E, S);
        E = S;
    }
    const Walk w = walk(1, 1, 1, 9);
    EXPECT_EQ(w.NPTE, (std::vector<int>{2, 2, 2, 3, 5}));
    EXPECT_EQ(walk(1, 3, 2, 9).NPTE, w.NPTE);
    EXPECT_EQ(walk(1, 2, 1, 9).NPTE, std::vector<int>{9});
    EXPECT_EQ(walk(2, 1, 1, 9).NPTE, std::vector<int>{9});
}

// Random refinement trees: along every side of every initial element the listed elements are
// active, touch the side, cover it once in walking order, carry the points of the level table,
// and neighbours meet at the same point.
TEST_F(SideWalk, RandomTreesAreWalkedInOrder) {
    std::mt19937 rng(21);
    for (int trial = 0; trial < 6; ++trial) {
        bostra::reset_run_state();
        auto mesh = test::BostraMesh::rectangle(2, 2);
        mesh.hand_over();
        mesh.refine_randomly(rng, 25);
        ASSERT_EQ(test::check_dbase({}), "");
        for (int NEL = 1; NEL <= 4; ++NEL)
            for (int ISIDE = 1; ISIDE <= 4; ++ISIDE)
                for (int IFLAG = 1; IFLAG <= 2; ++IFLAG)
                    for (int NPT : {2, 5, 9}) {
                        SCOPED_TRACE(testing::Message() << trial << ": " << NEL << " " << ISIDE << " " << IFLAG << " " << NPT);
                        const Walk w = walk(NEL, ISIDE, IFLAG, NPT);
                        const test::Rect& R = mesh.rect(NEL);
                        const bool horizontal = ISIDE == 1 || ISIDE == 3;
                        const double len0 = horizontal ? R.x1 - R.x0 : R.y1 - R.y0;
                        // Counterclockwise: increasing along sides 1 and 2, decreasing on 3 and 4.
                        const bool increasing = (ISIDE <= 2) == (IFLAG == 1);
                        double covered = 0, last = 0;
                        std::size_t kp = 0;
                        std::array<double, 2> previous_end{};
                        for (std::size_t k = 0; k < w.LIST.size(); ++k) {
                            const int E = w.LIST[k];
                            ASSERT_TRUE(mesh.is_active(E));
                            ASSERT_EQ(mesh.ancestor(E), NEL);
                            const test::Rect& r = mesh.rect(E);
                            const double lo = horizontal ? r.x0 : r.y0, hi = horizontal ? r.x1 : r.y1;
                            const double edge = ISIDE == 1 ? r.y0 : ISIDE == 2 ? r.x1 : ISIDE == 3 ? r.y1 : r.x0;
                            const double side = ISIDE == 1 ? R.y0 : ISIDE == 2 ? R.x1 : ISIDE == 3 ? R.y1 : R.x0;
                            ASSERT_EQ(edge, side);
                            const double start = increasing ? lo : hi;
                            if (k == 0) last = increasing ? (horizontal ? R.x0 : R.y0) : (horizontal ? R.x1 : R.y1);
                            ASSERT_EQ(start, last);
                            last = increasing ? hi : lo;
                            covered += hi - lo;
                            // Cuts across the side: the level of the table.
                            const int level = static_cast<int>(std::lround(std::log2(len0 / (hi - lo))));
                            int want = NPT;
                            for (int l = 0; l < level; ++l) want = std::max((want - 1) / 2 + 1, 2);
                            ASSERT_EQ(w.NPTE[k], want);
                            // The points: on the side, increasing, the ends where the element's
                            // side ends; a neighbour's first point is this one's last.
                            std::vector<std::array<double, 2>> pts;
                            for (int p = 0; p < w.NPTE[k]; ++p) pts.push_back(point_of(mesh, E, w.XIETA[kp++]));
                            const int along = horizontal ? 0 : 1;
                            for (std::size_t p = 1; p < pts.size(); ++p)
                                ASSERT_GT(pts[p][static_cast<std::size_t>(along)], pts[p - 1][static_cast<std::size_t>(along)]);
                            for (const auto& p : pts) ASSERT_EQ(p[static_cast<std::size_t>(1 - along)], side);
                            const auto first = increasing ? pts.front() : pts.back();
                            if (k > 0) {
                                ASSERT_EQ(first, previous_end);
                            }
                            previous_end = increasing ? pts.back() : pts.front();
                        }
                        EXPECT_EQ(covered, len0);
                    }
    }
}

// Bad arguments and full lists: the message, the operator's pause, and no element; the end of
// the terminal's input at the pause ends the run.
TEST_F(SideWalk, BadInputIsReportedAndFindsNothing) {
    auto mesh = test::BostraMesh::rectangle(2, 1);
    mesh.hand_over();
    ASSERT_TRUE(mesh.split(1, 2));
    ASSERT_TRUE(mesh.split(3, 2));
    struct Case {
        int NEL, ISIDE, IFLAG, NPT, room, KMAX;
        const char* message;
    };
    const Case cases[] = {
        {0, 1, 1, 5, 100, 500, "WRONG ELEMENT NUMBER ON INPUT TO SEARCH1"},
        {3, 1, 1, 5, 100, 500, "WRONG ELEMENT NUMBER ON INPUT TO SEARCH1"},
        {-1, 1, 1, 5, 100, 500, "WRONG ELEMENT NUMBER ON INPUT TO SEARCH1"},
        {1, 0, 1, 5, 100, 500, "WRONG SIDE NUMBER ON INPUT TO SEARCH1"},
        {1, 5, 1, 5, 100, 500, "WRONG SIDE NUMBER ON INPUT TO SEARCH1"},
        {1, 1, 0, 5, 100, 500, "WRONG FLAG NUMBER ON INPUT TO SEARCH1"},
        {1, 1, 3, 5, 100, 500, "WRONG FLAG NUMBER ON INPUT TO SEARCH1"},
        {1, 1, 1, 1, 100, 500, "WRONG INPUT TO SEARCH1"},
        {1, 1, 1, 5, 2, 500, "TOO SHORT LIST OF OUTPUT ELEMENTS IN SEARCH1"},
        {1, 1, 1, 5, 100, 5, "WRONG INPUT IN SEARCH1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        rt::TerminalRedirect term;
        term.feed("\n");
        const Walk w = walk(c.NEL, c.ISIDE, c.IFLAG, c.NPT, c.room, c.KMAX);
        EXPECT_EQ(w.NELS, 0);
        const std::string out = term.output();
        EXPECT_TRUE(test::in_order(out, {c.message, "pause - type anything"})) << out;
        EXPECT_EQ(test::count_of(out, "SEARCH1"), 1) << out;
    }
    // The same walk with room enough finds the three elements.
    EXPECT_EQ(walk(1, 1, 1, 5, 3, 7).NELS, 3);
    // With the terminal's input at its end the pause goes on: nothing is found.
    rt::TerminalRedirect term;
    EXPECT_EQ(walk(1, 7, 1, 5).NELS, 0);
    EXPECT_TRUE(test::in_order(term.output(), {"WRONG SIDE NUMBER ON INPUT TO SEARCH1", "pause - type anything"}))
        << term.output();
}

// nelxy finds the active element of points in a refined rectangle of the plane, and none
// outside it.
TEST_F(SideWalk, NelxyFindsTheElementOfAPoint) {
    std::mt19937 rng(4);
    auto mesh = test::BostraMesh::rectangle(3, 2);
    mesh.hand_over(test::maps::affine(2, 0, 0, 1.5, -1, 0.5));
    // The vertices of the initial elements as the generator hands them over.
    for (int e = 1; e <= mesh.nrelin(); ++e)
        for (int k = 1; k <= 4; ++k) bostra::celem0.NICK0(k, e) = bostra::celem.nick(k, e);
    mesh.refine_randomly(rng, 30);
    std::uniform_real_distribution<double> ux(0, 3), uy(0, 2);
    for (int t = 0; t < 300; ++t) {
        const double x = ux(rng), y = uy(rng);
        int NEL = -1;
        const auto p = mesh.place(x, y);
        bostra::nelxy(p[0], p[1], NEL);
        ASSERT_TRUE(mesh.is_active(NEL)) << x << " " << y;
        const test::Rect& r = mesh.rect(NEL);
        EXPECT_TRUE(r.x0 <= x && x <= r.x1 && r.y0 <= y && y <= r.y1) << x << " " << y << " " << NEL;
    }
    int NEL = -1;
    bostra::nelxy(-1.5, 1, NEL);
    EXPECT_EQ(NEL, 0);
}

}  // namespace
