// bcmodem and bcmodem1 on a hand-made modified element (the Dirichlet columns against the
// closed form of the reduced system, the static pin, the penalty), and celemem on an
// unconstrained element against the local system it starts from.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "narvel/solve/local_arrays.hpp"
#include "narvel/elements/integrals_fixture.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/solve/frsolmod.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/solve/assembly.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/hp_fixture.hpp"
#include "support/narvel_dir.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using zc = std::complex<double>;

// A modified element over a node table of its own: vertices 1, 2, 3; mid-side nodes 12
// (3 E, 2 P dofs), 5 (2 E, 1 P) and 6 (2 E, 1 P); middle node 7 (3 E, 1 P). Modified
// numbering: E dofs 1-3 node 12, 4-5 node 5, 6-7 node 6, 8-10 node 7; P dofs 11-13 the
// vertices, 14-15 node 12, 16 node 5, 17 node 6, 18 node 7.
struct Element {
    std::vector<int> NOD1{1, 2, 3}, NOD2{12, 5, 6}, NDOF2E{3, 2, 2}, NDOF2P{2, 1, 1};
    int NOD3 = 7, NDOF3E = 3, NDOF3P = 1;
    static constexpr int n = 18;
    std::vector<zc> A, B;

    Element() {
        auto& ds = narvel::data_structure2D;
        ds = {};
        ds.MAXNODS = 20;
        ds.MAXEQNS = 1;
        ds.NODES = rt::Vec1<narvel::Node>(20);
        const std::map<int, int> ndof = {{1, 1}, {2, 1}, {3, 1}, {12, 5}, {5, 3}, {6, 3}, {7, 4}};
        for (auto [nod, k] : ndof) ds.NODES(nod).zdofs.allocate(1, k);
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> u(-1, 1);
        A.resize(n * n);
        B.resize(n);
        for (auto& a : A) a = {u(gen), u(gen)};
        for (auto& b : B) b = {u(gen), u(gen)};
    }
    zc& a(int i, int j) { return A[static_cast<std::size_t>((i - 1) + (j - 1) * n)]; }
    static void dirichlet(int nod, const std::vector<zc>& values) {
        auto& node = narvel::data_structure2D.NODES(nod);
        node.bcond = 1;
        for (std::size_t k = 0; k < values.size(); ++k) node.zdofs(1, static_cast<long>(k + 1)) = values[k];
    }
    template <class F>
    void run(F routine, int nel = 1) {
        routine(nel, rt::fvec<const int>(NOD1), 3, rt::fvec<const int>(NOD2), rt::fvec<const int>(NDOF2E),
                rt::fvec<const int>(NDOF2P), 3, NOD3, NDOF3E, NDOF3P, rt::fvec<zc>(A), rt::fvec<zc>(B));
    }
};

int itest_count(const std::string& s, const std::string& t) {
    int n = 0;
    for (std::size_t p = s.find(t); p != std::string::npos; p = s.find(t, p + 1)) ++n;
    return n;
}

class Bcmodem : public ::testing::Test {
protected:
    void SetUp() override {
        narvel::comega = {};
        narvel::comega.OMEGA = 2.0;
        narvel::cbcmod = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
    void TearDown() override {
        narvel::data_structure2D = {};
        narvel::cbcmod = {};
    }
};

// The Dirichlet dofs of vertex 2 (P dof 12) and of mid-side node 12 (E dofs 1-3, P dofs
// 14-15), against the reduced system written out: free rows keep their entries in the free
// columns and lose the Dirichlet columns into the load; Dirichlet rows read 1 x = value.
TEST_F(Bcmodem, DirichletColumnsMoveIntoTheLoad) {
    Element e;
    const Element before = e;
    const std::vector<zc> v12 = {{1, 2}, {-0.5, 0.25}, {3, 0}, {0.75, -1}, {0, 0.5}};
    Element::dirichlet(2, {{0.3, -0.7}});
    Element::dirichlet(12, v12);
    std::map<int, zc> fixed = {{12, zc(0.3, -0.7)}};
    const int edofs[] = {1, 2, 3}, pdofs[] = {14, 15};
    for (int m = 0; m < 3; ++m) fixed[edofs[m]] = v12[static_cast<std::size_t>(m)];
    for (int m = 0; m < 2; ++m) fixed[pdofs[m]] = v12[static_cast<std::size_t>(3 + m)];
    e.run(narvel::bcmodem);

    Element ref = before;
    for (int i = 1; i <= Element::n; ++i) {
        if (fixed.count(i)) continue;
        zc b = before.B[static_cast<std::size_t>(i - 1)];
        for (auto [d, u] : fixed) b -= ref.a(i, d) * u;
        EXPECT_LT(std::abs(e.B[static_cast<std::size_t>(i - 1)] - b), 1e-14) << i;
        for (int j = 1; j <= Element::n; ++j)
            EXPECT_EQ(e.a(i, j), fixed.count(j) ? zc(0.0) : ref.a(i, j)) << i << "," << j;
    }
    for (auto [d, u] : fixed) {
        EXPECT_EQ(e.B[static_cast<std::size_t>(d - 1)], u) << d;
        for (int j = 1; j <= Element::n; ++j) EXPECT_EQ(e.a(d, j), d == j ? zc(1.0) : zc(0.0)) << d << "," << j;
    }
}

// The same Dirichlet nodes met in the other order (mid-side nodes 5 and 12 exchanged, the
// system permuted with them) give the same system.
TEST_F(Bcmodem, ResultDoesNotDependOnTheEliminationOrder) {
    Element e;
    Element::dirichlet(12, {{1, 2}, {-0.5, 0.25}, {3, 0}, {0.75, -1}, {0, 0.5}});
    Element::dirichlet(5, {{2, -1}, {0.5, 0.5}, {-1, 0}});
    Element f = e;
    // Element f lists node 5 first: its dofs in e's numbering.
    const std::vector<int> perm = {4, 5, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 16, 14, 15, 17, 18};
    f.NOD2 = {5, 12, 6};
    f.NDOF2E = {2, 3, 2};
    f.NDOF2P = {1, 2, 1};
    for (int i = 1; i <= Element::n; ++i) {
        f.B[static_cast<std::size_t>(i - 1)] = e.B[static_cast<std::size_t>(perm[static_cast<std::size_t>(i - 1)] - 1)];
        for (int j = 1; j <= Element::n; ++j)
            f.a(i, j) = e.a(perm[static_cast<std::size_t>(i - 1)], perm[static_cast<std::size_t>(j - 1)]);
    }
    e.run(narvel::bcmodem);
    f.run(narvel::bcmodem);
    for (int i = 1; i <= Element::n; ++i) {
        const int pi = perm[static_cast<std::size_t>(i - 1)];
        EXPECT_LT(std::abs(f.B[static_cast<std::size_t>(i - 1)] - e.B[static_cast<std::size_t>(pi - 1)]), 1e-14) << i;
        for (int j = 1; j <= Element::n; ++j)
            EXPECT_EQ(f.a(i, j), e.a(pi, perm[static_cast<std::size_t>(j - 1)])) << i << "," << j;
    }
}

TEST_F(Bcmodem, WithoutDirichletNodesATimeHarmonicElementIsLeftAlone) {
    Element e;
    const Element before = e;
    rt::TerminalRedirect term;
    e.run(narvel::bcmodem);
    EXPECT_EQ(e.A, before.A);
    EXPECT_EQ(e.B, before.B);
    EXPECT_EQ(term.output(), "");
}

// The static pin: node 12 is the first mid-side node of one element and the second of
// another (its first E dof is then dof 3 there). Asked once for the run; every element that
// holds the node is changed, reported and paused for, in each solve.
TEST_F(Bcmodem, StaticPinAskedOncePerRun) {
    struct Case {
        const char* answers;
        bool pinned, penalty;
    };
    const Case cases[] = {{"NOD=12\nEVAL=0.5\n", true, false},
                          {"NOD=-12\nEVAL=0.5\n", true, true},
                          {"NOD=0\nEVAL=0.5\n", false, false},
                          {"NOD=2\nEVAL=0.5\n", false, false}};  // a vertex node
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        test::NarvelDir dir(c.answers);
        narvel::cbcmod = {};
        narvel::comega.OMEGA = 0.0;
        rt::TerminalRedirect term(std::string(8, '\n'));
        for (int solve = 1; solve <= 2; ++solve) {
            Element first, second;
            second.NOD2 = {5, 12, 6};
            second.NDOF2E = {2, 3, 2};
            second.NDOF2P = {1, 2, 1};
            const Element f0 = first, s0 = second;
            first.run(narvel::bcmodem, 4);
            second.run(narvel::bcmodem, 9);
            for (auto [el, orig, d] : {std::tuple{&first, &f0, 1}, std::tuple{&second, &s0, 3}}) {
                Element& x = *el;
                Element o = *orig;
                if (!c.pinned) {
                    EXPECT_EQ(x.A, o.A);
                    EXPECT_EQ(x.B, o.B);
                    continue;
                }
                for (int i = 1; i <= Element::n; ++i)
                    for (int j = 1; j <= Element::n; ++j) {
                        const bool row = i == d, col = j == d;
                        zc want = o.a(i, j);
                        if (i == d && j == d) want = c.penalty ? zc(1.0e7) : zc(1.0);
                        else if (!c.penalty && (row || col)) want = 0.0;
                        EXPECT_EQ(x.a(i, j), want) << i << "," << j;
                    }
                for (int i = 1; i <= Element::n; ++i) {
                    zc want = o.B[static_cast<std::size_t>(i - 1)];
                    if (i == d) want = c.penalty ? zc(0.5 / 1.0e-7) : zc(0.5);
                    else if (!c.penalty) want -= 0.5 * o.a(i, d);
                    EXPECT_LT(std::abs(x.B[static_cast<std::size_t>(i - 1)] - want), 1e-14) << i;
                }
            }
        }
        const std::string out = term.output();
        EXPECT_EQ(itest_count(out, "BCMOD: SET NOD,EVAL=?"), 1) << out;
        EXPECT_EQ(itest_count(out, "BCMOD: modify NEL,NR="), c.pinned ? 4 : 0) << out;
        if (c.pinned) {
            EXPECT_NE(out.find(" BCMOD: modify NEL,NR= 4 1\n"), std::string::npos) << out;
            EXPECT_NE(out.find(" BCMOD: modify NEL,NR= 9 3\n"), std::string::npos) << out;
        }
    }
}

TEST_F(Bcmodem, PenaltyFormChangesOnlyTheDiagonalAndTheLoad) {
    Element e;
    const Element before = e;
    Element::dirichlet(5, {{2, -1}, {0.5, 0.5}, {-1, 0}});
    e.run(narvel::bcmodem1);
    // Node 5: E dofs 4 and 5, P dof 16.
    const std::map<int, zc> fixed = {{4, {2, -1}}, {5, {0.5, 0.5}}, {16, {-1, 0}}};
    Element ref = before;
    for (int i = 1; i <= Element::n; ++i) {
        const auto it = fixed.find(i);
        EXPECT_EQ(e.B[static_cast<std::size_t>(i - 1)], it == fixed.end() ? before.B[static_cast<std::size_t>(i - 1)]
                                                                           : it->second / 1.0e-4)
            << i;
        for (int j = 1; j <= Element::n; ++j)
            EXPECT_EQ(e.a(i, j), i == j && it != fixed.end() ? zc(10000.0) : ref.a(i, j)) << i << "," << j;
    }
}

// ---- celemem ---------------------------------------------------------------------------

class Celemem : public itest::Integrals {
protected:
    static void SetUpTestSuite() {
        Integrals::SetUpTestSuite();
        narvel::setcnstr();
        narvel::setcnstrt();
        narvel::setcnstrq();
    }
    void SetUp() override {
        Integrals::SetUp();
        narvel::constraint_services().nodcor = narvel::nodcor;
        narvel::frsolmod = {};
        narvel::cbcmod = {};
    }
    void TearDown() override {
        narvel::frsolmod = {};
        Integrals::TearDown();
    }
};

// A parallelogram with a port side (which makes the local matrix unsymmetric) and a side that
// runs against its node: every local dof is one modified dof times +1 or -1, so the solver's
// matrix is the local one renumbered, sign-adjusted and transposed, and the load likewise.
TEST_F(Celemem, UnconstrainedElementIsTheLocalSystemRenumberedAndTransposed) {
    for (const char* type : {"quadr", "trian"}) {
        SCOPED_TRACE(type);
        meshfix::HpMesh hp(10, 100);
        const bool quad = std::string(type) == "quadr";
        const int nel = quad ? hp.add_initial("quadr", {{0, 0}, {1, 0}, {1.2, 1}, {0.2, 1}}, 1)
                             : hp.add_initial("trian", {{0, 0}, {1, 0}, {0.3, 1}}, 1);
        hp.build_nodes(meshfix::NodeOrders::split(3, 3, 23));
        meshfix::HpMesh::E(nel).bcond = quad ? 4000 : 400;  // the last side: the port
        narvel::comega.OMEGA = 4.0;
        narvel::cwavenum.WAVENUM = 4.0;
        narvel::cbcelem.IENTER = 1;
        narvel::cbcelem.IROUT8 = 100;

        const itest::System s = integrate(nel);
        double skew = 0;
        for (int i = 1; i <= s.n; ++i)
            for (int j = 1; j <= s.n; ++j) skew = std::max(skew, std::abs(s.a(i, j) - s.a(j, i)));
        ASSERT_GT(skew, 1e-3);

        narvel::MaxwellModifiedElement M;
        narvel::logicem(nel, M);
        std::vector<int> to(static_cast<std::size_t>(s.n) + 1);
        std::vector<double> sign(static_cast<std::size_t>(s.n) + 1);
        int nmode = M.NDOF3E;
        for (int l = 1; l <= M.NMSID; ++l) nmode += M.NDOF2E(l);
        for (int k = 1; k <= s.n; ++k) {
            const bool e = k <= s.ne;
            const int r = e ? k : k - s.ne;
            ASSERT_EQ(e ? M.NRCONE(r) : M.NRCONP(r), 1) << k;
            to[static_cast<std::size_t>(k)] = e ? M.NACE(1, r) : nmode + M.NACP(1, r);
            sign[static_cast<std::size_t>(k)] = e ? M.CONSTRE(1, r) : M.CONSTRP(1, r);
            ASSERT_EQ(std::abs(sign[static_cast<std::size_t>(k)]), 1.0) << k;
        }
        std::vector<int> seen = to;
        std::sort(seen.begin() + 1, seen.end());
        for (int k = 1; k <= s.n; ++k) ASSERT_EQ(seen[static_cast<std::size_t>(k)], k);
        EXPECT_TRUE(std::count(sign.begin() + 1, sign.end(), -1.0) > 0);

        test::LocalArrays L;
        std::vector<zc> X(static_cast<std::size_t>(s.n) * s.n, -7.0), B(static_cast<std::size_t>(s.n), -7.0);
        int nrdofs = 0;
        narvel::celemem(nel, L.zaloc(), L.zbloc(), rt::fvec<zc>(X), rt::fvec<zc>(B), nrdofs);
        ASSERT_EQ(nrdofs, s.n);
        auto x = [&](int i, int j) { return X[static_cast<std::size_t>((i - 1) + (j - 1) * s.n)]; };
        double scale = 0;
        for (int i = 1; i <= s.n; ++i)
            for (int j = 1; j <= s.n; ++j) scale = std::max(scale, std::abs(s.a(i, j)));
        for (int l = 1; l <= s.n; ++l) {
            const int a = to[static_cast<std::size_t>(l)];
            EXPECT_LT(std::abs(B[static_cast<std::size_t>(a - 1)] - sign[static_cast<std::size_t>(l)] * s.b[static_cast<std::size_t>(l - 1)]),
                      1e-14 * scale)
                << l;
            for (int k = 1; k <= s.n; ++k) {
                const int b = to[static_cast<std::size_t>(k)];
                const zc want = sign[static_cast<std::size_t>(l)] * sign[static_cast<std::size_t>(k)] * s.a(l, k);
                EXPECT_LT(std::abs(x(b, a) - want), 1e-14 * scale) << l << "," << k;
            }
        }
    }
}

// With its switch at 1 celemem shows the local system before and after the side terms, block
// by block with pauses, solves it (the E unknowns only for IWS = 2) and ends the run.
TEST_F(Celemem, DebugSolveShowsTheLocalSystemAndEndsTheRun) {
    meshfix::HpMesh hp(10, 100);
    const int nel = hp.add_initial("trian", {{0, 0}, {1, 0}, {0.3, 1}}, 1);
    hp.build_nodes(meshfix::NodeOrders::uniform(1));
    narvel::cbcelem.IENTER = 1;
    narvel::cbcelem.IROUT8 = 100;
    test::NarvelDir dir("G\nG\nG\nG\nIWS=2\n");
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "CELEMEM";
    gutil::cdbg.IPRINT(13) = 1;
    test::LocalArrays L;
    std::vector<zc> X(400), B(20);
    int nrdofs = 0;
    rt::TerminalRedirect term(std::string(40, '\n'));
    EXPECT_EQ(test::stop_status([&] { narvel::celemem(nel, L.zaloc(), L.zbloc(), rt::fvec<zc>(X), rt::fvec<zc>(B), nrdofs); }), 0);
    const std::string out = term.output();
    EXPECT_TRUE(test::in_order(out, {"CELEMEM :NEL", "JUST AFTER MELEM...", "CELEMEM :ZBLOC", "CELEMEM :ZALOC",
                                     "CELEMEM :NRDOFE", "JUST AFTER BCELEM...", "K diagnal block=",
                                     "K top-right off-diagnal block=", "K bottom-left off-diagnal block=",
                                     "K bottom diagnal block=", "load=", "at 1 celemEM, solve, iWS=1/2", " IWS = 2",
                                     "celemEM: rhsv", "celemEM: solution", "solution="}))
        << out;
    EXPECT_EQ(out.find("BEFORE BCMOD"), std::string::npos);
}

}  // namespace
