// bostra's GEOMETRY module as a user meets it at the terminal: the GEOMETRY and NODES levels,
// the POINT command with its frames and look-ups, refusals, the command log and replays.
#include <gtest/gtest.h>

#include <string>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

namespace {

using test::has;
using test::in_order;

// The commands of a heat problem's GEOMETRY module typed at the terminal (project "deck"),
// ended by the closing lines CLOSE.
test::RunResult geometry(const std::string& typed, const std::string& close = "END\nEND\nEND\nEND\n") {
    return test::run_program(test::bostra_exe(), "1\nSTANDARD\nHEAT\nGEOMETRY\n" + typed + close);
}

std::string log_file() { return test::read_file("decks/deck.out"); }

// The INQUIRE line of node (I, J) at X, Y as the level prints it.
std::string at(const std::string& ij, const std::string& x, const std::string& y) {
    return "(" + ij + ")    X=" + x + " Y=" + y + "\n";
}

TEST(BostraGeometry, PointDefinesMovesAndInquiresNodes) {
    test::BostraDir dir;
    const auto r = geometry(
        "NODES\nPOINT\n"
        "IJ=3,4,XY,1.5,2\nIJ=3,4,XY,1.5,2\nIJ=3,4,INQUIRE\n"
        "IJ=3,4,XY,-1,2.5\nIJ=3,4,INQUIRE\n"
        "IJ=5,6,INQUIRE\ngo\n"
        "IJ=5,6,XY,1,2,XY,3,4\n"
        "IJ=7,1,CS,10,0,90,XY,1,0\nIJ=7,1,INQUIRE\n"
        "END\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string count = "NUMBER OF NODES GENERATED :";
    EXPECT_TRUE(in_order(r.out, {count + "   1\n", count + "   0\n", at("  3,  4", " 0.1500000E+01", " 0.2000000E+01"),
                                 count + "   0\n", at("  3,  4", "-0.1000000E+01", " 0.2500000E+01"),
                                 "** NO NODE AT IJ=(  5,  6)\n",
                                 count + "   0\n",  // two points define nothing
                                 count + "   1\n",  // (1, 0) turned a quarter about (10, 0)
                                 at("  7,  1", " 0.1000000E+02", " 0.1000000E+01"), "TOTAL NUMBER OF NODES =    2\n"}));
    EXPECT_EQ(test::read_file("decks/deck.err"), "** NO NODE AT IJ=(  5,  6)\n");
    // Every level logs its line and indents what it reads by 3; look-ups are not logged.
    EXPECT_EQ(log_file(),
              "STANDARD\nHEAT\n   GEOMETRY\n      NODES\n         POINT\n"
              "            IJ=3,4,XY,1.5,2\n            IJ=3,4,XY,1.5,2\n            IJ=3,4,XY,-1,2.5\n"
              "            IJ=5,6,XY,1,2,XY,3,4\n            IJ=7,1,CS,10,0,90,XY,1,0\n"
              "         END\n      END\n   END\nEND\nEND\n");
}

TEST(BostraGeometry, TheFramesOfPointStayForItsLevelOnly) {
    test::BostraDir dir;
    const auto r = geometry(
        "NODES\nPOINT\n"
        "IJ=1,1,CS,10,5,XY,0,0\nIJ=2,1,XY,1,1\n"       // the origin stays for later cards
        "IJ=3,1,PS,0,0,CW,RT,2,30\nIJ=4,1,PS,0,0,RT,2,30\n"  // PS without CW turns counter-clockwise
        "IJ=1,1,INQUIRE\nIJ=2,1,INQUIRE\nIJ=3,1,INQUIRE\nIJ=4,1,INQUIRE\n"
        "END\nPOINT\nIJ=5,1,XY,0,0\nIJ=5,1,INQUIRE\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(r.out, {at("  1,  1", " 0.1000000E+02", " 0.5000000E+01"),
                                 at("  2,  1", " 0.1100000E+02", " 0.6000000E+01"),
                                 at("  3,  1", " 0.1732051E+01", "-0.1000000E+01"),
                                 at("  4,  1", " 0.1732051E+01", " 0.1000000E+01"),
                                 at("  5,  1", " 0.0000000E+00", " 0.0000000E+00")}))
        << r.out;
}

TEST(BostraGeometry, RefusedCardsGetTheirMessagesAndAreNotLogged) {
    test::BostraDir dir;
    const std::string usage = "IJ=I,J,{{CS},X0,Y0,{A0}},{{PS},X0,YO,{CCW}}{{XY},XI,YI},{{RT},RI,T},{INQUIRE}\n";
    const auto r = geometry(
        "NODES\nPOINT\n"
        "XY,1,2\ngo\n"              // no IJ
        "IJ=A,1,XY,1,2\ngo\n"       // IJ without its numbers
        "XY,1..5\ngo\n"             // the reader's error only
        "IJ=1,1,REGION=25,XY,0,0\ngo\n"
        "IJ=1,1,REGION=WING,XY,4,4\nIJ=1,1,INQUIRE\n"
        "END\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(r.out, {"*** OPTION \"IJ\" MISSING ***\n" + usage, "*** I,J BOUNDS NOT FOUND ***\n" + usage,
                                 "EXTRA DECIMAL POINT", "** INVALID REGION NUMBER **\n",
                                 "NUMBER OF NODES GENERATED :   1\n", at("  1,  1", " 0.4000000E+01", " 0.4000000E+01")}))
        << r.out;
    EXPECT_EQ(test::count_of(r.out, "\n" + usage), 2);
    EXPECT_TRUE(in_order(test::read_file("decks/deck.err"),
                         {"*** OPTION \"IJ\" MISSING ***\n", "*** I,J BOUNDS NOT FOUND ***\n", "EXTRA DECIMAL POINT",
                          "** INVALID REGION NUMBER **\n"}));
    EXPECT_EQ(log_file(),
              "STANDARD\nHEAT\n   GEOMETRY\n      NODES\n         POINT\n            IJ=1,1,REGION=WING,XY,4,4\n"
              "         END\n      END\n   END\nEND\nEND\n");
}

TEST(BostraGeometry, TheLevelsListTheirOptionsForAnUnknownLine) {
    test::BostraDir dir;
    const auto r = geometry("FOO\nNODES\nBAR\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string geometry_list =
        "CURRENT OPTIONS ARE:\n \n   NODES      GENERATE A BLOCK OF NODES\n   ELEMENT    GENERATE A BLOCK OF ELEMENTS\n"
        "   PLOT       PLOT EXISTING GRID\n   BOUNDARY   DEFINE BOUNDARY NUMBERS\n"
        "   MESH       ADAPT MESH AND DUMP DATA\n";
    const std::string nodes_list =
        "VALID OPTIONS ARE\n \n POINT    GENERATES A POINT\n ARC          \"     POINTS ON AN ARC\n"
        " ELLIPS       \"       \"     \" ELLIPS\n GRID         \"       \"     \" A GRID\n"
        " CONNECT  CONNECTS    \"    IN REGION\n REFLECT  REFLECTS    \"     \"    \"\n"
        " TIE      TIES POINTS IN A REGION\n PLOT     PLOTS EXISTING MODES\n END   EXIT NODE GENERATION\n";
    EXPECT_TRUE(in_order(r.out, {geometry_list, geometry_list, nodes_list})) << r.out;
    EXPECT_EQ(test::count_of(r.out, nodes_list), 1);
    EXPECT_EQ(log_file(), "STANDARD\nHEAT\n   GEOMETRY\n      NODES\n      END\n   END\nEND\nEND\n");
}

TEST(BostraGeometry, AReplayLeavesEveryLevelAtOnce) {
    test::BostraDir dir;
    // H,2 in POINT replays STANDARD and HEAT from the main menu; the terminal then ends the
    // module, the problem menu and the session.
    const auto r = test::run_program(test::bostra_exe(), "1\nSTANDARD\nHEAT\nGEOMETRY\nNODES\nPOINT\nH,2\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, " QORN END OF SESSION")) << r.out;
    EXPECT_FALSE(has(r.out, "TOTAL NUMBER OF NODES")) << r.out;
}

TEST(BostraGeometry, EndOfInputInsideANodeCommandEndsTheRun) {
    test::BostraDir dir;
    const auto r = geometry("NODES\nPOINT\nIJ=1,1,XY,0,0\n", "");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.out, "END OF TERMINAL INPUT")) << r.out;
}

TEST(BostraGeometry, NotBuiltStepsSaySoAndPlotsAreNotBuiltYet) {
    test::BostraDir dir;
    const auto r = geometry("NODES\nPOINT\nIJ=1,1,XY,0,0\nEND\nARC\nPLOT\nEND\nELEMENT\nFILE=GRID1\nFILE\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(r.out, {" ARC: THIS NODE COMMAND IS NOT BUILT YET\n", " GRAPHN: PLOTTING IS NOT BUILT YET\n",
                                 " ELEMENT: ELEMENT GENERATION IS NOT BUILT YET\n",
                                 " FILE: READING A GRID FILE IS NOT BUILT YET\n"}))
        << r.out;
    EXPECT_EQ(test::count_of(r.out, "READING A GRID FILE"), 1);  // FILE without a name is ignored
}

}  // namespace
