// bostra's GEOMETRY module as a user meets it at the terminal: the GEOMETRY and NODES levels,
// the POINT command with its frames and look-ups, refusals, the command log and replays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bostra_geometry_e2e {

namespace {

using test::has;
using test::in_order;

// The help halt that follows every error message, before the lines that explain it.
const std::string kHalt = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";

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
        "IJ=5,6,XY,1,2,XY,3,4\ngo\nIJ=5,6,XY,1,2,RT,3,4\ngo\n"
        "IJ=7,1,CS,10,0,90,XY,1,0\nIJ=7,1,INQUIRE\n"
        "END\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string count = "NUMBER OF NODES GENERATED :";
    // A card of two points places neither: it is refused (it printed a count of 0 and was
    // logged before the cards were read against their declarations).
    EXPECT_TRUE(in_order(r.out, {count + "   1\n", count + "   0\n", at("  3,  4", " 0.1500000E+01", " 0.2000000E+01"),
                                 count + "   0\n", at("  3,  4", "-0.1000000E+01", " 0.2500000E+01"),
                                 "** NO NODE AT IJ=(  5,  6)\n", "XY STANDS MORE THAN ONCE ON ITS CARD\n",
                                 "*** ONE POINT ONLY: XY AND RT BOTH STAND ON THE CARD ***\n",
                                 count + "   1\n",  // (1, 0) turned a quarter about (10, 0)
                                 at("  7,  1", " 0.1000000E+02", " 0.1000000E+01"), "TOTAL NUMBER OF NODES =    2\n"}))
        << r.out;
    EXPECT_EQ(test::read_file("decks/deck.err"), "** NO NODE AT IJ=(  5,  6)\nXY STANDS MORE THAN ONCE ON ITS CARD\n"
                                                 "*** ONE POINT ONLY: XY AND RT BOTH STAND ON THE CARD ***\n");
    // Every level logs its line and indents what it reads by 3; look-ups are not logged.
    EXPECT_EQ(log_file(),
              "STANDARD\nHEAT\n   GEOMETRY\n      NODES\n         POINT\n"
              "            IJ=3,4,XY,1.5,2\n            IJ=3,4,XY,1.5,2\n            IJ=3,4,XY,-1,2.5\n"
              "            IJ=7,1,CS,10,0,90,XY,1,0\n"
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
    EXPECT_TRUE(in_order(r.out, {"*** OPTION \"IJ\" MISSING ***\n" + kHalt + usage,
                                 "*** I,J BOUNDS NOT FOUND ***\n" + kHalt + usage, "EXTRA DECIMAL POINT IN FIELD   2\n" + kHalt,
                                 "** INVALID REGION NUMBER **\n" + kHalt + "NUMBER OF NODES GENERATED :   1\n",
                                 at("  1,  1", " 0.4000000E+01", " 0.4000000E+01")}))
        << r.out;
    EXPECT_EQ(test::count_of(r.out, "\n" + kHalt + usage), 2);
    EXPECT_EQ(test::count_of(r.out, "FAKE HELP..."), 4);
    EXPECT_TRUE(in_order(test::read_file("decks/deck.err"),
                         {"*** OPTION \"IJ\" MISSING ***\n", "*** I,J BOUNDS NOT FOUND ***\n", "EXTRA DECIMAL POINT",
                          "** INVALID REGION NUMBER **\n"}));
    EXPECT_EQ(log_file(),
              "STANDARD\nHEAT\n   GEOMETRY\n      NODES\n         POINT\n            IJ=1,1,REGION=WING,XY,4,4\n"
              "         END\n      END\n   END\nEND\nEND\n");
}

// A POINT card whose XY or RT list leaves a point incomplete defines nothing and is refused
// with the list's word, as TIE refuses a cut TO list: typed, with the help halt and the usage
// line; from a deck, with the card's line, and the run then ends with status 1. The refused
// card changes neither a node nor the frame (its CS), and is not logged; a card with no point
// at all (IJ alone) stays a card that generates nothing. A value after the point's two is a
// value more, said in the reader's words (it was "*** FORMAT ERROR AFTER "XY" ***" before the
// cards were read against their declarations).
TEST(BostraGeometry, APointCutShortIsRefusedWithItsList) {
    struct Case {
        const char* card;
        const char* list;  // the word the refusal names
        const char* words = nullptr;  // the refusal, when it is not the list's format error
    };
    const Case cases[] = {
        {"IJ=5,5,XY,2", "XY"},          {"IJ=5,5,XY", "XY"},       {"IJ=5,5,RT,2", "RT"},
        {"IJ=5,5,XY,1,2,3", "XY", "XY TAKES NOTHING MORE ON ITS CARD: 3"},
        {"IJ=5,5,XY,1,2,RT", "RT"},     {"IJ=5,5,XY,1,,2", "XY"},
        {"IJ=5,5,RT,1,INQUIRE", "RT"},  {"IJ=5,5,CS,10,10,XY,4", "XY"},
    };
    const int refused = static_cast<int>(std::size(cases));
    const std::string usage = "IJ=I,J,{{CS},X0,Y0,{A0}},{{PS},X0,YO,{CCW}}{{XY},XI,YI},{{RT},RI,T},{INQUIRE}\n";
    const auto message = [](const Case& c) {
        if (c.words) return std::string(c.words) + "\n";
        return "*** FORMAT ERROR AFTER \"" + std::string(c.list) + "\" ***\n";
    };
    std::string cards, typed, gos;
    for (const Case& c : cases) {
        cards += std::string(c.card) + "\n";
        typed += std::string(c.card) + "\ngo\n";
        gos += "go\n";
    }
    // The whole cards after them: IJ alone generates nothing; the node then placed at (0, 0)
    // has no CS origin from the refused card.
    const std::string after = "IJ=5,5\nIJ=5,5,XY,0,0\n";
    const std::string logged = "         POINT\n            IJ=5,5\n            IJ=5,5,XY,0,0\n         END\n";
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        {
            test::BostraDir dir;
            const auto r = test::run_program(p.exe, "1\nSTANDARD\nHEAT\nGEOMETRY\nNODES\nPOINT\nIJ=5,5,INQUIRE\ngo\n" + typed +
                                                        after + "IJ=5,5,INQUIRE\nEND\nEND\nEND\nEND\nEND\nEND\n");
            EXPECT_EQ(r.status, 0) << r.out;
            std::vector<std::string> expected{"** NO NODE AT IJ=(  5,  5)\n" + kHalt};
            for (const Case& c : cases) expected.push_back(message(c) + kHalt + usage);
            expected.push_back("NUMBER OF NODES GENERATED :   0\nNUMBER OF NODES GENERATED :   1\n" +
                               at("  5,  5", " 0.0000000E+00", " 0.0000000E+00"));
            EXPECT_TRUE(in_order(r.out, expected)) << r.out;
            EXPECT_EQ(test::count_of(r.out, "FAKE HELP..."), refused + 1);
            EXPECT_EQ(test::count_of(r.out, "NUMBER OF NODES GENERATED"), 2);
            EXPECT_TRUE(has(log_file(), "      NODES\n" + logged)) << log_file();
        }
        test::BostraDir dir;
        test::write_file("decks/c.com", "STANDARD\nHEAT\nGEOMETRY\nNODES\nPOINT\n" + cards + after + "END\nEND\nEND\nEND\nEND\nEND\n");
        const auto r = test::run_program(p.exe, "c\n" + gos);
        EXPECT_EQ(r.status, 1) << r.out;
        std::vector<std::string> expected;
        int line = 6;
        for (const Case& c : cases)
            expected.push_back(message(c) + " LINE " + std::to_string(line++) + " OF decks/c.com: " + c.card + "\n" + kHalt);
        EXPECT_TRUE(in_order(r.out, expected)) << r.out;
        EXPECT_EQ(test::count_of(r.out, "FAKE HELP..."), refused);
        EXPECT_TRUE(has(test::read_file("decks/c.out"), "      NODES\n" + logged)) << test::read_file("decks/c.out");
        EXPECT_EQ(test::count_of(test::read_file("decks/c.err"), "*** FORMAT ERROR AFTER"), refused - 1);
    }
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

const std::string kFormat = "FORMAT {XY},XI,YI, {RT},RI,TI, {IJ},I,J  ";
const std::string kGridUsage = "POINT={4,8},IJ=IMIN,JMIN,IMAX,JMAX,{{CS},X0,Y0,{A0}},{{PS},X0,YO,{CCW}}\n";

TEST(BostraGeometry, GridCountsItsNodesAndRefusesBadCardsAndLists) {
    test::BostraDir dir;
    const auto r = geometry(
        "NODES\nGRID\n"
        "IJ=1,1,3,3\ngo\n"
        "POINT=4,IJ=1,1,1,3\ngo\n"
        "POINT=8,IJ=1,1,3,3\n0,0,2,0,2,2,0,2,4,4\ngo\n0,0,2,0,2,2,0,2\n1,0,XY,2,1\ngo\n1,0,2,1,1,2,0,1\n"
        "POINT=4,IJ=2,1,4,3\n1,0,3,0,3,2,1,2\n"
        "END\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(r.out, {"*** OPTION \"POINT\" MISSING ***\n" + kHalt + kGridUsage,
                                 "** INVALID IMIN,JMIN,IMAX,JMAX  **\n" + kHalt + kGridUsage,
                                 "ONLY   5 POINTS HAS BEEN DEFINED\n" + kHalt + kFormat + "N=1,4\n",
                                 "ONLY   2 POINTS HAS BEEN DEFINED\n" + kHalt + kFormat + "N=5,8\n",
                                 "NUMBER OF NODES GENERATED :   9\n",
                                 "NUMBER OF NODES GENERATED :   3\n",  // (4, 1..3) are new
                                 "TOTAL NUMBER OF NODES =   12\n"}))
        << r.out;
    EXPECT_EQ(test::count_of(r.out, "FAKE HELP..."), 4);
    // Refused cards and lists are not logged; an 8-point card logs its corner list.
    EXPECT_TRUE(has(log_file(), "      NODES\n         GRID\n            POINT=8,IJ=1,1,3,3\n            0,0,2,0,2,2,0,2\n"
                                "            1,0,2,1,1,2,0,1\n            POINT=4,IJ=2,1,4,3\n            1,0,3,0,3,2,1,2\n"
                                "         END\n"))
        << log_file();
}

TEST(BostraGeometry, ConnectCountsTheNodesOfTheLinesItFills) {
    test::BostraDir dir;
    const std::string usage = "IJ=IMIN,JMIN,IMAX,JMAX,{N=N},{INC=I},{POLAR=X,Y}\n";
    const auto r = geometry(
        "NODES\nPOINT\nIJ=1,1,XY,0,0\nIJ=1,5,XY,0,4\nIJ=2,1,XY,1,0\nEND\n"
        "CONNECT\nIJ=1,1,1,5\nIJ=1,1,1,2\ngo\nIJ=1,5,1,1\nIJ=2,1,2,5\ngo\nIJ=1,1,2,2\ngo\nIJ=1,1,1,5,GEOPROG=Q\ngo\n"
        "END\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(r.out, {"NUMBER OF NODES GENERATED :   3\n",
                                 "** CAN NOT CONNECT TWO NEIGBOR POINTS\n" + kHalt + usage + "NUMBER OF NODES GENERATED :   0\n",
                                 "** NODE(  2,  5) REGION  1 DOES NOT EXIST\n" + kHalt + "**IJ DOES NOT DEFINE A LINE\n" +
                                     kHalt + usage,
                                 // A ratio that is no number refuses the card (it went on with a uniform
                                 // spacing before the cards were read against their declarations).
                                 " GEOMETRIC PROGRESSION COEFFICIENT UNREADABLE\n" + kHalt + "TOTAL NUMBER OF NODES =    6\n"}))
        << r.out;
    EXPECT_EQ(test::count_of(r.out, "FAKE HELP..."), 4);
    EXPECT_TRUE(has(log_file(), "         CONNECT\n            IJ=1,1,1,5\n            IJ=1,5,1,1\n         END\n"))
        << log_file();
}

TEST(BostraGeometry, ReflectAndTieReportTheirRefusals) {
    test::BostraDir dir;
    const std::string reflect_usage = "IJ=IMIN,JMIN,IMAX,JMAX,{FROM=REGNAME},{SIDE={1:4},{LINE=X,Y,A,IB,JB,IE,JE}}\n";
    const std::string tie_usage = "IJ=IMIN,JMIN,IMAX,JMAX,{REGION=REGNAME},TO,IMIT,JMIT,IMAT,JMAT,{FROM=REGNAME}\n";
    const auto r = geometry(
        "NODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,2,0,2,2,0,2\nEND\n"
        "REFLECT\nIJ=1,1,3,3,SIDE=2\nSIDE=2\ngo\nIJ=1,1,3,3,SIDE=X\ngo\nIJ=1,1,3,3,SIDE=7\ngo\nIJ=1,1,3,3\ngo\n"
        "IJ=1,1,3,3,LINE=0,0\ngo\nEND\n"
        "TIE\nIJ=1,1,1,3,TO,5,1,5,3\nIJ=1,1,1,3\ngo\nIJ=1,1,1,3,TO,5,1,5\ngo\nIJ=1,1,2,3,TO,5,1,5,3\ngo\n"
        "TO,5,1,5,3\ngo\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // Messages without a usage line are followed at once by the next card's message.
    EXPECT_TRUE(in_order(r.out, {"NUMBER OF NODES GENERATED :   6\n",
                                 "*** OPTION \"IJ\" MISSING ***\n" + kHalt + "** SIDE NUMBER UNREADABLE **\n" + kHalt +
                                     "** BAD SIDE NUMBER , MUST BE <1:4>\n" + kHalt + reflect_usage,
                                 "*** OPTION \"SIDE\" OR \"LINE\" IS MISSING ***\n" + kHalt + reflect_usage,
                                 "*** FORMAT ERROR AFTER \"LINE\" ***\n" + kHalt + reflect_usage,
                                 "TOTAL NUMBER OF NODES =   15\n", "*** OPTION \"TO\" IS MISSING ***\n" + kHalt + tie_usage,
                                 "*** FORMAT ERROR AFTER \"TO\" ***\n" + kHalt + tie_usage,
                                 "** SOURCE LINE MUST BE AT I OR J CONSTANT**\n" + kHalt + "*** OPTION \"IJ\" MISSING ***\n" +
                                     kHalt + tie_usage}))
        << r.out;
    EXPECT_EQ(test::count_of(r.out, "FAKE HELP..."), 9);
    // TIE prints no count, nor a total at its END.
    EXPECT_EQ(test::count_of(r.out, "TOTAL NUMBER OF NODES"), 2);
    EXPECT_EQ(test::count_of(r.out, "NUMBER OF NODES GENERATED"), 2);
    EXPECT_TRUE(has(log_file(), "         REFLECT\n            IJ=1,1,3,3,SIDE=2\n         END\n         TIE\n"
                                "            IJ=1,1,1,3,TO,5,1,5,3\n         END\n"))
        << log_file();
}

TEST(BostraGeometry, ArcAndEllipseReportTheirRefusals) {
    test::BostraDir dir;
    const std::string arc_usage = "POINT={1,N},IJ=IMIN,JMIN,IMAX,JMAX,{{CS},X0,Y0,{A0}},{{PS},X0,YO,{CCW}}\n";
    const std::string ellipse_usage = "IJ=IMIN,JMIN,IMAX,JMAX,ANGLE=AMIN,AMAX,RADII=RMIN,RMAX,{CENTER=XO,YO,A}\n";
    const auto r = geometry(
        "NODES\nPOINT\nIJ=9,9,XY,5,5\nEND\n"
        "ARC\nIJ=1,1,1,5\ngo\nPOINT=-1,IJ=1,1,1,5\ngo\n"
        "POINT=2,IJ=1,1,1,5,GEOPROG=X\ngo\nPOINT=2,IJ=1,1,1,5,FILE\ngo\n"
        "POINT=2,IJ=1,1,1,5\nIJ,9,9,IJ,8,8\ngo\ngo\nIJ,9,9,XY,0,0\n"
        "IJ=2,1,2,5,FILE=NOFILE,POINT=2\ngo\n0,0,1,1\n"
        "IJ=1,1,1,1,POINT=2\ngo\nEND\n"
        "ELLIPSE\nIJ=1,1,5,1,RADII=1,1\ngo\nIJ=1,1,5,1,ANGLE=0,X,RADII=1,1\ngo\nIJ=1,1,5,1,ANGLE=0,90\ngo\n"
        "IJ=1,1,5,1,ANGLE=0,90,RADII=1\ngo\nANGLE=0,90,RADII=1,1\ngo\nIJ=1,1,5,5,ANGLE=0,90,RADII=1,1\ngo\n"
        "IJ=1,1,5,1,ANGLE=0,90,RADII=1,1\nEND\nEND\n");
    // The point file that could not be read fails the run; the rest are refused answers.
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(in_order(r.out, {"*** OPTION \"POINT\" MISSING ***\n" + kHalt + arc_usage,
                                 "BAD NUMBER OF POINTS, MUST BE >=1\n" + kHalt + arc_usage,
                                 // A ratio or a file name that is no value of its kind refuses its card
                                 // (the card went on without them before the cards were read against
                                 // their declarations).
                                 " GEOMETRIC PROGRESSION COEFFICIENT UNREADABLE\n" + kHalt + " FILE NAME UNREADABLE\n" + kHalt,
                                 "** UNABLE TO FIND IJ COORDINATES **\n" + kHalt,
                                 "ONLY   1 POINTS HAS BEEN DEFINED\n" + kHalt + kFormat + "N=1,4\n",
                                 "NUMBER OF NODES GENERATED :   5\n", " ERROR READING FILE data/nofile: No such file or directory\n" + kHalt,
                                 "NUMBER OF NODES GENERATED :   5\n",
                                 "** INVALID IMIN,JMIN,IMAX,JMAX  **\n" + kHalt + "**NO POINTS HAVE BEEN GENERATED **\n",
                                 "TOTAL NUMBER OF NODES =   11\n",
                                 "*** OPTION \"ANGLE\" MISSING ***\n" + kHalt + ellipse_usage,
                                 "*** ANGLE BOUNDS NOT FOUND ***\n" + kHalt + "*** OPTION \"RADII\" MISSING ***\n" + kHalt +
                                     ellipse_usage,
                                 "*** ELLIPS RADII NOT FOUND ***\n" + kHalt + "*** OPTION \"IJ\" MISSING ***\n" + kHalt +
                                     ellipse_usage,
                                 "** IJ DOES NOT DEFINE A LINE **\n" + kHalt + ellipse_usage,
                                 "NUMBER OF NODES GENERATED :   3\n", "TOTAL NUMBER OF NODES =   14\n"}))
        << r.out;
    EXPECT_EQ(test::count_of(r.out, "FAKE HELP..."), 14);
    EXPECT_TRUE(has(log_file(), "         ARC\n            POINT=2,IJ=1,1,1,5\n            IJ,9,9,XY,0,0\n"
                                "            IJ=2,1,2,5,FILE=NOFILE,POINT=2\n            0,0,1,1\n         END\n"
                                "         ELLIPSE\n            IJ=1,1,5,1,ANGLE=0,90,RADII=1,1\n         END\n"))
        << log_file();
}

TEST(BostraGeometry, AGridFileThatCannotBeReadIsReported) {
    test::BostraDir dir;
    const auto r = geometry("NODES\nPOINT\nIJ=1,1,XY,0,0\nEND\nEND\nFILE=GRID1\ngo\nFILE\ngo\n");
    // The grid file does not exist: the run goes on and ends with status 1.
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r.out, " GRID FILE NAME UNREADABLE\n** CANNOT OPEN data/grid1: No such file or directory\n" + kHalt))
        << r.out;
    // FILE without a name reads no file either, and says so.
    EXPECT_TRUE(has(r.out, " GRID FILE NAME UNREADABLE\n** NO FILE NAME: FILE=NAME READS data/name\n" + kHalt)) << r.out;
    EXPECT_EQ(test::count_of(r.out, "GRID FILE NAME UNREADABLE"), 2);
}

}  // namespace

}  // namespace bostra_geometry_e2e
