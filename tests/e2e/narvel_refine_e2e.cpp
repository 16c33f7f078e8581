// narvel's REFINE menu, headless: commands from "files/debug" and the terminal, "@" switches,
// repeats of the last command, REF-GLO and REF-LIST, refusals of unreadable or unusable input,
// and the stops of an order change the menu cannot carry out.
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

TEST(NarvelRefine, RepeatsSwitchesAndLeaving) {
    test::TempDir dir;
    // ENRICH traced: every run of it prints its element and asks the display question (IWS
    // answered from "files/debug"). An empty card and a word that is no command repeat it;
    // an empty line is no card (the reader skips it).
    example("narvel-square", "NRBREAKS=1\nLPRNAME=ENRICH\nENRICH=1,G\n"
                             "ENRICH,7,4\nIWS=0\nIWS=0\n\n,\nIWS=0\nIWS=0\nAGAIN\nIWS=0\nIWS=0\n@\nEND\n");
    auto r = test::run_program(test::narvel_exe(), kSquare + "REFINE\n\n@\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, "ENRICH  :NEWP"), 3) << r.out;
    EXPECT_EQ(count_of(r.out, "DISPLAY CURRENT MESH, IWS=0/1 ?"), 6) << r.out;
    EXPECT_TRUE(in_order(r.out, {"MESH refinement            :  REFINE", "****** I N   R O U T I N E   M E S H ******\n\n"
                                 " SELECT  NUMBER  OF AN ELEMENT AND ACTION\n~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
                                 " REFINE,   NEL\n REFINEH,  NEL\n REFINEV,  NEL\n REF-GLO\n REF-LIST\n\n"
                                 " ENRICH,   NEL,  ORDER \n\n END\n",
                                 "ENRICH  :NEWP", "ENRICH  :NEWP", "ENRICH  :NEWP", " *** READING SWITCHED ***\n",
                                 " *** READING SWITCHED ***\n", " LEAVING MESH...\n", "DISPLAY MESH"}))
        << r.out;
    EXPECT_TRUE(fs::exists("files/pref_input"));
}

TEST(NarvelRefine, RefGloBreaksEveryElementOnce) {
    test::TempDir dir;
    // Two sweeps: the eight conforming triangles become 32, then 128. The pauses of the
    // sweeps are answered at the terminal.
    example("narvel-square", "NRBREAKS=0\nREF-GLO\nREF-GLO\nEND\n");
    auto r = test::run_program(test::narvel_exe(), kSquare + "REFINE\ngo\ngo\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(in_order(r.out, {" MESH: LEST OF ELEMENTS FOR REFINEMENTS: NRELES= 8\n", " 1 2 3 4 5 6 7 8\n",
                                 " MESH: REFINE ELEMENT NEL= 8\n",
                                 " MESH: LEST OF ELEMENTS FOR REFINEMENTS: NRELES= 32\n", " LEAVING MESH...\n"}))
        << r.out;
    EXPECT_EQ(count_of(r.out, " MESH: REFINE ELEMENT NEL="), 8 + 32);
}

TEST(NarvelRefine, RefListEnrichesFirstThenBreaks) {
    test::TempDir dir;
    example("narvel-square", "NRBREAKS=0\nREF-LIST\nEND\n");
    auto r = test::run_program(test::narvel_exe(), kSquare + "REFINE\n2\n4\n-5\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Element 5 (order 3) goes to order 4, then element 4 is broken.
    EXPECT_TRUE(in_order(r.out, {" SET NR ELEMENTS AND THEIR LIST\n", " ENRICH NEL,P= 5 4\n", " BREAK NEL= 4\n",
                                 " LEAVING MESH...\n"}))
        << r.out;
}

TEST(NarvelRefine, BadInputReturnsToTheMenu) {
    struct Case {
        const char* name;
        std::string debug;     // after the breakpoint answer, before END
        std::string terminal;  // after REFINE, before the keyword loop's END
        std::vector<std::string> texts;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"unreadable numbers", "REFINE,ABC\nREFINEV\nENRICH,7\nENRICH,A,2\n", "",
         {" ***NEL UNREDIBLE***\n", " ***NEL UNREDIBLE***\n", " ***NEL,ORDER UNREDIBLE***\n",
          " ***NEL,ORDER UNREDIBLE***\n"},
         {}},
        {"anisotropy of a triangle", "REFINEH,1\n", "", {" ANISOTROPY UNAVAILABLE FOR TRIANGLES !!!\n"}, {"MESH: refine"}},
        {"no active element", "REFINE,1\nREFINE,1\n,\nREFINE,0\nREFINEV,1001\nENRICH,1,2\n", "",
         {" MESH: NO ACTIVE ELEMENT NEL= 1\n", " MESH: NO ACTIVE ELEMENT NEL= 1\n",
          " NEL = 0 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 1000\n ***NEL UNREDIBLE***\n",
          " NEL = 1001 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 1000\n ***NEL UNREDIBLE***\n",
          " ***NEL,ORDER UNREDIBLE***\n MESH: NO ACTIVE ELEMENT NEL= 1\n"},
         {}},
        // Orders below 1 are refused by the menu; 5 on a triangle by enrich, after its halt.
        {"orders enrich refuses, no REF-GLO", "ENRICH,7,-3\n,\nENRICH,7,-4\nENRICH,7,0\nENRICH,7,5\n", "ok\n",
         {" ORDER = -3 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 99\n", " ***NEL,ORDER UNREDIBLE***\n",
          " ORDER = -4 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 99\n",
          " ORDER = 0 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 99\n", " enrich: WRONG INPUT: Newp = 5\n",
          " enrich: type a line to go on\n"},
         {"MESH: LEST", "SET NR ELEMENTS", "Newp = -"}},
        {"list sizes and entries", "REF-LIST\nREF-LIST\nREF-LIST\n", "0\n20001\n3\n-9999 0\n9999\n",
         {" MESH: LIST TOO SMALL...\n", " MESH: LIST TOO SMALL...\n", " MESH: NO ACTIVE ELEMENT -9999 - ENTRY SKIPPED\n",
          " MESH: NO ACTIVE ELEMENT 0 - ENTRY SKIPPED\n", " MESH: NO ACTIVE ELEMENT 9999 - ENTRY SKIPPED\n"},
         {"ENRICH NEL,P=", "BREAK NEL="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        example("narvel-square", "NRBREAKS=0\n" + c.debug + "END\n");
        auto r = test::run_program(test::narvel_exe(), kSquare + "REFINE\n" + c.terminal + "END\n");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        std::vector<std::string> texts = c.texts;
        texts.push_back(" LEAVING MESH...\n");
        EXPECT_TRUE(in_order(r.out, texts)) << r.out;
        for (const std::string& a : c.absent) EXPECT_FALSE(has(r.out, a)) << a;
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
