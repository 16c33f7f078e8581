// The mesh data structure: counts, allocation, families, orders, neighbours, positions.
#include <gtest/gtest.h>

#include "support/stop_status.hpp"

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "mesh_fixture.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/mesh_data/cnsubf.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace {

using meshfix::Pt;
using meshfix::TestMesh;

using test::stop_status;

// The elements nelcon yields from 0 until it warns (it then leaves its result unchanged).
std::vector<int> walk(std::string* warnings = nullptr) {
    // The redirect stays open until walk returns, so the warning nelcon prints at the end is
    // captured even when the caller passes no string.
    rt::TerminalRedirect term;
    std::vector<int> seen;
    int nel = 0;
    // The bound keeps a successor chain that runs in a circle from hanging the test: walk then
    // returns 1000 entries and the comparison fails.
    for (int guard = 0; guard < 1000; ++guard) {
        // An unchanged result is the sole end signal, so next has to start equal to nel. On an
        // empty mesh it stays 0 and the returned list is empty.
        int next = nel;
        narvel::nelcon(nel, next);
        if (next == nel) break;
        seen.push_back(next);
        nel = next;
    }
    if (warnings) *warnings = term.output();
    return seen;
}

// ---------------------------------------------------------------------------------------
// Degree-of-freedom counts and allocation.

TEST(MeshData, ElementDofCounts) {
    // For a triangle the count is 3 vertices, p-1 per side and (p-1)(p-2)/2 in the middle: order 3
    // throughout gives 3 + 6 + 1 = 10. A quadrilateral has 4 vertices, p-1 per side and (p-1)(q-1)
    // in the middle, where p and q are the tens and units digits of the last order: 22 adds 1,
    // while 21 adds 0.
    struct Case {
        const char* type;
        std::vector<int> orders;
        int count;
    };
    const Case cases[] = {
        {"trian", {1, 1, 1, 1}, 3},       {"trian", {2, 2, 2, 2}, 6},       {"trian", {3, 3, 3, 3}, 10},
        {"trian", {1, 2, 3, 4}, 3 + 0 + 1 + 2 + 3}, {"quadr", {2, 2, 2, 2, 22}, 9}, {"quadr", {2, 2, 2, 2, 21}, 8},
        {"quadr", {1, 1, 1, 1, 11}, 4},  {"quadr", {3, 2, 3, 2, 32}, 4 + 2 + 1 + 2 + 1 + 2},
    };
    for (const auto& c : cases) {
        int n = -1;
        narvel::celndof(c.type, c.orders, n);
        EXPECT_EQ(n, c.count) << c.type << " " << c.orders.back();
    }
    rt::TerminalRedirect term;
    // "mdlq" is a node type that node_ndof accepts, but here an element type is wanted, so celndof
    // has to stop the run with status 1.
    int n = 0, orders[5] = {1, 1, 1, 1, 11};
    EXPECT_EQ(stop_status([&] { narvel::celndof("mdlq", rt::fvec<const int>(orders, 5), n); }), 1);
    EXPECT_EQ(term.output(), "celndof: WRONG CALL!!!, Type = mdlq\n");
}

TEST(MeshData, FirstDofOffsets) {
    int t[4], q[5];
    // The offsets start at the number of vertices, 4, and grow by 2p+1 past a side of order p.
    // With order 1 on the four sides the steps are 3, which ends at 16, where the middle begins.
    const int ones[4] = {1, 1, 1, 1};
    narvel::fdoflq(rt::fvec<const int>(ones, 4), rt::fvec<int>(q, 5));
    EXPECT_EQ(std::vector<int>(q, q + 5), (std::vector<int>{4, 7, 10, 13, 16}));
    // Unequal orders show which side each step belongs to: 3, then 3 + 5 = 8 past order 2, 8 + 7 =
    // 15 past order 3, and 15 + 3 = 18 past order 1.
    const int p[3] = {2, 3, 1};
    narvel::fdoflt(rt::fvec<const int>(p, 3), rt::fvec<int>(t, 4));
    EXPECT_EQ(std::vector<int>(t, t + 4), (std::vector<int>{3, 8, 15, 18}));
}

TEST(MeshData, NodeDofCounts) {
    // The expected ndof follows 2p+1 for "msid", (p-1)(3p+2)/2 for "mdlt" and 3pq+p+q for "mdlq"
    // with order digits p and q: order 45 gives 60 + 9 = 69. The expected ndofg is p-1,
    // (p-1)(p-2)/2 and (p-1)(q-1), so 45 gives 3 * 4 = 12.
    struct Case {
        const char* type;
        int order, ndof, ndofg;
    };
    const Case cases[] = {
        {"vert", 1, 1, 1},  {"msid", 1, 3, 0},  {"msid", 4, 9, 3},  {"mdlt", 1, 0, 0},  {"mdlt", 2, 4, 0},
        {"mdlt", 3, 11, 1}, {"mdlt", 4, 21, 3}, {"mdlq", 11, 5, 0}, {"mdlq", 22, 16, 1}, {"mdlq", 44, 56, 9},
        {"mdlq", 45, 69, 12},
    };
    for (const auto& c : cases) {
        int ndof = -1, ndofg = -1;
        EXPECT_TRUE(narvel::node_ndof(c.type, c.order, ndof, ndofg));
        EXPECT_EQ(ndof, c.ndof) << c.type << c.order;
        EXPECT_EQ(ndofg, c.ndofg) << c.type << c.order;
    }
    int ndof = -1, ndofg = -1;
    // "trian" is an element type, not a node type. Here the wrong type comes back as a false
    // return value, whereas celndof stops the run.
    EXPECT_FALSE(narvel::node_ndof("trian", 2, ndof, ndofg));
}

TEST(MeshData, AllocationAndOwnedArrays) {
    auto& ds = narvel::data_structure2D;
    ds = {};
    ds.MAXNODS = 7;
    ds.MAXELES = 3;
    narvel::allocds();
    EXPECT_EQ(ds.NODES.size(), 7);
    EXPECT_EQ(ds.ELEMS.size(), 3);
    auto& node = ds.NODES(7);
    EXPECT_FALSE(node.coord.allocated());
    node.coord.allocate(2, 3);
    node.coord(2, 3) = 5.0;
    // With 2 rows, entry (2,3) lies at offset (3-1)*2 + (2-1) = 5. Row-major storage would also
    // put this last entry at 5, so it is the extent of the array that the number pins down.
    EXPECT_EQ(node.coord.data()[5], 5.0);  // column-major
    node.zdofs.allocate(1, 0);             // an allocated array may have no columns
    EXPECT_TRUE(node.zdofs.allocated());
    node.coord.release();
    EXPECT_FALSE(node.coord.allocated());
    // A restore allocates again: the tables come back fresh.
    ds.NODES(1).order = 9;
    narvel::allocds();
    EXPECT_EQ(ds.NODES(1).order, 0);
}

#if !defined(__SANITIZE_ADDRESS__)
// AddressSanitizer by default reports an oversized request as an error of its own instead of
// letting the allocation fail, so the stop expected here could not be observed under it.
TEST(MeshData, TablesTooBigToAllocateStopTheRun) {
    auto& ds = narvel::data_structure2D;
    ds = {};
    ds.MAXNODS = INT_MAX;
    // One element keeps the second table small, so the failure, and the name in the message, must
    // come from NODES.
    ds.MAXELES = 1;
    rt::TerminalRedirect term;
    EXPECT_EQ(stop_status([] { narvel::allocds(); }), 1);
    EXPECT_EQ(term.output(), "NODES NOT allocated\n");
    // The structure is global and outlives the test, so the huge MAXNODS is cleared here.
    ds = {};
}
#endif

TEST(MeshData, BoundaryFlagDigits) {
    // One decimal digit per side, side 1 in the units.
    int d1, d2, d3;
    // Read from the right, 902 gives 2 for side 1, 0 for side 2 and 9 for side 3. The zero in the
    // middle must not be skipped.
    narvel::decod3(902, d1, d2, d3);
    EXPECT_EQ(std::vector<int>({d1, d2, d3}), std::vector<int>({2, 0, 9}));
}

// ---------------------------------------------------------------------------------------
// Traversal.

// Three initial triangles side by side.
struct ThreeTriangles : TestMesh {
    // The free list hands out slots from 1 upward, so these become elements 1, 2 and 3. Side 2 of
    // element 1 is side 3 of element 2, and side 1 of element 2 is side 3 of element 3. The links
    // made here describe the unrefined mesh; a test that refines and then asks for neighbours has
    // to call link again.
    ThreeTriangles() {
        add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
        add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
        add_initial("trian", {{1, 0}, {2, 0}, {1, 1}});
        link();
    }
};

TEST(Nelcon, NaturalOrderAndWarningPastTheLast) {
    ThreeTriangles m;
    std::string warn;
    EXPECT_EQ(walk(&warn), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(warn, "WARNING FROM NELCON !! LAST ELEMENT ON INPUT\n");
    // The result is preset to the input because nelcon leaves it alone past the last element.
    // Another starting value would not show whether it was written.
    int next = 3;
    rt::TerminalRedirect term;
    narvel::nelcon(3, next);
    EXPECT_EQ(next, 3);
}

TEST(Nelcon, RefinedRootsAreWalkedDepthFirstInSonOrder) {
    ThreeTriangles m;
    auto s = m.refine(1, 4);               // elements 4..7
    auto g = m.refine(s[1], 4);            // son 2 of element 1 broken again: 8..11
    auto h = m.refine(3, 1);               // element 3 bisected: 12, 13
    // Element 5 is son 2 of element 1, so its sons 8 to 11 appear between 4 and 6. The walk then
    // climbs back to 6 and 7, goes on to root 2, and enters root 3 through its sons 12 and 13.
    EXPECT_EQ(walk(), (std::vector<int>{4, 8, 9, 10, 11, 6, 7, 2, 12, 13}));
    // A refinement replaces one active element by its sons: 3 initial elements, plus 3, plus 3,
    // plus 1 for the bisection, make 10.
    EXPECT_EQ(narvel::data_structure2D.NRELES, 10);
    (void)g, (void)h;
}

TEST(Nelcon, UserOrderOfTheInitialElements) {
    ThreeTriangles m;
    // The user order has to be set after the mesh is built, since the TestMesh constructor resets
    // cnelcon. NLIST(i) is the i-th initial element to visit.
    narvel::cnelcon.NFLAG = 1;
    narvel::cnelcon.NLIST(1) = 3;
    narvel::cnelcon.NLIST(2) = 1;
    narvel::cnelcon.NLIST(3) = 2;
    std::string warn;
    EXPECT_EQ(walk(&warn), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(warn, "WARNING FROM NELCON !! LAST ELEMENT ON INPUT\n");
    m.refine(1, 4);
    // The list orders the roots alone: 3 comes first, then the sons 4 to 7 in place of the refined
    // element 1, then 2.
    EXPECT_EQ(walk(), (std::vector<int>{3, 4, 5, 6, 7, 2}));
    // Any flag other than 1 walks in natural order.
    narvel::cnelcon.NFLAG = 2;
    EXPECT_EQ(walk(), (std::vector<int>{4, 5, 6, 7, 2, 3}));
}

TEST(Nelcon, NestedWalkLeavesTheOuterWalkIntact) {
    ThreeTriangles m;
    m.refine(2, 4);
    narvel::cnelcon.NFLAG = 1;
    const int order[3] = {2, 3, 1};
    for (int i = 1; i <= 3; ++i) narvel::cnelcon.NLIST(i) = order[i - 1];
    const std::vector<int> expected = walk();
    ASSERT_EQ(expected, (std::vector<int>{4, 5, 6, 7, 3, 1}));
    // An element loop whose body walks the whole mesh again at every element.
    rt::TerminalRedirect term;
    std::vector<int> outer;
    int nel = 0;
    // The calls are counted by NRELES, here 3 + 3 = 6, because the loop below passes one variable
    // as input and output and so could not recognise the end by an unchanged result.
    for (int i = 0; i < narvel::data_structure2D.NRELES; ++i) {
        // Input and output are the same variable, so nelcon must finish reading the first argument
        // before it writes the second. The full walk inside the body would also derail the next
        // step if nelcon relied on a position remembered between calls.
        narvel::nelcon(nel, nel);
        outer.push_back(nel);
        EXPECT_EQ(walk(), expected);
    }
    EXPECT_EQ(outer, expected);
}

TEST(Nelcon, EmptyMeshHasNoFirstElement) {
    TestMesh m(5);
    std::string warn;
    // With no initial element the step from 0 finds nothing, so walk gets its 0 back and stops at
    // once, with the same warning as past the last element.
    EXPECT_TRUE(walk(&warn).empty());
    EXPECT_EQ(warn, "WARNING FROM NELCON !! LAST ELEMENT ON INPUT\n");
}

TEST(NelconMod, CyclesThroughTheActiveElements) {
    ThreeTriangles m;
    m.refine(3, 4);  // 4..7
    m.refine(1, 2);  // 8, 9
    std::vector<int> seen;
    // Natural order is 8, 9, 2, 4, 5, 6, 7. Starting from 8, the seventh step wraps from element 7
    // back to 8, and the eighth shows that the cycle goes on to 9.
    int nel = 8;
    for (int i = 0; i < 8; ++i) {
        narvel::nelcon_mod(nel, nel);
        seen.push_back(nel);
    }
    EXPECT_EQ(seen, (std::vector<int>{9, 2, 4, 5, 6, 7, 8, 9}));
    rt::TerminalRedirect term;
    // Zero is where a nelcon walk starts, but nelcon_mod refuses it and stops the run.
    EXPECT_EQ(stop_status([] {
                  int n = 0;
                  narvel::nelcon_mod(0, n);
              }),
              1);
    EXPECT_EQ(term.output(), " nelcon_mod: WRONG INPUT !! Nel0 = 0\n");
}

// ---------------------------------------------------------------------------------------
// Families, ancestors and orders.

TEST(Faminf, FamiliesAndAncestors) {
    ThreeTriangles m;
    auto s = m.refine(1, 4);
    auto g = m.refine(s[2], 4);
    // The values 9 and -1 cannot be right answers, so the zeros expected for initial element 2
    // prove that faminf writes its results even when there is no family.
    int bros[4] = {9, 9, 9, 9}, n = -1, pos = -1;
    narvel::faminf(2, rt::fvec<int>(bros, 4), n, pos);
    EXPECT_EQ(std::vector<int>(bros, bros + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(pos, 0);
    narvel::faminf(s[2], rt::fvec<int>(bros, 4), n, pos);
    EXPECT_EQ(std::vector<int>(bros, bros + 4), s);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(pos, 3);
    int anc = 0, lev = -1;
    narvel::findan(2, anc, lev);
    EXPECT_EQ(std::make_pair(anc, lev), std::make_pair(2, 0));
    // Element 11 leads to father 6 and then to element 1, whose father entry is negative and ends
    // the climb: ancestor 1, two levels up.
    narvel::findan(g[3], anc, lev);
    EXPECT_EQ(std::make_pair(anc, lev), std::make_pair(1, 2));
    // Two sons of a bisected triangle and of a cut quadrilateral.
    auto b = m.refine(3, 2);
    narvel::faminf(b[1], rt::fvec<int>(bros, 4), n, pos);
    EXPECT_EQ(std::make_pair(n, pos), std::make_pair(2, 2));
}

TEST(Faminf, InconsistentFamilies) {
    struct Case {
        const char* father_type;
        int kind;
        int status;  // -1: no stop
        const char* output;
    };
    const Case cases[] = {
        {"trian", 5, 1, "FAMINF: INCORRECT DATA\n nfather, kindrf = 1 5\n"},
        {"quadr", 3, 1, "FAMINF: INCORRECT DATA!!!\n nfather, kindrf = 1 3\n"},
        {"xxxxx", 4, 1, "FAMINF: WRONG DATA !!!, type = xxxxx\n"},
        {"trian", 4, -1, "FAMINF: INCORRECT DATA!!! Noson=0\n"},
    };
    for (const auto& c : cases) {
        // The mesh is rebuilt for each case because the spoiled entries live in the global element
        // table and would carry over to the next one.
        ThreeTriangles m;
        auto s = m.refine(1, 4);
        TestMesh::E(1).type = c.father_type;
        TestMesh::E(1).kindrf = c.kind;
        TestMesh::E(1).sons(3) = 99;  // son 3 no longer listed
        rt::TerminalRedirect term;
        int bros[4], n = 0, pos = -1;
        // The queried element is son 3, whose entry was just overwritten. The first three cases
        // already fail on the father's kind or type and stop. The last has a valid father, so the
        // missing son itself is noticed: a message, position 0 and no stop.
        EXPECT_EQ(stop_status([&] { narvel::faminf(s[2], rt::fvec<int>(bros, 4), n, pos); }), c.status) << c.output;
        EXPECT_EQ(term.output(), c.output);
        if (c.status == -1) {
            EXPECT_EQ(pos, 0);
        }
    }
}

TEST(Findap, OrdersOfMidSideAndMiddlePlaces) {
    TestMesh m(4, 10);
    auto& ds = narvel::data_structure2D;
    const int t = m.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    const int q = m.add_initial("quadr", {{1, 0}, {2, 0}, {2, 1}, {1, 1}});
    const int f = m.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    ds.NODES(5).order = 3;
    ds.NODES(6).order = 4;
    ds.NODES(9).order = 32;
    // A positive entry names a node whose order is looked up, a negative one carries the order
    // itself with its sign changed, and 0 yields order 0. So 5, -2, 0, 6 become 3, 2, 0, 4 through
    // NODES(5) and NODES(6).
    for (int k = 4; k <= 7; ++k) TestMesh::E(t).nodes(k) = std::vector<int>{5, -2, 0, 6}[k - 4];
    for (int k = 5; k <= 9; ++k) TestMesh::E(q).nodes(k) = std::vector<int>{5, -2, 6, -1, 9}[k - 5];
    int o[5] = {-9, -9, -9, -9, -9};
    narvel::findap(t, rt::fvec<int>(o, 5));
    // A triangle has four orders, so the fifth entry must keep its -9.
    EXPECT_EQ(std::vector<int>(o, o + 5), (std::vector<int>{3, 2, 0, 4, -9}));
    narvel::findap(q, rt::fvec<int>(o, 5));
    EXPECT_EQ(std::vector<int>(o, o + 5), (std::vector<int>{3, 2, 4, 1, 32}));
    int p = 0;
    // findp answers from the middle place, not from the side: side 2 of this triangle has order 2,
    // yet the result is 4, the order of node 6 in the middle.
    narvel::findp(t, 2, p);
    EXPECT_EQ(p, 4);
    // The quadrilateral's middle order 32 splits by digit: sides 1 and 3 take the tens digit 3,
    // sides 2 and 4 the units digit 2.
    const int expected[4] = {3, 2, 3, 2};
    for (int side = 1; side <= 4; ++side) {
        narvel::findp(q, side, p);
        EXPECT_EQ(p, expected[side - 1]) << side;
    }
    // Another type: findap leaves the orders, findp stops.
    TestMesh::E(f).type = "";
    int keep[5] = {7, 7, 7, 7, 7};
    narvel::findap(f, rt::fvec<int>(keep, 5));
    EXPECT_EQ(std::vector<int>(keep, keep + 5), (std::vector<int>(5, 7)));
    rt::TerminalRedirect term;
    EXPECT_EQ(stop_status([&] { narvel::findp(f, 1, p); }), 1);
    EXPECT_EQ(term.output(), " findp: ERROR !! Nel,ELEMS(Nel)%type = 3      \n");
}

// ---------------------------------------------------------------------------------------
// Neighbours.

// Checks neigbr of every active element against the geometry: the first entry of a side is
// the active element just outside its first quarter, the second the one outside its third
// quarter, negative when it is a neighbour of the father across the same line (its side is
// longer, or this side is a whole side of the father); the side number is the side of that
// element along which this side lies.
void check_neighbours(const TestMesh& m) {
    const auto& ds = narvel::data_structure2D;
    int checked = 0;
    for (int e = 1; e <= ds.MAXELES; ++e) {
        const auto& el = TestMesh::E(e);
        // Refined elements are passed over, as are slots without one of the two element types,
        // such as those still on the free list.
        if (!(el.type == "trian" || el.type == "quadr") || el.kindrf != 0) continue;
        const auto& v = m.vertices(e);
        const int n = static_cast<int>(v.size());
        int neig[8], nside[4];
        narvel::neigbr(e, rt::fmat<int>(neig, 2, 4), rt::fvec<int>(nside, 4));
        for (int i = 1; i <= n; ++i) {
            const Pt a = v[static_cast<std::size_t>(i - 1)], b = v[static_cast<std::size_t>(i % n)];
            const double len = meshfix::dist(a, b);
            // With counterclockwise vertices, turning the side direction clockwise points out of
            // the element: direction (1, 0) gives (0, -1e-6). The small offset is needed because
            // active_at tests strictly and would find no element for a point on the side itself.
            const Pt out{(b.y - a.y) / len * 1e-6, -(b.x - a.x) / len * 1e-6};
            for (int half = 0; half < 2; ++half) {
                // The quarter points fall inside the two halves of the side. The midpoint would be
                // ambiguous, since that is where two sons of a broken neighbour meet.
                const double t = half == 0 ? 0.25 : 0.75;
                const Pt p{a.x + t * (b.x - a.x) + out.x, a.y + t * (b.y - a.y) + out.y};
                const int m_el = m.active_at(p);
                int expected = m_el, expected_side = 0;
                // When no element lies outside the point, the side is on the boundary and both
                // expected values stay 0.
                if (m_el != 0) {
                    const auto& w = m.vertices(m_el);
                    const int nw = static_cast<int>(w.size());
                    for (int j = 1; j <= nw; ++j) {
                        const Pt c = w[static_cast<std::size_t>(j - 1)], d = w[static_cast<std::size_t>(j % nw)];
                        const bool equal = meshfix::same(c, b) && meshfix::same(d, a);
                        if (equal || TestMesh::holds_reversed(c, d, a, b)) {
                            expected_side = j;
                            if ((!equal && meshfix::dist(c, d) > len + 1e-12) || m.inherits_side(e, i))
                                expected = -m_el;
                        } else if (TestMesh::holds_reversed(a, b, c, d)) {
                            expected_side = j;  // a son covering half of this side
                        }
                    }
                }
                // The results form a 2 by 4 column-major table, one column per side: entry 2 * (i
                // - 1) + half is the first or second neighbour across side i.
                EXPECT_EQ(neig[2 * (i - 1) + half], expected) << "element " << e << " side " << i << " half " << half;
                // There is one side number for both halves, so two sons met along a side have to
                // touch it with the same local side. This is checked once for each half.
                EXPECT_EQ(nside[i - 1], expected_side) << "element " << e << " side " << i;
            }
            ++checked;
        }
    }
    // Without this a mesh with no active element would pass without a single comparison.
    EXPECT_GT(checked, 0);
}

TEST(Neigbr, SameSizeAndBrokenTriangleNeighbours) {
    // Element 2 borders element 1 with its side 3; broken into four, its sons 1 and 3 lie along
    // that side.
    ThreeTriangles m;
    int neig[8], nside[4];
    narvel::neigbr(1, rt::fmat<int>(neig, 2, 4), rt::fvec<int>(nside, 4));
    // Three sides take six entries. The common side is side 2, entries 2 and 3, and an unbroken
    // neighbour of the same size fills both with its own number.
    EXPECT_EQ(std::vector<int>(neig, neig + 6), (std::vector<int>{0, 0, 2, 2, 0, 0}));
    EXPECT_EQ(std::vector<int>(nside, nside + 3), (std::vector<int>{0, 3, 0}));
    auto s = m.refine(2, 4);
    m.link();
    narvel::neigbr(1, rt::fmat<int>(neig, 2, 4), rt::fvec<int>(nside, 4));
    // Side 2 of element 1 runs from (1, 0) to (0, 1). Son 1 keeps the corner (1, 0) and comes
    // first, and son 3 keeps (0, 1) and comes second.
    EXPECT_EQ(neig[2], s[0]);
    EXPECT_EQ(neig[3], s[2]);
    EXPECT_EQ(nside[1], 3);
    check_neighbours(m);
}

TEST(Neigbr, BrokenAcrossItsSideTwo) {
    // The same pair with element 2 numbered so that its side 2 is the common side: the sons met
    // along element 1's side are son 3, then son 2.
    TestMesh m;
    m.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    m.add_initial("trian", {{1, 1}, {0, 1}, {1, 0}});
    auto s = m.refine(2, 4);
    m.link();
    int neig[8], nside[4];
    narvel::neigbr(1, rt::fmat<int>(neig, 2, 4), rt::fvec<int>(nside, 4));
    EXPECT_EQ(neig[2], s[2]);
    EXPECT_EQ(neig[3], s[1]);
    EXPECT_EQ(nside[1], 2);
    check_neighbours(m);
}

TEST(Neigbr, GeometryOfRefinedMeshes) {
    struct Step {
        // The initial elements are 1 to 8, so the first step's sons start at 9 and later steps can
        // name them directly: after {6, 0, 2} and {0, 1, 1}, element 10 is the right half of
        // square 6.
        int elem;  // 0: a son of the previous step, index in SON
        int son;
        int kind;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Four triangles around a centre, two squares below, one square right of a triangle.
    const Case cases[] = {
        {"triangles, one broken", {{2, 0, 4}}},
        {"triangles, two levels", {{2, 0, 4}, {0, 1, 4}, {1, 0, 4}, {3, 0, 4}}},
        {"squares cut horizontally then vertically", {{6, 0, 1}, {0, 1, 2}}},
        {"squares cut vertically then horizontally", {{6, 0, 2}, {0, 1, 1}, {10, 0, 1}, {7, 0, 1}}},
        {"square and triangle", {{8, 0, 1}, {5, 0, 4}, {10, 0, 2}}},
        {"square cut twice beside a broken triangle", {{5, 0, 4}, {8, 0, 1}, {13, 0, 2}, {14, 0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMesh m;
        m.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
        m.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
        m.add_initial("trian", {{1, 0}, {2, 0}, {1, 1}});
        m.add_initial("trian", {{0, 1}, {1, 1}, {0, 2}});
        m.add_initial("trian", {{2, 0}, {2, 1}, {1, 1}});
        m.add_initial("quadr", {{0, -1}, {1, -1}, {1, 0}, {0, 0}});
        m.add_initial("quadr", {{1, -1}, {2, -1}, {2, 0}, {1, 0}});
        m.add_initial("quadr", {{2, 0}, {3, 0}, {3, 1}, {2, 1}});
        std::vector<int> sons;
        for (const auto& st : c.steps) {
            // SON counts from 1 within the latest step's sons alone. The first step must name its
            // element, because the list is still empty then and at would throw.
            const int e = st.elem != 0 ? st.elem : sons.at(static_cast<std::size_t>(st.son - 1));
            sons = m.refine(e, st.kind);
        }
        // One call after the last step is enough, since link recomputes the neighbours of the
        // recorded elements from their final vertices.
        m.link();
        check_neighbours(m);
    }
}

TEST(Neigbr, BiggerNeighbourSeenFromAGrandson) {
    // A square cut horizontally, its lower half cut vertically: the lower left quarter sees the
    // square below as a bigger neighbour, facing its grandfather.
    TestMesh m;
    const int g = m.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const int below = m.add_initial("quadr", {{0, -1}, {1, -1}, {1, 0}, {0, 0}});
    auto lu = m.refine(g, 1);
    auto q = m.refine(lu[0], 2);
    m.link();
    // The lower half of g shares the whole common segment too. link keeps the older element, so
    // the square below points at the grandfather of q[0], not at its father.
    ASSERT_EQ(TestMesh::E(below).neig(3), g);
    int neig[8], nside[4];
    narvel::neigbr(q[0], rt::fmat<int>(neig, 2, 4), rt::fvec<int>(nside, 4));
    EXPECT_EQ(neig[0], -below);
    EXPECT_EQ(neig[1], -below);
    EXPECT_EQ(nside[0], 3);
    check_neighbours(m);
}

TEST(Neigbr, InconsistentNeighbours) {
    struct Case {
        const char* name;
        std::function<void(TestMesh&)> spoil;
        int status;  // -1: no stop
        const char* output;
    };
    // Element 1 with a triangle 2 and a square 3 across its sides 2 and 1.
    const Case cases[] = {
        {"triangle not pointing back", [](TestMesh&) { TestMesh::E(2).neig(3) = 0; }, 1,
         " neigbr at 1: neigs = 0 Nel = 1\n"},
        {"triangle bisected", [](TestMesh&) { TestMesh::E(2).kindrf = 2; }, 1,
         "neigbr at 2: INCONSISTENCY !\n        WRONG REF TYPE FOR A TRIANGLE\n"},
        {"square not pointing back", [](TestMesh&) { TestMesh::E(3).neig(3) = 7; }, 1,
         " neigbr at 3: neigs = 0 Nel = 1\n"},
        {"square of kind 3", [](TestMesh&) { TestMesh::E(3).kindrf = 3; }, 1,
         "neigbr at 4: INCONSISTENCY !\n        WRONG REFINEMENT TYPE FOR A QUAD\n"},
        {"neighbour of another type", [](TestMesh&) { TestMesh::E(3).type = "penta"; }, 1,
         "neigbr at 5: INCONSISTENCY !\n        WRONG ELEMENT TYPE\n"},
        {"lower son cut the wrong way", [](TestMesh& m) { m.refine(TestMesh::E(3).sons(1), 1); }, -1,
         " ERROR IN NEIGBR: ref_kind = 1\n"},
        {"upper son cut the wrong way", [](TestMesh& m) { m.refine(TestMesh::E(3).sons(2), 1); }, -1,
         "ERROR IN NEIGBR:\n ref_kind = 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestMesh m;
        m.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
        m.add_initial("trian", {{1, 0}, {1, 1}, {0, 1}});
        m.add_initial("quadr", {{0, -1}, {1, -1}, {1, 0}, {0, 0}});
        // The links are made before the two refinements, so element 1 points at the whole elements
        // 2 and 3 with positive numbers. The sons get no links, which is enough because the query
        // below concerns element 1 alone.
        m.link();
        m.refine(2, 4);
        m.refine(3, 1);
        // The damage is done after linking and refining so that link cannot repair it. The last
        // two cases cut a half of a kind 1 square by kind 1 again, which neigbr reports without
        // stopping.
        c.spoil(m);
        rt::TerminalRedirect term;
        int neig[8], nside[4];
        EXPECT_EQ(stop_status([&] { narvel::neigbr(1, rt::fmat<int>(neig, 2, 4), rt::fvec<int>(nside, 4)); }), c.status);
        EXPECT_EQ(term.output(), c.output);
    }
    // A square of kind 2 whose son is cut the wrong way.
    TestMesh m;
    m.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    m.add_initial("quadr", {{0, -1}, {1, -1}, {1, 0}, {0, 0}});
    m.link();
    // Kind 2 makes a left and a right half, and cutting the left one by kind 2 again repeats the
    // direction that neigbr objects to. This is the counterpart of the repeated kind 1 above.
    m.refine(m.refine(2, 2)[0], 2);
    rt::TerminalRedirect term;
    int neig[8], nside[4];
    narvel::neigbr(1, rt::fmat<int>(neig, 2, 4), rt::fvec<int>(nside, 4));
    EXPECT_EQ(term.output(), " ERROR IN NEIGBR:, ref_kind = 2\n");
}

TEST(Neigbr, ElementOfAnotherTypeLeavesTheResults) {
    ThreeTriangles m;
    TestMesh::E(2).type = "";
    // The fives show that nothing is written for an unknown type: neigbr prints its message and
    // returns without clearing the arrays.
    int neig[8] = {5, 5, 5, 5, 5, 5, 5, 5}, nside[4] = {5, 5, 5, 5};
    rt::TerminalRedirect term;
    narvel::neigbr(2, rt::fmat<int>(neig, 2, 4), rt::fvec<int>(nside, 4));
    EXPECT_EQ(term.output(), "ERROR in NEIGBR : TYPE =      \n");
    EXPECT_EQ(std::vector<int>(neig, neig + 8), std::vector<int>(8, 5));
    EXPECT_EQ(std::vector<int>(nside, nside + 4), std::vector<int>(4, 5));
}

// ---------------------------------------------------------------------------------------
// Position in the initial element and in the figure.

TEST(Locatel, SonFourOfABrokenTriangle) {
    ThreeTriangles m;
    auto s = m.refine(1, 4);
    double x[12];
    narvel::locatel(s[3], rt::fmat<double>(x, 3, 4));
    // Each group of three numbers is one vertex in barycentric coordinates of the initial
    // triangle. Son 4 has the side midpoints as vertices, in the order side 2, side 3, side 1: (0,
    // 0.5, 0.5), (0.5, 0, 0.5), (0.5, 0.5, 0).
    EXPECT_EQ(std::vector<double>(x, x + 9), (std::vector<double>{0, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.5, 0}));
    narvel::locatel(1, rt::fmat<double>(x, 3, 4));
    // An initial element is its own ancestor, so its vertices form the identity.
    EXPECT_EQ(std::vector<double>(x, x + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

// Checks refel of every element of M against the recorded vertices: the figure's reference
// coordinates are the coordinates themselves.
void check_positions(const TestMesh& m, int figure) {
    const auto& ds = narvel::data_structure2D;
    for (int e = 1; e <= ds.MAXELES; ++e) {
        const auto& el = TestMesh::E(e);
        // Refined elements are checked as well as active ones, so the intermediate generations of
        // a chain are compared too.
        if (!(el.type == "trian" || el.type == "quadr")) continue;
        const bool quad = el.type == "quadr";
        int nick = 0;
        double x[8] = {};
        narvel::refel(e, nick, rt::fmat<double>(x, 2, 4));
        // The expected code is ten times the figure plus 1 for a triangle or 2 for a
        // quadrilateral: a triangle of figure 3 gives 31.
        EXPECT_EQ(nick, figure * 10 + (quad ? 2 : 1));
        const auto& v = m.vertices(e);
        for (std::size_t j = 0; j < v.size(); ++j) {
            EXPECT_NEAR(x[2 * j], v[j].x, 1e-14) << "element " << e << " vertex " << j + 1;
            EXPECT_NEAR(x[2 * j + 1], v[j].y, 1e-14) << "element " << e << " vertex " << j + 1;
        }
    }
}

TEST(Refel, TriangleFigure) {
    // Triangle figure 3 with n = 2, numbered row by row from the bottom, upward and downward.
    TestMesh m;
    m.add_initial("trian", {{0, 0}, {0.5, 0}, {0, 0.5}}, 3, 1);
    m.add_initial("trian", {{0, 0.5}, {0.5, 0}, {0.5, 0.5}}, 3, 2);
    m.add_initial("trian", {{0.5, 0}, {1, 0}, {0.5, 0.5}}, 3, 3);
    m.add_initial("trian", {{0, 0.5}, {0.5, 0.5}, {0, 1}}, 3, 4);
    // The count is set after construction because the TestMesh constructor clears cnsubf. With n =
    // 2 the bottom row holds positions 1 to 3 and the top row position 4; position 2 is the
    // downward triangle.
    narvel::cnsubf.NSUBT(3) = 2;
    auto s = m.refine(2, 4);
    auto t = m.refine(s[3], 4);
    m.refine(t[1], 1);
    m.refine(m.refine(3, 2)[1], 3);
    m.refine(4, 3);
    check_positions(m, 3);
}

TEST(Refel, TriangleFigureOfThreeRows) {
    TestMesh m;
    // With three rows the positions run 1 to 5, 6 to 8 and 9, so the elements below cover the end
    // of the bottom row and the two rows above it.
    const double h = 1.0 / 3;
    m.add_initial("trian", {{0, h}, {h, h}, {0, 2 * h}}, 1, 6);
    m.add_initial("trian", {{0, 2 * h}, {h, h}, {h, 2 * h}}, 1, 7);
    m.add_initial("trian", {{h, h}, {2 * h, h}, {h, 2 * h}}, 1, 8);
    m.add_initial("trian", {{0, 2 * h}, {h, 2 * h}, {0, 1}}, 1, 9);
    m.add_initial("trian", {{2 * h, 0}, {1, 0}, {2 * h, h}}, 1, 5);
    narvel::cnsubf.NSUBT(1) = 3;
    check_positions(m, 1);
}

TEST(Refel, RectangleFigure) {
    TestMesh m;
    m.add_initial("quadr", {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}, 2, 1);
    m.add_initial("quadr", {{0.5, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}}, 2, 2);
    m.add_initial("quadr", {{0, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 1}}, 2, 3);
    m.add_initial("quadr", {{0.5, 0.5}, {1, 0.5}, {1, 1}, {0.5, 1}}, 2, 4);
    narvel::cnsubf.NSUBR(1, 2) = 2;
    narvel::cnsubf.NSUBR(2, 2) = 2;
    auto a = m.refine(1, 1);
    m.refine(a[0], 2);
    m.refine(m.refine(a[1], 2)[1], 1);
    auto b = m.refine(4, 2);
    m.refine(m.refine(b[1], 1)[0], 2);
    check_positions(m, 2);
}

TEST(Refel, RectangleFigureWithUnequalCounts) {
    TestMesh m;
    for (int k = 1; k <= 6; ++k) {
        // Positions run along the rows of three: k = 5 gives j = 1 and i = 2, the cell from 1/3 to
        // 2/3 across and 1/2 to 1 upward.
        const int j = (k - 1) / 3, i = k - 3 * j;
        const double x0 = (i - 1) / 3.0, x1 = i / 3.0, y0 = j / 2.0, y1 = (j + 1) / 2.0;
        m.add_initial("quadr", {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 4, k);
    }
    // The first index 1 selects the count across and 2 the count upward. Swapping them would go
    // unnoticed in a 2 by 2 figure but not here.
    narvel::cnsubf.NSUBR(1, 4) = 3;
    narvel::cnsubf.NSUBR(2, 4) = 2;
    m.refine(m.refine(6, 2)[0], 1);
    check_positions(m, 4);
}

TEST(Refel, ElementOutsideItsFigureStops) {
    TestMesh m;
    m.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}}, 1, 5);  // a figure of n = 2 has 4 triangles
    m.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1);
    // Triangles and quadrilaterals use separate counts, so this entry does nothing for the square
    // of figure 1, whose NSUBR values remain zero from the constructor.
    narvel::cnsubf.NSUBT(1) = 2;
    rt::TerminalRedirect term;
    int nick = 0;
    double x[8];
    EXPECT_EQ(stop_status([&] { narvel::refel(1, nick, rt::fmat<double>(x, 2, 4)); }), 1);
    EXPECT_EQ(stop_status([&] { narvel::refel(2, nick, rt::fmat<double>(x, 2, 4)); }), 1);  // no subdivision counts
    EXPECT_EQ(term.output(), "Error in REFEL!!!\nError in REFEL!!!\n");
}

TEST(Locatel, RefinementLevels) {
    // A chain of bisections: 98 generations are placed, 99 stop the run.
    TestMesh m(1 + 2 * 99);
    m.add_initial("trian", {{0, 0}, {1, 0}, {0, 1}});
    int nel = 1;
    std::vector<int> chain{1};
    for (int g = 1; g <= 99; ++g) {
        // The kinds cycle through 2, 3, 1 and the chosen son alternates between the second and the
        // first, so the chain does not repeat a single split.
        nel = m.refine(nel, 1 + g % 3)[static_cast<std::size_t>(g % 2)];
        chain.push_back(nel);
    }
    double x[12];
    rt::TerminalRedirect term;
    narvel::locatel(chain[98], rt::fmat<double>(x, 3, 4));
    double sum = 0;
    // Each of the three columns should sum to 1, which makes the total 3.
    for (int j = 0; j < 3; ++j) sum += x[3 * j] + x[3 * j + 1] + x[3 * j + 2];
    EXPECT_NEAR(sum, 3.0, 1e-12);  // columns stay barycentric
    EXPECT_EQ(stop_status([&] { narvel::locatel(chain[99], rt::fmat<double>(x, 3, 4)); }), 1);
    EXPECT_EQ(term.output(), "locatel: 100 refinement levels!!!\n");
}

TEST(Locatel, WrongRefinementKinds) {
    // A triangle father of kind 0 or 5 and more.
    struct Case {
        int kind;
        const char* output;
    };
    const Case cases[] = {{5, " ERROR IN LOCATEL !! kindrf = 5\n"}, {0, " ERROR IN LOCATEL !! nside = 0\n"}};
    for (const auto& c : cases) {
        ThreeTriangles m;
        auto s = m.refine(1, 4);
        // Only the father's recorded kind changes; its sons stay listed. Kind 5 is rejected as a
        // kind, while kind 0 is reported as side 0.
        TestMesh::E(1).kindrf = c.kind;
        rt::TerminalRedirect term;
        double x[12];
        EXPECT_EQ(stop_status([&] { narvel::locatel(s[1], rt::fmat<double>(x, 3, 4)); }), 1);
        EXPECT_EQ(term.output(), c.output);
    }
    // A quadrilateral son that is not among its father's sons.
    {
        TestMesh m;
        m.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        auto s = m.refine(1, 1);
        TestMesh::E(1).sons(2) = 0;
        rt::TerminalRedirect term;
        double x[12] = {};
        EXPECT_EQ(stop_status([&] { narvel::locatel(s[1], rt::fmat<double>(x, 3, 4)); }), 1);
        // Two messages are expected: faminf reports the missing son and returns position 0 without
        // stopping, and locatel then refuses that position and stops.
        EXPECT_EQ(term.output(), "FAMINF: INCORRECT DATA!!! Noson=0\n ERROR IN LOCATEL !! noson = 0\n");
    }
}

// ---------------------------------------------------------------------------------------
// Side orientation.

TEST(Findord, SideOrientation) {
    ThreeTriangles m;
    TestMesh::E(1).nodes(1) = 7;
    TestMesh::E(1).nodes(2) = 3;
    TestMesh::E(1).nodes(3) = 5;
    int o = 0;
    // The result is 1 when the node numbers rise along the side in vertex order: side 1 goes from
    // 7 to 3 and gives -1, side 2 from 3 to 5 and side 3 from 5 back to 7 give 1.
    const int expected[3] = {-1, 1, 1};
    for (int side = 1; side <= 3; ++side) {
        narvel::findord(1, side, o);
        EXPECT_EQ(o, expected[side - 1]) << side;
    }
    // A constrained vertex: fixed by the son's place in its family.
    auto s = m.refine(2, 4);
    for (int k = 0; k < 4; ++k) {
        TestMesh::E(s[k]).nodes(1) = 0;
        narvel::findord(s[static_cast<std::size_t>(k)], 1, o);
        // Sons 1 to 3 give 1, and son 4, the one in the middle, gives -1.
        EXPECT_EQ(o, k == 3 ? -1 : 1) << "son " << k + 1;
    }
    // Quadrilateral: sides 3 and 4 against their mid-side node.
    TestMesh q;
    q.add_initial("quadr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // This is a reference into the global element table, so it holds only until another mesh is
    // built.
    auto& el = TestMesh::E(1);
    el.nodes(1) = 4, el.nodes(2) = 0, el.nodes(3) = 0, el.nodes(4) = 2;
    el.nodes(7) = 6, el.nodes(8) = -2, el.nodes(5) = 9;
    const int qexp[4] = {1, 1, -1, 1};
    for (int side = 1; side <= 4; ++side) {
        narvel::findord(1, side, o);
        EXPECT_EQ(o, qexp[side - 1]) << side;
    }
    // Another type leaves the result; an initial triangle with a constrained vertex stops.
    el.type = "";
    o = 42;
    narvel::findord(1, 1, o);
    EXPECT_EQ(o, 42);
    rt::TerminalRedirect term;
    // Building this mesh allocates the global table again, so el and q must not be used past this
    // point. Element 1 is now an initial triangle without a family to settle the orientation.
    ThreeTriangles t;
    EXPECT_EQ(stop_status([&] { narvel::findord(1, 1, o); }), 1);
    EXPECT_EQ(term.output(), "findord: ERROR !!\n");
}

}  // namespace
