// The node commands GRID, CONNECT, REFLECT and TIE on the generator's node store: where their
// nodes go, which numbers they get, and what a refused or stopped card leaves behind. Cards come
// from a project deck.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgspline/mgspline.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using bostra::ccon;
using bostra::cnodet;
using bostra::cregio;

struct NodeCommands : ::testing::Test {
    int iblock = 0;
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cnodix = {};
        bostra::init_node_store();
        bostra::cregion();
    }
    struct Result {
        std::string terminal, listing, log;
    };
    // Runs COMMAND's level on the cards DECK (END is added) from a project deck, the terminal
    // answering go to every error; or with TYPED, on the cards typed at the terminal (where the
    // lines that follow a refusal are shown), the go answers among them.
    Result run(const std::function<void(int&)>& command, const std::string& deck, bool typed = false) {
        test::Project p("case1", typed ? "" : deck + "END\n");
        if (typed) ffld::cinout.IN = ffld::cinout.ITERM;
        ffld::iodati.INDENT = 1;
        rt::TerminalRedirect term(typed ? deck + "END\n" : test::go_lines(20));
        EXPECT_EQ(test::stop_status([&] { command(iblock); }), -1) << term.output();
        rt::units().flush_all();
        return {term.output(), test::read_file("decks/case1.err"), test::read_file("decks/case1.out")};
    }
    Result grid(const std::string& deck) { return run([](int& b) { bostra::grid(b); }, deck); }
    Result connect(const std::string& deck) { return run([](int& b) { bostra::connect(b); }, deck); }
    Result reflect(const std::string& deck, bool typed = false) {
        return run([](int&) { bostra::reflect(); }, deck, typed);
    }
    Result tie(const std::string& deck, bool typed = false) { return run([](int&) { bostra::tie(); }, deck, typed); }
    Result arc(const std::string& deck) { return run([](int& b) { bostra::arc(b); }, deck); }
    Result ellipse(const std::string& deck) { return run([](int& b) { bostra::ellips(b); }, deck); }
    Result point_run(const std::string& deck) { return run([](int& b) { bostra::point(b); }, deck); }
};

int number(int I, int J, int K = 0) {
    return bostra::frame::find(I, J, K == 0 ? cregio.IREG : K);
}

// The coordinates of node (I, J) of region K (the current one by default).
std::array<double, 2> at(int I, int J, int K = 0) {
    const int n = number(I, J, K);
    if (n == 0) return {NAN, NAN};
    return {cnodet.XNOD(n), cnodet.YNOD(n)};
}

void expect_at(int I, int J, double X, double Y, double tol = 1e-12, int K = 0) {
    const auto p = at(I, J, K);
    EXPECT_NEAR(p[0], X, tol) << I << "," << J;
    EXPECT_NEAR(p[1], Y, tol) << I << "," << J;
}

// Places node (I, J) of the current region at (X, Y).
void node(int I, int J, double X, double Y) { bostra::frame::define(I, J, X, Y); }

TEST_F(NodeCommands, AFourPointGridIsTheLatticeNumberedRowByRow) {
    const auto r = grid("POINT=4,IJ=1,1,3,3\n0,0,2,0,2,2,0,2\n");
    EXPECT_EQ(iblock, 1);
    EXPECT_EQ(ccon.NGNOD, 9);
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(number(i, j), (j - 1) * 3 + i);
            expect_at(i, j, i - 1, j - 1);
        }
    // The definition card, then the list that generated.
    EXPECT_EQ(r.log, "   POINT=4,IJ=1,1,3,3\n   0,0,2,0,2,2,0,2\nEND\n");
}

TEST_F(NodeCommands, MidSidePointsAtTheMidpointsGiveTheFourPointBlockAndOthersBendIt) {
    grid("POINT=4,IJ=1,1,5,3\n0,0,4,1,3,5,-1,3\n");
    std::array<std::array<double, 2>, 15> four{};
    for (int k = 0; k < 15; ++k) four[static_cast<std::size_t>(k)] = at(1 + k % 5, 1 + k / 5);
    bostra::init_node_store();
    bostra::cregion();
    ccon.NGNOD = 0;
    grid("POINT=8,IJ=1,1,5,3\n0,0,4,1,3,5,-1,3\n2,0.5,3.5,3,1,4,-0.5,1.5\n");
    for (int k = 0; k < 15; ++k)
        expect_at(1 + k % 5, 1 + k / 5, four[static_cast<std::size_t>(k)][0], four[static_cast<std::size_t>(k)][1]);
    // Moving the mid-side point of side 1 moves the middle node of that side onto it.
    grid("POINT=8,IJ=1,1,5,3\n0,0,4,1,3,5,-1,3\n2,-1,3.5,3,1,4,-0.5,1.5\n");
    expect_at(3, 1, 2, -1);
    EXPECT_EQ(ccon.NGNOD, 15);  // the same positions again: no new numbers
}

TEST_F(NodeCommands, CurvedSidesOfAQuarterAnnulus) {
    // Corners on the circles of radius 1 and 2 about the origin; the sides at i = 5 and i = 1
    // are arcs about it.
    grid("POINT=8,IJ=1,1,5,3\n1,0,2,0,0,2,0,1\nXY,1.5,0,CURV,0,0,XY,0,1.5,CURV,0,0\n");
    const double h = std::sqrt(0.5);
    expect_at(5, 2, 2 * h, 2 * h);  // (IMAX, middle): radius 2 at 45 degrees
    expect_at(1, 2, h, h);
    expect_at(3, 1, 1.5, 0);
}

TEST_F(NodeCommands, LatticeLinesOfRandomConvexBlocksAreStraight) {
    std::mt19937 rng(870);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        bostra::init_node_store();
        bostra::cregion();
        ccon.NGNOD = 0;
        // A convex quadrilateral: the unit square's corners moved a little, then scaled.
        const std::array<std::array<double, 2>, 4> c{{{0 + jitter(rng), 0 + jitter(rng)}, {3 + jitter(rng), 0 + jitter(rng)},
                                                      {3 + jitter(rng), 2 + jitter(rng)}, {0 + jitter(rng), 2 + jitter(rng)}}};
        std::string list;
        for (const auto& p : c) list += std::to_string(p[0]) + "," + std::to_string(p[1]) + ",";
        grid("POINT=4,IJ=1,1,7,5\n" + list + "\n");
        // The corner nodes are the corners as typed (to the digits written).
        const std::array<std::array<int, 2>, 4> corner{{{1, 1}, {7, 1}, {7, 5}, {1, 5}}};
        for (int k = 0; k < 4; ++k)
            expect_at(corner[static_cast<std::size_t>(k)][0], corner[static_cast<std::size_t>(k)][1],
                      c[static_cast<std::size_t>(k)][0], c[static_cast<std::size_t>(k)][1], 1e-6);
        auto straight = [](std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> m) {
            return std::fabs((b[0] - a[0]) * (m[1] - a[1]) - (b[1] - a[1]) * (m[0] - a[0]));
        };
        for (int j = 1; j <= 5; ++j)
            for (int i = 2; i <= 6; ++i) EXPECT_LT(straight(at(1, j), at(7, j), at(i, j)), 1e-12);
        for (int i = 1; i <= 7; ++i)
            for (int j = 2; j <= 4; ++j) EXPECT_LT(straight(at(i, 1), at(i, 5), at(i, j)), 1e-12);
    }
}

TEST_F(NodeCommands, TheMidSideListStartsCartesianAndTheFramesMoveOnlyWhatTheyShould) {
    // CS (10, 0) and a polar frame about (10, 0): the corners come in polar, the mid-side list
    // starts cartesian (moved by CS) and RT points are placed by PS alone.
    grid("POINT=8,IJ=1,1,3,3,CS,10,0,PS,10,0\n"
         "0,0,2,0,2.8284271247461903,45,2,90\n"
         "1,0,RT,2.2360679774997898,63.43494882360059,XY,1,2,RT,1,90\n");
    expect_at(1, 1, 10, 0, 1e-6);
    expect_at(3, 1, 12, 0, 1e-6);
    expect_at(3, 3, 12, 2, 1e-6);
    expect_at(1, 3, 10, 2, 1e-6);
    expect_at(2, 1, 11, 0, 1e-6);  // XY (1, 0) moved by CS
    expect_at(3, 2, 11, 2, 1e-6);  // RT about (10, 0): (11, 2), not moved again
    expect_at(2, 3, 11, 2, 1e-6);  // XY (1, 2) moved by CS
    expect_at(1, 2, 10, 1, 1e-6);
}

TEST_F(NodeCommands, RefusedGridCardsAndListsLeaveTheStoreAlone) {
    // A flat block, a bad count, and a corner list with a missing lattice node, read again.
    node(1, 1, 5, 5);
    const auto r = grid("POINT=4,IJ=1,1,1,3\nPOINT=5,IJ=1,1,3,3\nPOINT=4,IJ=1,1,3,3\nIJ,1,1,IJ,9,9,XY,2,0,2,2\n"
                        "IJ,1,1,XY,2,0,2,2,0,2\n");
    EXPECT_TRUE(test::in_order(r.listing, {"** INVALID IMIN,JMIN,IMAX,JMAX  **\n", "BAD NUMBER OF POINTS, MUST BE =4 OR =8\n",
                                           "** UNABLE TO FIND IJ COORDINATES **\n", "ONLY   3 POINTS HAS BEEN DEFINED\n"}))
        << r.listing;
    EXPECT_EQ(iblock, 1);
    expect_at(1, 1, 5, 5);
    expect_at(3, 3, 2, 2);
    EXPECT_EQ(ccon.NGNOD, 9);
    // A mid-side lattice point without a node is reported and not counted.
    const auto m = grid("POINT=8,IJ=1,1,3,3\n0,0,2,0,2,2,0,2\nIJ,7,7,XY,2,1,1,2,0,1\n1,0,2,1,1,2,0,1\n");
    EXPECT_TRUE(test::in_order(m.listing, {"** UNABLE TO FIND IJ COORDINATES **\n", "ONLY   3 POINTS HAS BEEN DEFINED\n"}))
        << m.listing;
    EXPECT_EQ(iblock, 2);
    // A block that runs backwards generates nothing but counts.
    grid("POINT=4,IJ=3,1,1,3\n0,0,1,0,1,1,0,1\n");
    EXPECT_EQ(iblock, 3);
    EXPECT_EQ(ccon.NGNOD, 9);
}

TEST_F(NodeCommands, ConnectFillsLinesUniformlyGeometricallyAndAboutACentre) {
    for (int i : {1, 3, 5}) {
        node(i, 1, i, 0);
        node(i, 5, i + 4, 8);
    }
    connect("IJ=1,1,1,5,NLINE=3,INC=2\n");
    for (int i : {1, 3, 5})
        for (int j = 2; j <= 4; ++j) expect_at(i, j, i + (j - 1), 2.0 * (j - 1));
    EXPECT_TRUE(std::isnan(at(2, 3)[0]));  // between the lines: nothing
    EXPECT_EQ(iblock, 1);

    // GEOPROG=2 along i: steps 1, 2, 4, 8 of 15.
    node(1, 7, 0, 0);
    node(5, 7, 15, 30);
    connect("IJ=1,7,5,7,GEOPROG=2\n");
    expect_at(2, 7, 1, 2);
    expect_at(3, 7, 3, 6);
    expect_at(4, 7, 7, 14);
    expect_at(5, 7, 15, 30);

    // POLAR: ends on the circle of radius 2 about (1, 1) give nodes on it at equal angles,
    // the short way round.
    const double a = 2.5, b = a + 1.2 - 2.0 * M_PI;  // the same point as a + 1.2
    node(1, 9, 1 + 2 * std::cos(a), 1 + 2 * std::sin(a));
    node(1, 13, 1 + 2 * std::cos(b), 1 + 2 * std::sin(b));
    connect("IJ=1,9,1,13,POLAR=1,1\n");
    for (int j = 10; j <= 12; ++j) {
        const double t = a + 1.2 * (j - 9) / 4.0;
        expect_at(1, j, 1 + 2 * std::cos(t), 1 + 2 * std::sin(t));
    }
}

TEST_F(NodeCommands, ConnectStopsAtAMissingEndKeepingTheLinesBefore) {
    node(1, 1, 0, 0);
    node(1, 4, 0, 3);
    node(2, 1, 1, 0);
    const auto r = connect("IJ=1,1,1,4,NLINE=3\nIJ=1,1,1,2\nIJ=1,4,1,1\n");
    expect_at(1, 2, 0, 1);
    expect_at(1, 3, 0, 2);
    EXPECT_EQ(number(2, 2), 0);
    EXPECT_TRUE(test::in_order(r.listing, {"** NODE(  2,  4) REGION  1 DOES NOT EXIST\n",
                                           "** CAN NOT CONNECT TWO NEIGBOR POINTS\n"}))
        << r.listing;
    // The stopped card is not logged; a backwards line is accepted and fills nothing.
    EXPECT_EQ(r.log, "   IJ=1,4,1,1\nEND\n");
    EXPECT_EQ(iblock, 2);
}

// A 3 x 3 block of region ONE with node (i, j) at (i, j + i / 10).
void block() {
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) node(i, j, i, j + i / 10.0);
}

TEST_F(NodeCommands, ReflectAboutASideMapsTheBlockAcrossIt) {
    block();
    const auto r = reflect("IJ=1,1,3,3,SIDE=2\n");
    EXPECT_EQ(ccon.NGNOD, 15);  // the side's own nodes map onto themselves
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
            const double x = i, y = j + i / 10.0;
            // The side from (3, 1) to (3, 3) runs from (3, 1.3) to (3, 3.3): the line x = 3.
            expect_at(6 - i, j, 6 - x, y);
        }
    EXPECT_EQ(number(3, 2), 6);
    EXPECT_EQ(r.log, "   IJ=1,1,3,3,SIDE=2\nEND\n");
}

TEST_F(NodeCommands, ReflectAboutALineStartsAndRunsWhereTheLineSays) {
    block();
    // About the y axis, into region MIRROR from (-1, 1) with i running down and j up.
    reflect("IJ=1,1,3,3,LINE=0,0,90,-1,1,-3,3,REGION=MIRROR,FROM=ONE\n");
    EXPECT_EQ(cregio.IREG, 2);
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) expect_at(-i, j, -i, j + i / 10.0, 1e-6, 2);  // 90 degrees in single precision
    EXPECT_EQ(ccon.NGNOD, 18);
}

TEST_F(NodeCommands, ReflectRefusalsAndStops) {
    block();
    const auto r = reflect(
        "IJ=1,1,3,3,SIDE=2,REGION=NEW\ngo\n"     // the side is looked for in the new, empty region
        "IJ=1,1,5,5,SIDE=1,FROM=ONE\ngo\n"       // NEW stays current: the side's ends are missing there
        "IJ=1,1,4,3,SIDE=2,FROM=NOPE\ngo\n"      // a failed look-up: region 1 current
        "IJ=1,1,5,5,LINE=0,0,0,1,-1,2,-2\ngo\n"  // stops at the missing (4, 1)
        "IJ=1,1,1,1,SIDE=1,FROM=ONE\ngo\n",      // a side of one point: no line
        true);
    // Each error is followed by its halt, then by the lines that explain it.
    const std::string halt = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";
    EXPECT_TRUE(test::in_order(r.terminal,
                               {"**  NODE DOES NOT EXIT **\n" + halt + "**  I=  3 J=  1 REGION=  2\n**  I=  3 J=  3 REGION=  2\n",
                                "**  NODE DOES NOT EXIT **\n" + halt + "**  I=  1 J=  1 REGION=  2\n**  I=  5 J=  1 REGION=  2\n",
                                "** UNKNOWN REGION **\n" + halt,
                                "**  NODE DOES NOT EXIT **\n" + halt + "**  I=  4 J=  1 REGION=  1\n",
                                "** UNABLE TO COMPUTE LINE TO EXECUTE SYMETRY\n" + halt +
                                    "** POINTS TO DEFINE LINE NOT DISJOINTED **\n"}))
        << r.terminal;
    EXPECT_EQ(test::count_of(r.terminal, "SYMETRY"), 1);
    EXPECT_EQ(test::count_of(r.terminal, "FAKE HELP..."), 5);
    EXPECT_EQ(cregio.IREG, 1);
    // The stopped LINE card kept the images of (1, 1) to (3, 1), in order.
    expect_at(1, -1, 1, -1.1);
    expect_at(3, -1, 3, -1.3);
    EXPECT_EQ(ccon.NGNOD, 12);
    EXPECT_EQ(r.log, "END\n");
}

TEST_F(NodeCommands, TieMovesOneLineOntoAnotherEitherWayRound) {
    // Region A holds the line (1, 1)..(1, 5); region ONE the line (9, 1)..(9, 5).
    for (int j = 1; j <= 5; ++j) node(9, j, 9, j);
    cregio.NREG = 2;
    cregio.REGNAM(2) = "A";
    cregio.IREG = 2;
    for (int j = 1; j <= 5; ++j) node(1, j, 0, j);
    cregio.IREG = 1;
    const auto r = tie("IJ=1,1,1,5,TO,9,5,9,1,FROM=A\n");
    for (int j = 1; j <= 5; ++j) expect_at(1, j, 9, 6 - j, 1e-12, 2);
    EXPECT_EQ(cregio.IREG, 1);
    EXPECT_EQ(ccon.NGNOD, 10);
    EXPECT_EQ(r.log, "   IJ=1,1,1,5,TO,9,5,9,1,FROM=A\nEND\n");
    EXPECT_FALSE(test::has(r.terminal, "NUMBER OF NODES"));
}

TEST_F(NodeCommands, TieRefusesBeforeMovingAnything) {
    for (int j = 1; j <= 5; ++j) node(9, j, 9, j);
    for (int j = 1; j <= 4; ++j) node(1, j, 0, j);
    const auto r = tie(
        "IJ=1,1,1,5\ngo\n"               // no TO
        "IJ=1,1,1,5,TO,9,1,9\ngo\n"      // TO short of a number
        "IJ=1,1,1,5,TO,9,0,9,5\ngo\n"    // (9, 0) missing
        "IJ=1,1,1,4,TO,9,5,9,1\ngo\n"    // lengths differ
        "IJ=1,1,2,5,TO,9,1,9,5\ngo\n"    // the source is no line
        "IJ=1,1,1,5,TO,8,1,9,5\ngo\n"    // (8, 1) missing before the target's shape is looked at
        "IJ=1,1,1,5,TO,9,5,9,1\ngo\n"    // (1, 5) missing in the source region
        "IJ=1,1,1,4,TO,9,6,9,3\ngo\n"    // a backwards target range: (9, 6) missing
        "IJ=1,1,1,4,TO,9,1,9,4,REGION=NEW\ngo\n",  // the target looked for in a new, empty region
        true);
    EXPECT_TRUE(test::in_order(r.listing, {"*** OPTION \"TO\" IS MISSING ***\n", "*** FORMAT ERROR AFTER \"TO\" ***\n",
                                           "**  NODE DOES NOT EXIT **\n",
                                           "** SOURCE AND TARGET LINES DO NOT HAVE THE SAME NUMBER OF POINTS\n",
                                           "** SOURCE LINE MUST BE AT I OR J CONSTANT**\n",
                                           "**  NODE DOES NOT EXIT **\n", "**  NODE DOES NOT EXIT **\n",
                                           "**  NODE DOES NOT EXIT **\n"}))
        << r.listing;
    EXPECT_TRUE(test::in_order(r.terminal, {"**  I=  9 J=  0 REGION=  1\n", "**  I=  8 J=  1 REGION=  1\n",
                                            "**  I=  1 J=  5 REGION=  1\n", "**  I=  9 J=  6 REGION=  1\n",
                                            "**  I=  9 J=  1 REGION=  2\n"}))
        << r.terminal;
    for (int j = 1; j <= 4; ++j) expect_at(1, j, 0, j, 1e-12, 1);
    EXPECT_EQ(cregio.IREG, 2);
    EXPECT_EQ(r.log, "END\n");
}

// The curve code of node (I, J) of the current region.
int curve_code(int I, int J) {
    int i = 0, j = 0, k = 0, kc = -1;
    bostra::fnref(number(I, J), i, j, k, kc);
    return kc;
}

TEST_F(NodeCommands, ArcThroughThreePointsRecordsItsSpline) {
    const auto r = arc("POINT=3,IJ=1,1,1,11\n0,0,1,1,2,0\n");
    EXPECT_EQ(iblock, 1);
    EXPECT_EQ(ccon.NGNOD, 11);
    expect_at(1, 1, 0, 0);
    expect_at(1, 6, 1, 1);  // equal chords: the middle parameter is the middle point
    expect_at(1, 11, 2, 0);
    const auto& g = bostra::cgeomtyp;
    EXPECT_EQ(g.ILINE, 1);
    EXPECT_EQ(g.IPCURV(1), 1);
    EXPECT_EQ(g.NPCURV(1), 3);
    EXPECT_EQ(g.NEXTR, 8);
    const double record[7] = {3, 0, 0, 1, 1, 2, 0};
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(g.RCURV(k), record[k - 1]);
    for (int j = 1; j <= 11; ++j) EXPECT_EQ(curve_code(1, j), 102);
    // The nodes lie on the spline of the record: every one is found on it from its nearest point.
    rt::Arr2<double, 100, 2> xy, coef;
    for (int i = 1; i <= 3; ++i) xy(i, 1) = g.RCURV(2 * i), xy(i, 2) = g.RCURV(2 * i + 1);
    double S = 0;
    bostra::prepare(3, 3, S, std::as_const(xy).view(), coef.view());
    for (int j = 1; j <= 11; ++j) {
        const auto p = at(1, j);
        int i1 = 0, i2 = 0;
        bostra::fspoint(3, std::as_const(xy).view(), p[0], p[1], p[0], p[1], i1, i2);
        const double t = bostra::pspline(3, 3, i1, std::as_const(xy).view(), p[0], p[1], std::as_const(coef).view());
        EXPECT_NEAR(t, S * (j - 1) / 10, 1e-5) << j;
    }
    EXPECT_EQ(r.log, "   POINT=3,IJ=1,1,1,11\n   0,0,1,1,2,0\nEND\n");
}

TEST_F(NodeCommands, ArcOfTwoPointsIsStraightAndGeoprogGrowsItsSteps) {
    arc("POINT=2,IJ=2,1,2,5\n0,0,3,4\nPOINT=3,IJ=1,7,4,7,GEOPROG=2\n0,0,1,0,7,0\n");
    for (int j = 1; j <= 5; ++j) {
        expect_at(2, j, 0.75 * (j - 1), 1.0 * (j - 1));
        EXPECT_EQ(curve_code(2, j), 0);
    }
    // 3 intervals over a length of 7: steps 1, 2, 4, the ends on the first and last points.
    expect_at(1, 7, 0, 0);
    expect_at(2, 7, 1, 0);
    expect_at(3, 7, 3, 0);
    expect_at(4, 7, 7, 0);
    EXPECT_EQ(bostra::cgeomtyp.ILINE, 1);  // only the second line is a recorded curve
    EXPECT_EQ(iblock, 2);
}

TEST_F(NodeCommands, ArcFromAFileInATurnedFrameIsTheUnturnedLineTurnedAndMoved) {
    test::TempDir keep;  // the runs below make their own project folders
    const std::string file = "5\n0 0\n1 0.5\n2 1.5\n3 1.0\n4 0\n";
    auto line = [&](const std::string& card) {
        bostra::init_node_store();
        bostra::cregion();
        ccon.NGNOD = 0;
        test::Project p("case1", card + "END\n");
        test::write_file("data/pts", file);
        rt::TerminalRedirect term;
        bostra::arc(iblock);
        std::array<std::array<double, 2>, 9> nodes{};
        for (int j = 1; j <= 9; ++j) nodes[static_cast<std::size_t>(j - 1)] = at(1, j);
        return nodes;
    };
    const auto plain = line("IJ=1,1,1,9,FILE=PTS\n");
    const auto turned = line("IJ=1,1,1,9,FILE=PTS,CS,-2,3,120\n");
    const double a = 120 * bostra::kGeneratorPi / 180;
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_NEAR(turned[k][0], -2 + plain[k][0] * std::cos(a) - plain[k][1] * std::sin(a), 1e-12) << k;
        EXPECT_NEAR(turned[k][1], 3 + plain[k][0] * std::sin(a) + plain[k][1] * std::cos(a), 1e-12) << k;
    }
    EXPECT_NEAR(plain[8][0], 4, 1e-12);
}

TEST_F(NodeCommands, ArcLinesThatCannotBeMadeAreRefusedWhole) {
    node(9, 9, 5, 5);
    const auto r = arc(
        "POINT=3,IJ=1,1,1,5\n0,0,1,1,1,1\n"         // a repeated point: no spline
        "POINT=1,IJ=1,1,1,5\n2,2\n"                  // one point: no spline either
        "POINT=2,IJ=1,1,1,1\n"                       // no interval
        "POINT=2,IJ=1,3,1,1\n"                       // a line running backwards
        "POINT=2,IJ=2,1,3,1\nIJ,9,9,IJ,8,8\nIJ,9,9,XY,4,5\n");  // one interval; (8, 8) missing
    EXPECT_TRUE(test::in_order(r.listing, {"** NO CURVE PASSES THROUGH THESE POINTS: NOTHING GENERATED **\n",
                                           "** NO CURVE PASSES THROUGH THESE POINTS: NOTHING GENERATED **\n",
                                           "** INVALID IMIN,JMIN,IMAX,JMAX  **\n", "** INVALID IMIN,JMIN,IMAX,JMAX  **\n",
                                           "** UNABLE TO FIND IJ COORDINATES **\n", "ONLY   1 POINTS HAS BEEN DEFINED\n"}))
        << r.listing;
    EXPECT_TRUE(test::in_order(r.terminal, {" message from tb06a   the data points are not in ascending order.\n",
                                            " message from tb06a   n =      1 and is not greater than 2.\n"}));
    EXPECT_EQ(bostra::cgeomtyp.ILINE, 0);
    EXPECT_EQ(bostra::cgeomtyp.NEXTR, 1);
    EXPECT_EQ(iblock, 1);
    // One interval: both ends.
    expect_at(2, 1, 5, 5);
    expect_at(3, 1, 4, 5);
    EXPECT_EQ(ccon.NGNOD, 3);
    EXPECT_EQ(number(1, 1), 0);
    // A refused fit logs its list with its card, so that a replay meets the same refusal.
    EXPECT_EQ(r.log,
              "   POINT=3,IJ=1,1,1,5\n   0,0,1,1,1,1\n   POINT=1,IJ=1,1,1,5\n   2,2\n   POINT=2,IJ=2,1,3,1\n"
              "   IJ,9,9,XY,4,5\nEND\n");
}

TEST_F(NodeCommands, NoRoomForAnotherCurveRefusesTheCard) {
    bostra::cgeomtyp.ILINE = bostra::kMaxCurves;
    auto r = arc("POINT=3,IJ=1,1,1,5\n");
    EXPECT_TRUE(test::has(r.listing, "** TOO MANY CURVED LINES, AT MOST 50 **\n")) << r.listing;
    r = ellipse("IJ=1,1,5,1,ANGLE=0,90,RADII=1,1\n");
    EXPECT_TRUE(test::has(r.listing, "** TOO MANY CURVED LINES, AT MOST 50 **\n")) << r.listing;
    bostra::cgeomtyp.ILINE = 1;
    bostra::cgeomtyp.NEXTR = 996;
    r = arc("POINT=3,IJ=1,1,1,5\n");
    EXPECT_TRUE(test::has(r.listing, "** TOO MANY CURVE VALUES, AT MOST 1000 **\n")) << r.listing;
    EXPECT_EQ(ccon.NGNOD, 0);
    EXPECT_EQ(iblock, 0);
    // A straight line needs no record.
    arc("POINT=2,IJ=1,1,1,5\n0,0,4,0\n");
    EXPECT_EQ(ccon.NGNOD, 5);
}

TEST_F(NodeCommands, EllipseNodesLieOnTheTurnedEllipseAndCardsShareALineWhileItIsTheSame) {
    ellipse("IJ=1,1,9,1,ANGLE=0,180,RADII=2,1\n");
    expect_at(1, 1, 2, 0, 1e-6);
    expect_at(5, 1, 0, 1, 1e-6);
    expect_at(9, 1, -2, 0, 1e-6);
    for (int i = 1; i <= 9; ++i) {
        const auto p = at(i, 1);
        EXPECT_NEAR(p[0] * p[0] / 4 + p[1] * p[1], 1.0, 1e-12);
        EXPECT_EQ(curve_code(i, 1), 101);
    }
    const auto& g = bostra::cgeomtyp;
    EXPECT_EQ(g.NPCURV(1), -5);
    EXPECT_EQ((std::array<double, 5>{g.RCURV(1), g.RCURV(2), g.RCURV(3), g.RCURV(4), g.RCURV(5)}),
              (std::array<double, 5>{2, 1, 0, 0, 0}));
    // One level: the same ellipse extends the line; new radii start the next; a turned and
    // moved one the next again, clockwise from AMIN down to AMAX.
    ellipse("IJ=9,1,9,5,ANGLE=0,-90,RADII=2,1\nIJ=1,2,1,6,ANGLE=10,100,RADII=2,1\nIJ=2,2,2,6,ANGLE=0,90,RADII=3,1\n"
            "IJ=3,2,3,8,ANGLE=200,20,RADII=3,0.5,CS,1,-2,30\n");
    EXPECT_EQ(g.ILINE, 4);  // the level's first card starts a line even with the same values
    EXPECT_EQ(curve_code(9, 3), 201);
    EXPECT_EQ(curve_code(1, 4), 201);
    EXPECT_EQ(curve_code(2, 4), 301);
    EXPECT_EQ(curve_code(3, 4), 401);
    const double a = 30 * bostra::kGeneratorPi / 180;
    double previous = 10;
    for (int j = 2; j <= 8; ++j) {
        const auto p = at(3, j);
        const double dx = p[0] - 1, dy = p[1] + 2;
        const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
        EXPECT_NEAR(u * u / 9 + v * v / 0.25, 1.0, 1e-12) << j;
        const double angle = std::atan2(v / 0.5, u / 3);
        if (j > 2) {
            EXPECT_LT(std::remainder(angle - previous, 2 * M_PI), 0.0) << j;  // clockwise
        }
        previous = angle;
    }
    EXPECT_EQ(iblock, 5);
}

// A card refused by the level's own message of an option after its REGION= keeps the region it
// defines, current for the cards after it (the level's rule); one refused in the reader's own
// words (a value more, a word no option is, an integer beyond 32 bits) does nothing at all.
TEST_F(NodeCommands, ARefusedCardKeepsItsRegionOnlyForThePartsRefusals) {
    struct Case {
        const char* card;
        const char* message;
        bool kept;
    };
    const Case cases[] = {
        {"REGION=WING,POINT=4", "*** OPTION \"IJ\" MISSING ***", true},
        {"REGION=WING,POINT=4,IJ=1,1,A,3", "*** I,J BOUNDS NOT FOUND ***", true},
        {"REGION=WING,POINT=9,IJ=1,1,3,3", "BAD NUMBER OF POINTS, MUST BE =4 OR =8", true},
        {"REGION=WING,IJ=1,1,3,3", "*** OPTION \"POINT\" MISSING ***", true},
        {"REGION=WING,POINT=4,IJ=1,1,3,3,CS,5", "Y0 = (NOTHING) IS NOT A NUMBER", true},
        {"REGION=WING,POINT=4,IJ=1,1,3,3,7", "IJ TAKES NOTHING MORE ON ITS CARD: 7", false},
        {"REGION=WING,POINT=4,IJ=1,1,3,3,CURV", "*** UNKNOWN NAME CURV ***", false},
        {"REGION=WING,POINT=4,IJ=1,1,3E9,3", "IMAX = 3E9 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", false},
        {"REGION=25,POINT=4", "** INVALID REGION NUMBER **", false},
        {"REGION=,POINT=4", "** EXPECTING NAME OR NUMBER AFTER \"REGION\" **", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        bostra::cregion();
        const auto r = grid(std::string(c.card) + "\n");
        EXPECT_TRUE(test::has(r.listing, std::string(c.message) + "\n")) << r.listing;
        EXPECT_EQ(cregio.NREG, c.kept ? 2 : 1);
        EXPECT_EQ(cregio.IREG, c.kept ? 2 : 1);
        if (c.kept) {
            EXPECT_EQ(cregio.REGNAM(2), rt::Text8("WING"));
        }
    }
    // The kept region is where the next card's nodes go.
    bostra::cregion();
    grid("REGION=WING,POINT=4\nPOINT=4,IJ=1,1,2,2\n0,0,1,0,1,1,0,1\n");
    EXPECT_EQ(cregio.IREG, 2);
    EXPECT_EQ(number(2, 2, 2), 4);
    EXPECT_EQ(number(2, 2, 1), 0);
}

// Lattice indices anywhere in the 32-bit integers: nothing overflows (the sanitizer build would
// say so) and nothing runs away. A card whose nodes the store cannot hold is refused before a
// node is made; a line whose next end lies past the integers has no such node.
TEST_F(NodeCommands, IndicesNearTheEndsOfTheIntegersNeitherOverflowNorRunAway) {
    const std::string too_big = "*** TOO BIG: ROOM FOR";
    constexpr int kMax = 2147483647, kMin = -2147483647 - 1;
    // A block at the largest indices.
    auto r = grid("POINT=4,IJ=2147483645,2147483645,2147483647,2147483647\n0,0,2,0,2,2,0,2\n");
    EXPECT_EQ(ccon.NGNOD, 9) << r.listing;
    expect_at(kMax, kMax, 2, 2);
    expect_at(kMax - 2, kMax - 1, 0, 1);
    // Lines and blocks across the whole range: too big for the store.
    r = grid("POINT=4,IJ=-2147483648,1,2147483647,2\nPOINT=4,IJ=1,1,200,200\n");
    EXPECT_EQ(test::count_of(r.listing, too_big), 2) << r.listing;
    r = arc("POINT=2,IJ=1,-2147483648,1,2147483647\n");
    EXPECT_EQ(test::count_of(r.listing, too_big), 1) << r.listing;
    r = ellipse("IJ=-2147483648,1,2147483647,1,ANGLE=0,90,RADII=1,1\n");
    EXPECT_EQ(test::count_of(r.listing, too_big), 1) << r.listing;
    EXPECT_EQ(ccon.NGNOD, 9);
    EXPECT_EQ(bostra::cgeomtyp.ILINE, 0);
    // CONNECT: an interior of four billion positions; lines a whole range apart, whose second
    // lies past the integers (its position shown as the format shows one of four digits or
    // more); lines 0 apart, filled once.
    node(1, kMin, 0, 0);
    node(1, kMax, 0, 1);
    node(3, 1, 0, 0);
    node(3, 5, 0, 4);
    r = connect("IJ=1,-2147483648,1,2147483647\nIJ=3,1,3,5,NLINE=2147483647,INC=2147483647\n"
                "IJ=3,1,3,5,NLINE=2147483647,INC=0\n");
    EXPECT_TRUE(test::in_order(r.listing, {too_big, "** NODE(***,  5) REGION  1 DOES NOT EXIST\n"})) << r.listing;
    expect_at(3, 3, 0, 2);
    EXPECT_EQ(ccon.NGNOD, 16);
    // REFLECT: an image past the integers; an image that runs on into the block it reflects,
    // each new node the source of the next, until the store is full.
    r = reflect("IJ=2147483645,2147483645,2147483647,2147483647,SIDE=3\nIJ=3,1,2147483647,1,LINE=0,0,90,4,1,5,1\n");
    EXPECT_TRUE(test::in_order(r.listing, {"** THE IMAGE OF THE BLOCK LIES BEYOND THE INTEGERS **\n", too_big})) << r.listing;
    EXPECT_EQ(ccon.NGNOD, 16);
    // TIE: a target range of two billion positions stops at its first missing node.
    r = tie("IJ=3,1,3,5,TO,3,1,3,2147483647\n");
    EXPECT_TRUE(test::has(r.listing, "**  NODE DOES NOT EXIT **\n")) << r.listing;
    // POINT at the corners of the range.
    point_run("IJ=2147483647,-2147483648,XY,1,2\nIJ=-2147483648,2147483647,XY,3,4\n");
    expect_at(kMax, kMin, 1, 2);
    expect_at(kMin, kMax, 3, 4);
}

}  // namespace
