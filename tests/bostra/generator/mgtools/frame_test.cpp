// The node commands' point lists: the cartesian and polar frames, lattice points, the count a
// list must hold, and the lists read again after a refusal.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"
#include "support/text_search.hpp"

namespace {

namespace frame = bostra::frame;

struct PointLists : ::testing::Test {
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cnodix = {};
        bostra::init_node_store();
        bostra::cregion();
    }
};

struct Listed {
    std::vector<double> x, y;
    std::string terminal, listing;
};

// Reads point lists of rules L from the terminal lines TYPED with the frame F.
Listed read_lists(frame::Values& F, const frame::PointList& L, const std::string& typed, int room = 100) {
    test::Project p;
    ffld::cinout.IN = ffld::cinout.ITERM;
    std::vector<double> x(static_cast<std::size_t>(room) + 2, -99.0), y = x;
    rt::TerminalRedirect term(typed);
    EXPECT_TRUE(frame::point_list(F, L, rt::fvec<double>(x.data(), room), rt::fvec<double>(y.data(), room)));
    rt::units().flush_all();
    return {x, y, term.output(), test::read_file("decks/case1.err")};
}

constexpr frame::PointList kArcRules{.LIST = frame::List::arc, .POINTS = 2, .UNABLE_TOPIC = 28, .COUNT_TOPIC = 29};

// A card of the frames, read against the options the node commands share.
constexpr ffld::Option kFrameOptions[] = {frame::kCsOption, frame::kPsOption, frame::kCwOption, frame::kCcwOption,
                                          ffld::Option{"RT", {}}};
constexpr ffld::CardShape kFrameCard{.OPTIONS = kFrameOptions, .NAME = "FRAMES"};
void frame_card(const std::string& line) {
    test::parse_card(line);
    ASSERT_TRUE(ffld::take_card(kFrameCard)) << line;
}

TEST_F(PointLists, AListWithAnotherCountIsRefusedAsAWholeAndReadAgain) {
    frame::Values f;
    const Listed l = read_lists(f, kArcRules, "XY,1,2,3,4,5,6\ngo\n7,8\ngo\n7,8,9,10\n");
    EXPECT_EQ((std::vector<double>{l.x[0], l.y[0], l.x[1], l.y[1]}), (std::vector<double>{7, 8, 9, 10}));
    // Each refusal: the message, its halt, then the list's format.
    const std::string halt = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";
    const std::string format = "FORMAT {XY},XI,YI, {RT},RI,TI, {IJ},I,J  N=1,4\n";
    EXPECT_TRUE(test::in_order(l.terminal, {"ONLY   3 POINTS HAS BEEN DEFINED\n" + halt + format,
                                            "ONLY   1 POINTS HAS BEEN DEFINED\n" + halt + format}))
        << l.terminal;
    EXPECT_EQ(test::count_of(l.terminal, "FAKE HELP..."), 2);
    EXPECT_EQ(test::count_of(l.listing, "POINTS HAS BEEN DEFINED"), 2);
    EXPECT_EQ(ffld::chelp.ITOPIC, 29);
}

TEST_F(PointLists, PointsArePlacedByTheFramesTheListSwitchesBetween) {
    struct Case {
        frame::Values f;
        std::string list;
        std::array<double, 4> want;  // x1, y1, x2, y2
    };
    frame::Values turned;
    turned.X0 = 10, turned.Y0 = 5, turned.A0 = frame::radians(90);
    frame::Values clockwise;
    clockwise.MODE = frame::kPolar, clockwise.PX0 = 1, clockwise.PY0 = 1, clockwise.SIGN = -1;
    const Case cases[] = {
        {frame::Values{}, "1.5,2,-1,0.25", {1.5, 2, -1, 0.25}},
        {turned, "1,0,0,2", {10, 6, 8, 5}},  // turned by a quarter about (10, 5)
        {clockwise, "2,90,RT,1,180", {1, -1, 0, 1}},
        {clockwise, "XY,3,4,RT,2,0", {3, 4, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        frame::Values f = c.f;
        const Listed l = read_lists(f, kArcRules, c.list + "\n");
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(l.x[static_cast<std::size_t>(k)], c.want[static_cast<std::size_t>(2 * k)], 1e-6);
            EXPECT_NEAR(l.y[static_cast<std::size_t>(k)], c.want[static_cast<std::size_t>(2 * k + 1)], 1e-6);
        }
    }
}

TEST_F(PointLists, CsAndPsOnOneCardEndPolarWithBothFramesSet) {
    test::Project p;
    frame::Values f;
    f.SIGN = -1;
    f.A0 = 1;
    frame_card("CS,1,2,PS,3,4,RT");
    frame::cs(f);
    frame::ps(f);
    EXPECT_EQ(f.MODE, frame::kPolar);
    EXPECT_EQ((std::array<double, 6>{f.X0, f.Y0, f.A0, f.PX0, f.PY0, f.SIGN}), (std::array<double, 6>{1, 2, 1, 3, 4, 1}));
    // CS alone: back to cartesian; its third number turns the frame (degrees on the card).
    frame_card("CS,5,6,45,CW");
    frame::cs(f);
    frame::ps(f);
    EXPECT_EQ(f.MODE, frame::kCartesian);
    EXPECT_DOUBLE_EQ(f.A0, bostra::kGeneratorPi / 4);
    EXPECT_EQ(f.SIGN, 1);  // CW counts only with PS
}

TEST_F(PointLists, ALatticePointWithoutANodeIsReportedAndNotCounted) {
    frame::define(3, 4, 7.0, 8.0);
    frame::PointList rules = kArcRules;
    rules.POINTS = 1;
    frame::Values f;
    // 3.9 is truncated to the lattice index 3.
    const Listed l = read_lists(f, rules, "IJ,5,5,3.9,4\ngo\n");
    EXPECT_EQ(l.x[0], 7.0);
    EXPECT_EQ(l.y[0], 8.0);
    EXPECT_EQ(test::count_of(l.listing, "** UNABLE TO FIND IJ COORDINATES **"), 1);
    EXPECT_EQ(ffld::chelp.ITOPIC, 28);
    EXPECT_EQ(f.MODE, frame::kLattice);  // the mode the list left stays for the next
}

// The leading pairs of a list, before any word, are read in the mode the last list left: lattice
// positions after IJ (integers: a position beyond them is refused as written), coordinates
// otherwise.
TEST_F(PointLists, TheLeadingPairsAreReadInTheModeInForce) {
    frame::define(1, 1, 5.0, 6.0);
    frame::Values f;
    f.MODE = frame::kLattice;
    Listed l = read_lists(f, kArcRules, "1,1,XY,2,3\n");
    EXPECT_EQ((std::vector<double>{l.x[0], l.y[0], l.x[1], l.y[1]}), (std::vector<double>{5, 6, 2, 3}));
    EXPECT_EQ(f.MODE, frame::kCartesian);
    f.MODE = frame::kLattice;
    l = read_lists(f, kArcRules, "1,1,3E9,1\ngo\n1,1,1,1\n");
    EXPECT_TRUE(test::has(l.terminal, "I = 3E9 IS BEYOND THE INTEGERS -2147483648 .. 2147483647\n")) << l.terminal;
    EXPECT_EQ((std::vector<double>{l.x[0], l.y[0], l.x[1], l.y[1]}), (std::vector<double>{5, 6, 5, 6}));
}

TEST_F(PointLists, PointsBeyondTheRoomOfTheListAreNotStored) {
    frame::PointList rules = kArcRules;
    rules.POINTS = 4;
    frame::Values f;
    const Listed l = read_lists(f, rules, "1,1,2,2,3,3,4,4,5,5,6,6\ngo\n1,1,2,2,3,3,4,4\n", 4);
    EXPECT_EQ(l.x[3], 4.0);
    EXPECT_EQ(l.x[4], -99.0);
    EXPECT_EQ(l.y[5], -99.0);
    EXPECT_TRUE(test::has(l.terminal, "ONLY   6 POINTS HAS BEEN DEFINED")) << l.terminal;
}

}  // namespace
