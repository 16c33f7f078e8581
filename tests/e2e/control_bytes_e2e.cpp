// Control characters in input files: a line of a deck, an include or EVAL file, config.sys,
// narvel's files/input or files/debug, a grid or point file that holds a byte below 32 other
// than tab (a carriage return ends a line), or DEL, is refused once with a message naming the
// file, the line and the character's code. What follows behaves as for any line its reader
// refuses, the terminal's answers are read in their turn, and the run ends with status 1. Tab,
// CRLF line ends and UTF-8 text stay accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace control_bytes_e2e {

namespace fs = std::filesystem;

namespace {

using test::count_of;
using test::has;

const std::string kNul(1, '\0');

// The reason a line is refused, as every reader names it.
std::string refused(int line, const std::string& file, int code) {
    return "LINE " + std::to_string(line) + " OF " + file + " HOLDS A CONTROL CHARACTER (CODE " +
           std::to_string(code) + ")";
}

// Puts TEXT at the end of line LINE (from 1) of the file PATH.
void append_to_line(const fs::path& path, int line, const std::string& text) {
    std::string s = test::read_file(path);
    std::size_t at = 0;
    for (int k = 1; k < line; ++k) at = s.find('\n', at) + 1;
    s.insert(s.find('\n', at), text);
    test::write_file(path, s);
}

// The line number (from 1) of the first line of PATH that holds TEXT.
int line_holding(const fs::path& path, const std::string& text) {
    const std::string s = test::read_file(path);
    const std::size_t at = s.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(at), '\n'));
}

struct Case {
    const char* name;
    std::function<void()> setup;  // in the fresh working directory
    std::string answers;
    int status;
    std::vector<std::string> texts;   // in this order on standard output
    std::string said_once;            // the refusal, said exactly once (empty: never)
    std::vector<std::string> absent;  // never on standard output
};

void run_cases(const std::vector<Case>& cases, const std::vector<std::string (*)()>& programs) {
    for (auto exe : programs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + fs::path(exe()).filename().string());
            test::TempDir dir;
            c.setup();
            auto r = test::run_program(exe(), c.answers, {}, 30);
            EXPECT_FALSE(r.timed_out);
            EXPECT_EQ(r.status, c.status) << r.out << r.err;
            EXPECT_TRUE(test::in_order(r.out, c.texts)) << r.out;
            if (c.said_once.empty()) {
                EXPECT_FALSE(has(r.out, "CONTROL CHARACTER")) << r.out;
            } else {
                EXPECT_EQ(count_of(r.out, c.said_once), 1) << r.out;
            }
            for (const auto& a : c.absent) EXPECT_FALSE(has(r.out, a)) << a << "\n" << r.out;
        }
    }
}

void bostra_dir(const std::string& deck, const std::string& config = std::string(test::kCommandConfig)) {
    fs::create_directories("decks");
    fs::create_directories("DECKS");
    fs::create_directories("data");
    test::write_file("config.sys", config);
    test::write_file("decks/case1.com", deck);
}

const std::string kHalt = " HELP - type go to continue, anything else ends the run";
const std::string kEnd = " QORN END OF SESSION";
const std::string kHaltRefused = "THE HALT WAS ANSWERED";

}  // namespace

// Decks, include and EVAL files (and a deck's own EVAL lines): the card is refused with the
// message and the help halt of any bad card, the file is read on from the next line, and the
// run ends with status 1.
TEST(ControlBytes, CommandFilesRefuseTheLineAndReadOn) {
    const std::string options = "CURRENT OPTIONS ARE:";
    const std::vector<Case> cases = {
        {"NUL in a deck line",
         [] { bostra_dir("STANDARD\nHEAT\nGEO" + kNul + "METRY\nEND\nEND\n"); },
         "CASE1\ngo\nEND\n",
         1,
         {"** " + refused(3, "decks/case1.com", 0), "FAKE HELP...", kHalt, options, kEnd},
         refused(3, "decks/case1.com", 0),
         {kHaltRefused}},
        // An escape sequence would act on the terminal if it were echoed: it never is.
        {"ESC in a deck line, CRLF line ends",
         [] { bostra_dir("STANDARD\r\nHEAT\r\nEND\x1b[2J\r\nEND\r\nEND\r\n"); },
         "CASE1\ngo\nEND\n",
         1,
         {"** " + refused(3, "decks/case1.com", 27), kHalt, options, kEnd},
         refused(3, "decks/case1.com", 27),
         {"\x1b", kHaltRefused}},
        {"DEL in an include file",
         [] {
             bostra_dir("INCLUDE,X\nEND\n");
             test::write_file("DECKS/X.INC", "STANDARD\nHEAT\nGEO\x7fMETRY\nEND\n");
         },
         "CASE1\ngo\nEND\n",
         1,
         {"** " + refused(3, "DECKS/X.INC", 127), kHalt, " +++++++++++++ END OF INPUT FILE", options, kEnd},
         refused(3, "DECKS/X.INC", 127),
         {kHaltRefused}},
        // The lines after the refused one are still evaluated.
        {"0x01 in an EVAL file",
         [] {
             bostra_dir("EVAL,CALC\n");
             test::write_file("decks/calc.eva", "A=2.\nB = A\x01*3.\nC=5.\n");
         },
         "CASE1\ngo\n%\n?A\n?C\n%\nEND\n",
         1,
         {"** " + refused(2, "decks/calc.eva", 1), kHalt, "A =     2.00000", "C =     5.00000", kEnd},
         refused(2, "decks/calc.eva", 1),
         {kHaltRefused}},
        {"0x1F among a deck's EVAL lines",
         [] { bostra_dir("%\nA=2.\nB=3.\x1f\nC=4.\n%\n"); },
         "CASE1\ngo\n%\n?A\n?C\n%\nEND\n",
         1,
         {"** " + refused(3, "decks/case1.com", 31), kHalt, "A =     2.00000", "C =     4.00000", kEnd},
         refused(3, "decks/case1.com", 31),
         {kHaltRefused}},
        // Tabs, CR LF line ends and UTF-8 text (a comment in any language) are text.
        {"tab, CRLF and UTF-8 accepted",
         [] {
             bostra_dir("# caf\xc3\xa9 \xe2\x80\x94 \xce\xb1\xce\xb2\r\nSTANDARD\t\r\nHEAT\r\nEND\r\nEND\r\n");
         },
         "CASE1\nEND\n",
         0,
         {options, kEnd},
         "",
         {"FAKE HELP..."}},
    };
    run_cases(cases, {test::bostra_exe, test::quenby_exe});
}

// config.sys: a refused line is a fault of the file, which ends the run with the fault line
// before the project prompt, as every faulty configuration does.
TEST(ControlBytes, ConfigurationLineRefusedEndsTheRunWithItsFaultLine) {
    const std::string fatal = "** FATAL ERROR:       ERROR IN CONFIG FILE **";
    const std::string stopped = "       TERMINATION OCCURED IN ROUTINE--MAIN";
    std::string record = "FLOW";
    record.resize(40, ' ');
    record += "a flow";
    struct Config {
        std::string file;
        int line;
        int code;
    };
    const Config configs[] = {
        {"MODE" + kNul + ",COMMAND\nDISPLAY,MONO\nCUSTOM,0\n", 1, 0},
        {"MODE,COMMAND\nDISPLAY,\x01MONO\nCUSTOM,0\n", 2, 1},
        {"MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n" + record + "\x7f\nEQUATION=1,SYMMETRIC=1,COUPLE=1\n", 4, 127},
        {"MODE,COMMAND\nDISPLAY,MONO\nCUSTOM,1\n" + record + "\nEQUATION=1,SYMMETRIC=1,\x1b" "COUPLE=1\n", 5, 27},
    };
    std::vector<Case> cases;
    for (const Config& c : configs) {
        const std::string why = refused(c.line, "config.sys", c.code);
        cases.push_back({"config.sys", [c] { bostra_dir("", c.file); }, "go\ngo\n", 1,
                         {fatal, "** " + why, kHalt, "** CHECK FILE AND RESTART PROGRAM", stopped}, why,
                         {"PROJECT_NAME", "MISSING", kHaltRefused}});
    }
    run_cases(cases, {test::bostra_exe, test::quenby_exe});
}

// narvel's files: a refused line of files/input ends the run naming what was being read; one
// of files/debug is a refused answer, which a script cannot give again: the run ends there, and
// neither the file's next line nor the terminal answers in its place.
TEST(ControlBytes, NarvelFilesRefuseTheLine) {
    const auto square = [] { fs::copy(test::kExamples / "narvel-square", fs::current_path(), fs::copy_options::recursive); };
    const std::string answers = "4.0\n7\nMESH\nEND\n";
    const std::string omega = " exinit: OMEGA = 4.0";
    // The line numbers of the example's input, found by their comments.
    const fs::path input = test::kExamples / "narvel-square/files/input";
    const int label = line_holding(input, "point 1: label");
    const int material = line_holding(input, "material of triangle 2");
    const std::vector<Case> cases = {
        {"ESC in files/input",
         [&] {
             square();
             append_to_line("files/input", label, "\x1b");
         },
         answers,
         1,
         {"*** ERROR READING files/input (the label of POINT 1): " + refused(label, "files/input", 27)},
         refused(label, "files/input", 27),
         {omega}},
        {"NUL in files/input",
         [&] {
             square();
             append_to_line("files/input", material, kNul);
         },
         answers,
         1,
         {omega, "*** ERROR READING files/input (the material of triangle figure 2): " +
                     refused(material, "files/input", 0)},
         refused(material, "files/input", 0),
         {}},
        // The next line does not answer in its place, nor does the terminal's OMEGA.
        {"NUL in files/debug, an answer after it",
         [&] {
             square();
             test::write_file("files/debug", "NRBR" + kNul + "EAKS=3\nNRBREAKS=0\n");
         },
         answers,
         1,
         {"set NRBREAKS =? ", "ffldin: ** " + refused(1, "files/debug", 0),
          " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"},
         refused(1, "files/debug", 0),
         {"NRBREAKS = ", "OMEGA", "THE ANSWERS NOW COME FROM THE TERMINAL"}},
        {"DEL in files/debug, nothing after it",
         [&] {
             square();
             test::write_file("files/debug", "NRBREAKS=0\x7f\n");
         },
         answers,
         1,
         {"ffldin: ** " + refused(1, "files/debug", 127), " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"},
         refused(1, "files/debug", 127),
         {"NRBREAKS = ", "OMEGA", "THE ANSWERS NOW COME FROM THE TERMINAL"}},
        // A command of REFINE's menu is passed over; when the file ends after it the run ends,
        // rather than take the terminal's next card in its place.
        {"DEL in a command of REFINE's menu, nothing after it",
         [&] {
             square();
             test::write_file("files/debug", "NRBREAKS=0\nEND\x7f\n");
         },
         "4.0\n7\nREFINE\nMESH\nEND\n",
         1,
         {"ffldin: ** " + refused(2, "files/debug", 127), "ffldin: END OF files/debug AFTER A REFUSED LINE - RUN ENDED"},
         refused(2, "files/debug", 127),
         {"THE ANSWERS NOW COME FROM THE TERMINAL", "***IN ROUTINE MESHDISP***"}},
        {"0x02 in a breakpoint name of files/debug",
         [&] {
             square();
             test::write_file("files/debug", "NRBREAKS=1\nLPRNAME=\x02X\nLPRNAME=NONE\nNONE=1\nG\n");
         },
         answers,
         1,
         {"ffldin: ** " + refused(2, "files/debug", 2), " *** A SCRIPT CANNOT ANSWER AGAIN - RUN ENDED\n"},
         refused(2, "files/debug", 2),
         {"LPRNAME = NONE", "SET BREAKPOINTS", "OMEGA"}},
    };
    run_cases(cases, {test::narvel_exe});
}

// Grid files (FILE=) and point files (ARC through the points of a file): the file is refused
// with the reason, the session goes on, and the run ends with status 1.
TEST(ControlBytes, GridAndPointFilesRefuseTheLine) {
    const auto example = [](const char* name) {
        fs::copy(test::kExamples / name, fs::current_path(), fs::copy_options::recursive);
        fs::create_directories("DECKS");
    };
    const std::string grid_deck = "STANDARD\nHEAT\nGEOMETRY\nFILE=BUMP\nEND\nEND\nEND\n";
    const std::vector<Case> cases = {
        {"NUL in a node of a grid file",
         [&] {
             example("bostra-gridfile");
             append_to_line("data/bump", 3, kNul);
             test::write_file("decks/bump.com", grid_deck);
         },
         "bump\ngo\nEND\n",
         1,
         {"*** ERROR READING data/bump (node 2): " + refused(3, "data/bump", 0), kHalt, kEnd},
         refused(3, "data/bump", 0),
         {kHaltRefused}},
        {"DEL in the counts of a grid file",
         [&] {
             example("bostra-gridfile");
             append_to_line("data/bump", 1, "\x7f");
             test::write_file("decks/bump.com", grid_deck);
         },
         "bump\ngo\nEND\n",
         1,
         {"*** ERROR READING data/bump (the numbers of nodes and elements): " + refused(1, "data/bump", 127), kHalt,
          kEnd},
         refused(1, "data/bump", 127),
         {kHaltRefused}},
        {"ESC in a point of a point file",
         [&] {
             example("bostra-airfoil");
             append_to_line("data/airfoil", 4, "\x1b");
         },
         "airfoil\n" + test::go_lines(6) + "END\n",
         1,
         {" ERROR READING FILE data/airfoil: POINT 3: " + refused(4, "data/airfoil", 27), kHalt},
         refused(4, "data/airfoil", 27),
         {}},
        {"0x01 in the count of a point file",
         [&] {
             example("bostra-airfoil");
             append_to_line("data/airfoil", 1, "\x01");
         },
         "airfoil\n" + test::go_lines(6) + "END\n",
         1,
         {" ERROR READING FILE data/airfoil: THE NUMBER OF POINTS: " + refused(1, "data/airfoil", 1), kHalt},
         refused(1, "data/airfoil", 1),
         {}},
    };
    run_cases(cases, {test::bostra_exe, test::quenby_exe});
}

}  // namespace control_bytes_e2e
