// Seeded random mesh histories on straight meshes and on a mesh whose top follows an ellipse:
// refinements into four, cuts in both directions, unrefinements as the adaptation does them
// (checkun over the families, then unrefi or unrefixy), and order changes (enrich codes,
// enrichol, unrich, enrichel increments) on random elements. After every step the data base is
// whole, shared sides at least of the interior orders beside them, and a field of the element
// space keeps its values through refinement and enrichment; an order raised and lowered back
// gives the values back; every few steps two SAVE -> RECOVER round trips (the second bit for
// bit). At the end every order is lowered to 1 and the mesh unrefined sweep after sweep back
// to the initial mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/restart/restart.hpp"
#include "dump_fixture.hpp"
#include "history_support.hpp"
#include "runtime/units.hpp"
#include "support/bostra_dbcheck.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"

namespace {

using test::element_rows;
using test::elliptic_top;
using test::node_contents;

using namespace bostra;  // NOLINT: the blocks by their names
using test::kIcolu;
using test::uold;
using test::unew;

int interior(int NEL) { return std::max(0, test::order(NEL, 9)); }
int plain(int p) { return p < 2 ? 1 : p; }  // the order of a side: 1 without a node

// Whether raising NEL and lowering it back to its interior order must give every node back:
// each of its sides is of exactly the order that lowering would give it.
bool tight(int NEL) {
    const int P0 = std::max(1, interior(NEL));
    rt::Arr1<int, 8> NEIG;
    neigbr(NEL, NEIG);
    for (int s = 1; s <= 4; ++s) {
        if (NEIG(s) != 0 && NEIG(s + 4) == 0) {
            rt::Arr1<int, 8> NB;
            neigbr(NEIG(s), NB);
            int JS = 0;
            findsn(NEL, NEIG, s, JS);
            if (NB(JS + 4) != 0) {
                const int other = NB(JS) == NEL ? NB(JS + 4) : NB(JS);
                const int want = std::max({P0, interior(other), interior(NEIG(s))});
                if (plain(test::order(NEIG(s), JS + 4)) != plain(want)) return false;
                continue;
            }
        }
        int want = P0;
        if (NEIG(s) != 0) want = std::max(want, interior(NEIG(s)));
        if (NEIG(s + 4) != 0) want = std::max(want, interior(NEIG(s + 4)));
        if (plain(test::order(NEL, s + 4)) != plain(want)) return false;
    }
    return true;
}

// One unrefinement as the adaptation does it: the candidates of checkun, one of them at
// random. Returns whether a family was removed.
bool unrefine_one(std::mt19937& rng) {
    const auto c = test::candidates();
    if (c.empty()) return false;
    const auto [F, code] = c[rng() % c.size()];
    const int father = ctree.family(1, F);
    const int families = cdata.NRFAM;
    int IER = 0, NEXELE = 0;
    if (code == 1)
        test::unrefi(father, IER, NEXELE);
    else
        test::unrefixy(father, IER, NEXELE);
    EXPECT_GE(IER, 0) << "family " << F << " code " << code << " father " << father << " NEXELE " << NEXELE;
    return cdata.NRFAM < families;
}

struct MeshHistory : ::testing::Test {
    void SetUp() override {
        test::reset_nodes();
        test::reset_dump_blocks();
        cflags = {};
        cdec.IDEC = 1;
    }
    void TearDown() override { rt::units().close_all(); }

    // STEPS random steps from the handed-over order-1 mesh, then back to it.
    static void history(std::uint32_t seed, int steps, bool curved, double area) {
        std::mt19937 rng(seed);
        const auto initial = test::Canonical::take();
        test::random_values(seed);
        const test::DbCheckOptions checks{.area = curved ? -1.0 : area, .curves = curved, .side_orders = true};
        test::FieldSnapshot field;
        field.take();
        std::map<std::string, int> counts;
        for (int step = 1; step <= steps; ++step) {
            const auto act = test::actives();
            const int NEL = act[rng() % act.size()];
            const int P0 = std::max(1, interior(NEL));
            const bool big = cdata.NRELEM > 90;
            int kind = static_cast<int>(rng() % 10);
            if (big && kind <= 2) kind = 3;
            std::string what;
            bool keeps = true;  // the step keeps the field
            switch (kind) {
                case 0:
                    what = "refine";
                    test::refine(NEL);
                    break;
                case 1:
                case 2:
                    what = "refinexy";
                    test::refinexy(NEL, kind);
                    break;
                case 3:
                case 4: {
                    what = "unrefine";
                    keeps = false;
                    if (!unrefine_one(rng)) what = "no candidate";
                    break;
                }
                case 5: {
                    // A code that raises: every digit at least the position's order now, the
                    // interior at most the sides.
                    what = "enrich code";
                    const int p9 = std::min(6, P0 + static_cast<int>(rng() % 3));
                    int code = 0;
                    for (int j = 5; j <= 8; ++j)
                        code = 10 * code + std::max({std::abs(test::order(NEL, j)), p9, 1 + static_cast<int>(rng() % 6)});
                    code = 10 * code + p9;
                    test::enrich(NEL, code);
                    break;
                }
                case 6:
                    what = "enrichol";
                    test::enrich(NEL, std::min(6, P0 + 1 + static_cast<int>(rng() % 2)));
                    break;
                case 7:
                    what = "lower";
                    keeps = false;
                    if (P0 >= 2)
                        test::unrich(NEL, static_cast<int>(rng() % static_cast<unsigned>(P0 - 1)) + 1);
                    else
                        test::enrich(NEL, 11111);
                    break;
                case 8: {
                    what = "enrichel";
                    int K = static_cast<int>(rng() % 5) - 2;
                    if (K == 0) K = 1;
                    if (P0 + K > 6) K = -1;  // orders up to 6 keep the location table from filling up
                    int IRET = 0;
                    enrichel(NEL, 0, uold(), unew(), kIcolu, K, 0, IRET);
                    keeps = K > 0;
                    ASSERT_TRUE(IRET == 0 || IRET == 3 || IRET == 5) << IRET;
                    break;
                }
                default: {
                    what = "raise and lower";
                    const bool restores = tight(NEL);
                    keeps = restores;
                    const auto before = test::Canonical::take();
                    int IRET = 0;
                    enrichel(NEL, 0, uold(), unew(), kIcolu, 1 + static_cast<int>(rng() % 2), 0, IRET);
                    ASSERT_EQ(test::check_dbase(checks), "") << "step " << step << " raised " << NEL;
                    enrichel(NEL, 0, uold(), unew(), kIcolu, P0, 1, IRET);
                    ASSERT_EQ(IRET, 0);
                    if (restores) {
                        ASSERT_EQ(test::Canonical::take().differences(before, 0.0), "") << "step " << step << " " << NEL;
                        ++counts["restored"];
                    }
                    break;
                }
            }
            ++counts[what];
            ASSERT_EQ(test::check_dbase(checks), "") << "step " << step << " " << what << " element " << NEL;
            if (!curved) {
                ASSERT_EQ(test::straight_faults(), "") << "step " << step << " " << what << " element " << NEL;
            }
            if (keeps) {
                ASSERT_EQ(field.compare(rng, 2), "") << "step " << step << " " << what << " element " << NEL;
            }
            field.take();
            if (step % 10 != 0) continue;

            // First trip: mesh, nodes, values and locations come back as saved.
            const auto rows = element_rows();
            const auto nodes = node_contents();
            ciunfor.IUNFOR = 0;
            ASSERT_TRUE(dumpout(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, "data/A"));
            ASSERT_TRUE(dumpin(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, "data/A"));
            ASSERT_EQ(element_rows(), rows) << "step " << step;
            const auto after = node_contents();
            ASSERT_EQ(after.size(), nodes.size());
            for (const auto& [n, v] : nodes)
                ASSERT_EQ(std::memcmp(after.at(n).data(), v.data(), v.size() * sizeof(double)), 0) << "node " << n;
            ASSERT_EQ(test::check_dbase(checks), "");
            // Second trip: the dump of the recovered data base is the first one, and every table
            // comes back bit for bit.
            const auto snap = test::snapshot();
            ASSERT_TRUE(dumpout(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, "data/B"));
            ASSERT_TRUE(test::read_file("data/A") == test::read_file("data/B")) << "step " << step;
            ASSERT_TRUE(dumpin(cuold.UOLD.view(), cunew.UNEW.view(), icolu.ICOLU, "data/B"));
            ASSERT_EQ(test::differences(*snap, *test::snapshot()), "") << "step " << step;
            ++counts["round trips"];
            field.take();
        }
        for (const char* k : {"refine", "refinexy", "unrefine", "enrich code", "enrichol", "lower", "enrichel", "restored"})
            EXPECT_GT(counts[k], 2) << k;

        // Every order down to 1 (twice: a side waits for the last element beside it), then
        // unrefinement sweep after sweep.
        for (int pass = 0; pass < 2; ++pass)
            for (int NEL : test::actives()) test::enrich(NEL, 11111);
        ASSERT_EQ(test::check_dbase(checks), "");
        for (int NEL : test::actives())
            for (int j = 5; j <= 9; ++j) ASSERT_EQ(test::order(NEL, j), 0) << NEL << " " << j;
        int sweeps = 0;
        while (cdata.NRFAM > 0 && sweeps < 100) {
            ++sweeps;
            bool any = false;
            for (const auto& [F, code] : test::candidates()) {
                int IRES = 0, father = 0;
                rt::Arr1<int, 4> LIST;
                checkun(F, IRES, father, LIST);  // an earlier merge of this sweep may have changed it
                if (IRES < 1) continue;
                int IER = 0, NEXELE = 0;
                const int families = cdata.NRFAM;
                if (IRES == 1)
                    test::unrefi(father, IER, NEXELE);
                else
                    test::unrefixy(father, IER, NEXELE);
                ASSERT_GE(IER, 0) << "sweep " << sweeps << " family " << F;
                ASSERT_EQ(test::check_dbase(checks), "") << "sweep " << sweeps << " family " << F;
                any = any || cdata.NRFAM < families;
            }
            ASSERT_TRUE(any) << "no family removable with " << cdata.NRFAM << " in use";
        }
        EXPECT_EQ(cdata.NRFAM, 0);
        const auto last = test::Canonical::take();
        EXPECT_EQ(last.counters, initial.counters);
        EXPECT_EQ(last.positions, initial.positions);
        EXPECT_EQ(last.coordinates, initial.coordinates);
    }
};

TEST_F(MeshHistory, StraightMeshes) {
    for (const std::uint32_t seed : {11U, 12U, 13U, 16U}) {
        SCOPED_TRACE(seed);
        SetUp();
        test::Project p("case1");
        rt::TerminalRedirect term;
        auto m = seed == 13U ? test::BostraMesh::lshape(1, {.side = 0, .interior = 0})
                             : test::BostraMesh::rectangle(3, 2, {.side = 0, .interior = 0});
        m.hand_over();
        history(seed, 200, false, seed == 13U ? 3.0 : 6.0);
        if (HasFatalFailure()) return;
    }
}

TEST_F(MeshHistory, AnEllipticBoundary) {
    for (const std::uint32_t seed : {14U, 15U, 17U}) {
        SCOPED_TRACE(seed);
        SetUp();
        test::Project p("case1");
        rt::TerminalRedirect term;
        auto m = test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0});
        m.hand_over();
        elliptic_top();
        history(seed, 160, true, -1);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
