// Seeded random sequences of refinements into four and cuts in either direction of random
// active elements, on straight meshes and on a mesh whose top follows an ellipse, node orders 1
// to 8. After every step the data base is whole (nodes of the elliptic boundary on the
// ellipse) and both arrays carry the same field as before the first step; every few steps two
// SAVE -> RECOVER round trips (the first keeps mesh, values and locations; the second writes
// the same dump and gives every table back bit for bit). At the end the frontal SOLVE
// with the test element reproduces the field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"
#include "bostra/database/dbase2o/dbase2o.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/menus/standard/standard.hpp"
#include "dump_fixture.hpp"
#include "nodes.hpp"
#include "refine_support.hpp"
#include "runtime/units.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "surfs/surfs.hpp"
#include "surfs/tapes.hpp"

namespace {

using test::element_rows;
using test::elliptic_top;
using test::node_contents;

using namespace bostra;  // NOLINT: the blocks by their names
using test::kIcolu;
using test::uold;
using test::unew;

bool save(const std::string& name) {
    ciunfor.IUNFOR = 0;
    return dumpout(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
}

bool recover(const std::string& name) {
    ciunfor.IUNFOR = 0;
    return dumpin(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, name);
}

struct RandomRefinement : ::testing::Test {
    void SetUp() override {
        test::reset_nodes();
        test::reset_dump_blocks();
        dbase_services() = {};
        cflags = {};
        cslvdefs = {};
        surfs::surfc1 = {};
    }
    void TearDown() override { surfs::close_all_tapes(); }

    // STEPS random refinements from the current mesh; false (with a failure) when a check fails.
    static void sequence(std::uint32_t seed, int steps, bool curved) {
        std::mt19937 rng(seed);
        test::random_values(seed);
        test::FieldSnapshot field;
        field.take();
        const test::DbCheckOptions checks{.area = curved ? -1.0 : 6.0, .curves = curved};
        int kinds[3] = {0, 0, 0}, trips = 0;
        for (int step = 1; step <= steps; ++step) {
            const auto act = test::actives();
            const int NEL = act[rng() % act.size()];
            const int kind = static_cast<int>(rng() % 3);
            ++kinds[kind];
            if (kind == 0)
                refine(NEL, uold(), unew(), kIcolu);
            else
                refinexy(NEL, kind, uold(), unew(), kIcolu);
            ASSERT_EQ(test::check_dbase(checks), "") << "step " << step << " kind " << kind << " element " << NEL;
            ASSERT_EQ(field.compare(rng, 2), "") << "step " << step << " kind " << kind << " element " << NEL;
            if (!curved) {
                ASSERT_EQ(test::straight_faults(), "") << "step " << step << " kind " << kind << " element " << NEL;
            }
            if (step % 8 != 0) continue;

            // First trip: mesh, nodes, values and locations come back as saved.
            const auto rows = element_rows();
            const auto nodes = node_contents();
            ASSERT_TRUE(save("data/A"));
            ASSERT_TRUE(recover("data/A"));
            ASSERT_EQ(element_rows(), rows) << "step " << step;
            const auto after = node_contents();
            ASSERT_EQ(after.size(), nodes.size());
            for (const auto& [n, v] : nodes)
                ASSERT_EQ(std::memcmp(after.at(n).data(), v.data(), v.size() * sizeof(double)), 0) << "node " << n;
            ASSERT_EQ(test::check_dbase(checks), "");
            // Second trip: the dump of the recovered data base is the first one, and every table
            // comes back bit for bit.
            const auto snap = test::snapshot();
            ASSERT_TRUE(save("data/B"));
            ASSERT_TRUE(test::read_file("data/A") == test::read_file("data/B")) << "step " << step;
            ASSERT_TRUE(recover("data/B"));
            ASSERT_EQ(test::differences(*snap, *test::snapshot()), "") << "step " << step;
            ++trips;
        }
        for (int k : kinds) EXPECT_GT(k, steps / 6);
        EXPECT_GT(trips, 0);
        std::mt19937 more(seed + 1);
        EXPECT_EQ(field.compare(more, 6), "");
    }
};

void straight_meshes(RandomRefinement& fixture, std::initializer_list<std::uint32_t> seeds) {
    for (const std::uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        fixture.SetUp();
        test::Project p("case1");
        rt::TerminalRedirect term;
        auto m = test::BostraMesh::rectangle(3, 2, {.random_max = 8, .seed = seed});
        m.hand_over();
        fixture.sequence(seed, 48, false);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST_F(RandomRefinement, StraightMeshesKeepTheInvariantsAndTheField) { straight_meshes(*this, {1U, 2U, 3U}); }

// The same with the element library's own shape functions and constraint coefficients.
TEST_F(RandomRefinement, StraightMeshesKeepTheFieldWithTheLibrarysFunctions) {
    test::LibraryBubbles library;
    straight_meshes(*this, {1U, 2U});
}

TEST_F(RandomRefinement, AnEllipticBoundaryKeepsItsNodesOnTheCurve) {
    for (const std::uint32_t seed : {4U, 5U}) {
        SCOPED_TRACE(seed);
        SetUp();
        test::Project p("case1");
        rt::TerminalRedirect term;
        auto m = test::BostraMesh::rectangle(2, 1, {.random_max = 8, .seed = seed});
        m.hand_over();
        elliptic_top();
        ASSERT_EQ(test::check_dbase({.curves = true}), "");
        sequence(seed, 40, true);
        if (HasFatalFailure()) return;
        // New nodes were made on the top.
        int on_top = 0;
        for (int n = 1; n <= kMaxNodes; ++n) on_top += cnode.XNODE(2, n) > 1.0 ? 1 : 0;
        EXPECT_GT(on_top, 3);
    }
}

// After random refinements the frontal solve with the test element's mass matrix, loaded with
// the old solution, gives it back at every location with unknowns.
TEST_F(RandomRefinement, FrontalSolveReproducesTheRefinedField) {
    test::Project p("case1", "SOLVE\nFRONTAL\n");
    rt::TerminalRedirect term;
    auto m = test::BostraMesh::rectangle(3, 2, {.random_max = 6, .seed = 8});
    m.hand_over();
    sequence(8, 24, false);
    if (HasFatalFailure()) return;
    install_dbase_services();
    install_constrained_services();
    ceqsys.NREQNS = 2;
    csymet.ISYM = 1;
    std::set<int> used;
    for (int NEL : test::actives()) {
        rt::Arr1<int, 9> nicks;
        infnick(NEL, nicks);
        for (int k = 1; k <= 9; ++k) {
            if (nicks(k) <= 0 || nicks(k) % 100 == 0) continue;
            int L = cnode.NADRES(nicks(k) / 100);
            for (int i = 0; i < nicks(k) % 100; ++i, L = cnu.NU(L)) used.insert(L);
        }
    }
    for (int L : used)
        for (int c = 1; c <= 2; ++c) unew()(L, c) = 7.0;
    test::TestElement elem;
    elem.from_old = true;
    elem.install();
    test::read_command(21, "SOLVE");
    ffld::iodati.INDENT = 4;
    solve(cuold.UOLD.view(), cunew.UNEW.view());
    EXPECT_EQ(surfs::surfc1.IERR, 0);
    double worst = 0;
    for (int L : used)
        for (int c = 1; c <= 2; ++c) worst = std::max(worst, std::fabs(unew()(L, c) - uold()(L, c)));
    EXPECT_LT(worst, 1e-10);
    EXPECT_GT(used.size(), 200u);
}

}  // namespace
