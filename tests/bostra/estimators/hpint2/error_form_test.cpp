// The error form: with a constant symmetrising matrix M it is the local problem's form at
// (trial e, test M e), so it equals (M F)^T A F for the matrices the assembly builds (interior,
// boundary sides, shared sides) on the same rules; sides it does not have add nothing; a stop
// in the problem's symmetrizer ends the run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/dbg.hpp"
#include "estimator_fixture.hpp"
#include "runtime/format.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

// Compares errconb, errconc and errcon with quadratic forms built from the matrices of belemb,
// delemb1 and melemb, for random coefficients on each active element. The fixture supplies the
// random state. A test then hands over a mesh, sets NREQNS and the problem's coefficients, and
// loads a LocalProblem, whose size and vector layout depend on NREQNS. The routines also read
// global blocks such as cboint and cdbg1, so a test that runs several set-ups calls SetUp again
// between them. The remaining tests cover zero contributions, a stop inside the symmetrizer, and
// tracing.
struct ErrorFormTest : test::EstimatorTest {
    std::mt19937 rng{71};
    // Each call advances the one generator, so adding or reordering draws changes all later data
    // of the test; the fixed seed keeps runs repeatable.
    double rnd() { return std::uniform_real_distribution<double>(-1, 1)(rng); }

    void random_solutions() {
        // All four components are filled even when NREQNS is 2.
        for (int L = 1; L <= 4; ++L)
            for (int i = 1; i <= 400; ++i) {
                bostra::cunew.UNEW(i, L) = rnd();
                // The old solution stays between 0.8 and 1.2, away from zero.
                bostra::cuold.UOLD(i, L) = 1 + 0.2 * rnd();
            }
    }
};

// (M F)^T B F over the local coefficients, (M F)_(I,K) = sum_J M(I, J) F_(J,K).
double symmetrised_form(const test::LocalProblem& lp, const test::EstimatorProblem::Mat4& M, const std::vector<double>& F,
                        const rt::Arr2<double, bostra::kLocalDim, bostra::kLocalDim>& B) {
    const int NRQ = bostra::ceqsys.NREQNS, NB = lp.NB, n = lp.n();
    // Coefficients are stored component by component, NB to each. With NB = 11, function 3 of
    // component 2 has index (2 - 1) * 11 + 3 - 1 = 13.
    std::vector<double> MF(static_cast<std::size_t>(n), 0.0);
    for (int I = 1; I <= NRQ; ++I)
        for (int K = 1; K <= NB; ++K)
            for (int J = 1; J <= NRQ; ++J)
                MF[static_cast<std::size_t>((I - 1) * NB + K - 1)] +=
                    M[static_cast<std::size_t>(I - 1)][static_cast<std::size_t>(J - 1)] * F[static_cast<std::size_t>((J - 1) * NB + K - 1)];
    double s = 0;
    // The row index i belongs to the test function and carries M F; the column index j belongs to
    // the trial function and carries F. B is not symmetric in general, so exchanging them would
    // change the value.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) s += MF[static_cast<std::size_t>(i - 1)] * B(i, j) * F[static_cast<std::size_t>(j - 1)];
    return s;
}

TEST_F(ErrorFormTest, IsTheAssembledFormAtTheSymmetrisedError) {
    // With 2 equations the top-left 2 x 2 block of M enters the sum, while MAXNREQNS stays 4.
    for (const int NRQ : {4, 2}) {
        SCOPED_TRACE(NRQ);
        SetUp();
        // Boundary kinds 5 to 8 are Gauss-Legendre, which keep their number of points when IBOINT
        // is 1. Kinds 1 to 4 would lose a Lobatto point in the error form and no longer match
        // belemb's matrix.
        auto mesh = test::BostraMesh::rectangle(3, 3, {.side = 3, .interior = 2}, {5, 6, 7, 8});
        mesh.hand_over([](double x, double y) {
            return std::array<double, 2>{x + 0.1 * std::sin(y), y + 0.07 * x * x};
        });
        // Splitting the middle element gives sides with one larger neighbour and sides with two
        // smaller ones, so errconc meets both.
        ASSERT_TRUE(mesh.split4(5));
        bostra::ceqsys.NREQNS = NRQ;
        bostra::ceqsys.MAXNREQNS = 4;
        random_solutions();
        problem.kappa = 0.9;
        problem.d1 = 0.4;
        problem.d2 = -0.8;
        problem.btt = 0.3;
        problem.btu = -0.2;
        problem.but = 0.5;
        problem.buu = 1.2;
        problem.cmat = {{{2, 0.5, 0, 0.1}, {0, 1.5, 0.2, 0}, {0.3, 0, 1, 0}, {0, 0, -0.2, 2.5}}};
        // M is not symmetric, so using its transpose by mistake would show.
        problem.smat = {{{1.5, 0.3, -0.2, 0.1}, {0.1, 1, 0.4, 0}, {0, -0.3, 2, 0.2}, {0.5, 0, 0.1, 1.2}}};
        for (int NEL : mesh.active()) {
            SCOPED_TRACE(NEL);
            std::array<test::LocalProblem, 3> part;  // melemb, belemb, delemb1 alone
            for (int w = 1; w <= 3; ++w) {
                // load clears A, so each part holds the matrix of a single routine. delemb2 is
                // left out because it adds to the right-hand side alone.
                part[static_cast<std::size_t>(w - 1)].load(NEL);
                part[static_cast<std::size_t>(w - 1)].add(w);
            }
            const test::LocalProblem& lp = part[0];
            std::vector<double> F(static_cast<std::size_t>(lp.n()));
            for (double& f : F) f = rnd();
            const double em = symmetrised_form(lp, problem.smat, F, part[0].A);
            const double eb = symmetrised_form(lp, problem.smat, F, part[1].A);
            const double ed = symmetrised_form(lp, problem.smat, F, part[2].A);
            const rt::fvec<const double> FI(F.data(), lp.n());
            const auto X = std::as_const(lp.XYEL).view();
            bostra::cboint.IBOINT = 1;
            // Starting from 0.5 shows that the side routines add to ERR; the 99 given to errcon
            // below shows that it overwrites.
            double ERR = 0.5;
            bostra::errconb(lp.nord(), X, FI, ERR);
            // The 1 in the tolerance keeps it above zero for elements without boundary sides,
            // where eb is 0.
            EXPECT_NEAR(ERR, 0.5 + eb, 1e-12 * (1 + std::fabs(eb)));
            ERR = 0.5;
            bostra::errconc(lp.nord(), X, FI, ERR);
            EXPECT_NEAR(ERR, 0.5 + ed, 1e-12 * (1 + std::fabs(ed)));
            ERR = 99;
            bostra::errcon(lp.nord(), X, FI, ERR);
            EXPECT_NEAR(ERR, em + eb + ed, 1e-12 * (std::fabs(em) + std::fabs(eb) + std::fabs(ed)));
            // Back to 0 before the next element, so that belemb assembles with its ordinary rule.
            bostra::cboint.IBOINT = 0;
        }
    }
}

// FIERR = 0 gives 0; an element without boundary sides gets nothing from errconb (no rule, no
// boundary coefficient asked for), one without neighbours nothing from errconc.
TEST_F(ErrorFormTest, NothingWhereThereIsNothing) {
    bostra::ceqsys.NREQNS = 4;
    bostra::ceqsys.MAXNREQNS = 4;
    problem.d1 = 0.5;
    problem.buu = 1;
    {
        auto mesh = test::BostraMesh::rectangle(3, 3, {.side = 2, .interior = 2});
        mesh.hand_over();
        random_solutions();
        test::LocalProblem lp;
        lp.load(5);  // the middle element: four neighbours
        std::vector<double> F(static_cast<std::size_t>(lp.n()), 0.0);
        const rt::fvec<const double> FI(F.data(), lp.n());
        bostra::cboint.IBOINT = 1;
        double ERR = 1;
        bostra::errcon(lp.nord(), std::as_const(lp.XYEL).view(), FI, ERR);
        EXPECT_EQ(ERR, 0.0);
        // FI views the storage of F, so refilling F in place also changes what errconb receives.
        for (double& f : F) f = rnd();
        problem.clear_calls();
        ERR = 0.25;
        bostra::errconb(lp.nord(), std::as_const(lp.XYEL).view(), FI, ERR);
        // Exact equality is right here: with no side to visit, nothing may be added, not even
        // rounding.
        EXPECT_EQ(ERR, 0.25);
        EXPECT_TRUE(problem.bointg_calls.empty());
        EXPECT_TRUE(problem.bcoeff_calls.empty());
        bostra::cboint.IBOINT = 0;
    }
    // A fresh set-up for the second half, so NREQNS is set again before lp is loaded and F is
    // sized.
    SetUp();
    bostra::ceqsys.NREQNS = 4;
    bostra::ceqsys.MAXNREQNS = 4;
    auto single = test::BostraMesh::rectangle(1, 1, {.side = 2, .interior = 2});
    single.hand_over();
    random_solutions();
    test::LocalProblem lp;
    lp.load(1);
    std::vector<double> F(static_cast<std::size_t>(lp.n()));
    for (double& f : F) f = rnd();
    problem.clear_calls();
    double ERR = 0.25;
    bostra::errconc(lp.nord(), std::as_const(lp.XYEL).view(), rt::fvec<const double>(F.data(), lp.n()), ERR);
    EXPECT_EQ(ERR, 0.25);
    EXPECT_TRUE(problem.mcoeff_calls.empty());
}

// The flow's symmetrizer stops the run on a density below 1.0E-30 at a point of the error form.
TEST_F(ErrorFormTest, AStopInTheSymmetrizerEndsTheRun) {
    test::Project p("case1");
    bostra::ceqsys.NREQNS = 4;
    bostra::ceqsys.MAXNREQNS = 4;
    auto mesh = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 2});
    mesh.hand_over();
    for (int i = 1; i <= 100; ++i) {
        bostra::cuold.UOLD(i, 1) = 0;  // no density anywhere
        bostra::cuold.UOLD(i, 4) = 1;
    }
    // Replaces the constant matrix by the flow's own symmetrizer, which reads the density from
    // component 1 of the old solution.
    problem.symmetr_hook = [](rt::fvec<const double> U, rt::fvec<const double> UX, rt::fvec<const double> UY,
                              rt::fmat<double> S, rt::fmat<double> S2, rt::fmat<double> S3) {
        bostra::symmetre(U, UX, UY, S, S2, S3);
    };
    test::LocalProblem lp;
    lp.load(1);
    std::vector<double> F(static_cast<std::size_t>(lp.n()), 0.1);
    rt::TerminalRedirect term;
    double ERR = 0;
    // The stop leaves IBOINT at 1; SetUp clears cboint before the next test.
    bostra::cboint.IBOINT = 1;
    EXPECT_EQ(test::stop_status([&] {
                  bostra::errcon(lp.nord(), std::as_const(lp.XYEL).view(), rt::fvec<const double>(F.data(), lp.n()), ERR);
              }),
              1);
    // Buffered output must reach the file before it is read back.
    rt::units().flush_all();
    EXPECT_TRUE(test::has(term.output(), rt::fmt::free("DENSITY IN SYMMETR = ", 0.0))) << term.output();
    EXPECT_TRUE(test::has(test::read_file("decks/case1.err"), "TERMINATION OCCURED IN ROUTINE--SYMMETRE"));
    // One call means the run ended at the first point evaluated.
    EXPECT_EQ(problem.symmetr_calls, 1);
}

// The traces of errcon: the point data under ERRCON, and ERR under ERREST before each of the two
// side routines; they change nothing in the result.
TEST_F(ErrorFormTest, TracesPrintWithoutChangingTheResult) {
    test::Project p("case1");
    bostra::ceqsys.NREQNS = 2;
    bostra::ceqsys.MAXNREQNS = 4;
    auto mesh = test::BostraMesh::rectangle(2, 1, {.side = 1, .interior = 1});
    mesh.hand_over();
    random_solutions();
    problem.d1 = 0.3;
    test::LocalProblem lp;
    lp.load(1);
    std::vector<double> F(static_cast<std::size_t>(lp.n()));
    for (double& f : F) f = rnd();
    double quiet = 0, traced = 0;
    bostra::cboint.IBOINT = 1;
    // The trace needs the routine's name in the list and its print switch on; clearing the switch
    // alone silences the second run.
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("ERRCON");
    gutil::cdbg.IPRINT(1 + 12) = 1;
    {
        // The scope ends this redirect before the quiet run opens its own, so the two outputs stay
        // apart.
        rt::TerminalRedirect term;
        bostra::errcon(lp.nord(), std::as_const(lp.XYEL).view(), rt::fvec<const double>(F.data(), lp.n()), traced);
        EXPECT_TRUE(test::in_order(term.output(), {"ERRCON", "NREQNS", "FIVECT", "PSIVECT", "BEFORE ERRCONB...",
                                                   "ERREST", "ERR", "BEFORE ERRCONC...", "ERREST"}))
            << term.output();
    }
    gutil::cdbg.IPRINT(1 + 12) = 0;
    rt::TerminalRedirect term;
    bostra::errcon(lp.nord(), std::as_const(lp.XYEL).view(), rt::fvec<const double>(F.data(), lp.n()), quiet);
    EXPECT_EQ(term.output(), "");
    // Both runs do the same arithmetic on the same data, so the results must agree to the last
    // bit.
    EXPECT_EQ(traced, quiet);
}

}  // namespace
