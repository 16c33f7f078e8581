// The vertex repair of the adaptation (transfc, correct, vp) and the small routines beside it:
// decide, enrich2, solexact, sswapds, statist.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/usertg1/flow_post.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace flow_aux_test {

using bostra::cnode;
using bostra::cnu;
using bostra::cuold;

// The squared distance of the point (X, Q/X) from (A, B).
double distance2(double X, double Q, double A, double B) { return (X - A) * (X - A) + (Q / X - B) * (Q / X - B); }

// (RHON, EN) lies on RHON EN = Q, both positive, and no point of the curve near it is nearer
// to (RHO, E).
void expect_nearest_on_curve(double RHO, double E, double Q, double RHON, double EN) {
    ASSERT_GT(RHON, 0);
    ASSERT_GT(EN, 0);
    EXPECT_NEAR(RHON * EN, Q, 1e-12 * Q);
    const double d = distance2(RHON, Q, RHO, E);
    for (double f : {0.999, 0.9999, 1.0001, 1.001})
        EXPECT_LE(d, distance2(RHON * f, Q, RHO, E) * (1 + 1e-9)) << RHO << " " << E << " " << f;
}

TEST(Correct, MovesABadStateToTheNearestPointOfTheCurve) {
    // The Part's location: rho 1, m 1, n 0, e 0.4, so Q = 0.5 x 1.001.
    const double Q = 0.5 * static_cast<double>(1.001f);
    double RHON = 0, EN = 0;
    bostra::correct(1, 0.4, Q, RHON, EN);
    EXPECT_NEAR(RHON, 1.03813, 5e-6);
    EXPECT_NEAR(EN, 0.482115, 5e-7);
    expect_nearest_on_curve(1, 0.4, Q, RHON, EN);

    // The larger of the two is the one that moves along X: here the energy.
    bostra::correct(0.3, 2.0, 1.0, RHON, EN);
    expect_nearest_on_curve(0.3, 2.0, 1.0, RHON, EN);
    EXPECT_GT(EN, RHON);

    // Negative values, a root below 0.1, and a root far away (the search widens its steps).
    const std::vector<std::array<double, 3>> cases = {
        {0.05, -0.01, 0.0002}, {-0.02, 0.03, 0.0001}, {0.001, -0.5, 1e-6}, {1.0e6, -1.0, 2.0}, {-3.0, -1.0, 0.5}};
    for (const auto& [rho, e, q] : cases) {
        bostra::correct(rho, e, q, RHON, EN);
        expect_nearest_on_curve(rho, e, q, RHON, EN);
    }
    bostra::correct(0.05, -0.01, 0.0002, RHON, EN);
    EXPECT_LT(RHON, 0.1);
}

TEST(Correct, KeepsAGoodStateAndTakesTheRootOfQForEqualValues) {
    double RHON = 0, EN = 0;
    bostra::correct(2.0, 3.0, 1.0, RHON, EN);
    EXPECT_EQ(RHON, 2.0);
    EXPECT_EQ(EN, 3.0);
    bostra::correct(0.5, 0.5, 2.0, RHON, EN);
    EXPECT_EQ(RHON, std::sqrt(2.0));
    EXPECT_EQ(EN, std::sqrt(2.0));
    bostra::correct(-1.0, -1.0, 4.0, RHON, EN);
    EXPECT_EQ(RHON, 2.0);
    EXPECT_EQ(EN, 2.0);
    // Without momentum there is no curve to move to: the state stays, with no NaN.
    bostra::correct(-1.0, 0.5, 0.0, RHON, EN);
    EXPECT_EQ(RHON, -1.0);
    EXPECT_EQ(EN, 0.5);
}

// A mesh of 2 x 1 elements with mid-side and interior nodes, every location holding a good
// state.
struct FlowMesh : ::testing::Test {
    test::BostraMesh mesh = test::BostraMesh::rectangle(2, 1);
    void SetUp() override {
        bostra::reset_run_state();
        mesh.hand_over();
        bostra::cmat1 = {};
        bostra::cmat1.W(2) = 0.4;
        for (int L = 1; L <= bostra::kMaxDofs; ++L) {
            cuold.UOLD(L, 1) = 1;
            cuold.UOLD(L, 2) = 0.5 + L * 1e-4;
            cuold.UOLD(L, 3) = -0.25;
            cuold.UOLD(L, 4) = 2.5;
        }
    }
    // The first location of the mid-side node of element 1's side 2.
    int midside_location() const {
        int row = 0;
        bostra::findno(1, row);
        return cnode.NADRES(bostra::celem.nick(6, row) / 100);
    }
};

TEST_F(FlowMesh, TransfcRepairsBadVertexStatesOnly) {
    const int node = mesh.vertex_node(0, 0);
    const int L = cnode.NADRES(node);
    const int M = midside_location();
    for (int k = 1; k <= 4; ++k) cuold.UOLD(L, k) = std::array<double, 4>{1, 1, 0, 0.4}[k - 1];
    for (int k = 1; k <= 4; ++k) cuold.UOLD(M, k) = std::array<double, 4>{-1, 1, 0, -0.4}[k - 1];
    const auto before = cuold.UOLD;
    rt::TerminalRedirect term;
    bostra::transfc(cuold.UOLD.view());
    const std::string out = term.output();

    EXPECT_NEAR(cuold.UOLD(L, 1), 1.03813, 5e-6);
    EXPECT_EQ(cuold.UOLD(L, 2), 1.0);
    EXPECT_EQ(cuold.UOLD(L, 3), 0.0);
    EXPECT_NEAR(cuold.UOLD(L, 1) * cuold.UOLD(L, 4), 0.5 * static_cast<double>(1.001f), 1e-12);
    for (int l = 1; l <= bostra::kMaxDofs; ++l) {
        if (l == L) continue;
        for (int k = 1; k <= 4; ++k) ASSERT_EQ(cuold.UOLD(l, k), before(l, k)) << l;
    }
    EXPECT_TRUE(test::in_order(out, {" TRANSFC - NEL,NOD=", " TRANSFC:", " TRANSFC:", " TRANSFC ACTIVATED:"})) << out;
    EXPECT_TRUE(test::has(out, std::to_string(node))) << out;
    EXPECT_EQ(test::count_of(out, "TRANSFC - NEL,NOD="), 1);
    // One of the six vertex locations.
    const std::string fraction = out.substr(out.find("ACTIVATED:") + 10);
    EXPECT_NEAR(std::stod(fraction), 1.0 / 6, 1e-7) << out;
    for (int i = 1; i <= bostra::kMaxNodes; ++i) ASSERT_GE(cnode.NADRES(i), 0);

    // An array without bad states prints nothing.
    term.clear_output();
    bostra::transfc(cuold.UOLD.view());
    EXPECT_EQ(term.output(), "");
}

TEST_F(FlowMesh, SswapdsPermutesTheComponentsOfTheMeshLocationsOnly) {
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int k = 1; k <= 4; ++k) cuold.UOLD(L, k) = 10 * L + k;
    const auto before = cuold.UOLD;
    bostra::sswapds(cuold.UOLD.view(), 1, 2, 3, 4);
    EXPECT_TRUE(before == cuold.UOLD);

    bostra::sswapds(cuold.UOLD.view(), 2, 1, 3, 4);
    const int used = bostra::cdata.nrdof;
    ASSERT_GT(used, 6);
    for (int L = 1; L <= bostra::kMaxDofs; ++L) {
        const bool mesh_location = L <= used;
        EXPECT_EQ(cuold.UOLD(L, 1), before(L, mesh_location ? 2 : 1)) << L;
        EXPECT_EQ(cuold.UOLD(L, 2), before(L, mesh_location ? 1 : 2)) << L;
        EXPECT_EQ(cuold.UOLD(L, 3), before(L, 3));
        EXPECT_EQ(cuold.UOLD(L, 4), before(L, 4));
    }
    // A cycle of the four, applied four times, is the identity.
    for (int i = 0; i < 4; ++i) bostra::sswapds(cuold.UOLD.view(), 2, 3, 4, 1);
    bostra::sswapds(cuold.UOLD.view(), 2, 1, 3, 4);
    EXPECT_TRUE(before == cuold.UOLD);
    for (int i = 1; i <= bostra::kMaxNodes; ++i) ASSERT_GE(cnode.NADRES(i), 0);
}

// The values of a per-element array by the elements' rows.
std::vector<double> by_rows(const std::vector<double>& values) {
    std::vector<double> VAL(bostra::kMaxElements, -99.0);
    int NEL = 0;
    for (double v : values) {
        NEL = bostra::nelcon(NEL);
        int row = 0;
        bostra::findno(NEL, row);
        VAL[static_cast<std::size_t>(row - 1)] = v;
    }
    return VAL;
}

TEST(Statist, EqualValuesWriteTheirLinesFromNinetyPercentAndHandNothingBack) {
    bostra::reset_run_state();
    auto mesh = test::BostraMesh::rectangle(5, 4);
    mesh.hand_over();
    const std::vector<double> VAL = by_rows(std::vector<double>(20, 2.0));
    double A1 = -1, A2 = -1;
    rt::TerminalRedirect term;
    bostra::statist(rt::fvec<const double>(VAL.data(), static_cast<long>(VAL.size())), A1, A2);
    // The running sum passes 0.9, 0.91 and 0.92 of 20 equal squares at the 18th, 19th and 20th.
    EXPECT_EQ(term.output(), " ANALYSIS OF THE PARAMETER A2:\n"
                             " P1, A1, A2 =       0.900    0.0625    1.0000\n"
                             " P1, A1, A2 =       0.910    0.0625    1.0000\n"
                             " P1, A1, A2 =       0.920    0.0625    1.0000\n"
                             " END OF THE ANALYSIS OF THE PARAMETER A2\n");
    EXPECT_EQ(A1, -1);
    EXPECT_EQ(A2, -1);
}

TEST(Statist, TheLineOfNinetyNinePercentHandsBackItsPair) {
    bostra::reset_run_state();
    auto mesh = test::BostraMesh::rectangle(10, 10);
    mesh.hand_over();
    // One value 10 and 99 values 1: S2 = 199; 0.99 S2 = 197.01 is passed at the 98th 1.
    std::vector<double> values(100, 1.0);
    values[37] = 10.0;
    const std::vector<double> VAL = by_rows(values);
    double A1 = -1, A2 = -1;
    rt::TerminalRedirect term;
    bostra::statist(rt::fvec<const double>(VAL.data(), static_cast<long>(VAL.size())), A1, A2);
    EXPECT_DOUBLE_EQ(A2, 0.1);
    EXPECT_DOUBLE_EQ(A1, 0.1 / 16);
    const std::string out = term.output();
    EXPECT_TRUE(test::has(out, " P1, A1, A2 =       0.900    0.0063    0.1000\n")) << out;
    EXPECT_TRUE(test::has(out, " P1, A1, A2 =       0.990    0.0063    0.1000\n")) << out;
    // From 0.90 to 0.99 by 0.01 (at the 80th, 82nd, ... 98th 1), then 0.991 at the last.
    EXPECT_EQ(test::count_of(out, "P1, A1, A2"), 11) << out;
    EXPECT_TRUE(test::has(out, " P1, A1, A2 =       0.991")) << out;
}

TEST(Decide, TheBoundsOfTheIndicatorAndTheLevelLimit) {
    struct Case {
        int LEVEL, LEVMAX;
        double DIRIND, B3;
        int IFLAG;
    };
    const std::vector<Case> cases = {
        {0, 3, 0.5, 0.5, -1}, {0, 3, 2.0, 0.5, -1},   {0, 3, 0.4999, 0.5, 1}, {0, 3, -0.5, 0.5, 1},
        {0, 3, -0.5001, 0.5, -2}, {2, 3, -9.0, 0.5, -2}, {3, 3, 0.7, 0.5, 0},   {4, 3, -9.0, 0.5, 0},
    };
    for (const Case& c : cases) {
        int IFLAG = 99;
        bostra::decide(c.LEVEL, 0.8, 0.1, c.DIRIND, c.LEVMAX, 1, 2, c.B3, IFLAG);
        EXPECT_EQ(IFLAG, c.IFLAG) << c.LEVEL << " " << c.DIRIND;
    }
}

TEST(Solexact, ValuesAndDerivatives) {
    double U, UX, UY, UXX, UYY, UXY;
    for (double t : {-0.7, 0.0, 0.3, 1.0}) {
        bostra::solexact(1.0, t, U, UX, UY, UXX, UYY, UXY);
        EXPECT_EQ(U, 0.0);
        bostra::solexact(t, -1.0, U, UX, UY, UXX, UYY, UXY);
        EXPECT_EQ(U, 0.0);
    }
    bostra::solexact(0, 0, U, UX, UY, UXX, UYY, UXY);
    EXPECT_EQ(std::vector<double>({U, UX, UY, UXX, UYY, UXY}), std::vector<double>({1, 0, 0, 0, 0, 0}));
    // The derivatives against central differences at a point.
    const double x = 0.37, y = -0.61, h = 1e-4;
    auto u = [](double X, double Y) { return (1 - std::pow(X, 4)) * (1 - std::pow(Y, 4)); };
    bostra::solexact(x, y, U, UX, UY, UXX, UYY, UXY);
    EXPECT_NEAR(U, u(x, y), 1e-15);
    EXPECT_NEAR(UX, (u(x + h, y) - u(x - h, y)) / (2 * h), 1e-7);
    EXPECT_NEAR(UY, (u(x, y + h) - u(x, y - h)) / (2 * h), 1e-7);
    EXPECT_NEAR(UXX, (u(x + h, y) - 2 * u(x, y) + u(x - h, y)) / (h * h), 1e-5);
    EXPECT_NEAR(UYY, (u(x, y + h) - 2 * u(x, y) + u(x, y - h)) / (h * h), 1e-5);
    EXPECT_NEAR(UXY, (u(x + h, y + h) - u(x + h, y - h) - u(x - h, y + h) + u(x - h, y - h)) / (4 * h * h), 1e-5);
}

TEST(Enrich2, SaysSoAndPauses) {
    test::reset_ffld_blocks();  // the program's pause
    {
        rt::TerminalRedirect term("anything\n");
        bostra::enrich2();
        EXPECT_TRUE(test::has(term.output(), " FAKE ENRICH2\n")) << term.output();
    }
    // At the end of the terminal's input the pause has nothing to wait for: it goes on.
    rt::TerminalRedirect term("");
    EXPECT_EQ(test::stop_status([] { bostra::enrich2(); }), -1);
    EXPECT_TRUE(test::has(term.output(), " FAKE ENRICH2\npause - type anything\n")) << term.output();
}

}  // namespace flow_aux_test
