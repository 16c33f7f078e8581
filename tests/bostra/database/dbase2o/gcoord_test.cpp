// New nodes on curved boundaries: the ellipse arc (the unit circle's three cases, a rotated and
// shifted ellipse across the seam of the angles), the freeze of the geometry, and the spline
// branch through the generator's routines on a curve the test knows.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <numbers>
#include <string>
#include <vector>

#include "bostra/menus/run_state/profile.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgspline/mgspline.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "nodes.hpp"
#include "runtime/units.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"

namespace {

using bostra::cgeomtyp;
using bostra::cnode;
using test::kIcolu;
using test::uold;
using test::unew;

constexpr double kPi = std::numbers::pi;

struct Gcoord : ::testing::Test {
    void SetUp() override {
        test::reset_nodes();
        auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
        m.hand_over();
    }
    // Boundary 3 follows curve 2, an ellipse, recorded after a first record of 5 values.
    static void ellipse(double A, double B, double XC, double YC, double ALPHA) {
        cgeomtyp.IPCURV(2) = 6;
        cgeomtyp.NPCURV(2) = -5;
        const double r[5] = {A, B, XC, YC, ALPHA};
        for (int i = 0; i < 5; ++i) cgeomtyp.RCURV(6 + i) = r[i];
        cgeomtyp.IBCURV(3) = 201;
        bostra::cside.ISIDE = 3;
    }
    static void place(int NODE, double x, double y) {
        cnode.XNODE(1, NODE) = x;
        cnode.XNODE(2, NODE) = y;
    }
};

TEST_F(Gcoord, UnitCircleGivesTheMidAngleAndTurnsAcrossTheSeam) {
    ellipse(1, 1, 0, 0, 0);
    struct Case {
        double x1, y1, x2, y2, angle;
    };
    const Case cases[] = {
        {1, 0, 0, 1, kPi / 4},
        {0, 1, -1, 0, 3 * kPi / 4},
        {-1, 0, 0, -1, 5 * kPi / 4},  // angles pi and -pi/2: the mean pi/4 turned by pi
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        place(1, c.x1, c.y1);
        place(2, c.x2, c.y2);
        bostra::gcoord(1, 2, 3);
        // The single-precision pi and tolerance of the arithmetic limit the accuracy.
        EXPECT_NEAR(cnode.XNODE(1, 3), std::cos(c.angle), 3e-7);
        EXPECT_NEAR(cnode.XNODE(2, 3), std::sin(c.angle), 3e-7);
    }
}

// Points given by their parametric angles on a rotated, shifted ellipse: the new point lies on
// the ellipse to round-off, at the mean angle along the shorter arc.
TEST_F(Gcoord, RotatedShiftedEllipseKeepsTheNewNodeOnTheCurve) {
    const double A = 3, B = 1.5, XC = 2, YC = -1, ALPHA = 0.6;
    ellipse(A, B, XC, YC, ALPHA);
    auto point = [&](double t, int NODE) {
        place(NODE, XC + std::cos(ALPHA) * A * std::cos(t) - std::sin(ALPHA) * B * std::sin(t),
              YC + std::sin(ALPHA) * A * std::cos(t) + std::cos(ALPHA) * B * std::sin(t));
    };
    const double pairs[][3] = {{0.3, 1.9, 1.1}, {-2.0, -0.4, -1.2}, {2.8, -2.9, 2.8 + (2 * kPi - 5.7) / 2}, {1.2, 3.0, 2.1}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        point(p[0], 1);
        point(p[1], 2);
        bostra::gcoord(1, 2, 3);
        // Back into the ellipse's own axes.
        const double dx = cnode.XNODE(1, 3) - XC, dy = cnode.XNODE(2, 3) - YC;
        const double u = std::cos(ALPHA) * dx + std::sin(ALPHA) * dy, v = -std::sin(ALPHA) * dx + std::cos(ALPHA) * dy;
        EXPECT_NEAR((u / A) * (u / A) + (v / B) * (v / B), 1.0, 1e-14);
        EXPECT_NEAR(std::remainder(std::atan2(v / B, u / A) - p[2], 2 * kPi), 0.0, 1e-6);
    }
}

// genod1 on a curved boundary side follows the curve, unless the geometry is frozen; split1
// follows it whatever the freeze. On a straight boundary, and inside, both take the midpoint
// and the parabola.
TEST_F(Gcoord, FreezeSendsGenod1ToTheStraightMidpoint) {
    ellipse(1, 1, 0, 0, 0);
    place(1, 1, 0);
    place(2, 0, 1);
    const double h = std::sqrt(0.5);
    struct Case {
        int side, freeze;
        double x, y;
    };
    const Case cases[] = {{3, 0, h, h}, {3, 1, 0.5, 0.5}, {0, 0, 0.5, 0.5}, {1, 0, 0.5, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side * 10 + c.freeze);
        bostra::cside.ISIDE = c.side;
        bostra::cfreez.IFREEZ = c.freeze;
        int NICK = 0;
        bostra::genod1(1, 2, 1, NICK, uold(), unew(), kIcolu);
        EXPECT_NEAR(cnode.XNODE(1, NICK / 100), c.x, 3e-7);
        EXPECT_NEAR(cnode.XNODE(2, NICK / 100), c.y, 3e-7);
    }
    // split1 of the node at pi/4 on the frozen circle: the halves at pi/8 and 3 pi/8.
    bostra::cside.ISIDE = 3;
    bostra::cfreez.IFREEZ = 1;
    int NICK = 0, NODOF = 0, NODOF1 = 0, NODOF2 = 0;
    bostra::genod1(1, 2, 2, NICK, uold(), unew(), kIcolu);
    place(NICK / 100, h, h);
    bostra::split1(NICK / 100, 1, 2, NODOF, NODOF1, NODOF2, uold(), unew(), kIcolu);
    EXPECT_NEAR(cnode.XNODE(1, NODOF1 / 100), std::cos(kPi / 8), 3e-7);
    EXPECT_NEAR(cnode.XNODE(2, NODOF1 / 100), std::sin(kPi / 8), 3e-7);
    EXPECT_NEAR(cnode.XNODE(1, NODOF2 / 100), std::cos(3 * kPi / 8), 3e-7);
    EXPECT_NEAR(cnode.XNODE(2, NODOF2 / 100), std::sin(3 * kPi / 8), 3e-7);
}

// The spline branch on the curve y = x^2 with parameter x: the generator's routines receive
// the record's points and order, the fit's coefficients travel from prepare to the others, and
// the node lands on the curve at the mean of the two nodes' parameters.
TEST_F(Gcoord, SplineBranchEvaluatesTheSplineAtTheMeanParameter) {
    const std::vector<double> xs = {-1, -0.5, 0, 0.7, 1.5, 2};
    cgeomtyp.IPCURV(4) = 20;
    cgeomtyp.NPCURV(4) = static_cast<int>(xs.size());
    cgeomtyp.RCURV(20) = 3.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        cgeomtyp.RCURV(21 + 2 * static_cast<int>(i)) = xs[i];
        cgeomtyp.RCURV(22 + 2 * static_cast<int>(i)) = xs[i] * xs[i];
    }
    cgeomtyp.IBCURV(7) = 402;
    bostra::cside.ISIDE = 7;

    std::vector<std::string> calls;
    auto& g = bostra::generator_services();
    g.prepare = [&](int N, int K, double& TOT, rt::fmat<const double> P, rt::fmat<double> WORK) {
        calls.push_back("prepare");
        EXPECT_EQ(N, 6);
        EXPECT_EQ(K, 3);
        for (int i = 1; i <= N; ++i) {
            EXPECT_EQ(P(i, 1), xs[static_cast<std::size_t>(i - 1)]);
            EXPECT_EQ(P(i, 2), xs[static_cast<std::size_t>(i - 1)] * xs[static_cast<std::size_t>(i - 1)]);
        }
        TOT = 1.0;
        WORK(1, 1) = 42.0;
    };
    g.fspoint = [&](int N, rt::fmat<const double>, double X1, double, double X2, double, int& I1, int& I2) {
        calls.push_back("fspoint");
        EXPECT_EQ(N, 6);
        EXPECT_EQ(X1, -0.5);
        EXPECT_EQ(X2, 1.5);
        I1 = 2;
        I2 = 5;
    };
    g.pspline = [&](int, int K, int I, rt::fmat<const double>, double X, double Y, rt::fmat<const double> WORK) {
        calls.push_back("pspline " + std::to_string(I));
        EXPECT_EQ(K, 3);
        EXPECT_EQ(Y, X * X);
        EXPECT_EQ(WORK(1, 1), 42.0);
        return X;
    };
    g.bspline = [&](int, int, double S, double& X, double& Y, rt::fmat<const double> WORK) {
        calls.push_back("bspline");
        EXPECT_EQ(WORK(1, 1), 42.0);
        X = S;
        Y = S * S;
    };
    place(1, -0.5, 0.25);
    place(2, 1.5, 2.25);
    bostra::gcoord(1, 2, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"prepare", "fspoint", "pspline 2", "pspline 5", "bspline"}));
    EXPECT_DOUBLE_EQ(cnode.XNODE(1, 3), 0.5);
    EXPECT_DOUBLE_EQ(cnode.XNODE(2, 3), 0.25);
}

// A line of nodes that ARC placed on a spline and recorded: a new node between two of them, on
// a boundary of that curve, lands on the recorded spline between the two nodes' parameters.
TEST_F(Gcoord, ANodeBetweenNodesOfAnArcLineLandsOnItsSpline) {
    bostra::install_generator_services();
    struct Case {
        std::string points;
        bool straight;  // points in order on a line: the new node is the middle of the two
    };
    const Case cases[] = {{"0,1,1,2,1.5,2.5,4,5", true}, {"1,0,0.8,0.6,0,1,-0.6,0.8", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        bostra::cgeomtyp = {};
        bostra::ccon = {};
        bostra::init_node_store();
        bostra::cregion();
        {
            test::Project p("case1", "POINT=4,IJ=1,1,1,9\n" + c.points + "\nEND\n");
            rt::TerminalRedirect term;
            int iblock = 0;
            bostra::arc(iblock);
        }
        ASSERT_EQ(bostra::cgeomtyp.ILINE, 1);
        // Nodes 3 and 6 of the line, at parameters 2S/8 and 5S/8.
        int n3 = 0, n6 = 0;
        bostra::fref(1, 3, 1, n3, 1);
        bostra::fref(1, 6, 1, n6, 1);
        int i = 0, j = 0, k = 0, code = 0;
        bostra::fnref(n3, i, j, k, code);
        cgeomtyp.IBCURV(3) = code;
        bostra::cside.ISIDE = 3;
        place(1, bostra::cnodet.XNOD(n3), bostra::cnodet.YNOD(n3));
        place(2, bostra::cnodet.XNOD(n6), bostra::cnodet.YNOD(n6));
        bostra::gcoord(1, 2, 3);
        const double x = cnode.XNODE(1, 3), y = cnode.XNODE(2, 3);
        // The parameters of the two nodes are found to a distance of 1.0E-5.
        if (c.straight) {
            EXPECT_NEAR(x, (cnode.XNODE(1, 1) + cnode.XNODE(1, 2)) / 2, 1e-5);
            EXPECT_NEAR(y, (cnode.XNODE(2, 1) + cnode.XNODE(2, 2)) / 2, 1e-5);
            continue;
        }
        // On the spline of the record, and between the two nodes along it.
        rt::Arr2<double, 100, 2> xy, coef;
        for (int q = 1; q <= 4; ++q) xy(q, 1) = cgeomtyp.RCURV(2 * q), xy(q, 2) = cgeomtyp.RCURV(2 * q + 1);
        double S = 0;
        bostra::prepare(4, 3, S, std::as_const(xy).view(), coef.view());
        auto parameter = [&](double px, double py) {
            int i1 = 0, i2 = 0;
            bostra::fspoint(4, std::as_const(xy).view(), px, py, px, py, i1, i2);
            return bostra::pspline(4, 3, i1, std::as_const(xy).view(), px, py, std::as_const(coef).view());
        };
        const double t = parameter(x, y);
        double sx = 0, sy = 0;
        bostra::bspline(4, 3, t, sx, sy, std::as_const(coef).view());
        EXPECT_LT(std::hypot(sx - x, sy - y), 1e-5);
        EXPECT_NEAR(t, (2 * S / 8 + 5 * S / 8) / 2, 1e-4);
    }
}

}  // namespace

namespace {

// A curve record that would run outside the record table stops the run instead of reading
// past it.
TEST_F(Gcoord, ARecordOutsideTheTableStopsTheRun) {
    struct Case {
        int first, npoints, code;
    };
    const Case cases[] = {{998, -5, 101}, {1, 101, 102}, {900, 60, 102}, {0, 3, 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first * 1000 + c.npoints);
        SetUp();
        test::Project p("case1");
        cgeomtyp.IPCURV(1) = c.first;
        cgeomtyp.NPCURV(1) = c.npoints;
        cgeomtyp.IBCURV(2) = c.code;
        bostra::cside.ISIDE = 2;
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { bostra::gcoord(1, 2, 3); }), 1);
        rt::units().flush_all();
        EXPECT_TRUE(test::read_file("decks/case1.err").find("ERROR IN GCOORD!") != std::string::npos);
    }
}

}  // namespace
