// Cards of a deck that their menu level does not take, names that nothing on a card takes, and
// cards that a level of the mesh generator or a mesh menu refuses: each is an error that names
// the card, its file and its line, on the terminal and in the error listing, the level goes on,
// and the run ends with status 1, in bostra and quenby alike. The same words typed at the
// terminal get the level's answer as before. Values and labels that the docs show on such lines
// are taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "graph_interf/xvfb.hpp"
#include "support/flow_verification.hpp"
#include "support/plot_file.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/text_search.hpp"

namespace deck_cards_e2e {

namespace {

using test::count_of;
using test::has;

// COMMAND mode and the flow problem as the one customised problem.
const std::string& kConfig = test::verify::kFlowConfig;

// One element on the unit square, and its four sides on boundary 1.
const std::string kNodes = "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,2,2\n0,0,1,0,1,1,0,1\nEND\nEND\n";
const std::string kElement = kNodes + "ELEMENT\nLINEAR,1,1\nEND\n";
const std::string kSides = "BOUNDARY=1\nIJ=1,1,2,1\nIJ=2,1,2,2\nIJ=1,2,2,2\nIJ=1,1,1,2\nEND\n";

using test::Program;

// A misspelt card at a level: the cards that lead there, the card, the cards that lead back to
// the main menu and end the run there; the word the message names; what the level answers the
// card with at the terminal, and the lines typed there after which a halt waits for go (a
// warning of POST, the level's own error message).
struct Level {
    const char* level;
    std::string before, card, after;
    const char* word;
    const char* answer;
    std::vector<std::string> halts = {};
};

const std::vector<Level>& levels() {
    static const std::vector<Level> rows = {
        {"main menu", "", "STANDART", "END\n", "STANDART", " END         END OF QORN"},
        {"STANDARD", "STANDARD\n", "HEET", "END\nEND\n", "HEET", " HEAT         PARTIAL DIFFERENTIAL EQUATION"},
        {"CUSTOM", "CUSTOM\n", "FLOWW", "END\nEND\n", "FLOWW", " END      RETURN TO MAIN MENU"},
        {"module menu", "STANDARD\nHEAT\n", "STORAGEE", "END\nEND\nEND\n", "STORAGEE", " STORAGE    LOAD & SAVE  SOLUTION"},
        {"module menu, PARAMS of a customised problem", "CUSTOM\nFLOW\n", "PARAMS", "END\nEND\nEND\n", "PARAMS",
         " BCONDS     SET BOUNDARY CONDITIONS"},
        {"BCONDS", "CUSTOM\nFLOW\nBCONDS\n", "KINDS=1,BOUNDARY=1", "END\nEND\nEND\nEND\n", "KINDS",
         "KIND=K,BOUNDARY=B1,B2...,BN", {"KINDS=1,BOUNDARY=1"}},
        {"STORAGE", "STANDARD\nHEAT\nSTORAGE\n", "SAVEE", "END\nEND\nEND\nEND\n", "SAVEE",
         "SAVE,{FILE=FILENAME}    SAVE DATA STRUCTURE"},
        {"SOLVE", "STANDARD\nHEAT\nSOLVE\n", "FRONTALL", "END\nEND\nEND\nEND\n", "FRONTALL", "FRONTAL     FRONTAL SOLVER"},
        {"ITERATIVE", "STANDARD\nHEAT\nSOLVE\nITERATIVE\n", "GAUS", "QUIT\n", "GAUS", " GAUSS OR BLOCK-JAC"},
        {"POST", "STANDARD\nHEAT\nPOST\n", "SOLUTON", "END\nEND\nEND\nEND\n", "SOLUTON", " SOLUTION  DISPLAY SOLUTION"},
        {"POST's SOLUTION", "STANDARD\nHEAT\nPOST\nSOLUTION\n", "TWODIN", "END\nEND\nEND\nEND\nEND\n", "TWODIN",
         " TWODIM   CONTOUR PLOT", {"SOLUTION"}},
        {"POST's STRESSES", "STANDARD\nELASTICITY\nPOST\nSTRESSES\n", "TRIDIN", "END\nEND\nEND\nEND\nEND\n", "TRIDIN",
         " TRIDIM   3 DIMENSIONAL PLOT", {"STRESSES"}},
        {"GEOMETRY", "CUSTOM\nFLOW\nGEOMETRY\n", "NODESS", "END\nEND\nEND\nEND\n", "NODESS",
         "   NODES      GENERATE A BLOCK OF NODES"},
        {"NODES", "CUSTOM\nFLOW\nGEOMETRY\nNODES\n", "POINTT", "END\nEND\nEND\nEND\nEND\n", "POINTT",
         " POINT    GENERATES A POINT"},
        {"ELEMENT", "CUSTOM\nFLOW\n" + kNodes + "ELEMENT\n", "LINEA,1,1", "LINEAR,1,1\nEND\nEND\nEND\nEND\nEND\n", "LINEA",
         "*** ELEMENTS ARE \"LINEAR\" OR \"QUADR\"ATIC", {"LINEA,1,1"}},
        {"SETS", "CUSTOM\nFLOW\n" + kElement + "SETS\nELSET=A\n", "ADDD,1", "END\nEND\nEND\nEND\nEND\n", "ADDD", ""},
        {"BOUNDARY", "CUSTOM\nFLOW\n" + kElement + "BOUNDARY\n", "BOUNDRY=1", kSides + "END\nEND\nEND\nEND\n", "BOUNDRY",
         "*** BOUNDARY NUMBER UNDEFINED ***", {"BOUNDRY=1"}},
        {"GEOMETRY's MESH", "CUSTOM\nFLOW\n" + kElement + "BOUNDARY\n" + kSides + "MESH\n", "REFINEE,1",
         "END\nEND\nEND\nEND\nEND\n", "REFINEE", "** UNKNOWN OPTION ***", {"REFINEE,1"}},
    };
    return rows;
}

std::string deck_of(const Level& l) { return l.before + l.card + "\n" + l.after; }

// The line of the card in its deck.
int line_of(const Level& l) { return count_of(l.before, "\n") + 1; }

std::string named(const std::string& what, const std::string& word, int line, const std::string& card,
                  const std::string& file = "decks/case1.com") {
    return "*** UNKNOWN " + what + " " + word + " ***\n LINE " + std::to_string(line) + " OF " + file + ": " + card + "\n";
}

}  // namespace

// From the deck: the error names the card and its line, the listing holds it, the level goes
// on (the cards after it lead back to the main menu) and the run ends with status 1.
TEST(DeckCards, AMisspeltCommandAtEveryLevelIsNamedWithItsLine) {
    for (const Program& p : test::bostra_and_quenby())
        for (const Level& l : levels()) {
            SCOPED_TRACE(std::string(p.name) + ", " + l.level);
            test::BostraDir dir(kConfig);
            test::write_file("decks/case1.com", deck_of(l));
            const auto r = test::run_program(p.exe, "case1\n" + test::go_lines(4));
            const std::string message = named("COMMAND", l.word, line_of(l), l.card);
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(count_of(r.out, message), 1) << r.out;
            EXPECT_EQ(count_of(test::read_file("decks/case1.err"), message), 1) << test::read_file("decks/case1.err");
            EXPECT_FALSE(has(r.out, "UNKNOWN OPTION")) << r.out;
            // Back at the main menu, the deck's last END ended the run.
            EXPECT_FALSE(has(r.out, "END OF INPUT FILE")) << r.out;
            EXPECT_FALSE(has(test::read_file("decks/case1.out"), l.card));
        }
}

// The same cards typed at the terminal: the level's answer as before (its option list, or its
// own message), no card named, and the run ends with status 0.
TEST(DeckCards, TheSameWordsTypedAtTheTerminalGetTheLevelsAnswer) {
    // A plot typed at the terminal finds no display.
    const test::ScopedEnv no_server("DISPLAY", test::unused_display());
    for (const Program& p : test::bostra_and_quenby())
        for (const Level& l : levels()) {
            SCOPED_TRACE(std::string(p.name) + ", " + l.level);
            test::BostraDir dir(kConfig);
            // A number as the project's name: the commands come from the terminal.
            const std::string deck = deck_of(l);
            std::string typed;
            for (std::size_t at = 0, next; at < deck.size(); at = next + 1) {
                next = deck.find('\n', at);
                const std::string line = deck.substr(at, next - at);
                typed += line + "\n";
                for (const std::string& h : l.halts)
                    if (h == line) typed += "go\n";
            }
            const auto r = test::run_program(p.exe, "1\n" + typed);
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_FALSE(has(r.out, "*** UNKNOWN COMMAND")) << r.out;
            EXPECT_TRUE(has(r.out, l.answer)) << r.out;
            EXPECT_FALSE(has(test::read_file("decks/deck.err"), "UNKNOWN COMMAND"));
        }
}

namespace {

// A card of a deck that a level of the mesh generator or a mesh menu refuses: the cards that lead
// there, the card, the cards that lead back to the main menu and end the run; the first error
// message of the card (the word a level does not know, or the level's own refusal), which its
// line follows, and the errors after the line; each error halts for go.
struct Refused {
    const char* level;
    std::string before, card, after;
    std::string first, rest = "";
    int halts = 1;
    // Run in quenby too. quenby runs bostra's code of these levels; a few rows show it.
    bool quenby = false;
};

std::string ends(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "END\n";
    return s;
}

const std::vector<Refused>& refused_cards() {
    const std::string flow = "CUSTOM\nFLOW\n";
    const std::string grid = flow + "GEOMETRY\nNODES\nGRID\n";
    const std::string corners = "POINT=4,IJ=1,1,2,2\n0,0,1,0,1,1,0,1\n";
    const std::string nodes = flow + kNodes.substr(0, kNodes.size() - 4);  // in NODES, its block made
    const std::string mesh = flow + kElement + "BOUNDARY\n" + kSides + "MESH\n";
    static const std::vector<Refused> rows = {
        // A misspelt END, and a misspelt option in field 1: no definition card at all.
        {"GRID", grid + corners, "ENDE", ends(6), "*** UNKNOWN COMMAND ENDE ***", "", 1, true},
        {"GRID", grid, "POINTT=4,IJ=1,1,2,2", ends(6), "*** UNKNOWN COMMAND POINTT ***"},
        // A misspelt option elsewhere on the card: named, then the option the card misses.
        {"GRID", grid, "IJ=1,1,2,2,POINTT=4", ends(6), "*** UNKNOWN NAME POINTT ***", "*** OPTION \"POINT\" MISSING ***\n", 2,
         true},
        {"GRID", grid, "POINT=5,IJ=1,1,2,2", ends(6), "BAD NUMBER OF POINTS, MUST BE =4 OR =8"},
        {"GRID's corners", grid + "POINT=4,IJ=1,1,2,2\n", "0,0,1,0,1,1", "0,0,1,0,1,1,0,1\n" + ends(6),
         "ONLY   3 POINTS HAS BEEN DEFINED"},
        {"POINT", nodes + "POINT\n", "XY,0.5,0.5", ends(6), "*** OPTION \"IJ\" MISSING ***"},
        // A card that does what it can without the word: named at the next card.
        {"POINT", nodes + "POINT\n", "IJ=3,3,XZ,2,2", ends(6), "*** UNKNOWN NAME XZ ***"},
        {"ARC", nodes + "ARC\n", "POINT=2,IJ=1,1,2,2", ends(6), "** IJ DOES NOT DEFINE A LINE **"},
        {"ELLIPSE", nodes + "ELLIPSE\n", "IJ=1,3,3,3,ANGLE=0,90", ends(6), "*** OPTION \"RADII\" MISSING ***"},
        {"CONNECT", nodes + "CONNECT\n", "IJ=1,1,1,2", ends(6), "** CAN NOT CONNECT TWO NEIGBOR POINTS"},
        {"REFLECT", nodes + "REFLECT\n", "IJ=1,1,2,2,SIDE=5", ends(6), "** BAD SIDE NUMBER , MUST BE <1:4>"},
        {"TIE", nodes + "TIE\n", "IJ=1,1,2,1", ends(6), "*** OPTION \"TO\" IS MISSING ***"},
        {"GEOMETRY", flow + "GEOMETRY\n", "ELEMENT", ends(4), "***CANNOT GENERATE ELEMENTS BEFORE NODES***"},
        {"ELEMENT", flow + kNodes + "ELEMENT\n", "LINEAR,1", "LINEAR,1,1\n" + ends(5), " IMIN,JMIN NOT DEFINED"},
        {"SETS", flow + kElement + "SETS\nELSET=A\n", "ADD,1,LOOP", ends(5), "*** NO INDICE AFTER LOOP"},
        {"BOUNDARY", flow + kElement + "BOUNDARY\n", "BOUNDARY=0", kSides + ends(4),
         "** BOUNDARY NUMBERS MUST BE 0 < X < 11 **"},
        // A card that holds a word its declaration does not take is refused whole: nothing of it is done.
        {"MESH", mesh, "ENRICH,1,ORDR=2", ends(5), "*** UNKNOWN NAME ORDR ***", "", 1, true},
        {"MESH", mesh, "REFINE,99", ends(5), " SUCH AN ELEMENT DOES NOT EXIST!"},
        {"MESH", mesh, "COMPONENT=9", ends(5), " **UNKNOWN COMPONENT"},
    };
    return rows;
}

}  // namespace

// A card of a deck that a level of the mesh generator or GEOMETRY's MESH refuses names its
// line (and the word it does not know, where there is one), in the listing too; the level goes
// on and the run ends with status 1.
TEST(DeckCards, ARefusedCardOfTheGeneratorsLevelsNamesItsLine) {
    for (const Program& p : test::bostra_and_quenby())
        for (const Refused& c : refused_cards()) {
            if (!c.quenby && std::string(p.name) == "quenby") continue;
            SCOPED_TRACE(std::string(p.name) + ", " + c.level + ": " + c.card);
            test::BostraDir dir(kConfig);
            test::write_file("decks/case1.com", c.before + c.card + "\n" + c.after);
            const auto r = test::run_program(p.exe, "case1\n" + test::go_lines(c.halts), {}, 30);
            const std::string placed = c.first + "\n LINE " + std::to_string(count_of(c.before, "\n") + 1) +
                                       " OF decks/case1.com: " + c.card + "\n";
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(count_of(r.out, placed), 1) << r.out;
            EXPECT_TRUE(test::in_order(r.out, {placed, c.rest})) << r.out;
            EXPECT_EQ(count_of(r.out, "FAKE HELP..."), c.halts) << r.out;
            // The listing holds the messages without the halts between them.
            EXPECT_EQ(count_of(test::read_file("decks/case1.err"), placed + c.rest), 1) << test::read_file("decks/case1.err");
            // The deck's cards after it led back to the main menu, whose END ended the run.
            EXPECT_FALSE(has(r.out, "END OF INPUT FILE")) << r.out;
        }
}

namespace {

// The flow example's mesh, then a fresh start of the flow run up to its post-processing menu;
// its lines MENU; then no steps, and back to the main menu.
std::string flow_deck(const std::string& menu, const std::string& step_parameters = "CFL=2.0\n") {
    std::string deck = test::read_file(test::kExamples / "bostra-flow" / "decks" / "flow.com");
    deck.resize(deck.find("EXECUTE"));
    return deck +
           "EXECUTE\nNRBREAKS=0\nIUNFOR=1\nPROBLEM=RAMP\nREYNOLD=1E10\nRMACH=2\nTHETAINF=1\nTHETABOD=1\nIMPSHOCK=0\n"
           "ITIP=0\nLENBUF=10000\nIANS=0\nINIREF=0\nALPHA=0.5\nBETA=0.5\nIVISCFL=1\nVISCOEFF=0.5\nISUPG=0\nASUPG=0\n" +
           step_parameters + "NOPENAL=0\nEPSPENAL=0.001\n" + menu +
           "END\nMAXTIME=0\nEPSCON=1e-6\nISOLVER=1\nGMRESEPS=1e-6\nIAVE=0\nEND\nMAXTIME=0\nEND\nEND\nEND\n";
}

// The line of the first line of the deck DECK that is LINE.
int line_in(const std::string& deck, const std::string& line) {
    const std::size_t at = ("\n" + deck).find("\n" + line + "\n");
    return at == std::string::npos ? 0 : count_of(deck.substr(0, at), "\n") + 1;
}

}  // namespace

// The flow run's menus: a command of the post-processing menu and of its mesh menu that they do
// not know, a plot option that neither the menu nor its plot knows, and a line the mesh menu
// refuses are named with their lines; the run goes on and ends with status 1. The same lines
// typed are taken (or refused, a misspelt option of the mesh menu with its name) as before, and
// the run ends with status 0.
TEST(DeckCards, TheFlowRunsMenusNameTheirMisspeltCards) {
    struct Case {
        const char* what;
        std::string menu, card, message;
        std::string halts;  // typed at the terminal after the card
        bool typed_named = false;  // typed, the card is refused with the same message
    };
    const Case cases[] = {
        {"a command of the post-processing menu", "TWODIN,COMP,8\n", "TWODIN,COMP,8", "*** UNKNOWN COMMAND TWODIN ***", ""},
        {"an option of a plot", "TWODIM,COMP,8,LASR=P\n", "TWODIM,COMP,8,LASR=P", "*** UNKNOWN NAME LASR ***", ""},
        {"a command of the mesh menu", "MESH\nREFINEE,1\nEND\n", "REFINEE,1", "*** UNKNOWN COMMAND REFINEE ***", "go\n"},
        // Refused by the mesh menu: a component the flow has not, a misspelt option (named before
        // the refusal it leads to).
        {"a component of the mesh menu", "MESH\nCOMPONENT=5\nEND\n", "COMPONENT=5", " **UNKNOWN COMPONENT", "go\n"},
        {"an option of the mesh menu", "MESH\nENRICH,1,ORDR=2\nEND\n", "ENRICH,1,ORDR=2", "*** UNKNOWN NAME ORDR ***", "go\n",
         true},
    };
    // A plot typed at the terminal finds no display.
    const test::ScopedEnv no_server("DISPLAY", test::unused_display());
    for (const Program& p : test::bostra_and_quenby())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.what);
            test::BostraDir dir(kConfig);
            const std::string deck = flow_deck(c.menu);
            test::write_file("decks/flow.com", deck);
            const auto r = test::run_program(p.exe, "flow\n" + test::go_lines(3), {}, 60);
            const std::string message =
                c.message + "\n LINE " + std::to_string(line_in(deck, c.card)) + " OF decks/flow.com: " + c.card + "\n";
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(count_of(r.out, message), 1) << r.out;
            EXPECT_TRUE(has(test::read_file("decks/flow.err"), message));
            EXPECT_FALSE(has(r.out, "UNKNOWN OPTION")) << r.out;
            EXPECT_FALSE(has(r.out, "END OF INPUT FILE")) << r.out;

            // Typed at the terminal ("@" hands the menu over to it and back): as before.
            std::string typed = c.menu;
            test::replace_first(typed, c.card + "\n", c.card + "\n" + c.halts);
            test::write_file("decks/flow.com", flow_deck("@\n"));
            const auto t = test::run_program(p.exe, "flow\n" + typed + "@\n", {}, 60);
            EXPECT_EQ(t.status, 0) << t.out;
            EXPECT_EQ(has(t.out, "*** UNKNOWN"), c.typed_named) << t.out;
            if (c.typed_named) {
                EXPECT_TRUE(has(t.out, c.message + "\nFAKE HELP...\n")) << t.out;
            }
            EXPECT_EQ(count_of(t.out, " *** READING SWITCHED ***"), 2) << t.out;
        }
}

// Lines the docs show that take a value where a keyword could stand, or a label on a PLOT line:
// each is taken whole, does what the docs say and the run ends with status 0. PROFILE2=WALL
// draws the profile WALL (not TOP, defined last), and a PROFILE2 without a name after it the
// same again; TWODIM,ELSET=MESH and TWODIM,LASER=MESH draw
// contour maps (the value MESH opens no mesh menu, whose lines would then be unknown there);
// COMPONENT=1 is a line of both mesh menus; bostra's flow mesh PLOT takes its labels from its
// own line, quenby's from the line after it.
TEST(DeckCards, ValuesAndLabelsOfTheLinesTheDocsShowAreTaken) {
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::TempDir dir;
        std::string deck = test::flow_example("gallery.com");
        test::replace_first(deck, "ADD,17,SIDE=1,LOOP=8,STEP=4\nEND\n",
                            "ADD,17,SIDE=1,LOOP=8,STEP=4\nPROFILE=TOP\nADD,4,SIDE=3,LOOP=4,STEP=4\nEND\n"
                            "MESH\nCOMPONENT=1\nEND\n");
        test::replace_first(deck, "MAXTIME=30", "MAXTIME=2");
        const bool bostra = std::string(p.name) == "bostra";
        const std::string lines = std::string("PROFILE2=WALL,COMP,9,LASER=P2\nPROFILE2,COMP,10,LASER=AGAIN\n"
                                              "TWODIM,ELSET=MESH,COMP,8,LASER=SETMESH\n"
                                              "TWODIM,COMP,8,LASER=MESH\nMESH\nCOMPONENT=1\n") +
                                  (bostra ? "PLOT,ELEMENT,LASER=LABELS\n" : "PLOT\nELEMENT,LASER=LABELS\n") + "END\n";
        const std::size_t from = deck.find("TWODIM,COMP,8,COLOR");
        deck.replace(from, deck.find("END\nMAXTIME=0") - from, lines);
        test::write_file("decks/lines.com", deck);
        const auto r = test::run_program(p.exe, "lines\n", {}, 60);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_FALSE(has(r.out, "UNKNOWN")) << r.out;
        for (const char* f : {"print/p2", "print/again", "print/setmesh", "print/mesh", "print/labels"})
            EXPECT_TRUE(test::renders(f)) << f;
        // PROFILE2 without a name draws the profile last used.
        for (const char* f : {"print/p2", "print/again"}) {
            EXPECT_TRUE(has(test::read_file(f), "PROFILE=WALL")) << f;
            EXPECT_FALSE(has(test::read_file(f), "PROFILE=TOP")) << f;
        }
        for (const char* f : {"print/setmesh", "print/mesh"}) EXPECT_TRUE(has(test::read_file(f), "(PRESSURE)")) << f;
    }
}

// Names on the named cards of a deck: the answer to a question of the flow run, the options of
// a SAVE, one line of a continued card. A name the card does not know is named with the card
// and its line, together with the missing name's message where a name is missing.
TEST(DeckCards, AMisspeltNameOnANamedCardIsNamedWithTheCardAndItsLine) {
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        {
            test::BostraDir dir(kConfig);
            std::string deck = flow_deck("", "CLF=2.0\n");
            test::write_file("decks/flow.com", deck);
            const auto r = test::run_program(p.exe, "flow\ngo\n", {}, 60);
            // The missing name is said with the unknown one, before the card's line and its halt.
            const std::string named = "*** UNKNOWN NAME CLF ***\nMISSING DATA, NAME: CFL\n LINE " +
                                      std::to_string(line_in(deck, "CLF=2.0")) + " OF decks/flow.com: CLF=2.0\n";
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(test::in_order(r.out, {named, "FAKE HELP"})) << r.out;
            const std::string listing = test::read_file("decks/flow.err");
            EXPECT_TRUE(test::in_order(listing, {named, "TERMINATION OCCURED IN ROUTINE--READR"})) << listing;
        }
        // FIEL= is no option of SAVE: the project's dump is written, as the card asks for no
        // other, and the run ends with status 1. The continued card names both of its lines.
        test::BostraDir dir(kConfig);
        test::write_file("decks/case1.com", "STANDARD\nHEAT\nSTORAGE\nSAVE,FIEL=MINE\nSAVE,/\nUNFROM\nEND\nEND\nEND\nEND\n");
        const auto r = test::run_program(p.exe, "case1\n" + test::go_lines(2));
        EXPECT_EQ(r.status, 1) << r.out;
        const std::string first = named("NAME", "FIEL", 4, "SAVE,FIEL=MINE");
        const std::string second = "*** UNKNOWN NAME UNFROM ***\n LINES 5 TO 6 OF decks/case1.com: SAVE,/ UNFROM\n";
        EXPECT_TRUE(test::in_order(r.out, {first, second})) << r.out;
        EXPECT_TRUE(test::in_order(test::read_file("decks/case1.err"), {first, second}));
        EXPECT_TRUE(std::filesystem::exists("data/case1.sav"));
        EXPECT_FALSE(std::filesystem::exists("data/MINE"));
    }
}

// A card of an include file is named with the include file's line.
TEST(DeckCards, ACardOfAnIncludeFileIsNamedWithItsLine) {
    for (const Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir(kConfig);
        test::write_file("DECKS/SETUP.INC", "# the problem\nSTANDARD\nHEET\nEND\n");
        test::write_file("decks/case1.com", "INCLUDE,SETUP\nEND\n");
        const auto r = test::run_program(p.exe, "case1\ngo\n");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(has(r.out, named("COMMAND", "HEET", 3, "HEET", "DECKS/SETUP.INC"))) << r.out;
    }
}

// Cards the reader refuses or acts on itself, and cards that end the run: each is named with
// its file and line (the message, then the line that places it), on the terminal and in the
// listing, and the run ends with status 1 although every halt is answered go and the deck ends
// at the main menu.
TEST(DeckCards, TheReadersOwnRefusalsAndTheCardThatEndsTheRunAreNamedWithTheirLine) {
    struct Case {
        const char* what;
        std::string deck, include;  // DECKS/OUTER.INC when not empty
        std::string message, place;
    };
    std::string many_fields = "A";
    for (int k = 0; k < 30; ++k) many_fields += ",1";
    const Case cases[] = {
        {"END at the main menu", "END,FOO\n", "", "*** UNKNOWN NAME FOO ***", " LINE 1 OF decks/case1.com: END,FOO"},
        {"QUIT at a level", "STANDARD\nQUIT,NOW\n", "", "*** UNKNOWN NAME NOW ***", " LINE 2 OF decks/case1.com: QUIT,NOW"},
        {"an expression cut", "CFL=%0.25+0.25+1.5\nEND\n", "",
         "** EXPRESSION FIELD %0.25+0.25+1.5 HAS MORE THAN 7 CHARACTERS AFTER ITS %: CUT, IT WOULD READ %0.25+0.",
         " LINE 1 OF decks/case1.com: CFL=%0.25+0.25+1.5"},
        {"a function cut", "# the time step\nCFL=%SQRT(4.)\nEND\n", "",
         "** EXPRESSION FIELD %SQRT(4.) HAS MORE THAN 7 CHARACTERS AFTER ITS %: CUT, IT WOULD READ %SQRT(4.",
         " LINE 2 OF decks/case1.com: CFL=%SQRT(4.)"},
        {"a division", "CFL=%4./2.\nEND\n", "",
         "** '/' CONTINUES THE CARD ON THE NEXT LINE AND CANNOT STAND IN AN EXPRESSION FIELD: %4./2.",
         " LINE 1 OF decks/case1.com: CFL=%4./2."},
        {"an include in an include file", "INCLUDE,OUTER\nEND\n", "INCLUDE,INNER\n",
         "** INCLUDE INSIDE AN INCLUDE FILE IS NOT ALLOWED: INNER", " LINE 1 OF DECKS/OUTER.INC: INCLUDE,INNER"},
        {"an EVAL in an include file", "INCLUDE,OUTER\nEND\n", "# the set-up\nEVAL,CALC\n",
         " UNABLE TO OPEN FILE IN INCLUDE FILE", " LINE 2 OF DECKS/OUTER.INC: EVAL,CALC"},
        {"a number of two points", "STANDARD\nKIND=1..5\nEND\nEND\n", "", "EXTRA DECIMAL POINT IN FIELD   2",
         " LINE 2 OF decks/case1.com: KIND=1..5"},
        {"a word without its closing quote", "# a title\nSTANDARD,\"HEAT\nEND\nEND\n", "",
         "NO DOUBLE-TIC MARK AT END OF EXPLICIT WORD IN FIELD   2", " LINE 2 OF decks/case1.com: STANDARD,\"HEAT"},
        {"a field error in an include file", "INCLUDE,OUTER\nEND\n", "STANDARD\nKIND=1E2E3\nEND\n",
         "DOUBLE OCCURANCE OF E IN NUMERIC FIELD   2", " LINE 2 OF DECKS/OUTER.INC: KIND=1E2E3"},
        {"too many fields", "STANDARD\n" + many_fields + "\nEND\nEND\n", "", "** ERROR - NUMBER OF INPUT FIELDS EXCEEDS  30",
         " LINE 2 OF decks/case1.com: " + many_fields},
        {"a word on an INCLUDE card", "INCLUDE,OUTER,EXTRA\nEND\n", "# nothing\n", "*** UNKNOWN NAME EXTRA ***",
         " LINE 1 OF decks/case1.com: INCLUDE,OUTER,EXTRA"},
    };
    for (const Program& p : test::bostra_and_quenby())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.what);
            test::BostraDir dir(kConfig);
            test::write_file("decks/case1.com", c.deck);
            if (!c.include.empty()) test::write_file("DECKS/OUTER.INC", c.include);
            const auto r = test::run_program(p.exe, "case1\n" + test::go_lines(3));
            const std::string named = c.message + "\n" + c.place + "\n";
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(count_of(r.out, named), 1) << r.out;
            EXPECT_EQ(count_of(test::read_file("decks/case1.err"), named), 1) << test::read_file("decks/case1.err");
            EXPECT_FALSE(has(r.out, "END OF TERMINAL INPUT")) << r.out;
        }
}

}  // namespace deck_cards_e2e
