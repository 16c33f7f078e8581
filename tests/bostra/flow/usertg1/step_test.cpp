// The time step of the flow run: the step's weights, time and solver choice, the global time
// step against its formula, the walk operations, the change test and the skin-friction
// monitor; and whole steps of the flow on small meshes, which must keep a uniform free stream,
// conserve what the boundaries conserve and keep mirror symmetry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/elem/elem_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/flow/usertg2/flowcoef_blocks.hpp"
#include "bostra/flow/usertg1/bound_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/flow/usertg1/step_blocks.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "bostra/flow/elem/elem.hpp"
#include "bostra/flow/usertg1/step.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_test_element.hpp"
#include "support/dense_ref.hpp"
#include "support/flow_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"
#include "surfs/surfs.hpp"
#include "surfs/tapes.hpp"

namespace step_test {

using bostra::cnode;
using bostra::cnu;
using bostra::cuold;
using bostra::cunew;
using Vec4 = std::array<double, 4>;

rt::fmat<double> uold() { return cuold.UOLD.view(); }
rt::fmat<double> unew() { return cunew.UNEW.view(); }

// Every location of the active nodes, with whether it is the first location of a vertex node.
struct Location {
    int L;
    bool vertex;
    double x, y;  // the node's place
};

std::vector<Location> locations() {
    std::vector<Location> out;
    std::vector<int> seen(bostra::kMaxNodes + 1, 0);
    int NEL = 0;
    for (int n = 1; n <= bostra::cdata.NRELEM; ++n) {
        NEL = bostra::nelcon(NEL);
        int row = 0;
        bostra::findno(NEL, row);
        for (int j = 1; j <= 9; ++j) {
            const int node = bostra::celem.nick(j, row) / 100;
            if (node < 1 || seen[static_cast<std::size_t>(node)]) continue;
            seen[static_cast<std::size_t>(node)] = 1;
            bool first = true;
            for (int L = cnode.NADRES(node); L != 0; L = cnu.NU(L)) {
                out.push_back({L, j <= 4 && first, cnode.XNODE(1, node), cnode.XNODE(2, node)});
                first = false;
            }
        }
    }
    return out;
}

// The state whose vertex values are F(x, y) and whose higher-order coefficients are 0 in both
// arrays.
void set_vertex_state(const std::function<Vec4(double, double)>& F) {
    for (const Location& l : locations()) {
        const Vec4 v = l.vertex ? F(l.x, l.y) : Vec4{};
        for (int k = 1; k <= 4; ++k) cuold.UOLD(l.L, k) = cunew.UNEW(l.L, k) = v[static_cast<std::size_t>(k - 1)];
    }
}

// The free stream of the gas blocks: density 1, velocity (1, 0), temperature 1.
Vec4 free_stream() { return test::conservative(1, 1, 0, 1 / (test::kGamma * std::pow(bostra::cmat2.RMACH, 2))); }

// The flow problem with the element library, the data base and the frontal solver, in a fresh
// project (err listing, decks for the readers).
struct FlowStep : ::testing::Test {
    static void SetUpTestSuite() {
        rt::TerminalRedirect term;
        bostra::cnst();
        bostra::cnsti();
        bostra::cnsti1d();
    }
    void SetUp() override {
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        bostra::reset_run_state();
        bostra::cpreso = {};
        bostra::cmelem = {};
        bostra::cflags = {};
        bostra::cdec = {};
        bostra::cstep2 = {};
        bostra::ctestcons = {};
        bostra::cboint = {};
        bostra::elem_services() = {};
        bostra::dbase_services() = {};
        bostra::coeff_services() = {};
        bostra::flow_services() = {};
        surfs::surfc1 = {};
        bostra::install_dbase_services();
        bostra::install_constrained_services();
        bostra::install_elem_services();
        bostra::install_flow_problem();
        flow(0.5, 1.0e8);
    }
    void TearDown() override { surfs::close_all_tapes(); }

    // The flow parameters: Mach number, Reynolds number, Taylor-Galerkin and time weights.
    static void flow(double RMACH, double REYNOLD, double ALPHA = 0.5, double BETA = 0.5, double DT = 0.02) {
        test::set_gas(RMACH, REYNOLD);
        bostra::ctime_ = {};
        bostra::ctime_.DT = DT;
        bostra::ctime2 = {0, BETA, 1 - BETA, 0, 0};
        bostra::ctgal2 = {ALPHA, 0, 0};
        bostra::csupg = {};
        bostra::csupgr = {};
        bostra::cartvis = {1};
        bostra::cartvisr = {1.0};
        bostra::cartvlab = {};
        bostra::ctip = {};
        bostra::cshockr = {};
        bostra::cpenal = {1.0e-4, 0};
        bostra::ceuler = {};
        bostra::control = {1};
        bostra::ceqsys.NREQNS = 4;
        bostra::ceqsys.MAXNREQNS = 4;
    }
};

// The largest difference of the state from F at the vertices and from 0 beyond, relative to
// the size of F.
double departure(const std::function<Vec4(double, double)>& F) {
    double worst = 0;
    for (const Location& l : locations()) {
        const Vec4 v = l.vertex ? F(l.x, l.y) : Vec4{};
        for (int k = 1; k <= 4; ++k) {
            const double scale = std::max(1.0, std::fabs(v[static_cast<std::size_t>(k - 1)]));
            worst = std::max(worst, std::fabs(cunew.UNEW(l.L, k) - v[static_cast<std::size_t>(k - 1)]) / scale);
        }
    }
    return worst;
}

// The step weights as step2 sets them from DT, BETA and ALPHA.
void set_weights() {
    auto& t = bostra::ctime_;
    bostra::ctime2.DTSTEP = t.DT;
    bostra::ctime2.DTBETA = t.DT * bostra::ctime2.BETA;
    bostra::ctime2.DTBETA1 = t.DT * bostra::ctime2.BETA1;
    t.DTSQ2 = t.DT * t.DT / 2;
    bostra::ctgal2.TGA = t.DTSQ2 * bostra::ctgal2.ALPHA;
    bostra::ctgal2.TGA1 = t.DTSQ2 * (1 - bostra::ctgal2.ALPHA);
}

// The assembled system of the step at the current state, applied to UNEW: the largest residual
// |K U - F| of a row relative to the size of its terms (sum |K_ij| max|U| + |F_i|).
double step_residual() {
    set_weights();
    std::vector<std::array<double, 4>> res(bostra::kMaxDofs + 1), size(bostra::kMaxDofs + 1);
    double umax = 0;
    for (const Location& l : locations())
        for (int k = 1; k <= 4; ++k) umax = std::max(umax, std::fabs(cunew.UNEW(l.L, k)));
    auto& X = bostra::cxkyk;
    int NEL = 0;
    for (int n = 1; n <= bostra::cdata.NRELEM; ++n) {
        NEL = bostra::nelcon(NEL);
        bostra::melmcon(NEL, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::kElementSystemOrder,
                        X.XK.view(), X.F.view(), bostra::kMaxElementDofs,
                        X.W1.view(), X.W2.view());
        rt::Arr1<int, 9> NICK;
        bostra::infnick(NEL, NICK.view());
        std::vector<int> locs;
        for (int j = 1; j <= 9; ++j) {
            const int node = NICK(j) / 100;
            if (node <= 0) continue;
            int L = cnode.NADRES(node);
            for (int q = 0; q < NICK(j) % 100; ++q, L = cnu.NU(L)) locs.push_back(L);
        }
        const int nd = static_cast<int>(locs.size());
        for (int e = 1; e <= 4; ++e)
            for (int u = 1; u <= nd; ++u) {
                const auto row = static_cast<std::size_t>(locs[static_cast<std::size_t>(u - 1)]);
                const auto ie = static_cast<std::size_t>(e - 1);
                res[row][ie] -= X.F((e - 1) * nd + u);
                size[row][ie] += std::fabs(X.F((e - 1) * nd + u));
                for (int f = 1; f <= 4; ++f)
                    for (int v = 1; v <= nd; ++v) {
                        const double t = X.XK((e - 1) * nd + u, (f - 1) * nd + v) *
                                         cunew.UNEW(locs[static_cast<std::size_t>(v - 1)], f);
                        res[row][ie] += t;
                        size[row][ie] += std::fabs(X.XK((e - 1) * nd + u, (f - 1) * nd + v)) * umax;
                    }
            }
    }
    double worst = 0;
    for (const Location& l : locations())
        for (std::size_t e = 0; e < 4; ++e) {
            const auto L = static_cast<std::size_t>(l.L);
            if (size[L][e] > 0) worst = std::max(worst, std::fabs(res[L][e]) / size[L][e]);
        }
    return worst;
}

void steps(int n, int ISOLVER = 1) {
    for (int i = 0; i < n; ++i) bostra::step2(uold(), unew(), ISOLVER, 1e-8);
}

// A uniform free stream with open boundaries all round stays what it is on any straight-sided
// mesh, with hanging nodes, at every order, inviscid or viscous, sub- or supersonic, with an
// implicit or explicit second-order term, and along a slip wall: the step's assembled system
// holds it to round-off, and three steps keep it. A supersonic inflow side is pinned by the
// penalty 1/EPSOPEN = 1.0E7, which costs the elimination about seven digits on meshes whose
// sides carry higher orders.
TEST_F(FlowStep, UniformFreeStreamStaysUnchanged) {
    struct Case {
        const char* what;
        test::MeshOrders orders;
        test::PointMap map;
        double RMACH, REYNOLD, ALPHA;
        bool hanging;
        std::array<int, 4> sides;
        double tol;
    };
    const std::array<int, 4> open{1, 1, 1, 1};
    const Case cases[] = {
        {"order 1 squares", {0, 0}, {}, 0.5, 1e8, 0.5, false, open, 1e-13},
        {"order 1 distorted, hanging", {0, 0}, test::maps::distorted(0.08), 0.5, 1e8, 0.5, true, open, 1e-13},
        {"order 1 supersonic, ALPHA 1", {0, 0}, test::maps::rotated(0.3), 2.0, 1e8, 1.0, true, open, 1e-13},
        {"order 2 rotated, viscous", {2, 2}, test::maps::rotated(0.6), 0.5, 100, 0.5, false, open, 3e-12},
        {"order 3 hanging, distorted, ALPHA 1", {3, 3}, test::maps::affine(1.1, 0.2, -0.1, 0.9), 0.5, 1e8, 1.0, true,
         open, 1e-11},
        {"slip wall below, inviscid", {2, 2}, {}, 0.5, 1e8, 0.5, true, {3, 1, 1, 1}, 2e-12},
        {"order 3 hanging, supersonic", {3, 3}, test::maps::affine(1.1, 0.2, -0.1, 0.9), 2.0, 1e8, 1.0, true, open,
         2e-5},
        {"order 2 sides, 3 middles, viscous supersonic", {2, 3}, test::maps::distorted(0.05), 2.0, 500, 1.0, true, open,
         1e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        flow(c.RMACH, c.REYNOLD, c.ALPHA);
        test::Project p;
        auto mesh = test::BostraMesh::rectangle(3, 2, c.orders, c.sides);
        mesh.hand_over(c.map);
        if (c.hanging) {
            ASSERT_TRUE(mesh.split4(2));
        }
        const Vec4 U0 = free_stream();
        const auto F = [&U0](double, double) { return U0; };
        set_vertex_state(F);
        rt::TerminalRedirect term;
        EXPECT_LT(step_residual(), 1e-14);
        steps(3);
        EXPECT_LT(departure(F), c.tol);
    }
}

// ---- The step's bookkeeping ----

// Turns the trace switch of NAME on, as the EXECUTE dialogue's break list does.
void trace_on(const char* NAME) {
    auto& d = gutil::cdbg1;
    d.NRBREAKS += 1;
    d.LPRNAME(d.NRBREAKS) = rt::Text8(NAME);
    gutil::cdbg.IPRINT(d.NRBREAKS + 12) = 1;
}

// A mesh with hanging nodes and higher orders, UNEW and UOLD filled with distinct values.
test::BostraMesh bookkeeping_mesh() {
    auto mesh = test::BostraMesh::rectangle(2, 2, {.side = 3, .interior = 2});
    mesh.hand_over();
    EXPECT_TRUE(mesh.split4(1));
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int k = 1; k <= 4; ++k) {
            cuold.UOLD(L, k) = 1000.0 * L + k;
            cunew.UNEW(L, k) = -(1000.0 * L + k) / 7;
        }
    return mesh;
}

std::vector<char> walked() {
    std::vector<char> w(bostra::kMaxDofs + 1, 0);
    for (const Location& l : locations()) w[static_cast<std::size_t>(l.L)] = 1;
    return w;
}

// With no solver the step copies UNEW into UOLD at the mesh's locations and nothing else,
// sets the weights, advances and prints the time; the change test then finds nothing.
TEST_F(FlowStep, StepWithoutSolverCopiesAdvancesTheTimeAndSetsTheWeights) {
    test::Project p;
    auto mesh = bookkeeping_mesh();
    const auto w = walked();
    const auto before_new = cunew;
    bostra::ctime_.TIME = 0.25;
    bostra::ctime_.DT = 0.125;
    bostra::ctime2.BETA = 0.75;
    bostra::ctime2.BETA1 = 0.25;
    bostra::ctgal2.ALPHA = 0.6;
    rt::TerminalRedirect term;
    steps(3, 3);
    EXPECT_EQ(bostra::ctime_.TIME, 0.25 + 3 * 0.125);
    EXPECT_EQ(bostra::cstep2.ISTEPS, 3);
    EXPECT_DOUBLE_EQ(bostra::ctime2.DTSTEP, 0.125);
    EXPECT_DOUBLE_EQ(bostra::ctime2.DTBETA, 0.125 * 0.75);
    EXPECT_DOUBLE_EQ(bostra::ctime2.DTBETA1, 0.125 * 0.25);
    EXPECT_DOUBLE_EQ(bostra::ctime_.DTSQ2, 0.125 * 0.125 / 2);
    EXPECT_DOUBLE_EQ(bostra::ctgal2.TGA, 0.125 * 0.125 / 2 * 0.6);
    EXPECT_DOUBLE_EQ(bostra::ctgal2.TGA1, 0.125 * 0.125 / 2 * 0.4);
    EXPECT_EQ(bostra::control.ICONTROL, 1);
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int k = 1; k <= 4; ++k) {
            ASSERT_EQ(cunew.UNEW(L, k), before_new.UNEW(L, k));
            ASSERT_EQ(cuold.UOLD(L, k), w[static_cast<std::size_t>(L)] ? cunew.UNEW(L, k) : 1000.0 * L + k) << L;
        }
    EXPECT_TRUE(test::in_order(term.output(), {" THE EULER STEP. TIME = 0.375", " THE EULER STEP. TIME = 0.5",
                                               " THE EULER STEP. TIME = 0.625"}))
        << term.output();
    int NCOUNT = -1, NELNUM = -1;
    double DIFFMAX = -1, DIFFTOT = -1;
    bostra::testcon(uold(), unew(), 0.0, NCOUNT, DIFFMAX, DIFFTOT, NELNUM);
    EXPECT_EQ(NCOUNT, 0);
    EXPECT_EQ(DIFFMAX, 0);
    EXPECT_EQ(DIFFTOT, 0);
}

TEST_F(FlowStep, ScopydsAndTransfaActOnTheMeshsLocationsOnly) {
    auto mesh = bookkeeping_mesh();
    const auto w = walked();
    const auto X = cuold;
    const auto Y = cunew;
    bostra::scopyds(uold(), unew(), 0, 3, -1, 1);  // Y(., 3) = X(., 2), Y(., 1) = X(., 4)
    for (int L = 1; L <= bostra::kMaxDofs; ++L) {
        const bool on = w[static_cast<std::size_t>(L)];
        ASSERT_EQ(cunew.UNEW(L, 1), on ? X.UOLD(L, 4) : Y.UNEW(L, 1)) << L;
        ASSERT_EQ(cunew.UNEW(L, 2), Y.UNEW(L, 2)) << L;
        ASSERT_EQ(cunew.UNEW(L, 3), on ? X.UOLD(L, 2) : Y.UNEW(L, 3)) << L;
        ASSERT_EQ(cunew.UNEW(L, 4), Y.UNEW(L, 4)) << L;
    }
    cunew = Y;
    bostra::ceqsys.NREQNS = 2;
    bostra::transfa(uold(), unew());
    for (int L = 1; L <= bostra::kMaxDofs; ++L)
        for (int k = 1; k <= 4; ++k) {
            const bool on = w[static_cast<std::size_t>(L)] && k <= 2;
            ASSERT_EQ(cunew.UNEW(L, k), on ? (Y.UNEW(L, k) + X.UOLD(L, k)) / 2 : Y.UNEW(L, k)) << L << " " << k;
        }
}

// The change test counts changes above EPSCON only, keeps the first element that reaches the
// largest change and leaves cpreso at the last element walked.
TEST_F(FlowStep, TestconCountsStrictlyAboveEpsconAndNamesTheWorstElement) {
    auto mesh = bookkeeping_mesh();
    bostra::ceqsys.NREQNS = 4;
    for (const Location& l : locations())
        for (int k = 1; k <= 4; ++k) cuold.UOLD(l.L, k) = cunew.UNEW(l.L, k) = 1;
    // The node at (1, 1) is shared by four elements; the first in tree order reaches it.
    const int node = mesh.vertex_node(1, 1);
    ASSERT_GT(node, 0);
    const int L = cnode.NADRES(node);
    cunew.UNEW(L, 2) = 1.75;  // counted, the largest
    cunew.UNEW(L, 3) = 1.5;   // equal to EPSCON: not counted
    int first = 0;
    for (int e : mesh.active()) {
        for (int j = 1; j <= 9 && first == 0; ++j)
            if (bostra::celem.nick(j, mesh.row(e)) / 100 == node) first = e;
    }
    int NCOUNT = 0, NELNUM = 0;
    double DIFFMAX = 0, DIFFTOT = 0;
    bostra::testcon(uold(), unew(), 0.5, NCOUNT, DIFFMAX, DIFFTOT, NELNUM);
    EXPECT_EQ(NCOUNT, 1);
    EXPECT_EQ(DIFFMAX, 0.75);
    EXPECT_EQ(DIFFTOT, 1.25);
    EXPECT_EQ(NELNUM, first);
    EXPECT_EQ(bostra::cpreso.NEL, mesh.active().back());
}

// The trace mode names the worst element, shows it on request (a fake display says so and the
// test goes on) and prints its old and new values and their difference.
TEST_F(FlowStep, TestconTraceShowsTheWorstElement) {
    test::Project p("case1", "IWS=1\nIWS=0\n");
    bostra::flow_services().diserr1 = [](rt::fvec<const int>, int, rt::fvec<const int> RE, int NRE) {
        rt::term_write(" THE ERROR DISPLAY OF ENTRY " + std::to_string(NRE > 0 ? RE(1) : 0));
    };
    auto mesh = test::BostraMesh::rectangle(2, 1, {0, 0});
    mesh.hand_over();
    bostra::ceqsys.NREQNS = 4;
    for (const Location& l : locations())
        for (int k = 1; k <= 4; ++k) cuold.UOLD(l.L, k) = cunew.UNEW(l.L, k) = 1;
    cunew.UNEW(cnode.NADRES(mesh.vertex_node(2, 1)), 4) = 1.5;  // a vertex of element 2 only
    trace_on("TESTCON");
    int NCOUNT = 0, NELNUM = 0;
    double DIFFMAX = 0, DIFFTOT = 0;
    rt::TerminalRedirect term;
    ASSERT_EQ(test::stop_status([&] { bostra::testcon(uold(), unew(), 0.1, NCOUNT, DIFFMAX, DIFFTOT, NELNUM); }), -1)
        << term.output();
    EXPECT_EQ(NELNUM, 2);
    EXPECT_TRUE(test::in_order(term.output(), {" TESTCON :NELNUM         = 2", " DISPLAY THE WORST ELEMENT ? IWS=0/1",
                                               " THE ERROR DISPLAY OF ENTRY 200",
                                               " DISPLAY THE WORST ELEMENT ? IWS=0/1", "UELOLD", "UELNEW",
                                               " TESTCON :UELDIFF ( 3, 4)= 0.5"}))
        << term.output();
    EXPECT_EQ(bostra::cpreso.NEL, 2);
}

TEST_F(FlowStep, EmptyMeshGivesTheHugeStepAndNoChange) {
    double DTMAX = 0;
    bostra::timestep(0.8, uold(), DTMAX);
    EXPECT_EQ(DTMAX, 1.0e30);
    int NCOUNT = -1, NELNUM = -1;
    double DIFFMAX = -1, DIFFTOT = -1;
    bostra::testcon(uold(), unew(), 0.0, NCOUNT, DIFFMAX, DIFFTOT, NELNUM);
    EXPECT_EQ(NCOUNT, 0);
    EXPECT_EQ(DIFFMAX, 0);
    EXPECT_EQ(DIFFTOT, 0);
    double DIFFSTRESS = 0, STRESSMAX = -1;
    bostra::ctestcons.STRESSMAX = 0.3;
    bostra::testcons(unew(), DIFFSTRESS, STRESSMAX);
    EXPECT_EQ(STRESSMAX, 0);
    EXPECT_EQ(DIFFSTRESS, -0.3);
}

// ---- The global time step ----

// On a rectangle mesh of hx x hy elements: a uniform state gives CFL min(hx/(|u| + c),
// hy/(|v| + c)); a state linear in x is slowest where its sound speed is largest, at the
// Gauss point nearest the left end: the rule's points show in where that is. Mid-side orders
// 3, 1, 2, 1 take 4 x 4 points, orders of at most 1 take 2 x 2.
TEST_F(FlowStep, TimestepFollowsItsFormulaAndTheElementsRule) {
    const double g = test::kGamma, CFL = 0.7;
    test::Project p;
    {
        SCOPED_TRACE("uniform state, stretched mesh");
        auto mesh = test::BostraMesh::rectangle(3, 2, {0, 0});
        mesh.hand_over(test::maps::stretched(0.5, 0.25));
        const double rho = 1.3, u = -0.7, v = 0.4, pr = 0.9, c = std::sqrt(g * pr / rho);
        set_vertex_state([&](double, double) { return test::conservative(rho, u, v, pr); });
        double DTMAX = 0;
        bostra::timestep(CFL, uold(), DTMAX);
        EXPECT_NEAR(DTMAX, CFL * std::min(0.5 / (0.7 + c), 0.25 / (0.4 + c)), 1e-15);
    }
    struct Case {
        std::array<int, 4> sides;  // mid-side orders 1 .. 4
        int points;
    };
    for (const Case& c : {Case{{3, 1, 2, 1}, 4}, Case{{1, 0, 1, 1}, 2}, Case{{2, 2, 1, 2}, 3}}) {
        SCOPED_TRACE(c.points);
        SetUp();
        auto mesh = test::BostraMesh::rectangle(1, 1, {3, 3});
        mesh.hand_over();
        // Lower orders on the sides: their chains are longer than the orders need.
        for (int s = 1; s <= 4; ++s) {
            int& nick = bostra::celem.nick(4 + s, mesh.row(1));
            nick = nick / 100 * 100 + c.sides[static_cast<std::size_t>(s - 1)];
        }
        const auto rho = [](double x) { return 1.0 + 0.5 * x; };
        const double u = 0.6, pr = 1.1;
        set_vertex_state([&](double x, double) { return test::conservative(rho(x), u, 0, pr); });
        trace_on("TIMESTE1");
        double DTMAX = 0;
        rt::TerminalRedirect term;
        bostra::timestep(CFL, uold(), DTMAX);
        const std::string out = term.output();
        int lines = 0;
        for (std::size_t at = out.find(":DTLOC"); at != std::string::npos; at = out.find(":DTLOC", at + 1)) ++lines;
        EXPECT_EQ(lines, c.points * c.points);
        std::vector<double> x, w;
        test::gauss_rule(c.points, x, w);
        const double xg = (1 + *std::min_element(x.begin(), x.end())) / 2;
        const double cs = std::sqrt(g * pr / rho(xg));
        EXPECT_NEAR(DTMAX, CFL * std::min(1 / (u + cs), 1 / cs), 1e-14);
    }
}

// The trace mode asks ASUPG, shows the local Courant numbers and streamline weights on request
// (a fake display says so and the step goes on) and leaves them in the work array.
TEST_F(FlowStep, TimestepTraceShowsTheLocalCourantNumbers) {
    test::Project p("case1", "ASUPG=2\nIWS=1\nIWS=2\nIWS=0\n");
    bostra::flow_services().diserr = [](rt::fvec<const double>) { rt::term_write(" THE ELEMENT DISPLAY"); };
    auto mesh = test::BostraMesh::rectangle(2, 1, {0, 0});
    mesh.hand_over(test::maps::stretched(1, 0.5));
    set_vertex_state([](double x, double) { return test::conservative(1 + 0.25 * x, 0.5, 0, 1); });
    trace_on("TIMESTEP");
    double DTMAX = 0;
    rt::TerminalRedirect term;
    ASSERT_EQ(test::stop_status([&] { bostra::timestep(0.5, uold(), DTMAX); }), -1) << term.output();
    EXPECT_TRUE(test::in_order(term.output(), {" TIMESTEP: SET ASUPG=?", " LOCAL CFL-numbers CALCULATED...",
                                               " DISPLAY MAP OF LOCAL CFL,SUPG  ? IWS=0/1/2",
                                               " THE ELEMENT DISPLAY", " THE ELEMENT DISPLAY"}))
        << term.output();
    // The state: u = 0.5, p = 1 and rho = 1 + x/4, so c = sqrt(GAMMA/rho); the slowest point is
    // the one of smallest x of an element, where the step across (0.5/c) is the shorter one.
    const double g = test::kGamma, s3 = 1 / std::sqrt(3.0);
    const auto c = [g](double x) { return std::sqrt(g / (1 + 0.25 * x)); };
    const double DT1 = 0.5 * 0.5 / c((1 - s3) / 2), DT2 = 0.5 * 0.5 / c(1 + (1 - s3) / 2);
    EXPECT_NEAR(DTMAX, DT1, 1e-15);
    EXPECT_NEAR(bostra::cwrksp.WRKSP(mesh.row(1)), 0.5, 1e-14);
    EXPECT_NEAR(bostra::cwrksp.WRKSP(mesh.row(2)), 0.5 * DT1 / DT2, 1e-14);
    // The gradient lies along x: the streamline length is the element's width 1, so the weight
    // of the element's last point (xi = eta = 1/sqrt(3)) is ASUPG/(u + c), shown over DTMAX/2.
    for (int e : {1, 2}) {
        const double x = (e - 1) + (1 + s3) / 2;
        EXPECT_NEAR(bostra::cwrksp.WRKSP(8000 + mesh.row(e)), 2 / (0.5 + c(x)) / (DTMAX / 2), 1e-12) << e;
    }
}

// ---- The solvers of the step ----

// The iterative step on an order-1 mesh with hanging vertices: the real generator makes the
// subdomains, GMRES over the block-Jacobi sweep converges, and the new state is the frontal
// step's to the accuracy asked.
TEST_F(FlowStep, IterativeStepMatchesTheFrontalStep) {
    std::array<std::vector<double>, 2> change;
    for (int ISOLVER : {1, 2}) {
        SCOPED_TRACE(ISOLVER);
        SetUp();
        test::Project p("case1", "K2=2\nL2=2\nIWS=0\n");
        bostra::cbuff31.LENBUF = 100000;
        auto mesh = test::BostraMesh::rectangle(2, 2, {0, 0});
        mesh.hand_over();
        ASSERT_TRUE(mesh.split4(1));
        ASSERT_TRUE(mesh.split4(mesh.active().front()));
        set_vertex_state([](double x, double y) {
            return test::conservative(1 + 0.2 * std::exp(-4 * ((x - 1) * (x - 1) + (y - 1) * (y - 1))), 0.8, 0.1, 1.5);
        });
        rt::TerminalRedirect term;
        steps(1, ISOLVER);
        for (const Location& l : locations())
            for (int k = 1; k <= 4; ++k)
                change[static_cast<std::size_t>(ISOLVER - 1)].push_back(cunew.UNEW(l.L, k) - cuold.UOLD(l.L, k));
        if (ISOLVER == 2) {
            EXPECT_TRUE(test::in_order(term.output(), {" STEP2, GENERATE COARSE GRID:  K2,L2=1,2,4...",
                                                       " CALL SUBMESH5...", " CALLING GMRES...IFGS= 1",
                                                       " ICONV  = 1\n"}))
                << term.output();
        }
        rt::units().close(bostra::kSubdomainUnit);
        rt::units().close(bostra::kFactorUnit);
    }
    EXPECT_LT(test::rel_diff(change[1], change[0]), 1e-6);
}

// Both solvers take the step's state from the arrays step2 is handed and write the new state
// into its UNEW: a step on arrays of the caller's own gives what the same step gives on cuold
// and cunew, and leaves those two (holding another state meanwhile) as they were.
TEST_F(FlowStep, StepSolvesIntoTheArraysItIsHanded) {
    test::Project p("case1", "K2=2\nL2=2\nIWS=0\n");
    const auto bump = [](double x, double y) {
        return test::conservative(1 + 0.2 * std::exp(-4 * ((x - 1) * (x - 1) + (y - 1) * (y - 1))), 0.8, 0.1, 1.5);
    };
    const auto other = [](double x, double y) { return test::conservative(1.3 + 0.1 * x, 0.5, 0.2 * y, 1.2); };
    const long words = static_cast<long>(bostra::kMaxDofs) * 4;
    for (int ISOLVER : {1, 2}) {
        SCOPED_TRACE(ISOLVER);
        SetUp();
        bostra::cbuff31.LENBUF = 100000;
        auto mesh = test::BostraMesh::rectangle(2, 2, {0, 0});
        mesh.hand_over();
        ASSERT_TRUE(mesh.split4(1));
        ASSERT_TRUE(mesh.split4(mesh.active().front()));
        set_vertex_state(bump);
        std::vector<double> own_old(cuold.UOLD.data(), cuold.UOLD.data() + words);
        std::vector<double> own_new(cunew.UNEW.data(), cunew.UNEW.data() + words);
        rt::TerminalRedirect term;
        steps(1, ISOLVER);
        std::vector<double> expected;
        for (const Location& l : locations())
            for (int k = 1; k <= 4; ++k) expected.push_back(cunew.UNEW(l.L, k));

        // The same step again on the caller's arrays, with another state in the blocks.
        bostra::ctime_.TIME = 0;
        set_vertex_state(other);
        const std::vector<double> old_block(cuold.UOLD.data(), cuold.UOLD.data() + words);
        const std::vector<double> new_block(cunew.UNEW.data(), cunew.UNEW.data() + words);
        const rt::fmat<double> UOLD(own_old.data(), bostra::kMaxDofs, 4), UNEW(own_new.data(), bostra::kMaxDofs, 4);
        bostra::step2(UOLD, UNEW, ISOLVER, 1e-8);
        std::vector<double> got;
        for (const Location& l : locations())
            for (int k = 1; k <= 4; ++k) got.push_back(UNEW(l.L, k));
        EXPECT_LT(test::rel_diff(got, expected), 1e-12);
        EXPECT_TRUE(std::equal(old_block.begin(), old_block.end(), cuold.UOLD.data()));
        EXPECT_TRUE(std::equal(new_block.begin(), new_block.end(), cunew.UNEW.data()));
        rt::units().close(bostra::kSubdomainUnit);
        rt::units().close(bostra::kFactorUnit);
    }
}

// The subdomains are made on the first iterative step, again only when the mesh changed since,
// and never for the frontal solver; every iterative step solves with GMRES to GMRESEPS.
TEST_F(FlowStep, SubdomainsAreMadeOnTheFirstIterativeStepAndWhenStale) {
    test::Project p("case1", "K2=2\nL2=4\nK2=1\nL2=2\n");
    auto mesh = test::BostraMesh::rectangle(2, 1, {0, 0});
    mesh.hand_over();
    const Vec4 U0 = free_stream();
    set_vertex_state([&U0](double, double) { return U0; });
    std::vector<std::pair<int, int>> made;
    int asked = 0, solves = 0;
    bool stale = false;
    auto& fs = bostra::flow_services();
    fs.submesh0 = [&made](int K2, int L2) { made.emplace_back(K2, L2); };
    fs.subdomains_stale = [&asked, &stale] {
        ++asked;
        return stale;
    };
    fs.solve2 = [&solves](int IACCEL, int IFGS, int MAXIT, double EPS, int IPRINT, rt::fmat<const double>,
                          rt::fmat<double>, double&, int&, int&, int&) {
        ++solves;
        EXPECT_EQ(IACCEL, 2);
        EXPECT_EQ(IFGS, 1);
        EXPECT_EQ(MAXIT, 20);
        EXPECT_EQ(EPS, 1e-8);
        EXPECT_EQ(IPRINT, 1);
    };
    rt::TerminalRedirect term;
    steps(2, 1);  // the frontal solver asks nothing
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(asked, 0);
    steps(2, 2);  // made once, then current
    EXPECT_EQ(made, (std::vector<std::pair<int, int>>{{2, 4}}));
    EXPECT_EQ(asked, 1);
    steps(1, 1);
    EXPECT_EQ(asked, 1);
    stale = true;  // a refinement in between
    steps(1, 2);
    EXPECT_EQ(made, (std::vector<std::pair<int, int>>{{2, 4}, {1, 2}}));
    EXPECT_EQ(solves, 3);
    EXPECT_EQ(bostra::cstep2.ISTEPS, 6);
}

// The flow matrices are not symmetric: the step solves them in full whatever the problem's
// symmetry flag says.
TEST_F(FlowStep, FrontalStepIgnoresTheSymmetryFlag) {
    test::Project p;
    std::array<std::vector<double>, 2> result;
    for (int ISYM : {1, 2}) {
        SCOPED_TRACE(ISYM);
        SetUp();
        auto mesh = test::BostraMesh::rectangle(2, 2, {2, 2});
        mesh.hand_over();
        ASSERT_TRUE(mesh.split4(1));
        bostra::csymet.ISYM = ISYM;
        set_vertex_state([](double x, double y) {
            return test::conservative(1 + 0.2 * std::exp(-4 * ((x - 1) * (x - 1) + (y - 1) * (y - 1))), 0.8, 0.1, 1.5);
        });
        rt::TerminalRedirect term;
        steps(1);
        for (const Location& l : locations())
            for (int k = 1; k <= 4; ++k) result[static_cast<std::size_t>(ISYM - 1)].push_back(cunew.UNEW(l.L, k));
        EXPECT_EQ(bostra::csymet.ISYM, ISYM);
    }
    EXPECT_EQ(result[0], result[1]);
}

// ---- The skin-friction monitor ----

// The monitor's value from the exact state and derivatives at a wall point.
double skin_friction(const Vec4& U, const Vec4& UX, const Vec4& UY) {
    const double T = bostra::temperature(rt::fvec<const double>(U.data(), 4));
    double RMU = 0, RLAM = 0;
    bostra::getvisc(T, RMU, RLAM);
    double TXX = 0, TYY = 0, TXY = 0;
    bostra::stresses(rt::fvec<const double>(U.data(), 4), rt::fvec<const double>(UX.data(), 4),
                     rt::fvec<const double>(UY.data(), 4), RLAM, RMU, TXX, TYY, TXY);
    const double c = 0.4067366421222687, s = -0.9135454893112183;
    const double t1 = TXX * c + TXY * s, t2 = TXY * c + TYY * s;
    return -2 * (-s * t1 + c * t2);
}

// On a wall element of order 2 beyond x = 1.44 the monitor evaluates the element's whole
// expansion (a biquadratic state, exact in the element); a wall before x = 1.44 counts for
// nothing, and the change is against the previous call.
TEST_F(FlowStep, TestconsEvaluatesTheWallElementsFullExpansion) {
    test::LibraryBubbles library;
    flow(0.5, 10);
    // The conservative state and its derivatives, biquadratic in the builder's (x, y).
    const auto state = [](double x, double y, Vec4& U, Vec4& UX, Vec4& UY) {
        U = {1.2 + 0.1 * x - 0.05 * y + 0.03 * x * y, 0.8 + 2 * y - 0.2 * y * y + 0.1 * x * x - 0.05 * x * x * y,
             0.05 * x - 0.1 * y + 0.04 * x * y, 3 + 0.2 * x + 0.1 * y * y};
        UX = {0.1 + 0.03 * y, 0.2 * x - 0.1 * x * y, 0.05 + 0.04 * y, 0.2};
        UY = {-0.05 + 0.03 * x, 2 - 0.4 * y - 0.05 * x * x, -0.1 + 0.04 * x, 0.2 * y};
    };
    for (double shift : {1.0, 0.0}) {
        SCOPED_TRACE(shift);
        auto mesh = test::BostraMesh::rectangle(2, 1, {2, 2}, {2, 1, 1, 1});
        mesh.hand_over(test::maps::affine(1, 0, 0, 1, shift, 0));
        for (int k = 1; k <= 4; ++k)
            test::set_field(mesh, unew().col(k), [&state, k](double x, double y) {
                Vec4 U, UX, UY;
                state(x, y, U, UX, UY);
                return U[static_cast<std::size_t>(k - 1)];
            });
        Vec4 U, UX, UY;
        state(1.5, 0, U, UX, UY);  // the middle of the bottom side of element 2
        const double want = shift > 0 ? skin_friction(U, UX, UY) : 0;
        if (shift > 0) {
            ASSERT_GT(want, 0.01);
        }
        bostra::ctestcons.STRESSMAX = 0.125;
        double DIFFSTRESS = 0, STRESSMAX = 0;
        bostra::testcons(unew(), DIFFSTRESS, STRESSMAX);
        EXPECT_NEAR(STRESSMAX, want, 1e-13 * std::max(1.0, want));
        EXPECT_EQ(DIFFSTRESS, STRESSMAX - 0.125);
        EXPECT_EQ(bostra::ctestcons.STRESSMAX, STRESSMAX);
        SetUp();
        flow(0.5, 10);
    }
}

// ---- What the flow conserves ----

// The integral of every component of UNEW over the mesh (the elements' own expansions, with a
// Gauss rule exact for them on straight-sided elements).
Vec4 integrals() {
    Vec4 sum{};
    std::vector<double> t, w;
    test::gauss_rule(6, t, w);
    int NEL = 0;
    for (int n = 1; n <= bostra::cdata.NRELEM; ++n) {
        NEL = bostra::nelcon(NEL);
        rt::Arr2<double, 2, 9> XNOD;
        bostra::nodcor(NEL, XNOD.view());
        const auto IDG = test::own_orders(NEL);
        rt::Arr2<double, bostra::kMaxElementDofs, 4> UE;
        rt::Arr1<int, 9> LOC;
        int NDOF = 0;
        for (int k = 1; k <= 4; ++k) bostra::solelm(NEL, NDOF, LOC.view(), UE.view().col(k), std::as_const(cunew.UNEW).view().col(k));
        for (std::size_t a = 0; a < t.size(); ++a)
            for (std::size_t b = 0; b < t.size(); ++b) {
                rt::Arr1<double, bostra::kMaxElementDofs> PHI;
                bostra::shape2(rt::fvec<const int>(IDG.data(), 9), t[a], t[b], PHI.view());
                double XXI, XETA, YXI, YETA, X, Y, XIX, XIY, ETAX, ETAY, DETJ;
                bostra::bjcbian(std::as_const(XNOD).view(), t[a], t[b], XXI, XETA, YXI, YETA, X, Y, XIX, XIY, ETAX, ETAY,
                                DETJ);
                for (int k = 1; k <= 4; ++k) {
                    double v = 0;
                    for (int i = 1; i <= NDOF; ++i) v += PHI(i) * UE(i, k);
                    sum[static_cast<std::size_t>(k - 1)] += w[a] * w[b] * std::fabs(DETJ) * v;
                }
            }
    }
    return sum;
}

// A closed box of slip walls with a pressure bump at rest: mass and energy stay constant to
// round-off, with a weak wall penalty as with a strong one (the normal velocity the penalty
// leaves carries nothing through the wall).
TEST_F(FlowStep, ClosedBoxKeepsMassAndEnergy) {
    test::LibraryBubbles library;
    std::vector<double> drift;
    for (double EPSPENAL : {1e-3, 1e-5}) {
        SetUp();
        flow(0.5, 1e8, 0.5, 0.5, 0.05);
        bostra::cpenal.EPSPENAL = EPSPENAL;
        test::Project p;
        auto mesh = test::BostraMesh::rectangle(3, 3, {2, 2}, {3, 3, 3, 3});
        mesh.hand_over(test::maps::stretched(1.0 / 3, 1.0 / 3));
        ASSERT_TRUE(mesh.split4(5));
        const double p0 = 1 / (test::kGamma * 0.25);
        set_vertex_state([p0](double x, double y) {
            const double r2 = (x - 0.4) * (x - 0.4) + (y - 0.55) * (y - 0.55);
            return test::conservative(1 + 0.1 * std::exp(-2 * r2), 0, 0, p0 * (1 + 0.2 * std::exp(-2 * r2)));
        });
        const Vec4 before = integrals();
        rt::TerminalRedirect term;
        steps(8);
        const Vec4 after = integrals();
        const double d = std::max(std::fabs(after[0] - before[0]) / before[0], std::fabs(after[3] - before[3]) / before[3]);
        drift.push_back(d);
    }
    for (double d : drift) EXPECT_LT(d, 1e-13);
}

// A channel of slip walls with open ends at the free stream: mass, x-momentum and energy stay
// constant while a disturbance in the middle has not reached the ends (the implicit step
// spreads a change over the whole mesh, decaying by element; the ends lie eight elements away).
TEST_F(FlowStep, ChannelKeepsMassMomentumAndEnergyWhileTheEndsSeeTheFreeStream) {
    test::LibraryBubbles library;
    flow(0.5, 1e8, 0.5, 0.5, 0.02);
    bostra::cpenal.EPSPENAL = 1e-6;
    test::Project p;
    auto mesh = test::BostraMesh::rectangle(16, 2, {2, 2}, {3, 1, 3, 1});
    mesh.hand_over(test::maps::stretched(0.5, 0.5));
    ASSERT_TRUE(mesh.split4(8));
    const Vec4 U0 = free_stream();
    set_vertex_state([&U0](double x, double y) {
        const double b = 0.1 * std::exp(-40 * ((x - 4) * (x - 4) + (y - 0.5) * (y - 0.5)));
        Vec4 U = U0;
        U[0] += b;
        U[3] += 2 * b;
        return U;
    });
    const Vec4 before = integrals();
    rt::TerminalRedirect term;
    steps(5);
    const Vec4 after = integrals();
    for (std::size_t k : {0u, 1u, 3u}) EXPECT_LT(std::fabs(after[k] - before[k]) / before[k], 1e-8) << k;
}

// The vertex values of UNEW by node place.
std::vector<std::pair<std::array<double, 2>, Vec4>> vertex_values() {
    std::vector<std::pair<std::array<double, 2>, Vec4>> out;
    for (const Location& l : locations())
        if (l.vertex) out.push_back({{l.x, l.y}, {cunew.UNEW(l.L, 1), cunew.UNEW(l.L, 2), cunew.UNEW(l.L, 3), cunew.UNEW(l.L, 4)}});
    return out;
}

// A viscous set-up mirror-symmetric about y = 1 (hanging nodes on both sides) stays mirrored:
// density, x-momentum and energy even, y-momentum odd.
TEST_F(FlowStep, MirrorSymmetricFlowStaysMirrored) {
    test::LibraryBubbles library;
    flow(0.5, 300, 0.5, 0.5, 0.02);
    test::Project p;
    auto mesh = test::BostraMesh::rectangle(3, 2, {2, 2}, {1, 1, 1, 1});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split4(2));
    ASSERT_TRUE(mesh.split4(5));
    const Vec4 U0 = free_stream();
    set_vertex_state([&U0](double x, double y) {
        const double b = 0.2 * std::exp(-3 * ((x - 1.2) * (x - 1.2) + (y - 1) * (y - 1)));
        return test::conservative(1 + b, 1, 0.3 * (y - 1) * b, (U0[3] - 0.5) * (test::kGamma - 1) * (1 + b));
    });
    rt::TerminalRedirect term;
    steps(4);
    const auto v = vertex_values();
    double worst = 0;
    int pairs = 0;
    for (const auto& [p1, a] : v)
        for (const auto& [p2, b] : v) {
            if (p1[0] != p2[0] || p1[1] != 2 - p2[1]) continue;
            ++pairs;
            for (std::size_t k = 0; k < 4; ++k) worst = std::max(worst, std::fabs(a[k] - (k == 2 ? -b[k] : b[k])));
        }
    EXPECT_EQ(pairs, 17);
    EXPECT_LT(worst, 2e-13);
}

// A state of x alone between slip walls keeps v = 0 and stays independent of y, up to the
// wall penalty's level (the slip condition is a penalty of 1/EPSPENAL on the normal momentum).
TEST_F(FlowStep, StateOfXAloneStaysIndependentOfY) {
    test::LibraryBubbles library;
    for (double EPSPENAL : {1e-6, 1e-8}) {
        SCOPED_TRACE(EPSPENAL);
        SetUp();
        flow(0.5, 1e8, 0.5, 0.5, 0.02);
        bostra::cpenal.EPSPENAL = EPSPENAL;
        test::Project p;
        auto mesh = test::BostraMesh::rectangle(4, 2, {2, 2}, {3, 1, 3, 1});
        mesh.hand_over(test::maps::stretched(0.5, 0.5));
        const Vec4 U0 = free_stream();
        set_vertex_state([&U0](double x, double) {
            const double b = 0.1 * std::exp(-10 * (x - 1) * (x - 1));
            return test::conservative(1 + b, 1, 0, (U0[3] - 0.5) * (test::kGamma - 1) * (1 + 2 * b));
        });
        rt::TerminalRedirect term;
        steps(4);
        const auto v = vertex_values();
        double worst = 0, vmax = 0, change = 0;
        for (const auto& [p1, a] : v) {
            vmax = std::max(vmax, std::fabs(a[2]));
            change = std::max(change, std::fabs(a[0] - 1 - 0.1 * std::exp(-10 * (p1[0] - 1) * (p1[0] - 1))));
            for (const auto& [p2, b] : v)
                if (p1[0] == p2[0])
                    for (std::size_t k = 0; k < 4; ++k) worst = std::max(worst, std::fabs(a[k] - b[k]));
        }
        EXPECT_GT(change, 1e-3);  // the flow did move
        EXPECT_LT(vmax, 5e-4 * EPSPENAL);
        EXPECT_LT(worst, 2e-3 * EPSPENAL);
    }
}

}  // namespace step_test
