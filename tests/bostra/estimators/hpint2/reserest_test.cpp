// The residual estimate of one element: the two forms against an independent solve of the local
// problem, which element the current-element blocks are left with, the enriched space of an
// interior of order 0, and what happens to a negative, a zero and a singular problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "estimator_fixture.hpp"
#include "ffld/units.hpp"
#include "runtime/units.hpp"
#include "support/dense_ref.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace {

struct Reserest : test::EstimatorTest {
    static rt::fmat<const double> uold() { return std::as_const(bostra::cuold.UOLD).view(); }
    static rt::fmat<const double> unew() { return std::as_const(bostra::cunew.UNEW).view(); }

    // Random solutions on the first 400 locations.
    static void random_solutions(unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(-1, 1);
        for (int L = 1; L <= 4; ++L)
            for (int i = 1; i <= 400; ++i) {
                bostra::cunew.UNEW(i, L) = u(rng);
                bostra::cuold.UOLD(i, L) = 2 + 0.3 * u(rng);
            }
    }

    // The local problem of NEL assembled and solved independently: its solution, and its energy
    // (the load against the solution).
    static std::vector<double> local_solution(int NEL, double& energy) {
        test::LocalProblem lp;
        lp.load(NEL);
        lp.assemble();
        const int n = lp.n();
        std::vector<double> b(static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) b[static_cast<std::size_t>(i - 1)] = lp.RHS(i);
        const auto x = test::dense_solve(n, [&](int i, int j) { return lp.A(i + 1, j + 1); }, b);
        energy = 0;
        for (int i = 0; i < n; ++i) energy += b[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
        return x;
    }
};

// A symmetriser that depends on the old state, so that the form sees whose data are loaded.
void state_symmetriser(rt::fvec<const double> U, rt::fvec<const double>, rt::fvec<const double>, rt::fmat<double> S,
                       rt::fmat<double> S2, rt::fmat<double> S3) {
    for (int i = 1; i <= 4; ++i)
        for (int l = 1; l <= 4; ++l) {
            S(i, l) = (i == l ? 1.0 + U(i) * U(i) : 0.1 * U(i) * U(l));
            S2(i, l) = S3(i, l) = 0;
        }
}

// ISYM 1: the root of the local solution's energy, without the error form (no symmetriser),
// leaving the last neighbour in the blocks. Any other ISYM: the root of the error form on the
// element's own data, loaded again after the neighbours', with cboint 1 during the evaluation
// and 0 after.
TEST_F(Reserest, TheTwoFormsAgainstAnIndependentSolve) {
    auto mesh = test::BostraMesh::rectangle(3, 2, {.side = 3, .interior = 2}, {1, 2, 7, 8});
    mesh.hand_over(test::maps::affine(1.1, 0.2, -0.1, 0.9));
    ASSERT_TRUE(mesh.split4(5));
    bostra::ceqsys.NREQNS = 3;
    bostra::ceqsys.MAXNREQNS = 4;
    random_solutions(3);
    problem.kappa = 0.9;
    problem.d1 = 0.4;
    problem.d2 = -0.3;
    problem.symmetr_hook = state_symmetriser;
    for (int NEL : {2, mesh.active()[4]}) {
        SCOPED_TRACE(NEL);
        const auto nb = mesh.neighbours(NEL);
        double energy = 0;
        const auto FIERR = local_solution(NEL, energy);
        ASSERT_GT(energy, 0);

        bostra::csymet.ISYM = 1;
        problem.clear_calls();
        rt::TerminalRedirect term;
        double ERROR = -1;
        bostra::reserest(NEL, uold(), unew(), 8000, ERROR);
        EXPECT_NEAR(ERROR, std::sqrt(energy), 1e-10 * std::sqrt(energy));
        EXPECT_EQ(problem.symmetr_calls, 0);
        EXPECT_NE(std::find(nb.begin(), nb.end(), bostra::cpreso.NEL), nb.end()) << bostra::cpreso.NEL;
        EXPECT_EQ(bostra::cboint.IBOINT, 0);
        for (const auto& r : problem.bointg_calls) EXPECT_EQ(r.IBOINT, 0);

        bostra::csymet.ISYM = 2;
        problem.clear_calls();
        bostra::reserest(NEL, uold(), unew(), 8000, ERROR);
        EXPECT_EQ(bostra::cpreso.NEL, NEL);
        EXPECT_GT(problem.symmetr_calls, 0);
        EXPECT_EQ(bostra::cboint.IBOINT, 0);
        // The boundary rules of the evaluation come after those of the assembly.
        int evaluation = 0;
        for (const auto& r : problem.bointg_calls) {
            if (r.IBOINT == 1) ++evaluation;
            if (evaluation > 0) {
                EXPECT_EQ(r.IBOINT, 1);
            }
        }
        EXPECT_EQ(evaluation > 0, NEL == 2);
        // The form evaluated independently on the element's own data.
        test::LocalProblem lp;
        lp.load(NEL);
        bostra::cboint.IBOINT = 1;
        double ERR = 0;
        bostra::errcon(lp.nord(), std::as_const(lp.XYEL).view(), rt::fvec<const double>(FIERR.data(), lp.n()), ERR);
        bostra::cboint.IBOINT = 0;
        ASSERT_GT(ERR, 0);
        EXPECT_NEAR(ERROR, std::sqrt(ERR), 1e-9 * std::sqrt(ERR));
        EXPECT_FALSE(test::has(term.output(), "NEGATIVE"));
    }
}

// An interior of order 0 gets the enriched space of order 1: the two meshes give the same
// errors, element by element.
TEST_F(Reserest, InteriorOrderZeroEstimatesLikeOrderOne) {
    std::vector<double> errors[2];
    for (int interior : {0, 1}) {
        SetUp();
        auto mesh = test::BostraMesh::rectangle(2, 2, {.side = 2, .interior = interior}, {1, 2, 7, 8});
        mesh.hand_over();
        bostra::ceqsys.NREQNS = 2;
        bostra::ceqsys.MAXNREQNS = 2;
        random_solutions(11);
        for (int NEL : mesh.active()) {
            rt::Arr1<int, 9> NORD;
            bostra::estimator_orders(NEL, NORD.view());
            EXPECT_EQ(bostra::nrdofb(NORD(9)), 5);
            double ERROR = 0;
            bostra::reserest(NEL, uold(), unew(), 8000, ERROR);
            errors[interior].push_back(ERROR);
        }
    }
    ASSERT_EQ(errors[0].size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(errors[0][k], errors[1][k]);
}

// A form that is not positive gives a negative sum: in both forms the line
// "*** NEGATIVE ERROR IN NEL ***" with the value and the element, and the root of its magnitude.
// A load of exactly 0 gives 0 without a line.
TEST_F(Reserest, NegativeAndZeroSums) {
    auto mesh = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 2}, {5, 6, 7, 8});
    mesh.hand_over();
    bostra::ceqsys.NREQNS = 1;
    bostra::ceqsys.MAXNREQNS = 1;
    random_solutions(5);
    // The negative mass term dominates the small diffusion: the local matrix is negative definite.
    problem.kappa = 0.01;
    problem.cmat = {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, -1}}};
    for (int ISYM : {1, 2}) {
        SCOPED_TRACE(ISYM);
        bostra::csymet.ISYM = ISYM;
        double energy = 0;
        local_solution(1, energy);
        ASSERT_LT(energy, 0);
        rt::TerminalRedirect term;
        double ERROR = 0;
        bostra::reserest(1, uold(), unew(), 8000, ERROR);
        EXPECT_GT(ERROR, 0);
        EXPECT_FALSE(std::isnan(ERROR));
        if (ISYM == 1) {
            EXPECT_NEAR(ERROR, std::sqrt(-energy), 1e-10 * std::sqrt(-energy));
        }
        const std::string out = term.output();
        ASSERT_TRUE(test::has(out, "*** NEGATIVE ERROR IN NEL ***")) << out;
        std::istringstream line(out.substr(out.find("***", 4) + 3));
        double value = 0;
        int nel = 0;
        line >> value >> nel;
        EXPECT_LT(value, 0);
        EXPECT_NEAR(std::sqrt(-value), ERROR, 1e-6 * ERROR);
        EXPECT_EQ(nel, 1);
    }
    // No solution and no data: the load is 0, and so is the error.
    bostra::cunew = {};
    for (int ISYM : {1, 2}) {
        bostra::csymet.ISYM = ISYM;
        rt::TerminalRedirect term;
        double ERROR = -1;
        bostra::reserest(2, uold(), unew(), 8000, ERROR);
        EXPECT_EQ(ERROR, 0.0);
        EXPECT_EQ(term.output(), "");
    }
}

// A local matrix with a vanishing pivot stops the run in the elimination, status 1: a problem
// without coefficients (the first pivot), and one with boundary mass only, whose single bubble
// has no terms (the last pivot alone).
TEST_F(Reserest, ASingularLocalProblemStops) {
    for (const double buu : {0.0, 1.0}) {
        SCOPED_TRACE(buu);
        SetUp();
        auto mesh = test::BostraMesh::rectangle(1, 1, {.side = 1, .interior = 1}, {5, 6, 7, 8});
        mesh.hand_over();
        bostra::ceqsys.NREQNS = 1;
        bostra::ceqsys.MAXNREQNS = 1;
        problem.kappa = 0;
        problem.cmat = {};
        problem.buu = buu;
        test::TempDir dir;
        ASSERT_TRUE(rt::units().open(ffld::cinout.IERRL, {"err.lst"}));
        rt::TerminalRedirect term;
        double ERROR = 0;
        EXPECT_EQ(test::stop_status([&] { bostra::reserest(1, uold(), unew(), 8000, ERROR); }), 1);
        EXPECT_TRUE(test::has(term.output(), " REDUCTION FAILED DUE TO SMALL PIVOT")) << term.output();
        EXPECT_TRUE(test::has(term.output(), buu == 0 ? "EQUATION NO.    1" : "EQUATION NO.    5")) << term.output();
        rt::units().close(ffld::cinout.IERRL);
        const std::string listing = test::read_file("err.lst");
        EXPECT_TRUE(test::has(listing, "TRI")) << listing;
    }
}

}  // namespace
