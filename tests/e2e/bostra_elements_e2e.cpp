// bostra's GEOMETRY module, ELEMENT and SETS: the element blocks and sets a user defines at
// the terminal, the counts shown, the command log, and every refusal with its reminder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/x_session.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bostra_elements_e2e {

namespace {

using test::has;
using test::in_order;

// Nodes of two regions: ONE, a 5 x 4 lattice over [0,4] x [0,3]; WING, a 3 x 3 lattice whose
// corners run clockwise. WING stays the current region.
const std::string kNodes =
    "NODES\nGRID\nPOINT=4,IJ=1,1,5,4\n0,0,4,0,4,3,0,3\nPOINT=4,IJ=1,1,3,3,REGION=WING\n10,0,10,2,12,2,12,0\nEND\nEND\n";

// A GEOMETRY session at the terminal: the nodes, then TYPED, then the closing lines.
test::RunResult session(const std::string& typed) {
    return test::run_program(test::bostra_exe(), "1\nSTANDARD\nHEAT\nGEOMETRY\n" + kNodes + typed + "END\nEND\nEND\nEND\n");
}

// An error (kind 2) as the terminal shows it: the message, the help and its halt, then what
// follows it.
std::string error(const std::string& text, const std::string& then = "") {
    return text + "\nFAKE HELP...\n HELP - type go to continue, anything else ends the run\n" + then;
}

std::string log_file() { return test::read_file("decks/deck.out"); }

TEST(BostraElements, ElementCardRefusals) {
    const std::string format = " FORMAT  \"LINEAR\",IMIN,JMIN,{STEP=ISTEP,JSTEP}\n";
    struct Case {
        std::string card;
        std::vector<std::string> errors;  // the kind-2 lines
        std::string shown;                // the terminal's lines from the first error on
    };
    const Case cases[] = {
        {"ILOOP", {"*** NO INDICE AFTER ILOOP"}, error("*** NO INDICE AFTER ILOOP", "*** FORMAT  ILOOP=N\n")},
        {"JLOOP,X", {"*** NO INDICE AFTER JLOOP"}, error("*** NO INDICE AFTER JLOOP", "*** FORMAT  JLOOP=N\n")},
        {"TRIANGLE,1,1", {"*** ELEMENTS ARE \"LINEAR\" OR \"QUADR\"ATIC"},
         error("*** ELEMENTS ARE \"LINEAR\" OR \"QUADR\"ATIC", format)},
        {"LINEAR,1", {" IMIN,JMIN NOT DEFINED"}, error(" IMIN,JMIN NOT DEFINED", format)},
        {"QUADR,1,1,STEP,2", {" ISTEP AND JSTEP ARE NOT DEFINED AFTER \"STEP\""},
         error(" ISTEP AND JSTEP ARE NOT DEFINED AFTER \"STEP\"", format)},
        {"QUADR,101,1", {"ERROR IMIN OR JMIN OUT OF BOUNDS :  101   1"}, error("ERROR IMIN OR JMIN OUT OF BOUNDS :  101   1", format)},
        {"QUADR,1,1,STEP=3,2", {"***ERROR IMPROPER ISTEP OR JSTEP ****"}, error("***ERROR IMPROPER ISTEP OR JSTEP ****", format)},
        {"LINEAR,1,1,STEP=1,0", {"***ERROR IMPROPER ISTEP OR JSTEP ****"}, error("***ERROR IMPROPER ISTEP OR JSTEP ****", format)},
        {"JLOOP=4\nLINEAR,1,1,REGION=1", {" I,J NODE NUMBER NOT SPECIFIED :   2   5"},
         error(" I,J NODE NUMBER NOT SPECIFIED :   2   5", "*** WARNING *** ILOOP,JLOOP MAY BE NOT CLOSED\n")},
        {"LINEAR,1,1,REGION=WING",
         {"** ELEMENTS DEFINED WITH CLOCKWISE NODE NUMBERING", "** DO HISTORY AND REDEFINE REGION#  2 ALIAS: WING"},
         error("** ELEMENTS DEFINED WITH CLOCKWISE NODE NUMBERING", error("** DO HISTORY AND REDEFINE REGION#  2 ALIAS: WING"))},
        {"LINEAR,1,1,REGION=TAIL", {"** UNKNOWN REGION **"}, error("** UNKNOWN REGION **", "TOTAL NUMBER OF ELEMENTS DEFINED")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        test::BostraDir dir;
        std::string gos;
        for (std::size_t k = 0; k < c.errors.size(); ++k) gos += "go\n";
        const auto r = session("ELEMENT\n" + c.card + "\n" + gos + "END\n");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r.out, c.shown)) << r.out;
        std::string listing;
        for (const std::string& e : c.errors) listing += e + "\n";
        EXPECT_EQ(test::read_file("decks/deck.err"), listing);
        EXPECT_EQ(test::count_of(r.out, "FAKE HELP"), static_cast<int>(c.errors.size()));
        EXPECT_TRUE(has(r.out, "TOTAL NUMBER OF ELEMENTS DEFINED =    0\n")) << r.out;
        EXPECT_FALSE(has(log_file(), "LINEAR") || has(log_file(), "QUADR")) << log_file();
    }
}

TEST(BostraElements, BlocksOverTwoRegionsAndTheirCounts) {
    test::BostraDir dir;
    const auto r = session(
        "ELEMENT\nILOOP=4\nJLOOP=3\nLINEAR,1,1,REGION=1\nENDLOOPS\n"
        "REGION=WING\ngo\n"  // selects WING, then is no element card
        "ILOOP=-1\nQUADR,1,3,STEP=2,-2\nIENDLOOP\nEND\n"
        "ELEMENT\nLINEAR,4,3,REGION=1\nIENDLOOP\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(r.out, {"NUMBER OF ELEMENTS GENERATED =   12\n",
                                 error("*** ELEMENTS ARE \"LINEAR\" OR \"QUADR\"ATIC"),
                                 "NUMBER OF ELEMENTS GENERATED =   13\n", "TOTAL NUMBER OF ELEMENTS DEFINED =   13\n",
                                 "NUMBER OF ELEMENTS GENERATED =    1\n",
                                 "*** WARNING *** ILOOP,JLOOP MAY BE NOT CLOSED\nTOTAL NUMBER OF ELEMENTS DEFINED =   14\n"}))
        << r.out;
    EXPECT_EQ(test::count_of(r.out, "MAY BE NOT CLOSED"), 1);
    EXPECT_TRUE(has(log_file(), "      ELEMENT\n         ILOOP=4\n            JLOOP=3\n               LINEAR,1,1,REGION=1\n"
                                "         ENDLOOPS\n         ILOOP=-1\n            QUADR,1,3,STEP=2,-2\n"
                                "         IENDLOOP\n      END\n"
                                "      ELEMENT\n         LINEAR,4,3,REGION=1\n      IENDLOOP\n      END\n"))
        << log_file();
}

TEST(BostraElements, SetsAndProfilesRefuseBadCardsWithTheirReminders) {
    const std::string set_format = "*** FORMAT  ADD,I,{LOOP=L},(STEP=S}\n";
    const std::string profile_format = "*** FORMAT  ADD,I,SIDE=J,{LOOP=L},(STEP=S}\n";
    struct Case {
        std::string cards, error, then;
    };
    const Case cases[] = {
        {"PROFILE=P\nADD,1,SIDE", " J  IS NOT DEFINED AFTER \"SIDE\"", profile_format},
        {"PROFILE=P\nADD,1", "** SIDE OPTION MISSING", profile_format},
        {"ELSET=A\nADD,1,LOOP", "*** NO INDICE AFTER LOOP", set_format},
        {"ELSET=A\nADD,1,STEP", " S  IS NOT DEFINED AFTER \"STEP\"", set_format},
        {"ELSET=A\nADD,5", "*** STARTING ELEMENT NON EXISTENT", set_format},
        {"ELSET=A\nADD", "*** STARTING ELEMENT NOT DEFINED", set_format},
        {"PROFILE=P\nADD,SIDE=1", "*** STARTING ELEMENT NOT DEFINED", profile_format + set_format},
        {"ELSET=A\nADD,2,LOOP=2,STEP=3", "** ELEMENT   5 NONEXISTENT", set_format},
        {"ELSET=25", "** INVALID SET NUMBER **", ""},
        {"ELSET", "** EXPECTING NAME OR NUMBER AFTER \"SET\"  **", ""},
        {"PROFILE=21", "** INVALID PROFILE  NUMBER **", ""},
        {"PROFILE", "** EXPECTING NAME OR NUMBER AFTER \"PROFILE\"**", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        test::BostraDir dir;
        const auto r = session("ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1,REGION=1\nENDLOOPS\nEND\nSETS\n" + c.cards + "\ngo\nEND\n");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r.out, error(c.error, c.then))) << r.out;
        EXPECT_EQ(test::read_file("decks/deck.err"), c.error + "\n");
        EXPECT_EQ(test::count_of(r.out, "FAKE HELP"), 1);
        EXPECT_EQ(test::count_of(r.out, "*** FORMAT  ADD"), test::count_of(c.then, "*** FORMAT  ADD"));
    }
}

TEST(BostraElements, SetsAreLoggedAndNeedElements) {
    test::BostraDir dir;
    const auto r = test::run_program(
        test::bostra_exe(), "1\nSTANDARD\nHEAT\nGEOMETRY\nSETS\ngo\n" + kNodes +
                                "ELEMENT\nILOOP=3\nLINEAR,1,1,REGION=1\nEND\nSETS\nELSET=WALL\nADD,1,LOOP=3\nPROFILE=TOP\n"
                                "ADD,3,SIDE=2\nCOUNT,9,SIDE=1\ngo\nEND\nEND\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(r.out, {error("*** CANNOT DEFINE SETS UNTIL ELEMENTS ARE DEFINED", "***\n"),
                                 error("*** STARTING ELEMENT NON EXISTENT")}))
        << r.out;
    EXPECT_TRUE(has(log_file(), "      SETS\n         ELSET=WALL\n         ADD,1,LOOP=3\n         PROFILE=TOP\n"
                                "         ADD,3,SIDE=2\n      END\n   END\n"))
        << log_file();
}

}  // namespace

namespace {

TEST(BostraBoundary, TwoRegionsAreClosedIntoOneMeshOnceEverySideHasABoundary) {
    test::BostraDir dir;
    // The BOUNDARY level typed at the terminal draws the grid on the screen.
    const auto r = test::run_program_on_x(
        test::bostra_exe(),
        "1\nSTANDARD\nHEAT\nGEOMETRY\nBOUNDARY\ngo\ngo\n"
        "NODES\nGRID\nPOINT=4,IJ=1,1,3,2\n0,0,2,0,2,1,0,1\nPOINT=4,IJ=1,1,3,2,REGION=2\n2,0,4,0,4,1,2,1\nEND\nEND\n"
        "ELEMENT\nILOOP=2\nLINEAR,1,1,REGION=1\nLINEAR,1,1,REGION=2\nIENDLOOP\nEND\n"
        "BOUNDARY\nBOUNDARY=WALL\nREGION=1\nIJ=1,1,3,1\nIJ=1,1,1,2\nIJ=1,2,3,2\nREGION=2\nIJ=3,1,1,1\nIJ=1,2,3,2\n"
        "FOO\ngo\nEND\ngo\nIJ=3,1,3,2\nEND\nBOUNDARY\ngo\nEND\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(
        r.out, {error("***CANNOT DEFINE BOUNDARIES UNTIL ELEMENTS ARE DEFINED"),
                " BOUNDARY WALL IS NUMBER  1\n",
                error("*** OPTION \"IJ\" IS MISSING ***", " FORMAT  {BOUNDARY=N},IJ=IMIN,JMIN,IMAX,JMAX\n"),
                // The nodes of the common edge are merged at each END.
                " MATCHING NODE NUMBERS : ", " MATCHING NODE NUMBERS : ",
                " ELEMENT 3 NODE NUMBERS ADJUSTED\n",
                // The side's face and line come with the message, before the halt.
                error("*** BOUNDARY NOT DEFINED FOR ELEMENT #  4\n FACE=  2 I CONSTANT LINE=  3 REGION=  2"),
                " MATCHING NODE NUMBERS : ", " MATCHING NODE NUMBERS : ",
                error("*** BOUNDARIES ARE ALREADY DEFINED")}))
        << r.out;
    EXPECT_EQ(test::count_of(r.out, "MATCHING NODE NUMBERS"), 4);
    EXPECT_EQ(test::count_of(r.out, "BOUNDARY NOT DEFINED"), 1);
    EXPECT_TRUE(has(log_file(), "      BOUNDARY\n         BOUNDARY=WALL\n         REGION=1\n         IJ=1,1,3,1\n"
                                "         IJ=1,1,1,2\n         IJ=1,2,3,2\n         REGION=2\n         IJ=3,1,1,1\n"
                                "         IJ=1,2,3,2\n         IJ=3,1,3,2\n      END\n"))
        << log_file();
}

// A side without a boundary line at BOUNDARY's END: each undefined side is one error and one
// halt, and its face and lattice line come with the message, before the halt, whether the
// cards come from the terminal or from a deck, in bostra and in quenby; the listing holds both
// lines. The missing line given after the halts lets the next END close the mesh; a deck whose
// END was refused ends with status 1 all the same.
TEST(BostraBoundary, AMissingLineNamesEachSideWithItsFaceBeforeTheHalt) {
    // Region 1: a 5 x 4 lattice over [0,4] x [0,3], 4 x 3 elements numbered along j first;
    // region 2: a 3 x 2 lattice over [4,6] x [0,1] beside it, elements 13 and 14.
    const std::string nodes =
        "NODES\nGRID\nPOINT=4,IJ=1,1,5,4\n0,0,4,0,4,3,0,3\nPOINT=4,IJ=1,1,3,2,REGION=2\n4,0,6,0,6,1,4,1\nEND\nEND\n"
        "ELEMENT\nILOOP=4\nJLOOP=3\nLINEAR,1,1,REGION=1\nENDLOOPS\nILOOP=2\nLINEAR,1,1,REGION=2\nIENDLOOP\nEND\n";
    // The boundary lines: region 1's bottom, top, left and right (above region 2), region 2's
    // bottom, top and right.
    const std::string lines[] = {"IJ=1,1,5,1\n", "IJ=1,4,5,4\n", "IJ=1,1,1,4\n", "IJ=5,2,5,4\n",
                                 "IJ=1,1,3,1\n", "IJ=1,2,3,2\n", "IJ=3,1,3,2\n"};
    auto region = [](int k) { return std::string(k < 4 ? "REGION=1\n" : "REGION=2\n"); };
    struct Case {
        int missing;                        // the line left out
        std::vector<std::string> elements;  // the elements reported, in order
        std::string place;                  // the line shown with each
        bool typed;                         // also typed at the terminal (a run under X)
    };
    const Case cases[] = {
        {2, {"  1", "  2", "  3"}, " FACE=  4 I CONSTANT LINE=  1 REGION=  1", true},
        {0, {"  1", "  4", "  7", " 10"}, " FACE=  1 J CONSTANT LINE=  1 REGION=  1", false},
        {1, {"  3", "  6", "  9", " 12"}, " FACE=  3 J CONSTANT LINE=  4 REGION=  1", true},
        {6, {" 14"}, " FACE=  2 I CONSTANT LINE=  3 REGION=  2", false},
    };
    const std::string head = "*** BOUNDARY NOT DEFINED FOR ELEMENT #";
    for (const auto& exe : {test::bostra_exe(), test::quenby_exe()})
        for (const Case& c : cases)
            for (const bool deck : {false, true}) {
                if (!deck && !c.typed) continue;
                SCOPED_TRACE(exe + (deck ? ", deck" : ", terminal") + ", missing " + lines[c.missing]);
                test::BostraDir dir;
                std::string given;
                for (int k = 0; k < 7; ++k)
                    if (k != c.missing) given += region(k) + lines[k];
                const std::string start = "STANDARD\nHEAT\nGEOMETRY\n" + nodes + "BOUNDARY\nBOUNDARY=1\n" + given + "END\n";
                // The missing line after the refused END, then the END that closes the mesh.
                const std::string again = region(c.missing) + lines[c.missing] + "END\nEND\nEND\nEND\nEND\n";
                std::string gos;
                for (std::size_t k = 0; k < c.elements.size(); ++k) gos += "go\n";
                test::RunResult r;
                std::string listing;
                if (deck) {
                    // The deck's cards first; the halts read the terminal.
                    test::write_file("decks/gap.com", start + again);
                    r = test::run_program(exe, "gap\n" + gos, {}, 60);
                    listing = "decks/gap.err";
                } else {
                    // BOUNDARY typed at the terminal draws the grid: the run needs an X server.
                    r = test::run_program_on_x(exe, "1\n" + start + gos + again);
                    listing = "decks/deck.err";
                }
                ASSERT_NE(r.status, -2) << "no X server";
                // The refused END of a deck fails the run; typed, it is asked again.
                EXPECT_EQ(r.status, deck ? 1 : 0) << r.out;
                std::vector<std::string> shown;
                std::string listed;
                for (const std::string& e : c.elements) {
                    shown.push_back(error(head + e + "\n" + c.place));
                    listed += head + e + "\n" + c.place + "\n";
                }
                EXPECT_TRUE(in_order(r.out, shown)) << r.out;
                EXPECT_EQ(test::count_of(r.out, head), static_cast<int>(c.elements.size()));
                EXPECT_EQ(test::count_of(r.out, "FAKE HELP"), static_cast<int>(c.elements.size()));
                EXPECT_TRUE(has(test::read_file(listing), listed)) << test::read_file(listing);
            }
}

}  // namespace

}  // namespace bostra_elements_e2e
