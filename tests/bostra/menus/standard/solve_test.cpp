// The SOLVE module on meshes of the data base with the test element: the frontal solve
// reproduces fields of the element space on 1-irregular meshes (every kind of constrained
// element, orders 1 to 8, symmetric and unsymmetric, one and two equations); the iterative
// solve on order-1 meshes against the frontal solve and a dense solve, with its report; the
// menu's refusals, defaults and options; and the command-log indent on every way out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/flow/usertg1/step_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/menus/standard/standard.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "gutil/dbg.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_patch_system.hpp"
#include "bostra/iterative/bjacobi/bjacobi_fixture.hpp"
#include "support/bostra_test_element.hpp"
#include "support/dense_ref.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"
#include "surfs/surfs.hpp"
#include "surfs/tapes.hpp"

namespace {

using bostra::cflags;
using bostra::cslvdefs;
using ffld::iodati;
using test::has;

constexpr double kEps32 = 9.999999747378752e-05;  // 1.0E-4 as a 32-bit constant
constexpr const char* kOrderOne = " THE ITERATIVE SOLVER TAKES ELEMENTS OF ORDER 1 ONLY: NOTHING WAS SOLVED";

struct Solve : ::testing::Test {
    void SetUp() override {
        bostra::reset_run_state();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::cpreso = {};
        bostra::cflags = {};
        bostra::cslvdefs = {};
        bostra::cdec = {};
        bostra::ctime_ = {};
        bostra::elem_services() = {};
        bostra::dbase_services() = {};
        surfs::surfc1 = {};
        bostra::install_dbase_services();
        bostra::install_constrained_services();
        test::fill_crrr();
        rt::crunfail = {};
    }
    void TearDown() override {
        surfs::close_all_tapes();
        rt::units().close(bostra::kSubdomainUnit);
        rt::units().close(bostra::kFactorUnit);
        rt::crunfail = {};
    }
    // Called again by the tests that sweep cases.
    void reset() {
        surfs::close_all_tapes();
        SetUp();
    }
};

// Reads the next line of the project's deck (SOLVE) as the module menu would, and runs the
// SOLVE menu at the module menu's indent 4.
void run_solve() {
    test::read_command(21, "SOLVE");
    iodati.INDENT = 4;
    bostra::solve(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view());
}

std::string command_log() {
    rt::units().flush_all();
    return test::read_file("decks/case1.out");
}

std::string error_listing() {
    rt::units().flush_all();
    return test::read_file("decks/case1.err");
}

// A polynomial of degree P in x and y with random coefficients, and its gradient.
struct Poly {
    int P = 1;
    double W = 1, H = 1;
    std::vector<double> a;
    Poly(int p, test::Rand& r, double w, double h) : P(p), W(w), H(h), a(static_cast<std::size_t>((p + 1) * (p + 1))) {
        for (double& v : a) v = r();
    }
    void operator()(double x, double y, double& g, double& gx, double& gy) const {
        const double u = 2 * x / W - 1, v = 2 * y / H - 1;
        g = gx = gy = 0;
        for (int j = 0; j <= P; ++j)
            for (int i = 0; i <= P; ++i) {
                const double c = a[static_cast<std::size_t>(i + j * (P + 1))];
                g += c * std::pow(u, i) * std::pow(v, j);
                if (i > 0) gx += c * i * std::pow(u, i - 1) * std::pow(v, j) * 2 / W;
                if (j > 0) gy += c * j * std::pow(u, i) * std::pow(v, j - 1) * 2 / H;
            }
    }
    double value(double x, double y) const {
        double g, gx, gy;
        (*this)(x, y, g, gx, gy);
        return g;
    }
};

// The mesh of every kind of element: 3 x 2 squares, the bottom middle cut across (two anchors
// on each son), the top middle cut into four (two walls from one anchor), the bottom left cut
// along (one wall each).
test::BostraMesh every_kind(int P) {
    auto mesh = test::BostraMesh::rectangle(3, 2, {P, P});
    mesh.hand_over();
    mesh.split(2, 1);
    mesh.split4(5);
    mesh.split(1, 2);
    return mesh;
}

// The expected global vector of field G in the locations (unset locations stay NaN).
std::vector<double> expected(const test::BostraMesh& mesh, const std::function<double(double, double)>& g) {
    std::vector<double> u(bostra::kMaxDofs, std::nan(""));
    test::set_field(mesh, rt::fvec<double>(u.data(), bostra::kMaxDofs), g);
    return u;
}

double worst_difference(const std::vector<double>& want, int component, double& scale) {
    double worst = 0;
    scale = 0;
    for (int L = 1; L <= bostra::kMaxDofs; ++L) {
        const double w = want[static_cast<std::size_t>(L - 1)];
        if (std::isnan(w)) continue;
        worst = std::max(worst, std::fabs(bostra::cunew.UNEW(L, component) - w));
        scale = std::max(scale, std::fabs(w));
    }
    return worst;
}

// Orders 1 to 8 on every kind of element, symmetric and not, one and two equations: the
// frontal solve gives back the field of the element space that loads the test element, to TOL
// relative to the largest coefficient.
void reproduce_fields_of_the_element_space(Solve& fixture, double TOL) {
    test::Rand r(21);
    for (int P = 1; P <= 8; ++P)
        for (int ISYM : {1, 2})
            for (int NRQ : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "order " << P << " ISYM " << ISYM << " NREQNS " << NRQ);
                fixture.reset();
                auto mesh = every_kind(P);
                std::set<int> kinds;
                for (int NEL : mesh.active()) {
                    int ICASE = 0, NCW1 = 0, NCW2 = 0, NFR = 0, NC1 = 0, NC2 = 0;
                    rt::Arr1<int, 2> J00;
                    rt::Arr1<int, bostra::kMaxElementDofs> NFREE;
                    rt::Arr1<int, 8> W1, W2;
                    rt::Arr1<int, 9> NICKS, IDGS;
                    bostra::infelm(NEL, ICASE, J00, NCW1, NCW2, NFREE, NFR, W1, NC1, W2, NC2, NICKS, IDGS);
                    kinds.insert(ICASE);
                }
                ASSERT_EQ(kinds, (std::set<int>{0, 1, 2, 3}));
                bostra::ceqsys.NREQNS = NRQ;
                bostra::csymet.ISYM = ISYM;
                const std::vector<Poly> g = {Poly(P, r, 3, 2), Poly(P, r, 3, 2)};
                test::TestElement elem;
                elem.coupling[0][1] = 0.3;
                elem.coupling[1][0] = ISYM == 1 ? 0.3 : -0.2;
                elem.coupling[1][1] = ISYM == 1 ? 1.0 : 1.4;
                elem.field = [&g](int t, double x, double y, double& v, double& vx, double& vy) {
                    g[static_cast<std::size_t>(t - 1)](x, y, v, vx, vy);
                };
                elem.install();
                test::Project p("case1", "SOLVE\nFRONTAL\n");
                rt::TerminalRedirect term;
                run_solve();
                EXPECT_EQ(surfs::surfc1.IERR, 0);
                EXPECT_EQ(elem.melem_calls, bostra::cdata.NRELEM);
                for (int e = 1; e <= NRQ; ++e) {
                    const Poly& ge = g[static_cast<std::size_t>(e - 1)];
                    double scale = 0;
                    const double worst = worst_difference(expected(mesh, [&ge](double x, double y) { return ge.value(x, y); }), e, scale);
                    EXPECT_LT(worst, TOL * scale) << "equation " << e;
                }
                EXPECT_EQ(cflags.IFLAG(1), 1);
                EXPECT_EQ(cflags.IFLAG(3), 1);
            }
}

TEST_F(Solve, FrontalReproducesAFieldOfTheElementSpace) { reproduce_fields_of_the_element_space(*this, 1e-11); }

// The same with the element library's own shape functions and constraint coefficients. Their
// mass matrix is worse conditioned (the high-order functions are small: 2.6e7 against 3.1e5 for
// the element of order 8), and so are the coefficients it gives back.
TEST_F(Solve, FrontalReproducesAFieldOfTheLibrarysElementSpace) {
    test::LibraryBubbles library;
    reproduce_fields_of_the_element_space(*this, 2e-10);
}

// Random refinements with random orders 1 to 8 (mid-side nodes of order 1 among them, which
// have no unknowns): the mass projection of the old solution, a continuous field of the space,
// gives it back at every location that has unknowns; and so does the Laplace operator with
// boundary penalty, for a polynomial of the lowest order.
// The element library's own integrals with a mass hook (the coupled mass matrix C, the load C
// times the fields at the point) and no boundary terms: SOLVE FRONTAL gives back fields of the
// element space on every kind of element, orders 1 to 8, symmetric and not.
TEST_F(Solve, FrontalWithTheLibrarysMassIntegralsReproducesAFieldOfTheElementSpace) {
    test::LibraryBubbles library;
    test::Rand r(31);
    for (int P = 1; P <= 8; ++P)
        for (int ISYM : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "order " << P << " ISYM " << ISYM);
            reset();
            auto mesh = every_kind(P);
            bostra::ceqsys.NREQNS = 2;
            bostra::csymet.ISYM = ISYM;
            const std::vector<Poly> g = {Poly(P, r, 3, 2), Poly(P, r, 3, 2)};
            const double C[2][2] = {{1.0, 0.3}, {ISYM == 1 ? 0.3 : -0.2, ISYM == 1 ? 1.0 : 1.4}};
            bostra::install_elem_services();
            using Mat = rt::fmat<double>;
            using Vec = rt::fvec<double>;
            int points = 0;
            bostra::coeff_services().mcoeff = [&](int, double XA, double YA, const bostra::ElementPoint&, Mat A11,
                                                  Mat A12, Mat A21, Mat A22, Mat B1, Mat B2, Mat D1, Mat D2, Mat CC,
                                                  Vec RH, Vec RHX, Vec RHY) {
                ++points;
                for (Mat m : {A11, A12, A21, A22, B1, B2, D1, D2, CC})
                    for (int j = 1; j <= 4; ++j)
                        for (int i = 1; i <= 4; ++i) m(i, j) = 0.0;
                for (int i = 1; i <= 2; ++i) {
                    RH(i) = RHX(i) = RHY(i) = 0.0;
                    for (int j = 1; j <= 2; ++j) {
                        CC(i, j) = C[i - 1][j - 1];
                        RH(i) += C[i - 1][j - 1] * g[static_cast<std::size_t>(j - 1)].value(XA, YA);
                    }
                }
            };
            bostra::coeff_services().bointg = [](int, int, Vec, Vec, int& NINTB) { NINTB = 0; };
            test::Project p("case1", "SOLVE\nFRONTAL\n");
            rt::TerminalRedirect term;
            run_solve();
            EXPECT_EQ(surfs::surfc1.IERR, 0);
            EXPECT_GE(points, 4 * bostra::cdata.NRELEM);
            for (int e = 1; e <= 2; ++e) {
                const Poly& ge = g[static_cast<std::size_t>(e - 1)];
                double scale = 0;
                const double worst =
                    worst_difference(expected(mesh, [&ge](double x, double y) { return ge.value(x, y); }), e, scale);
                EXPECT_LT(worst, 2e-10 * scale) << "equation " << e;
            }
        }
}

// The flow problem's gradient projections (ICONTROL 2 and 3) on every kind of element: for
// fields of degree P in x and in y their derivatives lie in the element space, and SOLVE
// FRONTAL gives them back, one derivative in each solution component.
TEST_F(Solve, FlowProjectionsGiveTheDerivativesOfFieldsBack) {
    test::LibraryBubbles library;
    test::Rand r(37);
    for (int P = 1; P <= 3; ++P)
        for (int ICONTROL : {2, 3}) {
            SCOPED_TRACE(testing::Message() << "order " << P << " ICONTROL " << ICONTROL);
            reset();
            auto mesh = every_kind(P);
            bostra::ceqsys.NREQNS = 4;
            bostra::csymet.ISYM = 1;
            bostra::install_elem_services();
            bostra::install_flow_problem();
            bostra::coeff_services().bointg = [](int, int, rt::fvec<double>, rt::fvec<double>, int& NINTB) { NINTB = 0; };
            bostra::control.ICONTROL = ICONTROL;
            std::vector<Poly> g;
            for (int k = 1; k <= 4; ++k) {
                g.emplace_back(P, r, 3, 2);
                const Poly& gk = g.back();
                test::set_field(mesh, bostra::cunew.UNEW.view().col(k), [&gk](double x, double y) { return gk.value(x, y); });
            }
            // (field, direction) of each component: m_x, m_y, n_x, n_y or rho_x, rho_y, E_x, E_y.
            const int from[4] = {ICONTROL == 2 ? 2 : 1, ICONTROL == 2 ? 2 : 1, ICONTROL == 2 ? 3 : 4, ICONTROL == 2 ? 3 : 4};
            test::Project p("case1", "SOLVE\nFRONTAL\n");
            rt::TerminalRedirect term;
            run_solve();
            EXPECT_EQ(surfs::surfc1.IERR, 0);
            for (int e = 1; e <= 4; ++e) {
                const Poly& ge = g[static_cast<std::size_t>(from[e - 1] - 1)];
                const bool dx = e % 2 == 1;
                double scale = 0;
                const double worst = worst_difference(expected(mesh,
                                                               [&ge, dx](double x, double y) {
                                                                   double v, vx, vy;
                                                                   ge(x, y, v, vx, vy);
                                                                   return dx ? vx : vy;
                                                               }),
                                                      e, scale);
                EXPECT_LT(worst, 1e-10 * scale) << "component " << e;
            }
        }
    bostra::control = {};
}

TEST_F(Solve, FrontalReproducesTheOldSolutionOnRandomMeshes) {
    std::mt19937 rng(5);
    test::Rand r(6);
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        reset();
        auto mesh = test::BostraMesh::rectangle(3, 2, {0, 0, trial < 2 ? 8 : 3, static_cast<std::uint32_t>(40 + trial)});
        mesh.hand_over();
        mesh.refine_randomly(rng, 6);
        bostra::ceqsys.NREQNS = trial % 2 + 1;
        bostra::csymet.ISYM = trial % 2 + 1;
        // Which locations carry unknowns: those of positions with degrees of freedom.
        std::set<int> used;
        int order_one_sides = 0;
        for (int NEL : mesh.active()) {
            rt::Arr1<int, 9> nicks;
            bostra::infnick(NEL, nicks);
            for (int k = 1; k <= 9; ++k) {
                if (nicks(k) > 0 && nicks(k) % 100 == 0) ++order_one_sides;
                if (nicks(k) <= 0 || nicks(k) % 100 == 0) continue;
                int L = bostra::cnode.NADRES(nicks(k) / 100);
                for (int i = 0; i < nicks(k) % 100; ++i, L = bostra::cnu.NU(L)) used.insert(L);
            }
        }
        EXPECT_GT(order_one_sides, 0);
        for (int L = 1; L <= bostra::kMaxDofs; ++L)
            for (int k = 1; k <= 4; ++k) {
                bostra::cuold.UOLD(L, k) = r();
                bostra::cunew.UNEW(L, k) = 7.0;
            }
        test::TestElement elem;
        elem.from_old = true;
        if (trial == 1) elem.coupling[1][0] = -0.5;
        elem.install();
        test::Project p("case1", "SOLVE\nFRONTAL\n");
        rt::TerminalRedirect term;
        run_solve();
        double worst = 0;
        for (int L : used)
            for (int e = 1; e <= bostra::ceqsys.NREQNS; ++e)
                worst = std::max(worst, std::fabs(bostra::cunew.UNEW(L, e) - bostra::cuold.UOLD(L, e)));
        EXPECT_LT(worst, 1e-10);
        // Locations without unknowns keep their values.
        for (int L = 1; L <= bostra::kMaxDofs; ++L)
            if (!used.count(L)) {
                ASSERT_EQ(bostra::cunew.UNEW(L, 1), 7.0) << L;
            }
    }

    reset();
    auto mesh = test::BostraMesh::lshape(1, {1, 1});
    mesh.hand_over();
    mesh.refine_randomly(rng, 6);
    bostra::ceqsys.NREQNS = 1;
    bostra::csymet.ISYM = 1;
    Poly g(1, r, 2, 2);
    test::TestElement elem;
    elem.mass = 0;
    elem.stiff = 1;
    elem.penalty = 100;
    elem.field = [&g](int, double x, double y, double& v, double& vx, double& vy) { g(x, y, v, vx, vy); };
    elem.install();
    test::Project p("case1", "SOLVE\nFRONTAL\n");
    rt::TerminalRedirect term;
    run_solve();
    EXPECT_EQ(elem.bcelem_calls, bostra::cdata.NRELEM);
    double scale = 0;
    const double worst = worst_difference(expected(mesh, [&g](double x, double y) { return g.value(x, y); }), 1, scale);
    EXPECT_GT(scale, 0.1);
    EXPECT_LT(worst, 1e-10 * scale);
}

// A mesh, the test element and a field, ready for SOLVE.
struct Ready {
    test::BostraMesh mesh = every_kind(2);
    test::Rand r{2};
    Poly g{2, r, 3, 2};
    test::TestElement elem;
    Ready() {
        bostra::ceqsys.NREQNS = 1;
        bostra::csymet.ISYM = 1;
        elem.field = [this](int, double x, double y, double& v, double& vx, double& vy) { g(x, y, v, vx, vy); };
        elem.install();
    }
    double error() const {
        double scale = 0;
        const double w = worst_difference(expected(mesh, [this](double x, double y) { return g.value(x, y); }), 1, scale);
        return w / scale;
    }
};

TEST_F(Solve, DefaultBeforeAnySolveAsksForASolver) {
    Ready ready;
    test::Project p("case1", "SOLVE\nDEFAULT\nEND\n");
    rt::TerminalRedirect term("go\ngo\n");
    run_solve();
    EXPECT_TRUE(test::in_order(term.output(), {" *** NO DEFAULT SOLVER CURRENTLY CHOSEN ***\n", " PLEASE SELECT A SOLVER\n"}));
    EXPECT_EQ(ready.elem.melem_calls, 0);
    EXPECT_EQ(iodati.INDENT, 4);
    EXPECT_TRUE(has(error_listing(), " *** NO DEFAULT SOLVER CURRENTLY CHOSEN ***\n PLEASE SELECT A SOLVER\n"));
    // SOLVE is logged at the module menu's indent, END at the same indent on the way out.
    EXPECT_EQ(command_log(), "   SOLVE\n   END\n");
}

TEST_F(Solve, FrontalTwiceSolvesOnce) {
    Ready ready;
    test::Project p("case1", "SOLVE\nFRONTAL\nSOLVE\nFRONTAL\n");
    rt::TerminalRedirect term("go\ngo\n");
    run_solve();
    const int calls = ready.elem.melem_calls;
    EXPECT_EQ(calls, bostra::cdata.NRELEM);
    EXPECT_LT(ready.error(), 1e-12);
    EXPECT_EQ(bostra::cdec.IDEC, 0);
    term.clear_output();
    run_solve();
    EXPECT_EQ(ready.elem.melem_calls, calls);
    EXPECT_EQ(term.output(),
              " NOTHING HAS BEEN CHANGED SINCE LAST SOLUTION!\n"
              "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n"
              " NO NEED TO RECALCULATE SOLUTION.\n"
              "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n");
    EXPECT_EQ(iodati.INDENT, 4);
    EXPECT_EQ(command_log(), "   SOLVE\n      FRONTAL\n   SOLVE\n      FRONTAL\n");
}

TEST_F(Solve, DefaultAfterAMeshChangeSolvesWithTheFrontalSolver) {
    Ready ready;
    test::Project p("case1", "SOLVE\nFRONTAL\nSOLVE\nDEFAULT\n");
    rt::TerminalRedirect term;
    run_solve();
    // The mesh changes: more elements, the solution is no longer current.
    ASSERT_TRUE(ready.mesh.split4(3));
    cflags.IFLAG(1) = 0;
    const int calls = ready.elem.melem_calls;
    run_solve();
    EXPECT_EQ(ready.elem.melem_calls - calls, bostra::cdata.NRELEM);
    EXPECT_LT(ready.error(), 1e-12);
    EXPECT_EQ(cflags.IFLAG(1), 1);
    EXPECT_EQ(iodati.INDENT, 4);
}

// The options are stored whatever the mesh; on the order-2 mesh of Ready the iterative solver
// refuses to solve, and nothing changes but the failure the run remembers.
TEST_F(Solve, IterativeStoresItsOptionsAndRefusesAMeshOfOrderTwo) {
    struct Case {
        std::string lines;
        std::array<int, 6> ints;  // cslvdefs integers 1 to 6 afterwards
        double eps;
        std::string log;  // what the lines add to the command log after "   SOLVE"
        int errors;       // kind-2 messages (each waits at the help stub)
    };
    const std::vector<Case> cases = {
        {"EPS=1.0E-6,MAXIT=50,END\n", {1, 1, 50, 1, -1, 0}, 1.0e-6, "      ITERATIVE\n      EPS=1.0E-6,MAXIT=50,END\n", 1},
        {"END\n", {1, 1, 100, 1, -1, 0}, kEps32, "      ITERATIVE\n      END\n", 1},
        // A word after EPS: two messages, EPS keeps its value, the line is not logged.
        {"EPS=ABC\nEND\n", {1, 1, 100, 1, -1, 0}, kEps32, "      ITERATIVE\n      END\n", 3},
        // The options card is read against its declaration: a word after MAXIT refuses it whole
        // (EPS was taken and the line logged before), and EPS keeps its value too.
        {"EPS=0.5,MAXIT=ABC\nEND\n", {1, 1, 100, 1, -1, 0}, kEps32, "      ITERATIVE\n      END\n", 3},
        // BLOCK-JAC wins over GAUSS, NO-PRINT over PRINT; integers are truncated.
        {"GAUSS,BLOCK-JAC,PRINT,NO-PRINT\nACCEL=2.9,FREQ=-3.7\nEND\n", {1, 1, 100, 2, -3, 0}, kEps32,
         "      ITERATIVE\n         GAUSS,BLOCK-JAC,PRINT,NO-PRINT\n         ACCEL=2.9,FREQ=-3.7\n      END\n", 1},
        {"GAUSS,PRINT,MAXIT=7,END\n", {1, 2, 7, 1, -1, 1}, kEps32, "      ITERATIVE\n      GAUSS,PRINT,MAXIT=7,END\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        reset();
        Ready ready;
        // The frontal solution is current; the iterative choice changes none of the flags 1 to 3.
        cflags.IFLAG(1) = 1;
        cflags.IFLAG(2) = 1;
        cflags.IFLAG(3) = 1;
        test::Project p("case1", "SOLVE\nITERATIVE\n" + c.lines);
        rt::TerminalRedirect term(test::go_lines(c.errors));
        run_solve();
        for (int i = 1; i <= 6; ++i) EXPECT_EQ(cslvdefs.ISLV(i), c.ints[static_cast<std::size_t>(i - 1)]) << "integer " << i;
        EXPECT_EQ(cslvdefs.RSLV(1), c.eps);
        EXPECT_EQ(cflags.IFLAG(5), 1);
        EXPECT_EQ((std::array<int, 3>{cflags.IFLAG(1), cflags.IFLAG(2), cflags.IFLAG(3)}), (std::array<int, 3>{1, 1, 1}));
        EXPECT_EQ(ready.elem.melem_calls, 0);
        EXPECT_EQ(test::count_of(term.output(), kOrderOne), 1);
        EXPECT_EQ(test::count_of(error_listing(), kOrderOne), 1);
        EXPECT_FALSE(has(term.output(), "GMRES"));
        EXPECT_TRUE(rt::crunfail.FAILED);
        EXPECT_EQ(iodati.INDENT, 4);
        EXPECT_EQ(command_log(), "   SOLVE\n" + c.log);
    }
}

TEST_F(Solve, DefaultsComeBackInALaterIterativeMenu) {
    Ready ready;
    test::Project p("case1", "SOLVE\nITERATIVE\nDEFAULTS\nEND\nSOLVE\nITERATIVE\nGAUSS,MAXIT=7,EPS=0.25,END\n"
                             "SOLVE\nITERATIVE\nDEFAULTS\nSOLVE\nITERATIVE\nMAXIT=9,END\n");
    rt::TerminalRedirect term(test::go_lines(2 + 1 + 1 + 1 + 1));
    // Before any options are stored: the two lines, the menu stays.
    run_solve();
    EXPECT_TRUE(test::in_order(term.output(), {" *** NO USER DEFAULTS AVAILABLE ***\n",
                                               " PLEASE MAKE DESIRED CHANGES TO ANY OPTIONS AND END\n"}));
    run_solve();
    // DEFAULTS takes the stored options back.
    cslvdefs = {};
    cslvdefs.ISLV(2) = 2;
    cslvdefs.ISLV(3) = 7;
    cslvdefs.RSLV(1) = 0.25;
    run_solve();
    EXPECT_EQ(cslvdefs.ISLV(1), 1);
    EXPECT_EQ(cslvdefs.ISLV(2), 2);
    EXPECT_EQ(cslvdefs.ISLV(3), 7);
    EXPECT_EQ(cslvdefs.RSLV(1), 0.25);
    // A fresh menu starts from the defaults of the menu.
    run_solve();
    EXPECT_EQ(cslvdefs.ISLV(2), 1);
    EXPECT_EQ(cslvdefs.ISLV(3), 9);
    EXPECT_EQ(cslvdefs.RSLV(1), kEps32);
    EXPECT_EQ(iodati.INDENT, 4);
}

TEST_F(Solve, CurrentIterativeSolutionIsNotSolvedAgain) {
    // After RECOVER of an iterative solution: flags 1 and 3 say so, and options are stored.
    struct Case {
        std::string lines;
        std::string log;
    };
    const std::vector<Case> cases = {
        {"ITERATIVE\nDEFAULTS\n", "      ITERATIVE\n         DEFAULTS\n"},
        {"ITERATIVE\nEND\n", "      ITERATIVE\n      END\n"},
        {"DEFAULT\n", "      DEFAULT\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        reset();
        Ready ready;
        cflags.IFLAG(1) = 1;
        cflags.IFLAG(3) = 3;
        cflags.IFLAG(5) = 1;
        test::Project p("case1", "SOLVE\n" + c.lines);
        rt::TerminalRedirect term("go\ngo\n");
        run_solve();
        EXPECT_TRUE(test::in_order(term.output(), {" NOTHING HAS BEEN CHANGED SINCE LAST SOLUTION!\n",
                                                   " NO NEED TO RECALCULATE SOLUTION.\n"}));
        EXPECT_FALSE(has(term.output(), "IN PROCESS"));
        EXPECT_EQ(iodati.INDENT, 4);
        EXPECT_EQ(command_log(), "   SOLVE\n" + c.log);
    }
}

// ---- The iterative solve ----

// An order-1 mesh refined at random (hanging vertices) with the unsymmetric step-like element
// of NRQ equations, and the global system the test assembles from the constrained element
// matrices (the reference: its dense solve, and its residual). The factor buffer is left
// without a length, as before any flow run.
struct IterativeProblem {
    test::PatchProblem p{test::BostraMesh::rectangle(2, 2, {1, 0}), {}};
    test::GlobalSystem g;
    IterativeProblem(int NRQ, unsigned seed) {
        test::reset_bjacobi(0);
        test::step_element(p.elem);
        bostra::csymet.ISYM = 2;
        p.mesh.hand_over();
        std::mt19937 rng(seed);
        p.mesh.refine_randomly(rng, 8);
        bostra::ceqsys.NREQNS = NRQ;
        p.elem.install();
        g = test::assemble_global();
    }
    std::vector<double> unknowns() const {
        const auto& U = bostra::cunew.UNEW;
        return test::get_unknowns(g, std::vector<double>(U.data(), U.data() + static_cast<std::size_t>(test::kPatchLd) * 4));
    }
};

// A session whose SOLVE lines are typed at the terminal (after the end of the project's empty
// deck), so that the listing lines show.
struct TerminalSession {
    test::Project p{"case1", ""};
    rt::TerminalRedirect term;
    explicit TerminalSession(const std::string& lines) : term(lines) {
        int ierr = 0;
        ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 21, ierr);
    }
    // One SOLVE menu; what the terminal showed meanwhile.
    std::string solve() {
        term.clear_output();
        run_solve();
        rt::units().flush_all();
        return term.output();
    }
};

double norm(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x * x;
    return std::sqrt(s);
}

// Both orderings of the sweep, one to four equations: the iterative solve gives the dense
// solution to its accuracy, reports its cycles, and marks the solution current with the
// iterative solver as the default; FRONTAL then solves again, and agrees.
// The subdomains are made without a question, and the flow run will make its own again.
TEST_F(Solve, IterativeMatchesTheDenseAndTheFrontalSolves) {
    struct Case {
        int NRQ;
        std::string method;
        int IFGS;
        unsigned seed;
    };
    for (const Case& c : {Case{1, "BLOCK-JAC", 0, 3}, Case{2, "GAUSS", 1, 5}, Case{4, "BLOCK-JAC", 0, 7}}) {
        SCOPED_TRACE(testing::Message() << "NREQNS " << c.NRQ << " " << c.method);
        reset();
        IterativeProblem prob(c.NRQ, c.seed);
        const std::vector<double> x = prob.g.solve();
        bostra::cstep2.ISUBDOM = 1;
        TerminalSession session("SOLVE\nITERATIVE\nEPS=1E-11," + c.method + ",END\nSOLVE\nFRONTAL\n");
        const std::string out = session.solve();
        const std::vector<double> it = prob.unknowns();
        EXPECT_LT(test::rel_diff(it, x), 1e-8);
        const auto at = out.find(" ITER   = ");
        ASSERT_NE(at, std::string::npos) << out;
        const std::string cycles = std::to_string(std::stoi(out.substr(at + 10)));
        ASSERT_LE(cycles.size(), 3u);
        EXPECT_NE(cycles, "0");
        EXPECT_TRUE(test::in_order(out, {" IN PROCESS OF CALCULATING NEW SOLUTION:\n", "CALL SUBMESH5...\n",
                                         "CALLING GMRES...IFGS= " + std::to_string(c.IFGS) + "\n", " ICONV  = 1\n",
                                         "iterative solver converged in " + std::string(3 - cycles.size(), ' ') + cycles + " iterations\n",
                                         " CALCULATIONS COMPLETE!\n"}))
            << out;
        EXPECT_FALSE(has(out, "IWS"));
        EXPECT_FALSE(has(out, "did not converge"));
        EXPECT_EQ((std::array<int, 3>{cflags.IFLAG(1), cflags.IFLAG(2), cflags.IFLAG(3)}), (std::array<int, 3>{1, 0, 3}));
        EXPECT_EQ(bostra::cstep2.ISUBDOM, 0);
        EXPECT_FALSE(rt::crunfail.FAILED);

        // The default solver is the iterative one now: FRONTAL solves again.
        EXPECT_TRUE(has(session.solve(), "exit surfss, IERR= 0"));
        EXPECT_EQ(cflags.IFLAG(3), 1);
        EXPECT_LT(test::rel_diff(prob.unknowns(), it), 1e-8);
    }
}

// One cycle cannot reach the accuracy: the error, then the line of the four values (before the
// help halt, and in the error listing with the error), each checked against the global system
// (the residual F - K U of the equations and its ratio to the load, the correction's ratio to
// the solution); the solution is no longer current, and the run remembers the failure.
TEST_F(Solve, IterativeThatDoesNotConvergeSaysHowFarItGot) {
    IterativeProblem prob(2, 11);
    cflags.IFLAG(1) = 1;
    cflags.IFLAG(3) = 1;
    TerminalSession session("SOLVE\nITERATIVE\nGAUSS,MAXIT=1,EPS=1E-30,END\ngo\n");
    const std::string out = session.solve();
    EXPECT_TRUE(test::in_order(out, {" ITER   = 1\n", " ** did not converge **\n u-err =", "\nFAKE HELP...\n",
                                     " CALCULATIONS COMPLETE!\n"}))
        << out;
    EXPECT_FALSE(has(out, "converged in"));
    const std::regex line(R"(\n u-err =(.{9})  u-r =(.{9}) rsid =(.{9}) rsid-r =(.{9})\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, line)) << out;
    std::array<double, 4> v{};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(m[k + 1].str().substr(0, 2), "0.") << m[k + 1];
        v[k] = std::stod(m[k + 1].str());
    }
    const std::vector<double> u = prob.unknowns();
    std::vector<double> r = prob.g.f;
    for (int i = 0; i < prob.g.n(); ++i)
        for (int j = 0; j < prob.g.n(); ++j) r[i] -= prob.g.K[i][j] * u[j];
    // Three digits: a relative rounding of at most 0.5 percent.
    const auto near = [](double shown, double want) { return std::fabs(shown - want) <= 0.0051 * std::fabs(want); };
    EXPECT_PRED2(near, v[2], norm(r));
    EXPECT_PRED2(near, v[3], norm(r) / norm(prob.g.f));
    EXPECT_GT(v[0], 0);
    EXPECT_LE(std::fabs(v[1] - v[0] / norm(u)), 0.011 * v[1]);
    EXPECT_EQ((std::array<int, 3>{cflags.IFLAG(1), cflags.IFLAG(2), cflags.IFLAG(3)}), (std::array<int, 3>{0, 0, 1}));
    EXPECT_TRUE(rt::crunfail.FAILED);
    EXPECT_TRUE(has(error_listing(), " ** did not converge **\n" + m[0].str().substr(1)));
}

// Listing lines show only while the commands come from the terminal: the lists of options,
// and the lines around a solve.
TEST_F(Solve, OnTheTerminalListsAndProgressLinesShow) {
    Ready ready;
    test::Project p("case1", "");
    rt::TerminalRedirect term("SOLVE\nXYZ\n?\ngo\nITERATIVE\nXYZ\nEPS=ABC\ngo\ngo\nEND\ngo\nSOLVE\nFRONTAL\n");
    int ierr = 0;
    ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, 21, ierr);  // the end of the empty deck
    run_solve();
    const std::string interactive =
        "INTERACTIVE:\n \n DEFAULTS\n GAUSS OR BLOCK-JAC\n EPS,EPS\n MAXIT,MAXIT\n ACCEL,IACCEL\n FREQ,IFREQ\n"
        " PRINT OR NO-PRINT\n";
    EXPECT_TRUE(test::in_order(
        term.output(),
        {"SOLVERS:\n \nDEFAULT\nFRONTAL     FRONTAL SOLVER\nITERATIVE   B-JACOBI SOLVER\n", "FAKE HELP...\n", interactive,
         // A card refused for its value (read against its declaration) gets its two messages,
         // not the list that a line taking no option gets.
         " *** MISSING NUMBER AFTER EPS OPTION ***\n", " REST OF LINE WAS IGNORED\n",
         " IN PROCESS OF CALCULATING NEW SOLUTION:\n",
         std::string(kOrderOne) + "\n", " CALCULATIONS COMPLETE!\n"}));
    EXPECT_EQ(iodati.INDENT, 4);
    term.clear_output();
    run_solve();
    EXPECT_EQ(term.output(), " IN PROCESS OF CALCULATING NEW SOLUTION:\n enter surfss\n exit surfss, IERR= 0\n"
                             " CALCULATIONS COMPLETE!\n");
    EXPECT_LT(ready.error(), 1e-12);
    EXPECT_EQ(iodati.INDENT, 4);
}

TEST_F(Solve, GetsolnKeepsTheFlowSolversTimeAndStep) {
    Ready ready;
    test::Project p("case1", "");
    rt::TerminalRedirect term("go\n");
    bostra::ctime_.TIME = 12.5;
    bostra::ctime_.DT = 0.25;
    bostra::cdec.IDEC = 1;
    bostra::getsoln(1);
    EXPECT_EQ(bostra::cdec.IDEC, 0);
    EXPECT_LT(ready.error(), 1e-12);
    cflags.IFLAG(1) = 0;
    cflags.IFLAG(2) = 1;
    cflags.IFLAG(3) = 1;
    bostra::getsoln(3);
    bostra::getsoln(7);
    EXPECT_EQ(bostra::ctime_.TIME, 12.5);
    EXPECT_EQ(bostra::ctime_.DT, 0.25);
    EXPECT_EQ((std::array<int, 3>{cflags.IFLAG(1), cflags.IFLAG(2), cflags.IFLAG(3)}), (std::array<int, 3>{0, 1, 1}));
    EXPECT_EQ(test::count_of(term.output(), kOrderOne), 1);
}

// In MENU mode a line typed into the window that no option takes is an error in both menus,
// without the lists; a line the reader already reported (the end of the deck) gets no second
// message. Such a card of the deck is named with its line instead.
TEST_F(Solve, MenuModeAnswersUnknownLinesWithAnError) {
    Ready ready;
    {
        test::Project p("case1", "SOLVE\n");
        bostra::cmode.MODE = 1;
        const test::WindowLines window({"XYZ", "ITERATIVE", "XYZ"});
        rt::TerminalRedirect term(test::go_lines(4));
        EXPECT_EQ(test::stop_status([] { run_solve(); }), 1);
        const std::string listing = error_listing();
        EXPECT_EQ(test::count_of(listing, "** UNKNOWN OPTION **"), 2) << listing;
        EXPECT_FALSE(has(term.output(), "SOLVERS:"));
        EXPECT_FALSE(has(term.output(), "INTERACTIVE:"));
    }
    test::Project p("case1", "SOLVE\nXYZ\nITERATIVE\nXYZ\n");
    bostra::cmode.MODE = 1;
    const test::WindowLines window({});
    rt::TerminalRedirect term(test::go_lines(4));
    EXPECT_EQ(test::stop_status([] { run_solve(); }), 1);
    const std::string listing = error_listing();
    EXPECT_TRUE(listing.starts_with("*** UNKNOWN COMMAND XYZ ***\n LINE 2 OF decks/case1.com: XYZ\n"
                                    "*** UNKNOWN COMMAND XYZ ***\n LINE 4 OF decks/case1.com: XYZ\n NO WINDOW\n"))
        << listing;
    EXPECT_EQ(ready.elem.melem_calls, 0);
    bostra::cmode = {};
}

// A replay asked for in either menu makes both return at once, each taking its indent back.
TEST_F(Solve, ReplayReturnsFromBothLevelsWithTheIndentRestored) {
    for (const std::string lines : {"H,-1\n", "ITERATIVE\nH,-1\n", "ITERATIVE\nEPS=0.5\nH,-1\n"}) {
        SCOPED_TRACE(lines);
        reset();
        Ready ready;
        test::Project p("case1", "SOLVE\n" + lines + "FRONTAL\n");
        rt::TerminalRedirect term;
        run_solve();
        EXPECT_EQ(ffld::cbinrec.IUNWIND, 1);
        EXPECT_EQ(iodati.INDENT, 4);
        EXPECT_EQ(ready.elem.melem_calls, 0);
        EXPECT_EQ(cflags.IFLAG(5), 0);
        EXPECT_FALSE(has(term.output(), "IN PROCESS"));
    }
}

}  // namespace
