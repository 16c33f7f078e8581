// What narvel does with the user's answers: the script of answers "files/debug" hands over to
// the terminal when it runs out; a LASER name that is taken is asked again at the terminal;
// numbers in the display and menu answers are checked (not a number, not an integer, out of
// range: refused with the option and what it takes) and a refused answer goes back to the
// menu with the mesh and solution kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(FE2D_SOURCE_DIR) / "examples";

// The shipped example NAME in the working directory, headless; its answers without their END.
std::string example_without_end(const std::string& name) {
    fs::copy(kExamples / name, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    test::write_file("T4014", "");
    std::string a = test::read_file("answers.txt");
    const std::size_t end = a.rfind("END\n");
    EXPECT_NE(end, std::string::npos) << name;
    return a.substr(0, end);
}

// The shipped examples, whose "files/debug" holds only the trace card, go on through a REFINE
// and an ADAPT answered at the terminal.
TEST(NarvelAnswers, TheExamplesRefineAndAdaptFromTheTerminal) {
    struct Case {
        const char* example;
        const char* adapted;  // the line that ADAPT prints
    };
    // In the scattering example two of the eight elements on the cylinder that may be broken
    // (the other eight carry the ring) stay below the threshold.
    for (const Case& c : {Case{"narvel-square", " NRELES,IREF= 32 32"}, Case{"narvel-ring", " NRELES,IREF= 16 8"},
                          Case{"narvel-scatter", " NRELES,IREF= 16 6"}}) {
        SCOPED_TRACE(c.example);
        test::TempDir dir;
        const std::string answers =
            example_without_end(c.example) + "REFINE\nREF-GLO\n\nEND\nSOLVE\nADAPT\nIWS=0\nSOLVE\nEND\n";
        const auto r = test::run_program(test::narvel_exe(), answers, {}, 120);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, {"ffldin: END OF files/debug - THE ANSWERS NOW COME FROM THE TERMINAL\n",
                                           " MESH: LIST OF ELEMENTS FOR REFINEMENTS:", "LEAVING MESH...",
                                           " DISPLAY ERROR, IWS=0/1 ?\n", " IWS = 0\n", c.adapted}))
            << r.out;
        EXPECT_FALSE(test::has(r.out, "RUN ENDED")) << r.out;
    }
}

// The terminal's end is still the end of the run, with status 1.
TEST(NarvelAnswers, TheEndOfBothInputsEndsTheRun) {
    test::TempDir dir;
    const auto r = test::run_program(test::narvel_exe(), example_without_end("narvel-square") + "SOLVE\nREFINE\n", {}, 60);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(test::in_order(r.out, {"ffldin: END OF files/debug - THE ANSWERS NOW COME FROM THE TERMINAL\n",
                                       " *** END OF TERMINAL INPUT - RUN ENDED ***"}))
        << r.out;
}

// A LASER file that exists is kept. A script cannot choose another name: the picture goes
// without its file, the card is named, and the script's next card is its own (here a card of
// options alone, which draws the mesh again into PLOT2); the run ends with status 1. Neither
// the script of answers nor the terminal is asked for a name.
TEST(NarvelAnswers, ATakenLaserNameFromAScriptIsRefused) {
    test::TempDir dir;
    const std::string answers = example_without_end("narvel-square");
    test::write_file("files/debug", "NRBREAKS=0\nLASER=plot3\n");
    test::write_file("PLOT1", "keep me\n");
    const auto r = test::run_program(test::narvel_exe(), answers + "MESH,LASER=plot1\nLASER=plot2\nEND\n", {}, 60);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(test::in_order(r.out, {" File PLOT1      exists !!\n", " I will not overwrite it !!\n",
                                       " THE PICTURE IS DRAWN WITHOUT ITS FILE: LASER= TAKES THE NAME OF NO FILE IN "
                                       "THE FOLDER\n LINE 5 OF THE TERMINAL INPUT: MESH,LASER=plot1\n",
                                       " PostScript send to PLOT2"}))
        << r.out;
    EXPECT_FALSE(test::has(r.out, "ANOTHER NAME")) << r.out;
    EXPECT_EQ(test::read_file("PLOT1"), "keep me\n");
    EXPECT_TRUE(fs::exists("PLOT2"));
    EXPECT_FALSE(fs::exists("PLOT3"));
}

// Every refused answer names its option and what it takes, and the line it came from; the run
// goes on to the next card, and a later picture and REFINE still work on the kept mesh and
// solution. The answers come from a script: the run ends with status 1.
TEST(NarvelAnswers, WrongNumbersAreRefusedAndTheMenuComesBack) {
    struct Case {
        const char* cards;
        const char* message;
    };
    const Case cases[] = {
        {"TWODIM,COMP=1.5\n", " COMP = 1.5 REFUSED: NOT AN INTEGER, AN INTEGER FROM -7 TO 8\n"},
        {"TWODIM,COMP=1e300\n", " COMP = 1.0E+300 REFUSED: OUT OF RANGE, AN INTEGER FROM -7 TO 8\n"},
        {"TWODIM,COMP=x\n", " COMP = X REFUSED: NOT A NUMBER, AN INTEGER FROM -7 TO 8\n"},
        {"TWODIM,COMP=-4\n", " COMP = -4 REFUSED: NOT A QUANTITY, ONE OF 1 2 3 -1 -2 -3 4 5 6 7 -6 -7 8\n"},
        {"TWODIM,COMP\n", " COMP = (nothing) REFUSED: NOT A NUMBER, AN INTEGER FROM -7 TO 8\n"},
        {"TWODIM,COMP=4\n", " COMP = 4 REFUSED: THE CYLINDER FIELD NEEDS THE RING OF INFINITE ELEMENTS\n"},
        {"TWODIM,DIVISION=2.5\n", " DIVISION = 2.5 REFUSED: NOT AN INTEGER, AN INTEGER FROM 0 TO 5\n"},
        {"TWODIM,ZOO=0,1,a,1\n", " ZOO ymin = A REFUSED: NOT A NUMBER, A NUMBER IS NEEDED\n"},
        {"TWODIM,MIN=low\n", " MIN = LOW REFUSED: NOT A NUMBER, A NUMBER IS NEEDED\n"},
        {"TRIDIM,FILL=-1e300\n", " FILL = -1.0E+300 REFUSED: OUT OF RANGE, AN INTEGER FROM 0 TO 298\n"},
        {"TRIDIM,COMP=2147483648\n", " COMP = 2147483648 REFUSED: OUT OF RANGE, AN INTEGER FROM -7 TO 8\n"},
        {"TRIDIM,EYE=1,x,1\n", " EYE y = X REFUSED: NOT A NUMBER, A NUMBER IS NEEDED\n"},
        {"REFINE\nREFINE,1.5\nEND\n", " NEL = 1.5 REFUSED: NOT AN INTEGER, AN INTEGER FROM 1 TO"},
        {"REFINE\nENRICH,1,1e30\nEND\n", " ORDER = 1.0E+30 REFUSED: OUT OF RANGE, AN INTEGER FROM 1 TO 99\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        test::TempDir dir;
        const std::string answers = example_without_end("narvel-square") + "SOLVE\n" + c.cards +
                                    "TWODIM,COMP=1\nREFINE\nREFINE,1\nEND\nEND\n";
        const auto r = test::run_program(test::narvel_exe(), answers, {}, 60);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, {c.message, " OF THE TERMINAL INPUT", "COMPONENT = 1\n", "FMIN,FMAX=",
                                           "LEAVING MESH..."}))
            << r.out;
    }
}

// Answers of a script to the terminal's questions that are not numbers or out of range are
// refused with the range and the line, and the run ends there with status 1: whoever wrote the
// script cannot answer again, and its next line is not taken in its place. The same for a
// list of REF-LIST and a card that lacks the name asked for.
TEST(NarvelAnswers, ARefusedAnswerOfAScriptEndsTheRun) {
    const std::string ended = "\n *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n";
    struct Case {
        const char* answers;
        int status;
        std::vector<std::string> messages;
        bool solved;
    };
    const Case cases[] = {
        {"x\n4.0\n7\n", 1,
         {"*** ERROR READING the terminal (OMEGA): expected a number, found 'x'\n LINE 1 OF THE TERMINAL INPUT: x" + ended},
         false},
        {"-1\n4.0\n7\n", 1,
         {"*** OMEGA = -1.0 REFUSED, MUST BE FROM 0.0 TO 1.0E+06\n LINE 1 OF THE TERMINAL INPUT: -1" + ended}, false},
        {"1e300\n4.0\n7\n", 1,
         {"*** OMEGA = 1.0E+300 REFUSED, MUST BE FROM 0.0 TO 1.0E+06\n LINE 1 OF THE TERMINAL INPUT: 1e300" + ended},
         false},
        {"4.0\nseven\n7\n", 1,
         {"*** ERROR READING the terminal (the problem number): expected an integer, found 'seven'\n"
          " LINE 2 OF THE TERMINAL INPUT: seven" + ended},
         false},
        {"4.0\n10\n7\n", 1,
         {" exactem: THERE IS NO PROBLEM 10, ANSWER 1 TO 9\n LINE 2 OF THE TERMINAL INPUT: 10" + ended}, false},
        // The angle of the plane wave, asked by the first map of the total field.
        {"4.0\n7\nSOLVE\nTWODIM,COMP=8\nEND\n30\n", 1,
         {"set direction of propagation, 0<angle<360 deg\n",
          "*** ERROR READING the terminal (the direction of propagation): expected a number, found 'END'\n"
          " LINE 5 OF THE TERMINAL INPUT: END" + ended},
         true},
        {"4.0\n7\nSOLVE\nTWODIM,COMP=8\n400\n30\n", 1,
         {"*** the direction of propagation = 400.0 REFUSED, MUST BE FROM 0.0 TO 360.0\n"
          " LINE 5 OF THE TERMINAL INPUT: 400" + ended},
         true},
        // The display question of ADAPT: a bare number answers it; a word is refused with its
        // line.
        {"4.0\n7\nSOLVE\nADAPT\n0\n", 0, {" DISPLAY ERROR, IWS=0/1 ?\n", " IWS = 0\n NRELES,IREF= 8 8\n"}, true},
        {"4.0\n7\nSOLVE\nADAPT\nyes\nIWS=0\n", 1,
         {" DISPLAY ERROR, IWS=0/1 ?\n", "readi: MISSING DATA, NAME: IWS\n LINE 5 OF THE TERMINAL INPUT: yes" + ended},
         true},
        // REF-LIST's list, from the terminal where REFINE came from.
        {"4.0\n7\nREFINE\nREF-LIST\n2\n1 x\nEND\n", 1,
         {"*** ERROR READING the terminal (the list of elements): expected an integer, found 'x'\n"
          "MESH: THE LIST IS REFUSED, NOTHING CHANGED\n LINES 5 TO 6 OF THE TERMINAL INPUT: 2 1 x" + ended},
         false},
        {"4.0\n7\nREFINE\nREF-LIST\nfive\nEND\n", 1,
         {"MESH: THE LIST IS REFUSED, NOTHING CHANGED\n LINE 5 OF THE TERMINAL INPUT: five" + ended}, false},
        {"4.0\n7\nREFINE\nREF-LIST\n0\nEND\n", 1,
         {"MESH: NR MUST BE 1 TO", " LINE 5 OF THE TERMINAL INPUT: 0" + ended}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        test::TempDir dir;
        example_without_end("narvel-square");
        const auto r = test::run_program(test::narvel_exe(), std::string(c.answers) + "SOLVE\nEND\n", {}, 60);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, c.messages)) << r.out;
        // Nothing after the refusal ran: its next lines were no answer to anything.
        if (c.status == 1) {
            EXPECT_TRUE(r.out.ends_with(ended)) << r.out;
        }
        EXPECT_EQ(test::has(r.out, " BCELEM:"), c.solved) << r.out;
    }
}

// ADAPT needs a solution: before any SOLVE it says so and changes nothing; a SOLVE whose
// solution is not finite (materials at the end of the numbers) reports it, ADAPT is refused
// it, and the run ends with status 1 although it went on.
TEST(NarvelAnswers, NoSolutionToAdaptAndANonFiniteSolutionReported) {
    struct Case {
        bool huge_materials;
        const char* answers;
        int status;
        std::vector<std::string> messages;
    };
    const std::string no_solution = "ADAPT: THERE IS NO SOLUTION YET - SOLVE FIRST; NOTHING IS ESTIMATED OR REFINED\n";
    const Case cases[] = {
        {false, "4.0\n7\nADAPT\nMESH\nEND\n", 1,
         {no_solution, " LINE 3 OF THE TERMINAL INPUT: ADAPT\n *** THE SCRIPT'S COMMAND WAS NOT DONE - RUN ENDED\n"}},
        {true, "4.0\n7\nSOLVE\nADAPT\nEND\n", 1,
         {" SOLVE1: THE SOLUTION IS NOT FINITE AT NODE",
          "SOLVE1: CHECK OMEGA AND THE MATERIALS; THERE IS NO SOLUTION TO SHOW OR ADAPT TO\n", no_solution}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        test::TempDir dir;
        example_without_end("narvel-square");
        if (c.huge_materials) {
            std::string input = test::read_file("files/input");
            const std::string plain = "0.0 (1.0,0.0) (1.0,0.0)   material of triangle 1";
            const std::size_t at = input.find(plain);
            ASSERT_NE(at, std::string::npos);
            input.replace(at, plain.size(), "0.0 (1.0E308,0.0) (1.0E308,0.0)");
            test::write_file("files/input", input);
        }
        const auto r = test::run_program(test::narvel_exe(), c.answers, {}, 60);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, c.messages)) << r.out;
        EXPECT_FALSE(test::has(r.out, "NEL,ERROR=")) << r.out;
    }
}

}  // namespace
