// The step of docs/bostra.md on h = 0.05, split as the page shows: its cards for the flow run's
// box in place of INIREF=0, and the simpler MESH / REFINE,GLOBAL in GEOMETRY, both read from
// the page. Both give every element of the initial mesh split into four, and the same run.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "support/bostra_dir.hpp"
#include "support/docs_deck.hpp"
#include "support/examples.hpp"
#include "support/flow_dump_text.hpp"
#include "support/flow_step.hpp"
#include "support/flow_verification.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_step_recipe_e2e {

namespace {

std::string tail(const std::string& out) { return out.substr(out.size() > 3000 ? out.size() - 3000 : 0); }

// The nodes of a uniform grid of spacing H over the step's channel: [0, 0.6] x [0, 1] and
// [0.6, 3] x [0.2, 1], in units of H, as (i, j).
std::set<std::pair<long, long>> step_grid(double H) {
    std::set<std::pair<long, long>> g;
    const long n = std::lround(1 / H), face = std::lround(0.6 / H), top = std::lround(0.2 / H), end = std::lround(3 / H);
    for (long i = 0; i <= end; ++i)
        for (long j = i <= face ? 0 : top; j <= n; ++j) g.insert({i, j});
    return g;
}

// The nodes of a direct-access dump, in units of H: empty when one lies off the grid.
std::set<std::pair<long, long>> dump_grid(const std::string& path, double H) {
    std::set<std::pair<long, long>> g;
    double TIME = 0;
    for (const test::DumpNode& d : test::direct_dump_nodes(path, TIME)) {
        const double i = d.x / H, j = d.y / H;
        if (std::fabs(i - std::round(i)) > 1e-9 || std::fabs(j - std::round(j)) > 1e-9) return {};
        g.insert({std::lround(i), std::lround(j)});
    }
    return g;
}

}  // namespace

// The page's box cards in place of INIREF=0 (three steps here; the page's 2,000 are the
// benchmark's, build/bench/flow_verification step): the menu before the box is left by its END,
// the box's layout spans the 30 by 10 unit squares of the initial elements, every one of the 252
// elements is broken, and the run goes on to its steps with status 0 on the grid of h = 0.05.
// MESH / REFINE,GLOBAL in GEOMETRY gives the same run: the same steps and the same dumps, byte
// for byte.
TEST(BostraStepRecipe, TheBoxAndRefineGlobalSplitTheStepAlike) {
    const std::string split = test::docs_deck("docs/bostra.md", "step-split");
    const std::string global = test::docs_deck("docs/bostra.md", "step-global");
    test::verify::Step c;
    c.MAXTIME = 3;
    c.SPLIT = true;
    const std::string box_deck = c.deck();
    ASSERT_TRUE(test::has(box_deck, split)) << box_deck;
    c.SPLIT = false;
    std::string global_deck = c.deck();
    // Between BOUNDARY's END and GEOMETRY's END.
    test::replace_first(global_deck, "END\nEND\nEXECUTE\n", "END\n" + global + "END\nEXECUTE\n");

    test::BostraDir dir(test::verify::kFlowConfig);
    test::write_file("decks/step.com", box_deck);
    auto r = test::run_program(test::bostra_exe(), "step\n", {}, 300);
    ASSERT_EQ(r.status, 0) << tail(r.out);
    EXPECT_FALSE(test::has(r.out, "UNKNOWN")) << tail(r.out);
    EXPECT_TRUE(test::in_order(r.out, {" END.......................................exit", " SET ELSET=?",
                                       " XMINR,XMAXR = 0.0 30.0\n YMINR,YMAXR = 0.0 10.0\n", " IACT = 1",
                                       " DIRECTION OF BREAKING: IXY=? (0/1/2)", " IACT = 0",
                                       " END.......................................exit", " STORE NEW MESH? 0/1"}))
        << tail(r.out);
    EXPECT_EQ(test::count_of(r.out, " REFINING NEL = "), 6 * 10 + 24 * 8);
    EXPECT_EQ(test::count_of(r.out, " STORING IN TAPE"), c.MAXTIME);
    const auto grid = step_grid(0.05);
    EXPECT_EQ(dump_grid("TAPE2", 0.05), grid);
    const std::string box_out = r.out, tape1 = test::read_file("TAPE1"), tape2 = test::read_file("TAPE2");

    test::BostraDir other(test::verify::kFlowConfig);
    test::write_file("decks/step.com", global_deck);
    r = test::run_program(test::bostra_exe(), "step\n", {}, 300);
    ASSERT_EQ(r.status, 0) << tail(r.out);
    EXPECT_EQ(test::read_file("TAPE1"), tape1);
    EXPECT_EQ(test::read_file("TAPE2"), tape2);
    // The steps print the same, from the first step's head on.
    const auto from = [](const std::string& out) { return out.substr(out.find(" TIME STEP NUMBER = 1")); };
    EXPECT_EQ(from(r.out).substr(0, from(r.out).find(" MORE ITERATIONS")),
              from(box_out).substr(0, from(box_out).find(" MORE ITERATIONS")));
}

}  // namespace bostra_step_recipe_e2e
