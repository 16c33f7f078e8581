// Byte order marks and line ends: every text file the programs read (decks, include and EVAL
// files, config.sys, grid and point files, data/xyplot, text SAVE dumps, narvel's files/input
// and files/debug) and the terminal's own input are read alike whether their lines end in LF,
// in CR LF or in a CR alone, and whether or not they begin with a UTF-8 byte order mark. Each
// case is run with LF lines (and checked against what it states), then with its text files
// and answers in each other form, which must do what the LF run did: the same exit status, the
// same standard output and the same files written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/bostra_gridfile.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace text_forms_e2e {

namespace fs = std::filesystem;

namespace {

const std::string kMark = "\xEF\xBB\xBF";

// How the LF lines of a text are written in a form.
struct Form {
    const char* name;
    bool mark;             // a byte order mark first
    const char* line_end;  // instead of LF
};
const Form kForms[] = {
    {"a byte order mark", true, "\n"},
    {"CR line ends", false, "\r"},
    {"a byte order mark and CR line ends", true, "\r"},
};

std::string in_form(const std::string& text, const Form& f) {
    std::string out = f.mark ? kMark : "";
    for (const char c : text) {
        if (c == '\n') out += f.line_end;
        else out += c;
    }
    return out;
}

// TEXT without the lines that change from one run to the next by themselves: a date (the plot
// stamp) or a time measured.
std::string steady(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        bool date = false;
        for (std::size_t k = 0; k + 10 <= line.size() && !date; ++k) {
            auto digits = [&](std::size_t from, std::size_t n) {
                for (std::size_t i = from; i < from + n; ++i)
                    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return false;
                return true;
            };
            date = digits(k, 4) && line[k + 4] == '-' && digits(k + 5, 2) && line[k + 7] == '-' && digits(k + 8, 2);
        }
        if (!date && !test::has(line, "TIME IN ")) out += line + '\n';
    }
    return out;
}

struct Case {
    const char* name;
    std::function<void()> setup;       // the fixture, every text with LF lines
    std::vector<std::string> texts;    // the files each form rewrites
    std::string answers;               // the terminal's, rewritten too
    std::vector<std::string> said;     // on standard output in this order (the LF run)
    std::vector<std::string> written;  // files the run writes
    std::function<void()> check = [] {};  // what the LF run's files state
};

struct Run {
    test::RunResult r;
    std::map<std::string, std::string> written;
};

Run run_case(const Case& c, const std::string& exe, const Form* form) {
    test::TempDir dir;
    c.setup();
    std::string answers = c.answers;
    if (form) {
        for (const auto& path : c.texts) test::write_file(path, in_form(test::read_file(path), *form));
        answers = in_form(answers, *form);
    }
    Run run{test::run_program(exe, answers, {}, 60), {}};
    for (const auto& w : c.written) run.written[w] = fs::exists(w) ? steady(test::read_file(w)) : "(not written)";
    if (!form) c.check();
    return run;
}

void run_cases(const std::vector<Case>& cases, const std::vector<std::string (*)()>& programs) {
    for (auto exe : programs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + fs::path(exe()).filename().string());
            const Run lf = run_case(c, exe(), nullptr);
            EXPECT_EQ(lf.r.status, 0) << lf.r.out << lf.r.err;
            if (lf.r.status != 0) continue;
            EXPECT_TRUE(test::in_order(lf.r.out, c.said)) << lf.r.out;
            for (const auto& [path, text] : lf.written) EXPECT_NE(text, "(not written)") << path;
            for (const Form& f : kForms) {
                SCOPED_TRACE(f.name);
                const Run r = run_case(c, exe(), &f);
                EXPECT_FALSE(r.r.timed_out);
                EXPECT_EQ(r.r.status, lf.r.status) << r.r.out << r.r.err;
                EXPECT_EQ(steady(r.r.out), steady(lf.r.out));
                for (const auto& [path, text] : lf.written) EXPECT_TRUE(r.written.at(path) == text) << path;
            }
        }
    }
}

// A fresh bostra folder with the shipped example NAME's files.
void bostra_example(const char* name) {
    test::example(name);
    for (const char* d : {"decks", "DECKS", "data", "print"}) fs::create_directories(d);
}

const std::string kEndOfFile = " +++++++++++++ END OF INPUT FILE ++++++++++++++";

// The number of elements of the grid file PATH, and of its nodes.
void grid_holds(const std::string& path, int nrelem, int nrnode) {
    const test::GridText g = test::parse_grid(test::read_file(path));
    EXPECT_EQ(g.nrelem, nrelem) << path;
    EXPECT_EQ(g.nrnode, nrnode) << path;
}

}  // namespace

// A deck whose first card is its first line, on a configuration with a customised problem: the
// deck reaches the flow problem's STORAGE and saves; the log holds its cards by level.
TEST(TextForms, DeckAndConfiguration) {
    const std::vector<Case> cases = {
        {"a deck that saves",
         [] {
             bostra_example("bostra-save");
             test::write_file("decks/demo.com", "CUSTOM\nFLOW\nSTORAGE\nSAVE\nEND\nEND\nEND\nEND\n");
         },
         {"decks/demo.com", "config.sys"},
         "demo\n",
         {" ENTER:     PROJECT_NAME"},
         {"data/demo.sav", "decks/demo.out"},
         [] {
             EXPECT_EQ(test::read_file("decks/demo.out"), "CUSTOM\nFLOW\n   STORAGE\n      SAVE\n   END\nEND\nEND\n");
         }},
    };
    run_cases(cases, {test::bostra_exe, test::quenby_exe});
}

// An include that begins with a comment builds the mesh of a grid file (FILE=) and writes its
// grid at GEOMETRY's END; an ARC of a point file builds the airfoil's.
TEST(TextForms, IncludeGridAndPointFiles) {
    const std::vector<Case> cases = {
        {"an include of a grid file",
         [] {
             bostra_example("bostra-gridfile");
             std::string include = "# the bump's mesh, from its grid file\n" + test::read_file("decks/bump.com");
             test::replace_first(include, "END\nEND\nEND\n", "END\nEND\n");
             test::write_file("DECKS/BUMP.INC", include);
             test::write_file("decks/bump.com", "INCLUDE,BUMP\nEND\n");
         },
         {"decks/bump.com", "DECKS/BUMP.INC", "data/bump", "config.sys"},
         "bump\n",
         {" SETCON: MAXNREQNS corrected to 4", " UNREFI: NEL = 6", kEndOfFile},
         {"bump.grid", "decks/bump.out"},
         // The grid file's 48 elements and 65 nodes, refined and unrefined again.
         [] { grid_holds("bump.grid", 48, 65); }},
        {"a point file",
         [] { bostra_example("bostra-airfoil"); },
         {"decks/airfoil.com", "data/airfoil", "config.sys"},
         "airfoil\n",
         {" MATCHING NODE NUMBERS : 33 1"},
         {"airfoil.grid", "decks/airfoil.out"},
         // ILOOP=32 by JLOOP=8 linear elements on 33 by 9 nodes, the last column of which is
         // the first: the ellipse closes the ring.
         [] { grid_holds("airfoil.grid", 32 * 8, 32 * 9); }},
    };
    run_cases(cases, {test::bostra_exe, test::quenby_exe});
}

// An EVAL file and the EVAL lines of a deck define their variables; the terminal asks for them.
TEST(TextForms, EvalFileAndEvalLines) {
    const std::vector<Case> cases = {
        {"an EVAL file",
         [] {
             bostra_example("bostra-eval");
             test::write_file("decks/calc.com", test::read_file("decks/calc.com") + "%\nC = B+4.\n%\n");
         },
         {"decks/calc.com", "decks/calc.eva", "config.sys"},
         "calc\n%\nX = -Y*2.\nY=1.5\n?X\n?B+1.\n?C\n%\nQUIT\n",
         // B = 2 * 3 from the EVAL file, C = B + 4 from the deck.
         {"X =    -3.00000", "B+1. =     7.00000", "C =     10.0000"},
         {"decks/calc.out"}},
    };
    run_cases(cases, {test::bostra_exe, test::quenby_exe});
}

// DRPLOT's data/xyplot in a flow run (whose EXECUTE reads its named list from the deck).
TEST(TextForms, Xyplot) {
    const std::vector<Case> cases = {
        {"data/xyplot",
         [] {
             std::string deck = test::flow_example();
             test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=0\n");
             test::replace_first(deck, "IAVE=0\n", "IAVE=0\nDRPLOT,LASER=XYPLOT\n");
             test::write_file("decks/flow.com", deck);
         },
         {"decks/flow.com", "data/xyplot", "config.sys"},
         "flow\ngo\ngo\n",
         {" MORE ITERATIONS ? (maxtime=?)"},
         {"print/xyplot", "decks/flow.out"}},
    };
    run_cases(cases, {test::bostra_exe, test::quenby_exe});
}

// A text SAVE read back by RECOVER and saved again is the same text.
TEST(TextForms, TextDump) {
    const std::vector<Case> cases = {
        {"a text SAVE",
         [] {
             // The bump's refined mesh, saved as text once.
             static const std::string dump = [] {
                 test::TempDir dir;
                 bostra_example("bostra-gridfile");
                 std::string deck = test::read_file("decks/bump.com");
                 test::replace_first(deck, "END,GRID=BUMP\n", "END\nSTORAGE\nSAVE,UNFORM,FILE=DUMP\nEND\n");
                 test::write_file("decks/bump.com", deck);
                 EXPECT_EQ(test::run_program(test::bostra_exe(), "bump\n", {}, 60).status, 0);
                 return test::read_file("data/DUMP");
             }();
             bostra_example("bostra-gridfile");
             test::write_file("data/DUMP", dump);
             test::write_file("decks/bump.com",
                              "STANDARD\nHEAT\nSTORAGE\nRECOVER,UNFORM,FILE=DUMP\nSAVE,UNFORM,FILE=AGAIN\nEND\nEND\nEND\nEND\n");
         },
         {"data/DUMP", "decks/bump.com", "config.sys"},
         "bump\n",
         {},
         {"data/AGAIN", "decks/bump.out"},
         [] { EXPECT_EQ(test::read_file("data/AGAIN"), test::read_file("data/DUMP")); }},
    };
    run_cases(cases, {test::bostra_exe, test::quenby_exe});
}

// narvel's geometry and mesh from files/input, its breakpoint answers from files/debug (the
// first line a comment), its questions answered at the terminal.
TEST(TextForms, NarvelFiles) {
    const std::vector<Case> cases = {
        {"files/input and files/debug",
         [] {
             test::example("narvel-square");
             test::write_file("files/debug", "% no breakpoints\nNRBREAKS=0\n");
         },
         {"files/input", "files/debug"},
         "4.0\n7\nMESH,LASER=mesh\nSOLVE\nEND\n",
         {" NRBREAKS = 0", " exinit: OMEGA = 4.0", "DISPLAY MESH"},
         {"files/output", "MESH"}},
    };
    run_cases(cases, {test::narvel_exe});
}

}  // namespace text_forms_e2e
