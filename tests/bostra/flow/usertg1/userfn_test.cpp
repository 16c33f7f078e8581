// The derived flow quantities of the plots at known states, the wall quantities of a shear
// flow and a linear temperature on the wall side of the unit square, the wall tolerance, the
// missing wall and the codes that define nothing; the outward normal of a side.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/evaluator.hpp"
#include "support/flow_state.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace {

using Vec4 = std::array<double, 4>;

struct Point {
    rt::Arr1<double, 4> U, UX, UY;
};

Point at(const Vec4& U, const Vec4& UX = {}, const Vec4& UY = {}) {
    Point p;
    for (int i = 1; i <= 4; ++i) p.U(i) = U[i - 1], p.UX(i) = UX[i - 1], p.UY(i) = UY[i - 1];
    return p;
}

double fn(const Point& p, int ICASE, double XI = 0.2, double ETA = -1, int NEL = 1) {
    return bostra::userfn(NEL, XI, ETA, std::as_const(p.U).view(), std::as_const(p.UX).view(),
                          std::as_const(p.UY).view(), ICASE);
}

// The unit square with a wall (boundary number 2) on side 1, or no wall at all.
void unit_square(bool wall) {
    bostra::cbndrun = {};
    bostra::cadaptb = {};
    auto mesh = test::BostraMesh::rectangle(1, 1, {}, wall ? std::array<int, 4>{2, 1, 1, 1} : std::array<int, 4>{1, 1, 1, 1});
    mesh.hand_over();
}

TEST(Userfn, PlainQuantitiesAtAKnownState) {
    bostra::reset_run_state();
    test::Project proj("case1");
    rt::TerminalRedirect term;
    test::set_gas(0.8);
    unit_square(true);
    const double rho = 1.25, u = 0.6, v = -0.3, p = 0.9, g = test::kGamma;
    const Point pt = at(test::conservative(rho, u, v, p));
    const double mach = std::hypot(u, v) / std::sqrt(g * p / rho);
    const double T = g * (g - 1) * 0.64 * p / ((g - 1) * rho);  // T_f e with e = p/((g - 1) rho)
    struct Case {
        int ICASE;
        double value;
    };
    for (const Case& c : {Case{1, mach}, Case{0, mach}, Case{14, mach}, Case{-3, mach}, Case{5, rho}, Case{6, u},
                          Case{7, v}, Case{8, p}, Case{12, T}})
        EXPECT_NEAR(fn(pt, c.ICASE), c.value, 1e-6 * std::fabs(c.value)) << c.ICASE;
    for (int ICASE : {9, 10, 11}) EXPECT_EQ(fn(pt, ICASE), 0.0) << ICASE;
    const std::string out = term.output();
    int n = 0;
    for (auto k = out.find("CALL TO A WRONG ROUTINE: USERFN !!!"); k != std::string::npos;
         k = out.find("CALL TO A WRONG ROUTINE: USERFN !!!", k + 1))
        ++n;
    EXPECT_EQ(n, 3) << out;
}

// A shear flow u = y over the wall y = 0 at constant temperature: skin friction 2 mu; gas at
// rest with a linear energy: the heat flux 2 T_f a mu / K_f of the temperature gradient T_f a.
TEST(Userfn, WallQuantitiesAndTheWallTolerance) {
    bostra::reset_run_state();
    test::Project proj("case1");
    rt::TerminalRedirect term;
    test::set_gas(0.8, 1000);
    unit_square(true);
    const Vec4 U = test::conservative(1, 0, 0, 0.8);
    const Point shear = at(U, {}, {0, 1, 0, 0});
    double RMU = 0, RLAM = 0;
    bostra::getvisc(bostra::temperature(std::as_const(shear.U).view()), RMU, RLAM);
    EXPECT_NEAR(fn(shear, 3), 2 * RMU, 1e-12);
    const double a = 0.3;
    const Point heat = at(U, {}, {0, 0, 0, a});
    const double Tf = bostra::cmat21.W(2), Kf = bostra::cmat21.W(1);
    EXPECT_NEAR(fn(heat, 4), 2 * Tf * a * RMU / Kf, 1e-12);
    // The dissipation of the shear: tau_xy u_y / (e rho) = mu / e, e = p / ((GAMMA - 1) rho).
    EXPECT_NEAR(fn(shear, 13), RMU / (0.8 / (test::kGamma - 1)), 1e-15);
    // Off the wall before any value: 0. On the wall within the tolerance, and off it: the value
    // of the last point.
    bostra::cbndrun = {};
    EXPECT_EQ(fn(shear, 4, 0.2, -1 + 1e-9), 0.0);
    EXPECT_NEAR(fn(shear, 3, 0.2, -1 + 1e-11), 2 * RMU, 1e-12);
    const double last = fn(shear, 5);
    EXPECT_EQ(fn(shear, 3, 0.2, -1 + 1e-9), last);
    EXPECT_FALSE(test::has(term.output(), "SOLID WALL")) << term.output();
}

// Without a wall side: the message, its second line and one pause, once per run, then the
// normal (1, 0); code 2 with no boundary-layer array chosen gives 0.
TEST(Userfn, MissingWallWarnsOnceAndCodeTwoNeedsAnArray) {
    bostra::reset_run_state();
    test::Project proj("case1");
    rt::TerminalRedirect term;
    term.feed("x\n");
    test::set_gas(0.8, 1000);
    unit_square(false);
    const Point shear = at(test::conservative(1, 0, 0, 0.8), {}, {0, 1, 0, 0});
    // With n = (1, 0) the wall shear is s_y = tau_xy = mu: the value -2 mu.
    double RMU = 0, RLAM = 0;
    bostra::getvisc(bostra::temperature(std::as_const(shear.U).view()), RMU, RLAM);
    EXPECT_NEAR(fn(shear, 3), -2 * RMU, 1e-12);
    EXPECT_NEAR(fn(shear, 3), -2 * RMU, 1e-12);
    for (int IADAPTB : {0, -5, bostra::kWorkWords + 1}) {
        bostra::cadaptb.IADAPTB = IADAPTB;
        EXPECT_EQ(fn(shear, 2), 0.0) << IADAPTB;
    }
    bostra::cadaptb.IADAPTB = 7;
    bostra::cwrksp.WRKSP(7) = 4.5;  // the square's row is 1
    EXPECT_EQ(fn(shear, 2), 4.5);
    const std::string out = term.output();
    EXPECT_TRUE(test::has(out, "USERFN - SOLID WALL NOT FOUND, NEL=")) << out;
    EXPECT_TRUE(test::has(out, "cases 2,3,4 cannot be used with twodim/tridim option !!!")) << out;
    EXPECT_EQ(out.find("SOLID WALL"), out.rfind("SOLID WALL")) << out;
    bostra::cadaptb = {};
    bostra::cbndrun = {};
}

// A user variable RESCALE replaces every value but those of the codes that return at once (2,
// 9 .. 11 and 13), seen as X; without it the value stays.
TEST(Userfn, RescaleReplacesTheValue) {
    bostra::reset_run_state();
    test::Project proj("case1");
    rt::TerminalRedirect term;
    test::set_gas(0.8, 1000);
    unit_square(true);
    test::reset_evaluator();
    const double rho = 1.25, u = 0.6, v = -0.3, p = 0.9;
    const Point pt = at(test::conservative(rho, u, v, p));  // no gradients: codes 3 and 13 give 0
    bostra::cadaptb.IADAPTB = 3;
    bostra::cwrksp.WRKSP(3) = 4.5;
    struct Case {
        int ICASE;
        double value;
        bool rescaled;
    };
    const double mach = std::hypot(u, v) / std::sqrt(test::kGamma * p / rho);
    const Case cases[] = {{1, mach, true}, {-3, mach, true}, {5, rho, true},  {6, u, true},   {7, v, true},
                          {8, p, true},    {3, 0, true},     {2, 4.5, false}, {9, 0, false}, {13, 0, false}};
    for (const Case& c : cases) EXPECT_NEAR(fn(pt, c.ICASE), c.value, 1e-12) << c.ICASE;
    evalexp::evpack("Q=X*X");
    evalexp::evpack("RESCALE=Q+2.*X+1.");
    for (const Case& c : cases) {
        const double want = c.rescaled ? c.value * c.value + 2 * c.value + 1 : c.value;
        EXPECT_NEAR(fn(pt, c.ICASE), want, 1e-12) << c.ICASE;
    }
    bostra::cadaptb = {};
    test::reset_evaluator();
}

TEST(Outnorm, SidesOfTheUnitSquare) {
    bostra::reset_run_state();
    unit_square(false);
    const double want[5][2] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int IS = 1; IS <= 4; ++IS)
        for (double S : {-1.0, -0.3, 0.0, 0.8, 1.0}) {
            double RNX = 7, RNY = 7;
            bostra::outnorm(1, IS, S, RNX, RNY);
            EXPECT_NEAR(RNX, want[IS][0], 1e-15) << IS << " " << S;
            EXPECT_NEAR(RNY, want[IS][1], 1e-15) << IS << " " << S;
        }
}

// Straight sides of a sheared and of a bilinearly distorted square: one normal along the whole
// side, the side's direction (counterclockwise round the element) turned clockwise.
TEST(Outnorm, StraightSidesHaveOneNormal) {
    for (const test::PointMap& map : {test::maps::affine(2, 0.5, -0.3, 1.5, 1, 2), test::maps::distorted(0.3)}) {
        bostra::reset_run_state();
        auto mesh = test::BostraMesh::rectangle(1, 1);
        mesh.hand_over(map);
        const std::array<double, 2> v[5] = {mesh.place(0, 0), mesh.place(1, 0), mesh.place(1, 1), mesh.place(0, 1),
                                            mesh.place(0, 0)};
        for (int IS = 1; IS <= 4; ++IS) {
            const double tx = v[IS][0] - v[IS - 1][0], ty = v[IS][1] - v[IS - 1][1], t = std::hypot(tx, ty);
            for (double S : {-1.0, -0.4, 0.0, 0.7, 1.0}) {
                double RNX = 7, RNY = 7;
                bostra::outnorm(1, IS, S, RNX, RNY);
                EXPECT_NEAR(RNX, ty / t, 1e-14) << IS << " " << S;
                EXPECT_NEAR(RNY, -tx / t, 1e-14) << IS << " " << S;
            }
        }
    }
}

}  // namespace
