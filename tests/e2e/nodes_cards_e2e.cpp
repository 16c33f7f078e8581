// The cards of NODES, its node commands and their point lists read whole against their
// declarations: a value that no option takes, an integer beyond 32 bits and a word no option is
// refuse the card with its place from a deck (the run goes on and ends with status 1), and are
// typed again at the terminal (the run ends with status 0), in bostra and quenby alike. A run
// through every node command leaves no read of a card outside its declaration in the trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "graph_interf/xvfb.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/text_search.hpp"

namespace nodes_cards_e2e {

namespace {

using test::count_of;
using test::has;

const std::string kBeyond = " IS BEYOND THE INTEGERS -2147483648 .. 2147483647";
const std::string kHalt = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";
// The way to NODES, and back from it to the end of the run.
const std::string kToNodes = "STANDARD\nHEAT\nGEOMETRY\nNODES\n";
const std::string kFromNodes = "END\nEND\nEND\nEND\nEND\n";
// A 3 x 3 block at (0, 0) to (2, 2), NODES' level again after it.
const std::string kBlock = "GRID\nPOINT=4,IJ=1,1,3,3\n0,0,2,0,2,2,0,2\nEND\n";

// A card refused at a level below NODES: the cards that lead to it from NODES, the card, its
// refusal, and the cards that then do what the card meant and lead back to NODES. quenby runs
// bostra's code of these levels: the rows marked run in it too.
struct Case {
    const char* what;
    std::string before, card, message, after;
    bool quenby = false;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> rows = {
        // A value more.
        {"GRID's corner list with a ninth number", "GRID\nPOINT=4,IJ=1,1,3,3\n", "0,0,2,0,2,2,0,2,7",
         "THE POINT LIST TAKES NOTHING MORE ON ITS CARD: 7", "0,0,2,0,2,2,0,2\nEND\n", true},
        {"GRID's mid-side list", "GRID\nPOINT=8,IJ=1,1,3,3\n0,0,2,0,2,2,0,2\n", "1,0,2,1,1,2,0,1,5",
         "THE POINT LIST TAKES NOTHING MORE ON ITS CARD: 5", "1,0,2,1,1,2,0,1\nEND\n"},
        {"GRID's IJ", "GRID\n", "POINT=4,IJ=1,1,5,5,7", "IJ TAKES NOTHING MORE ON ITS CARD: 7",
         "POINT=4,IJ=1,1,5,5\n0,0,2,0,2,2,0,2\nEND\n", true},
        {"a number before GRID's options", "GRID\n", "1,POINT=4,IJ=1,1,3,3", "GRID TAKES NOTHING MORE ON ITS CARD: 1",
         kBlock.substr(5)},
        {"POINT's IJ", "POINT\n", "IJ=3,4,5,XY,1,1", "IJ TAKES NOTHING MORE ON ITS CARD: 5", "IJ=3,4,XY,1,1\nEND\n"},
        {"POINT's REGION", "POINT\n", "IJ=1,1,REGION=2,3,XY,0,0", "REGION TAKES NOTHING MORE ON ITS CARD: 3",
         "IJ=1,1,REGION=2,XY,0,0\nEND\n"},
        {"ARC's point list", kBlock + "ARC\nPOINT=2,IJ=5,1,5,3\n", "0,0,1,1,2", "THE POINT LIST TAKES NOTHING MORE ON ITS CARD: 2",
         "0,0,1,1\nEND\n"},
        {"ELLIPSE's ANGLE", "ELLIPSE\n", "IJ=1,5,5,5,ANGLE=0,90,45,RADII=1,1", "ANGLE TAKES NOTHING MORE ON ITS CARD: 45",
         "IJ=1,5,5,5,ANGLE=0,90,RADII=1,1\nEND\n"},
        {"CONNECT's IJ", kBlock + "CONNECT\n", "IJ=1,1,1,3,7", "IJ TAKES NOTHING MORE ON ITS CARD: 7", "IJ=1,1,1,3\nEND\n"},
        {"CONNECT's NLINE", kBlock + "CONNECT\n", "IJ=1,1,1,3,NLINE=2,3", "NLINE TAKES NOTHING MORE ON ITS CARD: 3",
         "IJ=1,1,1,3,NLINE=2\nEND\n"},
        {"REFLECT's SIDE", kBlock + "REFLECT\n", "IJ=1,1,3,3,SIDE=2,3", "SIDE TAKES NOTHING MORE ON ITS CARD: 3",
         "IJ=1,1,3,3,SIDE=2\nEND\n"},
        {"TIE's TO", kBlock + "TIE\n", "IJ=1,1,1,3,TO,1,1,1,3,7", "TO TAKES NOTHING MORE ON ITS CARD: 7",
         "IJ=1,1,1,3,TO,1,1,1,3\nEND\n"},
        {"a node command's END", "POINT\n", "END,1", "END TAKES NOTHING MORE ON ITS CARD: 1", "END\n"},
        // Beyond the 32-bit integers, shown as written.
        {"GRID's IMAX", "GRID\n", "POINT=4,IJ=1,1,1E10,3", "IMAX = 1E10" + kBeyond, kBlock.substr(5), true},
        {"GRID's JMIN", "GRID\n", "POINT=4,IJ=1,-1E10,3,3", "JMIN = -1E10" + kBeyond, kBlock.substr(5)},
        {"POINT's I", "POINT\n", "IJ=2147483648,1,XY,0,0", "I = 2147483648" + kBeyond, "IJ=1,1,XY,0,0\nEND\n"},
        {"a lattice point of ARC's list", kBlock + "ARC\nPOINT=2,IJ=5,1,5,3\n", "IJ,1,1,1E10,1", "I = 1E10" + kBeyond,
         "IJ,1,1,3,3\nEND\n"},
        {"TIE's IMAT", kBlock + "TIE\n", "IJ=1,1,1,3,TO,1,1,3E9,3", "IMAT = 3E9" + kBeyond, "IJ=1,1,1,3,TO,1,1,1,3\nEND\n"},
        // A block larger than the node store is refused before a node is made.
        {"a block the store cannot hold", "GRID\n", "POINT=4,IJ=1,1,200,200",
         "*** TOO BIG: ROOM FOR 10000 MORE NODES, AT MOST 10000 ***", kBlock.substr(5), true},
        // At NODES: its commands take nothing on their line, PLOT only the node plot's options.
        {"CURV on the line of GRID", "", "GRID,CURV,0,0", "*** UNKNOWN NAME CURV ***", "", true},
        {"a value more on NODES' PLOT", "", "PLOT,1", "PLOT TAKES NOTHING MORE ON ITS CARD: 1", ""},
    };
    return rows;
}

int line_of(const std::string& before) { return count_of(kToNodes + before, "\n") + 1; }

}  // namespace

// From a deck: the refusal, then the card's place; nothing of the card is done, the cards after
// it do what it meant, and the run ends with status 1.
TEST(NodesCards, ARefusedCardOfADeckNamesItsPlace) {
    for (const test::Program& p : test::bostra_and_quenby())
        for (const Case& c : cases()) {
            if (!c.quenby && std::string(p.name) == "quenby") continue;
            SCOPED_TRACE(std::string(p.name) + ", " + c.what + ": " + c.card);
            test::BostraDir dir;
            test::write_file("decks/d.com", kToNodes + c.before + c.card + "\n" + c.after + kFromNodes);
            const auto r = test::run_program(p.exe, "d\ngo\n", {}, 30);
            const std::string placed =
                c.message + "\n LINE " + std::to_string(line_of(c.before)) + " OF decks/d.com: " + c.card + "\n" + kHalt;
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(count_of(r.out, placed), 1) << r.out;
            EXPECT_EQ(count_of(r.out, "FAKE HELP..."), 1) << r.out;
            EXPECT_TRUE(has(test::read_file("decks/d.err"), c.message + "\n LINE ")) << test::read_file("decks/d.err");
            // The refused card is not logged; the deck's cards led back to the main menu, whose
            // END ended the run.
            EXPECT_FALSE(has(test::read_file("decks/d.out"), " " + c.card + "\n")) << test::read_file("decks/d.out");
            EXPECT_FALSE(has(r.out, "END OF INPUT FILE")) << r.out;
        }
}

// Typed at the terminal: the refusal and its halt, no place; the card typed again is taken, and
// the run ends with status 0.
TEST(NodesCards, ARefusedCardTypedIsTypedAgain) {
    // NODES' PLOT, typed, finds no display.
    const test::ScopedEnv no_server("DISPLAY", test::unused_display());
    for (const test::Program& p : test::bostra_and_quenby())
        for (const Case& c : cases()) {
            if (!c.quenby && std::string(p.name) == "quenby") continue;
            SCOPED_TRACE(std::string(p.name) + ", " + c.what + ": " + c.card);
            test::BostraDir dir;
            const auto r = test::run_program_typed(p.exe, "1\n" + kToNodes + c.before + c.card + "\ngo\n" + c.after + kFromNodes,
                                                   {}, 30);
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(count_of(r.out, c.message + "\n" + kHalt), 1) << r.out;
            EXPECT_EQ(count_of(r.out, "FAKE HELP..."), 1) << r.out;
            EXPECT_FALSE(has(r.out, " LINE ")) << r.out;
            EXPECT_TRUE(has(r.out, " QORN END OF SESSION")) << r.out;
        }
}

// A deck through NODES and every node command, their point lists, frames and options: each card
// is taken against its declaration, and no name or value is read outside one.
TEST(NodesCards, EveryCardOfTheNodeCommandsIsReadAgainstItsDeclaration) {
    const std::string nodes =
        "GRID\nPOINT=8,IJ=1,1,5,5,CS,0,0\n0,0,4,0,4,4,0,4\nXY,2,0,RT,4.2,45,XY,2,4,CURV,2,2\n"
        "REGION=B,POINT=4,IJ=1,1,3,3,PS,0,0,CW\nRT,1,0,2,0,2,-90,1,-90\nEND\n"
        "POINT\nIJ=9,9,XY,1,1\nIJ=9,9,INQUIRE\nIJ=8,8,CS,1,1,RT,1,1\nIJ=7,7,CS,,,45,XY,1,0\nEND\n"
        "ARC\nPOINT=3,IJ=1,5,1,9,GEOPROG=1.1\n0,4,-1,6,IJ,9,9\nEND\n"
        "ELLIPSE\nIJ=1,9,5,9,ANGLE=90,180,RADII=4,2,CS,4,9\nEND\n"
        "CONNECT\nIJ=1,1,1,3,NLINE=2,INC=1,POLAR=0,0\nEND\n"
        "REFLECT\nIJ=1,1,3,3,SIDE=2\nIJ=1,1,3,3,LINE=0,0,90,-1,1,-3,3,REGION=M,FROM=B\nEND\n"
        "TIE\nIJ=1,1,1,3,TO,-1,1,-1,3,FROM=B\nEND\n"
        "PLOT,IJ,LASER=NODES\nEND\n";
    const test::ScopedEnv no_server("DISPLAY", test::unused_display());
    test::BostraDir dir;
    std::filesystem::create_directories("print");
    test::write_file("decks/d.com", kToNodes + nodes + "END\nEND\nEND\nEND\n");
    const test::ScopedEnv trace("FE2D_CARD_TRACE", (std::filesystem::current_path() / "trace").string());
    const auto r = test::run_program(test::bostra_exe(), "d\n", {}, 30);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "FAKE HELP")) << r.out;
    const std::string t = test::read_file("trace");
    // Every card from the first node command to NODES' END (lines 5 on) was taken as declared.
    const int first = 5, last = first + count_of(nodes, "\n") - 1;
    for (int line = first; line <= last; ++line)
        EXPECT_EQ(count_of(t, " TAKEN LINE " + std::to_string(line) + " OF decks/d.com: "), 1) << line << "\n" << t;
    for (const char* undeclared : {"UNDECLARED READ", " REFUSED "}) EXPECT_FALSE(has(t, undeclared)) << t;
    std::size_t from = t.find(" LINE " + std::to_string(first) + " OF decks/d.com: ");
    ASSERT_NE(from, std::string::npos) << t;
    from = t.rfind('\n', from) + 1;
    const std::size_t to = t.find('\n', t.find(" LINE " + std::to_string(last) + " OF decks/d.com: "));
    EXPECT_FALSE(has(t.substr(from, to - from), "UNDECLARED")) << t.substr(from, to - from);
}

}  // namespace nodes_cards_e2e
