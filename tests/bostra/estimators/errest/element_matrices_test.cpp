// The element matrices of the flux estimator's local problem (melemp, melemps) and the
// boundary-condition terms (bcelemp): the enriched counts and rules, the matrices against the
// enriched-space integrals computed here from the Legendre functions, the symmetrising matrix,
// the symmetry test, and elements whose enriched space the arrays cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "flux_fixture.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

struct ElementMatricesTest : test::FluxTest {};

// The arrays of one call, NC x NC, filled with 7 so that untouched entries show.
struct Arrays {
    int NC;
    std::vector<double> XK, YK, PH;
    explicit Arrays(int nc)
        : NC(nc), XK(static_cast<std::size_t>(nc * nc), 7.0), YK(static_cast<std::size_t>(nc * nc), 7.0),
          PH(static_cast<std::size_t>(nc), 7.0) {}
    rt::fmat<double> xk() { return rt::fmat<double>(XK.data(), NC, NC); }
    rt::fmat<double> yk() { return rt::fmat<double>(YK.data(), NC, NC); }
    rt::fvec<double> ph() { return rt::fvec<double>(PH.data(), NC); }
    double x(int i, int j) const { return XK[static_cast<std::size_t>((i - 1) + (j - 1) * NC)]; }
    double y(int i, int j) const { return YK[static_cast<std::size_t>((i - 1) + (j - 1) * NC)]; }
    int melemp(int NEL, int& NRDOFEXT) {
        int IERR = -1;
        bostra::melemp(NEL, NC, xk(), NC, yk(), ph(), NRDOFEXT, IERR);
        return IERR;
    }
    int melemps(int NEL, int& NRDOFEXT) {
        int IERR = -1;
        bostra::melemps(NEL, NC, xk(), NRDOFEXT, IERR);
        return IERR;
    }
};

// Own orders of the builder's meshes: side order S (count S - 1), middle order M.
std::array<int, 9> enriched(int S, int M) { return {1, 1, 1, 1, S + 1, S + 1, S + 1, S + 1, M + 1}; }

// The enriched counts, the rules of the two routines and the own count left in cpreso.
TEST_F(ElementMatricesTest, EnrichedCountsAndRules) {
    struct Case {
        int side, interior, NREQNS, NRDOFEXT, NDOF, IGA;
    };
    const Case cases[] = {
        {1, 1, 4, 9, 4, 2},   // bilinear: enriched order 2 everywhere, 36 rows
        {1, 2, 3, 12, 5, 3},  // a middle node of order 2 gains four enriched interior functions
        {2, 1, 3, 13, 8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orders " << c.side << "/" << c.interior);
        SetUp();
        auto mesh = test::BostraMesh::rectangle(1, 1, {.side = c.side, .interior = c.interior});
        mesh.hand_over();
        bostra::ceqsys.NREQNS = c.NREQNS;
        for (const int flower : {1, 0}) {
            bostra::ciflower.IFLOWER = flower;
            Arrays a(40);
            int NRDOFEXT = 0;
            problem.clear_calls();
            ASSERT_EQ(a.melemp(1, NRDOFEXT), bostra::kFluxDone);
            EXPECT_EQ(NRDOFEXT, c.NRDOFEXT);
            EXPECT_EQ(bostra::cpreso.NDOF, c.NDOF);
            const int iga = flower == 1 ? c.IGA : c.IGA + 1;
            ASSERT_EQ(problem.mcoeff_calls.size(), static_cast<std::size_t>(iga * iga));
            // The xi index outer, the points of the rule of IGA points.
            EXPECT_EQ(problem.mcoeff_calls[1].IINT, 1);
            EXPECT_EQ(problem.mcoeff_calls[1].IJNT, 2);
            EXPECT_EQ(problem.mcoeff_calls[1].XI, bostra::cint.XG(1, iga));
            EXPECT_EQ(problem.mcoeff_calls[1].ETA, bostra::cint.XG(2, iga));
            // Columns beyond the local problem's stay as they were.
            const int n = c.NREQNS * c.NRDOFEXT;
            if (n < 40) {
                EXPECT_EQ(a.y(1, n + 1), 7.0);
            }

            problem.clear_calls();
            ASSERT_EQ(a.melemps(1, NRDOFEXT), bostra::kFluxDone);
            EXPECT_EQ(problem.mcoeff_calls.size(), static_cast<std::size_t>((c.IGA + 1) * (c.IGA + 1)));
        }
    }
}

// On a parallelogram the rule of melemps and of melemp without ciflower is exact for the
// operator, so with the test hooks (A = kappa I, C = identity, loads g y and g x) and a constant
// symmetric S: YK = I (x) K, XK = S (x) K and PH = the load, with K and the load integrated here
// from the Legendre functions of the enriched orders.
TEST_F(ElementMatricesTest, MatricesAndLoadAreTheEnrichedSpaceIntegrals) {
    struct Case {
        int side, interior, NREQNS;
    };
    for (const Case& c : {Case{1, 1, 4}, Case{2, 1, 2}, Case{1, 2, 3}}) {
        SCOPED_TRACE(testing::Message() << "orders " << c.side << "/" << c.interior);
        SetUp();
        problem.kappa = 1.3;
        problem.g = 0.6;
        problem.smat = {{{2, 0.5, 0.1, 0}, {0.5, 3, 0, 0.2}, {0.1, 0, 1.5, 0.3}, {0, 0.2, 0.3, 2.5}}};
        auto mesh = test::BostraMesh::rectangle(1, 1, {.side = c.side, .interior = c.interior});
        mesh.hand_over(test::flux_skewed());
        bostra::ceqsys.NREQNS = c.NREQNS;

        // The reference: the affine map from the vertices.
        rt::Arr2<double, 2, 9> X;
        bostra::nodcor(1, X.view());
        const double xxi = (X(1, 2) - X(1, 1)) / 2, xeta = (X(1, 4) - X(1, 1)) / 2;
        const double yxi = (X(2, 2) - X(2, 1)) / 2, yeta = (X(2, 4) - X(2, 1)) / 2;
        const double det = xxi * yeta - xeta * yxi;
        const auto P = enriched(c.side, c.interior);
        std::vector<double> g, w;
        test::gauss_rule(8, g, w);
        const std::size_t N = test::functions(P, 0, 0).v.size();
        std::vector<double> K(N * N, 0.0), L(N, 0.0);
        for (std::size_t i = 0; i < g.size(); ++i)
            for (std::size_t j = 0; j < g.size(); ++j) {
                const auto F = test::functions(P, g[i], g[j]);
                const double px = X(1, 1) + xxi * (g[i] + 1) + xeta * (g[j] + 1);
                const double py = X(2, 1) + yxi * (g[i] + 1) + yeta * (g[j] + 1);
                const double W = w[i] * w[j] * det;
                std::vector<double> dx(N), dy(N);
                for (std::size_t a = 0; a < N; ++a) {
                    dx[a] = (yeta * F.dxi[a] - yxi * F.deta[a]) / det;
                    dy[a] = (-xeta * F.dxi[a] + xxi * F.deta[a]) / det;
                }
                for (std::size_t a = 0; a < N; ++a) {
                    L[a] += W * problem.g * (py * dx[a] + px * dy[a]);
                    for (std::size_t b = 0; b < N; ++b)
                        K[a + b * N] += W * (problem.kappa * (dx[a] * dx[b] + dy[a] * dy[b]) + F.v[a] * F.v[b]);
                }
            }

        bostra::ciflower.IFLOWER = 0;
        Arrays a(40), s(40);
        int NRDOFEXT = 0;
        ASSERT_EQ(a.melemp(1, NRDOFEXT), bostra::kFluxDone);
        ASSERT_EQ(static_cast<std::size_t>(NRDOFEXT), N);
        ASSERT_EQ(s.melemps(1, NRDOFEXT), bostra::kFluxDone);
        const int n = static_cast<int>(N);
        double scale = 0;
        for (double k : K) scale = std::max(scale, std::fabs(k));
        for (int k = 1; k <= c.NREQNS; ++k)
            for (int l = 1; l <= c.NREQNS; ++l)
                for (int i = 1; i <= n; ++i)
                    for (int j = 1; j <= n; ++j) {
                        const double kij = K[static_cast<std::size_t>((i - 1) + (j - 1) * n)];
                        const int r = (k - 1) * n + i, col = (l - 1) * n + j;
                        const double S = problem.smat[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(l - 1)];
                        ASSERT_NEAR(a.y(r, col), k == l ? kij : 0.0, 1e-12 * scale) << r << "," << col;
                        ASSERT_NEAR(a.x(r, col), S * kij, 1e-12 * scale) << r << "," << col;
                        ASSERT_NEAR(s.x(r, col), S * kij, 1e-12 * scale) << r << "," << col;
                    }
        for (int k = 1; k <= c.NREQNS; ++k)
            for (int i = 1; i <= n; ++i) EXPECT_NEAR(a.PH[static_cast<std::size_t>((k - 1) * n + i - 1)], L[static_cast<std::size_t>(i - 1)], 1e-12);
    }
}

// The first-order blocks take no part; the state handed to symmetr is formed from the old
// solution over the problem's equations only, the other components being 0.
TEST_F(ElementMatricesTest, FirstOrderBlocksChangeNothingAndUnusedStateComponentsAreZero) {
    auto mesh = test::BostraMesh::rectangle(1, 1, {.side = 2, .interior = 1});
    mesh.hand_over(test::flux_bent());
    bostra::ceqsys.NREQNS = 2;
    problem.g = 0.4;
    Arrays plain(40);
    int NRDOFEXT = 0;
    ASSERT_EQ(plain.melemp(1, NRDOFEXT), bostra::kFluxDone);

    problem.d1 = 0.7;
    problem.d2 = -0.3;
    for (int i = 1; i <= bostra::kMaxElementDofs; ++i)
        for (int k = 1; k <= 4; ++k) bostra::cpreso.UELOLD(i, k) = k <= 2 ? 0.01 * i : 5.0;
    std::vector<std::array<double, 4>> states;
    problem.symmetr_hook = [&](rt::fvec<const double> U, rt::fvec<const double>, rt::fvec<const double>,
                               rt::fmat<double> S, rt::fmat<double> S2, rt::fmat<double> S3) {
        states.push_back({U(1), U(2), U(3), U(4)});
        for (int i = 1; i <= 4; ++i)
            for (int l = 1; l <= 4; ++l) S(i, l) = i == l ? 1.0 : 0.0, S2(i, l) = S3(i, l) = 0;
    };
    Arrays with(40);
    ASSERT_EQ(with.melemp(1, NRDOFEXT), bostra::kFluxDone);
    EXPECT_EQ(with.XK, plain.XK);
    EXPECT_EQ(with.YK, plain.YK);
    EXPECT_EQ(with.PH, plain.PH);
    ASSERT_FALSE(states.empty());
    for (const auto& u : states) {
        EXPECT_NE(u[0], 0.0);
        EXPECT_EQ(u[2], 0.0);
        EXPECT_EQ(u[3], 0.0);
    }
}

// An unsymmetric S A: one message and one pause at every point (the remaining pairs are not
// tested), the matrices still assembled; an answer other than go ends the run.
TEST_F(ElementMatricesTest, LackOfSymmetryPausesOncePerPoint) {
    auto mesh = test::BostraMesh::rectangle(1, 1, {.side = 1, .interior = 1});
    mesh.hand_over();
    bostra::ceqsys.NREQNS = 4;
    bostra::ciflower.IFLOWER = 1;
    problem.smat = {{{1, 0.5, 0, 0}, {0, 1, 0, 0.25}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const std::string msg = "MELEMP: LACK OF SYMMETRY of AS,CS...";
    {
        rt::TerminalRedirect term("go\ngo\ngo\ngo\n");
        Arrays a(40);
        int NRDOFEXT = 0;
        ASSERT_EQ(a.melemp(1, NRDOFEXT), bostra::kFluxDone);
        EXPECT_EQ(test::count_of(term.output(), msg), 4) << term.output();
        EXPECT_EQ(test::count_of(term.output(), "PAUSE"), 4);
        EXPECT_NE(a.x(1, 10), a.x(10, 1));  // the unsymmetric blocks as they are
    }
    {
        rt::TerminalRedirect term("no\n");
        Arrays a(40);
        int NRDOFEXT = 0;
        EXPECT_EQ(test::stop_status([&] { a.melemps(1, NRDOFEXT); }), 1);
        EXPECT_EQ(test::count_of(term.output(), msg), 1);
    }
    // Symmetric S: no message.
    problem.smat = {{{2, 0.5, 0, 0}, {0.5, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    rt::TerminalRedirect term;
    Arrays a(40);
    int NRDOFEXT = 0;
    ASSERT_EQ(a.melemp(1, NRDOFEXT), bostra::kFluxDone);
    EXPECT_FALSE(test::has(term.output(), msg));
}

// An element with more than ten enriched functions per equation (side and middle freedoms) and
// four equations needs more than 40 rows: the message and the pause, then the element is given
// up with nothing written into the 40-row arrays (exactly that large, so that the sanitizer
// would see a write past them). An enriched order beyond the tables is refused.
TEST_F(ElementMatricesTest, ArraysTooSmallAbandonTheElement) {
    auto mesh = test::BostraMesh::rectangle(1, 1, {.side = 2, .interior = 2});
    mesh.hand_over();
    bostra::ceqsys.NREQNS = 4;
    for (const int which : {0, 1, 2}) {
        SCOPED_TRACE(which);
        rt::TerminalRedirect term("go\n");
        Arrays a(40);
        int IERR = -1;
        if (which == 0) {
            int NRDOFEXT = 0;
            IERR = a.melemp(1, NRDOFEXT);
            EXPECT_EQ(NRDOFEXT, 16);
        } else if (which == 1) {
            int NRDOFEXT = 0;
            IERR = a.melemps(1, NRDOFEXT);
        } else {
            bostra::bcelemp(1, 40, a.yk(), a.ph(), IERR);
        }
        EXPECT_EQ(IERR, bostra::kFluxAbandoned);
        EXPECT_TRUE(test::has(term.output(), which == 2 ? "BCELEMP: NC TOO SMALL..." : "MELEMP: NC TOO SMALL..."));
        EXPECT_TRUE(test::has(term.output(), "PAUSE"));
        EXPECT_TRUE(std::all_of(a.XK.begin(), a.XK.end(), [](double v) { return v == 7.0; }));
        EXPECT_TRUE(std::all_of(a.YK.begin(), a.YK.end(), [](double v) { return v == 7.0; }));
        EXPECT_TRUE(std::all_of(a.PH.begin(), a.PH.end(), [](double v) { return v == 7.0; }));
        EXPECT_TRUE(problem.mcoeff_calls.empty());
        EXPECT_TRUE(problem.bcoeff_calls.empty());
    }
    // Two equations fit (32 rows).
    bostra::ceqsys.NREQNS = 2;
    Arrays a(40);
    int NRDOFEXT = 0;
    EXPECT_EQ(a.melemp(1, NRDOFEXT), bostra::kFluxDone);

    // Order 8 on the middle node: enriched order 9, beyond the tables.
    SetUp();
    auto big = test::BostraMesh::rectangle(1, 1, {.side = 1, .interior = 8});
    big.hand_over();
    bostra::ceqsys.NREQNS = 1;
    Arrays b(120);
    int IERR = -1;
    EXPECT_EQ(b.melemp(1, NRDOFEXT), bostra::kFluxAbandoned);
    bostra::bcelemp(1, 120, b.yk(), b.ph(), IERR);
    EXPECT_EQ(IERR, bostra::kFluxAbandoned);
    EXPECT_TRUE(problem.mcoeff_calls.empty());
}

// ---- bcelemp ---------------------------------------------------------------------------------

// The boundary terms against integrals along the four straight sides of a parallelogram (all on
// the boundary, Gauss-Legendre kinds), computed here: for the side functions a, b of a side
// (vertex functions linear along it, side functions L_d of the master coordinate, which runs
// against the counter-clockwise direction on sides 3 and 4), YK gains btt (a_s, b_s) + btu
// (a_s, b) + but (a, b_s) + buu (a, b) and PH the natural flux (kappa grad u . n, a). On a
// curved element the load still matches (n ds is polynomial along the side).
TEST_F(ElementMatricesTest, BoundaryTermsAreTheSideIntegralsOfTheEnrichedFunctions) {
    for (const bool curved : {false, true}) {
        SCOPED_TRACE(curved ? "curved" : "skewed");
        SetUp();
        problem.kappa = 0.9;
        if (!curved) problem.btt = 0.3, problem.btu = -0.7, problem.but = 1.1, problem.buu = 2.0;
        const auto lin = test::flux_linear(1);
        problem.field = [lin](int, double x, double y) {
            return test::FieldAt{lin[0] + lin[1] * x + lin[2] * y, lin[1], lin[2], 0};
        };
        auto mesh = test::BostraMesh::rectangle(1, 1, {.side = 2, .interior = 1}, {5, 6, 7, 8});
        mesh.hand_over(curved ? test::flux_bent() : test::flux_skewed());
        bostra::ceqsys.NREQNS = 2;
        const int N = 13, n = 26;
        Arrays a(40);
        for (std::size_t i = 0; i < a.YK.size(); ++i) a.YK[i] = 0.001 * static_cast<double>(i % 97);
        for (std::size_t i = 0; i < a.PH.size(); ++i) a.PH[i] = 0.01 * static_cast<double>(i);
        const Arrays before = a;
        int IERR = -1;
        bostra::bcelemp(1, 40, a.yk(), a.ph(), IERR);
        ASSERT_EQ(IERR, bostra::kFluxDone);

        std::vector<double> dY(static_cast<std::size_t>(N * N), 0.0), dP(static_cast<std::size_t>(N), 0.0);
        for (int IS = 1; IS <= 4; ++IS) {
            const test::Side side(1, IS);
            const double half = side.length() / 2;  // |x'(s)| on a straight side
            const double dir = IS <= 2 ? 1.0 : -1.0;  // master coordinate = dir x s
            // The side list: the two vertices, then the side's functions of degrees 2 and 3.
            const int IN[4] = {IS, IS % 4 + 1, 4 + 2 * (IS - 1) + 1, 4 + 2 * (IS - 1) + 2};
            auto fn = [dir](int j, double s) { return j == 0 ? (1 - s) / 2 : j == 1 ? (1 + s) / 2 : test::lobatto(j, dir * s); };
            auto dfn = [dir](int j, double s) { return j == 0 ? -0.5 : j == 1 ? 0.5 : dir * test::dlobatto(j, dir * s); };
            std::vector<double> g, w;
            test::gauss_rule(8, g, w);
            for (int p = 0; p < 4; ++p) {
                const auto V = side.normal_integral(-1, 1, [&](double s) { return fn(p, s); });
                dP[static_cast<std::size_t>(IN[p] - 1)] += problem.kappa * (lin[1] * V[0] + lin[2] * V[1]);
                for (int q = 0; q < 4; ++q) {
                    double sum = 0;
                    for (std::size_t i = 0; i < g.size(); ++i) {
                        const double s = g[i];
                        sum += w[i] * (problem.btt * dfn(p, s) * dfn(q, s) / half + problem.btu * dfn(p, s) * fn(q, s) +
                                       problem.but * fn(p, s) * dfn(q, s) + problem.buu * fn(p, s) * fn(q, s) * half);
                    }
                    dY[static_cast<std::size_t>((IN[p] - 1) + (IN[q] - 1) * N)] += sum;
                }
            }
        }
        for (int k = 1; k <= 2; ++k)
            for (int l = 1; l <= 2; ++l)
                for (int i = 1; i <= N; ++i)
                    for (int j = 1; j <= N; ++j) {
                        const int r = (k - 1) * N + i, c = (l - 1) * N + j;
                        const double want = k == l ? dY[static_cast<std::size_t>((i - 1) + (j - 1) * N)] : 0.0;
                        ASSERT_NEAR(a.y(r, c) - before.y(r, c), want, 1e-12) << r << "," << c;
                    }
        for (int k = 1; k <= 2; ++k)
            for (int i = 1; i <= N; ++i) {
                const auto r = static_cast<std::size_t>((k - 1) * N + i - 1);
                EXPECT_NEAR(a.PH[r] - before.PH[r], dP[static_cast<std::size_t>(i - 1)], 1e-12) << r + 1;
            }
        EXPECT_EQ(std::vector<double>(a.PH.begin() + n, a.PH.end()), std::vector<double>(before.PH.begin() + n, before.PH.end()));
        // Each side's points run along its master coordinate.
        for (std::size_t p = 1; p < problem.bcoeff_calls.size(); ++p) {
            const auto& A = problem.bcoeff_calls[p - 1];
            const auto& B = problem.bcoeff_calls[p];
            if (A.IS != B.IS) continue;
            EXPECT_GT(A.IS % 2 == 1 ? B.XI - A.XI : B.ETA - A.ETA, 0.0) << "side " << A.IS;
        }
    }
}

// Without boundary sides, or with boundary blocks and loads all 0, nothing changes.
TEST_F(ElementMatricesTest, BoundaryTermsLeaveInnerElementsAndZeroBlocksAlone) {
    auto mesh = test::BostraMesh::rectangle(3, 3, {.side = 1, .interior = 1});
    mesh.hand_over(test::flux_skewed());
    bostra::ceqsys.NREQNS = 4;
    problem.natural = false;
    for (const int NEL : {5, 1}) {
        SCOPED_TRACE(NEL);
        problem.btt = problem.btu = problem.but = problem.buu = NEL == 5 ? 1.0 : 0.0;
        problem.clear_calls();
        Arrays a(40);
        const Arrays before = a;
        int IERR = -1;
        bostra::bcelemp(NEL, 40, a.yk(), a.ph(), IERR);
        EXPECT_EQ(IERR, bostra::kFluxDone);
        EXPECT_EQ(a.YK, before.YK);
        EXPECT_EQ(a.PH, before.PH);
        EXPECT_EQ(problem.bcoeff_calls.empty(), NEL == 5);
    }
}

}  // namespace
