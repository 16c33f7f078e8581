// The corners of an element on the subdomain grid, with hanging corners moved to the far end
// of the bigger neighbour's side, on meshes whose geometry the builder knows exactly.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <utility>

#include "bostra/iterative/userbj/userbj.hpp"
#include "gutil/dbg.hpp"
#include "runtime/farray.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace actcoord_test {

constexpr int kScale = 1024;  // grid units per unit square

struct Box {
    int x0, x1, y0, y1;
    friend bool operator==(const Box&, const Box&) = default;
};

std::string show(const Box& b) {
    return "[" + std::to_string(b.x0) + "," + std::to_string(b.x1) + "]x[" + std::to_string(b.y0) + "," +
           std::to_string(b.y1) + "]";
}

Box grid_box(const test::Rect& r) {
    return {static_cast<int>(r.x0 * kScale), static_cast<int>(r.x1 * kScale), static_cast<int>(r.y0 * kScale),
            static_cast<int>(r.y1 * kScale)};
}

// IXYG of element NEL from its corners on the grid; the positions actcoord leaves alone hold
// a marker.
rt::Arr3<int, 2, 3, 3> run(const test::BostraMesh& m, int NEL) {
    const Box b = grid_box(m.rect(NEL));
    rt::Arr3<int, 2, 2, 2> IXYE;
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i) {
            IXYE(1, i, j) = i == 1 ? b.x0 : b.x1;
            IXYE(2, i, j) = j == 1 ? b.y0 : b.y1;
        }
    rt::Arr3<int, 2, 3, 3> IXYG;
    IXYG.fill(-777);
    bostra::actcoord(NEL, std::as_const(IXYE).view(), IXYG.view());
    return IXYG;
}

// The corners in the order (1,1), (3,1), (1,3), (3,3) of the grid, after checking that actcoord
// copied them to the positions i, j = 1, 2 as well.
using Corners = std::array<std::array<int, 2>, 4>;
Corners result_corners(const rt::Arr3<int, 2, 3, 3>& G) {
    Corners out{};
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i) {
            for (int c = 1; c <= 2; ++c) EXPECT_EQ(G(c, i, j), G(c, 2 * i - 1, 2 * j - 1));
            out[2 * (j - 1) + (i - 1)] = {G(1, i, j), G(2, i, j)};
        }
    return out;
}

Corners corners_of(const Box& b) { return {{{b.x0, b.y0}, {b.x1, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}}}; }

int element_at(const test::BostraMesh& m, test::Rect r) {
    for (int e : m.active())
        if (m.rect(e) == r) return e;
    ADD_FAILURE() << "no active element at the rectangle";
    return 0;
}

struct Actcoord : ::testing::Test {
    void SetUp() override { bostra::reset_run_state(); }
};

TEST_F(Actcoord, CornersOfAnElementWithoutHangingVerticesAreCopied) {
    auto m = test::BostraMesh::rectangle(2, 2);
    m.hand_over();
    for (int e : m.active()) {
        const auto G = run(m, e);
        EXPECT_EQ(result_corners(G), corners_of(grid_box(m.rect(e)))) << "element " << e;
        // Mid-side positions on the far sides are not written.
        EXPECT_EQ(G(1, 2, 3), -777);
        EXPECT_EQ(G(2, 3, 2), -777);
    }
}

// Element 1 of two unit squares split into four, element 2 of 3 x 1 squares cut across: each
// hanging corner moves to the far end of the bigger neighbour's side, the others stay.
TEST_F(Actcoord, HangingCornersMoveToTheFarEndOfTheBiggerSide) {
    struct Case {
        const char* name;
        test::Rect element;
        Corners expected;  // (1,1), (3,1), (1,3), (3,3)
    };
    const int S = kScale, H = kScale / 2;
    {
        auto m = test::BostraMesh::rectangle(2, 1);
        m.hand_over();
        ASSERT_TRUE(m.split4(1));
        const Case cases[] = {
            // Vertex 3 hangs on element 2's side; the neighbour above is of equal size.
            {"lower right quarter", {0.5, 1, 0, 0.5}, {{{H, 0}, {S, 0}, {H, H}, {S, S}}}},
            // Vertex 2 hangs on element 2's side, which is the neighbour across side 2.
            {"upper right quarter", {0.5, 1, 0.5, 1}, {{{H, H}, {S, 0}, {H, S}, {S, S}}}},
            {"lower left quarter", {0, 0.5, 0, 0.5}, {{{0, 0}, {H, 0}, {0, H}, {H, H}}}},
            {"the bigger element", {1, 2, 0, 1}, {{{S, 0}, {2 * S, 0}, {S, S}, {2 * S, S}}}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(result_corners(run(m, element_at(m, c.element))), c.expected);
        }
    }
    {
        bostra::reset_run_state();
        auto m = test::BostraMesh::rectangle(3, 2);
        m.hand_over();
        ASSERT_TRUE(m.split(2, 1));  // the middle bottom square, cut across
        ASSERT_TRUE(m.split(4, 2));  // the left top square, cut lengthwise
        const Case cases[] = {
            // Vertices 1 and 2 hang on the sides of elements 1 and 3.
            {"upper half", {1, 2, 0.5, 1}, {{{S, 0}, {2 * S, 0}, {S, S}, {2 * S, S}}}},
            // Vertices 4 and 3.
            {"lower half", {1, 2, 0, 0.5}, {{{S, 0}, {2 * S, 0}, {S, S}, {2 * S, S}}}},
            // Vertex 1 hangs on the side of element 1 below, the neighbour across side 1.
            {"right half of the top left square", {0.5, 1, 1, 2}, {{{0, S}, {S, S}, {H, 2 * S}, {S, 2 * S}}}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(result_corners(run(m, element_at(m, c.element))), c.expected);
        }
    }
}

// On randomly refined meshes every corner of the result is a vertex node of the data base:
// corners with a node stay, a hanging corner moves one side length along one side.
TEST_F(Actcoord, ResultCornersAreVertexNodesOnRefinedMeshes) {
    int moved = 0;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        bostra::reset_run_state();
        auto m = test::BostraMesh::rectangle(2, 2);
        m.hand_over();
        std::mt19937 rng(seed);
        m.refine_randomly(rng, 12);
        for (int e : m.active()) {
            const Box own = grid_box(m.rect(e));
            const Corners before = corners_of(own);
            const Corners after = result_corners(run(m, e));
            SCOPED_TRACE("element " + std::to_string(e) + " " + show(own));
            for (int k = 0; k < 4; ++k) {
                const auto [x, y] = after[k];
                const auto [x0, y0] = before[k];
                EXPECT_NE(m.vertex_node(double(x) / kScale, double(y) / kScale), 0) << "corner " << k;
                const int dx = std::abs(x - x0), dy = std::abs(y - y0);
                const bool stays = dx == 0 && dy == 0;
                const bool moves = (dx == own.x1 - own.x0 && dy == 0) || (dy == own.y1 - own.y0 && dx == 0);
                EXPECT_TRUE(stays || moves) << "corner " << k;
                if (moves) ++moved;
            }
        }
    }
    EXPECT_GT(moved, 0);  // the meshes have hanging corners
}

// Traced for one element: NEL and the grid under IXY, for that element only.
TEST_F(Actcoord, TraceShowsTheElementAndItsGrid) {
    test::Project p("case1", "");
    auto m = test::BostraMesh::rectangle(2, 1);
    m.hand_over();
    gutil::cdbg1 = {};
    gutil::cdbg1.NRBREAKS = 1;
    gutil::cdbg1.LPRNAME(1) = "ACTCOORD";
    gutil::cdbg.IPRINT(13) = -2;
    rt::TerminalRedirect term;
    run(m, 1);
    EXPECT_EQ(term.output().find("ACTCOORD:"), std::string::npos) << term.output();
    run(m, 2);
    EXPECT_TRUE(test::in_order(term.output(), {"ACTCOORD:NEL            = 2", "ACTCOORD:IXY     ( 1, 1)= 1024", "ACTCOORD:IXY     ( 2, 9)= 1024"})) << term.output();
    gutil::cdbg1 = {};
    gutil::cdbg = {};
}

}  // namespace actcoord_test
