// Solid walls and symmetry lines of inviscid flow runs: a closed box whose slip walls (and
// symmetry lines) meet at corners keeps its mass and energy, whatever the artificial viscosity
// does along its sides and whichever solver takes the steps; a stream crosses a bump numbered
// 5 or 6 (lines that hold nothing), as the docs say, and no flow deck of the docs or the
// examples numbers a boundary so; the gas slides round the convex corner of a step, where
// three elements meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/closed_box.hpp"
#include "support/examples.hpp"
#include "support/flow_floor_channel.hpp"
#include "support/flow_step.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_flow_walls_e2e {

namespace {

using test::verify::Box;
using test::verify::BoxStep;

// The relative changes of mass and energy of box B after the steps R, or {-1, -1} when the run
// failed (reported).
std::array<double, 2> box_drift(const Box& b, const test::verify::BoxRun& r) {
    test::BostraDir dir(test::verify::kFlowConfig);
    const auto d = test::verify::run_box(b, r);
    if (!d.ok) {
        ADD_FAILURE() << d.failure;
        return {-1, -1};
    }
    return {d.mass, d.energy};
}

}  // namespace

// Closed boxes of slip walls (boundary 3) and symmetry lines (boundary 4), gas at rest with a
// step along a diagonal: a scheme that carries nothing through its walls and lines keeps mass
// and energy, at right-angled corners where a wall meets a line or two lines meet, at the
// corners of walls alone, and at the obtuse and acute corners of a slanted box; in both
// programs and with both solvers.
TEST(BostraFlowWalls, ClosedBoxesKeepMassAndEnergy) {
    struct Case {
        const char* name;
        Box box;
        int IVISCFL;
        BoxStep step;
        double frontal, gmres;  // bounds of the relative changes of mass and energy
    };
    // The slanted box with the classical Lapidus viscosity (different coefficients along x and
    // y, so its tensor is not isotropic along a slanted wall) and with Morgan's (a tensor along
    // the gradient of the speed).
    const Box slanted{8, 4, {3, 3, 3, 3}, 0.4, 0.3};
    const Box symmetric{8, 8, {3, 4, 3, 4}, 0, 0};
    const std::vector<Case> boxes{
        // Where a wall meets a symmetry line at a right angle each side holds the corner's gas to
        // its own normal, and the line's explicit flux of mass and energy is that of gas with no
        // normal velocity. What the lines carry is what their second-order terms make of the
        // normal velocity their penalty leaves: about 9e-11 over 200 steps and 2e-11 over 50 (an
        // averaged normal at these corners let the gas slide across the lines: 2.5e-3 of the
        // mass in 200 steps; the flux of the old state through the lines, 1e-9).
        {"walls and symmetry lines", symmetric, 1, {}, 1e-10, 1e-10},
        {"walls and symmetry lines, density step at nearly even pressure", symmetric, 1, {2, 0, 0.5}, 1e-10, 1e-10},
        {"symmetry lines meeting below left, walls above right", {8, 8, {4, 3, 3, 4}, 0, 0}, 1, {}, 1e-10, 1e-10},
        {"walls", {8, 8, {3, 3, 3, 3}, 0, 0}, 1, {}, 1e-11, 1e-11},
        {"slanted walls", slanted, 1, {}, 1e-11, 1e-11},
        {"slanted walls, Morgan's viscosity", slanted, 2, {}, 1e-11, 1e-11},
    };
    for (const auto& [exe, program] : {std::pair{test::bostra_exe(), "bostra"}, std::pair{test::quenby_exe(), "quenby"}})
        for (const auto& [ISOLVER, MAXTIME] : {std::pair{1, 200}, std::pair{2, 50}})
            for (const Case& c : boxes) {
                SCOPED_TRACE(std::string(program) + ", ISOLVER " + std::to_string(ISOLVER) + ", " + c.name);
                const auto d = box_drift(c.box, {exe, ISOLVER, MAXTIME, c.IVISCFL, c.step});
                const double bound = ISOLVER == 1 ? c.frontal : c.gmres;
                EXPECT_GE(d[0], 0);
                EXPECT_LE(d[0], bound);
                EXPECT_LE(d[1], bound);
            }
}

// A Mach 2 stream over a 6 per cent circular-arc bump on [1, 2] in a channel [0, 3] x [0, 1] of
// 12 x 4 elements (the floor beside it a symmetry line 4, the rest open), 20 steps. Numbered 5
// or 6 the bump holds nothing: those lines take the interior's own flux through them, so the
// uniform stream is a steady state there and runs on through the bump, its velocity crossing
// the bump's nodes by the free stream's normal component (the slope of the arc, up to 0.24
// here), the density staying 1, in both programs. A wall (3) turns the stream along the bump. docs/bostra.md's table of boundary numbers says that the gas crosses
// 5 and 6.
TEST(BostraFlowWalls, AStreamCrossesABumpNumbered5Or6) {
    for (const auto& [NUMBER, exe] : {std::pair{5, test::bostra_exe()}, std::pair{6, test::bostra_exe()},
                                       std::pair{3, test::bostra_exe()}, std::pair{5, test::quenby_exe()}}) {
        SCOPED_TRACE(std::to_string(NUMBER) + " " + exe);
        test::BostraDir dir(test::verify::kFlowConfig);
        test::verify::FloorChannel c;
        c.exe = exe;
        c.N = 4;
        c.FLOOR = test::verify::circular_bump(1, 0.06);
        c.NUMBER = [NUMBER = NUMBER](double x) { return x > 1 && x < 2 ? NUMBER : 4; };
        c.MAXTIME = 20;
        const auto r = test::verify::run_floor_channel(c, 120);
        ASSERT_TRUE(r.ok) << r.failure;
        int bump = 0;
        double compressed = 0;
        for (const auto& n : r.floor) {
            if (n.x <= 1 + 1e-9 || n.x >= 2 - 1e-9) continue;
            SCOPED_TRACE(n.x);
            ++bump;
            const auto nn = test::verify::floor_normal(c, n.x);
            const double un = n.u * nn[0] + n.v * nn[1];
            compressed = std::max(compressed, std::fabs(n.rho - 1));
            if (NUMBER >= 5) {
                EXPECT_NEAR(n.rho, 1, 1e-10);
                EXPECT_NEAR(un, nn[0], 1e-10);  // (1, 0) . n
                if (std::fabs(n.x - 1.5) > 0.1) {
                    EXPECT_GT(std::fabs(un), 0.1);
                }
            } else {
                EXPECT_LT(std::fabs(un), 1e-2);
            }
        }
        EXPECT_EQ(bump, 3);
        if (NUMBER < 5) {
            EXPECT_GT(compressed, 0.05);
        }
        if (NUMBER >= 5) {
            EXPECT_LT(r.DIFFMAX.back(), 1e-12);
        }
    }
    // The docs' table: the row of 5 and 6 says that the gas crosses them.
    std::istringstream page(test::read_file(std::filesystem::path(FE2D_SOURCE_DIR) / "docs" / "bostra.md"));
    int rows = 0;
    for (std::string l; std::getline(page, l);)
        if (l.rfind("| 5, 6 |", 0) == 0) {
            ++rows;
            EXPECT_TRUE(test::has(l, "the gas crosses")) << l;
        }
    EXPECT_EQ(rows, 1);
}

// No flow deck that the docs show or the examples ship numbers a boundary 5 or 6: the decks
// and include files of every example that runs FLOW, and every block of README.md and docs/
// that holds BOUNDARY cards.
TEST(BostraFlowWalls, NoFlowDeckOfTheDocsNumbersABoundary5Or6) {
    namespace fs = std::filesystem;
    const std::regex numbered(R"((^|\n)BOUNDARY=[56]\s*(\n|$))");
    int decks = 0;
    for (const auto& example : fs::directory_iterator(test::kExamples)) {
        std::vector<fs::path> files;
        bool flow = false;
        for (const auto& f : fs::recursive_directory_iterator(example.path())) {
            const auto ext = f.path().extension();
            if (ext != ".com" && ext != ".INC") continue;
            files.push_back(f.path());
            flow = flow || std::regex_search(test::read_file(f.path()), std::regex(R"((^|\n)FLOW\s*\n)"));
        }
        if (!flow) continue;
        for (const auto& f : files) {
            EXPECT_FALSE(std::regex_search(test::read_file(f), numbered)) << f;
            ++decks;
        }
    }
    EXPECT_GE(decks, 7);
    std::vector<fs::path> pages{fs::path(FE2D_SOURCE_DIR) / "README.md"};
    for (const auto& e : fs::directory_iterator(fs::path(FE2D_SOURCE_DIR) / "docs"))
        if (e.path().extension() == ".md") pages.push_back(e.path());
    int blocks = 0;
    for (const auto& page : pages) {
        const std::string text = test::read_file(page);
        std::size_t at = 0;
        while ((at = text.find("\n```", at)) != std::string::npos) {
            const std::size_t body = text.find('\n', at + 1), end = text.find("\n```", body);
            if (body == std::string::npos || end == std::string::npos) break;
            const std::string block = text.substr(body, end - body + 1);
            if (test::has(block, "\nBOUNDARY=")) {
                ++blocks;
                EXPECT_FALSE(std::regex_search(block, numbered)) << page << ":\n" << block;
            }
            at = end + 4;
        }
    }
    EXPECT_GE(blocks, 2);
}

// The step of docs/bostra.md (its deck read from the page; h = 0.1, 300 steps): round the
// step's corner (0.6, 0.2) three elements meet, and the face and the step's top, one wall,
// share the averaged normal there, so that the corner's gas moves as fast as its neighbours'
// on the wall (held to both sides' normals it stood still, at a speed of 1e-5). At Mach 3 the
// bow shock stands off the face, the gas ahead of it is the free stream and the top wall ahead
// of the step is left alone. The shown deck (the viscosity 312 at VISCOEFF 1) ends with status
// 0, no pressure or density at or below 0 on any node.
TEST(BostraFlowWalls, TheGasSlidesRoundAStepsCorner) {
    const std::string page = test::docs_deck("docs/bostra.md", "step");
    ASSERT_EQ(test::verify::Step{}.deck(), page);
    ASSERT_TRUE(test::has(page, "RMACH=3\nTHETAINF=1\n")) << page;
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const double M : {0.5, 3.0}) {
            SCOPED_TRACE(testing::Message() << p.name << ", Mach " << M);
            test::BostraDir dir(test::verify::kFlowConfig);
            test::verify::Step c;
            c.M = M;
            c.MAXTIME = 300;
            c.exe = p.exe;
            const auto r = test::verify::run_step(c, 600);
            ASSERT_EQ(r.steps, 300) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
            EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
            EXPECT_EQ(r.out.find(" ** THE RUN ENDS WITH "), std::string::npos);
            const auto f = test::verify::judge_step(c, r);
            EXPECT_EQ(f.negative, 0) << f.lowest.p << " at " << f.lowest.x << ", " << f.lowest.y;
            EXPECT_NEAR(f.corner.x, 0.6, 1e-9);
            EXPECT_NEAR(f.corner.y, 0.2, 1e-9);
            EXPECT_GT(f.corner.speed, std::min(f.below.speed, f.beyond.speed))
                << f.corner.speed << " " << f.below.speed << " " << f.beyond.speed;
            EXPECT_GT(f.corner.speed, 0.3 * std::max(f.below.speed, f.beyond.speed))
                << f.corner.speed << " " << f.below.speed << " " << f.beyond.speed;
            if (M > 1) {
                EXPECT_GT(f.shock_floor, 0.25);
                EXPECT_LT(f.shock_floor, 0.5);
                EXPECT_GT(f.shock_mid, f.shock_floor);
                EXPECT_LT(f.far_wall, 0.05);
                EXPECT_GT(f.ahead, 0);
                EXPECT_GT(f.ahead_s_min, 0.98);
                EXPECT_LT(f.ahead_s_max, 1.02);
            }
        }
    }
}

// The same step with its floor, face and top numbered 3 (a wall that starts with the free
// stream's velocity into it) or 4 (a symmetry line, which starts so too and whose penalty takes
// the normal momentum away as a wall's does) at Mach 3: the face takes the stream's velocity
// away in one step, the run breaks down at its first step, and the breakdown names a node of the
// face, the number given, and says to number the wall 2. Numbered 1 the face is open: the stream
// crosses it and the run goes through its steps (nor does the breakdown of a run name its
// inflow, an open side the stream meets: BostraFlowEnds).
TEST(BostraFlowWalls, AStepNumbered3Or4BreaksDownAndSaysToNumberIt2) {
    const std::regex hint(
        R"( \*\* THE FLOW RUN CANNOT GO ON \*\*\n(.*\n){2} \*\* THE STREAM STARTS AGAINST A WALL NUMBERED (\d) \(AT NODE \d+, X = (\S+), Y = (\S+)\): NUMBER A WALL THE STREAM STRIKES 2, WHICH STARTS WITH ITS GAS AT REST \*\*\n)");
    test::verify::Step c;
    c.MAXTIME = 10;
    const std::string page = c.deck();
    ASSERT_TRUE(test::has(page, "BOUNDARY=2\nREGION=1\n")) << page;
    for (const int W : {3, 4, 1}) {
        std::string deck = page;
        test::replace_first(deck, "BOUNDARY=2\nREGION=1\n", "BOUNDARY=" + std::to_string(W) + "\nREGION=1\n");
        for (const test::Program& p : test::bostra_and_quenby()) {
            SCOPED_TRACE(std::string(p.name) + ", the step numbered " + std::to_string(W));
            test::BostraDir dir(test::verify::kFlowConfig);
            test::write_file("decks/step.com", deck);
            const auto r = test::run_program(p.exe, "step\n", {}, 120);
            const std::string tail = r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
            if (W == 1) {
                EXPECT_EQ(r.status, 0) << tail;
                EXPECT_EQ(test::count_of(r.out, " STORING IN TAPE"), c.MAXTIME) << tail;
                EXPECT_FALSE(test::has(r.out, "WALL NUMBERED")) << tail;
                continue;
            }
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(test::count_of(r.out, " STORING IN TAPE"), 0);
            std::smatch m;
            ASSERT_TRUE(std::regex_search(r.out, m, hint)) << tail;
            EXPECT_EQ(std::stoi(m[2]), W);
            EXPECT_NEAR(std::stod(m[3]), 0.6, 1e-9);
            EXPECT_LE(std::stod(m[4]), 0.2 + 1e-9);
        }
    }
}

}  // namespace bostra_flow_walls_e2e
