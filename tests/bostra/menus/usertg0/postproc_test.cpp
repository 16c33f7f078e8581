// postproc: the step constants of the adaptation step, and nothing else touched.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/menus/usertg0/flow_tools.hpp"
#include "bostra/menus/usertg0/usertg0.hpp"
#include "runtime/units.hpp"
#include "bostra/flow/usertg1/post_blocks.hpp"
#include "support/flow_tools_fixture.hpp"
#include "bostra/iterative/bjacobi/bjacobi_fixture.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/flow/elem/coeff_services.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "support/dense_ref.hpp"
#include "support/text_search.hpp"

namespace postproc_test {

struct PostprocCase {
    double DT, BETA, ALPHA;
};

// Stale constants of an earlier step are replaced by those of DT, BETA and ALPHA; the arrays
// handed over keep every value and nothing is asked or written. The flow services hold the
// same routine once installed.
TEST(Postproc, RefreshesTheStepConstantsAndLeavesTheArrays) {
    constexpr int LDIM = 6;
    for (const bool through_services : {false, true}) {
        // The first case gives DTSTEP 0.3, DTBETA 0.18, DTBETA1 0.12, DTSQ2 0.045, TGA 0.0315 and
        // TGA1 0.0135. The last one sits at the ends of the weights: BETA = 1 makes DTBETA1 zero
        // and ALPHA = 0 makes TGA zero, so that TGA1 is the whole DTSQ2.
        for (const PostprocCase c : {PostprocCase{0.3, 0.6, 0.7}, PostprocCase{1.0 / 3, 0.5, 0.5},
                                     PostprocCase{2.5e-3, 1.0, 0.0}}) {
            SCOPED_TRACE(testing::Message() << through_services << " " << c.DT << " " << c.BETA << " " << c.ALPHA);
            bostra::ctime_ = {};
            bostra::ctime_.TIME = 7;
            bostra::ctime_.DT = c.DT;
            bostra::ctime_.DTSQ2 = 99;
            // The inputs are BETA and 1 - BETA; 99 marks the constants to be replaced. No case
            // yields 99, so a constant left stale fails its check below.
            bostra::ctime2 = {99, c.BETA, 1 - c.BETA, 99, 99};
            bostra::ctgal2 = {c.ALPHA, 99, 99};

            std::vector<double> old_store(LDIM * 4), new_store(LDIM * 4), post(40);
            for (std::size_t i = 0; i < old_store.size(); ++i) old_store[i] = 1.5 + i, new_store[i] = -2.25 * i;
            for (std::size_t i = 0; i < post.size(); ++i) post[i] = 0.125 * i - 1;
            const auto old_copy = old_store, new_copy = new_store, post_copy = post;
            // Views onto the vectors, not copies: a write by postproc through them would show in
            // the comparisons with the copies taken just before.
            rt::fmat<double> UOLD(old_store.data(), LDIM, 4), UNEW(new_store.data(), LDIM, 4);
            rt::fvec<double> POST(post.data(), static_cast<long>(post.size()));

            rt::TerminalRedirect term;
            if (through_services) {
                // Emptied first, so that the routine called is the one the installation puts there
                // and not a fake left by another test.
                bostra::flow_services() = {};
                bostra::install_usertg0_services();
                bostra::flow_services().postproc(UOLD, UNEW, POST);
            } else {
                bostra::postproc(UOLD, UNEW, POST);
            }
            EXPECT_EQ(term.output(), "");

            const double DTSQ2 = c.DT * c.DT / 2;
            EXPECT_DOUBLE_EQ(bostra::ctime2.DTSTEP, c.DT);
            EXPECT_DOUBLE_EQ(bostra::ctime2.DTBETA, c.DT * c.BETA);
            EXPECT_DOUBLE_EQ(bostra::ctime2.DTBETA1, c.DT * (1 - c.BETA));
            EXPECT_DOUBLE_EQ(bostra::ctime_.DTSQ2, DTSQ2);
            EXPECT_DOUBLE_EQ(bostra::ctgal2.TGA, DTSQ2 * c.ALPHA);
            EXPECT_DOUBLE_EQ(bostra::ctgal2.TGA1, DTSQ2 * (1 - c.ALPHA));
            EXPECT_EQ(bostra::ctime_.TIME, 7);
            EXPECT_EQ(bostra::ctime_.DT, c.DT);
            EXPECT_EQ(old_store, old_copy);
            EXPECT_EQ(new_store, new_copy);
            EXPECT_EQ(post, post_copy);
        }
    }
}

}  // namespace postproc_test

namespace postproc_step_test {

// The projections as a fake solver writes them: the vertex values of the gradients of
// f = A x^2 + C y^2 (columns 1, 2) and g = P x^2 + Q y^2 (columns 3, 4), so that on unit squares
// the direction ratios are C^2/A^2 and Q^2/P^2.
struct Projection {
    double A, C, P, Q;
};

// Fixture that replaces the grid, the solver and the display by recorders. The fake solver takes
// its answers from projections in order, with solves as both the count and the index, so a case
// has to fill projections and zero solves before it runs the step.
struct PostprocStep : test::FlowToolTest {
    std::vector<Projection> projections;
    std::vector<std::pair<int, int>> grids;
    std::vector<std::string> displays;
    int solves = 0;
    void SetUp() override {
        test::FlowToolTest::SetUp();
        auto& fs = bostra::flow_services();
        fs.submesh0 = [this](int K2, int L2) { grids.emplace_back(K2, L2); };
        fs.solve2 = [this](int IACCEL, int IFGS, int MAXIT, double EPS, int IPRINT, rt::fmat<const double>,
                           rt::fmat<double>, double&, int&, int&, int&) {
            EXPECT_EQ(IACCEL, 2);
            EXPECT_EQ(IFGS, 1);
            EXPECT_EQ(MAXIT, 20);
            EXPECT_EQ(EPS, 1.000000013351432e-10);
            EXPECT_EQ(IPRINT, 1);
            EXPECT_EQ(bostra::ceqsys.NREQNS, 4);
            // Read before solves is advanced below, so it still is the index of this pass: 0 for
            // the first projection (ICONTROL 2), 1 for the second (ICONTROL 3).
            EXPECT_EQ(bostra::control.ICONTROL, solves == 0 ? 2 : 3);
            // at() throws on a third solve, as a case supplies two projections.
            const Projection p = projections.at(static_cast<std::size_t>(solves++));
            for (int NEL : test::flow_actives())
                for (int j = 1; j <= 4; ++j) {
                    // An entry of nick holds the node number times 100 plus the order, so the
                    // division leaves the node. NADRES then gives its row in UNEW. A vertex shared
                    // by two elements is written twice with the same values, as they depend on its
                    // coordinates alone.
                    const int node = bostra::celem.nick(j, test::flow_row(NEL)) / 100;
                    const int L = bostra::cnode.NADRES(node);
                    const double x = bostra::cnode.XNODE(1, node), y = bostra::cnode.XNODE(2, node);
                    // With {1, 2, 1, 3} the vertex at (2, 1) receives 4, 4, 4, 6. The gradients
                    // are linear in x or y, so the vertex values describe them exactly on bilinear
                    // elements.
                    bostra::cunew.UNEW(L, 1) = 2 * p.A * x;
                    bostra::cunew.UNEW(L, 2) = 2 * p.C * y;
                    bostra::cunew.UNEW(L, 3) = 2 * p.P * x;
                    bostra::cunew.UNEW(L, 4) = 2 * p.Q * y;
                }
        };
        fs.diserr = [this](rt::fvec<const double> W) {
            // Compares addresses: the display must be handed the indicator block itself, not a
            // copy with equal values.
            displays.push_back(W.data() == bostra::cpost.POST.view().data() ? "cpost" : "?");
        };
    }
};

// With the step switched on: the coarse grid, the two projections and displays in order, the
// ratios combined over both passes into ln(VAL)/1.386 (0 where the fields disagree, or where the
// second pass turns the first's direction), UNEW the flow state again on return, and a display
// only for the answer 1.
TEST_F(PostprocStep, TheTwoPassesCombineTheirRatios) {
    struct Case {
        const char* what;
        Projection first, second;
        double want;  // ln of the combined ratio
    };
    // The value of 1.386 in single precision, not the true logarithm of 4 (1.38629...). A ratio of
    // 4 therefore gives about 1.00021 and not 1, a difference far above the 1e-12 allowed below.
    const double ln4 = 1.3860000371932983;
    // In "agree" the ratios are 4 and 9, then 16 and 6.25, and 4 is expected: the one nearest 1
    // over both passes. In "agree below 1" they are 1/4 and 1/9, then 1/6.25 and 1/4, which gives
    // 1/4. A disagreement is 4 against 1/9 within one pass; "turned" has 4 and 9 followed by 1/4
    // and 1/9.
    for (const Case& c : {Case{"agree", {1, 2, 1, 3}, {1, 4, 1, 2.5}, std::log(4.0) / ln4},
                          Case{"agree below 1", {2, 1, 3, 1}, {2.5, 1, 2, 1}, std::log(1 / 4.0) / ln4},
                          Case{"first pass disagrees", {1, 2, 3, 1}, {1, 4, 1, 2.5}, 0},
                          Case{"second pass disagrees", {1, 2, 1, 3}, {1, 4, 3, 1}, 0},
                          Case{"turned", {1, 2, 1, 3}, {2, 1, 3, 1}, 0}}) {
        SCOPED_TRACE(c.what);
        linear(2, 1, {1, 1, 1, 1});
        test::set_flow([](double x, double y) { return test::conservative(1 + 0.1 * x, 0.3, 0.1 * y, 0.8); });
        // Copied before the step runs, because the projections overwrite UNEW and the flow state
        // has to be compared with something afterwards.
        const auto flow = bostra::cunew;
        bostra::cpost = {};
        // A marker beyond the two elements of the mesh: entries 1 and 2 must be replaced, while
        // entry 3 is checked to be still -9.
        for (int i = 1; i <= 10; ++i) bostra::cpost.POST(i) = -9;
        projections = {c.first, c.second};
        solves = 0;
        grids.clear();
        displays.clear();
        bostra::cpostproc.ISTEP = 1;
        bostra::cindrun = {};
        // K2 and L2 answer the coarse grid question and reach submesh0 as (2, 4). Of the four IWS
        // answers just one is 1, hence the single entry expected in displays.
        const auto r = run("K2=2\nL2=4\nIWS=2\nIWS=1\nIWS=0\nIWS=3\n", [] {
            bostra::postproc(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::cpost.POST.view());
        });
        ASSERT_EQ(r.status, -1) << r.terminal;
        EXPECT_TRUE(test::in_order(
            r.terminal, {" STEP2, GENERATE COARSE GRID:  K2,L2=1,2,4...\n", " LOOK AT UNEW, ICASE=5,9,10,11\n",
                         " ***********************\n", " COMPUTING INDICATORS...\n", " DIRIND BASED ON 1/2 DERIVATIVES",
                         " DISPLAY INDICATORS, IWS= ?\n", " DISPLAY INDICATORS, IWS= ?\n",
                         " LOOK AT UNEW, ICASE=5,9,10,11\n", " COMPUTING INDICATORS...\n",
                         " DISPLAY INDICATORS, IWS= ?\n"}));
        EXPECT_EQ(grids, (std::vector<std::pair<int, int>>{{2, 4}}));
        EXPECT_EQ(solves, 2);
        EXPECT_EQ(displays, (std::vector<std::string>{"cpost"}));
        EXPECT_EQ(calls, (std::vector<std::string>{"postldem", "postldem"}));
        // Both elements expect the same value, since the ratios depend on the coefficients of the
        // projection and not on the place of the unit square.
        for (int NEL : {1, 2}) EXPECT_NEAR(bostra::cpost.POST(NEL), c.want, 1e-12) << NEL;
        EXPECT_EQ(bostra::cpost.POST(3), -9);
        // Compared exactly: the flow state has to come back bit for bit, not within a tolerance.
        for (int L = 1; L <= 40; ++L)
            for (int k = 1; k <= 4; ++k) ASSERT_EQ(bostra::cunew.UNEW(L, k), flow.UNEW(L, k)) << L << " " << k;
        // ICONTROL is not put back on return; it stays at the value of the second pass.
        EXPECT_EQ(bostra::control.ICONTROL, 3);
        EXPECT_EQ(bostra::ceqsys.NREQNS, 4);
    }
}

}  // namespace postproc_step_test

namespace postproc_solve_test {

// The first projection of the step with the iterative solver on the flow problem's projection
// coefficients: the vertex values of UNEW are the L2 projections of m_x, m_y, n_x, n_y of the
// bilinear state, the solution of the mass-matrix system assembled here by a 3 x 3 Gauss rule
// and solved densely.
TEST(PostprocSolve, TheFirstProjectionIsTheMassMatrixSolution) {
    test::reset_bjacobi(200000);
    test::Project proj("case1", "");
    {
        // The redirect ends with this block, so nothing written here can mix with the terminal
        // text checked after the step.
        rt::TerminalRedirect quiet;
        bostra::cnst();
    }
    bostra::cindrun = {};
    bostra::cpostproc = {};
    bostra::cdec = {};
    bostra::cdec.IDEC = 1;
    bostra::coeff_services() = {};
    bostra::install_elem_services();
    bostra::install_flow_problem();
    test::set_gas(0.5, 1.0e8);
    bostra::ctime_ = {};
    bostra::ctime_.DT = 0.02;
    bostra::ctime2 = {0, 0.5, 0.5, 0, 0};
    bostra::ctgal2 = {0.5, 0, 0};
    bostra::control = {1};
    bostra::ceqsys.NREQNS = 4;
    bostra::ceqsys.MAXNREQNS = 4;
    // Order zero on sides and interiors leaves the vertices as the only unknowns: nine for the 2 x
    // 2 mesh, the size of the dense reference system.
    auto mesh = test::BostraMesh::rectangle(2, 2, {.side = 0, .interior = 0}, {1, 1, 1, 1});
    mesh.hand_over();

    auto mf = [](double x, double y) { return 0.3 * x * y + 0.2 * x * x; };
    auto nf = [](double x, double y) { return 0.1 * x - 0.4 * y * y + 0.05 * x * y; };
    // The two functions go into columns 2 and 3, whose gradients are projected; columns 1 and 4
    // are plain constants. The quadratic terms are not bilinear, so the state agrees with the
    // functions at the vertices but not between them.
    test::set_flow([&](double x, double y) { return std::array<double, 4>{1, mf(x, y), nf(x, y), 5}; });
    const auto flow = bostra::cunew;

    std::vector<std::array<double, 4>> projected;  // at the nine vertices, row by row
    auto& fs = bostra::flow_services();
    // The step calls this while UNEW holds a projection, which is gone once the flow state is
    // restored, so the values must be taken here. The early return keeps those of the first pass
    // when the second pass calls again.
    fs.postldem = [&](rt::fmat<double>, rt::fmat<double> U) {
        if (!projected.empty()) return;
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) {
                const int L = bostra::cnode.NADRES(mesh.vertex_node(i, j));
                projected.push_back({U(L, 1), U(L, 2), U(L, 3), U(L, 4)});
            }
    };
    fs.diserr = [](rt::fvec<const double>) {};
    bostra::cpostproc.ISTEP = 1;
    rt::TerminalRedirect term("K2=1\nL2=1\nIWS=0\nIWS=1\nIWS=0\nIWS=0\n");
    const int status = test::stop_status(
        [] { bostra::postproc(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::cpost.POST.view()); });
    // Closed ahead of the ASSERT, which leaves the test at once when it fails.
    rt::units().close(bostra::kSubdomainUnit);
    rt::units().close(bostra::kFactorUnit);
    ASSERT_EQ(status, -1) << term.output();
    EXPECT_TRUE(test::in_order(term.output(), {" CALLING GMRES...IFGS= 1\n", " ICONV  = 1\n"})) << term.output();
    // Stops here if the hook was not reached, as the comparison below indexes nine rows.
    ASSERT_EQ(projected.size(), 9u);

    // The reference: vertex (i, j) is unknown 3 j + i.
    const double gp[3] = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)}, gw[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
    std::vector<double> M(9 * 9, 0.0);
    std::vector<std::vector<double>> b(4, std::vector<double>(9, 0.0));
    for (int ey = 0; ey < 2; ++ey)
        for (int ex = 0; ex < 2; ++ex)
            for (int qx = 0; qx < 3; ++qx)
                for (int qy = 0; qy < 3; ++qy) {
                    // The elements are unit squares, so neither the weights nor the derivatives
                    // need a scale factor. Three points integrate exactly up to degree 5 in each
                    // direction, and the products here reach degree 2, so the reference carries
                    // rounding error only.
                    const double s = gp[qx], t = gp[qy], w = gw[qx] * gw[qy];
                    double phi[4], dx[4], dy[4], idx[4];
                    double g[4] = {0, 0, 0, 0};
                    for (int v = 0; v < 4; ++v) {
                        // v counts the corners as (0,0), (1,0), (0,1), (1,1), with a the step in x
                        // and c the step in y.
                        const int a = v % 2, c = v / 2;
                        const double fs_ = a ? s : 1 - s, ft = c ? t : 1 - t;
                        phi[v] = fs_ * ft;
                        dx[v] = (a ? 1 : -1) * ft;
                        dy[v] = fs_ * (c ? 1 : -1);
                        // For example, element ex = 1, ey = 0 with v = 2 gives 3 * 1 + 1 + 0 = 4,
                        // the central vertex, which all four elements share.
                        idx[v] = 3 * (ey + c) + ex + a;
                        const double X = ex + a, Y = ey + c;
                        // The gradient is built from vertex values and shape derivatives, not from
                        // the derivative of mf: the solver sees the bilinear state, and the exact
                        // derivative of the x * x term would give another right-hand side.
                        g[0] += mf(X, Y) * dx[v];
                        g[1] += mf(X, Y) * dy[v];
                        g[2] += nf(X, Y) * dx[v];
                        g[3] += nf(X, Y) * dy[v];
                    }
                    for (int v = 0; v < 4; ++v) {
                        const auto I = static_cast<std::size_t>(idx[v]);
                        // Contributions add up over the elements: a corner of the mesh gets the
                        // diagonal value 1/9 from its one element, the central vertex 4/9 from
                        // four.
                        for (int u = 0; u < 4; ++u) M[I * 9 + static_cast<std::size_t>(idx[u])] += phi[v] * phi[u] * w;
                        for (int k = 0; k < 4; ++k) b[static_cast<std::size_t>(k)][I] += phi[v] * g[k] * w;
                    }
                }
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const auto x = test::dense_solve<double>(
            9, [&](int i, int j) { return M[static_cast<std::size_t>(i * 9 + j)]; }, b[static_cast<std::size_t>(k)]);
        // The step asks its solver for about 1e-10, so the agreement is tested at 1e-8 and not at
        // rounding level. Index n matches because the vertices were stored row by row, as 3 j + i.
        for (std::size_t n = 0; n < 9; ++n) EXPECT_NEAR(projected[n][static_cast<std::size_t>(k)], x[n], 1e-8) << n;
    }
    // The flow state again on return.
    for (int L = 1; L <= 40; ++L)
        for (int k = 1; k <= 4; ++k) ASSERT_EQ(bostra::cunew.UNEW(L, k), flow.UNEW(L, k)) << L << " " << k;
    // The hooks refer to local variables of this test and the tables are global, so they have to
    // be emptied before those variables go out of scope.
    bostra::flow_services() = {};
    bostra::coeff_services() = {};
    bostra::elem_services() = {};
}

}  // namespace postproc_solve_test
