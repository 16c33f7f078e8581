// The block-Jacobi sweep on order-1 meshes of the builder with the test element: the patches
// against the global system the test assembles from the constrained element matrices, the
// sweep against a dense solve of that system, the factor stream in memory and spilled, the
// patch finder's lists and the capacity and staleness stops.
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/dbutil2/node_walk.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bjacobi_fixture.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_patch_system.hpp"
#include "support/bostra_test_element.hpp"
#include "support/dense_ref.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace bjacobi_test {

using bostra::cbjrun;
using bostra::ceqsys;

struct Bjacobi : ::testing::Test {
    void SetUp() override { test::reset_bjacobi(200000); }
    void TearDown() override {
        rt::units().close(bostra::kSubdomainUnit);
        rt::units().close(bostra::kFactorUnit);
        bostra::flow_services() = {};
    }
};

using Global = test::GlobalSystem;
using test::assemble_global;

// An order-1 mesh of 2 x 2 squares refined at random, the test element on it (unsymmetric
// coupling unless SYM), NRQ equations, and its subdomains K2 x L2.
using Problem = test::PatchProblem;

void make_problem(Problem& p, int refinements, unsigned seed, int NRQ, bool sym, int K2, int L2) {
    bostra::csymet.ISYM = sym ? 1 : 2;
    p.elem.mass = 1.0;
    p.elem.stiff = 0.5;
    if (NRQ >= 2) {
        p.elem.coupling[0][1] = 0.3;
        p.elem.coupling[1][0] = sym ? 0.3 : -0.2;
    }
    p.elem.field = [](int t, double x, double y, double& v, double& vx, double& vy) {
        v = std::sin(x + t * y) + 0.5;
        vx = std::cos(x + t * y);
        vy = t * std::cos(x + t * y);
    };
    try {
        test::make_patch_problem(p, refinements, seed, NRQ, K2, L2);
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
}

std::vector<double> vec() { return test::global_vector(); }
rt::fmat<double> mat(std::vector<double>& v) { return test::global_view(v); }
void put(const Global& g, const std::vector<double>& x, std::vector<double>& U) { test::put_unknowns(g, x, U); }
std::vector<double> get(const Global& g, const std::vector<double>& U) { return test::get_unknowns(g, U); }

int sweep(std::vector<double>& U1, std::vector<double>& U2, int IFIRST, int INHOM, int IFGS, int ICOPY = 0,
          int NSWEEP = 1) {
    int ITER = 0, NWRITE = 0;
    bostra::bjacobi(mat(U1), mat(U2), 9, IFIRST, INHOM, ICOPY, IFGS, NSWEEP, 0, bostra::cuold.UOLD.view(),
                    bostra::cunew.UNEW.view(), ITER, NWRITE);
    return NWRITE;
}

double maxabs(const std::vector<double>& x) {
    double m = 0;
    for (double v : x) m = std::max(m, std::fabs(v));
    return m;
}

struct Case {
    int NRQ, K2, L2;
    unsigned seed;
};
const Case kCases[] = {{1, 1, 1, 3}, {2, 2, 2, 5}, {4, 1, 2, 7}, {1, 4, 4, 11}, {2, 1, 4, 13}};

// Every patch row is the global row of its unknown: the active columns in XK, the inactive
// ones in minus XKRHUIJ, the load in RH, and nothing of the row outside the patch.
TEST_F(Bjacobi, PatchRowsAreGlobalRows) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "NREQNS " << c.NRQ << " K2 " << c.K2 << " L2 " << c.L2);
        SetUp();
        test::Project proj("case1", "IWS=0\n");
        Problem p{test::BostraMesh::rectangle(2, 2, {1, 0}), {}};
        make_problem(p, 6, c.seed, c.NRQ, false, c.K2, c.L2);
        if (HasFailure()) return;
        const Global g = assemble_global();
        int IFOUND = 0;
        auto& w = bostra::csolve21;
        bostra::storebj(w.STORAGE, bostra::kBjStorage, w.IKEY, bostra::kBjSlots, w.INEXT, w.ISTART, 0, w.ANEL, 0, 0,
                        IFOUND);
        auto R = std::make_unique<bostra::Subrec>();
        std::set<int> active_nodes;
        int patches = 0;
        for (int e = 1; e <= bostra::cdata.nrelin; ++e) {
            bostra::subrec_get(bostra::kSubdomainUnit, e, *R);
            const bostra::Bjrecord rec{R->IPELSUB, R->NRELSUB, R->LELSUB, R->LSUBNOD, R->IPSUBNOD, R->NRSUBNOD, R->IACTPK};
            for (int n = 1; n <= R->NODTOT; ++n) {
                if (R->IFBOUND(n) < 0 || R->NRSUBNOD(n) <= 0) continue;
                ++patches;
                int NEL = 0;
                bostra::Bjpatch& P = cbjrun.patch;
                bostra::findpat(R->NODTOT, rec, n, NEL, {}, P);
                const int NT = c.NRQ * P.NDOFAC, NI = c.NRQ * P.NDOFIN;
                bostra::asse(P, 9, 27, c.NRQ, NT, NI, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(),
                             bostra::csolve2.XK, bostra::csolve2.RH, w.XKRHUIJ);
                // Patch numbering of the global unknowns.
                std::map<int, int> act, in;
                auto number = [&](const rt::Arr1<int, bostra::kBjMaxNodes>& nodes, int N, int NDOF, std::map<int, int>& m) {
                    int i = 0;
                    for (int cc = 1; cc <= c.NRQ; ++cc)
                        for (int k = 1; k <= N; ++k)
                            for (int L = bostra::cnode.NADRES(nodes(k)); L > 0; L = bostra::cnu.NU(L))
                                m[g.index.at({L, cc})] = ++i;
                    EXPECT_EQ(i, c.NRQ * NDOF);
                };
                number(P.IANOD, P.NRNODAC, P.NDOFAC, act);
                number(P.INNOD, P.NRNODIN, P.NDOFIN, in);
                for (int k = 1; k <= P.NRNODAC; ++k) active_nodes.insert(P.IANOD(k));
                for (const auto& [gr, r] : act) {
                    EXPECT_NEAR(bostra::csolve2.RH(r), g.f[gr], 1e-13);
                    for (int gc = 0; gc < g.n(); ++gc) {
                        double v = 0;
                        if (act.count(gc))
                            v = bostra::csolve2.XK(r + (act.at(gc) - 1) * NT);
                        else if (in.count(gc))
                            v = -w.XKRHUIJ(r + (in.at(gc) - 1) * NT);
                        ASSERT_NEAR(v, g.K[gr][gc], 1e-13) << "patch " << patches << " row " << r;
                    }
                }
            }
        }
        EXPECT_EQ(patches, bostra::subm5.NRCORN);
        // Every unconstrained vertex node is active in some patch.
        int NEL = 0;
        for (int e = 1; e <= bostra::cdata.NRELEM; ++e) {
            NEL = bostra::nelcon(NEL);
            int row = 0;
            bostra::findno(NEL, row);
            for (int k = 1; k <= 4; ++k) {
                const int node = bostra::celem.nick(k, row) / 100;
                if (node > 0) {
                    EXPECT_TRUE(active_nodes.count(node)) << "node " << node;
                }
            }
        }
        TearDown();
    }
}

// The solution of the global system is a fixed point of the affine sweep in both orderings;
// the linear part is linear and maps 0 to 0; a later sweep reading the stored factors equals
// the factorisation sweep bit for bit.
TEST_F(Bjacobi, SolutionIsAFixedPointAndTheLinearPartIsLinear) {
    for (const Case& c : kCases) {
        for (int IFGS : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "NREQNS " << c.NRQ << " K2 " << c.K2 << " L2 " << c.L2 << " IFGS " << IFGS);
            SetUp();
            test::Project proj("case1", "IWS=0\n");
            Problem p{test::BostraMesh::rectangle(2, 2, {1, 0}), {}};
            make_problem(p, 6, c.seed, c.NRQ, false, c.K2, c.L2);
            if (HasFailure()) return;
            const Global g = assemble_global();
            const auto x = test::dense_solve<double>(g.n(), [&](int i, int j) { return g.K[i][j]; }, g.f);
            auto U1 = vec(), U2 = vec();
            put(g, x, U1);
            {
                rt::TerminalRedirect term;
                sweep(U1, U2, 1, 1, IFGS);
            }
            EXPECT_LT(test::rel_diff(get(g, U2), x), 1e-11);
            EXPECT_EQ(cbjrun.NRCORN, bostra::subm5.NRCORN);

            // Linear part: random V and 2.5 V; zero gives zero.
            std::mt19937 rng(c.seed);
            std::uniform_real_distribution<double> d(-1, 1);
            auto V = vec(), W = vec(), A = vec(), B = vec(), Z = vec(), ZO = vec();
            std::vector<double> v(g.n());
            for (double& e : v) e = d(rng);
            put(g, v, V);
            for (double& e : v) e *= 2.5;
            put(g, v, W);
            sweep(V, A, 0, 0, IFGS);
            sweep(W, B, 0, 0, IFGS);
            const auto a = get(g, A), b = get(g, B);
            for (int i = 0; i < g.n(); ++i) EXPECT_NEAR(b[i], 2.5 * a[i], 1e-12 * (1 + std::fabs(b[i])));
            sweep(Z, ZO, 0, 0, IFGS);
            EXPECT_EQ(maxabs(get(g, ZO)), 0.0);

            // The later sweep equals the factorisation sweep bit for bit.
            auto F1 = vec(), F2 = vec();
            {
                rt::TerminalRedirect term;
                sweep(V, F1, 1, 1, IFGS);
            }
            sweep(V, F2, 0, 1, IFGS);
            EXPECT_EQ(get(g, F1), get(g, F2));
            TearDown();
        }
    }
}

// Repeated multiplicative sweeps converge to the solution of the symmetric system; a stream
// spilled to the scratch file gives the in-memory result bit for bit, also after the buffer
// length changed between two solves of one run.
TEST_F(Bjacobi, SweepsConvergeAndSpilledStreamsMatch) {
    test::Project proj("case1", "IWS=0\n");
    Problem p{test::BostraMesh::rectangle(3, 2, {1, 0}), {}};
    make_problem(p, 8, 21, 2, true, 2, 2);
    const Global g = assemble_global();
    const auto x = test::dense_solve<double>(g.n(), [&](int i, int j) { return g.K[i][j]; }, g.f);

    auto U1 = vec(), U2 = vec();
    {
        rt::TerminalRedirect term;
        EXPECT_EQ(sweep(U1, U2, 1, 1, 1, 1), 0);
    }
    double err = 1;
    for (int k = 0; k < 200 && err > 1e-10; ++k) {
        sweep(U1, U2, 0, 1, 1, 1);
        err = test::rel_diff(get(g, U1), x);
    }
    EXPECT_LT(err, 1e-10);

    std::vector<double> v(g.n());
    for (int i = 0; i < g.n(); ++i) v[i] = std::cos(1.0 + i);
    auto V = vec();
    put(g, v, V);
    auto M1 = vec(), M2 = vec();
    {
        rt::TerminalRedirect term;
        sweep(V, M1, 1, 1, 1);
    }
    sweep(V, M2, 0, 1, 1);
    for (int LENBUF : {997, 1500}) {
        SCOPED_TRACE(LENBUF);
        bostra::cbuff31.LENBUF = LENBUF;
        auto S1 = vec(), S2 = vec();
        int NWRITE = 0;
        {
            rt::TerminalRedirect term;
            NWRITE = sweep(V, S1, 1, 1, 1);
        }
        EXPECT_GT(NWRITE, 0);
        sweep(V, S2, 0, 1, 1);
        EXPECT_EQ(get(g, S1), get(g, M1));
        EXPECT_EQ(get(g, S2), get(g, M2));
    }
}

// Each element matrix is computed once per factorisation pass although patches overlap, and
// again in the next pass (the store is reset).
TEST_F(Bjacobi, ElementMatricesOncePerPass) {
    test::Project proj("case1", "IWS=0\n");
    Problem p{test::BostraMesh::rectangle(2, 2, {1, 0}), {}};
    make_problem(p, 4, 3, 1, false, 2, 2);
    if (HasFailure()) return;
    auto U1 = vec(), U2 = vec();
    rt::TerminalRedirect term;
    p.elem.melem_calls = 0;
    sweep(U1, U2, 1, 1, 1);
    EXPECT_EQ(p.elem.melem_calls, bostra::cdata.NRELEM);
    sweep(U1, U2, 0, 1, 1);
    EXPECT_EQ(p.elem.melem_calls, bostra::cdata.NRELEM);
    sweep(U1, U2, 1, 1, 1);
    EXPECT_EQ(p.elem.melem_calls, 2 * bostra::cdata.NRELEM);
}

// A patch of more than 52 active nodes with four equations is refused before its assembly,
// naming the initial element; the record is made by hand: one corner whose patch is every
// element of an 8 x 8 refinement with all vertices active.
TEST_F(Bjacobi, TooManyUnknownsInAPatch) {
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 0});
    mesh.hand_over();
    for (int k = 0; k < 3; ++k) {
        std::vector<std::pair<int, int>> cuts;
        for (int NEL : mesh.active()) cuts.push_back({NEL, 4});
        mesh.split_all(cuts);
    }
    ceqsys.NREQNS = 4;
    auto R = std::make_unique<bostra::Subrec>();
    R->NODTOT = 1;
    R->IFBOUND(1) = 0;
    R->IPSUBNOD(1) = 1;
    R->NRSUBNOD(1) = 1;
    R->LSUBNOD(1) = 11;
    R->NRSUBT = 1;
    R->IPELSUB(1) = 1;
    std::set<int> nodes;
    for (int NEL : mesh.active()) {
        R->LELSUB(++R->NRELEMI) = NEL;
        R->IACTPK(R->NRELEMI) = 15;
        for (int k = 1; k <= 4; ++k) nodes.insert(bostra::celem.nick(k, mesh.row(NEL)) / 100);
    }
    R->NRELSUB(1) = R->NRELEMI;
    rt::OpenSpec spec;
    spec.form = rt::Form::unformatted;
    spec.access = rt::Access::direct;
    spec.status = rt::Status::scratch;
    spec.recl = bostra::kSubdomainRecl;
    ASSERT_TRUE(rt::units().open(bostra::kSubdomainUnit, spec));
    bostra::subrec_put(bostra::kSubdomainUnit, 1, *R);
    auto& a = bostra::csubact;
    a.made = 1;
    a.nrelin = 1;
    a.NRELEM = bostra::cdata.NRELEM;
    int NEL = 0;
    for (int k = 1; k <= a.NRELEM; ++k) a.LIST(k) = NEL = bostra::nelcon(NEL);
    auto U1 = vec(), U2 = vec();
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([&] { sweep(U1, U2, 1, 1, 1); }), 1);
    EXPECT_EQ(term.output(), " BJACOBI: NDOFTOT TOO BIG " + std::to_string(4 * nodes.size()) + " 208\n NELINIT= 1\n");
}

}  // namespace bjacobi_test

namespace bjacobi_test {

// The sweep's traces: BJACOBI0 shows every stage of the factorisation pass (or, at -k, the
// number and load of patch k only), BJACOBI1 the later sweeps with the additive update;
// BJACOBI2 has a switch and shows nothing.
TEST_F(Bjacobi, TracesOfTheFactorisationPassAndTheLaterSweeps) {
    test::Project proj("case1", "IWS=0\n");
    Problem p{test::BostraMesh::rectangle(2, 2, {1, 0}), {}};
    make_problem(p, 2, 3, 1, false, 2, 2);
    if (HasFailure()) return;
    auto& d = gutil::cdbg1;
    d.NRBREAKS = 3;
    d.LPRNAME(1) = rt::Text8("BJACOBI0");
    d.LPRNAME(2) = rt::Text8("BJACOBI1");
    d.LPRNAME(3) = rt::Text8("BJACOBI2");
    auto& sw = gutil::cdbg.IPRINT;
    sw(13) = 1;
    sw(15) = 1;
    auto U1 = vec(), U2 = vec();
    for (int k = 1; k <= 8000; ++k) U1[k - 1] = 0.001 * k;
    rt::TerminalRedirect term;
    sweep(U1, U2, 1, 1, 1);
    std::string out = term.output();
    EXPECT_TRUE(test::in_order(out, {"BJACOBI0:NREQNS", "BJACOBI0:NRCORN", "BJACOBI0:NDOFTOT", "BJACOBI0:NDOFINTO",
                                     "BJACOBI0:XK", "BJACOBI0:RH", "BJACOBI0:XKRHUIJ", " AFTER TRIAGULARIZATION:\n",
                                     "BJACOBI0:XK", "BJACOBI0:UNEWP", " AFTER MULTIPLYING XKINV * XKRHUIJ\n",
                                     "BJACOBI0:XKRHUIJ", " U2 BEFORE CALLING SOLRECOV...\n", "BJACOBI0:U2",
                                     "BJACOBI0:UIJ", "BJACOBI0:UNEWP1", "BJACOBI0:IFGS", "BJACOBI0:UNEWP",
                                     " U2 AFTER CALLING SOLSTORE...\n", "BJACOBI0:U2"}))
        << out.substr(0, 3000);
    EXPECT_TRUE(test::in_order(out, {" INITIALIZE DBGPRINT  BJACOBI0 1\n", " INITIALIZE DBGPRINT  BJACOBI1 2\n",
                                     " INITIALIZE DBGPRINT  BJACOBI2 3\n"}));
    EXPECT_EQ(out.find("BJACOBI1:"), std::string::npos);
    EXPECT_EQ(out.find("BJACOBI2:"), std::string::npos);
    EXPECT_EQ(out.find("RECOVERED"), std::string::npos);

    // Patch 2 only: its number and its load, nothing else.
    sw(13) = -2;
    term.clear_output();
    sweep(U1, U2, 1, 1, 1);
    out = term.output();
    std::istringstream lines(out);
    int nrcorn = 0, rh = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("BJACOBI0:NRCORN") != std::string::npos) {
            ++nrcorn;
            EXPECT_NE(line.find("= 2"), std::string::npos) << line;
        } else if (line.find("BJACOBI0:RH") != std::string::npos) {
            ++rh;
        } else {
            EXPECT_EQ(line.find("BJACOBI"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(nrcorn, 1);
    EXPECT_GT(rh, 0);

    // A later additive sweep under BJACOBI1.
    sw(13) = 0;
    sw(14) = 1;
    term.clear_output();
    sweep(U1, U2, 0, 1, 0);
    out = term.output();
    EXPECT_TRUE(test::in_order(out, {"BJACOBI1:NRCORN", "BJACOBI1:UNEWP", " U2 BEFORE CALLING SOLRECOV...\n",
                                     "BJACOBI1:IFGS", " RECOVERED...\n", "BJACOBI1:UNEWP1", " TO BE ADDAD...\n",
                                     "BJACOBI1:UNEWP", " U2 AFTER CALLING SOLSTORE...\n"}))
        << out.substr(0, 3000);
    EXPECT_EQ(out.find("BJACOBI0"), std::string::npos);
}

}  // namespace bjacobi_test
