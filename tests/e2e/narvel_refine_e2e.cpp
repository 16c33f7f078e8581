// narvel's REFINE menu, headless: commands from "files/debug" and the terminal, "@" switches,
// REF-GLO and REF-LIST, refusals of cards without a command and of unreadable or unusable
// input, and the stops of an order change the menu cannot carry out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace narvel_refine_e2e {

namespace fs = std::filesystem;

namespace {

using test::kExamples;

using test::count_of;
using test::has;
using test::in_order;

// The shipped example NAME in the current directory, headless, with room for CAPACITY (its
// line "MAXNODS MAXELES MAXEQNS NREQNS") and the menu commands DEBUG after the breakpoint
// answer.
void example(const std::string& name, const std::string& debug, const std::string& capacity = "5000 1000 1 1") {
    fs::copy(kExamples / name, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    test::write_file("T4014", "");
    std::string input = test::read_file("files/input");
    const std::size_t at = input.find("MAXNODS MAXELES");
    ASSERT_NE(at, std::string::npos);
    const std::size_t begin = input.rfind('\n', at) + 1;
    input.replace(begin, at - begin, capacity + "  ");
    test::write_file("files/input", input);
    test::write_file("files/debug", debug);
    fs::remove("files/pref_input");
}

// The square of eight triangles of order 3: omega, the problem, then the keyword loop.
const std::string kSquare = "4.0\n7\n";

TEST(NarvelRefine, SwitchesCardsWithoutACommandAndLeaving) {
    test::TempDir dir;
    // ENRICH traced: its run prints its element and asks the display question twice (IWS
    // answered from "files/debug"). A card without a command, empty or a word that is no
    // command, is refused with its line and runs nothing; an empty line is no card (the reader
    // skips it). The refused cards of the script make the run end with status 1.
    example("narvel-square", "NRBREAKS=1\nLPRNAME=ENRICH\nENRICH=1,G\n"
                             "ENRICH,7,4\nIWS=0\nIWS=0\n\n,\nAGAIN\n@\nEND\n");
    auto r = test::run_program(test::narvel_exe(), kSquare + "REFINE\n\n@\nEND\n");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, "ENRICH  :NEWP"), 1) << r.out;
    EXPECT_EQ(count_of(r.out, "DISPLAY CURRENT MESH, IWS=0/1 ?"), 2) << r.out;
    const std::string commands =
        " MESH: THE COMMANDS ARE REFINE,NEL REFINEH,NEL REFINEV,NEL REF-GLO REF-LIST ENRICH,NEL,ORDER END\n";
    EXPECT_TRUE(in_order(r.out, {"MESH refinement            :  REFINE", "****** I N   R O U T I N E   M E S H ******\n\n"
                                 " SELECT  NUMBER  OF AN ELEMENT AND ACTION\n~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
                                 " REFINE,   NEL\n REFINEH,  NEL\n REFINEV,  NEL\n REF-GLO\n REF-LIST\n\n"
                                 " ENRICH,   NEL,  ORDER \n\n END\n",
                                 "ENRICH  :NEWP", " *** NO COMMAND: (nothing) ***\n" + commands + " LINE 8 OF files/debug: ,\n",
                                 " *** UNKNOWN COMMAND AGAIN ***\n" + commands + " LINE 9 OF files/debug: AGAIN\n",
                                 " *** READING SWITCHED ***\n", " *** READING SWITCHED ***\n", " LEAVING MESH...\n",
                                 "DISPLAY MESH"}))
        << r.out;
    EXPECT_TRUE(fs::exists("files/pref_input"));
}

TEST(NarvelRefine, RefGloBreaksEveryElementOnce) {
    test::TempDir dir;
    // Two sweeps: the eight conforming triangles become 32, then 128. The pauses of the
    // sweeps read nothing: their commands come from the script "files/debug".
    example("narvel-square", "NRBREAKS=0\nREF-GLO\nREF-GLO\nEND\n");
    auto r = test::run_program(test::narvel_exe(), kSquare + "REFINE\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(in_order(r.out, {" MESH: LIST OF ELEMENTS FOR REFINEMENTS: NRELES= 8\n", " 1 2 3 4 5 6 7 8\n",
                                 " MESH: REFINE ELEMENT NEL= 8\n",
                                 " MESH: LIST OF ELEMENTS FOR REFINEMENTS: NRELES= 32\n", " LEAVING MESH...\n"}))
        << r.out;
    EXPECT_EQ(count_of(r.out, " MESH: REFINE ELEMENT NEL="), 8 + 32);
}

TEST(NarvelRefine, RefListEnrichesFirstThenBreaks) {
    test::TempDir dir;
    // The count and the list come from "files/debug", where REF-LIST came from.
    example("narvel-square", "NRBREAKS=0\nREF-LIST\n2\n4\n-5\nEND\n");
    auto r = test::run_program(test::narvel_exe(), kSquare + "REFINE\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Element 5 (order 3) goes to order 4, then element 4 is broken.
    EXPECT_TRUE(in_order(r.out, {" SET NR ELEMENTS AND THEIR LIST\n", " ENRICH NEL,P= 5 4\n", " BREAK NEL= 4\n",
                                 " LEAVING MESH...\n"}))
        << r.out;
}

// Each command the menu refuses is named with what it takes and the line it came from; the
// menu comes back with the mesh as it was, and the script's refused cards make the run end
// with status 1.
TEST(NarvelRefine, BadInputIsRefusedWithItsLine) {
    struct Case {
        const char* name;
        std::string debug;     // after the breakpoint answer (line 1), before END
        std::string terminal;  // after REFINE (line 3), before the keyword loop's END
        std::vector<std::string> texts;
        std::vector<std::string> absent;
    };
    const std::string active = " MESH: THE ACTIVE ELEMENTS ARE 2-12\n";
    const Case cases[] = {
        {"unreadable numbers", "REFINE,ABC\nREFINEV\nENRICH,7\nENRICH,A,2\n", "",
         {" NEL = ABC REFUSED: NOT A NUMBER, AN INTEGER FROM 1 TO 1000\n LINE 2 OF files/debug: REFINE,ABC\n"
          " ***NEL UNREADABLE***\n",
          " NEL = (nothing) REFUSED: NOT A NUMBER, AN INTEGER FROM 1 TO 1000\n LINE 3 OF files/debug: REFINEV\n"
          " ***NEL UNREADABLE***\n",
          " ORDER = (nothing) REFUSED: NOT A NUMBER, AN INTEGER FROM 1 TO 99\n LINE 4 OF files/debug: ENRICH,7\n"
          " ***NEL,ORDER UNREADABLE***\n",
          " NEL = A REFUSED: NOT A NUMBER, AN INTEGER FROM 1 TO 1000\n LINE 5 OF files/debug: ENRICH,A,2\n"
          " ***NEL,ORDER UNREADABLE***\n"},
         {"UNREDIBLE"}},
        {"anisotropy of a triangle", "REFINEH,1\n", "",
         {" ANISOTROPY UNAVAILABLE FOR TRIANGLES !!!\n MESH: REFINEH AND REFINEV BREAK QUADRILATERALS; REFINE BREAKS A "
          "TRIANGLE INTO FOUR\n LINE 2 OF files/debug: REFINEH,1\n"},
         {"MESH: refine"}},
        {"no active element", "REFINE,1\nREFINE,1\n,\nREFINE,0\nREFINEV,1001\nENRICH,1,2\n", "",
         {" MESH: NO ACTIVE ELEMENT NEL= 1\n" + active + " LINE 3 OF files/debug: REFINE,1\n",
          " *** NO COMMAND: (nothing) ***\n", " LINE 4 OF files/debug: ,\n",
          " NEL = 0 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 1000\n LINE 5 OF files/debug: REFINE,0\n"
          " ***NEL UNREADABLE***\n",
          " NEL = 1001 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 1000\n LINE 6 OF files/debug: REFINEV,1001\n"
          " ***NEL UNREADABLE***\n",
          " MESH: NO ACTIVE ELEMENT NEL= 1\n" + active + " LINE 7 OF files/debug: ENRICH,1,2\n"},
         {}},
        // Orders below 1 are refused as numbers; 5 on a triangle as an order, with the orders
        // allowed and no halt: nothing of the terminal is taken for it.
        {"orders", "ENRICH,7,-3\nENRICH,7,0\nENRICH,7,5\n", "",
         {" ORDER = -3 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 99\n LINE 2 OF files/debug: ENRICH,7,-3\n",
          " ORDER = 0 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 99\n LINE 3 OF files/debug: ENRICH,7,0\n",
          " enrich: WRONG INPUT: Newp = 5\n enrich: THE ORDER OF TRIANGLE 7 MUST BE 1 TO 4\n"
          " LINE 4 OF files/debug: ENRICH,7,5\n"},
         {"MESH: LIST", "SET NR ELEMENTS", "Newp = -", "type a line to go on"}},
        {"unknown commands and fields left over", "REFIN,3\nREFINE,1,2\nREF-GLO,ALL\n", "",
         {" *** UNKNOWN COMMAND REFIN ***\n", " LINE 2 OF files/debug: REFIN,3\n",
          " *** TOO MANY FIELDS FOR REFINE: 2 ***\n", " LINE 3 OF files/debug: REFINE,1,2\n",
          " *** TOO MANY FIELDS FOR REF-GLO: ALL ***\n", " LINE 4 OF files/debug: REF-GLO,ALL\n"},
         {"MESH: LIST", "BREAK NEL="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        example("narvel-square", "NRBREAKS=0\n" + c.debug + "END\n");
        auto r = test::run_program(test::narvel_exe(), kSquare + "REFINE\n" + c.terminal + "END\n");
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        std::vector<std::string> texts = c.texts;
        texts.push_back(" LEAVING MESH...\n");
        EXPECT_TRUE(in_order(r.out, texts)) << r.out;
        for (const std::string& a : c.absent) EXPECT_FALSE(has(r.out, a)) << a;
    }
}

// A list whose entries name no active element (or raise an element beyond the orders ENRICH
// takes) is refused whole, judged on the mesh before the list runs: nothing is enriched or
// broken, and from files/debug, a script, the run ends at the list's lines. An element that an
// earlier entry of the list broke is passed over.
TEST(NarvelRefine, AListIsRefusedWholeOrRunWhole) {
    const std::string refused = "MESH: THE LIST IS REFUSED, NOTHING CHANGED\n";
    const std::string ended = " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n";
    struct Case {
        const char* list;
        std::vector<std::string> texts;  // the last ends the run (status 1), or it goes on (status 0)
        bool ends;
    };
    const Case cases[] = {
        {"3\n-9999 0\n9999\n",
         {" MESH: THE ENTRIES -9999 0 9999 NAME NO ACTIVE ELEMENT\n MESH: THE ACTIVE ELEMENTS ARE 1-8\n" + refused +
          " LINES 3 TO 5 OF files/debug: 3 -9999 0 9999\n" + ended},
         true},
        {"2 3 -9\n", {" MESH: THE ENTRY -9 NAMES NO ACTIVE ELEMENT\n", " LINE 3 OF files/debug: 2 3 -9\n" + ended}, true},
        // Element 4 is of order 3: raised twice it would be 5.
        {"3 -4 1 -4\n",
         {" enrich: WRONG INPUT: Newp = 5\n enrich: THE ORDER OF TRIANGLE 4 MUST BE 1 TO 4\n" + refused +
          " LINE 3 OF files/debug: 3 -4 1 -4\n" + ended},
         true},
        {"3 1 1 -4\n", {" ENRICH NEL,P= 4 4\n BREAK NEL= 1\n BREAK NEL= 1\n", " LEAVING MESH...\n"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        test::TempDir dir;
        example("narvel-square", "NRBREAKS=0\nREF-LIST\n" + std::string(c.list) + "END\n");
        auto r = test::run_program(test::narvel_exe(), kSquare + "REFINE\nMESH\nEND\n");
        EXPECT_EQ(r.status, c.ends ? 1 : 0) << r.out << r.err;
        EXPECT_TRUE(in_order(r.out, c.texts)) << r.out;
        if (c.ends) {
            EXPECT_TRUE(r.out.ends_with(c.texts.back())) << r.out;
            EXPECT_FALSE(has(r.out, "ENRICH NEL,P=")) << r.out;
        }
        EXPECT_EQ(count_of(r.out, "   NUMBER OF ELEMENTS= 11\n"), c.ends ? 0 : 1) << r.out;
    }
}

TEST(NarvelRefine, OrderChangesTheRoutinesCannotMakeStop) {
    struct Case {
        const char* name;
        std::string debug;
        std::string message;
    };
    // The strip's quadrilaterals have the orders 3 (horizontal) and 2 (vertical).
    const Case cases[] = {
        {"down in one direction, up in the other", "ENRICH,1,23\n", " INIDOF1: enrich in v, unrich in h not available\n"},
        {"up in one direction, down in the other", "ENRICH,1,41\n", " INIDOF1: enrich in h, unrich in v not available\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        example("narvel-strip", "NRBREAKS=0\n" + c.debug + "END\n");
        auto r = test::run_program(test::narvel_exe(), "4.0\n7\nREFINE\nEND\n");
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_TRUE(has(r.out, c.message)) << r.out;
        EXPECT_FALSE(has(r.out, "LEAVING MESH")) << r.out;
    }
}

}  // namespace

}  // namespace narvel_refine_e2e
