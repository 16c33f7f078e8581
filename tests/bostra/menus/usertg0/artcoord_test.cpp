// The artificial layout of element sets on meshes of the data base whose true geometry is
// known: unit squares all oriented alike, so that the layout of a set reached through shared
// vertices is the true geometry moved to put the first element's vertex 1 at the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bostra/database/dbase21/csetf.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/display/window/plot_cards.hpp"
#include "bostra/menus/usertg0/artcoord.hpp"
#include "ffld/readers.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/bostra_mesh.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace artcoord_test {

// What one call gave: the elements and their rectangles, the placed vertices, the terminal.
struct Layout {
    int status = -1;
    std::vector<int> list;
    std::vector<test::Rect> rects;
    std::vector<std::array<double, 2>> placed;  // by placing number, up to the last one written
    std::string terminal;
};

class Artcoord : public ::testing::Test {
protected:
    std::unique_ptr<test::Project> project;
    std::vector<double> W1, W2;
    std::vector<int> LIST;

    void SetUp() override {
        bostra::reset_run_state();
        project = std::make_unique<test::Project>("case1", "");
        test::reset_sets();
    }
    void TearDown() override {
        project.reset();
        bostra::reset_run_state();
    }

    // Lays out the set answered by the terminal lines TYPED, with room for N1 vertices and N2
    // elements. The corners of each element must form an axis-parallel rectangle.
    Layout lay_out(const std::string& typed, int N1 = 1500, int N2 = 1500,
                   std::span<const ffld::Option> CARRIES = {}) {
        W1.assign(2 * static_cast<std::size_t>(N1), -7.0);
        W2.assign(8 * static_cast<std::size_t>(N2), -7.0);
        LIST.assign(static_cast<std::size_t>(N2), 0);
        rt::TerminalRedirect term(typed);
        term.typed();
        Layout out;
        int NART = -1;
        out.status = test::stop_status([&] {
            bostra::artcoord(rt::fvec<double>(W1), N1, rt::fvec<double>(W2), N2, rt::fvec<int>(LIST), NART, CARRIES);
        });
        rt::units().flush_all();
        out.terminal = term.output();
        if (out.status != -1) return out;
        for (int k = 0; k < NART; ++k) {
            out.list.push_back(LIST[static_cast<std::size_t>(k)]);
            const double* c = &W2[8 * static_cast<std::size_t>(k)];  // corners 1, 2, 4, 3
            EXPECT_EQ(c[1], c[3]) << "element " << k + 1;  // 1 and 2 at one height
            EXPECT_EQ(c[5], c[7]);                         // 4 and 3
            EXPECT_EQ(c[0], c[4]);                         // 1 and 4 at one x
            EXPECT_EQ(c[2], c[6]);                         // 2 and 3
            out.rects.push_back({c[0], c[2], c[1], c[5]});
        }
        for (std::size_t m = 0; m + 1 < W1.size() && W1[m] != -7.0; m += 2) out.placed.push_back({W1[m], W1[m + 1]});
        return out;
    }

    // The true rectangles of the elements of LIST, moved by (DX, DY).
    static std::vector<test::Rect> truth(const test::BostraMesh& mesh, const std::vector<int>& list, double DX = 0,
                                         double DY = 0) {
        std::vector<test::Rect> out;
        for (int e : list) {
            test::Rect r = mesh.rect(e);
            out.push_back({r.x0 + DX, r.x1 + DX, r.y0 + DY, r.y1 + DY});
        }
        return out;
    }

    static test::BostraMesh linear(int nx, int ny) {
        auto m = test::BostraMesh::rectangle(nx, ny, {.side = 0, .interior = 0});
        m.hand_over();
        return m;
    }
};

// The prompt, the whole mesh of one element, of two side by side, of an element split across
// (two stacked halves) and of a hanging vertex completed from the element's own corners.
TEST_F(Artcoord, SmallMeshesGiveTheirTrueRectangles) {
    struct Case {
        const char* name;
        int nx, ny;
        std::vector<std::pair<int, int>> splits;  // element, type (4 into four)
    };
    const std::vector<Case> cases{
        {"one element", 1, 1, {}},
        {"two side by side", 2, 1, {}},
        {"split across", 1, 1, {{1, 1}}},
        {"hanging vertex", 2, 1, {{2, 4}}},
        {"hanging vertices on two sides", 2, 2, {{4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bostra::reset_run_state();
        auto mesh = linear(c.nx, c.ny);
        for (auto [e, t] : c.splits) ASSERT_TRUE(t == 4 ? mesh.split4(e) : mesh.split(e, t));
        bostra::csets();
        const Layout l = lay_out("ELSET=MESH\n");
        ASSERT_EQ(l.status, -1) << l.terminal;
        EXPECT_EQ(l.list, mesh.active());
        EXPECT_EQ(l.rects, truth(mesh, l.list));
        EXPECT_FALSE(test::has(l.terminal, "ERROR!!!"));
        EXPECT_TRUE(test::in_order(l.terminal, {" *************************************\n",
                                                " *                                   *\n",
                                                " *  CAUTION REAL*8 ROUTINE!!!        *\n",
                                                " *                                   *\n",
                                                " *************************************\n", " IN ROUTINE ARTCOORD:\n",
                                                " SET ELSET=?\n"}));
    }
    // Split across: two halves of height 1/2, one on the other.
    bostra::reset_run_state();
    auto mesh = linear(1, 1);
    ASSERT_TRUE(mesh.split(1, 1));
    bostra::csets();
    const Layout l = lay_out("ELSET=MESH\n");
    EXPECT_EQ(l.rects, (std::vector<test::Rect>{{0, 1, 0, 0.5}, {0, 1, 0.5, 1}}));
}

// Seeded refinement histories of a 4 x 4 mesh: the layout of the whole mesh, and of the set of
// its lower two rows, is the true geometry; so every rectangle has the area of its splits, none
// overlaps another, and the areas add up to the initial elements of the set. The node table is
// the same before and after, bit for bit.
TEST_F(Artcoord, RandomRefinementsKeepTheTrueGeometry) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        bostra::reset_run_state();
        test::reset_sets();
        auto mesh = linear(4, 4);
        std::mt19937 rng(seed);
        mesh.refine_randomly(rng, 25);
        bostra::csets();
        const int lower = test::create_set("LOWER");
        for (int e = 1; e <= 8; ++e) test::add_to_set(lower, e);

        for (const char* set : {"MESH", "LOWER"}) {
            SCOPED_TRACE(set);
            const auto node_before = bostra::cnode;
            const Layout l = lay_out(std::string("ELSET=") + set + "\n");
            ASSERT_EQ(l.status, -1) << l.terminal;
            EXPECT_EQ(std::memcmp(&node_before, &bostra::cnode, sizeof node_before), 0);
            std::vector<int> want;
            for (int e : mesh.active())
                if (std::string(set) == "MESH" || mesh.ancestor(e) <= 8) want.push_back(e);
            ASSERT_EQ(l.list, want);
            EXPECT_EQ(l.rects, truth(mesh, l.list));
            EXPECT_FALSE(test::has(l.terminal, "ERROR!!!"));
            double sum = 0;
            for (std::size_t k = 0; k < l.list.size(); ++k) {
                int LX = 0, LY = 0, INI = 0;
                bostra::findlvxy(l.list[k], LX, LY, INI);
                EXPECT_EQ(l.rects[k].area(), std::ldexp(1.0, -(LX + LY)));
                sum += l.rects[k].area();
                for (std::size_t m = 0; m < k; ++m) {
                    const auto& a = l.rects[k];
                    const auto& b = l.rects[m];
                    EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                        << "elements " << l.list[k] << " and " << l.list[m] << " overlap";
                }
            }
            EXPECT_EQ(sum, std::string(set) == "MESH" ? 16.0 : 8.0);
        }
    }
}

// A set whose walk meets an element through no placed vertex: "ERROR!!!", the element starts a
// new layout at the origin with the next placing numbers, so the vertices placed before keep
// their positions and a later element anchored on them lies where it belongs.
TEST_F(Artcoord, ElementWithoutPlacedVertexStartsANewLayout) {
    auto mesh = linear(3, 2);  // bottom row 1, 2, 3; top row 4, 5, 6
    ASSERT_TRUE(mesh.split(3, 1));
    bostra::csets();
    const int s = test::create_set("PART");
    for (int e : {1, 3, 4}) test::add_to_set(s, e);
    const auto node_before = bostra::cnode;
    const Layout l = lay_out("ELSET=PART\n");
    ASSERT_EQ(l.status, -1) << l.terminal;
    EXPECT_EQ(test::count_of(l.terminal, " ERROR!!!\n"), 1);
    ASSERT_EQ(l.list.size(), 4u);  // 1, the two halves of 3, then 4
    EXPECT_EQ(l.rects[0], (test::Rect{0, 1, 0, 1}));
    EXPECT_EQ(l.rects[1], (test::Rect{0, 1, 0, 0.5}));
    EXPECT_EQ(l.rects[2], (test::Rect{0, 1, 0.5, 1}));
    EXPECT_EQ(l.rects[3], (test::Rect{0, 1, 1, 2}));
    // Element 1's four vertices, the five of element 3's halves (the middle of its left side
    // hangs on element 2), the two of element 4's top.
    ASSERT_EQ(l.placed.size(), 11u);
    EXPECT_EQ(l.placed[0], (std::array<double, 2>{0, 0}));
    EXPECT_EQ(l.placed[3], (std::array<double, 2>{0, 1}));
    EXPECT_EQ(l.placed[4], (std::array<double, 2>{0, 0}));
    EXPECT_EQ(std::memcmp(&node_before, &bostra::cnode, sizeof node_before), 0);
}

// 20 x 20 elements, the lower 15 rows split into four: 1300 elements with 1356 vertices, all
// placed, and the node table restored exactly.
TEST_F(Artcoord, ManyVerticesLeaveTheNodeTableAlone) {
    auto mesh = linear(20, 20);
    std::vector<std::pair<int, int>> cuts;
    for (int e = 1; e <= 300; ++e) cuts.emplace_back(e, 4);
    mesh.split_all(cuts);
    ASSERT_EQ(bostra::cdata.NRELEM, 1300);
    bostra::csets();
    const auto node_before = bostra::cnode;
    const Layout l = lay_out("ELSET=MESH\n");
    ASSERT_EQ(l.status, -1) << l.terminal;
    EXPECT_EQ(l.placed.size(), 41u * 30u + 21u * 6u);  // the middles on the line y = 15 hang
    EXPECT_EQ(l.rects, truth(mesh, l.list));
    EXPECT_EQ(std::memcmp(&node_before, &bostra::cnode, sizeof node_before), 0);
}

// The answer card: one without ELSET= is refused and the terminal asked again; so is one that
// holds a word neither ELSET= nor the options of the plot asking for the layout take (the
// error display's: LASER, RESET, NO-RESET); an unknown set is reported by the set lookup and the
// whole mesh laid out; the answer card stays current, with the plot's options it carries.
TEST_F(Artcoord, TheAnswerCard) {
    linear(2, 1);
    bostra::csets();
    Layout l = lay_out("LEVEL=3\nELSET=NOSUCH,LEVEL=3\nELSET=NOSUCH,RESET\ngo\n", 1500, 1500,
                       bostra::plotcards::kDiserrSetCard);
    ASSERT_EQ(l.status, -1) << l.terminal;
    EXPECT_TRUE(test::in_order(l.terminal, {"MISSING DATA, NAME: ELSET", "*** UNKNOWN NAME LEVEL ***", "** UNKNOWN SET **"}));
    EXPECT_EQ(l.list, (std::vector<int>{1, 2}));
    EXPECT_EQ(bostra::csetf.ISETC, 1);
    EXPECT_TRUE(ffld::taken().has("RESET"));
    EXPECT_FALSE(ffld::taken().has("NO-RESET"));
}

// More elements than the room for them, more vertices than the room for them: the run ends.
TEST_F(Artcoord, TooManyEndTheRun) {
    linear(3, 1);
    bostra::csets();
    struct Case {
        int N1, N2;
        const char* message;
    };
    for (const Case& c : {Case{1500, 2, " TOO BIG NEL0="}, Case{5, 1500, " TOO BIG NODCOUNT="}}) {
        SCOPED_TRACE(c.message);
        const Layout l = lay_out("ELSET=MESH\n", c.N1, c.N2);
        EXPECT_EQ(l.status, 1);
        EXPECT_TRUE(test::has(l.terminal, c.message)) << l.terminal;
    }
}

}  // namespace artcoord_test
