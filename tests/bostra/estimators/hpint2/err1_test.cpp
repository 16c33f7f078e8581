// The norm of a solution difference on one element: against the energy of the difference
// integrated here (interior and shared sides), the rule by the mid-side orders, the pause of the
// missing term, and a side term that makes the sum negative.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "estimator_fixture.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

// Three solution arrays of the data base's layout.
struct Err1Arrays {
    std::vector<double> A = std::vector<double>(8000 * 4), B = A, C = A;
    rt::fmat<double> view(std::vector<double>& v) { return rt::fmat<double>(v.data(), 8000, 4); }
    rt::fmat<const double> cview(const std::vector<double>& v) const { return rt::fmat<const double>(v.data(), 8000, 4); }
};

struct Err1Test : test::EstimatorTest {
    Err1Arrays u;
    // The parallelogram map of the meshes.
    static constexpr double M[2][2] = {{1.2, 0.3}, {-0.2, 0.9}};
    static std::array<double, 2> map(double x, double y) { return {M[0][0] * x + M[0][1] * y, M[1][0] * x + M[1][1] * y}; }

    // d = UC - UB a random polynomial of total degree P in every component, UB another one, UA
    // a state near 2.
    void fields(const test::BostraMesh& mesh, int P, std::array<test::Poly, 4>& d) {
        std::mt19937 rng(static_cast<unsigned>(40 + P));
        std::uniform_real_distribution<double> r(-1, 1);
        for (int I = 0; I < 4; ++I) {
            test::Poly w;
            auto& di = d[static_cast<std::size_t>(I)];
            for (int a = 0; a <= P; ++a)
                for (int b = 0; a + b <= P; ++b) {
                    di.K[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = r(rng);
                    w.K[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = r(rng);
                }
            test::set_mapped_field(mesh, u.view(u.B).col(I + 1), [&](double x, double y) { return w.at(x, y).u; });
            test::set_mapped_field(mesh, u.view(u.C).col(I + 1),
                                   [&](double x, double y) { return w.at(x, y).u + di.at(x, y).u; });
            test::set_mapped_field(mesh, u.view(u.A).col(I + 1), [&](double x, double y) { return 2 + 0.1 * w.at(x, y).u; });
        }
    }

    double err1(int NEL) {
        double ERROR = -1;
        bostra::err1(NEL, u.cview(u.A), u.cview(u.B), u.cview(u.C), 8000, ERROR);
        return ERROR;
    }
};

// The energy of d over the unit square [x0, x0 + 1] x [0, 1] of the builder, mapped: the sum
// over the NRQ components of kappa |grad d|^2 + c d^2 + d (d1 d_x + d2 d_y), at 10 x 10 points.
double interior_energy(const std::array<test::Poly, 4>& d, int NRQ, double x0, double kappa, double c, double d1,
                       double d2) {
    std::vector<double> x, w;
    test::gauss_rule(10, x, w);
    const double J = Err1Test::M[0][0] * Err1Test::M[1][1] - Err1Test::M[0][1] * Err1Test::M[1][0];
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = 0; j < x.size(); ++j) {
            const auto p = Err1Test::map(x0 + (x[i] + 1) / 2, (x[j] + 1) / 2);
            for (int k = 0; k < NRQ; ++k) {
                const test::FieldAt f = d[static_cast<std::size_t>(k)].at(p[0], p[1]);
                sum += w[i] * w[j] / 4 * J *
                       (kappa * (f.ux * f.ux + f.uy * f.uy) + c * f.u * f.u + f.u * (d1 * f.ux + d2 * f.uy));
            }
        }
    return sum;
}

// The integral of d^2 (d1, d2) . n along the side x = 1 of the builder (y from 0 to 1), n the
// unit normal pointing to x > 0 after the map.
double side_flux(const std::array<test::Poly, 4>& d, int NRQ, double d1, double d2) {
    std::vector<double> x, w;
    test::gauss_rule(10, x, w);
    // Tangent M (0, 1); the normal to its right, towards x > 0.
    const double tx = Err1Test::M[0][1], ty = Err1Test::M[1][1];
    const double len = std::hypot(tx, ty);
    const double nx = ty / len, ny = -tx / len;
    double sum = 0;
    for (std::size_t j = 0; j < x.size(); ++j) {
        const auto p = Err1Test::map(1, (x[j] + 1) / 2);
        for (int k = 0; k < NRQ; ++k) {
            const double v = d[static_cast<std::size_t>(k)].at(p[0], p[1]).u;
            sum += w[j] / 2 * len * v * v * (d1 * nx + d2 * ny);
        }
    }
    return sum;
}

// With S = I: the square of the norm is the energy of the difference over the element, less the
// convective flux through the sides it shares (none for an element alone); every call passes the
// pause of the missing term.
TEST_F(Err1Test, TheEnergyOfTheDifference) {
    struct Case {
        int order, nx;
        double d1, d2;
    };
    for (const Case c : {Case{1, 1, 0, 0}, Case{2, 1, 0.6, -0.4}, Case{3, 2, 0, 0}, Case{2, 2, 0.5, 0.3},
                         Case{4, 2, -0.3, 0.7}}) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " elements " << c.nx << " d " << c.d1 << " " << c.d2);
        SetUp();
        auto mesh = test::BostraMesh::rectangle(c.nx, 1, {.side = c.order, .interior = c.order}, {1, 2, 7, 8});
        mesh.hand_over(map);
        bostra::ceqsys.NREQNS = 3;
        bostra::ceqsys.MAXNREQNS = 4;
        problem.kappa = 0.7;
        problem.cmat = {{{1.5, 0, 0, 0}, {0, 1.5, 0, 0}, {0, 0, 1.5, 0}, {0, 0, 0, 1.5}}};
        problem.d1 = c.d1;
        problem.d2 = c.d2;
        std::array<test::Poly, 4> d;
        fields(mesh, c.order, d);
        problem.clear_calls();
        for (int NEL = 1; NEL <= c.nx; ++NEL) {
            double expected = interior_energy(d, 3, NEL - 1, 0.7, 1.5, c.d1, c.d2);
            if (c.nx == 2) expected -= (NEL == 1 ? 1 : -1) * side_flux(d, 3, c.d1, c.d2);
            ASSERT_GT(expected, 0);
            rt::TerminalRedirect term("go\n");
            const double ERROR = err1(NEL);
            EXPECT_NEAR(ERROR, std::sqrt(expected), 1e-10 * std::sqrt(expected)) << NEL;
            EXPECT_TRUE(test::in_order(term.output(), {"FAKE ERR2...", "PAUSE"})) << term.output();
            EXPECT_EQ(problem.bointg_calls.empty(), c.nx == 1);
            problem.clear_calls();
        }
    }
}

// UC = UB: 0 after the pause; any answer but go ends the run there.
TEST_F(Err1Test, EqualSolutionsAndThePause) {
    auto mesh = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 3}, {1, 2, 7, 8});
    mesh.hand_over(map);
    bostra::ceqsys.NREQNS = 4;
    bostra::ceqsys.MAXNREQNS = 4;
    problem.d1 = 0.5;
    std::array<test::Poly, 4> d;
    fields(mesh, 2, d);
    u.C = u.B;
    {
        rt::TerminalRedirect term("go\n");
        EXPECT_EQ(err1(2), 0.0);
        EXPECT_TRUE(test::in_order(term.output(), {"FAKE ERR2..."}));
        EXPECT_FALSE(test::has(term.output(), "NEGATIVE"));
    }
    rt::TerminalRedirect term("stop\n");
    EXPECT_EQ(test::stop_status([&] { err1(1); }), 1);
}

// The rule: 1 + the largest of 1 and the mid-side orders, whatever the middle node's order.
TEST_F(Err1Test, TheRuleFollowsTheMidSideOrders) {
    struct Case {
        int side, interior, NG;
    };
    for (const Case c : {Case{1, 1, 2}, Case{1, 5, 2}, Case{0, 4, 2}, Case{3, 1, 4}, Case{3, 6, 4}, Case{8, 1, 9}}) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " interior " << c.interior);
        SetUp();
        auto mesh = test::BostraMesh::rectangle(1, 1, {.side = c.side, .interior = c.interior}, {1, 2, 7, 8});
        mesh.hand_over();
        bostra::ceqsys.NREQNS = 1;
        bostra::ceqsys.MAXNREQNS = 1;
        problem.clear_calls();
        rt::TerminalRedirect term("go\n");
        err1(1);
        EXPECT_EQ(static_cast<int>(problem.mcoeff_calls.size()), c.NG * c.NG);
        EXPECT_EQ(problem.symmetr_calls, c.NG * c.NG);
    }
}

// A convective side term larger than the interior makes the sum negative: the line
// "*** NEGATIVE ERROR IN NEL ***" with the value and the element, and the root of its magnitude.
TEST_F(Err1Test, ANegativeSumIsReportedAndItsMagnitudeUsed) {
    auto mesh = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 2}, {1, 2, 7, 8});
    mesh.hand_over(map);
    bostra::ceqsys.NREQNS = 1;
    bostra::ceqsys.MAXNREQNS = 4;
    problem.kappa = 0.01;
    problem.cmat = {};
    problem.d1 = 40;
    std::array<test::Poly, 4> d;
    fields(mesh, 2, d);
    double sums[2];
    for (int NEL = 1; NEL <= 2; ++NEL)
        sums[NEL - 1] = interior_energy(d, 1, NEL - 1, 0.01, 0, 40, 0) - (NEL == 1 ? 1 : -1) * side_flux(d, 1, 40, 0);
    const int NEL = sums[0] < 0 ? 1 : 2;
    ASSERT_LT(sums[NEL - 1], 0);
    rt::TerminalRedirect term("go\n");
    const double ERROR = err1(NEL);
    EXPECT_NEAR(ERROR, std::sqrt(-sums[NEL - 1]), 1e-9 * ERROR);
    EXPECT_TRUE(test::in_order(term.output(), {"*** NEGATIVE ERROR IN NEL ***"})) << term.output();
    EXPECT_TRUE(test::has(term.output(), " " + std::to_string(NEL) + "\n")) << term.output();
}

}  // namespace
