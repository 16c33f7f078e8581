// What narvel says to a user's mistakes, end to end on the shipped examples (headless): a
// misspelt keyword or option, a map of a field never solved, an answer its question refuses, a
// PostScript file name that is taken, an entry of files/input out of place or too small. Each
// is named with the line it came from or the files/input entry to change; the answers of the
// script after it are not taken in its place; the run ends with status 1. Where the message
// gives the value that would do, the run with that value goes through.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace narvel_mistakes_e2e {

namespace fs = std::filesystem;

namespace {

using Edits = std::vector<std::pair<std::string, std::string>>;

// The shipped example NAME in the current directory, headless, "files/input" with EDITS (the
// text of a line, or of several, and what replaces it); DEBUG, when given, is "files/debug".
void example(const std::string& name, const Edits& edits, const std::string& debug) {
    fs::copy(test::kExamples / name, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    test::write_file("T4014", "");
    std::string input = test::read_file("files/input");
    for (const auto& [from, to] : edits) {
        const std::size_t at = input.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        input.replace(at, from.size(), to);
    }
    test::write_file("files/input", input);
    if (!debug.empty()) test::write_file("files/debug", debug);
}

struct Case {
    const char* name;
    const char* example;
    Edits edits;
    std::string debug;      // "files/debug" (empty: the example's own)
    const char* taken;      // a file made before the run (empty: none)
    std::string answers;    // the terminal's lines
    std::vector<std::string> texts;  // on standard output, in this order
    std::string after;      // what the script's next answer does, after the texts
    Edits mend;             // files/input as the message says it should be: the run goes through
};

TEST(NarvelMistakes, EachIsNamedWithItsPlaceAndTheRunEndsWithStatus1) {
    const std::string keywords = " THE KEYWORDS: MESH TWODIM TRIDIM SOLVE REFINE ADAPT END\n";
    const Case cases[] = {
        // A misspelt first keyword, then a map before any solution.
        {"misspelt keyword", "narvel-square", {}, "", "", "4.0\n7\nSOLV\nTWODIM\nSOLVE\nEND\n",
         {" *** UNKNOWN KEYWORD SOLV ***\n" + keywords, " LINE 3 OF THE TERMINAL INPUT: SOLV\n",
          "TWODIM: THERE IS NO SOLUTION YET - SOLVE FIRST; NOTHING IS DRAWN\n LINE 4 OF THE TERMINAL INPUT: TWODIM\n"},
         " *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED\n",
         {}},
        {"misspelt option", "narvel-square", {}, "", "", "4.0\n7\nSOLVE\nTWODIM,COMPP=2\nTWODIM,COMP=2\nEND\n",
         {" *** UNKNOWN OPTION COMPP OF TWODIM ***\n THE OPTIONS OF TWODIM: COMP DIVISION LEVEL MIN MAX ZOO MONO COLOR "
          "GRID NOGRID LASER\n LINE 4 OF THE TERMINAL INPUT: TWODIM,COMPP=2\n"},
         " COMPONENT = 2\n",
         {}},
        // REFINE's menu from files/debug: an order enrich does not take on a quadrilateral.
        {"order of a quadrilateral", "narvel-lshape", {}, "NRBREAKS=0\nENRICH,2,9\nEND\n", "",
         "4.0\n7\nREFINE\nSOLVE\nEND\n",
         {" enrich: WRONG INPUT: newph,newpv = 0 9\n enrich: THE ORDER OF QUADRILATERAL 2 IS 10 ph + pv, ph AND pv EACH "
          "1 TO 4 (11 TO 44, E.G. 32)\n LINE 2 OF files/debug: ENRICH,2,9\n",
          " LEAVING MESH...\n"},
         " BCELEM:",
         {}},
        // The same from the terminal, after the script of answers ran out.
        {"order from the terminal", "narvel-lshape", {}, "NRBREAKS=0\n", "", "4.0\n7\nREFINE\nENRICH,2,9\nEND\nSOLVE\nEND\n",
         {" enrich: WRONG INPUT: newph,newpv = 0 9\n", " LINE 4 OF THE TERMINAL INPUT: ENRICH,2,9\n", " LEAVING MESH...\n"},
         " BCELEM:",
         {}},
        {"no such element", "narvel-square", {}, "NRBREAKS=0\nREFINE,99\nEND\n", "", "4.0\n7\nREFINE\nSOLVE\nEND\n",
         {" MESH: NO ACTIVE ELEMENT NEL= 99\n MESH: THE ACTIVE ELEMENTS ARE 1-8\n"
          " LINE 2 OF files/debug: REFINE,99\n"},
         " BCELEM:",
         {}},
        // The card of ADAPT's error map, with a misspelt LASER: the map is not drawn, and the
        // script, which cannot answer again, ends there: its next card (MESH) is not read for the map.
        {"error map's option", "narvel-square", {}, "NRBREAKS=0\nIWS=1\n", "", "4.0\n7\nSOLVE\nADAPT\nLASR=error\nMESH\nEND\n",
         {" *** DISERR: LASR IS NO OPTION OF THE ERROR MAP ***\n THE OPTIONS OF THE ERROR MAP: COMP DIVISION LEVEL MIN "
          "MAX ZOO MONO COLOR GRID NOGRID LASER\n LINE 5 OF THE TERMINAL INPUT: LASR=error\n DISERR: THE ERROR MAP IS NOT "
          "DRAWN\n *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"},
         "",
         {}},
        // A PostScript file that is there already is never overwritten.
        {"taken file name", "narvel-square", {}, "", "MESH", "4.0\n7\nMESH,LASER=mesh\nSOLVE\nEND\n",
         {" File MESH       exists !!\n I will not overwrite it !!\n THE PICTURE IS DRAWN WITHOUT ITS FILE: LASER= TAKES "
          "THE NAME OF NO FILE IN THE FOLDER\n LINE 3 OF THE TERMINAL INPUT: MESH,LASER=mesh\n"},
         " BCELEM:",
         {}},
        // The last point of the L-shape left out: the count of curves is read as its label.
        {"point left out", "narvel-lshape", {{"1               point 8\n2\n8 9\n0.0 2.0\n", ""}}, "", "", "",
         {" ERROR IN READPO ! LABEL = 10\n*** POINT 8, LINE 32 OF files/input: LABEL 10 IS NOT TAKEN; THE LABELS ARE 1 "
          "(A POINT OF THE PLANE) AND 50 (ON THREE SURFACES)\n*** IF THE POINTS END BEFORE THIS LINE, SET NRPOINT = 7 IN "
          "files/input (NOW 8); ELSE MEND THE LABEL\n"},
         "",
         {}},
        {"work space of the frontal solver", "narvel-square", {{"100000          MFRSOL", "3000            MFRSOL"}}, "",
         "", "",
         {"COMPLT:TOO LITTLE BUFFER !! MBUF = 869\nCOMPLT: SET MFRSOL IN files/input TO AT LEAST 3131 (NOW 3000)\n"},
         "",
         {{"3000            MFRSOL", "3131            MFRSOL"}}},
        {"node table", "narvel-lshape", {{"2000 500 1 1", "40 500 1 1"}}, "", "", "4.0\n7\nEND\n",
         {" ERROR IN NODGEN! NO ROOM FOR A NEW NODE!!! 41\nHP2GEN: THE INITIAL MESH HAS 65 NODES: SET MAXNODS IN "
          "files/input TO AT LEAST THAT, AND HIGHER FOR REFINEMENTS (NOW 40)\n"},
         "",
         {{"40 500 1 1", "65 500 1 1"}}},
        {"element table", "narvel-lshape", {{"2000 500 1 1", "2000 10 1 1"}}, "", "", "4.0\n7\nEND\n",
         {" ERROR IN HP2GEN !! INCREASE MAXELES\nHP2GEN: THE INITIAL MESH HAS 12 ELEMENTS: SET MAXELES IN files/input "
          "TO AT LEAST THAT, AND HIGHER FOR REFINEMENTS (NOW 10)\n"},
         "",
         {{"2000 10 1 1", "2000 12 1 1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        example(c.example, c.edits, c.debug);
        if (*c.taken) test::write_file(c.taken, "keep me\n");
        const std::string answers = c.answers.empty() ? test::read_file("answers.txt") : c.answers;
        auto r = test::run_program(test::narvel_exe(), answers);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        std::vector<std::string> texts = c.texts;
        if (!c.after.empty()) texts.push_back(c.after);
        EXPECT_TRUE(test::in_order(r.out, texts)) << r.out;
        // The run took every answer where it belongs: none ended it early.
        EXPECT_FALSE(test::has(r.out, "END OF TERMINAL INPUT")) << r.out;
        if (*c.taken) {
            EXPECT_EQ(test::read_file(c.taken), "keep me\n");
        }
        if (c.mend.empty()) continue;
        // What the message says to change, changed: the run goes through.
        test::TempDir again;
        Edits mended = c.edits;
        mended.insert(mended.end(), c.mend.begin(), c.mend.end());
        example(c.example, mended, c.debug);
        r = test::run_program(test::narvel_exe(), answers);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(test::has(r.out, "DISPLAY MESH")) << r.out;
    }
}

}  // namespace

}  // namespace narvel_mistakes_e2e
