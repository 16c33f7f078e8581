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
                error("*** BOUNDARY NOT DEFINED FOR ELEMENT #  4", " FACE=  2 I CONSTANT LINE=  3 REGION=  2\n"),
                " MATCHING NODE NUMBERS : ", " MATCHING NODE NUMBERS : ",
                error("*** BOUNDARIES ARE ALREADY DEFINED")}))
        << r.out;
    EXPECT_EQ(test::count_of(r.out, "MATCHING NODE NUMBERS"), 4);
    EXPECT_EQ(test::count_of(r.out, "BOUNDARY NOT DEFINED"), 1);
    EXPECT_TRUE(has(log_file(), "      BOUNDARY\n         BOUNDARY,WALL\n         REGION=1\n         IJ,1,1,3,1\n"
                                "         IJ,1,1,1,2\n         IJ,1,2,3,2\n         REGION=2\n         IJ,1,1,3,1\n"
                                "         IJ,1,2,3,2\n         IJ,3,1,3,2\n      END\n"))
        << log_file();
}

}  // namespace

}  // namespace bostra_elements_e2e
