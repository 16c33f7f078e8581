// Breaks of triangles into four and quadrilaterals into two on meshes made by the generator:
// the new nodes, the tree and counters, the neighbours' bookkeeping, Dirichlet sides, the
// element updates, the edge conversion, and the stops on inconsistent input.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "mesh_checker.hpp"
#include "refine_fixture.hpp"
#include "narvel/generator/gen_fixture.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/constraints/constraints.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/refinement/refinement_detail.hpp"
#include "ffld/narvel_cards.hpp"
#include "runtime/format.hpp"
#include "support/stop_status.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace {

using namespace refinefix;
using checker::E;
using checker::N;
using zc = std::complex<double>;


// The element whose three neighbours are all elements.
int encircled() {
    for (int nel = 1; nel <= narvel::data_structure2D.NRELIS; ++nel)
        if (E(nel).neig(1) > 0 && E(nel).neig(2) > 0 && E(nel).neig(3) > 0) return nel;
    return 0;
}


// The values of a mid-side node of order p seen in the opposite direction, by the reversal
// rule: E1 -> -E2, E2 -> -E1, E(k+2) -> (-1)^k E(k+2), P(j) -> (-1)^(j+1) P(j).
std::vector<zc> reversed(const std::vector<zc>& z, int p) {
    std::vector<zc> r = z;
    r[0] = -z[1];
    r[1] = -z[0];
    for (int k = 1; k <= p - 1; ++k) r[static_cast<std::size_t>(k + 1)] *= (k % 2 == 0 ? 1.0 : -1.0);
    for (int j = 1; j <= p; ++j) r[static_cast<std::size_t>(p + j)] *= ((j + 1) % 2 == 0 ? 1.0 : -1.0);
    return r;
}

void expect_near(const std::vector<zc>& a, const std::vector<zc>& b, double tol = 1e-13) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_LE(std::abs(a[i] - b[i]), tol) << "value " << i + 1;
}

// The breaks as callables for checker::checked_break.
void t4(int nel) { narvel::breakt4(nel); }
void qh(int nel) { narvel::breakq2_h(nel); }
void qv(int nel) { narvel::breakq2_v(nel); }


// ---- Triangles -------------------------------------------------------------------------------

TEST(Breakt4, IsolatedTriangleCreatesSixteenNodesInOrder) {
    Mesh mesh(triangle(), tris({{1, 2, 222}}));
    auto& ds = narvel::data_structure2D;
    const int nodes0 = ds.NRNODS, eles0 = ds.NRELES, fam0 = ds.NRFMT4S;
    {
        // No neighbour: update_neig is not called (its trace stays silent).
        trace("UPDATENE", 1);
        rt::TerminalRedirect term;
        checker::checked_break(1, t4, 0.5);
        EXPECT_FALSE(test::has(term.output(), "UPDATENE")) << term.output();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
    EXPECT_EQ(ds.NRNODS, nodes0 + 16);
    EXPECT_EQ(ds.NRELES, eles0 + 3);
    EXPECT_EQ(ds.NRFMT4S, fam0 + 1);
    EXPECT_EQ(E(1).kindrf, 4);
    const int n = nodes0;
    // Side i: vertex n + 3(i-1) + 1, halves + 2, + 3; interior sides n + 10..12; middles n + 13..16.
    auto V = [&](int i) { return n + 3 * (i - 1) + 1; };
    auto H1 = [&](int i) { return n + 3 * (i - 1) + 2; };
    auto H2 = [&](int i) { return n + 3 * (i - 1) + 3; };
    const std::array<std::array<int, 7>, 4> expected = {{
        {E(1).nodes(1), V(1), V(3), H1(1), n + 10, H2(3), n + 13},
        {V(1), E(1).nodes(2), V(2), H2(1), H1(2), n + 11, n + 14},
        {V(3), V(2), E(1).nodes(3), n + 12, H2(2), H1(3), n + 15},
        {V(2), V(3), V(1), n + 12, n + 10, n + 11, n + 16},
    }};
    const std::array<int, 4> flags = {202, 22, 220, 0};
    for (int k = 1; k <= 4; ++k) {
        const int s = E(1).sons(k);
        SCOPED_TRACE("son " + std::to_string(k));
        EXPECT_EQ(E(s).bcond, flags[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(E(s).nfather, 1);
        for (int j = 1; j <= 7; ++j) EXPECT_EQ(E(s).nodes(j), expected[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)]);
    }
    // Interior sides: son k faces son 4; son 4's side j faces son j + 2 (cyclically).
    auto S = [&](int k) { return E(1).sons(k); };
    const std::array<std::array<int, 3>, 4> neig = {{{0, S(4), 0}, {0, 0, S(4)}, {S(4), 0, 0}, {S(3), S(1), S(2)}}};
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(E(S(k)).neig(j), neig[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)]);
    // The new vertices sit at the midpoints, in node order: types and flags.
    const std::array<std::array<double, 2>, 3> mid = {{{0.5, 0.0}, {0.5, 0.5}, {0.0, 0.5}}};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(N(V(i)).type, "vert");
        EXPECT_EQ(N(V(i)).bcond, 2);
        EXPECT_NEAR(N(V(i)).coord(1, 1), mid[static_cast<std::size_t>(i - 1)][0], 1e-15);
        EXPECT_NEAR(N(V(i)).coord(2, 1), mid[static_cast<std::size_t>(i - 1)][1], 1e-15);
        EXPECT_EQ(N(H1(i)).type, "msid");
        EXPECT_EQ(N(H2(i)).order, 2);
    }
    for (int k = 13; k <= 16; ++k) EXPECT_EQ(N(n + k).type, "mdlt");
}

TEST(Breakt4, EncircledTriangleLeavesItsSidesConstrained) {
    Mesh mesh(triangle(), tris({{2, 3, 222}}));
    auto& ds = narvel::data_structure2D;
    const int nel = encircled();
    ASSERT_NE(nel, 0);
    const int nodes0 = ds.NRNODS;
    checker::checked_break(nel, t4, 0.5);
    EXPECT_EQ(ds.NRNODS, nodes0 + 7);
    for (int k = 1; k <= 3; ++k) {
        const int s = E(nel).sons(k);
        // Son k's vertices 2 and 3 are midpoints; its sides k and k - 1 are half sides.
        EXPECT_EQ(E(s).nodes(k % 3 + 1), -1);
        EXPECT_EQ(E(s).nodes((k + 1) % 3 + 1), -1);
        EXPECT_EQ(E(s).nodes(3 + k), -3);
        EXPECT_EQ(E(s).nodes(3 + (k + 1) % 3 + 1), -3);
        EXPECT_LT(E(s).neig(k), 0);
    }
}

TEST(Breakt4, BesideABrokenNeighbourHandsOverTheSideNodes) {
    Mesh mesh(two_triangles(), tris({{1, 2, 22}, {1, 2, 220}}));
    checker::checked_break(1, t4, 1.0);
    // Element 2's side 1 is the diagonal; element 1 sees it as its side 3.
    ASSERT_EQ(E(2).neig(1), 1);
    const int S = 3;
    // Element 2's side 1 starts at (0,0), where element 1's side 3 ends: NEIG1 is element 1's
    // son next to its vertex 1, NEIG2 its son next to its vertex 3.
    const int neig1 = E(1).sons(S % 3 + 1), neig2 = E(1).sons(S), middle = E(1).sons(4);
    const int inner1 = E(neig1).nodes(3 + (S + 1) % 3 + 1), inner2 = E(neig2).nodes(3 + S % 3 + 1);
    const std::vector<zc> before1 = values(inner1), before2 = values(inner2);
    const int far2 = E(neig2).nodes((S % 3 + 1) % 3 + 1);
    {
        trace("UPDATENE", 1);
        rt::TerminalRedirect term;
        checker::checked_break(2, t4, 1.0);
        EXPECT_EQ(test::count_of(term.output(), "UPDATENE:NEL"), 1) << term.output();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
    // Element 2's midpoint of side 1 and its halves: the first half is next to vertex 1 (0,0)...
    const int son1 = E(2).sons(1), son2 = E(2).sons(2);
    const int NVERT = E(son1).nodes(2);
    ASSERT_GT(NVERT, 0);
    EXPECT_EQ(E(neig1).nodes(S), NVERT);
    EXPECT_EQ(E(neig2).nodes(S % 3 + 1), NVERT);
    EXPECT_EQ(E(middle).nodes((S + 1) % 3 + 1), NVERT);
    EXPECT_EQ(E(neig1).nodes(3 + S), E(son1).nodes(4));
    EXPECT_EQ(E(neig2).nodes(3 + S), E(son2).nodes(4));
    // NEIG2's interior edge ends at the new vertex and at a vertex with a smaller number: its
    // values are converted; NEIG1's is not.
    ASSERT_LT(far2, NVERT);
    expect_near(values(inner2), reversed(before2, N(inner2).order));
    expect_near(values(inner1), before1);
}

TEST(Breakt4, DirichletSideTakesTheBoundaryDataOthersKeepTheTransfer) {
    // The same triangle and node values with flags 222 and 212: side 2 runs (1,0) -> (0,1).
    std::vector<std::vector<zc>> kept;
    for (int flags : {222, 212}) {
        Mesh mesh(triangle(), tris({{1, 2, flags}}));
        const int n = narvel::data_structure2D.NRNODS;
        checker::checked_break(1, t4, 0.5);
        std::vector<zc> all;
        for (int i : {1, 3})
            for (int k = 1; k <= 3; ++k)
                for (zc z : values(n + 3 * (i - 1) + k)) all.push_back(z);
        kept.push_back(all);
        if (flags == 212) {
            EXPECT_EQ(values(n + 4)[0], zc(0.0));
            // The constant field (EX, EY) along each half: d = (-1/2, 1/2) in the node's direction.
            for (int h : {5, 6}) {
                const int nod = n + h;
                const bool up = h == 5 ? (E(1).nodes(2) < n + 4) : (n + 4 < E(1).nodes(3));
                const double t = (up ? 1.0 : -1.0) * (-0.5 * gentest::EX + 0.5 * gentest::EY);
                expect_near(values(nod), {t, t, 0.0, 0.0, 0.0}, 1e-12);
            }
        }
    }
    expect_near(kept[0], kept[1], 0.0);
}

TEST(Breakt4, ConstrainedVertexIsRefusedAndNothingChanges) {
    Mesh mesh(two_triangles(), tris({{1, 2, 22}, {1, 2, 220}}));
    narvel::breakt4(1);
    // The first son with a constrained vertex (on the diagonal, next to the unbroken element 2).
    int son = 0, vertex = 0;
    for (int k = 1; k <= 3 && son == 0; ++k)
        for (int v = 1; v <= 3 && son == 0; ++v)
            if (E(E(1).sons(k)).nodes(v) < 0) son = E(1).sons(k), vertex = v;
    ASSERT_NE(son, 0);
    const Snapshot before = Snapshot::take();
    {
        rt::TerminalRedirect term("\n");
        narvel::breakt4(son);
    }
    EXPECT_EQ(Snapshot::take().rows, before.rows);
    rt::units().close(narvel::cinout.NOUT);
    const std::string out = test::read_file("files/output");
    EXPECT_EQ(out, " breakt4: ERROR!! CANNOT BREAK THIS ELEMENT          BECAUSE OF THE 1-IRREGULARITY RULE\n"
                   " Nel, irreg.vertex = " + rt::fmt::I(son, 5) + rt::fmt::I(vertex, 5) + "\n");
    rt::units().open(narvel::cinout.NOUT, rt::OpenSpec{.path = "files/output"});
}

TEST(Breakt4, MixedStripKeepsTheMeshConsistent) {
    gentest::Section s;
    s.rect = {{1, 1, 22, 2202}};
    s.tri = {{1, 2, 220}};
    s.order = {12, 11};
    {
        // The triangle first: the quadrilateral's halves update the triangle's sons.
        Mesh mesh(square_and_triangle(), s);
        const int tri = E(1).type == "trian" ? 1 : 2, quad = 3 - tri;
        checker::checked_break(tri, t4, 1.5);
        checker::checked_break(quad, qh, 1.5);
        checker::checked_break(E(quad).sons(1), qv, 1.5);
        checker::checked_break(E(quad).sons(2), qv, 1.5);
        checker::checked_break(E(tri).sons(4), t4, 1.5);
    }
    {
        // The quadrilateral first, cut across the common side: the triangle's break updates
        // the quadrilateral's halves, and their sons once they are cut.
        Mesh mesh(square_and_triangle(), s);
        const int tri = E(1).type == "trian" ? 1 : 2, quad = 3 - tri;
        checker::checked_break(quad, qh, 1.5);
        checker::checked_break(E(quad).sons(2), qv, 1.5);
        checker::checked_break(tri, t4, 1.5);
        checker::checked_break(E(quad).sons(1), qv, 1.5);
        checker::checked_break(E(tri).sons(1), t4, 1.5);
    }
}

TEST(Breakt4, TraceEndsWithTheNodeDialogueAndChangesNothing) {
    // Flags 212: side 2 is a Dirichlet side, so the boundary-data trace runs too.
    const gentest::Section section = tris({{1, 2, 212}});
    Snapshot plain;
    {
        Mesh mesh(triangle(), section);
        narvel::breakt4(1);
        plain = Snapshot::take();
    }
    {
        // Flag 1: every trace line, then the dialogue until a node number below 1.
        Mesh mesh(triangle(), section);
        trace("BREAKT4", 1);
        rt::TerminalRedirect term("NOD=5\nNR=2\nNOD=3\nNR=1\nNOD=0\n");
        narvel::breakt4(1);
        const std::string out = term.output();
        EXPECT_TRUE(test::in_order(out, {"BREAKT4 :NEL", "BREAKT4 :NEIG", "BREAKT4 :NNSIDE", "BREAKT4 :NRELES",
                                         "BREAKT4 :NAS", "BREAKT4 :NASG", "BREAKT4 :I1", "BREAKT4 :I2",
                                         "BREAKT4 :ZSOLS", "BREAKT4 :NSIDE", "BREAKT4 :IDEC", "BREAKT4 :NSIDOF1",
                                         "BREAKT4 :NSIDOF2", "BREAKT4 :ZSOLA", "BREAKT4 :NODES", "TEST NOD=?",
                                         "SET NR=?", "TEST NOD=?", "SET NR=?", "TEST NOD=?"}));
        EXPECT_EQ(test::count_of(out, "TEST NOD=?"), 3);
        EXPECT_EQ(test::count_of(out, "SET NR=?"), 2);
        EXPECT_EQ(test::count_of(out, "BREAKT4 :NODES   (   7)"), 4);
        EXPECT_FALSE(test::has(out, "MISSING DATA")) << out;
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        EXPECT_EQ(Snapshot::take().rows, plain.rows);
    }
    {
        // Flag -NEL: the trace of the element's data, neither the node creation nor the
        // dialogue (the terminal has nothing to answer, so a question would end the run).
        Mesh mesh(triangle(), section);
        trace("BREAKT4", -1);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { narvel::breakt4(1); }), -1);
        const std::string out = term.output();
        EXPECT_TRUE(test::in_order(out, {"BREAKT4 :NEL", "BREAKT4 :NEIG", "BREAKT4 :NRELES", "BREAKT4 :NASG"}));
        EXPECT_FALSE(test::has(out, "BREAKT4 :NSIDOF1"));
        EXPECT_FALSE(test::has(out, "BREAKT4 :I1"));
        EXPECT_FALSE(test::has(out, "TEST NOD=?"));
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        EXPECT_EQ(Snapshot::take().rows, plain.rows);
    }
}

// ---- Quadrilaterals --------------------------------------------------------------------------

TEST(Breakq2, SquareCutHorizontallyAndVertically) {
    struct Case {
        int kind;
        std::array<int, 2> flags;
    };
    for (const Case c : {Case{1, {2022, 2220}}, Case{2, {2202, 222}}}) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        Mesh mesh(unit_square(), rects({{1, 1, 22, 2222}}));
        auto& ds = narvel::data_structure2D;
        const int n0 = ds.NRNODS, e0 = ds.NRELES, f0 = ds.NRFMT4S;
        {
            trace("UPDATENE", 1);
            rt::TerminalRedirect term;
            checker::checked_break(1, [&](int nel) { narvel::breakq2(nel, c.kind); }, 1.0);
            EXPECT_FALSE(test::has(term.output(), "UPDATENE")) << term.output();
            gutil::cdbg = {};
            gutil::cdbg1 = {};
        }
        EXPECT_EQ(ds.NRNODS, n0 + 9);
        EXPECT_EQ(ds.NRELES, e0 + 1);
        EXPECT_EQ(ds.NRFMT4S, f0);
        EXPECT_EQ(E(1).kindrf, c.kind);
        EXPECT_EQ(E(E(1).sons(1)).bcond, c.flags[0]);
        EXPECT_EQ(E(E(1).sons(2)).bcond, c.flags[1]);
        // Creation order: vertex and halves of the first cut side, of the second, the cut, the middles.
        const int s1 = E(1).sons(1), s2 = E(1).sons(2);
        if (c.kind == 1) {
            EXPECT_EQ(E(s1).nodes(3), n0 + 1);
            EXPECT_EQ(E(s1).nodes(6), n0 + 2);
            EXPECT_EQ(E(s2).nodes(6), n0 + 3);
            EXPECT_EQ(E(s1).nodes(4), n0 + 4);
            EXPECT_EQ(E(s2).nodes(8), n0 + 5);
            EXPECT_EQ(E(s1).nodes(8), n0 + 6);
            EXPECT_EQ(E(s1).nodes(7), n0 + 7);
            EXPECT_EQ(E(s2).nodes(5), n0 + 7);
        } else {
            EXPECT_EQ(E(s1).nodes(2), n0 + 1);
            EXPECT_EQ(E(s1).nodes(5), n0 + 2);
            EXPECT_EQ(E(s2).nodes(5), n0 + 3);
            EXPECT_EQ(E(s1).nodes(3), n0 + 4);
            EXPECT_EQ(E(s2).nodes(7), n0 + 5);
            EXPECT_EQ(E(s1).nodes(7), n0 + 6);
            EXPECT_EQ(E(s1).nodes(6), n0 + 7);
            EXPECT_EQ(E(s2).nodes(8), n0 + 7);
        }
        EXPECT_EQ(E(s1).nodes(9), n0 + 8);
        EXPECT_EQ(E(s2).nodes(9), n0 + 9);
    }
}

TEST(Breakq2, DirichletCutSideTakesTheBoundaryData) {
    // Side 2 of the unit square, (1,0) -> (1,1), with digit 1; side 4 keeps the transfer.
    std::vector<std::vector<zc>> side4;
    for (int flags : {2222, 2212}) {
        Mesh mesh(unit_square(), rects({{1, 1, 22, flags}}));
        const int n0 = narvel::data_structure2D.NRNODS;
        const int v2 = E(1).nodes(2), v3 = E(1).nodes(3);
        checker::checked_break(1, qh, 1.0);
        std::vector<zc> all;
        for (int k = 4; k <= 6; ++k)
            for (zc z : values(n0 + k)) all.push_back(z);
        side4.push_back(all);
        if (flags == 2212) {
            EXPECT_EQ(values(n0 + 1)[0], zc(0.0));
            // Each half stored from its lower node number: the tangential data of (EX, EY).
            const double up = 0.5 * gentest::EY;
            const double t1 = v2 < n0 + 1 ? up : -up, t2 = n0 + 1 < v3 ? up : -up;
            expect_near(values(n0 + 2), {t1, t1, 0.0, 0.0, 0.0}, 1e-12);
            expect_near(values(n0 + 3), {t2, t2, 0.0, 0.0, 0.0}, 1e-12);
        }
    }
    expect_near(side4[0], side4[1], 0.0);
}

TEST(Breakq2, CentreStaysConstrainedUntilBothHalvesAreCut) {
    Mesh mesh(unit_square(), rects({{1, 1, 22, 2222}}));
    checker::checked_break(1, qh, 1.0);
    const int s1 = E(1).sons(1), s2 = E(1).sons(2);
    checker::checked_break(s1, qv, 1.0);
    // Son 1's cut side 3 faces the whole son 2: the centre has no node.
    EXPECT_EQ(E(E(s1).sons(1)).nodes(3), -1);
    EXPECT_EQ(E(E(s1).sons(2)).nodes(4), -1);
    checker::checked_break(s2, qv, 1.0);
    const int centre = E(E(s2).sons(1)).nodes(2);
    ASSERT_GT(centre, 0);
    EXPECT_EQ(E(E(s1).sons(1)).nodes(3), centre);
    EXPECT_EQ(E(E(s1).sons(2)).nodes(4), centre);
    EXPECT_EQ(E(E(s1).sons(1)).nodes(7), E(E(s2).sons(1)).nodes(5));
    EXPECT_EQ(E(E(s1).sons(2)).nodes(7), E(E(s2).sons(2)).nodes(5));
}

TEST(Breakq2, NeighbourHalvesThatSeeHalfTheSideGetItsNodes) {
    Mesh mesh(two_squares(), rects({{1, 1, 22, 2202}, {1, 1, 22, 222}}));
    checker::checked_break(2, qh, 2.0);
    const int B1 = E(2).sons(1), B2 = E(2).sons(2);
    checker::checked_break(B1, qv, 2.0);
    checker::checked_break(B2, qv, 2.0);
    EXPECT_LT(E(B1).nodes(4), 0);
    checker::checked_break(1, qh, 2.0);
    const int NVERT = E(E(1).sons(1)).nodes(3);
    ASSERT_GT(NVERT, 0);
    const int lower = E(E(1).sons(1)).nodes(6), upper = E(E(1).sons(2)).nodes(6);
    // B1 and B2 see halves of element 1's side 2 as their own whole side 4.
    EXPECT_EQ(E(B1).nodes(4), NVERT);
    EXPECT_EQ(E(B1).nodes(8), lower);
    EXPECT_EQ(E(B2).nodes(1), NVERT);
    EXPECT_EQ(E(B2).nodes(8), upper);
    EXPECT_EQ(E(E(B1).sons(1)).nodes(4), NVERT);
    EXPECT_EQ(E(E(B2).sons(1)).nodes(1), NVERT);
}

TEST(Breakq2, NeighbourHalvesOfDifferentSizesAlongTheNewVertex) {
    // Element 2 cut horizontally (A below, B above) with a node at the cut's far end (its side 2
    // is on the boundary); A cut vertically, so that the cut's middle stays constrained by B.
    // Breaking element 1 gives the cut's near end a node: A's left son sees the cut through B,
    // and B's own cut node, stored rightwards while its near end had no node, must now run
    // from the far end (the lower number) to the new vertex.
    // The same with B cut instead of A: B's left son is the smaller one.
    for (int cut : {1, 2}) {
        SCOPED_TRACE(cut == 1 ? "A cut" : "B cut");
        Mesh mesh(two_squares(), rects({{1, 1, 22, 2202}, {1, 1, 22, 222}}));
        checker::checked_break(2, qh, 2.0);
        const int A = E(2).sons(1), B = E(2).sons(2);
        const int small = cut == 1 ? A : B, whole = cut == 1 ? B : A;
        checker::checked_break(small, qv, 2.0);
        ASSERT_LT(E(E(small).sons(1)).nodes(cut == 1 ? 3 : 2), 0);
        checker::checked_break(1, qh, 2.0);
        const int NVERT = E(E(1).sons(1)).nodes(3);
        ASSERT_GT(NVERT, 0);
        EXPECT_EQ(E(whole).nodes(cut == 1 ? 1 : 4), NVERT);
        EXPECT_EQ(E(E(small).sons(1)).nodes(cut == 1 ? 4 : 1), NVERT);
    }
}

TEST(Breakq2, TwoByTwoSquareRefinedEverywhere) {
    Mesh mesh(unit_square(), rects({{2, 2, 33, 2222}}));
    for (int nel = 1; nel <= 4; ++nel) checker::checked_break(nel, qh, 1.0);
    for (int nel = 1; nel <= 4; ++nel)
        for (int k = 1; k <= 2; ++k) checker::checked_break(E(nel).sons(k), qv, 1.0);
    EXPECT_EQ(narvel::data_structure2D.NRELES, 16);
}

// ---- Curved figures --------------------------------------------------------------------------

TEST(Breaks, CurvedFiguresStayConsistentAndCloserToTheArea) {
    const double pi = std::acos(-1.0);
    struct Case {
        const char* name;
        geomtest::Model model;
        gentest::Section section;
        double area;
    };
    std::vector<Case> cases;
    cases.push_back({"quarter disc", projtest::quarter_disc(), tris({{1, 3, 222}}), pi / 4});
    cases.push_back({"quarter annulus", projtest::quarter_annulus(), rects({{1, 1, 33, 2222}}), 3 * pi / 4});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh(c.model, c.section);
        const double before = std::abs(checker::active_area() - c.area);
        if (E(1).type == "trian") {
            checker::checked_break(1, t4, -1.0, false);
            checker::checked_break(E(1).sons(2), t4, -1.0, false);
        } else {
            checker::checked_break(1, qh, -1.0, false);
            checker::checked_break(E(1).sons(1), qv, -1.0, false);
            checker::checked_break(E(1).sons(2), qv, -1.0, false);
        }
        // The new nodes come from the figure map: the area error does not grow.
        const double after = std::abs(checker::active_area() - c.area);
        EXPECT_LE(after, before + 1e-12);
        EXPECT_LT(after, 1e-2);
    }
}

// ---- Element updates and the edge conversion -------------------------------------------------

TEST(Updatet, RewritesOnlyOwnedNodesAndKeepsAConsistentElement) {
    Mesh mesh(triangle(), tris({{2, 3, 222}}));
    const int nel = encircled();
    narvel::breakt4(nel);
    for (int k = 1; k <= 4; ++k) {
        const int s = E(nel).sons(k);
        const Snapshot before = Snapshot::take();
        std::vector<std::vector<zc>> own;
        for (int j = 4; j <= 7; ++j) own.push_back(E(s).nodes(j) > 0 ? values(E(s).nodes(j)) : std::vector<zc>{});
        std::vector<int> orders;
        for (int n = 1; n <= narvel::data_structure2D.NRNODS; ++n) orders.push_back(N(n).order);
        narvel::updatet(s);
        const Snapshot after = Snapshot::take();
        // Only the rows of nodes the son owns may differ, and they keep their values.
        const int ne = narvel::data_structure2D.MAXELES;
        for (std::size_t r = 0; r < before.rows.size(); ++r) {
            const int nod = static_cast<int>(r) - ne + 1;
            bool owned = false;
            for (int j = 4; j <= 7; ++j) owned |= nod == E(s).nodes(j);
            if (!owned) {
                EXPECT_EQ(after.rows[r], before.rows[r]) << "row " << r;
            }
        }
        for (int j = 4; j <= 7; ++j)
            if (E(s).nodes(j) > 0) expect_near(values(E(s).nodes(j)), own[static_cast<std::size_t>(j - 4)], 1e-12);
        for (int n = 1; n <= narvel::data_structure2D.NRNODS; ++n) EXPECT_EQ(N(n).order, orders[static_cast<std::size_t>(n - 1)]);
    }
}

TEST(Updatet, AllSidesConstrainedRewritesOnlyTheMiddleNode) {
    // No break leaves a triangle with three constrained sides (a corner son shares its interior
    // side with the middle son, of its own size), so son 1 of an encircled break has its
    // interior side marked constrained by hand, and the update is handed the son's geometry
    // and solution vectors as they were before the mark. Order 3: the middle node has geometry.
    Mesh mesh(triangle(), tris({{2, 3, 222}}));
    const int nel = encircled();
    narvel::breakt4(nel);
    const int s = E(nel).sons(1);
    const int inner = E(s).nodes(5), middle = E(s).nodes(7);
    ASSERT_GT(inner, 0);
    ASSERT_LT(E(s).nodes(4), 0);
    ASSERT_LT(E(s).nodes(6), 0);
    std::array<int, 5> o{};
    narvel::findap(s, rt::fvec<int>(o.data(), 5));
    ASSERT_EQ(o[3], 3);
    // The consistent vectors, the middle node's values, then everything of the two nodes the
    // son owns moved away from them; the side's geometry columns too (columns 4 to 9).
    std::array<int, 5> nag{};
    narvel::refinement_detail::geometry_offsets_tri(rt::fvec<const int>(o.data(), 4), rt::fvec<int>(nag.data(), 5));
    checker::Vectors v = checker::vectors(s);
    const std::vector<zc> middle0 = values(middle);
    for (int nod : {inner, middle})
        for (int j = 1; j <= N(nod).zdofs.cols(); ++j) N(nod).zdofs(1, j) += zc(0.5, -0.25);
    for (int j = 4; j <= nag[3]; ++j) v.X()(1, j) += 0.01;
    const std::vector<double> x0 = v.x;
    E(s).nodes(5) = -N(inner).order;
    const Snapshot before = Snapshot::take();
    narvel::refinement_detail::update_from(s, v.X(), rt::fmat<const zc>(v.z.data(), v.rows, 200));
    const Snapshot after = Snapshot::take();
    E(s).nodes(5) = inner;
    const int first_node_row = narvel::data_structure2D.MAXELES;
    for (std::size_t r = 0; r < before.rows.size(); ++r) {
        if (static_cast<int>(r) != first_node_row + middle - 1) {
            EXPECT_EQ(after.rows[r], before.rows[r]) << "row " << r;
        }
    }
    EXPECT_NE(after.rows[static_cast<std::size_t>(first_node_row + middle - 1)],
              before.rows[static_cast<std::size_t>(first_node_row + middle - 1)]);
    expect_near(values(middle), middle0, 1e-12);
    EXPECT_EQ(N(middle).order, 3);
    // No side was projected: the vertex and side columns are as they were handed over.
    for (int j = 1; j <= nag[3]; ++j)
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(v.X()(i, j), x0[static_cast<std::size_t>(3 * (j - 1) + i - 1)]) << j;
}

TEST(Updateq, KeepsValuesAndOrdersOfAConsistentElement) {
    Mesh mesh(unit_square(), rects({{2, 2, 32, 2222}}));
    for (int nel = 1; nel <= 4; ++nel) {
        std::vector<std::vector<zc>> own;
        std::vector<int> ord;
        for (int j = 5; j <= 9; ++j) own.push_back(values(E(nel).nodes(j))), ord.push_back(N(E(nel).nodes(j)).order);
        narvel::updateq(nel);
        for (int j = 5; j <= 9; ++j) {
            expect_near(values(E(nel).nodes(j)), own[static_cast<std::size_t>(j - 5)], 1e-12);
            EXPECT_EQ(N(E(nel).nodes(j)).order, ord[static_cast<std::size_t>(j - 5)]);
        }
    }
    checker::check_mesh(1.0);
}

TEST(Update, TracesNameTheirValuesAndChangeNothing) {
    // Each element of a 2 x 2 square of orders (3, 2) updated untraced, then traced: the same
    // records, and the trace lines of the quadrilateral update in order.
    Mesh mesh(unit_square(), rects({{2, 2, 32, 2222}}));
    for (int nel = 1; nel <= 4; ++nel) narvel::updateq(nel);
    const Snapshot plain = Snapshot::take();
    trace("UPDATEQ", 1);
    rt::TerminalRedirect term;
    for (int nel = 1; nel <= 4; ++nel) narvel::updateq(nel);
    const std::string out = term.output();
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    EXPECT_EQ(Snapshot::take().rows, plain.rows);
    EXPECT_TRUE(test::in_order(out, {"UPDATEQ :NEL", "UPDATEQ :NORDER", "UPDATEQ :NA", "UPDATEQ :NAG", "UPDATEQ :XNOD",
                                     "UPDATEQ :NICK", "UPDATEQ :XSUB", "UPDATEQ :NO", "UPDATEQ :LAB", "UPDATEQ :IFLAG",
                                     "UPDATEQ :NORIENT", "AFTER hpmedg...", "UPDATEQ :I", "CALL HPMSID WITH...",
                                     "AFTER hpmsid...", "CALL NODMOD...", "UPDATEQ :NOD", "CALL NODMOD...for moddle node",
                                     "UPDATEQ :NORD", "UPDATEQ :XNODA", "UPDATEQ :COORD"}));
    EXPECT_EQ(test::count_of(out, "AFTER hpmedg..."), 16);
    EXPECT_EQ(test::count_of(out, "CALL HPMSID WITH..."), 4);
    {
        // The triangle update prints its element data only.
        Mesh tmesh(triangle(), tris({{1, 3, 222}}));
        trace("UPDATET", 1);
        rt::TerminalRedirect tterm;
        narvel::updatet(1);
        const std::string tout = tterm.output();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        EXPECT_TRUE(test::in_order(tout, {"UPDATET :NEL", "UPDATET :NODESL", "UPDATET :NORDER", "UPDATET :NA",
                                          "UPDATET :NORIENT"}));
        EXPECT_FALSE(test::has(tout, "CALL NODMOD")) << tout;
    }
}

TEST(Chnodor, FollowsTheReversalRuleAndTwiceIsTheIdentity) {
    Mesh mesh(unit_square(), rects({{1, 1, 44, 2222}}));
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE("order " + std::to_string(p));
        std::vector<double> x(3 * 8);
        std::vector<zc> z(2 * p + 1);
        for (double& v : x) v = u(gen);
        for (zc& v : z) v = {u(gen), u(gen)};
        int nod = 0;
        narvel::nodgen("msid", 0, p, rt::fmat<const double>(x.data(), 3, 8), rt::fmat<const zc>(z.data(), 1, 2 * p + 1), nod);
        const std::vector<zc> z0 = values(nod);
        std::vector<double> g0;
        for (int j = 1; j <= N(nod).coord.cols(); ++j)
            for (int i = 1; i <= N(nod).coord.rows(); ++i) g0.push_back(N(nod).coord(i, j));
        narvel::chnodor("msid", nod);
        expect_near(values(nod), reversed(z0, p), 0.0);
        for (int j = 1; j <= N(nod).coord.cols(); ++j)
            for (int i = 1; i <= N(nod).coord.rows(); ++i)
                EXPECT_EQ(N(nod).coord(i, j), (j % 2 == 0 ? -1.0 : 1.0) * g0[static_cast<std::size_t>((j - 1) * N(nod).coord.rows() + i - 1)]);
        narvel::chnodor("msid", nod);
        EXPECT_EQ(values(nod), z0);  // bitwise
        if (p == 1) {
            EXPECT_EQ(reversed(z0, 1), (std::vector<zc>{-z0[1], -z0[0], z0[2]}));
        }
        narvel::chnodor("vert", nod);
        EXPECT_EQ(values(nod), z0);
    }
}

// ---- Neighbour tables ------------------------------------------------------------------------

// updneig_info against a hand-built family: NEI (element 1) a quadrilateral broken with KIND
// into elements 2 and 3, each broken with SUBKIND into 4, 5 and 6, 7; the father NEL (element
// 8) faces NEI's side S; its sons are 9 and 10.
struct Family {
    Family(int kind, int subkind, int S) {
        auto& ds = narvel::data_structure2D;
        ds = {};
        ds.MAXELES = 10;
        ds.ELEMS = rt::Vec1<narvel::Element>(10);
        for (int e = 1; e <= 10; ++e) E(e).type = "quadr";
        E(1).kindrf = kind, E(1).sons(1) = 2, E(1).sons(2) = 3;
        for (int s : {2, 3}) {
            E(s).nfather = 1;
            E(s).kindrf = subkind;
            E(s).sons(1) = 2 * s, E(s).sons(2) = 2 * s + 1;
            E(2 * s).nfather = E(2 * s + 1).nfather = s;
        }
        E(8).neig(1) = 1;
        (void)S;
    }
    std::vector<int> neig(int S) const {
        std::vector<int> v;
        for (int e = 1; e <= 7; ++e) v.push_back(E(e).neig(S));
        return v;
    }
};

TEST(UpdneigInfo, QuadrilateralTables) {
    struct Case {
        int kind, S;
        std::vector<int> expect;  // neig(S) of elements 1..7 after a cut side (sons 9, 10)
    };
    // Horizontal NEI: A = 2 (below) with A1 = 4, A2 = 5; B = 3 with B1 = 6, B2 = 7 (broken vertically).
    // Vertical NEI: L = 2 with L1 = 4 below, L2 = 5; R = 3 with R1 = 6, R2 = 7 (broken horizontally).
    const std::vector<Case> cases = {
        {1, 1, {0, 0, 0, 10, 9, 0, 0}},   {1, 2, {0, 10, 9, 0, 10, 0, 9}}, {1, 3, {0, 0, 0, 0, 0, 9, 10}},
        {1, 4, {0, 9, 10, 9, 0, 10, 0}},  {2, 1, {0, 10, 9, 10, 0, 9, 0}}, {2, 2, {0, 0, 0, 0, 0, 10, 9}},
        {2, 3, {0, 9, 10, 0, 9, 0, 10}},  {2, 4, {0, 0, 0, 9, 10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " S " + std::to_string(c.S));
        Family f(c.kind, c.kind == 1 ? 2 : 1, c.S);
        narvel::updneig_info(8, 1, c.S, 9, 10);
        EXPECT_EQ(f.neig(c.S), c.expect);
        // A side that was not cut: NEI's own entry and the son on that side.
        Family g(c.kind, 0, c.S);
        narvel::updneig_info(8, 1, c.S, 9, 9);
        EXPECT_EQ(E(1).neig(c.S), 9);
    }
}

TEST(UpdneigInfo, InconsistentFamiliesStop) {
    struct Case {
        int kind, subkind, S;
        const char* message;
    };
    for (const Case& c : {Case{1, 1, 1, "INCONSISTENCY 1 !!"}, Case{1, 1, 2, "INCONSISTENCY 2 !!"},
                          Case{1, 1, 3, "INCONSISTENCY 4 !!"}, Case{1, 1, 4, "INCONSISTENCY 5 !!"},
                          Case{2, 2, 1, "INCONSISTENCY 7 !!"}, Case{2, 2, 3, "INCONSISTENCY 9 !!"},
                          Case{3, 0, 1, "INCONSISTENCY 11 !!"}}) {
        SCOPED_TRACE(c.message);
        Family f(c.kind, c.subkind, c.S);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { narvel::updneig_info(8, 1, c.S, 9, 10); }), 1);
        EXPECT_NE(term.output().find(std::string("update_neig_info: ") + "INCONSISTENCY "), std::string::npos);
        EXPECT_NE(term.output().find(c.message), std::string::npos) << term.output();
    }
    {
        Family f(1, 0, 1);
        E(1).type = "xxxxx";
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { narvel::updneig_info(8, 1, 1, 9, 10); }), 1);
        EXPECT_NE(term.output().find("INCONSISTENCY 12 !!"), std::string::npos) << term.output();
    }
    {
        Family f(1, 0, 1);
        E(2).type = "xxxxx";
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { narvel::update_neig(8, 1, 2, 3, 2, 3, 1); }), 1);
        EXPECT_NE(term.output().find("update_neig: WRONG ELEMENT TYPE !"), std::string::npos) << term.output();
    }
}

TEST(Update, UnknownFigureKindStops) {
    // refel codes every figure as kind 1 or 2, so the stop is reached at the step that turns
    // the kind into the projections' figure kind.
    struct Case {
        bool tri;
        int nick, lab;
        const char* text;
    };
    for (const Case& c : {Case{true, 73, 3, "updatet: ERROR !! nick = "}, Case{false, 40, 0, "updateq: ERROR !! nick = "}}) {
        SCOPED_TRACE(c.text);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { narvel::refinement_detail::figure_kind(c.tri, c.nick, c.lab); }), 1);
        EXPECT_TRUE(test::has(term.output(), rt::fmt::free(c.text, c.nick))) << term.output();
    }
    EXPECT_EQ(narvel::refinement_detail::figure_kind(true, 11, 1), 3);
    EXPECT_EQ(narvel::refinement_detail::figure_kind(false, 12, 2), 4);
}

TEST(Breaks, NoFreeRecordStops) {
    struct Case {
        int shape;  // 0 triangle, 1 horizontal, 2 vertical
        const char* message;
    };
    for (const Case& c : {Case{0, "BREAKT4: TOO MANY ELEMENTS !!!"}, Case{1, "BREAKQ2_H: TOO MANY ELEMENTS !!!"},
                          Case{2, "BREAKQ2_V: TOO MANY ELEMENTS !!!"}}) {
        SCOPED_TRACE(c.message);
        std::unique_ptr<Mesh> mesh = c.shape == 0 ? std::make_unique<Mesh>(triangle(), tris({{1, 2, 222}}))
                                                  : std::make_unique<Mesh>(unit_square(), rects({{1, 1, 22, 2222}}));
        narvel::data_structure2D.NPELES = 0;
        rt::TerminalRedirect term;
        const int st = test::stop_status([&] {
            if (c.shape == 0)
                narvel::breakt4(1);
            else
                narvel::breakq2(1, c.shape);
        });
        EXPECT_EQ(st, 1);
        EXPECT_NE(term.output().find(c.message), std::string::npos) << term.output();
    }
}

}  // namespace
