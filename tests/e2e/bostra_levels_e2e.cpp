// The levels of bostra and quenby as docs/bostra.md lays them out for a new user: how many
// ENDs lead back to the main menu from each level, and which cards leave the levels that END
// does not; where the plots of the mesh generator take their options (LASER= among them); and
// what the help halt after SOLVE's refusal asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace bostra_levels_e2e {

namespace {

namespace fs = std::filesystem;

using test::count_of;
using test::has;

using test::Program;

const std::string kConfig =
    "MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n"
    "FLOW                                    compressible flow, four equations\n"
    "EQUATION=4,SYMMETRIC=2,COUPLE=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";

const std::string kHeat = "STANDARD\nHEAT\n";
const std::string kElasticity = "STANDARD\nELASTICITY\n";
const std::string kFlow = "CUSTOM\nFLOW\n";

// A square of 2 x 2 elements, every outer side open (boundary 1), built in its steps.
const std::string kNodes = "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,1,0,1,1,0,1\nEND\nEND\n";
const std::string kElements = "ELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nEND\n";
const std::string kBoundaryLines = "BOUNDARY\nBOUNDARY=1\nIJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\n";
const std::string kGenerated = kNodes + kElements + kBoundaryLines + "END\n";  // still in GEOMETRY
const std::string kMesh = kGenerated + "END\n";

// EXECUTE's questions of a fresh inviscid start, up to the post-processing menu; then the
// loop's cards of a block of one step.
const std::string kQuestions =
    "EXECUTE\nNRBREAKS=0\nIUNFOR=0\nPROBLEM=BOX\nREYNOLD=1E10\nRMACH=2\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\n"
    "ITIP=0\nLENBUF=10000\nIANS=0\nINIREF=0\nALPHA=1\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\n"
    "CFL=1\nNOPENAL=0\nEPSPENAL=0.001\n";
const std::string kBlock = "MAXTIME=1\nEPSCON=1E-6\nISOLVER=1\nGMRESEPS=1E-6\nIAVE=0\n";

std::string ends(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "END\n";
    return s;
}

// The deck's cards end at the main menu: the deck has run out there, once (its listing), and
// the END typed after TYPED ends the run; one END fewer in the deck would leave the typed END
// to a deeper level and the run would meet the end of the terminal's input, one more would end
// the run within the deck (no listing).
std::string expect_back_at_the_main_menu(const Program& p, const std::string& deck, const std::string& typed,
                                         int halts = 0, int status = 0) {
    test::write_file("decks/c.com", deck);
    const auto r = test::run_program(p.exe, "c\n" + typed + "END\n", {}, 60);
    EXPECT_EQ(r.status, status) << r.out;
    EXPECT_EQ(count_of(r.out, "+++++++++++++ END OF INPUT FILE ++++++++++++++"), 1) << r.out;
    EXPECT_FALSE(has(r.out, "END OF TERMINAL INPUT")) << r.out;
    EXPECT_EQ(count_of(r.out, "FAKE HELP..."), halts) << r.out;
    return r.out;
}

// A level: the cards that reach it from the start, the cards that lead back to the main menu
// from it, and what is typed at the terminal meanwhile (the answers of a halt or a pause).
struct Level {
    const char* what;
    std::string reach;
    std::string back;
    std::string typed = "";
    int halts = 0;  // help halts met on the way (a warning before a plot)
    // Run in quenby too: the levels of the flow run, where quenby's own routines (the
    // post-processing menu, the flow mesh menu) take the cards. The others are the same code.
    bool quenby = false;
    int status = 0;  // 1 where a card on the way fails the run (a SOLVE with nothing to solve)
};

void PrintTo(const Level& l, std::ostream* os) { *os << l.what; }

const std::vector<Level> kLevels = {
    {"the main menu", "", ""},
    {"STANDARD", "STANDARD\n", ends(1)},
    {"CUSTOM", "CUSTOM\n", ends(1)},
    {"the module menu of a standard problem", kHeat, ends(2)},
    {"the module menu of a customised problem", kFlow, ends(2)},
    {"GEOMETRY", kHeat + "GEOMETRY\n", ends(3)},
    {"NODES", kHeat + "GEOMETRY\nNODES\n", ends(4)},
    {"a node command", kHeat + "GEOMETRY\nNODES\nGRID\n", ends(5)},
    {"a node command's point list", kHeat + "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n", "0,0,1,0,1,1,0,1\n" + ends(5)},
    {"ELEMENT", kHeat + kNodes + "ELEMENT\n", ends(4)},
    {"SETS", kHeat + kNodes + kElements + "SETS\n", ends(4)},
    {"BOUNDARY", kHeat + kNodes + kElements + kBoundaryLines, ends(4)},
    {"GEOMETRY's MESH", kHeat + kGenerated + "MESH\n", ends(4)},
    {"BCONDS of a customised problem", kFlow + "BCONDS\n", ends(3)},
    {"BCONDS on a mesh, once its boundary has a KIND", kFlow + kMesh + "BCONDS\n", "KIND=1,BOUNDARY=1\n" + ends(3)},
    // One warning, each with its halt, for each of the four lines of boundary 1.
    {"BCONDS refuses END while a boundary has no KIND", kFlow + kMesh + "BCONDS\nEND\n", "KIND=1,BOUNDARY=1\n" + ends(3),
     "go\ngo\ngo\ngo\n", 4},
    {"SOLVE", kHeat + "SOLVE\n", ends(3)},
    // With no mesh the solve is refused, with its halt, and fails the run; the way back is the same.
    {"FRONTAL goes back to the module menu by itself", kHeat + "SOLVE\nFRONTAL\n", ends(2), "go\n", 1, false, 1},
    {"ITERATIVE's END goes back to the module menu", kHeat + "SOLVE\nITERATIVE\n", ends(3), "go\n", 1, false, 1},
    {"STORAGE", kHeat + "STORAGE\n", ends(3)},
    {"POST", kHeat + "POST\n", ends(3)},
    {"POST's MESH", kHeat + kMesh + "POST\nMESH\n", ends(4)},
    {"POST's SOLUTION", kHeat + kMesh + "POST\nSOLUTION\n", ends(4), "go\n", 1},
    {"a plot of SOLUTION", kHeat + kMesh + "POST\nSOLUTION\nTWODIM\n", ends(5), "go\n", 1},
    {"POST's STRESSES", kElasticity + kMesh + "POST\nSTRESSES\n", ends(4), "go\n", 1},
    {"a plot of STRESSES", kElasticity + kMesh + "POST\nSTRESSES\nTWODIM\n", ends(5), "go\n", 1},
    {"POST's DISPLAC", kElasticity + kMesh + "POST\nDISPLAC\n", ends(4), "go\n", 1},
    {"a pause (ADAPT) takes a line of the terminal", kHeat + "ADAPT\n", ends(2), "any line\n"},
    {"EVAL mode", kHeat + "%\n", "%\n" + ends(2)},
    {"DATABASE's project prompt", "DATABASE\n", ends(1)},
    {"the post-processing menu before the first block", kFlow + kMesh + kQuestions,
     "END\n" + kBlock + "END\nMAXTIME=0\n" + ends(2), "", 0, true},
    {"the flow mesh menu", kFlow + kMesh + kQuestions + "MESH\n", "END\nEND\n" + kBlock + "END\nMAXTIME=0\n" + ends(2), "", 0,
     true},
    {"the post-processing menu after a block", kFlow + kMesh + kQuestions + "END\n" + kBlock,
     "END\nMAXTIME=0\n" + ends(2), "", 0, true},
    {"SOLVE leaves the post-processing menu", kFlow + kMesh + kQuestions + "SOLVE\n" + kBlock,
     "SOLVE\nMAXTIME=0\n" + ends(2), "", 0, true},
    {"MORE ITERATIONS", kFlow + kMesh + kQuestions + "END\n" + kBlock + "END\n", "MAXTIME=0\n" + ends(2), "", 0, true},
};

}  // namespace

class BostraLevelsE2E : public ::testing::TestWithParam<Level> {};

// Each level's way back to the main menu, exactly.
TEST_P(BostraLevelsE2E, TheDocumentedCardsLeadBackToTheMainMenu) {
    const Level& l = GetParam();
    for (const Program& p : test::bostra_and_quenby()) {
        if (!l.quenby && std::string(p.name) == "quenby") continue;
        SCOPED_TRACE(p.name);
        test::BostraDir dir(kConfig);
        expect_back_at_the_main_menu(p, l.reach + l.back, l.typed, l.halts, l.status);
    }
}

// A "?" at any level halts once, from a deck or typed: the deck's next card (or the typed
// one) after the one go goes on as the level's, and the way back is the same. EVAL mode reads
// "?" as a query of its own; MORE ITERATIONS is a question, whose answer "?" is not.
TEST_P(BostraLevelsE2E, AQuestionMarkHaltsOnce) {
    const Level& l = GetParam();
    if (has(l.what, "EVAL") || has(l.what, "MORE ITERATIONS")) GTEST_SKIP() << "no menu";
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        {
            SCOPED_TRACE("from a deck");
            test::BostraDir dir(kConfig);
            expect_back_at_the_main_menu(p, l.reach + "?\n" + l.back, l.typed + "go\n", l.halts + 1, l.status);
        }
        // Typed, where no other answer is typed in between.
        if (!l.typed.empty()) continue;
        SCOPED_TRACE("typed");
        test::BostraDir dir(kConfig);
        const auto r = test::run_program(p.exe, "t\n" + l.reach + "?\ngo\n" + l.back + "END\n", {}, 60);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(count_of(r.out, "FAKE HELP..."), 1) << r.out;
        EXPECT_TRUE(has(r.out, " QORN END OF SESSION\n")) << r.out;
        EXPECT_FALSE(has(r.out, "END OF TERMINAL INPUT")) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BostraLevelsE2E, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<Level>& info) { return "level" + std::to_string(info.index); });

// GEOMETRY's and BOUNDARY's PLOT read the next line, without a prompt, as the plot's options,
// and take LASER= from there, not from the PLOT line; an END there is that line and leaves
// nothing. MESH's PLOT takes its options from its label line too; NODES' PLOT from its own line.
// A LASER= on a PLOT line that takes nothing from it is named as an unknown name with its line
// (an error: the help halt, answered go here, and the run ends with status 1). A level whose
// cards are read against their declarations refuses such a PLOT line whole: it draws nothing,
// and the line after it is a line of the level's own, which it does not take (GEOMETRY does not
// know NODE, BOUNDARY's card of NODE holds no IJ, MESH does not know ELEMENT or NO-LABEL). (The
// PLOT lines of GEOMETRY and BOUNDARY used to draw with the next line's options: their cards are
// now read against their declarations, as MESH's are.)
TEST(BostraLevels, PlotsOfTheMeshGeneratorTakeTheirOptionsWhereTheDocsSay) {
    struct Case {
        const char* what;
        std::string deck;         // ends at the main menu
        const char* written;      // the plot file written ("" none)
        const char* not_written;  // the name on the PLOT line when another line carries the options
        int halts;                // the errors named, each with its help halt
    };
    const std::string plot = "PLOT,LASER=PLOTLINE\nNODE,LASER=NEXTLINE\n";
    const Case cases[] = {
        {"GEOMETRY's PLOT", kHeat + kGenerated + plot + ends(3), "", "print/plotline", 2},
        {"BOUNDARY's PLOT", kHeat + kNodes + kElements + "BOUNDARY\n" + plot + kBoundaryLines.substr(9) + ends(4), "",
         "print/plotline", 2},
        {"GEOMETRY's PLOT with its options on the next line", kHeat + kGenerated + "PLOT\nNODE,LASER=NEXTLINE\n" + ends(3),
         "print/nextline", "", 0},
        {"BOUNDARY's PLOT with its options on the next line",
         kHeat + kNodes + kElements + "BOUNDARY\nPLOT\nNODE,LASER=NEXTLINE\n" + kBoundaryLines.substr(9) + ends(4),
         "print/nextline", "", 0},
        {"GEOMETRY's MESH's PLOT", kHeat + kGenerated + "MESH\nPLOT,LASER=PLOTLINE\nELEMENT,LASER=NEXTLINE\n" + ends(4),
         "", "print/plotline", 2},
        {"POST's MESH's PLOT", kHeat + kMesh + "POST\nMESH\nPLOT,LASER=PLOTLINE\nNO-LABEL,LASER=NEXTLINE\n" + ends(4),
         "", "print/plotline", 2},
        {"NODES' PLOT", kHeat + "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,1,0,1,1,0,1\nEND\nPLOT,LASER=PLOTLINE\n" + ends(4),
         "print/plotline", "", 0},
        // The END after a PLOT is its option line (named as a word of no option): GEOMETRY stays,
        // and the deck's three ENDs lead back only from there.
        {"GEOMETRY's PLOT followed by END", kHeat + kGenerated + "PLOT\nEND\n" + ends(3), "", "", 1},
        // After a refused PLOT the END is GEOMETRY's.
        {"GEOMETRY's refused PLOT followed by END", kHeat + kGenerated + "PLOT,LASER=PLOTLINE\nEND\n" + ends(2), "",
         "print/plotline", 1},
    };
    for (const Program& p : test::bostra_and_quenby()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            test::BostraDir dir(kConfig);
            fs::create_directories("print");
            const bool named = *c.not_written != '\0';
            std::string typed;
            for (int h = 0; h < c.halts; ++h) typed += "go\n";
            const std::string out = expect_back_at_the_main_menu(p, c.deck, typed, c.halts, c.halts > 0 ? 1 : 0);
            EXPECT_EQ(has(out, "*** UNKNOWN NAME LASER ***\n LINE "), named) << out;
            if (*c.written != '\0') {
                ASSERT_TRUE(fs::exists(c.written));
                EXPECT_TRUE(has(test::read_file(c.written), "showpage"));
            }
            if (*c.not_written != '\0') {
                EXPECT_FALSE(fs::exists(c.not_written));
            }
        }
    }
}

// SOLVE's refusal on a mesh without a flow state is an error message, and the help halt after
// it reads the terminal while the deck is read: go goes on with the deck's next card (the
// SAVE below); any other answer, or none, ends the run there.
TEST(BostraLevels, TheHelpHaltAfterSolvesRefusal) {
    const std::string refusal = " NO FLOW STATE TO SOLVE FROM, RUN EXECUTE FIRST: NOTHING WAS SOLVED\nFAKE HELP...\n"
                                " HELP - type go to continue, anything else ends the run\n";
    struct Case {
        const char* typed;
        const char* end;  // the line that ends the run ("" none: the deck ends it)
    };
    const Case cases[] = {
        {"go\n", ""},
        {"END\n", " *** RUN ENDED: THE HALT WAS ANSWERED 'end', NOT go\n"},
        {"", " *** END OF TERMINAL INPUT - RUN ENDED ***\n"},
    };
    for (const Program& p : test::bostra_and_quenby()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": typed " + c.typed);
            test::BostraDir dir(kConfig);
            test::write_file("decks/c.com", kHeat + kMesh + "SOLVE\nFRONTAL\nSTORAGE\nSAVE\nEND\n" + ends(3));
            const auto r = test::run_program(p.exe, std::string("c\n") + c.typed, {}, 60);
            // The refusal is a failure the run survives: status 1 either way.
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(has(r.out, refusal)) << r.out;
            const bool goes_on = *c.end == '\0';
            EXPECT_EQ(fs::exists("data/c.sav"), goes_on);
            if (!goes_on) {
                EXPECT_TRUE(has(r.out, refusal + c.end)) << r.out;
            }
            EXPECT_EQ(count_of(test::read_file("decks/c.err"), " NO FLOW STATE TO SOLVE FROM"), 1);
        }
    }
}

}  // namespace bostra_levels_e2e
