// Neighbours, boundary codes and node coordinates of active elements, on small hand-made cases
// and on meshes with random refinement trees, compared with the builder's own geometry.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "support/project.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::celem;
using bostra::cnode;
using Neig = std::array<int, 8>;

void reset() {
    bostra::reset_run_state();
    gutil::cdbg = {};
    gutil::cdbg1 = {};
}

Neig neighbours(int NEL) {
    rt::Arr1<int, 8> n;
    bostra::neigbr(NEL, n);
    Neig out{};
    for (int k = 1; k <= 8; ++k) out[static_cast<std::size_t>(k - 1)] = n(k);
    return out;
}

std::array<int, 8> codes(int NEL) {
    rt::Arr1<int, 8> ibc;
    bostra::decod2(NEL, 4, ibc);
    std::array<int, 8> out{};
    for (int k = 1; k <= 8; ++k) out[static_cast<std::size_t>(k - 1)] = ibc(k);
    return out;
}

using Points = std::array<std::array<double, 2>, 9>;

Points coordinates(int NEL) {
    rt::Arr2<double, 2, 9> x;
    x.fill(-99);
    bostra::nodcor(NEL, x.view());
    Points p{};
    for (int k = 1; k <= 9; ++k) p[static_cast<std::size_t>(k - 1)] = {x(1, k), x(2, k)};
    return p;
}

// The nine points of a straight rectangle in local node order.
Points grid_points(const test::Rect& r) {
    const double xm = (r.x0 + r.x1) / 2, ym = (r.y0 + r.y1) / 2;
    return {{{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}, {xm, r.y0}, {r.x1, ym}, {xm, r.y1}, {r.x0, ym}, {xm, ym}}};
}

void expect_points(const Points& got, const Points& want, double tol = 0) {
    for (int k = 0; k < 9; ++k)
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(got[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)],
                        want[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)], tol)
                << "node " << k + 1 << " coordinate " << i + 1;
}

std::array<double, 2> point(int N1, int N2, int N3, double eta) {
    std::array<double, 2> x{};
    bostra::hanoco(N1, N2, N3, eta, x);
    return x;
}

TEST(Neighbours, SmallCases) {
    struct Case {
        std::string name;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"one element with four boundary sides: the kinds, or the number when the kind is 0",
         [] {
             test::BostraMesh::rectangle(1, 1).hand_over();
             bostra::cbound.IBOUND(1) = 3;
             bostra::cbound.IBOUND(3) = 5;
             EXPECT_EQ(neighbours(1), (Neig{}));
             EXPECT_EQ(codes(1), (std::array<int, 8>{3, 2, 5, 4, 1, 2, 3, 4}));
         }},
        {"the right element split by a cut of type 1",
         [] {
             auto m = test::BostraMesh::rectangle(2, 1);
             m.hand_over();
             ASSERT_TRUE(m.split(2, 1));  // 3 below, 4 above
             EXPECT_EQ(neighbours(1), (Neig{0, 3, 0, 0, 0, 4, 0, 0}));
             EXPECT_EQ(neighbours(3), (Neig{0, 0, 4, 1, 0, 0, 0, 0}));
             EXPECT_EQ(neighbours(4), (Neig{3, 0, 0, 1, 0, 0, 0, 0}));
             // The son's boundary sides keep their numbers; its inner sides have no code.
             EXPECT_EQ(codes(3), (std::array<int, 8>{1, 2, 0, 0, 1, 2, 0, 0}));
         }},
        {"the right element split by a cut of type 2",
         [] {
             auto m = test::BostraMesh::rectangle(2, 1);
             m.hand_over();
             ASSERT_TRUE(m.split(2, 2));  // 3 left, 4 right
             EXPECT_EQ(neighbours(1), (Neig{0, 3, 0, 0, 0, 0, 0, 0}));
             EXPECT_EQ(neighbours(3), (Neig{0, 4, 0, 1, 0, 0, 0, 0}));
         }},
        {"the four sons of one element",
         [] {
             auto m = test::BostraMesh::rectangle(1, 1);
             m.hand_over();
             ASSERT_TRUE(m.split4(1));  // 4 5 below, 6 7 above
             EXPECT_EQ(neighbours(4), (Neig{0, 5, 6, 0, 0, 0, 0, 0}));
             EXPECT_EQ(neighbours(7), (Neig{5, 0, 0, 6, 0, 0, 0, 0}));
         }},
        {"hanoco: the straight side, and the curve through an off-chord middle node",
         [] {
             bostra::cdata.NRNODE = 3;
             cnode.XNODE(1, 1) = 0, cnode.XNODE(2, 1) = 0;
             cnode.XNODE(1, 2) = 1, cnode.XNODE(2, 2) = 1;  // off the chord
             cnode.XNODE(1, 3) = 4, cnode.XNODE(2, 3) = 0;
             EXPECT_EQ(point(1, 0, 3, 0.5), (std::array<double, 2>{3, 0}));
             EXPECT_EQ(point(1, 0, 3, -1), (std::array<double, 2>{0, 0}));
             EXPECT_EQ(point(1, 2, 3, 0), (std::array<double, 2>{1, 1}));
             EXPECT_EQ(point(1, 2, 3, 1), (std::array<double, 2>{4, 0}));
             // The parabola x = 1 + 2 eta + eta^2, y = 1 - eta^2.
             EXPECT_EQ(point(1, 2, 3, 0.5), (std::array<double, 2>{2.25, 0.75}));
         }},
        {"nodcor of a bilinear element: side midpoints and the vertex mean",
         [] {
             // A general quadrilateral without mid-side and interior nodes.
             bostra::cdata.nrelin = 1;
             bostra::cdata.NRELEM = 1;
             bostra::cdata.NRNODE = 4;
             const double xy[4][2] = {{0, 0}, {4, 1}, {3, 5}, {-1, 2}};
             for (int n = 1; n <= 4; ++n) {
                 cnode.XNODE(1, n) = xy[n - 1][0];
                 cnode.XNODE(2, n) = xy[n - 1][1];
                 celem.nick(n, 1) = 100 * n + 1;
             }
             for (int s = 1; s <= 4; ++s) bostra::cneig.NEIG(s, 1) = -1;
             expect_points(coordinates(1), {{{0, 0}, {4, 1}, {3, 5}, {-1, 2}, {2, 0.5}, {3.5, 3}, {1, 3.5}, {-0.5, 1},
                                             {1.5, 2}}});
         }},
        {"nodcor: hanging vertices on a straight and on a curved larger side",
         [] {
             auto m = test::BostraMesh::rectangle(2, 1);
             m.hand_over();
             ASSERT_TRUE(m.split4(2));  // 5 6 below, 7 8 above
             expect_points(coordinates(5), grid_points(m.rect(5)));
             expect_points(coordinates(7), grid_points(m.rect(7)));
             // Element 1's right mid-side node moved off the chord to (1.2, 0.5): the hanging
             // vertex sits on it, the half sides' middles on the parabola x = 1.2 - 0.2 eta^2.
             const int mid = celem.nick(6, 1) / 100;
             ASSERT_GT(mid, 0);
             cnode.XNODE(1, mid) = 1.2;
             const Points p5 = coordinates(5), p7 = coordinates(7);
             auto near = [](const std::array<double, 2>& got, double x, double y) {
                 EXPECT_NEAR(got[0], x, 1e-15);
                 EXPECT_NEAR(got[1], y, 1e-15);
             };
             near(p5[3], 1.2, 0.5);  // vertex 4 of 5: the larger side is across its own side 4
             near(p5[7], 1.15, 0.25);
             near(p7[0], 1.2, 0.5);  // vertex 1 of 7: the larger side is across the previous side
             near(p7[7], 1.15, 0.75);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.check();
    }
}

// The neighbours neigbr lists are those of the geometry, in the counterclockwise order, and
// mirrored: A lists B across side s exactly when B lists A across the facing side.
// The builder's maps of the plane and its boundary numbers per side reach the data base: the
// nine nodes of every element, those of later splits included, lie at the map of the builder's
// points, and the sides carry the numbers given.
TEST(Neighbours, MappedMeshesWithTheirOwnBoundaryNumbers) {
    const std::vector<std::pair<const char*, test::PointMap>> maps = {
        {"affine", test::maps::affine(1, 0.5, -0.25, 2, 3, -1)},
        {"rotated", test::maps::rotated(0.7)},
        {"stretched", test::maps::stretched(4, 0.5)},
        {"distorted", test::maps::distorted(0.2)},
    };
    for (const auto& [name, map] : maps) {
        SCOPED_TRACE(name);
        reset();
        auto m = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 2}, {7, 2, 9, 4});
        m.hand_over(map);
        ASSERT_TRUE(m.split(2, 1));
        for (int E : m.active()) {
            Points want = grid_points(m.rect(E));
            for (auto& p : want) p = map(p[0], p[1]);
            expect_points(coordinates(E), want, 1e-14);
        }
        EXPECT_EQ(codes(1), (std::array<int, 8>{7, 0, 9, 4, 7, 0, 9, 4}));
        EXPECT_EQ(codes(4), (std::array<int, 8>{0, 2, 9, 0, 0, 2, 9, 0}));  // the top half of element 2
    }
}

TEST(Neighbours, RandomTreesAgreeWithTheGeometryAndMirror) {
    int two_on_a_side = 0, hanging = 0;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        reset();
        for (int k = 1; k <= 50; ++k) bostra::cbound.IBOUND(k) = k % 3 == 0 ? 10 + k : 0;
        auto m = seed % 2 ? test::BostraMesh::lshape(2, {.random_max = 4, .seed = seed})
                          : test::BostraMesh::rectangle(3, 3, {.side = seed % 4 == 0 ? 0 : 3, .interior = 0});
        m.hand_over();
        std::mt19937 rng(seed);
        for (int step = 0; step < 8; ++step) {
            m.refine_randomly(rng, 8);
            ASSERT_EQ(test::check_dbase({.area = m.domain_area()}), "");
            for (int e : m.active()) {
                const Neig n = neighbours(e);
                ASSERT_EQ(n, m.neighbours(e)) << "element " << e;
                for (int K = 1; K <= 8; ++K) {
                    const int b = n[static_cast<std::size_t>(K - 1)];
                    if (b == 0) continue;
                    if (K > 4) ++two_on_a_side;
                    const int s = (K - 1) % 4 + 1, t = (s + 1) % 4 + 1;
                    const Neig nb = neighbours(b);
                    ASSERT_TRUE(nb[static_cast<std::size_t>(t - 1)] == e || nb[static_cast<std::size_t>(t + 3)] == e)
                        << e << " lists " << b << " across side " << s;
                    int isn = 0;
                    rt::Arr1<int, 8> NEIG;
                    for (int k = 1; k <= 8; ++k) NEIG(k) = n[static_cast<std::size_t>(k - 1)];
                    bostra::findsn(e, NEIG, K, isn);
                    ASSERT_EQ(isn, t);
                }
                // Boundary codes: sides without a neighbour carry the boundary of the initial side.
                const auto ibc = codes(e);
                for (int s = 1; s <= 4; ++s) {
                    const int b = n[static_cast<std::size_t>(s - 1)] ? 0 : m.boundary(m.ancestor(e), s);
                    const int kind = b ? bostra::cbound.IBOUND(b) : 0;
                    ASSERT_EQ(ibc[static_cast<std::size_t>(s + 3)], b);
                    ASSERT_EQ(ibc[static_cast<std::size_t>(s - 1)], kind ? kind : b);
                }
                // Straight mesh with nodes at the midpoints: every point is the rectangle's own.
                const Points p = coordinates(e);
                const Points want = grid_points(m.rect(e));
                for (int k = 0; k < 9; ++k)
                    ASSERT_EQ(p[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)]) << "element " << e << " node " << k + 1;
                for (int v = 1; v <= 4; ++v) hanging += celem.nick(v, m.row(e)) == -1;
            }
        }
    }
    // The trees did produce sides with two neighbours and hanging vertices.
    EXPECT_GT(two_on_a_side, 50);
    EXPECT_GT(hanging, 50);
}

// Repeated cuts of one direction along a wall of two initial elements: the deepest element's
// neighbour across the wall is found through 25 levels of the neighbour's tree.
TEST(Neighbours, TwentyFiveCutsInOneDirection) {
    for (int type : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "cuts of type " << type);
        reset();
        // Type 1 cuts towards the bottom of two squares side by side; type 2 cuts towards the
        // left of two squares one above the other.
        auto m = type == 1 ? test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0})
                           : test::BostraMesh::rectangle(1, 2, {.side = 0, .interior = 0});
        m.hand_over();
        int a = 1, b = 2;
        for (int level = 1; level <= 25; ++level) {
            ASSERT_TRUE(m.split(a, type));
            ASSERT_TRUE(m.split(b, type));
            int fa = 0, fb = 0;
            bostra::findfs(a, fa);
            bostra::findfs(b, fb);
            a = fa;  // son 1: the lower (type 1) or left (type 2) half
            b = fb;
        }
        ASSERT_EQ(test::check_dbase({.area = 2}), "");
        const int across = type == 1 ? 2 : 3;  // b lies right of a, or above it
        const Neig na = neighbours(a), nb = neighbours(b);
        EXPECT_EQ(na, m.neighbours(a));
        EXPECT_EQ(na[static_cast<std::size_t>(across - 1)], b);
        EXPECT_EQ(nb[static_cast<std::size_t>((across + 1) % 4)], a);
        for (int e : m.active()) ASSERT_EQ(neighbours(e), m.neighbours(e)) << e;
        const double thin = 1.0 / (1 << 25);
        const Points p = coordinates(a);
        EXPECT_EQ(p[2], type == 1 ? (std::array<double, 2>{1, thin}) : (std::array<double, 2>{thin, 1}));
    }
}

TEST(Neighbours, TracesPrintTheStagesForTheTracedElement) {
    reset();
    auto m = test::BostraMesh::rectangle(2, 1);
    m.hand_over();
    ASSERT_TRUE(m.split4(2));
    test::Project p("case1", "G\nG\n");
    // The solver's switch words, which the breakpoint loop reads, as a program linking the
    // solver installs them.
    int frontal[12] = {};
    gutil::dbg_services().frontal_switches = [&frontal] { return frontal; };
    gutil::cdbg1.NRBREAKS = 2;
    gutil::cdbg1.LPRNAME(1) = "NEIGBR";
    gutil::cdbg1.LPRNAME(2) = "NODCOR";
    gutil::cdbg.IPRINT(13) = -5;  // NEIGBR while on element 5
    gutil::cdbg.IPRINT(14) = -5;  // NODCOR
    rt::TerminalRedirect term;
    coordinates(1);
    std::string out = term.output();
    EXPECT_TRUE(test::has(out, "INITIALIZE DBGPRINT  NEIGBR 1")) << out;
    EXPECT_FALSE(test::has(out, "NEIGBR  :")) << out;
    term.clear_output();
    coordinates(5);
    out = term.output();
    EXPECT_TRUE(test::has(out, " NEIGBR  :NEIG    (   4)= 1\n")) << out;
    EXPECT_TRUE(test::has(out, " NODCOR  :LORDER  (   4)= -1\n")) << out;
    EXPECT_TRUE(test::has(out, " NODCOR  :XNOD    ( 2, 4)= 0.5\n")) << out;
    gutil::dbg_services().frontal_switches.uninstall();
}

// A side whose number changes part way (a symmetry line ahead of a wall): each square along a
// side of the rectangle gets its own number, the squares inside none.
TEST(BostraMeshBuilder, ARectangleTakesANumberPerSquareAlongEachSide) {
    const int nx = 4, ny = 3;
    const auto m = test::BostraMesh::rectangle(nx, ny, {}, [](int S, int k) { return 10 * (S + 1) + k; });
    ASSERT_EQ(m.nrelin(), nx * ny);
    for (int e = 1; e <= nx * ny; ++e) {
        const test::Rect r = m.rect(e);
        const int i = static_cast<int>(r.x0), j = static_cast<int>(r.y0);
        const std::array<int, 4> want = {j == 0 ? 10 + i : 0, i == nx - 1 ? 20 + j : 0, j == ny - 1 ? 30 + i : 0,
                                         i == 0 ? 40 + j : 0};
        for (int S = 1; S <= 4; ++S) EXPECT_EQ(m.boundary(e, S), want[static_cast<std::size_t>(S - 1)]) << e << " " << S;
    }
}

}  // namespace
