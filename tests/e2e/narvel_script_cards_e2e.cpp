// What narvel does with the cards of a script that end the run or a menu with more on them,
// that ask for something it does not do, or that name a file it cannot make, end to end on the
// shipped examples (headless). Each is named with its message and the card's line; a command
// that did nothing ends a script's run at its card with status 1, so that no later card runs
// on a picture or a mesh the script did not get; a card refused before it runs lets the script
// go on to its next card and the run ends with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace narvel_script_cards_e2e {

namespace fs = std::filesystem;

namespace {

using Edits = std::vector<std::pair<std::string, std::string>>;

const std::string kNotDone = " *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED\n";
// Lines that only a run of the sentinel cards writes.
const std::string kMeshDrawn = " ***IN ROUTINE MESHDISP***";
const std::string kSolved = " BCELEM:";

struct Row {
    const char* name;
    const char* example;
    Edits edits;                      // files/input: a text and what replaces it
    std::string debug;                // files/debug after its breakpoint answer
    std::string answers;              // the terminal's lines
    std::vector<std::string> texts;   // on standard output, in this order
    int status;
    std::vector<std::string> absent;  // never on standard output
    const char* no_file;              // a file the run must not write ("": none)
};

TEST(NarvelScriptCards, EachIsNamedWithItsLineAndItsStatus) {
    const std::string keyword_card = " LINE 3 OF THE TERMINAL INPUT: ";
    const Row rows[] = {
        // Words after the card that ends the run or REFINE's menu.
        {"END,FOO", "narvel-square", {}, "", "4.0\n7\nEND,FOO\nMESH\nEND\n",
         {" *** END TAKES NOTHING MORE ON ITS CARD: FOO ***\n", keyword_card + "END,FOO\n"}, 1, {kMeshDrawn}, ""},
        {"END,1", "narvel-square", {}, "", "4.0\n7\nEND,1\nMESH\nEND\n",
         {" *** END TAKES NOTHING MORE ON ITS CARD: 1 ***\n", keyword_card + "END,1\n"}, 1, {kMeshDrawn}, ""},
        {"END,LASER=X", "narvel-square", {}, "", "4.0\n7\nEND,LASER=X\nMESH\nEND\n",
         {" *** END TAKES NOTHING MORE ON ITS CARD: LASER, X ***\n", keyword_card + "END,LASER=X\n"}, 1,
         {kMeshDrawn}, "X"},
        {"QUIT,NOW", "narvel-square", {}, "", "4.0\n7\nQUIT,NOW\nMESH\nEND\n",
         {" *** QUIT TAKES NOTHING MORE ON ITS CARD: NOW ***\n", keyword_card + "QUIT,NOW\n"}, 1, {kMeshDrawn}, ""},
        {"QUIT alone stops the run", "narvel-square", {}, "", "4.0\n7\nQUIT\nMESH\nEND\n", {}, 0,
         {kMeshDrawn, "TAKES NOTHING MORE"}, ""},
        {"REFINE's END,FOO", "narvel-square", {}, "END,FOO\n", "4.0\n7\nREFINE\nSOLVE\nEND\n",
         {" *** END TAKES NOTHING MORE ON ITS CARD: FOO ***\n", " LINE 2 OF files/debug: END,FOO\n"}, 1,
         {kSolved, "LEAVING MESH"}, ""},
        // Commands that do not do what their card asks.
        {"TWODIM before SOLVE", "narvel-square", {}, "", "4.0\n7\nTWODIM,LASER=map\nMESH\nEND\n",
         {"TWODIM: THERE IS NO SOLUTION YET - SOLVE FIRST; NOTHING IS DRAWN\n", keyword_card + "TWODIM,LASER=map\n",
          kNotDone},
         1, {kMeshDrawn}, "MAP"},
        {"TRIDIM before SOLVE", "narvel-square", {}, "", "4.0\n7\nTRIDIM\nMESH\nEND\n",
         {"TRIDIM: THERE IS NO SOLUTION YET - SOLVE FIRST; NOTHING IS DRAWN\n", keyword_card + "TRIDIM\n", kNotDone}, 1,
         {kMeshDrawn}, ""},
        {"ADAPT before SOLVE", "narvel-square", {}, "IWS=0\n", "4.0\n7\nADAPT\nMESH\nEND\n",
         {"ADAPT: THERE IS NO SOLUTION YET - SOLVE FIRST; NOTHING IS ESTIMATED OR REFINED\n", keyword_card + "ADAPT\n",
          kNotDone},
         1, {kMeshDrawn}, ""},
        {"a ZOO window holding no element", "narvel-square", {}, "", "4.0\n7\nSOLVE\nTWODIM,ZOO=5,6,5,6,LASER=z\nMESH\nEND\n",
         {" NO ELEMENT WITH AN AREA IN THE PICTURE: NOTHING IS DRAWN\n",
          " LINE 4 OF THE TERMINAL INPUT: TWODIM,ZOO=5,6,5,6,LASER=z\n", kNotDone},
         1, {kMeshDrawn}, "Z"},
        {"a TRIDIM ZOO window holding no element", "narvel-square", {}, "", "4.0\n7\nSOLVE\nTRIDIM,ZOO=5,6,5,6,LASER=z\nMESH\nEND\n",
         {" NO ELEMENT WITH AN AREA IN THE PICTURE: NOTHING IS DRAWN\n",
          " LINE 4 OF THE TERMINAL INPUT: TRIDIM,ZOO=5,6,5,6,LASER=z\n", kNotDone},
         1, {kMeshDrawn, "C O N S T A N T"}, "Z"},
        // 45 elements of the adapted L-shape, 1024 polygons each.
        {"TRIDIM beyond its polygons", "narvel-lshape", {}, "IWS=0\n",
         "4.0\n7\nSOLVE\nADAPT\nSOLVE\nTRIDIM,DIVISION=5,LASER=t\nMESH\nEND\n",
         {"MAPC3D: TOO BIG IELFIC 40001 40000\n", " LINE 6 OF THE TERMINAL INPUT: TRIDIM,DIVISION=5,LASER=t\n", kNotDone},
         1, {kMeshDrawn}, "T"},
        {"DIVISION above 5 is taken as 5", "narvel-square", {}, "", "4.0\n7\nSOLVE\nTRIDIM,DIVISION=7,LASER=t\nEND\n",
         {" DIVISION 7 OUT OF RANGE 0 TO 5, TAKEN AS 5\n", " PostScript send to T "}, 0, {"REFUSED"}, ""},
        {"LEVEL above the table", "narvel-square", {}, "", "4.0\n7\nSOLVE\nTWODIM,LEVEL=300\nMESH\nEND\n",
         {" LEVEL = 300 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 259\n",
          " LINE 4 OF THE TERMINAL INPUT: TWODIM,LEVEL=300\n", kMeshDrawn},
         1, {"TAKEN AS", "MAPCNC:"}, ""},
        {"ADAPT without room", "narvel-strip", {{"100 50 1 1", "80 100 1 1"}}, "IWS=0\n",
         "4.0\n7\nSOLVE\nADAPT\nMESH\nEND\n",
         {" ADAPT: NO ROOM FOR THIS REFINEMENT: MAXNODS = 80 NODES ARE TOO FEW\n",
          " ADAPT: THIS STEP TAKES MAXNODS = 207 (NOW 80)\n", " LINE 4 OF THE TERMINAL INPUT: ADAPT\n", kNotDone},
         1, {kMeshDrawn}, ""},
        // A file name with a character no file name of the docs holds.
        {"a quoted LASER name", "narvel-square", {}, "", "4.0\n7\nMESH,LASER=\"m1\"\nMESH\nEND\n",
         {" LASER = \"M1\" REFUSED: A FILE NAME OF LETTERS, DIGITS, '_', '-' AND '.' IS NEEDED\n",
          keyword_card + "MESH,LASER=\"m1\"\n", kMeshDrawn},
         1, {"WVOPPS"}, "\"M1\""},
        {"a LASER name opening a quote", "narvel-square", {}, "", "4.0\n7\nMESH,LASER=\"m1\nMESH\nEND\n",
         {" LASER = \"M1 REFUSED: A FILE NAME OF LETTERS, DIGITS, '_', '-' AND '.' IS NEEDED\n",
          keyword_card + "MESH,LASER=\"m1\n", kMeshDrawn},
         1, {"WVOPPS"}, "\"M1"},
        // An element that is not there, named once.
        {"REFINE of no element", "narvel-square", {}, "REFINE,99\nEND\n", "4.0\n7\nREFINE\nSOLVE\nEND\n",
         {" MESH: NO ACTIVE ELEMENT NEL= 99\n MESH: THE ACTIVE ELEMENTS ARE 1-8\n LINE 2 OF files/debug: REFINE,99\n",
          kSolved},
         1, {"UNREADABLE"}, ""},
        // The material of the second triangle left out: the order flag is read in its place.
        {"a material line left out", "narvel-square", {{"0.0 (1.0,0.0) (1.0,0.0)   material of triangle 2\n", ""}},
         "", "4.0\n7\nEND\n",
         {"*** ERROR READING files/input (the material of triangle figure 2): expected a complex number (re,im), "
          "found 'order'\n*** LINE 56 OF files/input: EACH FIGURE OF NRTRIAN AND NRRECTA TAKES ONE LINE SIGMA ZEPS "
          "ZMU, TRIANGLES FIRST\n"},
         1, {"DISPLAY MESH"}, ""},
    };
    for (const Row& c : rows) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        fs::copy(test::kExamples / c.example, fs::current_path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        test::write_file("T4014", "");
        std::string input = test::read_file("files/input");
        for (const auto& [from, to] : c.edits) {
            const std::size_t at = input.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            input.replace(at, from.size(), to);
        }
        test::write_file("files/input", input);
        test::write_file("files/debug", "NRBREAKS=0\n" + c.debug);
        const auto r = test::run_program(test::narvel_exe(), c.answers, {}, 120);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, c.texts)) << r.out;
        for (const std::string& a : c.absent) EXPECT_FALSE(test::has(r.out, a)) << a << "\n" << r.out;
        // No card was left for a question or the terminal's end to take.
        EXPECT_FALSE(test::has(r.out, "END OF TERMINAL INPUT")) << r.out;
        if (*c.no_file) {
            EXPECT_FALSE(fs::exists(c.no_file)) << c.no_file;
        }
    }
}

}  // namespace

}  // namespace narvel_script_cards_e2e
