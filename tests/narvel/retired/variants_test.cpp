// The variants of the modified element assembly against celemem on elements with hanging
// nodes and Dirichlet nodes: the same system, untransposed, or without the Dirichlet
// elimination; the nodal permutation; the once-messages; the limit of the own arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "narvel/solve/local_arrays.hpp"
#include "narvel/elements/integrals_fixture.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/constraints/logicem.hpp"
#include "narvel/solve/assembly.hpp"
#include "narvel/retired/assembly_variants.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/mesh_data/hp_fixture.hpp"
#include "support/narvel_dir.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using zc = std::complex<double>;
using meshfix::HpMesh;
using meshfix::NodeOrders;

class Variants : public itest::Integrals {
protected:
    static void SetUpTestSuite() {
        Integrals::SetUpTestSuite();
        narvel::setcnstr();
        narvel::setcnstrt();
        narvel::setcnstrq();
    }
    void SetUp() override {
        Integrals::SetUp();
        dir = std::make_unique<test::NarvelDir>();
        narvel::constraint_services().nodcor = narvel::nodcor;
        narvel::cbcmod = {};
        narvel::ccelemem = {};
        narvel::cbcelem.IENTER = 1;  // the tests set the flags
        narvel::cbcelem.IROUT8 = 100;
    }
    void TearDown() override {
        narvel::ccelemem = {};
        Integrals::TearDown();
        dir.reset();
    }

    // Two parallelograms, the first cut in two (a hanging vertex on the second's side 4),
    // then a triangle broken in four beside them; random orders up to 3; side 1 of every
    // element on y = 0 is a Dirichlet side whose nodes hold random values, the outer right
    // side a port (an unsymmetric element). OMEGA 4 (no static pin).
    void mesh(HpMesh& hp, unsigned seed) {
        const int P = hp.add_initial("quadr", {{0, 0}, {1, 0}, {1.3, 1}, {0.3, 1}}, 1);
        hp.add_initial("quadr", {{1, 0}, {2, 0}, {2.3, 1}, {1.3, 1}}, 1);
        const int T = hp.add_initial("trian", {{0, 0}, {0.3, 1}, {-1, 0.5}}, 1);
        hp.refine(P, 1);
        hp.refine(T, 4);
        hp.build_nodes(NodeOrders::random(seed, 3, 3));
        narvel::comega.OMEGA = 4.0;
        narvel::cwavenum.WAVENUM = 4.0;
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> u(-1, 1);
        auto& nodes = narvel::data_structure2D.NODES;
        for (int e : HpMesh::active()) {
            const int n = HpMesh::nsides(e);
            int bcond = 0, scale = 1;
            for (int s = 1; s <= n; ++s, scale *= 10) {
                const auto [a, b] = hp.side_ends(e, s);
                if (std::abs(a.y) < 1e-12 && std::abs(b.y) < 1e-12) {
                    bcond += scale;
                    for (int k : {s, s % n + 1, n + s}) {
                        const int nod = HpMesh::E(e).nodes(k);
                        if (nod <= 0) continue;
                        nodes(nod).bcond = 1;
                        for (int j = 1; j <= nodes(nod).zdofs.cols(); ++j) nodes(nod).zdofs(1, j) = zc(u(gen), u(gen));
                    }
                } else if (std::abs(a.x - 2) < 1e-12 && std::abs(b.x - 2.3) < 1e-12) {
                    bcond += 4 * scale;
                }
            }
            HpMesh::E(e).bcond = bcond;
        }
    }

    // celemem's matrix (as the solver takes it) and load.
    static int reference(int nel, std::vector<zc>& A, std::vector<zc>& B) {
        A.assign(200 * 200, zc(-9.0));
        B.assign(200, zc(-9.0));
        int n = 0;
        test::LocalArrays L;
        narvel::celemem(nel, L.zaloc(), L.zbloc(), rt::fvec<zc>(A), rt::fvec<zc>(B), n);
        return n;
    }

    std::unique_ptr<test::NarvelDir> dir;
};

double largest(const std::vector<zc>& v, std::size_t n) {
    double m = 0;
    for (std::size_t i = 0; i < n; ++i) m = std::max(m, std::abs(v[i]));
    return m;
}

// The permutation lists every modified dof once, node by node: each vertex's P dof, then each
// mid-side node's E dofs and P dofs, then the middle node's.
void expect_nodal_permutation(int nel, int nrdofs, const std::vector<int>& perm) {
    narvel::MaxwellModifiedElement M;
    narvel::logicem(nel, M);
    std::vector<int> want;
    int ne = M.NDOF3E;
    for (int l = 1; l <= M.NMSID; ++l) ne += M.NDOF2E(l);
    int e = 0, p = ne;
    for (int i = 1; i <= M.NVERT; ++i) want.push_back(++p);
    for (int l = 1; l <= M.NMSID; ++l) {
        for (int d = 0; d < M.NDOF2E(l); ++d) want.push_back(++e);
        for (int d = 0; d < M.NDOF2P(l); ++d) want.push_back(++p);
    }
    for (int d = 0; d < M.NDOF3E; ++d) want.push_back(++e);
    for (int d = 0; d < M.NDOF3P; ++d) want.push_back(++p);
    ASSERT_EQ(static_cast<int>(want.size()), nrdofs);
    EXPECT_EQ(std::vector<int>(perm.begin(), perm.begin() + nrdofs), want);
    std::vector<int> sorted(perm.begin(), perm.begin() + nrdofs);
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < nrdofs; ++k) EXPECT_EQ(sorted[static_cast<std::size_t>(k)], k + 1);
}

TEST_F(Variants, Celemem2GivesTheCountAndPermutationOfAnOrderOneTriangle) {
    HpMesh hp(10, 100);
    const int nel = hp.add_initial("trian", {{0, 0}, {1, 0}, {0.3, 1}}, 1);
    hp.build_nodes(NodeOrders::uniform(1));
    std::vector<int> perm(20, -1);
    int nrdofs = 0;
    rt::TerminalRedirect term;
    narvel::celemem2(nel, nrdofs, rt::fvec<int>(perm));
    EXPECT_EQ(nrdofs, 12);
    EXPECT_EQ(std::vector<int>(perm.begin(), perm.begin() + 12), (std::vector<int>{7, 8, 9, 1, 2, 10, 3, 4, 11, 5, 6, 12}));
    EXPECT_EQ(perm[12], -1);
    EXPECT_EQ(term.output(), "");
}

// celemem1 is celemem (with the nodal permutation); celemem0 is celemem untransposed; both
// with the Dirichlet elimination. Every active element of the mesh, hanging nodes included.
TEST_F(Variants, Celemem1AndCelemem0AreCelemem) {
    for (unsigned seed : {3u, 8u}) {
        SCOPED_TRACE(seed);
        HpMesh hp(40, 400);
        mesh(hp, seed);
        rt::TerminalRedirect term;
        std::vector<zc> A, B, A1(200 * 200), B1(200), A0(200 * 200), B0(200);
        std::vector<int> perm(200);
        for (int nel : HpMesh::active()) {
            SCOPED_TRACE(nel);
            const int n = reference(nel, A, B);
            int n1 = 0;
            narvel::celemem1(nel, rt::fvec<zc>(A1), rt::fvec<zc>(B1), n1, rt::fvec<int>(perm));
            narvel::celemem0(nel, rt::fvec<zc>(A0), rt::fvec<zc>(B0));
            ASSERT_EQ(n1, n);
            const double scale = largest(A, static_cast<std::size_t>(n) * n);
            for (int i = 0; i < n; ++i) {
                EXPECT_LT(std::abs(B1[static_cast<std::size_t>(i)] - B[static_cast<std::size_t>(i)]), 1e-14 * scale);
                EXPECT_LT(std::abs(B0[static_cast<std::size_t>(i)] - B[static_cast<std::size_t>(i)]), 1e-14 * scale);
                for (int j = 0; j < n; ++j) {
                    const zc a = A[static_cast<std::size_t>(i + j * n)];
                    EXPECT_LT(std::abs(A1[static_cast<std::size_t>(i + j * n)] - a), 1e-14 * scale) << i << "," << j;
                    EXPECT_LT(std::abs(A0[static_cast<std::size_t>(j + i * n)] - a), 1e-14 * scale) << i << "," << j;
                }
            }
            expect_nodal_permutation(nel, n, perm);
        }
        // Said once in the run, without a pause (the terminal has no line to give).
        EXPECT_EQ(test::count_of(term.output(), "CELEMEM1: DIRICHLET VIA ELIMINATION !!!"), seed == 3u ? 1 : 0)
            << term.output();
        EXPECT_FALSE(test::has(term.output(), "PAUSE")) << term.output();
    }
}

// celemem3 keeps the Dirichlet nodes' ordinary rows: its system is celemem's for the same
// element with no Dirichlet node. It says so once, with a pause.
TEST_F(Variants, Celemem3LeavesOutTheDirichletElimination) {
    HpMesh hp(40, 400);
    mesh(hp, 5);
    rt::TerminalRedirect term("go on\n");
    auto& nodes = narvel::data_structure2D.NODES;
    std::vector<zc> A, B, A3(200 * 200), B3(200);
    std::vector<int> perm(200);
    bool some = false;
    for (int nel : HpMesh::active()) {
        SCOPED_TRACE(nel);
        // The reference: the same nodes taken as free.
        std::vector<int> dirichlet;
        for (int k = 1; k <= narvel::data_structure2D.NRNODS; ++k)
            if (nodes(k).bcond == 1) dirichlet.push_back(k), nodes(k).bcond = 0;
        const int n = reference(nel, A, B);
        for (int k : dirichlet) nodes(k).bcond = 1;
        some = some || HpMesh::E(nel).bcond % 10 == 1;
        int n3 = 0;
        narvel::celemem3(nel, rt::fvec<zc>(A3), rt::fvec<zc>(B3), n3, rt::fvec<int>(perm));
        ASSERT_EQ(n3, n);
        const double scale = largest(A, static_cast<std::size_t>(n) * n);
        for (int i = 0; i < n; ++i) {
            EXPECT_LT(std::abs(B3[static_cast<std::size_t>(i)] - B[static_cast<std::size_t>(i)]), 1e-14 * scale);
            for (int j = 0; j < n; ++j)
                EXPECT_LT(std::abs(A3[static_cast<std::size_t>(i + j * n)] - A[static_cast<std::size_t>(i + j * n)]),
                          1e-14 * scale);
        }
        expect_nodal_permutation(nel, n, perm);
    }
    EXPECT_TRUE(some);
    const std::string out = term.output();
    EXPECT_EQ(test::count_of(out, "CELEMEM3: NO DIRICHLET !!!"), 1) << out;
    EXPECT_EQ(test::count_of(out, "PAUSE - type anything"), 1) << out;
    EXPECT_TRUE(test::in_order(out, {"CELEMEM3: NO DIRICHLET !!!", "PAUSE - type anything"}));
}

// The own arrays hold 77 local dofs: a quadrilateral of order 3 (65) fits, one of order 4
// (96) is refused by the three variants that use them, naming the routine and the count;
// celemem2 needs no local system and takes it.
TEST_F(Variants, OwnArraysHoldSeventySevenLocalDofs) {
    for (int p : {3, 4}) {
        SCOPED_TRACE(p);
        HpMesh hp(10, 100);
        const int nel = hp.add_initial("quadr", {{0, 0}, {1, 0}, {1.2, 1}, {0.2, 1}}, 1);
        hp.build_nodes(NodeOrders::uniform(p));
        std::vector<zc> A, B, X(200 * 200, zc(-3.0)), Y(200, zc(-3.0));
        std::vector<int> perm(200);
        int n = 0;
        narvel::celemem2(nel, n, rt::fvec<int>(perm));
        EXPECT_EQ(n, p == 3 ? 65 : 96);
        expect_nodal_permutation(nel, n, perm);
        rt::TerminalRedirect term("\n\n");
        const int n0 = reference(nel, A, B);
        struct Call {
            const char* name;
            std::function<void()> f;
        };
        const Call calls[] = {{"CELEMEM0", [&] { narvel::celemem0(nel, rt::fvec<zc>(X), rt::fvec<zc>(Y)); }},
                              {"CELEMEM1", [&] { narvel::celemem1(nel, rt::fvec<zc>(X), rt::fvec<zc>(Y), n, rt::fvec<int>(perm)); }},
                              {"CELEMEM3", [&] { narvel::celemem3(nel, rt::fvec<zc>(X), rt::fvec<zc>(Y), n, rt::fvec<int>(perm)); }}};
        for (const auto& c : calls) {
            SCOPED_TRACE(c.name);
            term.clear_output();
            const int status = test::stop_status(c.f);
            if (p == 3) {
                EXPECT_EQ(status, -1) << term.output();
                EXPECT_EQ(Y[0], B[0]);
                continue;
            }
            EXPECT_EQ(status, 1);
            const std::string out = term.output();
            EXPECT_TRUE(test::has(out, std::string(c.name) + ": ELEMENT")) << out;
            EXPECT_TRUE(test::has(out, " 96 LOCAL DOFS")) << out;
        }
        EXPECT_EQ(n0, n);
    }
}

// The shared switch "CELEMEM": a variant prints the constraint tables of its element; -NEL
// prints only the element number, for that element.
TEST_F(Variants, TraceUnderTheSwitchOfCelemem) {
    HpMesh hp(10, 100);
    const int nel = hp.add_initial("trian", {{0, 0}, {1, 0}, {0.3, 1}}, 1);
    hp.build_nodes(NodeOrders::uniform(1));
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "CELEMEM";
    std::vector<int> perm(20);
    int n = 0;
    {
        gutil::cdbg.IPRINT(13) = 1;
        rt::TerminalRedirect term;
        narvel::celemem2(nel, n, rt::fvec<int>(perm));
        EXPECT_TRUE(test::in_order(term.output(), {"CELEMEM :NEL", "CELEMEM :NORDER", "CELEMEM :NRDOF", "CELEMEM :NRCONP",
                                                   "CELEMEM :NACP", "CELEMEM :CONSTRP", "CELEMEM :NRCONE",
                                                   "CELEMEM :NACE", "CELEMEM :CONSTRE", "CELEMEM :NRDOFES"}))
            << term.output();
    }
    {
        gutil::cdbg.IPRINT(13) = -nel;
        rt::TerminalRedirect term;
        narvel::celemem2(nel, n, rt::fvec<int>(perm));
        EXPECT_TRUE(test::has(term.output(), "CELEMEM :NEL")) << term.output();
        EXPECT_FALSE(test::has(term.output(), "NRCONP")) << term.output();
    }
}

}  // namespace
