// Order changes under the minimum rule (enrich, modordt, modordq) and refinement under the
// 1-irregularity rule (refine4, refine) on meshes made by the generator, each step followed by
// the mesh checker.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "mesh_checker.hpp"
#include "refine_fixture.hpp"
#include "narvel/generator/gen_fixture.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/infinite_data/infelm.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/units.hpp"
#include "support/tempdir.hpp"
#include "runtime/format.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using namespace refinefix;
using checker::E;
using checker::N;
using zc = std::complex<double>;

// findap writes five entries for either shape. A triangle uses four (three sides, then the
// middle), so its fifth is dropped; a quadrilateral returns four sides and a two-digit middle
// code, for example {2, 3, 2, 3, 23}.
std::vector<int> orders(int nel) {
    std::array<int, 5> o{};
    narvel::findap(nel, rt::fvec<int>(o.data(), 5));
    return std::vector<int>(o.begin(), o.begin() + (E(nel).type == "trian" ? 4 : 5));
}

// Every check of a consistent mesh with orders.
void check_all(double area = -1.0) {
    // Callers pass the total area of their model, such as 0.5 for the triangle or 1.5 for the
    // square with its triangle; the ring test passes the default -1.0 instead.
    checker::check_mesh(area);
    checker::check_minimum_rule();
    checker::check_dimensions();
}

// Two unit squares stacked: rectangle 1 on [0,1]^2, rectangle 2 on [0,1] x [1,2].
geomtest::Model stacked_squares() {
    geomtest::Model m;
    for (int j = 0; j <= 2; ++j) {
        m.add_point({0.0, double(j)});
        m.add_point({1.0, double(j)});
    }
    // Points: 1 (0,0), 2 (1,0), 3 (0,1), 4 (1,1), 5 (0,2), 6 (1,2).
    const int b = m.add_curve(1, 2), r1 = m.add_curve(2, 4), mid = m.add_curve(4, 3), l1 = m.add_curve(3, 1);
    const int r2 = m.add_curve(4, 6), t = m.add_curve(6, 5), l2 = m.add_curve(5, 3);
    // Curve mid runs from point 4 to point 3, so it closes rectangle 1 counterclockwise as its
    // side 3. Rectangle 2 has to run it backwards as its side 1, hence the minus sign in the next
    // call.
    m.add_rectangle({b, r1, mid, l1});
    m.add_rectangle({-mid, r2, t, l2});
    return m;
}

// Leaves room for the element and node records that refinement adds to the generated mesh. The
// section is taken by value, so the caller's own copy keeps its limits.
gentest::Section big(gentest::Section s) {
    s.maxnods = 6000;
    s.maxeles = 2000;
    return s;
}

// ---- Order changes -----------------------------------------------------------------------------

TEST(Enrich, LonelyTriangleTakesTheOrderEverywhereAndKeepsItsVertices) {
    Mesh mesh(triangle(), tris({{1, 2, 222}}));
    std::vector<std::vector<zc>> vertices;
    for (int k = 1; k <= 3; ++k) vertices.push_back(values(E(1).nodes(k)));
    // The state must be recorded before the order changes, because check_same_fields compares the
    // enriched mesh with it.
    const checker::Before b = checker::before();
    narvel::enrich(1, 3);
    EXPECT_EQ(orders(1), (std::vector<int>{3, 3, 3, 3}));
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(values(E(1).nodes(k)), vertices[static_cast<std::size_t>(k - 1)]);
    checker::check_same_fields(b);
    check_all(0.5);
}

// The minimum rule gives a shared side the lower order of its two elements. Raising element 1 to 4
// therefore leaves its side 3 at 2, the order of element 2, and gives {4, 4, 2, 4}.
TEST(Enrich, SharedSideTakesTheSmallerOrderAndComesBack) {
    Mesh mesh(two_triangles(), tris({{1, 2, 22}, {1, 2, 220}}));
    ASSERT_EQ(E(1).neig(3), 2);
    const Snapshot start = Snapshot::take();
    const checker::NodeState nodes = checker::node_state();
    std::vector<std::vector<zc>> neighbour;
    // Nodes 1 to 7 of a triangle are its three vertices, three side nodes and the middle node, so
    // this covers the values of the whole neighbour.
    for (int k = 1; k <= 7; ++k) neighbour.push_back(values(E(2).nodes(k)));
    narvel::enrich(1, 4);
    EXPECT_EQ(orders(1), (std::vector<int>{4, 4, 2, 4}));
    EXPECT_EQ(orders(2), (std::vector<int>{2, 2, 2, 2}));
    check_all(1.0);
    narvel::enrich(1, 2);
    EXPECT_EQ(orders(1), (std::vector<int>{2, 2, 2, 2}));
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(values(E(2).nodes(k)), neighbour[static_cast<std::size_t>(k - 1)]) << k;
    // Raise and lowering back: the element records, the node orders and values (bitwise) are
    // as they were.
    const Snapshot now = Snapshot::take();
    // A snapshot holds MAXELES element rows first, then the node rows and one row of counters.
    // Only the element rows are compared here; node_state covers the nodes.
    const std::size_t ne = static_cast<std::size_t>(narvel::data_structure2D.MAXELES);
    EXPECT_EQ(std::vector<std::string>(now.rows.begin(), now.rows.begin() + static_cast<long>(ne)),
              std::vector<std::string>(start.rows.begin(), start.rows.begin() + static_cast<long>(ne)));
    EXPECT_TRUE(checker::node_state() == nodes);
    check_all(1.0);
}

TEST(Enrich, PresentOrderChangesNothing) {
    // Dirichlet side 1 included: its data reach only the working vector.
    for (const bool quad : {false, true}) {
        SCOPED_TRACE(quad ? "quadrilaterals" : "triangles");
        // The last digit of the boundary code belongs to side 1: 2221 and 21 both put flag 1
        // there. The zeros in 21 and 220 mark the diagonal, which is side 3 of the first triangle
        // and side 1 of the second.
        Mesh mesh(quad ? unit_square() : two_triangles(),
                  quad ? rects({{2, 2, 32, 2221}}) : tris({{1, 3, 21}, {1, 3, 220}}));
        const Snapshot s = Snapshot::take();
        for (int nel = 1; nel <= narvel::data_structure2D.NRELIS; ++nel) {
            // The requested order equals the generated one, 32 for the quadrilaterals and 3 for
            // the triangles. The snapshot is compared after each call, so a change is pinned to
            // the element that caused it.
            narvel::enrich(nel, quad ? 32 : 3);
            EXPECT_EQ(Snapshot::take().rows, s.rows) << "element " << nel;
        }
    }
}

TEST(Enrich, HalfSideRaisesAndLowersTheLargerNeighboursSide) {
    Mesh mesh(two_triangles(), big(tris({{1, 3, 22}, {1, 3, 220}})));
    // Only element 1 is broken, so element 2 keeps the whole diagonal as one side while two sons
    // of element 1 each hold half of it. Those sons name it as neighbour -2, the minus sign
    // marking a larger neighbour.
    narvel::refine4(1);
    check_all(1.0);
    // The son with a side on the diagonal next to its vertex 1, and the other half.
    int son = 0, side = 0;
    for (int k = 1; k <= 3 && son == 0; ++k)
        for (int i = 1; i <= 3; ++i)
            if (E(E(1).sons(k)).neig(i) == -2) son = E(1).sons(k), side = i;
    ASSERT_NE(son, 0);
    const int big_side = 1;  // element 2's side 1 is the diagonal
    ASSERT_EQ(E(2).neig(big_side), 1);
    int other = 0;
    // The two halves of one father side carry the same local side number in both sons, so the side
    // found for the first son also identifies the second.
    for (int k = 1; k <= 3; ++k)
        if (E(1).sons(k) != son && E(E(1).sons(k)).neig(side) == -2) other = E(1).sons(k);
    ASSERT_NE(other, 0);
    // The large side at 2 under a larger neighbour and another half of order 3.
    narvel::enrich(son, 2);
    // The large side follows the smallest order that touches it. The son at 2 pulls it down to 2,
    // although element 2 and the other half both keep a middle order of 3.
    ASSERT_EQ(checker::side_order(2, big_side), 2);
    ASSERT_EQ(orders(2)[3], 3);
    ASSERT_EQ(orders(other)[3], 3);
    check_all(1.0);
    struct Step {
        int p, large;
    };
    // At order 4 the son no longer limits the side, so the large side rises only to min(4, 3, 3) =
    // 3. At order 1 the son is the smallest again and the side drops to 1.
    for (const Step st : {Step{4, 3}, Step{1, 1}}) {
        SCOPED_TRACE("order " + std::to_string(st.p));
        narvel::enrich(son, st.p);
        EXPECT_EQ(orders(son)[3], st.p);
        EXPECT_EQ(checker::side_order(2, big_side), st.large);
        // A constrained side has no node of its own: its entry holds minus the order of the large
        // side, here -3 and then -1. Both halves must be updated, though only one of them was
        // enriched.
        EXPECT_EQ(E(son).nodes(3 + side), -st.large);
        EXPECT_EQ(E(other).nodes(3 + side), -st.large);
        check_all(1.0);
    }
}

// The tens digit is the horizontal order, taken by sides 1 and 3; the units digit is the vertical
// order, taken by sides 2 and 4. Code 23 thus gives {2, 3, 2, 3, 23}, and the later 43 alters only
// the horizontal sides.
TEST(Enrich, QuadrilateralCodeSplitsIntoItsDirections) {
    Mesh mesh(unit_square(), rects({{1, 1, 22, 2222}}));
    narvel::enrich(1, 23);
    EXPECT_EQ(orders(1), (std::vector<int>{2, 3, 2, 3, 23}));
    check_all(1.0);
    narvel::enrich(1, 43);
    EXPECT_EQ(orders(1), (std::vector<int>{4, 3, 4, 3, 43}));
    check_all(1.0);
}

TEST(Enrich, OrdersOutsideTheRangeAreRefusedAndNothingChanges) {
    struct Case {
        bool quad;
        int newp;
        std::string message;
    };
    // Both digits of a quadrilateral code are checked, so 15 fails on its 5 and 50 on both digits.
    // A single digit leaves the horizontal order at 0, and -3 splits into 0 and -3 because
    // division truncates toward zero.
    const Case cases[] = {
        {false, 5, " enrich: WRONG INPUT: Newp = 5"},        {false, 0, " enrich: WRONG INPUT: Newp = 0"},
        {false, -3, " enrich: WRONG INPUT: Newp = -3"},      {true, 15, " enrich: WRONG INPUT: newph,newpv = 1 5"},
        {true, 50, " enrich: WRONG INPUT: newph,newpv = 5 0"}, {true, 5, " enrich: WRONG INPUT: newph,newpv = 0 5"},
        {true, -3, " enrich: WRONG INPUT: newph,newpv = 0 -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Mesh mesh(c.quad ? unit_square() : triangle(), c.quad ? rects({{1, 1, 22, 2222}}) : tris({{1, 2, 222}}));
        const Snapshot s = Snapshot::take();
        // The redirected terminal supplies the line that lets the run continue after the refusal;
        // enrich then returns and the snapshot can be compared.
        rt::TerminalRedirect term("go on\n");
        narvel::enrich(1, c.newp);
        EXPECT_TRUE(test::has(term.output(), c.message + "\n")) << term.output();
        EXPECT_EQ(Snapshot::take().rows, s.rows);
    }
}

TEST(Enrich, TriangleBesideAHorizontallyBrokenQuadrilateralUpdatesBothSons) {
    gentest::Section s;
    s.rect = {{1, 1, 33, 2202}};
    s.tri = {{1, 2, 220}};
    s.order = {12, 11};
    Mesh mesh(square_and_triangle(), big(s));
    // The numbers the generator gives the two elements are not assumed: the triangle is looked up
    // by type, and 3 - tri is the other one of 1 and 2.
    const int tri = E(1).type == "trian" ? 1 : 2, quad = 3 - tri;
    // The horizontal cut halves side 2 of the square, which faces the triangle. Both halves are
    // then constrained by the triangle's one long side.
    narvel::refine(quad, 1);
    check_all(1.5);
    narvel::enrich(tri, 3);
    // Node 6 of a quadrilateral is the node of side 2. The square has order 33, so raising the
    // triangle from 2 to 3 lifts the shared side to 3, and both halves must record -3.
    EXPECT_EQ(E(E(quad).sons(1)).nodes(6), -3);
    EXPECT_EQ(E(E(quad).sons(2)).nodes(6), -3);
    check_all(1.5);
}

// Lowering a side from 2 to 1 leaves three values, the old ones at indices 0, 1 and 3. Index 2
// drops out of the middle of the list, so merely cutting off the tail would keep the wrong values.
TEST(Enrich, LoweredOwnSideKeepsItsFirstValues) {
    Mesh mesh(triangle(), tris({{1, 2, 222}}));
    std::vector<std::vector<zc>> sides;
    for (int i = 1; i <= 3; ++i) sides.push_back(values(E(1).nodes(3 + i)));
    narvel::enrich(1, 1);
    for (int i = 1; i <= 3; ++i) {
        const std::vector<zc>& o = sides[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(values(E(1).nodes(3 + i)), (std::vector<zc>{o[0], o[1], o[3]})) << "side " << i;
    }
    check_all(0.5);
}

TEST(Enrich, TraceAsksTheDisplayQuestionAndRunsTheMenuOnOne) {
    Mesh mesh(triangle(), tris({{1, 2, 222}}));
    int menus = 0;
    narvel::refinement_services().postldem = [&] { ++menus; };
    trace("ENRICH", 1);
    // The display question comes once on entry and once on exit. The answers 1 and 0 run the menu
    // the first time and skip it the second, so the counter ends at 1.
    rt::TerminalRedirect term("IWS=1\nIWS=0\n");
    narvel::enrich(1, 3);
    // The trace switches are global and would stay on for later calls unless they are cleared
    // here.
    gutil::cdbg = {};
    gutil::cdbg1 = {};
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(test::in_order(term.output(), {"ENRICH  :NEL", "ENRICH  :NEWP", "DISPLAY CURRENT MESH, IWS=0/1 ?",
                                               "ENRICH  :NORDER", "ON EXIT", "DISPLAY CURRENT MESH, IWS=0/1 ?"}))
        << term.output();
    EXPECT_EQ(orders(1), (std::vector<int>{3, 3, 3, 3}));
    // The installed menu callback refers to the local counter, so it must be removed before the
    // test returns. This also removes the gather, which the next Mesh installs again.
    narvel::refinement_services() = narvel::RefinementServices{};
}

TEST(Traces, RefineAndModordqNameTheirStepsAndChangeNothing) {
    Snapshot plain;
    {
        // The untraced run gives the reference snapshot. Its mesh and the traced one below are
        // built from the same section and the same default seed, so their random node values agree
        // and the snapshots can be compared exactly.
        Mesh mesh(unit_square(), big(rects({{1, 1, 22, 2222}})));
        narvel::refine4(1);
        plain = Snapshot::take();
    }
    Mesh mesh(unit_square(), big(rects({{1, 1, 22, 2222}})));
    std::string out;
    {
        trace("REFINE4", 1);
        rt::TerminalRedirect term;
        narvel::refine4(1);
        out = term.output();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
    EXPECT_EQ(Snapshot::take().rows, plain.rows);
    EXPECT_TRUE(test::in_order(out, {"REFINE4 :NEL0", "AT TOP...", "QUAD...", "CALL BREAKQ2_H...", "JUST AFTER  BREAKQ2_H...",
                                     "CALL ENRICH...", "REFINE4 :NNS", "REFINE4 :NELS", "REFINE4 :NORD", "AFTER ENRICH...",
                                     "CALL BREAKQ2_V...", "REFINE4 :ISON", "AFTER BREAKQ2_V...", "CALL ENRICH...",
                                     "AFTER ENRICH...", "AFTER ENFORCING MIN RULE..."}))
        << out;
    // The quadrilateral is cut horizontally once and then each of the two halves vertically, which
    // makes two vertical breaks.
    EXPECT_EQ(test::count_of(out, "CALL BREAKQ2_V..."), 2);
    {
        trace("MODORDQ", 1);
        rt::TerminalRedirect term;
        // Two levels of first sons lead from the square through a half to a quarter. Raising this
        // quarter from 22 to 33 changes its orders, which drives modordq through its steps.
        narvel::enrich(E(E(1).sons(1)).sons(1), 33);
        out = term.output();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
    EXPECT_TRUE(test::in_order(out, {"MODORDQ :NEL", "MODORDQ :NORDNEW", "MODORDQ :NORDOLD", "MODORDQ :XNODOLD",
                                     "MODORDQ :XNODNEW", "CALL NODMOD...", "MODORDQ :NOD", "MODORDQ :NAG",
                                     "MODORDQ :NDOFG"}))
        << out;
    check_all(1.0);
}

TEST(Modord, StopsOnInconsistentRequests) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::function<void()> call;
    };
    // All cases share this mesh, and the first needs the constrained side that breaking element 1
    // leaves on a son.
    Mesh mesh(two_triangles(), big(tris({{1, 2, 22}, {1, 2, 220}})));
    narvel::refine4(1);
    int son = 0, side = 0;
    for (int k = 1; k <= 3 && son == 0; ++k)
        for (int i = 1; i <= 3; ++i)
            if (E(E(1).sons(k)).neig(i) < 0) son = E(1).sons(k), side = i;
    ASSERT_NE(son, 0);
    const Case cases[] = {
        {"a constrained side asked to change",
         {" modordt: WRONG INPUT DATA !!!", "         nordold = ", "         Nordnew = "},
         [&] {
             // The request repeats the son's present orders except on the constrained side. That
             // side belongs to the larger neighbour, so modordt must stop and not change it from
             // the smaller element.
             std::vector<int> o = orders(son);
             o[static_cast<std::size_t>(side - 1)] = 1;
             narvel::modordt(son, rt::fvec<const int>(o.data(), 4));
         }},
        {"a middle order above 4", {" MODORDT: nordnew too large"},
         [&] {
             const std::vector<int> o = {2, 2, 2, 5};
             narvel::modordt(2, rt::fvec<const int>(o.data(), 4));
         }},
        {"not an element", {" enrich: ERROR !! Nel,ELEMS(Nel)%type = "}, [&] { narvel::enrich(1000, 2); }},
    };
    // The last case uses element 1000, which lies within the 2000 records reserved by big() but is
    // not in use, so enrich meets a record without a valid type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status(c.call), 1);
        EXPECT_TRUE(test::in_order(term.output(), c.lines)) << term.output();
    }
}

TEST(Modord, SonBrokenAlongTheSideAgainPausesAndGoesOn) {
    // Square 2 cut horizontally and its lower half cut horizontally again (a family no
    // refinement makes): lowering square 1's side 2, which faces square 2's side 4, reports
    // the lower half, pauses, and finishes the change.
    Mesh mesh(two_squares(), big(rects({{1, 1, 22, 2202}, {1, 1, 22, 222}})));
    // The break routines are called directly because refine and refine4 keep the 1-irregularity
    // rule and would not leave this family behind.
    narvel::breakq2_h(2);
    narvel::breakq2_h(E(2).sons(1));
    const std::vector<int> o = {2, 1, 2, 2, 22};
    rt::TerminalRedirect term("go on\n");
    // stop_status gives 1 in the tests that expect a stop and -1 here, where the call must return
    // normally after its pause.
    EXPECT_EQ(test::stop_status([&] { narvel::modordq(1, rt::fvec<const int>(o.data(), 5)); }), -1);
    EXPECT_TRUE(test::has(term.output(), " modordq: INCONSISTENCY !!\n")) << term.output();
    EXPECT_EQ(N(E(1).nodes(6)).order, 1);
    // Node 8 is the node of side 4. The upper half of square 2 still receives the new order as -1,
    // although the lower half beside it was reported as inconsistent.
    EXPECT_EQ(E(E(2).sons(2)).nodes(8), -1);
}

// ---- Refinement --------------------------------------------------------------------------------

TEST(Refine4, WithoutLargerNeighbourBreaksOnlyTheElement) {
    for (const bool quad : {false, true}) {
        SCOPED_TRACE(quad ? "quadrilateral" : "triangle");
        Mesh mesh(quad ? unit_square() : triangle(), big(quad ? rects({{2, 2, 32, 2222}}) : tris({{2, 3, 222}})));
        const int eles = narvel::data_structure2D.NRELES;
        narvel::refine4(1);
        // The counter takes in unbroken elements only. A triangle is replaced by four sons, a net
        // gain of 3; a quadrilateral gains 1 from the horizontal cut and 1 from the vertical cut
        // of each half.
        EXPECT_EQ(narvel::data_structure2D.NRELES, eles + 3);
        for (int nel = 2; nel <= narvel::data_structure2D.NRELIS; ++nel) EXPECT_EQ(E(nel).kindrf, 0);
        if (quad) {
            // A quadrilateral has no direct break into four: kind 1 is the horizontal cut of the
            // element and kind 2 the vertical cut of each half.
            EXPECT_EQ(E(1).kindrf, 1);
            EXPECT_EQ(E(E(1).sons(1)).kindrf, 2);
            EXPECT_EQ(E(E(1).sons(2)).kindrf, 2);
        }
        check_all(quad ? 1.0 : 0.5);
    }
}

// Breaks at the corner of one triangle, level after level; the middle sons then form a chain:
// the second son of the last broken corner waits for the middle son one level up, and so on.
int corner_chain(int levels) {
    // breakt4 is called directly, so no neighbour is broken to keep the 1-irregularity rule and
    // the chain can build up. The loop makes levels - 1 breaks, for example 11 for levels = 12.
    int nel = 1;
    for (int k = 1; k < levels; ++k) {
        narvel::breakt4(nel);
        nel = E(nel).sons(1);
    }
    return E(E(nel).nfather).sons(2);
}

TEST(Refine4, ChainOfTenPendingElementsIsAcceptedElevenStop) {
    {
        Mesh mesh(triangle(), big(tris({{1, 2, 222}})));
        // Eleven breaks put the start element on level 11, with one middle son waiting on each of
        // the levels 10 to 1. Breaking all of them adds 11 families of four.
        const int start = corner_chain(12);
        const int fam = narvel::data_structure2D.NRFMT4S;
        narvel::refine4(start);
        // The ten pending elements and the middle son at the top of the chain are broken.
        EXPECT_EQ(narvel::data_structure2D.NRFMT4S, fam + 11);
        EXPECT_NE(E(start).kindrf, 0);
        check_all(0.5);
    }
    {
        Mesh mesh(triangle(), big(tris({{1, 2, 222}})));
        // One more level makes eleven elements wait at once, one beyond what the pending list
        // holds, so the request stops the program with status 1.
        const int start = corner_chain(13);
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([&] { narvel::refine4(start); }), 1);
        EXPECT_TRUE(test::has(term.output(), " refine: ii TOO SHORT !!\n")) << term.output();
    }
}

TEST(Refine4, QuarterBesideAnEqualQuadrilateralBreaksItIntoQuarters) {
    Mesh mesh(two_squares(), big(rects({{1, 1, 22, 2202}, {1, 1, 32, 222}})));
    narvel::refine4(1);
    check_all(2.0);
    // The quarter at the upper right of square 1 touches square 2.
    const int quarter = E(E(E(1).sons(2)).sons(2)).type == "quadr" ? E(E(1).sons(2)).sons(2) : 0;
    ASSERT_NE(quarter, 0);
    // The negative sign shows that square 2 is larger than the quarter. Breaking the quarter first
    // would put two size steps across that side, so square 2 has to be broken before it.
    ASSERT_LT(E(quarter).neig(2), 0);
    narvel::refine4(quarter);
    EXPECT_EQ(E(2).kindrf, 1);
    EXPECT_EQ(E(E(2).sons(1)).kindrf, 2);
    EXPECT_EQ(E(E(2).sons(2)).kindrf, 2);
    EXPECT_EQ(E(quarter).kindrf, 1);
    check_all(2.0);
}

TEST(Refine, LargerNeighbourIsCutAcrossTheSideFacingTheElement) {
    struct Case {
        const char* name;
        std::function<geomtest::Model()> model;
        gentest::Section section;
        int first;        // the element broken first (with kind 1 or 2)
        int first_kind;
        int neighbour;    // its larger neighbour afterwards
        int kind;         // the kind of the second request, on the first son
        int expect_kind;  // the neighbour's kindrf afterwards
        double area;
    };
    // Digit 0 of 2202 is side 2 of the square and digit 0 of 220 is side 1 of the triangle: the
    // two sides that meet at x = 1.
    gentest::Section mixed;
    mixed.rect = {{1, 1, 22, 2202}};
    mixed.tri = {{1, 2, 220}};
    mixed.order = {12, 11};
    // The cut of the neighbour must divide the side it shows to the element. Facing with side 4 it
    // is cut horizontally (1), and facing with side 1 vertically (2), whichever kind the element
    // itself requests. A triangle breaks into four sons (4).
    const Case cases[] = {
        {"side 4 faces", two_squares, rects({{1, 1, 22, 2202}, {1, 1, 22, 222}}), 1, 1, 2, 2, 1, 2.0},
        {"side 1 faces", stacked_squares, rects({{1, 1, 22, 2022}, {1, 1, 22, 2220}}), 1, 2, 2, 1, 2, 2.0},
        {"a triangle", square_and_triangle, mixed, 0, 1, 0, 2, 4, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh(c.model(), big(c.section));
        const int tri = E(1).type == "trian" ? 1 : 2;
        // A zero in the table means that the number depends on how the generator ordered the mixed
        // mesh, so it is resolved by type: the square is broken first and the triangle is its
        // neighbour.
        const int first = c.first ? c.first : 3 - tri, neighbour = c.neighbour ? c.neighbour : tri;
        narvel::refine(first, c.first_kind);
        // One level of difference is allowed, so the first break must leave the neighbour whole.
        // Only the second request, on a son, forces it to break.
        EXPECT_EQ(E(neighbour).kindrf, 0);
        check_all(c.area);
        narvel::refine(E(first).sons(1), c.kind);
        EXPECT_EQ(E(neighbour).kindrf, c.expect_kind);
        EXPECT_EQ(E(E(first).sons(1)).kindrf, c.kind);
        check_all(c.area);
    }
}

TEST(Refine4, HalfOfAHorizontalBreakFindsItsLargerNeighbourThroughItsOwnSides) {
    // Square 1 cut horizontally beside the unbroken square 2: its halves' vertices on side 2
    // are constrained, and the halves have no grandfather.
    Mesh mesh(two_squares(), big(rects({{1, 1, 22, 2202}, {1, 1, 22, 222}})));
    narvel::refine(1, 1);
    check_all(2.0);
    const int half = E(1).sons(1);
    // Vertex 3 of the lower half is the point (1, 0.5), in the middle of the unbroken side 4 of
    // square 2. A negative entry marks it as constrained.
    ASSERT_LT(E(half).nodes(3), 0);
    narvel::refine4(half);
    EXPECT_EQ(E(2).kindrf, 1);
    EXPECT_EQ(E(half).kindrf, 1);
    check_all(2.0);
    // Square 2 is cut horizontally by now, so the upper half meets a side of its own height and
    // can be broken as well.
    narvel::refine4(E(1).sons(2));
    check_all(2.0);
}

TEST(Refine, WholeSideOfABrokenElementPassesToItsSonForTheSmallerNeighbours) {
    // Square 1 cut horizontally: its halves see square 2 as larger. Square 2 cut vertically
    // keeps its side 4 whole in its first son, which the halves must see as their larger
    // neighbour from then on.
    Mesh mesh(two_squares(), big(rects({{1, 1, 22, 2202}, {1, 1, 22, 222}})));
    narvel::refine(1, 1);
    narvel::refine(2, 2);
    const int left = E(2).sons(1);
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(E(E(1).sons(k)).neig(2), -left) << "half " << k;
    // The left son of square 2 has a side 4 as long as side 2 of square 1. It therefore names
    // square 1 itself with a positive number, even though that element is already broken.
    EXPECT_EQ(E(left).neig(4), 1);
    check_all(2.0);
}

TEST(Refine4, ElementAboveOrderFourIsRefusedAndCanBeLowered) {
    for (const bool quad : {false, true}) {
        SCOPED_TRACE(quad ? "quadrilateral" : "triangle");
        // The generator accepts order 5, but refinement handles orders up to 4 only, so such a
        // mesh can be built and then has to be refused.
        Mesh mesh(quad ? unit_square() : triangle(), big(quad ? rects({{1, 1, 55, 2222}}) : tris({{1, 5, 222}})));
        const Snapshot s = Snapshot::take();
        {
            rt::TerminalRedirect term;
            narvel::refine4(1);
            EXPECT_TRUE(test::has(term.output(), " refine: ELEMENT 1 HAS AN ORDER ABOVE 4 AND IS NOT BROKEN - REQUEST ABANDONED\n"))
                << term.output();
            // The request by kind must be refused too; the snapshot compared below covers both
            // calls.
            narvel::refine(1, 1);
        }
        EXPECT_EQ(Snapshot::take().rows, s.rows);
        // Lowering remains possible from order 5 because only the new order has to lie in the
        // range 1 to 4. Afterwards the same break request goes through.
        narvel::enrich(1, quad ? 33 : 3);
        EXPECT_EQ(orders(1), quad ? (std::vector<int>{3, 3, 3, 3, 33}) : (std::vector<int>{3, 3, 3, 3}));
        check_all(quad ? 1.0 : 0.5);
        narvel::refine4(1);
        EXPECT_NE(E(1).kindrf, 0);
        check_all(quad ? 1.0 : 0.5);
    }
}

TEST(Refine4, HighOrderNeighbourAbandonsTheRequestAfterEarlierBreaks) {
    // Element 2 of order 5 stands in the way of a son of element 1: the chain stops at it,
    // the son stays unbroken and the mesh stays consistent.
    Mesh mesh(two_triangles(), big(tris({{1, 2, 22}, {1, 5, 220}})));
    narvel::refine4(1);
    int son = 0;
    for (int k = 1; k <= 3 && son == 0; ++k)
        for (int i = 1; i <= 3; ++i)
            if (E(E(1).sons(k)).neig(i) == -2) son = E(1).sons(k);
    ASSERT_NE(son, 0);
    rt::TerminalRedirect term;
    // The son can be broken only after element 2, whose order 5 forbids that. The request must be
    // given up as a whole, leaving both unbroken instead of breaking the son against the
    // 1-irregularity rule.
    narvel::refine4(son);
    EXPECT_TRUE(test::has(term.output(), "ELEMENT 2 HAS AN ORDER ABOVE 4")) << term.output();
    EXPECT_EQ(E(son).kindrf, 0);
    EXPECT_EQ(E(2).kindrf, 0);
    check_all(1.0);
}

// ---- The menu beside the ring of infinite elements -----------------------------------------------

TEST(Mesh, RefineBesideTheRingRebuildsTheRing) {
    // The shipped ring example: four quarters of the annulus 1 <= r <= 2, their outer arcs on
    // the ring (flag 9). REFINE of quarter 1 from "files/debug" cuts its arc in two.
    test::TempDir dir;
    // This mesh comes from an input text and not from a model, so the test repeats the constraint
    // tables, transfer tables and gather that the Mesh fixture would otherwise set up.
    const gentest::Outcome o = gentest::run_input(test::read_file(std::string(FE2D_SOURCE_DIR) + "/examples/narvel-ring/files/input"));
    ASSERT_EQ(o.status, -1) << o.term;
    {
        rt::TerminalRedirect quiet;
        narvel::setcnstr();
        narvel::setcnstrt();
        narvel::setcnstrq();
        narvel::cnst1em();
        narvel::cnst2em();
    }
    narvel::refinement_services().solelmem = [](int nel, rt::fmat<zc> Z) {
        narvel::solelmem(nel, rt::fvec<zc>(Z.data(), Z.ncol()));
    };
    checker::fill_random(3);
    narvel::infelm = {};
    narvel::rinfelm = {};
    // The radius has to match the outer arcs of the annulus, which lie at r = 2.
    narvel::rinfelm.ARAD = 2.0;
    narvel::infelm.NINF = 2;
    narvel::rinfelm.XMIU = narvel::rinfelm.EPSILON = 1.0;
    auto ring = [] {
        rt::TerminalRedirect term;
        EXPECT_EQ(test::stop_status([] { narvel::infring(); }), -1) << term.output();
    };
    ring();
    ASSERT_EQ(narvel::infelm.NRINFELEM, 4);
    // The command file must exist before the menu runs, since the menu takes its commands from it.
    // END makes it leave after the single refinement.
    test::write_file("files/debug", "REFINE,1\nEND\n");
    narvel::initffld();
    {
        rt::TerminalRedirect term;
        narvel::mesh();
        EXPECT_TRUE(test::has(term.output(), " LEAVING MESH...\n"));
    }
    rt::units().close(ffld::narvel::kDebugUnit);
    EXPECT_EQ(E(1).kindrf, 1);
    check_all(-1.0);
    // The ring still describes the old arcs after the refinement, so it is built again. One of the
    // four arcs was cut in two, which gives 4 - 1 + 2 = 5 ring elements.
    ring();
    ASSERT_EQ(narvel::infelm.NRINFELEM, 5);
    // Every ring side is the flag-9 side of an active element, and the widths close the circle:
    // two eighths and three quarters of it (the ring keeps its widths to single precision).
    const double pi = std::acos(-1.0);
    double sum = 0.0;
    int eighths = 0;
    for (int k = 1; k <= 5; ++k) {
        // Entry 5 of a ring column holds the adjoining finite element with a minus sign and entry
        // 6 the local number of its side on the ring.
        const int nel = -narvel::infelm.INFINF(5, k), side = narvel::infelm.INFINF(6, k);
        ASSERT_GT(nel, 0);
        EXPECT_EQ(E(nel).kindrf, 0);
        int d1 = 0, d2 = 0, d3 = 0, d4 = 0;
        narvel::decod4(E(nel).bcond, d1, d2, d3, d4);
        const std::array<int, 4> flags = {d1, d2, d3, d4};
        EXPECT_EQ(flags[static_cast<std::size_t>(side - 1)], 9);
        // Node 4 + side is the side node of a quadrilateral, so the ring must share that node, and
        // entry 1 must repeat the order of the side.
        EXPECT_EQ(narvel::infelm.INFINF(4, k), E(nel).nodes(4 + side));
        EXPECT_EQ(narvel::infelm.INFINF(1, k), checker::side_order(nel, side));
        sum += narvel::rinfelm.RINFINF(1, k);
        eighths += std::abs(narvel::rinfelm.RINFINF(1, k) - pi / 4) < 1e-6;
    }
    // The widths are angles: 2 * pi/4 + 3 * pi/2 = 2 pi. A stale or doubled arc would break this
    // sum.
    EXPECT_NEAR(sum, 2 * pi, 1e-6);
    EXPECT_EQ(eighths, 2);
}

}  // namespace
