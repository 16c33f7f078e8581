// The sweep on hand-made factor streams (the two orderings, the copy-back and the linear part),
// the patch finder on a hand-made subdomain record, the chain operations and element queries on
// builder meshes, and every stop of the sweep with its message and status 1.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bostra/iterative/bjacobi/bjacobi.hpp"
#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "bostra/iterative/submesh/submesh_fixture.hpp"
#include "bjacobi_fixture.hpp"
#include "runtime/units.hpp"
#include "support/bostra_test_element.hpp"
#include "support/stop_status.hpp"

namespace bjacobi_stops_test {

using bostra::cbjrun;
using bostra::ceqsys;

constexpr int kLd = bostra::kMaxDofs;

struct BjacobiStops : ::testing::Test {
    void SetUp() override { test::reset_bjacobi(1000); }
    void TearDown() override {
        rt::units().close(bostra::kFactorUnit);
        bostra::dbase_services() = {};
    }
};

// The four vertex nodes of element NEL.
std::vector<int> vertices(int NEL) {
    int row = 0;
    bostra::findno(NEL, row);
    std::vector<int> v;
    for (int k = 1; k <= 4; ++k) v.push_back(bostra::celem.nick(k, row) / 100);
    return v;
}

int loc(int node) { return bostra::cnode.NADRES(node); }

// Writes one patch of a factor stream: active and inactive nodes, X = XK^-1 RH and W.
void patch(std::vector<int> act, std::vector<int> in, std::vector<double> X, std::vector<double> W) {
    int n = static_cast<int>(act.size()), m = static_cast<int>(in.size());
    bostra::awrbuf1p(rt::fvec<const int>(&n, 1), 1, 1, 1);
    bostra::awrbuf1p(act, n, n, 1);
    bostra::awrbuf1p(rt::fvec<const int>(&m, 1), 1, 1, 1);
    bostra::awrbuf1p(in, m, m, 1);
    bostra::awrbuf1p(rt::fvec<const int>(&n, 1), 1, 1, 1);
    bostra::awrbuf1p(rt::fvec<const int>(&m, 1), 1, 1, 1);
    bostra::awrbuf2p(X, n, n, 1);
    bostra::awrbuf2p(W, n * m, n * m, 1);
}

// Two patches on the square's nodes a b c d (vertices 1..4): the first solves a, b from c;
// the second b, d from a.
TEST_F(BjacobiStops, OrderingsCopyBackAndLinearPartOnAHandMadeStream) {
    auto mesh = test::BostraMesh::rectangle(1, 1, {1, 0});
    mesh.hand_over();
    ceqsys.NREQNS = 1;
    const auto v = vertices(1);
    const int a = v[0], b = v[1], c = v[2], d = v[3];
    rt::TerminalRedirect term;
    bostra::awrbuf1m();
    patch({a, b}, {c}, {1, 2}, {10, 20});
    patch({b, d}, {a}, {3, 4}, {100, 200});
    int NWRITE = 0;
    bostra::awrbuf0(NWRITE);
    cbjrun.NRCORN = 2;
    cbjrun.factored = 1;

    const double u[4] = {0.5, -1.5, 2.0, 3.0};  // at a b c d
    auto fresh = [&](std::vector<double>& U) {
        U.assign(static_cast<std::size_t>(kLd) * 4, 0.0);
        for (int k = 0; k < 4; ++k) U[loc(v[k]) - 1] = u[k];
    };
    auto at = [&](const std::vector<double>& U, int node) { return U[loc(node) - 1]; };
    struct Case {
        int IFGS, INHOM;
        double a, b, c, d;
    };
    const double s = 1.0;
    const double a1 = s * 1 + 10 * u[2];  // the first patch's a
    const Case cases[] = {
        // The later patch reads the a just written and overrides b.
        {1, 1, a1, 3 + 100 * a1, u[2], 4 + 200 * a1},
        {1, 0, 10 * u[2], 100 * (10 * u[2]), u[2], 200 * (10 * u[2])},
        // Additive: U1 plus the corrections of both patches.
        {0, 1, a1, u[1] + (2 + 20 * u[2] - u[1]) + (3 + 100 * u[0] - u[1]), u[2], 4 + 200 * u[0]},
        {0, 0, 10 * u[2], u[1] + (20 * u[2] - u[1]) + (100 * u[0] - u[1]), u[2], 200 * u[0]},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "IFGS " << k.IFGS << " INHOM " << k.INHOM);
        std::vector<double> U1, U2;
        fresh(U1);
        fresh(U2);
        int ITER = 0;
        bostra::bjacobi(rt::fmat<double>(U1.data(), kLd, 4), rt::fmat<double>(U2.data(), kLd, 4), 9, 0, k.INHOM, 0,
                        k.IFGS, 1, 0, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), ITER, NWRITE);
        EXPECT_EQ(ITER, 1);
        EXPECT_DOUBLE_EQ(at(U2, a), k.a);
        EXPECT_DOUBLE_EQ(at(U2, b), k.b);
        EXPECT_DOUBLE_EQ(at(U2, c), k.c);
        EXPECT_DOUBLE_EQ(at(U2, d), k.d);
        EXPECT_DOUBLE_EQ(at(U1, a), u[0]);  // ICOPY 0 leaves U1
    }
    // ICOPY 1 overwrites U1 with U2; two sweeps apply the operator twice.
    std::vector<double> U1, U2, R1, R2;
    fresh(U1);
    fresh(U2);
    int ITER = 0;
    bostra::bjacobi(rt::fmat<double>(U1.data(), kLd, 4), rt::fmat<double>(U2.data(), kLd, 4), 9, 0, 1, 1, 1, 1, 0,
                    bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), ITER, NWRITE);
    EXPECT_EQ(U1, U2);
    fresh(R1);
    fresh(R2);
    bostra::bjacobi(rt::fmat<double>(R1.data(), kLd, 4), rt::fmat<double>(R2.data(), kLd, 4), 9, 0, 1, 0, 1, 2, 1,
                    bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), ITER, NWRITE);
    EXPECT_EQ(ITER, 2);
    bostra::bjacobi(rt::fmat<double>(U1.data(), kLd, 4), rt::fmat<double>(U2.data(), kLd, 4), 9, 0, 1, 1, 1, 1, 0,
                    bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), ITER, NWRITE);
    EXPECT_EQ(R2, U2);
    EXPECT_NE(term.output().find("BJ: ITER = 2\n"), std::string::npos) << term.output();
}

// The patch of the middle node of a 2 x 2 square, each element a subdomain: one active node,
// the eight around it inactive, each listed once in order of first appearance with the
// position of its first listing; a vertex slot of count 0 adds a node but no unknowns.
TEST_F(BjacobiStops, PatchOfAnInteriorCornerFromAHandMadeRecord) {
    auto mesh = test::BostraMesh::rectangle(2, 2, {1, 0});
    mesh.hand_over();
    std::vector<std::vector<int>> V;
    for (int e = 1; e <= 4; ++e) V.push_back(vertices(e));
    const int mid = V[0][2];
    const int zero_node = V[3][3];  // top-left corner of the square: count 0 below
    bostra::dbase_services().infnick = [&](int NEL, rt::fvec<int> N) {
        for (int k = 1; k <= 9; ++k) N(k) = 0;
        for (int k = 1; k <= 4; ++k) {
            const int node = V[NEL - 1][k - 1];
            N(k) = 100 * node + (node == zero_node ? 0 : 1);
        }
    };
    // Element e (bottom left, bottom right, top left, top right in builder order) has the middle
    // node as its vertex 3, 4, 2, 1.
    std::vector<int> inod0(4);
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k < 4; ++k)
            if (V[e][k] == mid) inod0[e] = k + 1;
    std::vector<int> IPELSUB{1, 2, 3, 4}, NRELSUB{1, 1, 1, 1}, LELSUB{1, 2, 3, 4}, IACTPK(4), LSUBNOD(4),
        IPSUBNOD{1}, NRSUBNOD{4};
    for (int e = 0; e < 4; ++e) {
        LSUBNOD[e] = 10 * (e + 1) + inod0[e];
        IACTPK[e] = 1 << (4 * (inod0[e] - 1) + inod0[e] - 1);  // only the middle node active
    }
    const bostra::Bjrecord rec{IPELSUB, NRELSUB, LELSUB, LSUBNOD, IPSUBNOD, NRSUBNOD, IACTPK};
    bostra::Bjpatch& P = cbjrun.patch;
    int NEL = 0;
    bostra::findpat(1, rec, 1, NEL, {}, P);
    EXPECT_EQ(NEL, 4);
    ASSERT_EQ(P.NREL0, 4);
    ASSERT_EQ(P.NRNODAC, 1);
    EXPECT_EQ(P.IANOD(1), mid);
    std::vector<int> expect_in;
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k < 4; ++k) {
            const int n = V[e][k];
            if (n != mid && std::find(expect_in.begin(), expect_in.end(), n) == expect_in.end()) expect_in.push_back(n);
        }
    ASSERT_EQ(P.NRNODIN, 8);
    std::vector<int> got_in;
    for (int k = 1; k <= 8; ++k) got_in.push_back(P.INNOD(k));
    EXPECT_EQ(got_in, expect_in);
    EXPECT_EQ(P.NDOFAC, 1);
    EXPECT_EQ(P.NDOFIN, 7);
    // Every slot of a node has the position of the node's first listing; the positions count
    // the unknowns of the nodes before it.
    for (int l = 1; l <= 4; ++l)
        for (int m = 1; m <= 4; ++m) {
            const int n = P.LNODS(m, l);
            if (n > 0) {
                EXPECT_EQ(P.IANODLOC(m, l), 1);
                continue;
            }
            int pos = 1;
            for (int k = 1; k <= 8 && P.INNOD(k) != -n; ++k) pos += P.INNOD(k) == zero_node ? 0 : 1;
            EXPECT_EQ(P.INNODLOC(m, l), pos) << "slot " << m << " element " << l;
        }
    for (int m = 5; m <= 9; ++m) EXPECT_EQ(P.LOCS(m, 1), 0);

    // An element listed by two of the node's subdomains would be assembled twice: refused.
    LELSUB[1] = 1;
    const bostra::Bjrecord twice{IPELSUB, NRELSUB, LELSUB, LSUBNOD, IPSUBNOD, NRSUBNOD, IACTPK};
    rt::TerminalRedirect term;
    EXPECT_EQ(test::stop_status([&] { bostra::findpat(1, twice, 1, NEL, {}, P); }), 1);
    EXPECT_EQ(term.output(), " FINDPAT: ELEMENT 1 LISTED TWICE IN THE PATCH OF LOCAL NODE 1 - STOP\n");
}

// The chain copy and clearing skip constrained nodes and restore NADRES; neigbj keeps the
// non-zero neighbour slots in order; a nelconbj walk lists each node with unknowns once.
TEST_F(BjacobiStops, ChainWalksAndElementQueries) {
    auto mesh = test::BostraMesh::rectangle(2, 2, {1, 0});
    mesh.hand_over();
    ASSERT_TRUE(mesh.split4(1));
    ASSERT_TRUE(mesh.split4(mesh.active().front()));
    ceqsys.NREQNS = 2;
    std::set<int> free_locs, all_locs;
    std::set<int> nodes;
    for (int NEL : mesh.active()) {
        int row = 0;
        bostra::findno(NEL, row);
        for (int k = 1; k <= 9; ++k) {
            const int nick = bostra::celem.nick(k, row);
            const int node = nick / 100;
            if (node > 0 && loc(node) > 0) {
                nodes.insert(node);
                for (int L = loc(node); L != 0; L = bostra::cnu.NU(L)) free_locs.insert(L);
            }
        }
    }
    std::vector<double> U1(static_cast<std::size_t>(kLd) * 4, 7.0), U2(U1.size(), 0.0);
    bostra::scopybj(rt::fmat<const double>(U1.data(), kLd, 4), rt::fmat<double>(U2.data(), kLd, 4));
    for (int L = 1; L <= kLd; ++L)
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(U2[(L - 1) + (c - 1) * kLd], (free_locs.count(L) && c <= 2) ? 7.0 : 0.0) << L << " " << c;
    bostra::setzbj(rt::fmat<double>(U1.data(), kLd, 4));
    for (int L = 1; L <= kLd; ++L) EXPECT_EQ(U1[L - 1], free_locs.count(L) ? 0.0 : 7.0);
    for (int n = 1; n <= bostra::kMaxNodes; ++n) ASSERT_GE(bostra::cnode.NADRES(n), 0);

    for (int NEL : mesh.active()) {
        const auto N = mesh.neighbours(NEL);
        std::vector<int> want;
        for (int x : N)
            if (x != 0) want.push_back(x);
        rt::Arr1<int, 8> got;
        int NUM = 0;
        bostra::neigbj(NEL, got, NUM, 8);
        ASSERT_EQ(NUM, static_cast<int>(want.size()));
        for (int k = 1; k <= NUM; ++k) EXPECT_EQ(got(k), want[k - 1]);
    }

    std::vector<int> listed;
    int NEL = 0;
    for (int iel = 1; iel <= bostra::cdata.NRELEM; ++iel) {
        rt::Arr1<int, 27> ND;
        int NUM = 0;
        NEL = bostra::nelconbj(iel, iel == 1 ? 0 : NEL, 27, 2, ND, 27, NUM);
        for (int k = 1; k <= NUM; ++k) listed.push_back(ND(k));
    }
    std::set<int> seen(listed.begin(), listed.end());
    EXPECT_EQ(seen.size(), listed.size());
    for (int n : seen) EXPECT_TRUE(nodes.count(n)) << n;
    for (int n = 1; n <= 8000; ++n) ASSERT_EQ(cbjrun.MARK(n), 0);
}

// A solve before the subdomains were made, after the mesh changed, and a later sweep with
// no factorisation pass all stop, naming the cause.
TEST_F(BjacobiStops, MissingOrStaleSubdomains) {
    test::Project p("case1", "IWS=0\nIWS=0\n");
    auto mesh = test::BostraMesh::rectangle(2, 1, {1, 0});
    mesh.hand_over();
    ceqsys.NREQNS = 1;
    std::vector<double> U1(static_cast<std::size_t>(kLd) * 4, 0.0), U2(U1);
    int ITER = 0, NWRITE = 0;
    auto call = [&](int IFIRST) {
        return test::stop_status([&] {
            bostra::bjacobi(rt::fmat<double>(U1.data(), kLd, 4), rt::fmat<double>(U2.data(), kLd, 4), 9, IFIRST, 1, 0,
                            1, 1, 0, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), ITER, NWRITE);
        });
    };
    rt::TerminalRedirect term;
    EXPECT_EQ(call(1), 1);
    EXPECT_EQ(call(0), 1);
    EXPECT_TRUE(bostra::subdomains_stale());
    bostra::submesh0(1, 1);
    EXPECT_FALSE(bostra::subdomains_stale());
    ASSERT_TRUE(mesh.split4(2));
    EXPECT_TRUE(bostra::subdomains_stale());
    EXPECT_EQ(call(1), 1);
    // The pass checks its patch count against the corners the generator numbered.
    bostra::submesh0(1, 1);
    test::TestElement elem;
    elem.install();
    bostra::csubact.NRCORN += 1;
    EXPECT_EQ(call(1), 1);
    const std::string out = term.output();
    EXPECT_NE(out.find(" BJACOBI: THE PASS FOUND " + std::to_string(bostra::csubact.NRCORN - 1) +
                       " PATCHES, SUBMESH5 NUMBERED " + std::to_string(bostra::csubact.NRCORN) + " CORNERS - STOP\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" BJACOBI: NO SUBDOMAINS IN THIS RUN - SUBMESH0 MUST RUN FIRST - STOP\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" BJACOBI: NO FACTORISATION PASS IN THIS RUN - STOP\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" BJACOBI: THE MESH CHANGED SINCE SUBMESH0 MADE THE SUBDOMAINS - STOP\n"), std::string::npos)
        << out;
}

// Every capacity stop: its message on the terminal and status 1.
TEST_F(BjacobiStops, CapacityStops) {
    auto mesh = test::BostraMesh::rectangle(2, 2, {1, 0});
    mesh.hand_over();
    ceqsys.NREQNS = 1;
    std::vector<int> one{1}, ten{11}, big(200, 1), many(200);
    for (int k = 0; k < 200; ++k) many[k] = k + 1;
    const std::vector<int> nrel{101};
    const bostra::Bjrecord rec101{one, nrel, many, ten, one, one, big};
    bostra::Bjpatch& P = cbjrun.patch;
    std::vector<double> U(static_cast<std::size_t>(kLd) * 4, 0.0), V(U);
    int NEL = 0, ITER = 0, NWRITE = 0;
    auto caps = [](int which, int value) {
        bostra::Bjcaps c;
        int* f[] = {&c.MAXNODBJ, &c.MAXELNOD, &c.MAXNREL1, &c.MAXIANO0, &c.MAXINNO0};
        *f[which] = value;
        return c;
    };
    auto sweep = [&](int LENBUF, int MAXNODBJ) {
        bostra::cbuff31.LENBUF = LENBUF;
        bostra::bjacobi(rt::fmat<double>(U.data(), kLd, 4), rt::fmat<double>(V.data(), kLd, 4), MAXNODBJ, 1, 1, 0, 1, 1,
                        0, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), ITER, NWRITE);
    };
    // A patch of one element with twenty unknowns.
    auto wide = [&] {
        P.NREL0 = 1;
        P.NELS0(1) = 1;
        P.NDOFAC = 20;
        P.NDOFIN = 0;
        for (int m = 1; m <= 9; ++m) {
            P.LNODS(m, 1) = m <= 4 ? m : 0;
            P.LOCS(m, 1) = m <= 4 ? 5 : 0;
            P.IANODLOC(m, 1) = 1 + 5 * (m - 1);
        }
        bostra::csolve21.IKEY(1) = 0;
        int IF = 0;
        auto& w = bostra::csolve21;
        bostra::storebj(w.STORAGE, bostra::kBjStorage, w.IKEY, bostra::kBjSlots, w.INEXT, w.ISTART, 0, w.ANEL, 0, 0, IF);
        bostra::asse(P, 9, 27, 1, 20, 0, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::csolve2.XK,
                     bostra::csolve2.RH, w.XKRHUIJ);
    };
    struct Case {
        std::function<void()> run;
        std::string line;
    };
    rt::Arr1<int, 27> L, C;
    const Case cases[] = {
        {[&] { bostra::findpat(1, rec101, 1, NEL, caps(3, 201), P); }, " FINDPAT: MAXIANO0 TOO SMALL\n"},
        {[&] { bostra::findpat(1, rec101, 1, NEL, caps(4, 201), P); }, " FINDPAT: MAXINNO0 TOO SMALL\n"},
        {[&] { bostra::findpat(1, rec101, 1, NEL, caps(2, 101), P); }, " FINDPAT: MAXNREL1 TOO SMALL...\n"},
        {[&] { bostra::findpat(1, rec101, 1, NEL, {}, P); }, " FINDPAT: NREL0 TOO BIG 101 100\n"},
        {[&] { bostra::nickbj1(1, L, C, 8, 8); }, " NICKBJ1: MAXNICEL TOO SMALL\n"},
        {[&] { bostra::nickbj1(1, L, C, 27, 7); }, " NICKBJ1: MAXNODCO TOO SMALL\n"},
        {[&] { bostra::nickbj(1, L, C, 8); }, " NICKBJ: TOO LITTLE SPACE\n"},
        {[&] {
             bostra::asse(P, 9, 8, 1, 0, 0, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::csolve2.XK,
                          bostra::csolve2.RH, bostra::csolve21.XKRHUIJ);
         },
         " ASSE: MAXELNOD TOO BIG\n"},
        {[&] {
             bostra::asse(P, 9, 27, 1, 209, 0, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::csolve2.XK,
                          bostra::csolve2.RH, bostra::csolve21.XKRHUIJ);
         },
         " ASSE: NDOFTOT TOO BIG\n"},
        {[&] {
             bostra::asse(P, 9, 27, 1, 208, 376, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(),
                          bostra::csolve2.XK, bostra::csolve2.RH, bostra::csolve21.XKRHUIJ);
         },
         " ASSE: NDOFINTOT TOO BIG\n"},
        {wide, " ASSE: NAN TOO BIG 420 272\n"},
        {[&] {
             bostra::bjelem(1, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), 82, bostra::csolve21.XKEL.view(),
                            bostra::csolve21.RHEL);
         },
         " BJELEM: NCXK0 TOO BIG\n"},
        {[&] {
             int N = 0;
             bostra::neigbj(1, L, N, 1);
         },
         " NEIGBJ: MAXNUMNE TOO SMALL 2 1\n"},
        {[&] {
             int N = 0;
             bostra::nelconbj(1, 0, 28, 1, L, 4, N);
         },
         " NELCONBJ: MAXELNOD TOO BIG\n"},
        {[&] {
             int N = 0;
             bostra::nelconbj(1, 0, 27, 1, L, 3, N);
         },
         " NELCONBJ: NUMNDPAT TOO BIG 4\n"},
        {[&] { sweep(2500001, 9); }, " BJACOBI: LENBUF TOO BIG: 2500001 2500000\n"},
        {[&] { sweep(0, 9); }, " BJACOBI: LENBUF TOO SMALL: 0\n"},
        {[&] { sweep(1000, 28); }, " BJACOBI: MAXNODBJ TOO SMALL 28 27\n"},
        // An element with a mid-side unknown would overrun the element area of the patches.
        {[&] {
             bostra::dbase_services().infnick = [](int, rt::fvec<int> N) {
                 for (int k = 1; k <= 9; ++k) N(k) = k <= 5 ? 100 * k + 1 : 0;
             };
             bostra::bjelem(3, bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), 16, bostra::csolve21.XKEL.view(),
                            bostra::csolve21.RHEL);
         },
         " BJELEM: ELEMENT 3 HAS 5 DEGREES OF FREEDOM PER COMPONENT - THE PATCHES TAKE ONE PER VERTEX ONLY - STOP\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status(c.run), 1);
        EXPECT_EQ(term.output(), c.line);
    }
}

}  // namespace bjacobi_stops_test
