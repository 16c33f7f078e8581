// The equilibration of the flux estimator: flux jumps and residuals of the vertex functions,
// the node patches, the split factors, the local problem with its equilibrated side fluxes and
// the element estimate. Facts used: a linear field has a continuous flux, so its jump across
// any side (whole, or the half two elements share) vanishes and the neighbour's flux turned to
// the element's normal is the element's own; a field that solves the problem exactly leaves no
// residual, so every factor is 0.5 and every estimate 0; the estimate is the energy of the
// local problem's solution, checked with a dense solve written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/estimators/errest/errest_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "ffld/units.hpp"
#include "flux_fixture.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

struct EquilibrationTest : test::FluxTest {
    // An nx x ny mesh on a skewed straight map, optionally element SPLIT split in four, with
    // equation k's linear field in both solution arrays and as the problem's exact solution.
    test::BostraMesh mesh_of(int nx, int ny, int S, int M, int SPLIT = 0, int NREQNS = 4) {
        auto mesh = test::BostraMesh::rectangle(nx, ny, {.side = S, .interior = M});
        mesh.hand_over(test::flux_skewed());
        if (SPLIT > 0) {
            EXPECT_TRUE(mesh.split4(SPLIT));
        }
        bostra::ceqsys.NREQNS = NREQNS;
        bostra::ceqsys.MAXNREQNS = 4;
        bostra::install_constrained_services();
        test::flux_fields(mesh);
        problem.kappa = 1.3;
        problem.field = [](int COMP, double x, double y) {
            const auto c = test::flux_linear(COMP);
            return test::FieldAt{c[0] + c[1] * x + c[2] * y, c[1], c[2], 0};
        };
        return mesh;
    }

    // The sides of NEL with an element across, with that element (first of two where two are).
    static std::vector<std::pair<int, int>> inner_sides(const test::BostraMesh& mesh, int NEL) {
        std::vector<std::pair<int, int>> r;
        const auto N = mesh.neighbours(NEL);
        for (int IS = 1; IS <= 4; ++IS) {
            if (N[static_cast<std::size_t>(IS - 1)] > 0) r.emplace_back(IS, N[static_cast<std::size_t>(IS - 1)]);
            if (N[static_cast<std::size_t>(IS + 3)] > 0) r.emplace_back(IS, N[static_cast<std::size_t>(IS + 3)]);
        }
        return r;
    }

    // The size of NEL's own flux moments on side IS, the scale the jumps are compared with.
    static double own_scale(int NEL, int IS) {
        rt::Arr2<double, 2, 4> F;
        bostra::bcelem01(NEL, IS, 0, 0, F.view(), 20);
        double s = 0;
        for (int k = 1; k <= bostra::ceqsys.NREQNS; ++k) s = std::max({s, std::abs(F(1, k)), std::abs(F(2, k))});
        return s;
    }
};

// The local problem of NEL for the split factors FSPLIT, in the driver's arrays.
struct Local {
    rt::Arr2<double, 40, 40> XK;
    rt::Arr1<double, 40> RH;
    rt::Arr1<int, 4> NSF;
    rt::Arr2<int, 11, 4> INLIST;
    int NRDOFEXT = 0, IERR = -1;
    void run(int NEL, const rt::Arr4<double, 2, 4, 4, 4>& FSPLIT) {
        bostra::residu1(NEL, rt::farr4<const double>(FSPLIT.data(), 2, 4, 4, 4), XK.view(), RH.view(), 40, NRDOFEXT,
                        NSF.view(), INLIST.view(), IERR);
    }
};

// Split factors of equation 1: FILL 0 all 0, 1 all 1, 2 different on every side and vertex.
rt::Arr4<double, 2, 4, 4, 4> split_fill(int FILL) {
    rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
    for (int m = 1; m <= 2; ++m)
        for (int IS = 1; IS <= 4; ++IS)
            for (int J = 1; J <= 4; ++J)
                FSPLIT(m, IS, J, 1) = FILL == 0 ? 0.0 : FILL == 1 ? 1.0 : 0.3 + 0.11 * IS - 0.07 * J;
    return FSPLIT;
}

// Dense Gaussian elimination with partial pivoting, written out for the checks.
std::vector<double> dense_solve(std::vector<std::vector<double>> A, std::vector<double> b) {
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::abs(A[r][c]) > std::abs(A[p][c])) p = r;
        std::swap(A[c], A[p]);
        std::swap(b[c], b[p]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const double f = A[r][c] / A[c][c];
            for (std::size_t q = c; q < n; ++q) A[r][q] -= f * A[c][q];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (std::size_t i = n; i-- > 0;) {
        double s = b[i];
        for (std::size_t q = i + 1; q < n; ++q) s -= A[i][q] * x[q];
        x[i] = s / A[i][i];
    }
    return x;
}

// ---- Flux jumps ----

// A continuous flux has no jump: across equal neighbours, and on a mesh with an element split
// in four across the halves the larger element shares with each small one (big neighbour and
// two small neighbours), for every vertex of the side; the one-sided moments are not small.
TEST_F(EquilibrationTest, ContinuousFluxHasNoJumpOnEqualAndHalfSides) {
    for (const int SPLIT : {0, 5}) {
        SCOPED_TRACE(SPLIT);
        SetUp();
        const auto mesh = mesh_of(3, 3, 1, 1, SPLIT);
        int pairs = 0;
        for (const int NEL1 : mesh.active())
            for (const auto& [IS, NEL2] : inner_sides(mesh, NEL1)) {
                const double scale = own_scale(NEL1, IS);
                ASSERT_GT(scale, 1e-3);
                for (const int IVERT : {IS, IS % 4 + 1}) {
                    rt::Arr1<double, 4> FJ;
                    int IERR = -1;
                    bostra::fluxjump(NEL1, NEL2, IS, IVERT, FJ.view(), IERR);
                    ASSERT_EQ(IERR, bostra::kFluxDone);
                    for (int k = 1; k <= 4; ++k)
                        ASSERT_NEAR(FJ(k), 0, 1e-12 * scale) << NEL1 << " " << NEL2 << " " << IS << " " << k;
                }
                ++pairs;
            }
        EXPECT_GT(pairs, SPLIT ? 24 : 20);
    }
}

// Equal neighbours: the jump is the element's own moments straight plus the neighbour's
// crossed. A field that differs between the two elements (each its own linear field) shows the
// crossing: the vertex IVERT takes the neighbour's moment of the same physical vertex.
// The jump and the residual's half of the neighbour's flux are also checked in closed form.
TEST_F(EquilibrationTest, EqualNeighboursAddTheNeighboursMomentsCrossed) {
    auto mesh = test::BostraMesh::rectangle(3, 1, {.side = 1, .interior = 1});
    mesh.hand_over();
    bostra::ceqsys.NREQNS = 1;
    bostra::install_constrained_services();
    problem.kappa = 1.3;
    // Linear on element 1 (x < 1), bilinear beyond: a kink at the common side, along which the
    // neighbour's flux varies.
    const auto kinked = [](double x, double y) { return 0.2 + 0.9 * x - 0.4 * y + 1.7 * std::max(0.0, x - 1.0) * y; };
    const auto set_field = [&mesh](const std::function<double(double, double)>& f) {
        set_mapped_field(mesh, bostra::cunew.UNEW.view().col(1), f);
        set_mapped_field(mesh, bostra::cuold.UOLD.view().col(1), f);
    };
    set_field(kinked);
    const auto sides = inner_sides(mesh, 1);
    ASSERT_EQ(sides.size(), 1u);
    const auto [IS, NEL2] = sides[0];
    const auto N2 = mesh.neighbours(NEL2);
    int ISN = 0;
    for (int s = 1; s <= 4; ++s)
        if (N2[static_cast<std::size_t>(s - 1)] == 1) ISN = s;
    ASSERT_GT(ISN, 0);
    rt::Arr2<double, 2, 4> OWN, NB;
    bostra::bcelem01(1, IS, 0, 0, OWN.view(), 20);
    bostra::bcelem01(NEL2, ISN, 0, 0, NB.view(), 20);
    ASSERT_GT(std::abs(OWN(1, 1) + NB(2, 1)), 1e-3);  // a real jump
    ASSERT_GT(std::abs(NB(1, 1) - NB(2, 1)), 1e-6);   // the crossing shows
    rt::Arr1<double, 4> FJ;
    int IERR = 0;
    bostra::fluxjump(1, NEL2, IS, IS, FJ.view(), IERR);
    EXPECT_NEAR(FJ(1), OWN(1, 1) + NB(2, 1), 1e-13);
    bostra::fluxjump(1, NEL2, IS, IS % 4 + 1, FJ.view(), IERR);
    EXPECT_NEAR(FJ(1), OWN(2, 1) + NB(1, 1), 1e-13);

    // The common side x = 1 from vertex IS to the next, with element 1's outward normal n. The
    // gradients are (0.9, -0.4) on element 1 and (0.9 + 1.7 y, -0.4 + 1.7 (x - 1)) on element 2,
    // so the jump kappa (grad u1 - grad u2) . n is linear along the side and, tested with a
    // vertex's hat function, a quadratic that Simpson's rule integrates exactly.
    rt::Arr2<double, 2, 9> X;
    bostra::nodcor(1, X.view());
    const double ax = X(1, IS), ay = X(2, IS), bx = X(1, IS % 4 + 1), by = X(2, IS % 4 + 1);
    ASSERT_EQ(ax, 1.0);
    ASSERT_EQ(bx, 1.0);
    const double L = std::hypot(bx - ax, by - ay), nx = (by - ay) / L, ny = -(bx - ax) / L;
    const double kappa = problem.kappa;
    const auto tested = [&](const std::function<double(double, double)>& g, bool at_first) {
        double r = 0;
        const double s[3] = {0, 0.5, 1}, w[3] = {1.0 / 6, 4.0 / 6, 1.0 / 6};
        for (int q = 0; q < 3; ++q) {
            const double hat = at_first ? 1 - s[q] : s[q];
            r += w[q] * L * hat * g(ax + s[q] * (bx - ax), ay + s[q] * (by - ay));
        }
        return r;
    };
    const auto jump = [&](double x, double y) {
        return kappa * ((0.9 - (0.9 + 1.7 * y)) * nx + (-0.4 - (-0.4 + 1.7 * (x - 1))) * ny);
    };
    for (const bool at_first : {true, false}) {
        SCOPED_TRACE(at_first ? "first vertex" : "second vertex");
        const int IVERT = at_first ? IS : IS % 4 + 1;
        bostra::fluxjump(1, NEL2, IS, IVERT, FJ.view(), IERR);
        ASSERT_EQ(IERR, bostra::kFluxDone);
        const double want = tested(jump, at_first);
        ASSERT_GT(std::abs(want), 0.3);
        EXPECT_NEAR(FJ(1), want, 1e-13);

        // The residual of element 1 takes half of the neighbour's flux: against the linear field
        // (the same on element 1, no kink) it differs by half of the change of element 2's flux
        // along n.
        rt::Arr1<double, 4> RK, RL;
        bostra::residual(1, IVERT, RK.view(), IERR);
        ASSERT_EQ(IERR, bostra::kFluxDone);
        set_field([](double x, double y) { return 0.2 + 0.9 * x - 0.4 * y; });
        bostra::residual(1, IVERT, RL.view(), IERR);
        ASSERT_EQ(IERR, bostra::kFluxDone);
        set_field(kinked);
        const auto change = [&](double x, double y) { return kappa * (1.7 * y * nx + 1.7 * (x - 1) * ny); };
        EXPECT_NEAR(RK(1) - RL(1), 0.5 * tested(change, at_first), 1e-13);
    }
}

// ---- Exact data ----

// A field of the element space that solves the problem: every residual is 0, every factor of
// an inner side 0.5 and of a boundary side 0, and every estimate 0; on a uniform mesh and one
// with hanging nodes. ALPHAMX is asked once.
TEST_F(EquilibrationTest, ExactFieldGivesNoResidualHalfFactorsAndNoError) {
    for (const int SPLIT : {0, 5}) {
        SCOPED_TRACE(SPLIT);
        SetUp();
        const auto mesh = mesh_of(3, 3, 1, 1, SPLIT);
        for (const int NEL : mesh.active())
            for (int IVERT = 1; IVERT <= 4; ++IVERT) {
                rt::Arr1<double, 4> R;
                int IERR = -1;
                bostra::residual(NEL, IVERT, R.view(), IERR);
                ASSERT_EQ(IERR, bostra::kFluxDone);
                for (int k = 1; k <= 4; ++k) ASSERT_NEAR(R(k), 0, 1e-12) << NEL << " " << IVERT << " " << k;
            }
        bostra::calphamx.ALPHAMX = 3;
        const int NEL = SPLIT ? mesh.active().front() : 5;
        rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
        int IERR = -1;
        {
            rt::TerminalRedirect term;
            bostra::equiflux(NEL, FSPLIT.view(), IERR);
            EXPECT_EQ(term.output().find("EQUI"), std::string::npos) << term.output();
        }
        ASSERT_EQ(IERR, bostra::kFluxDone);
        const auto N = mesh.neighbours(NEL);
        for (int IS = 1; IS <= 4; ++IS)
            for (int K = 1; K <= 2; ++K)
                for (int IV = 1; IV <= 4; ++IV)
                    for (int k = 1; k <= 4; ++k) {
                        const bool across = N[static_cast<std::size_t>(IS - 1 + 4 * (K - 1))] > 0;
                        const bool at_side = IV == IS || IV == IS % 4 + 1;
                        // The factor of a vertex off the side stays 0.5 or 0 by the patch; only
                        // the side's own vertices are read by the local problem.
                        if (!at_side) continue;
                        EXPECT_EQ(FSPLIT(K, IS, IV, k), across ? 0.5 : 0.0) << IS << " " << K << " " << IV;
                    }
    }
    // The estimates, ALPHAMX asked at the first only (one answer in the input).
    SetUp();
    const auto mesh = mesh_of(3, 3, 1, 1, 5);
    ffld::cinout.IN = ffld::cinout.ITERM;
    rt::TerminalRedirect term("ALPHAMX=3\n");
    for (const int NEL : mesh.active()) {
        double ERROR = -1;
        bostra::errest(NEL, ERROR);
        EXPECT_NEAR(ERROR, 0, 1e-7) << NEL;
    }
    EXPECT_EQ(bostra::calphamx.ALPHAMX, 3.0);
    std::string out = term.output();
    EXPECT_EQ(std::count(out.begin(), out.end(), '?'), 1) << out;
    EXPECT_TRUE(test::has(out, "SET ALPHAMX=?"));
}

// ---- The estimate ----

// A field outside the element space: the estimate is sqrt(FI^T XK FI) with XK FI = RH of the
// local problem built from equiflux's factors, solved here; it is not 0, and is the same at
// the second call.
TEST_F(EquilibrationTest, EstimateIsTheEnergyOfTheLocalSolution) {
    const auto mesh = mesh_of(3, 3, 1, 1, 0, 2);
    problem.field = [](int COMP, double x, double y) {
        return test::FieldAt{COMP * x * x + 0.5 * x * y, 2 * COMP * x + 0.5 * y, 0.5 * x, 2.0 * COMP};
    };
    for (int k = 1; k <= 2; ++k) {
        const auto f = [k](double x, double y) { return k * x * x + 0.5 * x * y; };
        set_mapped_field(mesh, bostra::cunew.UNEW.view().col(k), f);
        set_mapped_field(mesh, bostra::cuold.UOLD.view().col(k), f);
    }
    bostra::calphamx = {0.4, 1};
    for (const int NEL : {1, 5, 9}) {
        SCOPED_TRACE(NEL);
        rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
        int IERR = 0;
        bostra::equiflux(NEL, FSPLIT.view(), IERR);
        ASSERT_EQ(IERR, bostra::kFluxDone);
        for (int IS = 1; IS <= 4; ++IS)
            for (int IV = 1; IV <= 4; ++IV)
                for (int k = 1; k <= 2; ++k) {
                    const double f = FSPLIT(1, IS, IV, k);
                    EXPECT_TRUE(f == 0 || std::abs(f - 0.5) <= 0.4 + 1e-15) << f;
                }
        bostra::ciflower.IFLOWER = 1;
        Local L;
        L.run(NEL, FSPLIT);
        ASSERT_EQ(L.IERR, bostra::kFluxDone);
        ASSERT_EQ(L.NRDOFEXT, 9);
        const auto& XK = L.XK;
        const auto& RH = L.RH;
        const std::size_t n = 18;
        std::vector<std::vector<double>> A(n, std::vector<double>(n));
        std::vector<double> b(n);
        for (std::size_t i = 0; i < n; ++i) {
            b[i] = RH(static_cast<long>(i + 1));
            for (std::size_t j = 0; j < n; ++j) A[i][j] = XK(static_cast<long>(i + 1), static_cast<long>(j + 1));
        }
        const auto FI = dense_solve(A, b);
        double e2 = 0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) e2 += A[i][j] * FI[i] * FI[j];
        double ERROR = -1;
        bostra::errest(NEL, ERROR);
        EXPECT_GT(ERROR, 1e-3);
        EXPECT_NEAR(ERROR, std::sqrt(e2), 1e-10 * std::sqrt(e2));
        double again = -1;
        bostra::errest(NEL, again);
        EXPECT_EQ(again, ERROR);
    }
}

// ---- The local problem ----

// A continuous flux on an inner side: the element's share (1 - FSPLIT) of its own flux and the
// neighbour's share FSPLIT of its flux turned to the element's normal add up to the element's
// own flux whatever FSPLIT holds, for sides with one side function and with several (enriched
// side orders 2, 3 and 4: the neighbour runs its side functions the other way).
TEST_F(EquilibrationTest, SplitDoesNotChangeAContinuousFluxOnSidesOfAnyOrder) {
    for (const int S : {1, 2, 3}) {
        SCOPED_TRACE(S);
        SetUp();
        const auto mesh = mesh_of(3, 3, S, S == 1 ? 1 : 2, 0, 1);
        problem.field = {};  // the data of u = 0: the field leaves a residual
        bostra::ciflower.IFLOWER = 1;
        std::vector<double> first;
        for (const int fill : {0, 1, 2}) {
            Local L;
            L.run(5, split_fill(fill));
            ASSERT_EQ(L.IERR, bostra::kFluxDone);
            const int NRDOFEXT = L.NRDOFEXT;
            const auto& RH = L.RH;
            if (fill == 0) {
                first.assign(RH.data(), RH.data() + NRDOFEXT);
                continue;
            }
            const double scale = *std::max_element(first.begin(), first.end(), [](double a, double b) {
                return std::abs(a) < std::abs(b);
            });
            ASSERT_GT(std::abs(scale), 1e-3);
            for (int i = 1; i <= NRDOFEXT; ++i)
                EXPECT_NEAR(RH(i), first[static_cast<std::size_t>(i - 1)], 1e-12 * std::abs(scale)) << fill << " " << i;
        }
    }
}

// The same sides with the field's own data: the field solves the problem, so the equilibrated
// side fluxes (the exact flux whatever FSPLIT holds) cancel the element's residual row by row,
// the side functions of degree 3 and more included. A side load dropped, or a neighbour's side
// function matched to the element's of another degree, leaves a row of the size of a flux
// moment.
TEST_F(EquilibrationTest, ExactDataLeavesNoLocalResidualOnSidesOfAnyOrder) {
    for (const int S : {1, 2, 3}) {
        SCOPED_TRACE(S);
        SetUp();
        const auto mesh = mesh_of(3, 3, S, S == 1 ? 1 : 2, 0, 1);
        bostra::ciflower.IFLOWER = 1;
        double scale = 0;
        for (int IS = 1; IS <= 4; ++IS) scale = std::max(scale, own_scale(5, IS));
        ASSERT_GT(scale, 1e-2);
        for (const int fill : {0, 1, 2}) {
            Local L;
            L.run(5, split_fill(fill));
            ASSERT_EQ(L.IERR, bostra::kFluxDone);
            for (int i = 1; i <= L.NRDOFEXT; ++i) EXPECT_NEAR(L.RH(i), 0, 1e-12 * scale) << fill << " " << i;
        }
    }
}

// ---- Inspection stops ----

// With the EQUI trace on, equiflux asks NRCORN0 and halts in the breakpoint command loop after
// each of the two lines of every vertex: eight halts for the four vertices, each answered by G;
// one G fewer meets the end of the input and ends the run with status 1, and STOP at the first
// halt ends it before the second line. The factors are those of the silent run.
TEST_F(EquilibrationTest, TracedEquilibrationHaltsAtEveryVertex) {
    const auto mesh = mesh_of(3, 3, 1, 1);
    bostra::calphamx.ALPHAMX = 3;
    rt::Arr4<double, 2, 4, 4, 4> QUIET;
    int IERR = -1;
    bostra::equiflux(5, QUIET.view(), IERR);
    ASSERT_EQ(IERR, bostra::kFluxDone);

    // A fresh registration, with EQUI the one name asked for.
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "EQUI";
    gutil::cdbg.IPRINT(1 + 12) = 1;
    ffld::cinout.IN = ffld::cinout.ITERM;
    std::string answers = "NRCORN0=3\n";
    for (int i = 0; i < 8; ++i) answers += "G\n";
    {
        rt::TerminalRedirect term(answers);
        rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
        const int st = test::stop_status([&] { bostra::equiflux(5, FSPLIT.view(), IERR); });
        ASSERT_EQ(st, -1) << term.output();
        ASSERT_EQ(IERR, bostra::kFluxDone);
        const std::string out = term.output();
        EXPECT_TRUE(test::in_order(out, {"SET NRCORN0=?", "EQUI    :NRCORN", "EQUI    :NUMNDPAT", "EQUI    :NRCORN",
                                         "EQUI    :NUMNDPAT", "EQUI    :NRCORN", "EQUI    :NUMNDPAT",
                                         "EQUI    :NRCORN", "EQUI    :NUMNDPAT"}))
            << out;
        EXPECT_EQ(test::count_of(out, "EQUI    :NRCORN"), 4) << out;
        EXPECT_EQ(test::count_of(out, "EQUI    :NUMNDPAT"), 5) << out;
        EXPECT_FALSE(test::has(out, "END OF")) << out;
        for (int IS = 1; IS <= 4; ++IS)
            for (int IV = 1; IV <= 4; ++IV)
                for (int k = 1; k <= 4; ++k) EXPECT_EQ(FSPLIT(1, IS, IV, k), QUIET(1, IS, IV, k));
    }
    {
        answers.resize(answers.size() - 2);
        rt::TerminalRedirect term(answers);
        rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
        EXPECT_EQ(test::stop_status([&] { bostra::equiflux(5, FSPLIT.view(), IERR); }), 1);
        EXPECT_EQ(test::count_of(term.output(), "EQUI    :NRCORN"), 4) << term.output();
        EXPECT_TRUE(test::has(term.output(), "END OF TERMINAL INPUT")) << term.output();
    }
    {
        rt::TerminalRedirect term("NRCORN0=0\nSTOP\n");
        rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
        EXPECT_NE(test::stop_status([&] { bostra::equiflux(5, FSPLIT.view(), IERR); }), -1);
        const std::string out = term.output();
        // NUMNDPAT once, from the element's own lines before the vertices.
        EXPECT_EQ(test::count_of(out, "EQUI    :NRCORN"), 1) << out;
        EXPECT_EQ(test::count_of(out, "EQUI    :NUMNDPAT"), 1) << out;
    }
}

// ---- Patches ----

// An interior vertex of a uniform mesh: its four elements, NEL first, every node of the patch
// numbered once (the centre as the one node kept positive).
TEST_F(EquilibrationTest, PatchOfAnInteriorVertex) {
    const auto mesh = mesh_of(3, 3, 1, 1);
    rt::Arr1<int, 27> LNOD, LOC;
    bostra::nickbj(5, LNOD.view(), LOC.view(), 27);
    const int NOD0 = LNOD(3);
    rt::Arr1<int, 30> NELS0;
    rt::Arr2<int, 27, 30> LNODS, LOCS, IALOC, INLOC;
    rt::Arr1<int, 200> IANOD, INNOD;
    int NREL0 = 0, NRNODAC = 0, NRNODIN = 0, NDOFAC = 0, NDOFIN = 0;
    bostra::findpat_err(NOD0, 5, 9, 27, 30, NREL0, NELS0.view(), LNODS.view(), LOCS.view(), 1, IANOD.view(), 200,
                        NRNODAC, IALOC.view(), INNOD.view(), 200, NRNODIN, INLOC.view(), NDOFAC, NDOFIN);
    ASSERT_EQ(NREL0, 4);
    EXPECT_EQ(NELS0(1), 5);
    std::vector<int> els(NELS0.data() + 1, NELS0.data() + 4);
    std::sort(els.begin(), els.end());
    EXPECT_EQ(els, (std::vector<int>{6, 8, 9}));
    EXPECT_EQ(NRNODAC, 1);
    EXPECT_EQ(IANOD(1), NOD0);
    EXPECT_EQ(NDOFAC, 1);
    EXPECT_EQ(NRNODIN, 24);  // the other nodes of the 2 x 2 block, side and middle nodes included
    EXPECT_EQ(NDOFIN, 8);    // of which the eight vertices carry a function
}

// The limits of the patch search stop the run with their messages; a first ring larger than
// MAXR comes back with NREL0 above it for the caller to report.
TEST_F(EquilibrationTest, PatchLimits) {
    const auto mesh = mesh_of(3, 3, 1, 1);
    rt::Arr1<int, 27> LNOD, LOC;
    bostra::nickbj(5, LNOD.view(), LOC.view(), 27);
    const int NOD0 = LNOD(3);
    struct Case {
        int MAXELNOD, MAXNICEL, MAXR, MAXIANO0, MAXINNO0;
        const char* message;  // empty: no stop
    };
    const Case cases[] = {
        {9, 27, 30, 201, 200, "FINDPAT: MAXIANO0 TOO SMALL"}, {9, 27, 30, 200, 201, "FINDPAT: MAXINNO0 TOO SMALL"},
        {9, 27, 3, 200, 200, "FINDPAT: NREL0 TOO BIG"},      {9, 8, 30, 200, 200, "FINDPAT: MAXELNOD TOO BIG"},
        {28, 28, 30, 200, 200, "FINDPAT: MAXNICEL TOO SMALL"}, {9, 27, 30, 0, 200, "FINDPAT: NRNODAC TOO BIG"},
        {9, 27, 30, 200, 7, "FINDPAT: NRNODIN TOO BIG"},     {9, 27, 1, 200, 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        rt::Arr1<int, 30> NELS0;
        rt::Arr2<int, 28, 30> LNODS, LOCS, IALOC, INLOC;
        rt::Arr1<int, 200> IANOD, INNOD;
        int NREL0 = 0, NRNODAC = 0, NRNODIN = 0, NDOFAC = 0, NDOFIN = 0;
        rt::TerminalRedirect term;
        const auto run = [&] {
            bostra::findpat_err(NOD0, 5, c.MAXELNOD, c.MAXNICEL, c.MAXR, NREL0, rt::fvec<int>(NELS0.data(), c.MAXR),
                                LNODS.view(), LOCS.view(), 1, IANOD.view(), c.MAXIANO0, NRNODAC, IALOC.view(),
                                INNOD.view(), c.MAXINNO0, NRNODIN, INLOC.view(), NDOFAC, NDOFIN);
        };
        if (*c.message) {
            EXPECT_EQ(test::stop_status(run), 1);
            EXPECT_TRUE(test::has(term.output(), c.message)) << term.output();
        } else {
            run();
            EXPECT_GT(NREL0, c.MAXR);
            EXPECT_EQ(NELS0(1), 5);
        }
    }
}

// A vertex held by more elements than a patch has rows: every element's record holds the centre
// node and the neighbour table fans out four new elements from each, so the search passes 30
// elements in its third pass. The estimate of the element stops the run with the patch
// search's message and status 1, before anything is written past the patch arrays.
TEST_F(EquilibrationTest, PatchBeyondItsRowsStopsTheRun) {
    const auto mesh = mesh_of(8, 5, 1, 1);
    const int NE = 40;
    rt::Arr1<int, 27> LNOD, LOC;
    bostra::nickbj(1, LNOD.view(), LOC.view(), 27);
    const int NOD0 = LNOD(1);
    auto original = bostra::dbase_services().infnick;
    bostra::dbase_services().infnick = [original, NOD0](int NEL, rt::fvec<int> NICK) {
        original(NEL, NICK);
        bool holds = false;
        for (int p = 1; p <= 9; ++p) holds = holds || NICK(p) / 100 == NOD0;
        if (!holds) NICK(9) = NOD0 * 100 + NICK(9) % 100;
    };
    // Element e is across the sides of elements 4e - 2 .. 4e + 1 (modulo 40): from element 1 the
    // search finds 4, 16 and then more than 30 elements.
    for (int e = 1; e <= NE; ++e)
        for (int s = 1; s <= 4; ++s) bostra::cneig.NEIG(s, e) = ((e - 1) * 4 + s) % NE + 1;
    bostra::calphamx = {3, 1};  // asked already
    {
        rt::TerminalRedirect term;
        rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
        int IERR = -1;
        EXPECT_EQ(test::stop_status([&] { bostra::equiflux(1, FSPLIT.view(), IERR); }), 1);
        const std::string out = term.output();
        EXPECT_TRUE(test::has(out, "FINDPAT: NREL0 TOO BIG")) << out;
        EXPECT_FALSE(test::has(out, "EQUIX")) << out;
    }
    rt::TerminalRedirect term;
    double ERROR = -1;
    EXPECT_EQ(test::stop_status([&] { bostra::errest(1, ERROR); }), 1);
    EXPECT_TRUE(test::has(term.output(), "FINDPAT: NREL0 TOO BIG")) << term.output();
}

// ---- Damaged input ----

// An element whose rows do not fit: residual, residu1 and errest say so, pause, and errest
// gives the element 0 with a line naming it; nothing is written past the arrays.
TEST_F(EquilibrationTest, OversizedElementIsGivenUp) {
    const auto mesh = mesh_of(3, 3, 2, 2);  // 9 functions, 16 enriched, four equations
    bostra::calphamx = {1, 1};
    {
        rt::TerminalRedirect term("go\n");
        rt::Arr1<double, 4> R;
        int IERR = 0;
        bostra::residual(5, 1, R.view(), IERR);
        EXPECT_EQ(IERR, bostra::kFluxAbandoned);
        EXPECT_TRUE(test::has(term.output(), "RESIDUAL: NC TOO SMALL...")) << term.output();
    }
    {
        // Any answer but go ends the run at the pause.
        rt::TerminalRedirect term("stop\n");
        rt::Arr1<double, 4> R;
        int IERR = 0;
        EXPECT_EQ(test::stop_status([&] { bostra::residual(5, 1, R.view(), IERR); }), 1);
    }
    {
        rt::TerminalRedirect term("go\n");
        double ERROR = -1;
        bostra::errest(5, ERROR);
        EXPECT_EQ(ERROR, 0.0);
        EXPECT_TRUE(test::has(term.output(), "RESIDUAL: NC TOO SMALL...")) << term.output();
        EXPECT_TRUE(test::has(term.output(), "ERREST: NO ESTIMATE FOR ELEMENT 5")) << term.output();
    }
    {
        SetUp();
        const auto small = mesh_of(3, 3, 1, 1);
        rt::TerminalRedirect term("go\n");
        rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
        std::vector<double> XK(20 * 20, 7.0), RH(20, 7.0);
        rt::Arr1<int, 4> NSF;
        rt::Arr2<int, 11, 4> INLIST;
        int NRDOFEXT = 0, IERR = 0;
        bostra::residu1(5, rt::farr4<const double>(FSPLIT.data(), 2, 4, 4, 4), rt::fmat<double>(XK.data(), 20, 20),
                        rt::fvec<double>(RH.data(), 20), 20, NRDOFEXT, NSF.view(), INLIST.view(), IERR);
        EXPECT_EQ(IERR, bostra::kFluxAbandoned);
        EXPECT_TRUE(test::has(term.output(), "RESIDU1: NC TOO SMALL...")) << term.output();
        EXPECT_TRUE(std::all_of(XK.begin(), XK.end(), [](double v) { return v == 7.0; }));
    }
}

// A neighbour table in which element B is across a side of A but no side of B has A across:
// the jump, the residual's side and the local problem's side are left out after their
// messages and a pause; the element's own sides still count.
TEST_F(EquilibrationTest, DamagedNeighbourTableSkipsTheSide) {
    const auto mesh = mesh_of(3, 3, 1, 1);
    // Element 5's right-hand neighbour forgets it.
    int IS = 0, B = 0;
    for (const auto& [s, n] : inner_sides(mesh, 5))
        if (IS == 0) IS = s, B = n;
    for (int s = 1; s <= 4; ++s)
        if (bostra::cneig.NEIG(s, B) == 5) bostra::cneig.NEIG(s, B) = -1;
    {
        rt::TerminalRedirect term("go\n");
        rt::Arr1<double, 4> FJ;
        FJ.fill(9);
        int IERR = 0;
        bostra::fluxjump(5, B, IS, IS, FJ.view(), IERR);
        EXPECT_EQ(IERR, bostra::kFluxSkipped);
        EXPECT_TRUE(test::has(term.output(), "FLUXJUMP: wrong isn !!!")) << term.output();
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(FJ(k), 0.0);
    }
    {
        rt::TerminalRedirect term("go\n");
        rt::Arr1<double, 4> R;
        int IERR = -1;
        bostra::residual(5, IS, R.view(), IERR);
        EXPECT_EQ(IERR, bostra::kFluxDone);
        EXPECT_TRUE(test::has(term.output(), "RESIDUAL: side not found...,nel0,neln=")) << term.output();
    }
    {
        rt::TerminalRedirect term("go\n");
        Local L;
        L.run(5, rt::Arr4<double, 2, 4, 4, 4>{});
        EXPECT_EQ(L.IERR, bostra::kFluxDone);
        const std::string out = term.output();
        EXPECT_TRUE(test::has(out, "RESIDU1: side not found...")) << out;
        EXPECT_TRUE(test::has(out, "NEL=")) << out;
        EXPECT_TRUE(test::has(out, "NEIG1=")) << out;
    }
}

}  // namespace

namespace {

// A patch element whose vertex record lost the centre node (it sits at a side position only):
// the element is reported, the run pauses, and the patch is balanced without it; the other
// patches and NEL's own factors are unaffected.
TEST_F(EquilibrationTest, PatchElementWithoutTheCentreVertexIsLeftOut) {
    const auto mesh = mesh_of(3, 3, 1, 1);
    rt::Arr1<int, 27> LNOD, LOC;
    bostra::nickbj(5, LNOD.view(), LOC.view(), 27);
    const int NOD0 = LNOD(3);
    // The element of the patch of NOD0 that is not across a side of 5.
    const auto N5 = mesh.neighbours(5);
    int DIAG = 0;
    for (const int NEL : mesh.active()) {
        if (NEL == 5 || std::find(N5.begin(), N5.end(), NEL) != N5.end()) continue;
        bostra::nickbj(NEL, LNOD.view(), LOC.view(), 27);
        for (int v = 1; v <= 4; ++v)
            if (LNOD(v) == NOD0) DIAG = NEL;
    }
    ASSERT_GT(DIAG, 0);
    // Its record swaps the centre's vertex position with a side position.
    auto original = bostra::dbase_services().infnick;
    bostra::dbase_services().infnick = [original, DIAG, NOD0](int NEL, rt::fvec<int> NICK) {
        original(NEL, NICK);
        if (NEL != DIAG) return;
        for (int v = 1; v <= 4; ++v)
            if (NICK(v) / 100 == NOD0) std::swap(NICK(v), NICK(5));
    };
    bostra::calphamx.ALPHAMX = 3;
    rt::Arr4<double, 2, 4, 4, 4> FSPLIT;
    int IERR = -1;
    {
        rt::TerminalRedirect term("go\n");
        bostra::equiflux(5, FSPLIT.view(), IERR);
        const std::string out = term.output();
        ASSERT_TRUE(test::has(out, "EQUI: wrong ivert !!!")) << out;
        EXPECT_EQ(out.find("EQUI: wrong ivert !!!"), out.rfind("EQUI: wrong ivert !!!")) << out;
    }
    ASSERT_EQ(IERR, bostra::kFluxDone);
    // The field is exact: no residual, no jump, so every factor of an inner side is 0.5.
    for (int IS = 1; IS <= 4; ++IS)
        for (const int IV : {IS, IS % 4 + 1})
            for (int k = 1; k <= 4; ++k)
                EXPECT_EQ(FSPLIT(1, IS, IV, k), N5[static_cast<std::size_t>(IS - 1)] > 0 ? 0.5 : 0.0) << IS << " " << IV;
    // Any answer but go ends the run at the pause.
    rt::TerminalRedirect term("stop\n");
    EXPECT_EQ(test::stop_status([&] { bostra::equiflux(5, FSPLIT.view(), IERR); }), 1);
}

}  // namespace
