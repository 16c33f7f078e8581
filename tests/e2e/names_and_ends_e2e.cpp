// Names a user gives for files, pictures without their files, and cards that run past the end
// of their file, end to end. A name that would leave its folder ('/', '\' or "..", plain or
// quoted) is refused with its level's message and its place, and nothing is written beside the
// run's folder; a '/' inside quotes is refused rather than continuing the card. A project's name
// holding '/', '\' or ".." gets the project's own message wherever it is read. A picture whose
// LASER= names no file is drawn without it, says so with its card's place, and the run ends
// with status 1. A card whose last line ends in '/' at the end of its file is refused with its
// lines. Each from a script (deck, include or EVAL file, replay, pipe: the place, status 1)
// and typed at a pseudo-terminal (asked again where its level asks again).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "support/text_search.hpp"

namespace names_and_ends_e2e {

namespace fs = std::filesystem;

namespace {

using test::count_of;
using test::has;

// The files of folder DIR, by name (none when it does not exist).
std::vector<std::string> names_in(const fs::path& DIR) {
    std::vector<std::string> out;
    if (!fs::is_directory(DIR)) return out;
    for (const auto& e : fs::directory_iterator(DIR)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The line of TEXT (1-based) that is LINE.
int line_of(const std::string& TEXT, const std::string& LINE) {
    const std::size_t at = ("\n" + TEXT).find("\n" + LINE + "\n");
    if (at == std::string::npos) throw std::runtime_error("no line " + LINE);
    return static_cast<int>(std::count(TEXT.begin(), TEXT.begin() + static_cast<long>(at), '\n')) + 1;
}

}  // namespace

// Cards naming a file outside its folder at STORAGE (SAVE and RECOVER), and INCLUDE and EVAL
// names, each followed by a SAVE of its own: each card's message, from the deck with its line
// (and the run ends with status 1), typed without one and with the help halt, the card typed
// again (status 0 for STORAGE's, 1 for INCLUDE and EVAL, whose refusal fails the run wherever it
// comes from). The SAVE after each refused card is read as a card of its own and done, the log
// holds none of the refused cards, and nothing lands outside the run's folder a/b or in data/.
TEST(FileNames, ANameThatWouldLeaveItsFolderIsRefused) {
    struct Case {
        const char* card;
        const char* message;
        const char* written;  // the card as the place shows it
    };
    const std::vector<Case> storage = {
        {"SAVE,FILE=\"../../esc\"",
         "** '/' CONTINUES THE CARD ON THE NEXT LINE AND CANNOT STAND IN A QUOTED WORD: \"../../ESC\"",
         "SAVE,FILE=\"../../ESC\""},
        {"save,file=\"../x\",unform", "** '/' CONTINUES THE CARD ON THE NEXT LINE AND CANNOT STAND IN A QUOTED WORD: \"../X\"",
         "SAVE,FILE=\"../X\",UNFORM"},
        {"SAVE,FILE=\"..\"", "** FILE NAME UNREADABLE **", "SAVE,FILE=\"..\""},
        {"RECOVER,FILE=a..b", "** FILE NAME UNREADABLE **", "RECOVER,FILE=A..B"},
        {"SAVE,FILE=\"a\\b\"", "** FILE NAME UNREADABLE **", "SAVE,FILE=\"A\\B\""},
        {"SAVE,FILE=abcdefgh..", "** FILE NAME UNREADABLE **", "SAVE,FILE=ABCDEFGH.."},
    };
    const std::vector<Case> readers = {
        {"INCLUDE,a..b", "** INCLUDE FILE NAME 'A..B' REFUSED: A NAME MAY NOT HOLD '/', '\\' OR '..'", "INCLUDE,A..B"},
        {"EVAL,\"..\\c\"", "** EVAL FILE NAME '..\\C' REFUSED: A NAME MAY NOT HOLD '/', '\\' OR '..'", "EVAL,\"..\\C\""},
    };
    struct Run {
        const char* name;
        std::vector<Case> cases;
        bool typed;
        int status;
    };
    std::vector<Case> all = storage;
    all.insert(all.end(), readers.begin(), readers.end());
    const Run runs[] = {{"deck", all, false, 1}, {"typed at STORAGE", storage, true, 0}, {"typed INCLUDE and EVAL", readers, true, 1}};
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Run& run : runs) {
            SCOPED_TRACE(std::string(p.name) + ": " + run.name);
            test::NestedBostraDir dir;
            std::string session = "STANDARD\nHEAT\nSTORAGE\n";
            std::vector<std::string> after;
            for (std::size_t k = 0; k < run.cases.size(); ++k) {
                after.push_back("AFTER" + std::to_string(k));
                session += std::string(run.cases[k].card) + "\n" + (run.typed ? "go\n" : "") + "SAVE,FILE=" + after.back() + "\n";
            }
            session += "END\nEND\nEND\nEND\n";
            if (!run.typed) test::write_file("decks/q.com", session);
            const test::RunResult r = run.typed ? test::run_program_typed(p.exe, "q\n" + session)
                                                : test::run_program(p.exe, "q\n" + test::go_lines(static_cast<int>(run.cases.size())));
            EXPECT_EQ(r.status, run.status) << r.out;
            EXPECT_EQ(count_of(r.out, "HELP - type go"), static_cast<int>(run.cases.size())) << r.out;
            for (std::size_t k = 0; k < run.cases.size(); ++k) {
                const Case& c = run.cases[k];
                const std::string place = " LINE " + std::to_string(4 + 2 * k) + " OF decks/q.com: " + c.written;
                if (run.typed) {
                    EXPECT_TRUE(has(r.out, std::string(c.message) + "\nFAKE HELP...")) << c.card << "\n" << r.out;
                } else {
                    EXPECT_TRUE(has(r.out, std::string(c.message) + "\n" + place + "\nFAKE HELP...")) << c.card << "\n" << r.out;
                    EXPECT_TRUE(has(test::read_file("decks/q.err"), place)) << test::read_file("decks/q.err");
                }
            }
            EXPECT_FALSE(has(r.out, "OF THE TERMINAL INPUT")) << r.out;
            EXPECT_EQ(dir.outside(), std::vector<std::string>{});
            std::vector<std::string> data = after;
            data.push_back("front");
            std::sort(data.begin(), data.end());
            EXPECT_EQ(names_in("data"), data);
            EXPECT_EQ(names_in("."), (std::vector<std::string>{"DECKS", "config.sys", "data", "decks", "for50"}));
            // The refused cards are not in the log; the SAVEs after them are, one after the other.
            std::string saves = "   STORAGE\n";
            for (const std::string& a : after) saves += "      SAVE,FILE=" + a + "\n";
            EXPECT_TRUE(has(test::read_file("decks/q.out"), saves + "   END\n")) << test::read_file("decks/q.out");
        }
    }
}

// The project's name holding '/', '\' or "..": its own message, whether it answers the start-up
// question or DATABASE. From a pipe or a deck the line follows, no halt, and the run ends there
// with status 1 (from a deck in DATAB); typed, the halt, and the name is asked again. No
// project of the name is opened, and nothing lands outside the run's folder. Every name in
// bostra; two in quenby, whose start-up is bostra's.
TEST(FileNames, AProjectNameThatWouldLeaveItsFolderIsRefusedWithItsPlace) {
    struct Case {
        const char* answer;
        const char* shown;    // in the message
        const char* written;  // in the place
    };
    const std::vector<Case> cases = {{"a/b", "a/b", "A/B"},         {"..", "..", ".."},         {"a\\b", "a\\b", "A\\B"},
                                     {"x..y,z", "x..y", "X..Y,Z"}, {"\"x/y\"", "x/y", "\"X/Y\""}, {"../../up/", "../../up/", "../../UP/"}};
    const auto message = [](const Case& c) {
        return std::string("** PROJECT NAME '") + c.shown + "' REFUSED: A NAME MAY NOT HOLD '/', '\\' OR '..'\n";
    };
    for (const test::Program& p : test::bostra_and_quenby()) {
        const bool bostra = std::string(p.name) == "bostra";
        const std::vector<Case> drawn = bostra ? cases : std::vector<Case>{cases[0], cases[1]};
        for (const Case& c : drawn) {
            const std::string answer = std::string(c.answer) + "\n";
            {
                SCOPED_TRACE(std::string(p.name) + " piped at the start: " + c.answer);
                test::NestedBostraDir dir;
                const test::RunResult r = test::run_program(p.exe, answer + "END\n");
                EXPECT_EQ(r.status, 1) << r.out;
                EXPECT_TRUE(has(r.out, message(c) + " LINE 1 OF THE TERMINAL INPUT: " + c.written + "\n")) << r.out;
                EXPECT_FALSE(has(r.out, "HELP - type go")) << r.out;
                EXPECT_EQ(count_of(r.out, " ENTER:     PROJECT_NAME"), 1) << r.out;
                EXPECT_EQ(names_in("decks"), std::vector<std::string>{});
                EXPECT_EQ(dir.outside(), std::vector<std::string>{});
            }
            {
                SCOPED_TRACE(std::string(p.name) + " DATABASE in a deck: " + c.answer);
                test::NestedBostraDir dir;
                test::write_file("decks/q.com", "STANDARD\nEND\nDATABASE\n" + answer + "STANDARD\nEND\nEND\n");
                const test::RunResult r = test::run_program(p.exe, "q\n");
                EXPECT_EQ(r.status, 1) << r.out;
                EXPECT_TRUE(has(r.out, message(c) + " LINE 4 OF decks/q.com: " + c.written + "\n *** RUN TERMINATED IN DATAB"))
                    << r.out;
                EXPECT_FALSE(has(r.out, "HELP - type go")) << r.out;
                EXPECT_TRUE(has(test::read_file("decks/q.err"), message(c) + " LINE 4 OF decks/q.com: ")) << test::read_file("decks/q.err");
                EXPECT_EQ(names_in("decks"), (std::vector<std::string>{"q.com", "q.err", "q.out"}));
                EXPECT_EQ(dir.outside(), std::vector<std::string>{});
            }
        }
        // Typed: every name at the start-up question and after DATABASE, each with its message
        // and halt, and asked again; then the sound names q and r.
        SCOPED_TRACE(std::string(p.name) + " typed at the start and after DATABASE");
        test::NestedBostraDir dir;
        std::string bad;
        for (const Case& c : drawn) bad += std::string(c.answer) + "\ngo\n";
        const test::RunResult r = test::run_program_typed(p.exe, bad + "q\nDATABASE\n" + bad + "r\nSTANDARD\nEND\nEND\n");
        EXPECT_EQ(r.status, 0) << r.out;
        for (const Case& c : drawn)
            EXPECT_EQ(count_of(r.out, message(c) + "FAKE HELP...\n HELP - type go"), 2) << c.answer << "\n" << r.out;
        EXPECT_FALSE(has(r.out, "OF THE TERMINAL INPUT")) << r.out;
        EXPECT_EQ(count_of(r.out, " ENTER:     PROJECT_NAME"), 2 * static_cast<int>(drawn.size()) + 2) << r.out;
        EXPECT_EQ(names_in("decks"), (std::vector<std::string>{"q.com", "q.err", "q.out", "r.com", "r.err", "r.out"}));
        EXPECT_EQ(test::read_file("decks/r.out"), "STANDARD\nEND\n");
        EXPECT_EQ(dir.outside(), std::vector<std::string>{});
    }
}

// A plot card of the flow run's post-processing menu whose LASER= names no file (nothing, an
// empty field, a number) or no file of print/ draws its picture without the file, says so with
// the card's line, and the run ends with status 1; a sound name beside them writes its file.
TEST(Pictures, ALaserNameThatNamesNoFileGoesWithoutItsFileAndFailsTheRun) {
    const std::string no_file = "** THE PICTURE IS DRAWN WITHOUT ITS FILE: LASER= NAMES NO FILE (LASER=NAME WRITES print/name)\n";
    struct Case {
        const char* card;
        std::string message;
    };
    const Case cases[] = {{"TWODIM,LASER=", no_file},
                          {"LASER=1", no_file},
                          {"TWODIM,COMP,8,LASER", no_file},
                          {"TRIDIM,LASER=2.5", no_file},
                          {"TWODIM,LASER=a..b", "** NOT A NAME FOR A PLOT FILE: a..b (LETTERS, DIGITS, . _ - ONLY)\n"}};
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::TempDir dir;
        // The gallery deck: the flow example's steps, then its pictures.
        std::string deck = test::flow_example(std::string(p.name) == "quenby" ? "qgallery.com" : "gallery.com");
        test::replace_first(deck, "MAXTIME=30\n", "MAXTIME=2\n");
        std::string lines;
        for (const Case& c : cases) lines += std::string(c.card) + "\n";
        test::replace_first(deck, "TWODIM,COMP,8,COLOR,LASER=PRESSURE\n", lines + "TWODIM,LASER=SOUND\n");
        test::write_file("decks/f.com", deck);
        const test::RunResult r = test::run_program(p.exe, "f\n" + test::go_lines(10));
        EXPECT_EQ(r.status, 1) << r.out;
        for (const Case& c : cases)
            EXPECT_TRUE(has(r.out, c.message + " LINE " + std::to_string(line_of(deck, c.card)) + " OF decks/f.com: " +
                                       upper(c.card) + "\nFAKE HELP..."))
                << c.card << "\n" << r.out;
        EXPECT_EQ(count_of(r.out, "HELP - type go"), 5) << r.out;
        // The deck's own pictures after them, and the sound name's: no other file.
        EXPECT_EQ(names_in("print"), (std::vector<std::string>{"flowmesh", "mach", "sound", "vectors", "wall", "xyplot"}));
    }
}

// Typed at a terminal, a plot of POST whose options line gives LASER= with no name: the same
// message with the line of the terminal's input, the halt, and the session goes on to its END,
// which ends the run with status 1; the next plot with a name writes its file.
TEST(Pictures, ATypedPlotWithoutItsFileSaysSoAndTheRunFails) {
    const std::string geometry =
        "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,5,5\n0,0,2,0,2,2,0,2\nEND\nEND\nELEMENT\nILOOP=4\nJLOOP=4\n"
        "LINEAR,1,1,REGION=1\nEND\nBOUNDARY\nBOUNDARY=1\nIJ=1,1,5,1\nBOUNDARY=2\nIJ=5,1,5,5\nBOUNDARY=3\nIJ=1,5,5,5\n"
        "BOUNDARY=4\nIJ=1,1,1,5\nEND\nEND\n";
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        test::BostraDir dir;
        fs::create_directories("print");
        // No display, and a user's name for the plots' stamp (without one each plot asks for it).
        const test::ScopedEnv display("DISPLAY", std::nullopt), user("UNAME", "tester");
        // The deck builds the mesh and enters POST's SOLUTION; the plots are typed.
        test::write_file("decks/q.com", "STANDARD\nHEAT\n" + geometry + "POST\nSOLUTION\n");
        const test::RunResult r = test::run_program_typed(
            p.exe, "q\ngo\nTWODIM\nLASER=\ngo\nLASER=ok\nEND\nEND\nEND\nEND\nEND\nEND\n", {}, 60);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(has(r.out,
                        "** THE PICTURE IS DRAWN WITHOUT ITS FILE: LASER= NAMES NO FILE (LASER=NAME WRITES print/name)\n"
                        " LINE 4 OF THE TERMINAL INPUT: LASER=\nFAKE HELP..."))
            << r.out;
        EXPECT_TRUE(has(r.out, " QORN END OF SESSION")) << r.out;
        EXPECT_EQ(names_in("print"), std::vector<std::string>{"ok"});
    }
}

// narvel: MESH or TWODIM with LASER= naming no file (nothing, an empty field, a number) draws the
// picture without a file, says so with the card's line, and the run ends with status 1, typed or
// piped; a name holding ".." is refused with its line: piped, the run fails there, typed, the
// card is typed again.
TEST(Pictures, NarvelPicturesWithoutTheirFiles) {
    const std::string no_file = " THE PICTURE IS DRAWN WITHOUT ITS FILE: LASER= NAMES NO FILE\n";
    struct Case {
        const char* cards;  // after SOLVE, the third line
        std::string message;
        int piped_status, typed_status;
    };
    const Case cases[] = {
        {"MESH,LASER=\n", no_file + " LINE 3 OF THE TERMINAL INPUT: MESH,LASER=\n", 1, 1},
        {"MESH,LASER=1\n", no_file + " LINE 3 OF THE TERMINAL INPUT: MESH,LASER=1\n", 1, 1},
        {"SOLVE\nTWODIM,LASER\n", no_file + " LINE 4 OF THE TERMINAL INPUT: TWODIM,LASER\n", 1, 1},
        {"MESH,LASER=a..b\nMESH\n",
         " LASER = A..B REFUSED: A NAME MAY NOT HOLD '/', '\\' OR '..'\n LINE 3 OF THE TERMINAL INPUT: MESH,LASER=a..b\n", 1, 0},
    };
    for (const Case& c : cases) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(typed ? "typed: " : "piped: ") + c.cards);
            test::NestedBostraDir nested;  // the run's folder a/b, for what lands beside it
            test::example("narvel-square");
            const std::string input = std::string("4.0\n7\n") + c.cards + "END\n";
            const test::RunResult r = typed ? test::run_program_typed(test::narvel_exe(), input) : test::run_program(test::narvel_exe(), input);
            EXPECT_EQ(r.status, typed ? c.typed_status : c.piped_status) << r.out;
            EXPECT_TRUE(has(r.out, c.message)) << r.out;
            // No PostScript file: the example's own files, the folders and the solver's tapes only.
            std::vector<std::string> made = names_in(".");
            std::erase_if(made, [](const std::string& f) { return f.starts_with("tape"); });
            EXPECT_EQ(made, (std::vector<std::string>{"DECKS", "T4014", "answers.txt", "config.sys", "data", "decks", "files",
                                                      "program"}));
            EXPECT_EQ(nested.outside(), std::vector<std::string>{});
        }
    }
}

// A card whose last line ends in '/' at the end of its file, whichever file: refused with its
// lines (the include file's, the deck's, the EVAL file's, the history's records), never lost
// unread, and the run ends with status 1.
TEST(CardEnds, ACardContinuedPastTheEndOfItsFileIsRefusedWithItsLines) {
    const std::string message = "** THE CARD GOES ON ('/') PAST THE END OF ITS FILE\n";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string terminal;
        std::string place;
    };
    const Case cases[] = {
        {"include file",
         {{"DECKS/PART.INC", "STANDARD\nHEAT,/"}, {"decks/q.com", "INCLUDE,PART\nEND\nEND\n"}},
         "q\ngo\n",
         " LINE 2 OF DECKS/PART.INC: HEAT,/"},
        {"deck", {{"decks/q.com", "STANDARD\nHEAT\nEND\nEND,/   # the last line\n\n"}},
         "q\ngo\nEND\nEND\n",
         " LINE 4 OF decks/q.com: END,/   # THE LAST LINE"},
        {"deck, two lines",
         {{"decks/q.com", "STANDARD\nHEAT\nSTORAGE\nSAVE,/\nFILE=X,/\n"}},
         "q\ngo\nEND\nEND\nEND\nEND\n",
         " LINES 4 TO 5 OF decks/q.com: SAVE,/ FILE=X,/"},
        {"EVAL file", {{"decks/x.eva", "A=2.\n%\nSTANDARD\nHEAT,/"}, {"decks/q.com", "EVAL,X\nEND\nEND\n"}}, "q\ngo\n",
         " LINE 4 OF decks/x.eva: HEAT,/"},
        {"history", {}, "q\nSTANDARD\nHEAT\nSTORAGE\nSAVE,/\nFILE=X\nH,4\ngo\nEND\nEND\nEND\nEND\n",
         " LINE 4 OF THE HISTORY:       SAVE,/"},
    };
    for (const test::Program& p : test::bostra_and_quenby()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            test::BostraDir dir;
            for (const auto& [path, text] : c.files) test::write_file(path, text);
            const test::RunResult r = test::run_program(p.exe, c.terminal);
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(has(r.out, message + c.place + "\nFAKE HELP...")) << r.out;
            EXPECT_EQ(count_of(r.out, "HELP - type go"), 1) << r.out;
            // The run goes on to its END.
            EXPECT_FALSE(has(r.out, "END OF TERMINAL INPUT")) << r.out;
            EXPECT_TRUE(has(test::read_file("decks/q.err"), message + c.place)) << test::read_file("decks/q.err");
            // The card lost its end: it did nothing (no SAVE of it).
            EXPECT_FALSE(fs::exists("data/X") && c.place.find("SAVE,/ FILE") != std::string::npos);
        }
    }
}

// A comment line is not read: one of 112 characters is taken where a card line beyond column 79
// is refused, and the log keeps its first 80 columns, which read back as the same comment.
TEST(CardEnds, ACommentLineBeyondColumn79IsTakenAndLoggedToColumn80) {
    test::BostraDir dir;
    const std::string comment = "# " + std::string(101, 'x') + " its end.";
    ASSERT_EQ(comment.size(), 112u);
    test::write_file("decks/q.com", comment + "\nSTANDARD\nEND\nEND\n");
    const test::RunResult r = test::run_program(test::bostra_exe(), "q\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "TOO MANY CHARACTERS")) << r.out;
    const std::string log = test::read_file("decks/q.out");
    EXPECT_EQ(log, upper(comment.substr(0, 80)) + "\nSTANDARD\nEND\n");
    // The log as the deck: the same road, the same log.
    test::write_file("decks/r.com", log + "END\n");
    const test::RunResult again = test::run_program(test::bostra_exe(), "r\n");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(test::read_file("decks/r.out"), log);
}

}  // namespace names_and_ends_e2e
