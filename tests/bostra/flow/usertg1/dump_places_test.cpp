// Where the nodes of a flow dump may lie. Meshes made by seeded random histories of the data
// base's own routines (refinements into four, cuts in both directions, unrefinements as the
// adaptation makes them, order changes; straight meshes of random node orders and meshes whose
// top follows an ellipse) are compared, as a restart compares a dump, with the initial mesh
// they were made from: after every step every node lies where its refinement puts it, also
// with every coordinate cut to the 14 digits of the text form; a node moved, along x or y, is
// named with its element and the place the mesh gives it. On a straight mesh a move of 1E-9 is
// named; near the ellipse the places of a node made from nodes that may have gone since can be
// too many to list and a box holds them, so there the move is one of 0.05, across an element.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bostra/database/dbase2o/history_support.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/flow/usertg1/dump_places.hpp"
#include "dump_fixture.hpp"
#include "runtime/units.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"

namespace dump_places_test {

using namespace bostra;  // NOLINT: the blocks by their names
using test::kIcolu;
using test::uold;
using test::unew;

// The mesh blocks of one moment.
struct MeshBlocks {
    Cdata data = cdata;
    Ctree tree = ctree;
    Celem elem = celem;
    Cnode node = cnode;
    void put() const {
        cdata = data;
        ctree = tree;
        celem = elem;
        cnode = node;
    }
};

// A node of the mesh at the first position that names it.
struct NamedNode {
    int node, element, position;
};

struct DumpPlaces : ::testing::Test {
    void SetUp() override {
        test::reset_nodes();
        test::reset_dump_blocks();
        cflags = {};
        cdec.IDEC = 1;
    }
    void TearDown() override { rt::units().close_all(); }

    // The answer of misplaced_dump_node for the mesh NOW with the coordinates X, read onto the
    // mesh INITIAL in memory; the data base is NOW again on return.
    static std::string misplaced(const MeshBlocks& initial, const MeshBlocks& now, const Cnode& X) {
        std::vector<int> order, rows;
        walk_stored_tree(now.data.nrelin, now.data.NRELEM, now.tree, order, rows);
        initial.put();
        const std::string why = misplaced_dump_node({now.data.nrelin, now.tree, now.elem, X}, order, rows);
        now.put();
        return why;
    }

    // The nodes of the mesh that no initial element has at a corner, in the walk's order.
    static std::vector<NamedNode> made_nodes(const MeshBlocks& initial) {
        std::vector<char> corner(kMaxNodes + 1, 0);
        for (int R = 1; R <= initial.data.nrelin; ++R)
            for (int j = 1; j <= 4; ++j)
                if (initial.elem.nick(j, R) > 0) corner[static_cast<std::size_t>(initial.elem.nick(j, R) / 100)] = 1;
        std::vector<NamedNode> v;
        std::vector<char> seen(kMaxNodes + 1, 0);
        for (int NEL : test::actives())
            for (int j = 1; j <= 9; ++j) {
                const int n = celem.nick(j, test::row(NEL)) / 100;
                if (n < 1 || seen[static_cast<std::size_t>(n)]) continue;
                seen[static_cast<std::size_t>(n)] = 1;
                if (!corner[static_cast<std::size_t>(n)]) v.push_back({n, NEL, j});
            }
        return v;
    }

    // After step STEP: the mesh is taken as it is, and (every other step) with its coordinates
    // cut to the text form's digits; every fourth step two made nodes, each moved by D along x
    // or y, are named with an element.
    static void check_step(const MeshBlocks& initial, std::mt19937& moves, int step, const std::string& what, double D) {
        const MeshBlocks now;
        ASSERT_EQ(misplaced(initial, now, now.node), "") << what;
        if (step % 2 == 1) {
            auto text = std::make_unique<Cnode>(now.node);
            for (int n = 1; n <= kMaxNodes; ++n)
                for (int i = 1; i <= 2; ++i) text->XNODE(i, n) = std::strtod(dump_e22(now.node.XNODE(i, n)).c_str(), nullptr);
            ASSERT_EQ(misplaced(initial, now, *text), "") << what << ", text digits";
        }
        const std::vector<NamedNode> made = made_nodes(initial);
        if (step % 4 != 0 || made.empty()) return;
        for (int k = 0; k < 2; ++k) {
            const NamedNode m = made[moves() % made.size()];
            auto moved = std::make_unique<Cnode>(now.node);
            const int i = 1 + static_cast<int>(moves() % 2);
            moved->XNODE(i, m.node) += (moves() % 2 ? 1 : -1) * D;
            const std::string why = misplaced(initial, now, *moved);
            ASSERT_EQ(why.rfind("node " + std::to_string(m.node) + " of element ", 0), 0u)
                << what << ": node " << m.node << " (element " << m.element << ", position " << m.position
                << ") moved along " << (i == 1 ? "x" : "y") << "; said: " << why;
            ASSERT_NE(why.find("; the refinement of the mesh in memory puts it at "), std::string::npos) << why;
        }
    }
};

// Refinements into four and cuts in either direction of random elements: of a rectangle whose
// initial elements carry side and interior nodes of random orders 1 to 8 (the mesh in memory has
// them too: split nodes on the parabolas of the sides, inner nodes by the fathers' and
// grandfathers' biquadratic maps), and of an order-1 rectangle whose top follows an ellipse (new
// vertices there on the curve).
TEST_F(DumpPlaces, RefinementsAndCuts) {
    struct Case {
        std::uint32_t seed;
        bool curved;
    };
    for (const Case c : {Case{1U, false}, Case{4U, true}}) {
        SCOPED_TRACE(c.seed);
        SetUp();
        test::Project p("case1");
        rt::TerminalRedirect term;
        auto mesh = c.curved ? test::BostraMesh::rectangle(2, 1, {.side = 0, .interior = 0})
                             : test::BostraMesh::rectangle(3, 2, {.random_max = 8, .seed = c.seed});
        mesh.hand_over();
        if (c.curved) test::elliptic_top();
        const MeshBlocks initial;
        std::mt19937 rng(c.seed), moves(c.seed + 1);
        for (int step = 1; step <= 40; ++step) {
            const auto act = test::actives();
            const int NEL = act[rng() % act.size()];
            const int kind = static_cast<int>(rng() % 3);
            if (kind == 0)
                test::refine(NEL);
            else
                test::refinexy(NEL, kind);
            check_step(initial, moves, step, "step " + std::to_string(step) + " kind " + std::to_string(kind),
                       c.curved ? 0.05 : 1e-9);
            if (HasFatalFailure()) return;
        }
    }
}

// Histories of every kind of step from an order-1 mesh: refinements, cuts, unrefinements,
// raised and lowered orders (nodes made from a side node that has gone since), on straight
// meshes and on one whose top follows an ellipse (new nodes there on the curve, or in the middle
// of the chord).
TEST_F(DumpPlaces, HistoriesOfEveryStep) {
    struct Case {
        std::uint32_t seed;
        bool curved;
    };
    for (const Case c : {Case{13U, false}, Case{50U, true}}) {
        SCOPED_TRACE(c.seed);
        SetUp();
        test::Project p("case1");
        rt::TerminalRedirect term;
        auto mesh = c.seed == 13U ? test::BostraMesh::lshape(1, {.side = 0, .interior = 0})
                                  : test::BostraMesh::rectangle(c.curved ? 2 : 3, c.curved ? 1 : 2, {.side = 0, .interior = 0});
        mesh.hand_over();
        if (c.curved) test::elliptic_top();
        const MeshBlocks initial;
        std::mt19937 rng(c.seed), moves(c.seed + 1);
        std::map<std::string, int> counts;
        for (int step = 1; step <= 80; ++step) {
            const auto act = test::actives();
            const int NEL = act[rng() % act.size()];
            const int P0 = std::max(1, test::order(NEL, 9));
            int kind = static_cast<int>(rng() % 8);
            if (cdata.NRELEM > 90 && kind <= 2) kind = 3;
            std::string what;
            switch (kind) {
                case 0: what = "refine", test::refine(NEL); break;
                case 1:
                case 2: what = "refinexy", test::refinexy(NEL, kind); break;
                case 3:
                case 4: {
                    what = "unrefine";
                    const auto cand = test::candidates();
                    if (cand.empty()) break;
                    const auto [F, code] = cand[rng() % cand.size()];
                    int IER = 0, NEXELE = 0;
                    if (code == 1)
                        test::unrefi(ctree.family(1, F), IER, NEXELE);
                    else
                        test::unrefixy(ctree.family(1, F), IER, NEXELE);
                    break;
                }
                case 5: what = "enrichol", test::enrich(NEL, std::min(6, P0 + 1 + static_cast<int>(rng() % 2))); break;
                case 6:
                    what = "lower";
                    if (P0 >= 2) test::unrich(NEL, static_cast<int>(rng() % static_cast<unsigned>(P0 - 1)) + 1);
                    break;
                default: {
                    what = "enrichel";
                    int IRET = 0;
                    enrichel(NEL, 0, uold(), unew(), kIcolu, P0 >= 6 ? -1 : 1, 0, IRET);
                    break;
                }
            }
            ++counts[what];
            check_step(initial, moves, step, "step " + std::to_string(step) + " " + what + " element " + std::to_string(NEL),
                       c.curved ? 0.05 : 1e-9);
            if (HasFatalFailure()) return;
        }
        for (const char* k : {"refine", "refinexy", "unrefine", "enrichol", "lower", "enrichel"}) EXPECT_GT(counts[k], 2) << k;
    }
}

}  // namespace dump_places_test
