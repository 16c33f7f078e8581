// Restarted GMRES on generated affine maps u -> M u + c over the locations of builder meshes
// (against dense solves and an independent minimal-residual iterate), the chain kernels, the
// sizing of the Krylov space, and the degenerate and stopping cases.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bostra/iterative/bjacobi/bjacobi_fixture.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/iterative/gmres/gmres.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "support/bostra_mesh.hpp"
#include "support/bostra_patch_system.hpp"
#include "support/dense_ref.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace gmres_test {

using test::global_vector;
using test::global_view;

// The unknowns (location, component) of the active chains, listed independently of the walk:
// every positive nickname of every active element, each node's chain from NADRES along NU.
std::vector<std::pair<int, int>> chain_unknowns() {
    std::set<int> nodes;
    std::vector<std::pair<int, int>> u;
    int NEL = 0;
    std::vector<int> order;
    for (int e = 1; e <= bostra::cdata.NRELEM; ++e) {
        NEL = bostra::nelcon(NEL);
        int row = 0;
        bostra::findno(NEL, row);
        for (int k = 1; k <= 9; ++k) {
            const int node = bostra::celem.nick(k, row) / 100;
            if (node > 0 && nodes.insert(node).second) order.push_back(node);
        }
    }
    for (int c = 1; c <= bostra::ceqsys.NREQNS; ++c)
        for (int node : order)
            for (int L = bostra::cnode.NADRES(node); L != 0; L = bostra::cnu.NU(L)) u.push_back({L, c});
    return u;
}

double& at(std::vector<double>& U, std::pair<int, int> lc) {
    return U[(lc.first - 1) + static_cast<std::size_t>(lc.second - 1) * test::kPatchLd];
}

// The generated operator: u -> M u + c on the unknowns (the linear part without c).
struct Affine {
    std::vector<std::pair<int, int>> unknowns;
    std::vector<double> M;  // row-major n x n
    std::vector<double> c;
    int firsts = 0, calls = 0;
    int n() const { return static_cast<int>(unknowns.size()); }

    std::vector<double> gather(rt::fmat<const double> U) const {
        std::vector<double> x(n());
        for (int i = 0; i < n(); ++i) x[i] = U(unknowns[i].first, unknowns[i].second);
        return x;
    }
    void scatter(const std::vector<double>& x, rt::fmat<double> U) const {
        for (int i = 0; i < n(); ++i) U(unknowns[i].first, unknowns[i].second) = x[i];
    }
    std::vector<double> apply(const std::vector<double>& x, bool affine) const {
        std::vector<double> y(n());
        for (int i = 0; i < n(); ++i) {
            double s = affine ? c[i] : 0.0;
            for (int j = 0; j < n(); ++j) s += M[i * n() + j] * x[j];
            y[i] = s;
        }
        return y;
    }
    bostra::GmresSweep sweep() {
        return [this](rt::fmat<double> U1, rt::fmat<double> U2, int IFIRST, int INHOM, int& NW) {
            ++calls;
            if (IFIRST == 1) {
                ++firsts;
                NW = 3;
            }
            scatter(apply(gather(U1), INHOM == 1), U2);
        };
    }
    // (I - M) u = c by the dense reference.
    std::vector<double> solution() const {
        return test::dense_solve<double>(n(), [this](int i, int j) { return (i == j ? 1.0 : 0.0) - M[i * n() + j]; }, c);
    }
    // |c - (I - M) x| / |c - (I - M) x0|.
    double residual(const std::vector<double>& x) const {
        const auto y = apply(x, true);
        double s = 0;
        for (int i = 0; i < n(); ++i) s += (y[i] - x[i]) * (y[i] - x[i]);
        return std::sqrt(s);
    }
};

// A random unsymmetric M of norm about 2 RHO and a random c.
void random_map(Affine& a, unsigned seed, double RHO) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> d(-1, 1);
    const int n = a.n();
    a.M.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (double& m : a.M) m = RHO * d(g) / std::sqrt(n);
    a.c.resize(n);
    for (double& v : a.c) v = d(g);
}

struct GmresRun {
    double ERROR = 0, RATE = -1;
    int ICONV = -1, ITER = -1, NWRITE = 0;
    std::string out;
    std::vector<double> betas;
};

GmresRun run_gmres(Affine& a, std::vector<double>& U, int MVECT, int MAXIT, double EPS) {
    const int NRQ = bostra::ceqsys.NREQNS;
    int LMAX = 0;
    for (auto lc : a.unknowns) LMAX = std::max(LMAX, lc.first);
    int M9 = 0, ICOLV = 0;
    bostra::gmres_sizes(LMAX, NRQ, M9, ICOLV);
    std::vector<double> W(bostra::kWorkWords, 0.0);
    GmresRun r;
    rt::TerminalRedirect term;
    bostra::gmres(global_view(U), rt::fvec<double>(W.data(), static_cast<long>(W.size())), ICOLV, MVECT, a.sweep(),
                  MAXIT, EPS, 1, r.ERROR, r.RATE, r.ICONV, r.ITER, r.NWRITE);
    r.out = term.output();
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const std::string key = " ITER,BETA,RATE = ";
        if (line.rfind(key, 0) == 0) {
            std::istringstream f(line.substr(key.size()));
            int it = 0;
            double beta = 0;
            f >> it >> beta;
            r.betas.push_back(beta);
        }
    }
    return r;
}

struct Gmres : ::testing::Test {
    test::BostraMesh mesh = test::BostraMesh::rectangle(3, 3, {0, 0});
    void SetUp() override { test::reset_bjacobi(200000); }
    // The builder mesh refined at random, NRQ equations, and its unknowns.
    Affine make(int refinements, unsigned seed, int NRQ) {
        mesh.hand_over();
        std::mt19937 g(seed);
        mesh.refine_randomly(g, refinements);
        bostra::ceqsys.NREQNS = NRQ;
        Affine a;
        a.unknowns = chain_unknowns();
        return a;
    }
};

// The kernels reach every location of the active chains once, all components, and nothing
// else; the node marks are gone afterwards although nodes are shared by several elements. The
// kernels over the locations' ranges (found once) do the same, also with the ranges cut into
// pieces as locations scattered by unrefinement would leave them.
TEST_F(Gmres, KernelsWorkOnTheActiveChainsOnly) {
    Affine a = make(12, 5, 3);
    std::vector<int> nadres(bostra::kMaxNodes);
    for (int i = 1; i <= bostra::kMaxNodes; ++i) nadres[i - 1] = bostra::cnode.NADRES(i);
    const bostra::LocationRuns found = bostra::location_runs();
    long in_runs = 0;
    for (std::size_t k = 0; k < found.size(); ++k) {
        EXPECT_LE(found[k].first, found[k].second);
        if (k > 0) {
            EXPECT_GT(found[k].first, found[k - 1].second + 1);  // ranges apart, ascending
        }
        in_runs += found[k].second - found[k].first + 1;
    }
    EXPECT_EQ(in_runs * 3, a.n());
    bostra::LocationRuns pieces;
    for (auto [lo, hi] : found)
        for (int L = lo; L <= hi; L += 3) pieces.emplace_back(L, std::min(L + 2, hi));
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way == 0 ? "walking the mesh" : way == 1 ? "over the ranges" : "over pieces of the ranges");
        const bool ranges = way > 0;
        const bostra::LocationRuns& R = way == 1 ? found : pieces;
        std::mt19937 g(9);
        std::uniform_real_distribution<double> d(-1, 1);
        auto X = global_vector(), Y = global_vector();
        for (double& v : X) v = d(g);
        for (double& v : Y) v = d(g);
        std::set<std::pair<int, int>> in(a.unknowns.begin(), a.unknowns.end());
        double dot = 0, nrm = 0;
        for (auto lc : a.unknowns) {
            dot += at(X, lc) * at(Y, lc);
            nrm += at(X, lc) * at(X, lc);
        }
        auto restored = [&] {
            for (int i = 1; i <= bostra::kMaxNodes; ++i)
                if (bostra::cnode.NADRES(i) != nadres[i - 1]) return false;
            return true;
        };
        double D = 0, S = 0;
        if (ranges) {
            bostra::sdotds(R, global_view(X), global_view(Y), D);
        } else {
            bostra::sdotds(global_view(X), global_view(Y), D);
        }
        EXPECT_NEAR(D, dot, 1e-12 * a.n());
        if (ranges) {
            bostra::snrm2ds(R, global_view(X), S);
        } else {
            bostra::snrm2ds(global_view(X), S);
        }
        EXPECT_NEAR(S, nrm, 1e-12 * a.n());
        EXPECT_TRUE(restored());

        const auto X0 = X;
        if (ranges) {
            bostra::saxpyds(R, global_view(X), global_view(Y), 2.0, -0.5);
        } else {
            bostra::saxpyds(global_view(X), global_view(Y), 2.0, -0.5);
        }
        EXPECT_TRUE(restored());
        auto X1 = X;
        if (ranges) {
            bostra::smultds(R, global_view(X1), -3.0);
        } else {
            bostra::smultds(global_view(X1), -3.0);
        }
        EXPECT_TRUE(restored());
        for (int L = 1; L <= test::kPatchLd; ++L)
            for (int c = 1; c <= 4; ++c) {
                const std::pair<int, int> lc{L, c};
                const double x0 = at(const_cast<std::vector<double>&>(X0), lc);
                if (in.count(lc)) {
                    ASSERT_DOUBLE_EQ(at(X, lc), 2.0 * x0 - 0.5 * at(Y, lc)) << L << " " << c;
                    ASSERT_DOUBLE_EQ(at(X1, lc), -3.0 * at(X, lc));
                } else {
                    ASSERT_EQ(at(X, lc), x0) << L << " " << c;
                    ASSERT_EQ(at(X1, lc), x0);
                }
            }
    }
    int LMAX = 0;
    for (auto lc : a.unknowns) LMAX = std::max(LMAX, lc.first);
    EXPECT_EQ(bostra::gmres_last_location(), LMAX);
}

// The Krylov space: as many vectors (at most 9) as fit with one more, every location inside
// each vector, all inside the work array.
TEST_F(Gmres, KrylovSpaceSizing) {
    struct Case {
        int LMAX, NRQ, MVECT, ICOLV;
    };
    for (const Case c : {Case{2000, 4, 9, 4000}, Case{4000, 4, 9, 4000}, Case{5000, 4, 7, 5000}, Case{8000, 4, 4, 8000},
                         Case{100, 1, 9, 16000}, Case{8000, 1, 9, 16000}, Case{8000, 2, 9, 8000}}) {
        int MVECT = 0, ICOLV = 0;
        bostra::gmres_sizes(c.LMAX, c.NRQ, MVECT, ICOLV);
        EXPECT_EQ(MVECT, c.MVECT) << c.LMAX << " " << c.NRQ;
        EXPECT_EQ(ICOLV, c.ICOLV) << c.LMAX << " " << c.NRQ;
    }
    for (int NRQ = 1; NRQ <= 4; ++NRQ)
        for (int LMAX = 1; LMAX <= 8000; ++LMAX) {
            int MVECT = 0, ICOLV = 0;
            bostra::gmres_sizes(LMAX, NRQ, MVECT, ICOLV);
            ASSERT_GE(MVECT, 1);
            ASSERT_LE(MVECT, 9);
            ASSERT_GE(ICOLV, LMAX) << LMAX << " " << NRQ;
            ASSERT_LE((MVECT + 1) * ICOLV * NRQ, bostra::kWorkWords);
        }
}

// Generated unsymmetric systems: the dense solution to the accuracy asked, a residual that
// never rises between cycles, one factorisation application per solve.
TEST_F(Gmres, SolvesGeneratedSystems) {
    struct Case {
        int refinements;
        unsigned seed;
        int NRQ, MVECT;
        double RHO, EPS;
    };
    for (const Case c : {Case{4, 1, 1, 9, 0.45, 1e-10}, Case{10, 2, 2, 5, 0.45, 1e-8}, Case{12, 3, 4, 9, 0.4, 1e-12},
                         Case{6, 4, 3, 3, 0.45, 1e-9}}) {
        SCOPED_TRACE(testing::Message() << "NRQ " << c.NRQ << " MVECT " << c.MVECT << " EPS " << c.EPS);
        SetUp();
        mesh = test::BostraMesh::rectangle(3, 3, {0, 0});
        Affine a = make(c.refinements, c.seed, c.NRQ);
        random_map(a, c.seed, c.RHO);
        const auto x = a.solution();
        auto U = global_vector();
        const GmresRun r = run_gmres(a, U, c.MVECT, 100, c.EPS);
        EXPECT_EQ(r.ICONV, 1);
        EXPECT_EQ(r.NWRITE, 3);
        EXPECT_EQ(a.firsts, 1);
        const auto u = a.gather(global_view(U));
        EXPECT_LT(test::rel_diff(u, x), 20 * c.EPS);
        EXPECT_LE(a.residual(u), 10 * c.EPS * r.betas.front());
        ASSERT_EQ(static_cast<int>(r.betas.size()), r.ITER);
        for (std::size_t k = 1; k < r.betas.size(); ++k) EXPECT_LE(r.betas[k], r.betas[k - 1] * (1 + 1e-12));
        EXPECT_TRUE(test::in_order(r.out, {" ENTERING GMRES...", " ITER,BETA,RATE = 1 ", " 0.0\n"}));
    }
}

// With at least as many vectors as unknowns one cycle gets there.
TEST_F(Gmres, FullKrylovSpaceSolvesInOneCycle) {
    mesh = test::BostraMesh::rectangle(1, 1, {0, 0});
    Affine a = make(0, 1, 2);
    ASSERT_EQ(a.n(), 8);
    random_map(a, 7, 0.9);
    auto U = global_vector();
    const GmresRun r = run_gmres(a, U, 9, 20, 1e-12);
    EXPECT_EQ(r.ITER, 1);
    EXPECT_EQ(r.ICONV, 1);
    EXPECT_LT(test::rel_diff(a.gather(global_view(U)), a.solution()), 1e-11);
}

// m steps give the iterate of least residual over x0 + span{r0, A r0, .., A^(m-1) r0}, found
// here independently by a least-squares solve on the power basis in long double.
TEST_F(Gmres, OneCycleIsTheMinimalResidualIterate) {
    Affine a = make(6, 11, 2);
    random_map(a, 11, 0.6);
    const int n = a.n(), m = 4;
    std::vector<double> x0(n);
    for (int i = 0; i < n; ++i) x0[i] = std::cos(i + 0.5);
    auto U = global_vector();
    a.scatter(x0, global_view(U));
    const GmresRun r = run_gmres(a, U, m, 1, 0.0);
    EXPECT_EQ(r.ITER, 1);
    EXPECT_EQ(r.ICONV, 0);

    using LD = long double;
    auto op = [&](const std::vector<LD>& v) {  // (I - M) v
        std::vector<LD> y(n);
        for (int i = 0; i < n; ++i) {
            LD s = v[i];
            for (int j = 0; j < n; ++j) s -= static_cast<LD>(a.M[i * n + j]) * v[j];
            y[i] = s;
        }
        return y;
    };
    std::vector<LD> r0(n), x0l(x0.begin(), x0.end());
    const auto Ax0 = op(x0l);
    for (int i = 0; i < n; ++i) r0[i] = a.c[i] - Ax0[i];
    std::vector<std::vector<LD>> K{r0}, AK;
    for (int k = 1; k < m; ++k) K.push_back(op(K.back()));
    for (const auto& k : K) AK.push_back(op(k));
    // Normal equations of min |r0 - AK z| in long double (m = 4, well scaled).
    std::vector<std::vector<LD>> G(m, std::vector<LD>(m));
    std::vector<LD> h(m);
    for (int p = 0; p < m; ++p) {
        for (int q = 0; q < m; ++q) {
            LD s = 0;
            for (int i = 0; i < n; ++i) s += AK[p][i] * AK[q][i];
            G[p][q] = s;
        }
        LD s = 0;
        for (int i = 0; i < n; ++i) s += AK[p][i] * r0[i];
        h[p] = s;
    }
    const auto z = test::dense_solve<LD>(m, [&](int i, int j) { return G[i][j]; }, h);
    std::vector<double> want(n);
    for (int i = 0; i < n; ++i) {
        LD s = x0l[i];
        for (int k = 0; k < m; ++k) s += z[k] * K[k][i];
        want[i] = static_cast<double>(s);
    }
    EXPECT_LT(test::rel_diff(a.gather(global_view(U)), want), 1e-9);
}

// The cases at the edges: EPS above 1, a stagnating cycle, breakdowns, a start at the fixed
// point.
TEST_F(Gmres, EdgeCases) {
    Affine a = make(4, 3, 2);
    const int n = a.n();
    random_map(a, 3, 0.5);
    std::vector<double> x0(n, 0.25);
    auto setU = [&] {
        auto U = global_vector();
        for (double& v : U) v = 7.0;  // words outside the chains keep this
        a.scatter(x0, global_view(U));
        return U;
    };

    {  // EPS > 1: converged at once, U unchanged.
        auto U = setU();
        const auto U0 = U;
        const GmresRun r = run_gmres(a, U, 9, 20, 1.5);
        EXPECT_EQ(r.ICONV, 1);
        EXPECT_EQ(r.ITER, 1);
        EXPECT_EQ(U, U0);
        EXPECT_EQ(a.calls, 1);
        EXPECT_TRUE(test::in_order(r.out, {" ITER,BETA,RATE = 1 ", " LUCKY CRASH !!!\n"}));
    }
    {  // A cyclic shift: GMRES(m < n) stagnates; cycle 1 has RATE 0, cycle 2 RATE 1 ends.
        a.M.assign(static_cast<std::size_t>(n) * n, 0.0);
        for (int i = 0; i < n; ++i) {
            a.M[i * n + i] = 1.0;
            a.M[((i + 1) % n) * n + i] -= 1.0;  // M = I - P, P e_i = e_(i+1)
        }
        std::fill(a.c.begin(), a.c.end(), 0.0);
        a.c[0] = 1.0;
        std::fill(x0.begin(), x0.end(), 0.0);
        auto U = setU();
        const GmresRun r = run_gmres(a, U, 4, 20, 1e-10);
        EXPECT_EQ(r.ITER, 2);
        EXPECT_EQ(r.ICONV, 0);
        EXPECT_GE(r.RATE, 0.99);
        EXPECT_TRUE(test::in_order(r.out, {" ITER,BETA,RATE = 1 1.0 0.0\n", " ITER,BETA,RATE = 2 1.0 1.0\n"}))
            << r.out;
    }
    {  // M = 0: the first Arnoldi step breaks down; one vector solves.
        std::fill(a.M.begin(), a.M.end(), 0.0);
        for (int i = 0; i < n; ++i) a.c[i] = std::sin(1.0 + i);
        std::fill(x0.begin(), x0.end(), 0.5);
        auto U = setU();
        a.calls = 0;
        const GmresRun r = run_gmres(a, U, 9, 20, 1e-12);
        EXPECT_EQ(r.ITER, 1);
        EXPECT_EQ(r.ICONV, 1);
        EXPECT_EQ(a.calls, 2);
        EXPECT_TRUE(test::in_order(r.out, {" LUCKY CRASH !!!\n"}));
        EXPECT_LT(test::rel_diff(a.gather(global_view(U)), a.c), 1e-14);
    }
    {  // An invariant space of dimension 3 (M diagonal with three values): three steps solve.
        for (int i = 0; i < n; ++i) a.M[i * n + i] = i % 3 == 0 ? 0.5 : i % 3 == 1 ? -0.25 : 0.75;
        auto U = setU();
        a.calls = 0;
        const GmresRun r = run_gmres(a, U, 9, 20, 1e-13);
        EXPECT_EQ(r.ITER, 1);
        EXPECT_EQ(r.ICONV, 1);
        EXPECT_EQ(a.calls, 4);
        EXPECT_LT(test::rel_diff(a.gather(global_view(U)), a.solution()), 1e-12);
    }
    {  // Zero load from a zero start: the fixed point already; nothing changes, no NaN.
        random_map(a, 5, 0.5);
        std::fill(a.c.begin(), a.c.end(), 0.0);
        std::fill(x0.begin(), x0.end(), 0.0);
        auto U = setU();
        const auto U0 = U;
        const GmresRun r = run_gmres(a, U, 9, 20, 1e-10);
        EXPECT_EQ(r.ICONV, 1);
        EXPECT_EQ(r.ITER, 1);
        EXPECT_EQ(r.ERROR, 0.0);
        EXPECT_EQ(U, U0);
    }
}

TEST_F(Gmres, TooManyVectorsStop) {
    Affine a = make(0, 1, 1);
    random_map(a, 1, 0.5);
    auto U = global_vector();
    std::vector<double> W(bostra::kWorkWords);
    double ERROR = 0, RATE = 0;
    int ICONV = 0, ITER = 0, NWRITE = 0;
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([&] {
                  bostra::gmres(global_view(U), rt::fvec<double>(W.data(), static_cast<long>(W.size())), 100, 10,
                                a.sweep(), 20, 1e-8, 1, ERROR, RATE, ICONV, ITER, NWRITE);
              }),
              1);
    EXPECT_EQ(term.output(), " ENTERING GMRES...\n GMRES: TOO LARGE MVECT - STOP\n");
    EXPECT_EQ(a.calls, 0);
}

// The tests are relative: scaling the load and the start by 1e6 or 1e-6 changes neither the
// cycles, nor the outcome, nor the relative residual; a start residual of 1e12 never reports
// convergence with a true relative residual above a small multiple of EPS.
TEST_F(Gmres, ConvergenceIsRelativeToTheStart) {
    Affine a = make(8, 17, 2);
    const int n = a.n();
    for (unsigned seed : {17u, 18u, 19u}) {
        SCOPED_TRACE(seed);
        random_map(a, seed, 0.5);
        // Non-normal too: a strong upper triangle on top.
        std::mt19937 g(seed);
        std::uniform_real_distribution<double> d(0, 1);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n && j < i + 4; ++j) a.M[i * n + j] += 0.6 * d(g);
        const auto c0 = a.c;
        std::vector<double> x0(n);
        for (int i = 0; i < n; ++i) x0[i] = std::cos(3.0 * i);
        std::vector<GmresRun> runs;
        std::vector<double> rel;
        for (double s : {1.0, 1e6, 1e-6}) {
            for (int i = 0; i < n; ++i) a.c[i] = s * c0[i];
            std::vector<double> xs(n);
            for (int i = 0; i < n; ++i) xs[i] = s * x0[i];
            auto U = global_vector();
            a.scatter(xs, global_view(U));
            const double r0 = a.residual(xs);
            runs.push_back(run_gmres(a, U, 5, 40, 1e-9));
            rel.push_back(a.residual(a.gather(global_view(U))) / r0);
        }
        for (std::size_t k = 1; k < runs.size(); ++k) {
            EXPECT_EQ(runs[k].ITER, runs[0].ITER);
            EXPECT_EQ(runs[k].ICONV, runs[0].ICONV);
            EXPECT_NEAR(rel[k], rel[0], 1e-6 * rel[0] + 1e-15);
        }
        EXPECT_EQ(runs[0].ICONV, 1);

        for (int i = 0; i < n; ++i) a.c[i] = 1e12 * c0[i];
        auto U = global_vector();
        const double r0 = a.residual(std::vector<double>(n, 0.0));
        const GmresRun r = run_gmres(a, U, 4, 60, 1e-10);
        if (r.ICONV == 1) {
            EXPECT_LE(a.residual(a.gather(global_view(U))) / r0, 5e-10);
        }
    }
}

// The GMRES trace shows each stage under its label.
TEST_F(Gmres, TraceLabels) {
    Affine a = make(0, 1, 1);
    random_map(a, 2, 0.5);
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("GMRES");
    gutil::cdbg.IPRINT(13) = 1;
    auto U = global_vector();
    const GmresRun r = run_gmres(a, U, 2, 1, 1e-12);
    EXPECT_TRUE(test::in_order(r.out, {" AFTER FIRST JACOBI:\n", " AFTER FIRST SAXPY:\n", " AFTER NORMALIZING:\n",
                                       " AFTER  JACOBI: J = 1\n", " AFTER SAXPY:\n", " AFTER ORHOGONALIZING:\n",
                                       " I,DOT= 1 ", " AFTER  JACOBI: J = 2\n", " I,DOT= 2 ", ":H ", ":A ",
                                       ":F ", ":Y ", " FINAL:\n", ":U "}))
        << r.out;
}

}  // namespace gmres_test
