// overkill on meshes from the generator: the break counts of the two strategies, the third
// strategy with its order raise and tip refinements, the generations of the list, the
// breaks counted on the tree of elements (and their order, coarse generations first), an
// element met broken already, and the list's limit. The mesh checker checks every result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "convergence_fixture.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "narvel/refinement/mesh_checker.hpp"
#include "narvel/refinement/refinement.hpp"
#include "runtime/format.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using convfix::Mesh;
using convfix::rects;
using convfix::tris;
using narvel::data_structure2D;

narvel::Element& El(int nel) { return data_structure2D.ELEMS(nel); }

geomtest::Model unit_triangle() { return convfix::triangle({0, 0}, {1, 0}, {0, 1}); }

// The unit square split along its diagonal into two triangles.
geomtest::Model overkill_two_triangles() {
    geomtest::Model m;
    m.add_point({0.0, 0.0});
    m.add_point({1.0, 0.0});
    m.add_point({1.0, 1.0});
    m.add_point({0.0, 1.0});
    for (int k = 1; k <= 4; ++k) m.add_curve(k, k % 4 + 1);
    m.add_curve(1, 3);
    m.add_triangle({1, 2, -5});
    m.add_triangle({5, 3, 4});
    return m;
}

// The listing lines: element -> (NOGEN, NBREAK).
std::map<int, std::pair<int, int>> listing(const std::string& out) {
    std::map<int, std::pair<int, int>> m;
    for (std::size_t at = out.find("NEL,NOGEN,NBREAK="); at != std::string::npos;
         at = out.find("NEL,NOGEN,NBREAK=", at + 1)) {
        const auto v = convfix::numbers_after(out, "NEL,NOGEN,NBREAK=", at);
        EXPECT_EQ(v.size(), 3u);
        if (v.size() == 3) m[static_cast<int>(v[0])] = {static_cast<int>(v[1]), static_cast<int>(v[2])};
    }
    return m;
}

// Runs overkill with the terminal's lines; returns the terminal and checks the status.
std::string run(const std::string& input, int status = -1) {
    rt::TerminalRedirect term(input);
    const int s = test::stop_status([] { narvel::overkill(); });
    EXPECT_EQ(s, status) << term.output();
    return term.output();
}

// Depth of the full isotropic refinement below NEL: a triangle's sons, a quadrilateral's
// quarters (sons of its two sons).
int full_depth(int nel) {
    const auto& e = El(nel);
    if (e.kindrf == 0) return 0;
    std::vector<int> next;
    if (e.type == "trian") {
        for (int s = 1; s <= 4; ++s) next.push_back(e.sons(s));
    } else {
        for (int s = 1; s <= 2; ++s) {
            const int son = e.sons(s);
            if (El(son).kindrf == 0) return 0;
            for (int g = 1; g <= 2; ++g) next.push_back(El(son).sons(g));
        }
    }
    int d = 100;
    for (int n : next) d = std::min(d, full_depth(n));
    return d + 1;
}

int leaves_below(int nel) {
    const auto& e = El(nel);
    if (e.kindrf == 0) return 1;
    int n = 0;
    for (int s = 1; s <= (e.kindrf == 4 ? 4 : 2); ++s) n += leaves_below(e.sons(s));
    return n;
}

std::vector<int> ints_after(const std::string& out, const std::string& text) {
    std::vector<int> v;
    for (double d : convfix::numbers_after(out, text)) v.push_back(static_cast<int>(d));
    return v;
}

TEST(Overkill, BreakCountsOfTheTwoStrategies) {
    // Order 2, IA 1: X = sqrt(RED); ISTR 1 rounds log2 X up, ISTR 2 down, a power of two stays;
    // a count below 1 becomes 1.
    struct Case {
        int red, istr, nbreak;
    };
    const Case cases[] = {{4, 1, 1},  {4, 2, 1},  {8, 1, 2},   {8, 2, 1},  {16, 1, 2},
                          {16, 2, 2}, {100, 1, 4}, {100, 2, 3}, {1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("RED " + std::to_string(c.red) + " ISTR " + std::to_string(c.istr));
        Mesh mesh(unit_triangle(), tris({{1, 2, 222}}, 3000, 400));
        const std::string out =
            run("RED=" + std::to_string(c.red) + "\nIA=1\nISTR=" + std::to_string(c.istr) + "\n\n");
        const auto l = listing(out);
        ASSERT_EQ(l.size(), 1u) << out;
        EXPECT_EQ(l.at(1), std::make_pair(0, c.nbreak));
        // Broken NBREAK times: 4^NBREAK triangles, a consistent mesh.
        EXPECT_EQ(full_depth(1), c.nbreak);
        EXPECT_EQ(leaves_below(1), 1 << (2 * c.nbreak));
        checker::check_mesh(0.5);
    }
}

TEST(Overkill, ThirdStrategyBreaksEveryElementOnceAfterRaisingOrderOne) {
    // A square of order 1 beside a triangle of order 2, whatever RED and IA; no element at the
    // tip, so nothing more is broken.
    gentest::Section s;
    s.rect = {{1, 1, 11, 1101}};
    s.tri = {{1, 2, 110}};
    Mesh mesh(convfix::square_and_triangle(), s);
    const int quad = El(1).type == "quadr" ? 1 : 2, tri = 3 - quad;
    const std::string out = run("RED=1000\nIA=2\nISTR=3\n\nX=5\nY=5\n");
    const auto l = listing(out);
    EXPECT_EQ(l.at(quad), std::make_pair(0, 1));
    EXPECT_EQ(l.at(tri), std::make_pair(0, 1));
    EXPECT_TRUE(test::has(out, rt::fmt::free("ENRICH NEL,P=", quad, 22)));
    EXPECT_EQ(test::count_of(out, "ENRICH NEL,P="), 1) << out;
    for (int nel : {quad, tri}) {
        EXPECT_EQ(full_depth(nel), 1) << nel;
        EXPECT_EQ(leaves_below(nel), 4) << nel;
    }
    // The square's quarters carry order 2.
    for (int s1 = 1; s1 <= 2; ++s1)
        for (int s2 = 1; s2 <= 2; ++s2) {
            std::array<int, 5> o{};
            narvel::findap(El(El(quad).sons(s1)).sons(s2), o);
            EXPECT_EQ(o[4], 22);
        }
    EXPECT_TRUE(test::in_order(out, {" INTRODUCTORY P REFINEMENTS AT TIP...", " NEXT SWEEP OF REFINEMENTS...",
                                     "GENERATION= 0", " EXTRA REFINEMENTS AT TIP...", " SET TIP COORDINATES, X,Y=?"}));
    EXPECT_TRUE(test::has(out, " LIST FOR EXTRA REFINEMENTS:\n")) << out;
    EXPECT_FALSE(test::has(out, "EXTRA REFINE NEL="));
    checker::check_mesh(1.5);
}

TEST(Overkill, TipRefinements) {
    // n = 3 divides the triangle into nine; the vertex (1/3, 1/3) is shared by six of them, and
    // still by six after every element has been broken once: only the first four listed are
    // broken again.
    {
        Mesh mesh(unit_triangle(), tris({{3, 1, 222}}, 3000, 400));
        const std::string out = run("RED=2\nIA=1\nISTR=3\n\nX=0.33333333333333331\nY=0.33333333333333331\n");
        const std::vector<int> listed = ints_after(out, "LIST FOR EXTRA REFINEMENTS:");
        ASSERT_EQ(listed.size(), 6u) << out;
        for (std::size_t k = 0; k < 6; ++k) {
            const bool refined = test::has(out, rt::fmt::free("EXTRA REFINE NEL=", listed[k]) + "\n");
            EXPECT_EQ(refined, k < 4) << listed[k];
            EXPECT_EQ(El(listed[k]).kindrf != 0, k < 4) << listed[k];
        }
        EXPECT_EQ(test::count_of(out, "EXTRA REFINE NEL="), 4);
        checker::check_mesh(0.5);
    }
    // A triangle's fourth geometry column (order 2: the straight first side's coefficient,
    // 0) is tested like a vertex: a triangle away from the tip (0, 0) has all its sons listed.
    {
        Mesh mesh(convfix::triangle({1, 0}, {2, 0}, {1, 1}), tris({{1, 2, 222}}));
        const std::string out = run("RED=2\nIA=1\nISTR=3\n\nX=0\nY=0\n");
        std::vector<int> listed = ints_after(out, "LIST FOR EXTRA REFINEMENTS:");
        std::sort(listed.begin(), listed.end());
        std::vector<int> sons;
        for (int s = 1; s <= 4; ++s) sons.push_back(El(1).sons(s));
        std::sort(sons.begin(), sons.end());
        EXPECT_EQ(listed, sons) << out;
        EXPECT_EQ(test::count_of(out, "EXTRA REFINE NEL="), 4);
        checker::check_mesh(0.5);
    }
}

TEST(Overkill, GenerationsOfTheList) {
    // A quadrilateral's break takes two generations: its quarters (two generations down) and
    // the halves of one quarter (three down) are listed with NOGEN 1.
    Mesh mesh(convfix::unit_square(), rects({{1, 1, 22, 2222}}));
    {
        rt::TerminalRedirect quiet;
        narvel::refine4(1);
        narvel::refine(El(El(1).sons(1)).sons(1), 1);
    }
    // Halves and quarters share NOGEN 1, so a quarter meets its neighbour broken already.
    const std::string out = run("RED=2\nIA=1\nISTR=4\n\n" + std::string(20, '\n'));
    const auto l = listing(out);
    ASSERT_EQ(l.size(), 5u) << out;
    for (const auto& [nel, g] : l) {
        int root = 0, nlev = 0;
        narvel::findan(nel, root, nlev);
        EXPECT_EQ(g.first, 1) << "element " << nel << " level " << nlev;
        EXPECT_EQ(g.second, 1);
    }
    checker::check_mesh(1.0);
}

TEST(Overkill, EveryListedElementBrokenNbreakTimesCoarseGenerationsFirst) {
    struct Case {
        const char* name;
        int p1, p2;          // the orders of the two triangles
        int nb1, nb2;        // their break counts for RED 16, IA 1, ISTR 2
    };
    const Case cases[] = {{"orders 1 and 2", 1, 2, 4, 2}, {"both of order 2", 2, 2, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh(overkill_two_triangles(), tris({{1, c.p1, 11}, {1, c.p2, 110}}, 6000, 800));
        const std::string out = run("RED=16\nIA=1\nISTR=2\n\n");
        const auto l = listing(out);
        EXPECT_EQ(l.at(1), std::make_pair(0, c.nb1));
        EXPECT_EQ(l.at(2), std::make_pair(0, c.nb2));
        EXPECT_GE(full_depth(1), c.nb1);
        EXPECT_GE(full_depth(2), c.nb2);
        checker::check_mesh(1.0);
        if (c.nb1 != c.nb2) continue;
        // Without forced breaks, the whole of generation g is broken before anything of
        // generation g + 1: the sons' slots, taken in the order of the breaks, say so.
        EXPECT_EQ(full_depth(1), c.nb1);
        EXPECT_EQ(full_depth(2), c.nb2);
        std::map<int, std::pair<int, int>> range;  // generation -> first and last son slot
        std::function<void(int, int)> walk = [&](int nel, int g) {
            if (El(nel).kindrf == 0) return;
            auto& r = range.try_emplace(g, 1 << 30, 0).first->second;
            for (int s = 1; s <= 4; ++s) {
                r.first = std::min(r.first, El(nel).sons(s));
                r.second = std::max(r.second, El(nel).sons(s));
                walk(El(nel).sons(s), g + 1);
            }
        };
        walk(1, 0);
        walk(2, 0);
        ASSERT_EQ(range.size(), 2u);
        EXPECT_LT(range.at(0).second, range.at(1).first);
        EXPECT_TRUE(test::in_order(out, {"GENERATION= 0", " NEXT SWEEP OF REFINEMENTS...", "GENERATION= 1"}));
    }
}

TEST(Overkill, ElementBrokenAlreadyIsReportedAndCompleted) {
    // The left square cut in two; breaking a half into quarters breaks the right square in
    // the direction facing it, before the right square's own turn comes.
    Mesh mesh(convfix::two_squares(), rects({{1, 1, 22, 1101}, {1, 1, 22, 111}}, 3000, 400));
    {
        rt::TerminalRedirect quiet;
        narvel::refine(1, 1);
    }
    // (The halves' quarters are smaller than the right square's, though of the same NOGEN, so
    // generation 1 meets elements broken already, too.)
    const std::string out = run("RED=16\nIA=1\nISTR=1\n\n" + std::string(20, '\n'));
    EXPECT_TRUE(test::in_order(out, {"GENERATION= 0", " OVERKILL: unexpected !!!", "OVERKILL: type a line to go on",
                                     "GENERATION= 1"}));
    // The right square, too, is broken twice in all.
    EXPECT_EQ(full_depth(2), 2);
    checker::check_mesh(2.0);
}

TEST(Overkill, RefusalsAndTheLimitOfTheList) {
    struct Case {
        const char* name;
        std::string input;
        const char* message;
    };
    const Case cases[] = {
        {"RED not positive", "RED=0\nIA=1\nISTR=1\n", "OVERKILL: RED MUST BE A POSITIVE NUMBER AND IA AT LEAST 1"},
        {"IA below 1", "RED=4\nIA=0\nISTR=2\n", "OVERKILL: RED MUST BE A POSITIVE NUMBER AND IA AT LEAST 1"},
        {"more breaks than the code holds", "RED=1000000\nIA=1\nISTR=1\n",
         "OVERKILL: ELEMENT 1 NEEDS 20 BREAKS AT GENERATION 0, AT MOST 9 AND 99"},
        // Eight breaks of one triangle: generation 6 would list 4^7 elements.
        {"the list outgrows 10000 entries", "RED=200\nIA=1\nISTR=1\n\n", "OVERKILL: MAXIREF TOO SMALL 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh(unit_triangle(), tris({{1, 1, 222}}, 60000, 16000));
        const std::string out = run(c.input, 1);
        EXPECT_TRUE(test::has(out, c.message)) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    }
}

}  // namespace
