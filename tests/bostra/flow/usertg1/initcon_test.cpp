// Tests of the initial flow state of a mesh: the inflow state at the vertices, the zero
// higher-order values, the wall condition, the user's ALPHA and the traces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg2/usertg2.hpp"
#include "evalexp/evalexp.hpp"
#include "evalexp/tables.hpp"
#include "gutil/dbg.hpp"
#include "runtime/units.hpp"
#include "support/bostra_adapt.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/evaluator.hpp"
#include "support/flow_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::cdata;
using bostra::celem;
using bostra::cnode;
using bostra::cnu;
using bostra::cuold;
using bostra::cunew;
using test::kGamma;
using Vec4 = std::array<double, 4>;

constexpr double kOld = 7, kNew = 8;  // what the arrays held before

using test::adapt::unew;
using test::adapt::uold;

Vec4 at(rt::fmat<double> U, int L) { return {U(L, 1), U(L, 2), U(L, 3), U(L, 4)}; }

// The free stream of RMACH = 2.
const Vec4 kFree{1, 1, 0, 1 / (kGamma * (kGamma - 1) * 4) + 0.5};

// The corners of element E of the builder, in the element's vertex order.
std::array<std::array<double, 2>, 4> corners(const test::BostraMesh& m, int E) {
    const test::Rect& r = m.rect(E);
    return {{{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}}};
}

// The first location of the node at the builder's point (x, y).
int vertex_location(const test::BostraMesh& m, double x, double y) {
    const int node = m.vertex_node(x, y);
    return node > 0 ? cnode.NADRES(node) : 0;
}

class Initcon : public ::testing::Test {
protected:
    void SetUp() override {
        bostra::reset_run_state();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        evalexp::b4 = {};  // no user variables
        test::set_gas(2, 1000, 300, 450);
        bostra::cshockr = {};
        cuold.UOLD.fill(kOld);
        cunew.UNEW.fill(kNew);
    }

    // Runs initcon (a stop fails the test).
    static void run() { ASSERT_EQ(test::stop_status([] { bostra::initcon(uold(), unew()); }), -1); }

    // The wall state of density rho: at rest, with the internal energy of THETABOD/THETAINF.
    static Vec4 wall(double rho) { return {rho, 0, 0, 1.5 * rho / (kGamma * (kGamma - 1) * 4)}; }
};

// Every vertex gets the free stream in both arrays; every further degree of freedom of the
// active nodes is zero, whatever the arrays held; the free locations keep their values.
TEST_F(Initcon, FreeStreamAtTheVerticesAndZeroBeyond) {
    struct Case {
        test::MeshOrders orders;
        bool zeros;  // whether side and middle nodes carry degrees of freedom
    };
    for (const Case c : {Case{{.side = 2, .interior = 3}, true}, Case{{.side = 3, .interior = 0}, true},
                         Case{{.side = 1, .interior = 1}, false}}) {
        SetUp();
        auto m = test::BostraMesh::rectangle(2, 2, c.orders, {1, 1, 1, 1});
        m.hand_over();
        ASSERT_TRUE(m.split(1, 1));
        run();
        std::set<int> used;
        for (int E : m.active()) {
            for (const auto& [x, y] : corners(m, E)) {
                const int L = vertex_location(m, x, y);
                if (L == 0) continue;  // a hanging vertex
                used.insert(L);
                EXPECT_EQ(at(uold(), L), kFree);
                EXPECT_EQ(at(unew(), L), kFree);
            }
            for (int k = 5; k <= 9; ++k) {
                const int nick = celem.nick(k, m.row(E));
                if (nick <= 0) continue;
                for (int L = cnode.NADRES(nick / 100); L != 0; L = cnu.NU(L)) {
                    used.insert(L);
                    const Vec4 want = c.zeros ? Vec4{} : Vec4{kOld, kOld, kOld, kOld};
                    EXPECT_EQ(at(uold(), L), want) << "location " << L;
                    EXPECT_EQ(at(unew(), L)[0], c.zeros ? 0 : kNew) << "location " << L;
                }
            }
        }
        for (int L = 1; L <= bostra::kMaxDofs; ++L) {
            if (!used.count(L)) {
                ASSERT_EQ(at(unew(), L), (Vec4{kNew, kNew, kNew, kNew})) << "free location " << L;
            }
        }
    }
}

// An element with only side S on the wall (boundary number 2) changes its vertices S and S + 1
// in UNEW; UOLD keeps the free stream.
TEST_F(Initcon, WallSideChangesItsTwoVertices) {
    for (int S = 1; S <= 4; ++S) {
        SCOPED_TRACE(S);
        SetUp();
        std::array<int, 4> sides{1, 3, 5, 6};
        sides[static_cast<std::size_t>(S - 1)] = 2;
        auto m = test::BostraMesh::rectangle(1, 1, {.side = 2, .interior = 2}, sides);
        m.hand_over();
        run();
        const auto v = corners(m, 1);
        for (int j = 1; j <= 4; ++j) {
            const int L = vertex_location(m, v[static_cast<std::size_t>(j - 1)][0], v[static_cast<std::size_t>(j - 1)][1]);
            const bool on_wall = j == S || j == S % 4 + 1;
            EXPECT_EQ(at(uold(), L), kFree) << "vertex " << j;
            const Vec4 got = at(unew(), L);
            if (!on_wall) {
                EXPECT_EQ(got, kFree) << "vertex " << j;
                continue;
            }
            const Vec4 want = wall(1);
            for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-15) << "vertex " << j;
            EXPECT_NEAR(bostra::temperature(got), 1.5, 1e-14);  // the wall temperature
        }
    }
}

// The walls of an L on its two inner sides: exactly the vertices of those sides, the re-entrant
// corner included.
TEST_F(Initcon, WallsOfAnL) {
    auto m = test::BostraMesh::lshape(1, {.side = 2, .interior = 2}, {1, 1, 2, 2, 3, 4});
    m.hand_over(test::maps::rotated(0.3));
    run();
    const std::set<std::pair<double, double>> on_wall = {{1, 1}, {2, 1}, {1, 2}};
    for (int E : m.active())
        for (const auto& [x, y] : corners(m, E)) {
            const int L = vertex_location(m, x, y);
            EXPECT_EQ(at(unew(), L)[1] == 0, on_wall.count({x, y}) == 1) << x << " " << y;
            EXPECT_EQ(at(uold(), L), kFree);
        }
}

// An impinging shock: vertices on or below the line get the state below it, at the wall with
// the wall energy at that density.
TEST_F(Initcon, ShockAndWall) {
    bostra::cshock.IMPSHOCK = 1;
    bostra::cshockr = {1, 0, -1, 1.8, 0.9, 1.2, std::cos(0.1), std::sin(0.1)};  // the line x = 1
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 2}, {2, 1, 1, 1});
    m.hand_over();
    run();
    Vec4 below{}, free{}, D{};
    bostra::inflovec(0, 0, below, D, D);
    bostra::inflovec(2, 0, free, D, D);
    EXPECT_EQ(free, kFree);
    EXPECT_EQ(below[0], 1.8);
    for (double x : {0.0, 1.0, 2.0})
        for (double y : {0.0, 1.0}) {
            const int L = vertex_location(m, x, y);
            const Vec4 inflow = x <= 1 ? below : free;
            EXPECT_EQ(at(uold(), L), inflow) << x << " " << y;
            const Vec4 want = y == 0 ? wall(inflow[0]) : inflow;
            for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(at(unew(), L)[k], want[k], 1e-15) << x << " " << y;
        }
}

// A hanging vertex has no degree of freedom: it is skipped, in initcon and at a wall.
TEST_F(Initcon, ConstrainedVerticesAreSkipped) {
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 2}, {1, 2, 1, 1});
    m.hand_over();
    ASSERT_TRUE(m.split(2, 1));  // hangs a vertex on element 1's right side
    int hanging = 0;
    for (int E : m.active())
        for (int j = 1; j <= 4; ++j) hanging += celem.nick(j, m.row(E)) < 0;
    ASSERT_GT(hanging, 0);
    run();
    for (int E : m.active())
        for (const auto& [x, y] : corners(m, E)) {
            const int L = vertex_location(m, x, y);
            if (L == 0) continue;
            EXPECT_EQ(at(uold(), L), kFree);
            EXPECT_EQ(at(unew(), L)[1], x == 2 ? 0 : 1) << x << " " << y;
        }
}

// A user variable ALPHA, seen with the element, the vertex in the data base's coordinates and
// the vertex state (zero derivatives), scales the momenta in both arrays and nothing else.
TEST_F(Initcon, AlphaScalesTheMomenta) {
    test::Project p("case1");
    test::reset_evaluator();
    rt::TerminalRedirect term;
    evalexp::evpack("BETA=1000.*U1+10000.*DU1DX");
    evalexp::evpack("ALPHA=X+10.*Y+100.*NEL+BETA");
    bostra::cshock.IMPSHOCK = 1;
    bostra::cshockr = {0, 0, -1, 2, 1, 1, std::cos(0.5), std::sin(0.5)};  // every point below
    auto m = test::BostraMesh::rectangle(1, 1, {.side = 2, .interior = 2}, {1, 1, 1, 1});
    m.hand_over(test::maps::affine(2, 0, 0, 3, 0.5, 0));
    run();
    for (const auto& [x, y] : corners(m, 1)) {
        const int L = vertex_location(m, x, y);
        Vec4 s{}, D{};
        bostra::inflovec(0, 0, s, D, D);
        const double a = (2 * x + 0.5) + 10 * (3 * y) + 100 * 1 + 1000 * 2;
        for (auto U : {uold(), unew()}) {
            EXPECT_EQ(U(L, 1), s[0]);
            EXPECT_NEAR(U(L, 2), a * s[1], 1e-12 * a);
            EXPECT_NEAR(U(L, 3), a * s[2], 1e-12 * a);
            EXPECT_EQ(U(L, 4), s[3]);
        }
    }
}

TEST_F(Initcon, TracesShowTheStateAndTheWall) {
    test::Project p("case1");  // the program's profile: where the traces print
    gutil::cdbg1.NRBREAKS = 2;
    gutil::cdbg1.LPRNAME(1) = rt::Text8("INITCON");
    gutil::cdbg1.LPRNAME(2) = rt::Text8("INITCON1");
    gutil::cdbg.IPRINT(13) = gutil::cdbg.IPRINT(14) = 1;
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0}, {2, 1, 1, 1});
    m.hand_over();
    rt::TerminalRedirect term;
    run();
    const std::string out = term.output();
    EXPECT_EQ(test::count_of(out, "INITCON :CVECT   (   1)"), 8) << out;
    EXPECT_TRUE(test::in_order(out, {"INITCON :CVECT", "INITCON1:UNEW", "AFTER SETZWALL...", "INITCON1:UNEW"})) << out;
}

}  // namespace

namespace {

// The pressure of a conservative state.
double pressure_of(const Vec4& U) { return (kGamma - 1) * (U[3] - (U[1] * U[1] + U[2] * U[2]) / (2 * U[0])); }

// setzwnew on a refined mesh whose bottom is a wall: every vertex location on the wall holds gas
// at rest at the wall temperature with its own pressure; every other location, side nodes of the
// wall included, is untouched, and the data base's first locations are as before.
TEST_F(Initcon, SetzwnewKeepsThePressureAtTheWallTemperature) {
    auto m = test::BostraMesh::rectangle(2, 1, {.side = 2, .interior = 2}, {2, 1, 1, 1});
    m.hand_over();
    ASSERT_TRUE(m.split4(1));
    auto state = [](int L) { return test::conservative(1 + 0.01 * L, 0.3 - 0.002 * L, 0.1 + 0.001 * L, 0.8 + 0.003 * L); };
    for (int L = 1; L <= bostra::kMaxDofs; ++L) {
        const Vec4 s = state(L);
        for (int c = 1; c <= 4; ++c) unew()(L, c) = s[static_cast<std::size_t>(c - 1)];
    }
    const auto nadres = cnode.NADRES;
    std::set<int> wall_locations;
    for (int E : m.active())
        for (const auto& [x, y] : corners(m, E))
            if (y == 0) wall_locations.insert(vertex_location(m, x, y));
    ASSERT_EQ(wall_locations.size(), 4u);  // x = 0, 0.5, 1, 2
    ASSERT_EQ(wall_locations.count(0), 0u);
    ASSERT_EQ(test::stop_status([] { bostra::setzwnew(unew()); }), -1);
    for (int L = 1; L <= bostra::kMaxDofs; ++L) {
        const Vec4 before = state(L), got = at(unew(), L);
        if (!wall_locations.count(L)) {
            ASSERT_EQ(got, before) << "location " << L;
            continue;
        }
        EXPECT_EQ(got[1], 0) << L;
        EXPECT_EQ(got[2], 0) << L;
        EXPECT_NEAR(pressure_of(got), pressure_of(before), 1e-14) << L;
        EXPECT_NEAR(bostra::temperature(got), 1.5, 1e-14) << L;
    }
    for (int n = 1; n <= bostra::kMaxNodes; ++n) ASSERT_EQ(cnode.NADRES(n), nadres(n)) << "node " << n;
}

}  // namespace
