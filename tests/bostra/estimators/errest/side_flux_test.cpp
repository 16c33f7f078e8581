// The normal-flux integrals along element sides: bcoeff0's flux, bcelep01's weighted side
// loads, bcelem01's two moments, bcelem0's and bcelemp0's loads. Each side's integrals are
// checked against integrals along the side's own quadratic computed here, for a linear field
// (its element vector exact on every map of order 2), on sides 1 to 4 of skewed and curved
// elements: the side functions of odd degree and the weights that vary between the vertices
// show which way a side is run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bostra/estimators/errest/flux_element.hpp"
#include "flux_fixture.hpp"
#include "gutil/dbg.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

struct SideFluxTest : test::FluxTest {
    // A 3 x 3 mesh with the linear fields, side order S and middle order M; element 5 has a
    // neighbour on every side, element 1 two boundary sides (1 and 4).
    test::BostraMesh mesh_of(int S, int M, test::PointMap map) {
        auto mesh = test::BostraMesh::rectangle(3, 3, {.side = S, .interior = M});
        mesh.hand_over(std::move(map));
        bostra::ceqsys.NREQNS = 4;
        test::flux_fields(mesh);
        return mesh;
    }
};

// The split weights W(2, 4, 4, 4), every entry its own.
struct Weights {
    std::vector<double> w = std::vector<double>(2 * 4 * 4 * 4);
    Weights() {
        for (int m = 1; m <= 2; ++m)
            for (int s = 1; s <= 4; ++s)
                for (int j = 1; j <= 4; ++j)
                    for (int k = 1; k <= 4; ++k) at(m, s, j, k) = 0.1 * m + 0.37 * s - 0.21 * j + 0.13 * k * j;
    }
    double& at(int m, int s, int j, int k) { return w[static_cast<std::size_t>((m - 1) + 2 * ((s - 1) + 4 * ((j - 1) + 4 * (k - 1))))]; }
    rt::farr4<const double> view() const { return rt::farr4<const double>(w.data(), 2, 4, 4, 4); }
};

// bcoeff0 against the flux formed here from the point's functions and coefficients: with full
// blocks A and loads RHX, RHY of a hook of the test, FLUXN(k) = n . (A grad u - (RHX, RHY))_k; the
// hook sees the functions copied into cmelem. All A blocks 0: -(nx RHX + ny RHY).
TEST_F(SideFluxTest, NormalFluxOfTheStateAtThePoint) {
    bostra::ceqsys.NREQNS = 3;
    bostra::cpreso.NDOF = 5;
    for (int i = 1; i <= 5; ++i) {
        bostra::cbelem.PHI(i) = 0.1 * i;
        bostra::cbelem.PHIX(i) = 0.3 - 0.07 * i;
        bostra::cbelem.PHIY(i) = 0.05 * i * i;
        for (int k = 1; k <= 3; ++k) bostra::cpreso.uelnew(i, k) = 0.2 * k - 0.1 * i;
    }
    for (const bool zero : {false, true}) {
        double seen_x = 0, seen_y = 0;
        bostra::coeff_services().mcoeff = [&](int, double X, double Y, const bostra::ElementPoint&,
                                              rt::fmat<double> A11, rt::fmat<double> A12, rt::fmat<double> A21,
                                              rt::fmat<double> A22, rt::fmat<double> B1, rt::fmat<double> B2,
                                              rt::fmat<double> D1, rt::fmat<double> D2, rt::fmat<double> C,
                                              rt::fvec<double> RH, rt::fvec<double> RHX, rt::fvec<double> RHY) {
            seen_x = X, seen_y = Y;
            EXPECT_EQ(bostra::cmelem.PHIY(5), bostra::cbelem.PHIY(5));
            for (int i = 1; i <= 4; ++i) {
                for (int l = 1; l <= 4; ++l) {
                    A11(i, l) = zero ? 0 : 1.0 + i + 0.5 * l;
                    A12(i, l) = zero ? 0 : 0.3 * i - l;
                    A21(i, l) = zero ? 0 : 0.2 * l;
                    A22(i, l) = zero ? 0 : 2.0 - 0.1 * i * l;
                    B1(i, l) = B2(i, l) = D1(i, l) = D2(i, l) = C(i, l) = 9;  // no part in the flux
                }
                RH(i) = 9;
                RHX(i) = 0.4 * i;
                RHY(i) = -0.6 + i;
            }
        };
        const double nx = 0.6, ny = -0.8;
        rt::Arr1<double, 4> FLUXN;
        bostra::bcoeff0(0, nx, ny, 0.8, 0.6, FLUXN.view(), 1.25, -2.5);
        EXPECT_EQ(seen_x, 1.25);
        EXPECT_EQ(seen_y, -2.5);
        for (int k = 1; k <= 3; ++k) {
            double ux[4] = {}, uy[4] = {};
            for (int l = 1; l <= 3; ++l)
                for (int i = 1; i <= 5; ++i) {
                    ux[l] += bostra::cpreso.uelnew(i, l) * bostra::cbelem.PHIX(i);
                    uy[l] += bostra::cpreso.uelnew(i, l) * bostra::cbelem.PHIY(i);
                }
            double fx = -0.4 * k, fy = -(-0.6 + k);
            if (!zero)
                for (int l = 1; l <= 3; ++l) {
                    fx += (1.0 + k + 0.5 * l) * ux[l] + (0.3 * k - l) * uy[l];
                    fy += 0.2 * l * ux[l] + (2.0 - 0.1 * k * l) * uy[l];
                }
            EXPECT_NEAR(FLUXN(k), nx * fx + ny * fy, 1e-14) << k;
        }
    }
}

// bcelep01 over the (IDOM, IFUN) pairs of the estimator: the weight's half index IV, the
// integrated interval and the interval of the functions, on sides 1 to 4 of skewed and curved
// elements of side order 2 (enriched side order 3: a cubic side function, odd along the side).
TEST_F(SideFluxTest, WeightedSideLoadsOverTheWholeSideAndItsHalves) {
    struct Case {
        int IDOM, IFUN, IV;
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {1, 1, 1}, {2, 2, 2}, {0, 1, 2}, {0, 2, 1}};
    for (const bool curved : {false, true}) {
        SetUp();
        problem.kappa = 1.7;
        const auto mesh = mesh_of(2, 2, curved ? test::flux_bent() : test::flux_skewed());
        bostra::ciflower.IFLOWER = 1;
        Weights W;
        for (const Case& c : cases)
            for (int IS = 1; IS <= 4; ++IS) {
                SCOPED_TRACE(testing::Message() << (curved ? "curved" : "skewed") << " side " << IS << " IDOM " << c.IDOM
                                                << " IFUN " << c.IFUN);
                std::vector<double> RHS(40, 7.0);
                rt::Arr2<int, 11, 4> INLIST;
                rt::Arr1<int, 4> NSF;
                int IERR = -1;
                bostra::cpreso.NEL = 99;
                bostra::bcelep01(5, IS, W.view(), c.IDOM, c.IFUN, rt::fvec<double>(RHS.data(), 40), INLIST.view(),
                                 NSF.view(), 40, IERR);
                ASSERT_EQ(IERR, bostra::kFluxDone);
                EXPECT_EQ(bostra::cpreso.NEL, 99);  // the caller's element stays
                EXPECT_EQ(bostra::cpreso.NDOF, 9);
                ASSERT_EQ(NSF(IS), 4);
                const int NBEG = 4 + 2 * (IS - 1);
                EXPECT_EQ((std::array<int, 4>{INLIST(1, IS), INLIST(2, IS), INLIST(3, IS), INLIST(4, IS)}),
                          (std::array<int, 4>{IS, IS % 4 + 1, NBEG + 1, NBEG + 2}));
                const test::Side side(5, IS);
                const auto range = test::half_range(c.IDOM);
                for (int k = 1; k <= 4; ++k)
                    for (int j = 1; j <= 4; ++j) {
                        const double w1 = W.at(c.IV, IS, IS, k), w2 = W.at(c.IV, IS, IS % 4 + 1, k);
                        const auto V = side.normal_integral(range[0], range[1], [&](double s) {
                            const double T = test::half_of(c.IFUN, test::from_half(c.IDOM, s));
                            return test::side_fn(j, T) * (test::side_fn(1, T) * w1 + test::side_fn(2, T) * w2);
                        });
                        EXPECT_NEAR(RHS[static_cast<std::size_t>((k - 1) * 4 + j - 1)], test::flux_dot(problem.kappa, k, V), 1e-12)
                            << "k " << k << " j " << j;
                    }
                // Cleared over the element's NREQNS x NRDOFEXT = 4 x 16 entries as far as the
                // array of 40 holds them.
                EXPECT_EQ(RHS[39], 0.0);
            }
    }
}

// The rule: the enriched side order's Gauss points, one less while ciflower is 1; a side on the
// domain boundary gives zeros while its list is still filled.
TEST_F(SideFluxTest, SideLoadRuleAndBoundarySides) {
    mesh_of(1, 1, test::flux_skewed());
    Weights W;
    for (const int flower : {1, 0}) {
        bostra::ciflower.IFLOWER = flower;
        for (const int NEL : {5, 1}) {
            problem.clear_calls();
            std::vector<double> RHS(40, 7.0);
            rt::Arr2<int, 11, 4> INLIST;
            rt::Arr1<int, 4> NSF;
            int IERR = -1;
            bostra::bcelep01(NEL, 1, W.view(), 0, 0, rt::fvec<double>(RHS.data(), 40), INLIST.view(), NSF.view(), 40, IERR);
            ASSERT_EQ(problem.bointg_calls.size(), 1u);
            EXPECT_EQ(problem.bointg_calls[0].NINTB, flower == 1 ? 2 : 3);
            EXPECT_EQ(problem.bointg_calls[0].KINDS, 0);
            EXPECT_EQ(NSF(1), 3);
            EXPECT_EQ((std::array<int, 3>{INLIST(1, 1), INLIST(2, 1), INLIST(3, 1)}), (std::array<int, 3>{1, 2, 5}));
            // 36 entries cleared, the rest untouched.
            EXPECT_EQ(RHS[36], 7.0);
            const bool boundary = NEL == 1;
            EXPECT_EQ(std::all_of(RHS.begin(), RHS.begin() + 36, [](double v) { return v == 0.0; }), boundary);
            EXPECT_EQ(problem.mcoeff_calls.empty(), boundary);
        }
    }
}

// bcelem01's two moments against the side integrals, over the (IDOM, IFUN) pairs and sides
// 1 to 4; bcelem0's loads (vertex functions and the side functions of the master coordinate, of
// degrees 2 and 3) likewise, its vertex entries equal to bcelem01's whole-side moments of the
// sides they touch; boundary sides and an empty list add nothing.
TEST_F(SideFluxTest, MomentsAndLoadsOfTheNormalFlux) {
    for (const bool curved : {false, true}) {
        SetUp();
        problem.kappa = 0.8;
        const auto mesh = mesh_of(3, 2, curved ? test::flux_bent() : test::flux_skewed());
        const int pairs[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 2}};
        std::array<std::array<std::array<double, 2>, 4>, 5> whole{};  // [IS][k] of (0, 0)
        for (int IS = 1; IS <= 4; ++IS)
            for (const auto& p : pairs) {
                SCOPED_TRACE(testing::Message() << (curved ? "curved" : "skewed") << " side " << IS << " IDOM " << p[0]
                                                << " IFUN " << p[1]);
                rt::Arr2<double, 2, 20> F;
                bostra::bcelem01(5, IS, p[0], p[1], F.view(), 20);
                EXPECT_EQ(bostra::cpreso.NEL, 5);
                const test::Side side(5, IS);
                const auto range = test::half_range(p[0]);
                for (int k = 1; k <= 4; ++k)
                    for (int m = 1; m <= 2; ++m) {
                        const auto V = side.normal_integral(range[0], range[1], [&](double s) {
                            return test::side_fn(m, test::half_of(p[1], test::from_half(p[0], s)));
                        });
                        EXPECT_NEAR(F(m, k), test::flux_dot(problem.kappa, k, V), 1e-12) << "k " << k << " m " << m;
                        if (p[0] == 0 && p[1] == 0) whole[static_cast<std::size_t>(IS)][static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(m - 1)] = F(m, k);
                    }
            }

        // bcelem0 on all four sides of element 5: NDOF = 4 + 4 x 2 + 1 = 13.
        const int NDOF = 13;
        std::vector<double> F(4 * NDOF + 5, 7.0);
        const std::array<int, 4> all = {1, 2, 3, 4};
        bostra::bcelem0(5, rt::fvec<const int>(all.data(), 4), 4, rt::fvec<double>(F.data(), static_cast<long>(F.size())), 60);
        EXPECT_EQ(bostra::cpreso.NDOF, NDOF);
        std::vector<double> want(4 * NDOF, 0.0);
        for (int IS = 1; IS <= 4; ++IS) {
            const test::Side side(5, IS);
            const double dir = IS <= 2 ? 1.0 : -1.0;
            const int IN[4] = {IS, IS % 4 + 1, 4 + 2 * (IS - 1) + 1, 4 + 2 * (IS - 1) + 2};
            for (int j = 0; j < 4; ++j) {
                const auto V = side.normal_integral(-1, 1, [&](double s) {
                    return j < 2 ? test::side_fn(j + 1, s) : test::lobatto(j, dir * s);
                });
                for (int k = 1; k <= 4; ++k) want[static_cast<std::size_t>((k - 1) * NDOF + IN[j] - 1)] += test::flux_dot(problem.kappa, k, V);
            }
        }
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(F[i], want[i], 1e-12) << i + 1;
        EXPECT_EQ(F[4 * NDOF], 7.0);
        // The last point stays in cbelem: on sides 3 and 4 bcelem01 ends near the side's second
        // vertex (master coordinate -1), bcelem0 at the end of the master coordinate (+1).
        for (const int IS : {3, 4}) {
            rt::Arr2<double, 2, 20> G;
            bostra::bcelem01(5, IS, 0, 0, G.view(), 20);
            EXPECT_LT(IS == 3 ? bostra::cbelem.XI : bostra::cbelem.ETA, -0.5) << IS;
            const std::array<int, 1> one = {IS};
            std::vector<double> H(F.size());
            bostra::bcelem0(5, rt::fvec<const int>(one.data(), 1), 1, rt::fvec<double>(H.data(), static_cast<long>(H.size())), 60);
            EXPECT_GT(IS == 3 ? bostra::cbelem.XI : bostra::cbelem.ETA, 0.5) << IS;
        }
        for (int k = 1; k <= 4; ++k)
            for (int v = 1; v <= 4; ++v) {
                const int prev = (v + 2) % 4 + 1;  // the side that ends at vertex v
                const double m = whole[static_cast<std::size_t>(v)][static_cast<std::size_t>(k - 1)][0] +
                                 whole[static_cast<std::size_t>(prev)][static_cast<std::size_t>(k - 1)][1];
                EXPECT_NEAR(F[static_cast<std::size_t>((k - 1) * NDOF + v - 1)], m, 1e-12);
            }
    }

    // Element 1: sides 1 and 4 lie on the boundary. bcelem01 gives zeros there; bcelem0 with
    // them alone, or with no side, gives zeros.
    rt::Arr2<double, 2, 20> F1;
    F1.fill(7);
    bostra::bcelem01(1, 4, 0, 0, F1.view(), 20);
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(F1(1, k) == 0.0 && F1(2, k) == 0.0);
    const std::array<int, 2> outer = {1, 4};
    for (const int NSIDE : {2, 0}) {
        std::vector<double> F(4 * 13, 7.0);
        problem.clear_calls();
        bostra::bcelem0(1, rt::fvec<const int>(outer.data(), 2), NSIDE, rt::fvec<double>(F.data(), 52), 60);
        EXPECT_TRUE(std::all_of(F.begin(), F.end(), [](double v) { return v == 0.0; }));
        EXPECT_TRUE(problem.mcoeff_calls.empty());
    }
}

// bcelemp0 on a bilinear element: the enriched functions (NRDOFEXT 9, side lists of three) and
// the weight W(1, IS, J, k) moving linearly between the side's vertices; boundary sides fill
// their lists and add nothing; the rule has 2 points with ciflower, 3 without.
TEST_F(SideFluxTest, WeightedLoadsOfTheEnrichedFunctions) {
    problem.kappa = 1.1;
    mesh_of(1, 1, test::flux_skewed());
    Weights W;
    for (const int flower : {1, 0}) {
        bostra::ciflower.IFLOWER = flower;
        for (const int NEL : {5, 1}) {
            SCOPED_TRACE(testing::Message() << "element " << NEL << " ciflower " << flower);
            problem.clear_calls();
            std::vector<double> F(36, 7.0);
            rt::Arr2<int, 11, 4> IN3;
            IN3(1, 1) = 1;  // the watch stays silent
            rt::Arr1<int, 4> NSF;
            const std::array<int, 4> all = {1, 2, 3, 4};
            int IERR = -1;
            rt::TerminalRedirect term;
            bostra::bcelemp0(NEL, rt::fvec<const int>(all.data(), 4), 4, W.view(), rt::fvec<double>(F.data(), 36),
                             IN3.view(), NSF.view(), 40, IERR);
            ASSERT_EQ(IERR, bostra::kFluxDone);
            EXPECT_FALSE(test::has(term.output(), "BCELEMP0: in3="));
            if (NEL == 5) {
                EXPECT_GT(bostra::cbelem.ETA, 0.5);  // side 4 last, run along eta
            }
            for (int IS = 1; IS <= 4; ++IS) {
                EXPECT_EQ(NSF(IS), 3);
                EXPECT_EQ((std::array<int, 3>{IN3(1, IS), IN3(2, IS), IN3(3, IS)}),
                          (std::array<int, 3>{IS, IS % 4 + 1, 4 + IS}));
            }
            for (const auto& r : problem.bointg_calls) EXPECT_EQ(r.NINTB, flower == 1 ? 2 : 3);
            std::vector<double> want(36, 0.0);
            for (int IS = 1; IS <= 4; ++IS) {
                if (NEL == 1 && (IS == 1 || IS == 4)) continue;
                const test::Side side(NEL, IS);
                const int IN[3] = {IS, IS % 4 + 1, 4 + IS};
                for (int k = 1; k <= 4; ++k)
                    for (int j = 0; j < 3; ++j) {
                        const double w1 = W.at(1, IS, IS, k), w2 = W.at(1, IS, IS % 4 + 1, k);
                        const auto V = side.normal_integral(-1, 1, [&](double s) {
                            return test::side_fn(j + 1, s) * (w1 * (1 - s) / 2 + w2 * (1 + s) / 2);
                        });
                        want[static_cast<std::size_t>((k - 1) * 9 + IN[j] - 1)] += test::flux_dot(problem.kappa, k, V);
                    }
            }
            for (std::size_t i = 0; i < 36; ++i) EXPECT_NEAR(F[i], want[i], 1e-12) << i + 1;
        }
    }
    // No side: zeros.
    std::vector<double> F(36, 7.0);
    rt::Arr2<int, 11, 4> IN3;
    rt::Arr1<int, 4> NSF;
    int IERR = -1;
    bostra::bcelemp0(5, rt::fvec<const int>(), 0, W.view(), rt::fvec<double>(F.data(), 36), IN3.view(), NSF.view(), 40, IERR);
    EXPECT_TRUE(std::all_of(F.begin(), F.end(), [](double v) { return v == 0.0; }));
}

// The watch on IN3(1, 1): numbered lines and pauses at every step while it is not 1, silent once
// side 1's list has put 1 there; an answer other than go ends the run. Elements beyond the
// tables are refused.
TEST_F(SideFluxTest, WatchOnTheListAndRefusedOrders) {
    mesh_of(1, 1, {});
    Weights W;
    auto call = [&](std::vector<int> sides, rt::Arr2<int, 11, 4>& IN3, std::vector<double>& F) {
        rt::Arr1<int, 4> NSF;
        int IERR = -1;
        bostra::bcelemp0(5, rt::fvec<const int>(sides.data(), static_cast<long>(sides.size())),
                         static_cast<int>(sides.size()), W.view(), rt::fvec<double>(F.data(), static_cast<long>(F.size())),
                         IN3.view(), NSF.view(), 40, IERR);
        return IERR;
    };
    {
        rt::TerminalRedirect term("go\ngo\ngo\ngo\ngo\n");
        rt::Arr2<int, 11, 4> IN3;
        std::vector<double> F(36);
        EXPECT_EQ(call({1, 2}, IN3, F), bostra::kFluxDone);
        const std::string out = term.output();
        EXPECT_TRUE(test::in_order(out, {"-1 BCELEMP0: in3= 0", "0 BCELEMP0: in3= 0", "01 BCELEMP0: in3= 0",
                                         "02 BCELEMP0: in3= 0", "021 BCELEMP0: in3= 0"}))
            << out;
        EXPECT_EQ(test::count_of(out, "BCELEMP0: in3="), 5) << out;
        EXPECT_EQ(test::count_of(out, "PAUSE"), 5);
    }
    {
        // Side 2 alone never puts 1 there: every step of the side and of its points.
        std::string answers;
        for (int i = 0; i < 40; ++i) answers += "go\n";
        rt::TerminalRedirect term(answers);
        rt::Arr2<int, 11, 4> IN3;
        std::vector<double> F(36);
        EXPECT_EQ(call({2}, IN3, F), bostra::kFluxDone);
        const std::string out = term.output();
        EXPECT_TRUE(test::in_order(out, {"021 BCELEMP0: in3= 0", "022 BCELEMP0: i,in3= 1 0", "022 BCELEMP0: i,in3= 3 0",
                                         "03 BCELEMP0: in3= 0", " 1 BCELEMP0: in3= 0", " 2 BCELEMP0: in3= 0",
                                         " 8 BCELEMP0: in3= 0", " 2 BCELEMP0: in3= 0", " 8 BCELEMP0: in3= 0",
                                         " 9 BCELEMP0: in3= 0"}))
            << out;
        EXPECT_EQ(test::count_of(out, "PAUSE"), 5 + 3 + 2 + 3 * 7 + 1);  // three points without ciflower
    }
    {
        rt::TerminalRedirect term("stop\n");
        rt::Arr2<int, 11, 4> IN3;
        std::vector<double> F(36);
        EXPECT_EQ(test::stop_status([&] { call({1}, IN3, F); }), 1);
    }

    // Own order 7 everywhere: the enriched space of order 8 fills the tables (9 * 9 functions,
    // kFluxFunctions); a middle node of order 8 goes beyond them and is refused without a write.
    for (const int interior : {7, 8}) {
        SetUp();
        auto mesh = test::BostraMesh::rectangle(1, 1, {.side = 7, .interior = interior});
        mesh.hand_over();
        bostra::ceqsys.NREQNS = 1;
        rt::Arr2<int, 11, 4> IN3;
        IN3(1, 1) = 1;
        std::vector<double> F(bostra::kFluxFunctions, 7.0);
        rt::Arr1<int, 4> NSF;
        const std::array<int, 1> one = {2};
        int IERR = -1;
        rt::TerminalRedirect term;
        bostra::bcelemp0(1, rt::fvec<const int>(one.data(), 1), 1, W.view(),
                         rt::fvec<double>(F.data(), bostra::kFluxFunctions), IN3.view(), NSF.view(), 40, IERR);
        EXPECT_EQ(IERR, interior == 7 ? bostra::kFluxDone : bostra::kFluxAbandoned);
        EXPECT_EQ(F.back(), interior == 7 ? 0.0 : 7.0);
        EXPECT_EQ(NSF(2), interior == 7 ? 9 : 0);
    }
}

// The traces print under their names only while their switches are on and change nothing:
// bcelep01 registers BCELEMP0 and prints its rule under BCELEM0; melemp prints on MELEM1 and
// its point values on MELEM2; bcelemp on BCELEM1 and BCELEM2.
TEST_F(SideFluxTest, TracesFollowTheirSwitches) {
    mesh_of(1, 1, test::flux_skewed());
    Weights W;
    auto side_load = [&] {
        std::vector<double> RHS(40, 0.0);
        rt::Arr2<int, 11, 4> INLIST;
        rt::Arr1<int, 4> NSF;
        int IERR = -1;
        bostra::bcelep01(5, 3, W.view(), 0, 0, rt::fvec<double>(RHS.data(), 40), INLIST.view(), NSF.view(), 40, IERR);
        return RHS;
    };
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "BCELEMP0";
    std::vector<double> quiet;
    {
        rt::TerminalRedirect term;
        quiet = side_load();
        EXPECT_FALSE(test::has(term.output(), "BCELEMP0:"));
    }
    gutil::cdbg.IPRINT(1 + 12) = 1;
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(side_load(), quiet);
        const std::string out = term.output();
        EXPECT_TRUE(test::in_order(out, {"BCELEMP0:NELT", "BCELEMP0:NRDOF", "BCELEMP0:NRDOFGEO", "BCELEM0 :IS",
                                         "BCELEM0 :IGA", "BCELEM0 :XILOC", "BCELEMP0:NSF", "BCELEMP0:AVEF",
                                         "DURING IS, AT IINT= 3 1", "AFTER SIDE IS= 3"}))
            << out;
    }

    struct Switch {
        int word;
        const char* line;
    };
    for (const Switch& s : {Switch{6, "MELEMP  :MAXORD"}, Switch{7, "MELEMP  :VX"}, Switch{8, "BCELEMP :IDG0"},
                            Switch{9, "BCELEMP :IGA"}}) {
        SCOPED_TRACE(s.line);
        gutil::cdbg.IPRINT = {};
        for (const int on : {0, 1}) {
            gutil::cdbg.IPRINT(s.word) = on;
            rt::TerminalRedirect term;
            std::vector<double> XK(1600), YK(1600), PH(40);
            int NRDOFEXT = 0, IERR = -1;
            if (s.word <= 7)
                bostra::melemp(5, 40, rt::fmat<double>(XK.data(), 40, 40), 40, rt::fmat<double>(YK.data(), 40, 40),
                               rt::fvec<double>(PH.data(), 40), NRDOFEXT, IERR);
            else
                bostra::bcelemp(1, 40, rt::fmat<double>(YK.data(), 40, 40), rt::fvec<double>(PH.data(), 40), IERR);
            EXPECT_EQ(test::has(term.output(), s.line), on == 1) << term.output();
        }
    }
}

}  // namespace
