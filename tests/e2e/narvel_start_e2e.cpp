// narvel's start-up and keyword loop run whole, with scripted files/debug and terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/text_search.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace narvel_start_e2e {

namespace fs = std::filesystem;

namespace {

// The geometry section of "files/input": the unit square as one straight rectangle.
const char* const kUnitSquare = R"(2 2             NDIM MANDIM
0               NRSURF
4               NRPOINT
1               point 1: label
2               curves at the point
1 4
0.0 0.0         coordinates
1               point 2
2
1 2
1.0 0.0
1               point 3
2
2 3
1.0 1.0
1               point 4
2
3 4
0.0 1.0
4               NRCURVE
1               curve 1: label (segment)
1 2             endpoints
1               figures along the curve
12              nicknames: rectangle 1
1               curve 2
2 3
1
12
1               curve 3
3 4
1
12
1               curve 4
4 1
1
12
0               NRTRIAN
1               NRRECTA
1               rectangle 1: label (straight)
1 2 3 4         edges
)";

// The mesh section (2 x 2 quadrilaterals of order 2, natural sides) and the material.
const char* const kMesh = R"(1000            MFRSOL
50 20 1 1       MAXNODS MAXELES MAXEQNS NREQNS
2 2 22          N1 N2 order
2222            boundary flags
12              order of figures
0.0 (1.0,0.0) (1.0,0.0)   material
)";

// A narvel working directory: "files/debug", and "files/input" holding the unit square's
// geometry and mesh section followed by INPUT.
struct NarvelDir : test::TempDir {
    NarvelDir(const std::string& debug, const std::string& input) {
        test::write_file("files/debug", debug);
        test::write_file("files/input", std::string(kUnitSquare) + kMesh + input);
        // Pictures are drawn on the raster, without a display.
        test::write_file("T4014", "");
    }
};

using test::in_order;

std::size_t count(const std::string& out, const std::string& t) {
    std::size_t n = 0;
    for (std::size_t p = out.find(t); p != std::string::npos; p = out.find(t, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(NarvelStart, ScriptedRunReachesTheKeywordLoopAndEnds) {
    // Side 1 a Dirichlet side: the problem menu comes with the mesh, and SOLVE can solve.
    NarvelDir dir("NRBREAKS=0\nEND\nIWS=0\n@\n", "0\n");
    std::string input = test::read_file("files/input");
    input.replace(input.find("2222            boundary flags"), 4, "2221");
    input.replace(input.find("1000            MFRSOL"), 4, "9000");
    // Room for the elements that ADAPT breaks.
    input.replace(input.find("50 20 1 1       MAXNODS"), 9, "500 100 1 1");
    test::write_file("files/input", input);
    auto r = test::run_program(test::narvel_exe(), "2.5\n7\nMESH\nsolve\nSOLVE\n\nTRIDIM\nREFINE\nADAPT\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(in_order(r.out, {"set NRBREAKS =? ", " NRBREAKS = 0", "list breakpoint names: LPRNAME = ?",
                                 "INTEGRATION CONSTANTS HAVE BEEN INITIATED !", "CONSISTENCY CHECK FOR GEOMETRY DATA PASSED!", "exinit: SET FREQUENCY OMEGA ", " exinit: OMEGA = 2.5",
                                 " HP2GEN: NRELES = 4", "S E L E C T   P R O B L E M:", "MORVIK: GENERATION OF INITIAL COARSE MESH...", "CALLING cnst1EM...",
                                 "morvik: generate infinite elements...", "DISPLAY MESH               :    MESH",
                                 " ***IN ROUTINE MESHDISP***", "   NUMBER OF ELEMENTS= 4", " BCELEM: 0 edges with jump of material constant(s)", " MAPC3D", " LEAVING MESH...",
                                 " DISPLAY ERROR, IWS=0/1 ?", " NRELES,IREF= 4 "}));
    // Both SOLVE cards solve.
    EXPECT_EQ(count(r.err, "COMPLETED PREFRONT"), 2u) << r.err;
    // NRBREAKS 0: no name is read (the refinement menu reads END, ADAPT its display answer,
    // the "@" card stays unread)
    // and no breakpoint stop is made.
    EXPECT_EQ(r.out.find("\n LPRNAME = "), std::string::npos);
    EXPECT_EQ(r.out.find("READING SWITCHED"), std::string::npos);
    EXPECT_EQ(r.out.find("SET BREAKPOINTS"), std::string::npos);
    EXPECT_EQ(count(r.out, "ADAPT                      :   ADAPT"), 7u);
    for (const char* f : {"files/output", "files/control"}) EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_FALSE(fs::exists("files/dump"));
}

TEST(NarvelStart, TransferTablesAreBuiltQuietlyAndTraceOnRequest) {
    {
        // Without breakpoints the tables are built without a word after "CALLING cnst1EM...".
        NarvelDir dir("NRBREAKS=0\n", "0\n");
        auto r = test::run_program(test::narvel_exe(), "1.0\nEND\n");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(in_order(r.out, {"CALLING cnst1EM...\nmorvik: generate infinite elements..."}));
        for (const char* t : {"cnst1em:", "cnst2em:", "TRANSFER TABLES", "IFLAG", "PIVOT", "WARNING"})
            EXPECT_EQ(r.out.find(t), std::string::npos) << t;
    }
    {
        // CNST2 switched on at the first stop: the routine registers it and traces the lower
        // and the left son; every stop is let go from "files/debug".
        std::string debug = "NRBREAKS=1\nLPRNAME=CNST2\nCNST2=1,G\n";
        for (int i = 0; i < 20; ++i) debug += "G\n";
        NarvelDir dir(debug, "0\n");
        auto r = test::run_program(test::narvel_exe(), "1.0\nEND\n");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(in_order(r.out, {"CALLING cnst1EM...", "INITIALIZE DBGPRINT  CNST2 1", "CNST2   :MAXP",
                                     "CNST2   :NORD", " BEFORE TRANSPOSING...", "CNST2   :ICL", " AFTER TRANSPOSING...",
                                     "CNST2   :R", "CNST2   :RRQHEM", " BEFORE TRANSPOSING...", "CNST2   :RRQVEM",
                                     "morvik: generate infinite elements..."}));
        EXPECT_EQ(count(r.out, "BEFORE TRANSPOSING..."), 2u);
    }
}

TEST(NarvelStart, BreakpointsOfTheStartUp) {
    // MAIN1 is switched on in the first stop; the start-up then stops at its two traces.
    NarvelDir dir("NRBREAKS=1\nLPRNAME=MAIN1\nMAIN1=1,G\nSTATUS,G\nG\n", "1\n4 3 2 1\n");
    auto r = test::run_program(test::narvel_exe(), "1.0\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(in_order(r.out, {"SET BREAKPOINTS", "MAIN    :NRBREAKS", "INITIALIZE DBGPRINT  MAIN1 1",
                                 "MAIN1   :NRBREAKS", " MAIN1    =    1", "exinit:",
                                 "MORVIK: GENERATION OF INITIAL COARSE MESH...", "INITIALIZE DBGPRINT  MAIN1 1",
                                 "MAIN1   :NRBREAKS", "CALLING cnst1EM...", "ORDER OF INITIAL ELEMENTS REDEFINED"}));
}

// Too many breakpoint names: a script cannot answer again, and the run ends there.
TEST(NarvelStart, TooManyBreakpointNamesEndAScript) {
    NarvelDir dir("NRBREAKS=21\nNRBREAKS=0\n", "0\n");
    auto r = test::run_program(test::narvel_exe(), "1\nEND\n");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(in_order(r.out, {" NRBREAKS = 21", "NRBREAKS TOO BIG: 21 (AT MOST 20)\n LINE 1 OF files/debug: NRBREAKS=21\n"
                                 " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"}))
        << r.out;
    EXPECT_EQ(r.out.find("exinit:"), std::string::npos) << r.out;
}

TEST(NarvelStart, EndsOfTheRun) {
    struct Case {
        const char* name;
        const char* debug;
        const char* input;
        const char* terminal;
        int status;
        const char* last;  // text the run ends with
    };
    const Case cases[] = {
        {"QUIT in the keyword loop", "NRBREAKS=0\n", "0\n", "1\nMESH\nQUIT\n", 0, "   NUMBER OF ELEMENTS= 4"},
        {"QUIT among the keyword answers", "QUIT\n", "0\n", "", 0, "set NRBREAKS =? "},
        {"terminal ends in the keyword loop", "NRBREAKS=0\n", "0\n", "1\nMESH\n",
         1, " *** END OF TERMINAL INPUT - RUN ENDED ***"},
        {"terminal ends before OMEGA", "NRBREAKS=0\n", "0\n", "", 1, "OMEGA"},
        {"files/debug ends before the answer", "", "0\n", "", 1, "files/debug"},
        {"no order flag in files/input", "NRBREAKS=0\n", "", "1\n", 1, "files/input"},
        {"order flag 1", "NRBREAKS=0\n", "1\n4 3\n2 1\n", "1\n", 0, "ORDER OF INITIAL ELEMENTS REDEFINED"},
        {"order list cut short", "NRBREAKS=0\n", "1\n4 3\n", "1\n", 1, "the order of the initial elements"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NarvelDir dir(c.debug, c.input);
        auto r = test::run_program(test::narvel_exe(), std::string(c.terminal) + (c.status == 0 ? "END\n" : ""));
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.out.find(c.last), std::string::npos) << r.out << r.err;
    }
}

TEST(NarvelStart, WithoutTheFilesFolderTheRunStops) {
    test::TempDir dir;
    auto r = test::run_program(test::narvel_exe(), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("files/debug"), std::string::npos) << r.out << r.err;
}

// Scripts and files the run cannot use: each is named with its fault and ends the run with
// status 1 (a missing file is not created); a card beyond column 80 is refused with its true
// last column and its line, and so is a card of more than 100 fields, whose halt reads nothing
// from a script: the script cannot answer again, and the run ends there.
TEST(NarvelStart, UnusableScriptsAndFiles) {
    std::string many_fields;  // 126 fields over six lines
    for (int l = 0; l < 5; ++l) {
        for (int f = 0; f < 25; ++f) many_fields += "A,";
        many_fields += "/\n";
    }
    many_fields += "A\n";
    struct Case {
        const char* name;
        std::string debug;
        const char* missing;  // a file removed before the run
        const char* terminal;
        int status;
        std::vector<std::string> texts;  // in this order on standard output
    };
    const Case cases[] = {
        {"no files/input", "NRBREAKS=0\n", "files/input", "1\n", 1,
         {" *** UNABLE TO OPEN FILE files/input: No such file or directory\n"}},
        {"no files/debug", "", "files/debug", "1\n", 1,
         {" *** UNABLE TO OPEN FILE files/debug: No such file or directory\n"}},
        {"NRBREAKS beyond the largest number", "NRBREAKS=-1E999\nNRBREAKS=0\n", nullptr, "1\n", 1,
         {"ffldin: ** THE NUMBER -1E999 CANNOT BE READ: BEYOND THE LARGEST NUMBER\n LINE 1 OF files/debug: NRBREAKS=-1E999\n",
          " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"}},
        {"NRBREAKS not a number", "NRBREAKS=ABC\n", nullptr, "1\n", 1,
         {"readi: NRBREAKS = ABC IS NOT A NUMBER\n", " LINE 1 OF files/debug: NRBREAKS=ABC\n"}},
        // A refused card of the script: its writer cannot answer again, the next card is not
        // read in its place.
        {"a card beyond column 80", "NRBREAKS=1" + std::string(100, ' ') + "X\nNRBREAKS=0\n", nullptr, "1\nEND\n", 1,
         {"ffldin: ** TOO MANY CHARACTERS ON THE LINE\nffldin: ** LIMIT=80   CURRENT NUMBER=111\n"
          " LINE 1 OF files/debug: NRBREAKS=1 ...\n *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"}},
        // Text after the '/' that continues a card would be lost unread.
        {"text after a continuing '/'", "NRBREAKS=0/ 5\n\n", nullptr, "1\n", 1,
         {"ffldin: ** '/' CONTINUES THE CARD ON THE NEXT LINE: NOTHING MAY FOLLOW IT ON ITS LINE: 5\n"
          " LINE 1 OF files/debug: NRBREAKS=0/ 5\n *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"}},
        // The halt reads nothing from a script: the terminal's lines are its own.
        {"more than 100 fields", many_fields + "NRBREAKS=0\n", nullptr, "GO\n1\nEND\n", 1,
         {"ffldin: ERROR !! MAXIMUM NUMBER OF FIELDS EXCEEDED !\n"
          "PAUSE - type go to continue, anything else ends the run\n LINES 1 TO ",
          " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NarvelDir dir(c.debug, "0\n");
        if (c.missing) fs::remove(c.missing);
        auto r = test::run_program(test::narvel_exe(), c.terminal);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_TRUE(in_order(r.out, c.texts)) << r.out;
        if (c.missing) {
            EXPECT_FALSE(fs::exists(c.missing));
        }
        EXPECT_EQ(r.out.find("PAUSE - type anything"), std::string::npos) << r.out;
    }
}

}  // namespace narvel_start_e2e
