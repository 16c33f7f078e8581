// The element indicators against closed forms: gradient indicators of fields with constant
// gradients, the directional second derivatives of projected gradients, the nine indicators at
// rest and in a uniform stream, the residual integrals of a pure time change, and the questions
// asked once per run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/menus/usertg0/estimator_plot_services.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "support/flow_tools_fixture.hpp"
#include "support/text_search.hpp"

namespace indicators_test {

using test::flow_actives;

rt::fmat<const double> unew() { return bostra::cunew.UNEW.view(); }

struct Indicators : test::FlowToolTest {
    // nx x 1 rectangles of sx x sy placed by MAP, middle nodes of order INTERIOR (no values).
    static void mesh(int INTERIOR, test::PointMap MAP) {
        auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = INTERIOR}, {1, 1, 1, 1});
        m.hand_over(MAP);
        bostra::ceqsys.NREQNS = 4;
    }
};

// errind: sqrt(|grad rho|^2 area) HMAX^2 / P^2, P the middle node's order (1 for none or 1);
// errindxy: with m = n = 0 the internal energy is e, and ERR, ERR1, ERR2 follow from its
// derivatives along the element's two directions; the seam of the estimators holds errind.
TEST_F(Indicators, GradientIndicatorsEqualTheirClosedForms) {
    struct Case {
        int INTERIOR;
        double sx, sy, angle;
        double P;
    };
    const double a = 0.3, b = -0.7, al = 1.1, be = 0.4;
    for (const Case c : {Case{0, 1, 1, 0, 1}, Case{1, 2, 0.5, 0, 1}, Case{3, 0.5, 0.25, 0, 3}, Case{2, 1, 2, 0.6, 2},
                         Case{3, 0.25, 1, -0.3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.INTERIOR << " " << c.sx << " " << c.sy << " " << c.angle);
        const double ct = std::cos(c.angle), st = std::sin(c.angle);
        mesh(c.INTERIOR, [&](double x, double y) {
            return std::array<double, 2>{ct * c.sx * x - st * c.sy * y, st * c.sx * x + ct * c.sy * y};
        });
        test::set_flow([&](double x, double y) {
            return std::array<double, 4>{2 + a * x + b * y, 0, 0, 3 + al * x + be * y};
        });
        const double area = c.sx * c.sy, HMAX = std::max(c.sx, c.sy);
        const double t1[2] = {ct, st}, t2[2] = {-st, ct};
        const double d1 = al * t1[0] + be * t1[1], d2 = al * t2[0] + be * t2[1];
        bostra::install_usertg0_services();
        for (int NEL : flow_actives()) {
            double E = 0;
            bostra::errind(NEL, E, unew());
            const double want = std::sqrt((a * a + b * b) * area) * HMAX * HMAX / (c.P * c.P);
            EXPECT_NEAR(E, want, 1e-12 * want);
            double E2 = 0;
            bostra::estimator_plot_services().errind(NEL, E2, unew());
            EXPECT_EQ(E2, E);

            double ERR = 0, ERR1 = 0, ERR2 = 0;
            bostra::errindxy(NEL, ERR, ERR1, ERR2, unew());
            const double A1 = d1 * d1 * area, A2 = d2 * d2 * area;
            EXPECT_NEAR(ERR, std::hypot(c.sx, c.sy) * std::sqrt(A1 + A2), 1e-12);
            EXPECT_NEAR(ERR1, c.sx * std::sqrt(A1 / c.sy), 1e-12);
            EXPECT_NEAR(ERR2, c.sy * std::sqrt(A2 / c.sx), 1e-12);
            EXPECT_EQ(bostra::cpreso.NEL, NEL);
        }
        bostra::estimator_plot_services() = {};
    }
}

// inddir: a constant projected gradient (a linear field) has no second derivatives; a linear
// one (a quadratic field) has the Hessian's values along t1 and t2, squared, times the area and
// H^4; words 3 and 4 are 0. The question is asked once in the run.
TEST_F(Indicators, InddirMeasuresSecondDerivativesAlongTheDirections) {
    const double sx = 0.5, sy = 0.25, area = sx * sy;
    mesh(2, test::maps::stretched(sx, sy));
    struct Field {
        double A, B, C;  // f = A x^2 + B x y + C y^2 (+ a linear part)
    };
    const Field f{0.7, -0.4, 1.3}, g{-0.2, 0.9, 0.5};
    std::string typed = "IWS=2\n";
    const auto r = run(typed, [&] {
        for (const bool linear : {true, false}) {
            SCOPED_TRACE(linear);
            const double s = linear ? 0 : 1;
            test::set_flow([&](double x, double y) {
                return std::array<double, 4>{0.3 + s * (2 * f.A * x + f.B * y), -0.1 + s * (f.B * x + 2 * f.C * y),
                                             1.5 + s * (2 * g.A * x + g.B * y), 0.2 + s * (g.B * x + 2 * g.C * y)};
            });
            for (int NEL : flow_actives()) {
                rt::Arr1<double, 4> ERR1, ERR2;
                for (int k = 1; k <= 4; ++k) ERR1(k) = ERR2(k) = 99;
                bostra::inddir(NEL, ERR1.view(), ERR2.view(), unew());
                const double w1 = area * std::pow(sx, 4), w2 = area * std::pow(sy, 4);
                EXPECT_NEAR(ERR1(1), s * 4 * f.A * f.A * w1, 1e-13);
                EXPECT_NEAR(ERR2(1), s * 4 * f.C * f.C * w2, 1e-13);
                EXPECT_NEAR(ERR1(2), s * 4 * g.A * g.A * w1, 1e-13);
                EXPECT_NEAR(ERR2(2), s * 4 * g.C * g.C * w2, 1e-13);
                EXPECT_EQ(ERR1(3), 0);
                EXPECT_EQ(ERR1(4), 0);
                EXPECT_EQ(ERR2(3), 0);
                EXPECT_EQ(ERR2(4), 0);
            }
        }
    });
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(test::count_of(r.terminal, "DIRIND BASED ON 1/2 DERIVATIVES, IWS=1/2 ?"), 1);
}

// indicators: gas at rest with a density gradient has Mach number 0 and TAU = ASUPG HG / c, HG
// the element's length along the gradient; a uniform stream has the Mach number of its speed,
// no second derivatives and no entropy change. The question is asked once, and IVISCFL is left
// at 310.
TEST_F(Indicators, NineIndicatorsAtRestAndInAUniformStream) {
    const double sx = 0.5, sy = 0.25;
    mesh(0, test::maps::stretched(sx, sy));
    bostra::csupgr.ASUPG = 0.7;
    bostra::ctime_.DT = 0.1;
    bostra::cartvisr.VISCOEFF = 0.5;
    const auto r = run("IWS=1\n", [&] {
        const double p = 0.9;
        test::set_flow([&](double x, double) { return test::conservative(1 + 0.2 * x, 0, 0, p); });
        for (int NEL : flow_actives()) {
            rt::Arr1<double, 9> VAL;
            bostra::indicators(NEL, VAL.view(), unew(), unew());
            const double xc = sx * (NEL - 0.5);
            const double c = std::sqrt(test::kGamma * p / (1 + 0.2 * xc));
            EXPECT_EQ(VAL(7), 0);
            EXPECT_NEAR(VAL(1), 0.7 * sx / c, 1e-12);
            EXPECT_NEAR(VAL(9), 0, 1e-12);  // steady, and no flow along the gradient
        }
        const double u = 0.3, v = -0.2, rho = 1.2, p2 = 0.8;
        test::set_flow([&](double, double) { return test::conservative(rho, u, v, p2); });
        for (int NEL : flow_actives()) {
            rt::Arr1<double, 9> VAL;
            bostra::indicators(NEL, VAL.view(), unew(), unew());
            EXPECT_NEAR(VAL(7), std::hypot(u, v) / std::sqrt(test::kGamma * p2 / rho), 1e-12);
            EXPECT_NEAR(VAL(4), 0, 1e-12);
            EXPECT_NEAR(VAL(5), 0, 1e-12);
            EXPECT_NEAR(VAL(6), 0, 1e-12);
            EXPECT_NEAR(VAL(8), 0, 1e-12);
            EXPECT_NEAR(VAL(9), 0, 1e-12);
            EXPECT_TRUE(std::isfinite(VAL(1)) && std::isfinite(VAL(2)) && std::isfinite(VAL(3)));
        }
    });
    ASSERT_EQ(r.status, -1) << r.terminal;
    EXPECT_EQ(test::count_of(r.terminal, "DIRIND BASED ON 1/2 DERIVATIVES, IWS=1/2 ?"), 1);
    EXPECT_EQ(bostra::cartvis.IVISCFL, 310);
}

// indicat on a uniform stream whose density changed by DELTA over the step: only the time
// derivative of the density is left, so the integrals are those of the vertex functions (a
// quarter of the area each) times the entropy variables, the entropy residual and the entropy
// derivative of that change; the flux and viscous columns are 0.
TEST_F(Indicators, IndicatOfAPureTimeChange) {
    const double sx = 0.5, sy = 0.25, area = sx * sy;
    mesh(0, test::maps::stretched(sx, sy));
    bostra::ctime_.DT = 0.1;
    const double rho = 1.2, u = 0.3, v = -0.2, p = 0.8, delta = 0.05;
    test::set_flow([&](double, double) { return test::conservative(rho, u, v, p); });
    std::vector<double> u3(static_cast<std::size_t>(8000 * 4));
    rt::fmat<double> U3(u3.data(), 8000, 4);
    for (int L = 1; L <= 8000; ++L)
        for (int k = 1; k <= 4; ++k) U3(L, k) = bostra::cunew.UNEW(L, k);
    for (int NEL : flow_actives())
        for (int j = 1; j <= 4; ++j) {
            const int L = bostra::cnode.NADRES(bostra::celem.nick(j, test::flow_row(NEL)) / 100);
            U3(L, 1) = rho + delta;
        }
    const double g = test::kGamma, g1 = g - 1;
    const double q2 = u * u + v * v, EPS = p / (g1 * rho), R1 = delta / 0.1;
    const double Z1 = g1 * (q2 / (2 * p) - g / (g1 * rho));
    const double ES = (q2 / 2 - g * EPS) * R1 / (rho * EPS);
    const double DSDT = (g1 * q2 / (2 * p) - g / rho) * R1;
    for (int NEL : flow_actives()) {
        rt::Arr2<double, 4, 9> V;
        bostra::indicat(NEL, V.view(), U3, unew(), unew(), 0.5);
        for (int i = 1; i <= 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(bostra::czmult.ZMULT(i, 1), Z1, 1e-12);
            EXPECT_NEAR(bostra::czmult.ZMULT(i, 4), g1 / p, 1e-12);
            for (int col : {1, 2, 3, 4, 5, 9}) EXPECT_NEAR(V(i, col), 0, 1e-12) << col;
            EXPECT_NEAR(V(i, 6), Z1 * R1 * area / 4, 1e-12);
            EXPECT_NEAR(V(i, 7), ES * area / 4, 1e-12);
            EXPECT_NEAR(V(i, 8), DSDT * area / 4, 1e-12);
        }
    }
}

}  // namespace indicators_test
