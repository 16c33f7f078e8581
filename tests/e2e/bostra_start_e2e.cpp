// bostra from its start to the main menu: the project prompt, its files and the ways a run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"
#include "support/tempdir.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bostra_start_e2e {

namespace fs = std::filesystem;

using test::BostraDir;

TEST(BostraStart, ProjectAnswerOpensTheProjectFiles) {
    BostraDir dir;
    auto r = test::run_program(test::bostra_exe(), "Case1\nQUIT\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(" ENTER:     PROJECT_NAME"), std::string::npos);
    for (const char* f : {"decks/case1.com", "decks/case1.out", "decks/case1.err", "for50", "data/front"})
        EXPECT_TRUE(fs::exists(f)) << f;
    // QUIT ends the run through the closing lines of the error listing.
    EXPECT_EQ(test::read_file("decks/case1.err"), "\n\n   ***** RUN COMPLETED SUCCESSFULLY *****\n");
}

// A project whose deck does not exist (a misspelt name) is said in one line naming the deck,
// and the run goes on at the terminal, in bostra and quenby alike; an existing deck, or an
// answer that names no deck, gets no such line.
TEST(BostraStart, AProjectWithoutADeckSaysSo) {
    const std::string missing = " ** THE DECK decks/flwo.com DOES NOT EXIST: THE COMMANDS COME FROM THE TERMINAL\n";
    for (const std::string& exe : {test::bostra_exe(), test::quenby_exe()}) {
        SCOPED_TRACE(exe);
        BostraDir dir;
        test::write_file("decks/flow.com", "STANDARD\nEND\n");
        auto r = test::run_program(exe, "flwo\nEND\n");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(" ENTER:     PROJECT_NAME\n" + missing + " +++++++++++++ END OF INPUT FILE"), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(" QORN END OF SESSION"), std::string::npos) << r.out;
        for (const char* answer : {"flow\nEND\n", "1\nEND\n"}) {
            r = test::run_program(exe, answer);
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_EQ(r.out.find("DOES NOT EXIST"), std::string::npos) << r.out;
        }
    }
}

// The element library's tables are filled at start-up: their banner, six lines of 47
// characters, comes once and before the first prompt, in bostra and in quenby.
TEST(BostraStart, ShapeFunctionBannerComesOnceBeforeTheFirstPrompt) {
    const std::string banner =
        "***********************************************\n"
        "***                                         ***\n"
        "***   NEW  SHAPE  FUNCTIONS  ARE  SET:      ***\n"
        "***   PRIMITIVES OF LEGENDRE POLYNOMIALS    ***\n"
        "***                                         ***\n"
        "***********************************************\n";
    for (const auto& exe : {test::bostra_exe(), test::quenby_exe()}) {
        SCOPED_TRACE(exe);
        BostraDir dir;
        auto r = test::run_program(exe, "CASE1\nEND\n");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        const std::size_t at = r.out.find(banner);
        ASSERT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(banner, at + 1), std::string::npos) << r.out;
        EXPECT_LT(at, r.out.find(" ENTER:     PROJECT_NAME")) << r.out;
        EXPECT_EQ(r.out.find("NOT BUILT YET"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("FLAG="), std::string::npos) << r.out;
    }
}

// Every service of the programs is installed by its owner: no stand-in text that says a part
// is missing is built into either program.
TEST(BostraStart, NoStandInShipsInThePrograms) {
    for (const auto& exe : {test::bostra_exe(), test::quenby_exe()}) {
        SCOPED_TRACE(exe);
        const std::string bytes = test::read_file(exe);
        ASSERT_GT(bytes.size(), 100000u);
        EXPECT_EQ(bytes.find("NOT BUILT YET"), std::string::npos);
    }
}

// The shipped example: its deck includes a file, runs both kinds of problem and lists the
// history; the terminal answers the project prompt, the ADAPT pause and the last END.
TEST(BostraStart, ShippedExampleRuns) {
    test::TempDir dir;
    const fs::path example = fs::path(FE2D_SOURCE_DIR) / "examples" / "bostra-start";
    fs::copy(example, dir.path(), fs::copy_options::recursive);
    fs::create_directories("data");
    auto r = test::run_program(test::bostra_exe(), test::read_file("answers.txt"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("IN FAKE ADAPT"), std::string::npos);
    EXPECT_NE(r.out.find(" QORN END OF SESSION"), std::string::npos);
    const std::string log = test::read_file("decks/case1.out");
    EXPECT_NE(log.find("STANDARD\nHEAT\n   GEOMETRY\n   END\n   ADAPT\nEND\nEND\n# END OF INCLUDE\nCUSTOM\nFLOW\n   BCONDS\n"
                       "      KIND=1,BOUNDARY=1\n   END\nEND\nEND\n"),
              std::string::npos)
        << log;
}

// Project answers that cannot name the project's files are refused, in bostra and quenby
// alike: typed at a terminal, the name is asked again; from a pipe (a script), the refusal names
// its line and the run ends there with status 1. An answer holding a control character is
// refused as any line with one, and the next line answers. The deck they resemble is only ever
// read and keeps its bytes, and no stray file appears.
TEST(BostraStart, RefusedProjectNamesLeaveTheDeckAsItWas) {
    const std::string deck = "STANDARD\nEND\n";
    struct Case {
        std::string answer;
        std::string refusal;
        bool name;  // a refusal of the name (not of the line)
    };
    const Case cases[] = {
        {std::string("CASE1.COM\0", 10), "** THE LINE TYPED HOLDS A CONTROL CHARACTER (CODE 0)\n", false},
        {std::string("CASE1\0X", 7), "** THE LINE TYPED HOLDS A CONTROL CHARACTER (CODE 0)\n", false},
        {"CASE1\x01", "** THE LINE TYPED HOLDS A CONTROL CHARACTER (CODE 1)\n", false},
        {"\"CASE 1\"", "** PROJECT NAME 'case 1' REFUSED: A NAME MAY NOT HOLD BLANKS\n", true},
        {"\".COM\"", "** PROJECT NAME '' REFUSED: NOTHING IS LEFT OF THE NAME\n", true},
        {"\"..\"", "** PROJECT NAME '..' REFUSED: A NAME MAY NOT HOLD '/', '\\' OR '..'\n", true}};
    for (const auto& exe : {test::bostra_exe(), test::quenby_exe()}) {
        for (const Case& c : cases) {
            for (const bool typed : {false, true}) {
                // A control character is typed as the line discipline reads it, not as a byte.
                if (typed && !c.name) continue;
                SCOPED_TRACE(exe + (typed ? " typed: " : " piped: ") + c.answer);
                BostraDir dir;
                test::write_file("decks/case1.com", deck);
                const std::string input = c.answer + "\ngo\nCASE1\nEND\n";
                auto r = typed ? test::run_program_typed(exe, input) : test::run_program(exe, input);
                const std::size_t refused = r.out.find(c.refusal);
                ASSERT_NE(refused, std::string::npos) << r.out;
                EXPECT_EQ(test::read_file("decks/case1.com"), deck);
                std::vector<std::string> files;
                for (const auto& e : fs::directory_iterator("decks")) files.push_back(e.path().filename().string());
                std::sort(files.begin(), files.end());
                if (c.name && !typed) {
                    // A script's name: its line, no halt, and no project opened.
                    EXPECT_EQ(r.status, 1) << r.out << r.err;
                    EXPECT_TRUE(test::has(r.out, c.refusal + " LINE 1 OF THE TERMINAL INPUT: ")) << r.out;
                    EXPECT_EQ(r.out.find("HELP - type go"), std::string::npos) << r.out;
                    EXPECT_EQ(r.out.find(" ENTER:     PROJECT_NAME", refused), std::string::npos) << r.out;
                    EXPECT_EQ(files, std::vector<std::string>{"case1.com"});
                    continue;
                }
                EXPECT_EQ(r.status, 0) << r.out << r.err;
                // A refused name is asked for again.
                if (c.name) {
                    EXPECT_NE(r.out.find(" ENTER:     PROJECT_NAME", refused), std::string::npos) << r.out;
                }
                EXPECT_EQ(files, (std::vector<std::string>{"case1.com", "case1.err", "case1.out"}));
                EXPECT_EQ(test::read_file("decks/case1.out"), "STANDARD\nEND\n");
            }
        }
    }
}

TEST(BostraStart, MissingFoldersAreNamed) {
    for (const char* folder : {"decks", "data"}) {
        SCOPED_TRACE(folder);
        BostraDir dir;
        fs::remove_all(folder);
        auto r = test::run_program(test::bostra_exe(), "CASE1\nEND\n");
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(std::string(" *** THE FOLDER ") + folder + "/ IS MISSING: THE PROGRAM NEEDS THE FOLDERS " +
                             "decks/, DECKS/ AND data/ IN ITS WORKING DIRECTORY\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("DEFAULT NAME TAKEN"), std::string::npos);
    }
    // DECKS/ holds the include files: its absence is named when one is asked for.
    BostraDir dir;
    fs::remove_all("DECKS");
    test::write_file("decks/case1.com", "INCLUDE,SETUP\nEND\n");
    auto r = test::run_program(test::bostra_exe(), "CASE1\ngo\ngo\n");
    EXPECT_EQ(r.status, 1) << r.out << r.err;  // the deck went on without its include file
    EXPECT_NE(r.out.find("UNABLE TO OPEN INCLUDE FILE:SETUP"), std::string::npos);
    EXPECT_NE(r.out.find("** THE FOLDER DECKS/ OF THE INCLUDE FILES IS MISSING"), std::string::npos);
}

// DATABASE read from a deck that names a project whose deck was read already (the deck itself,
// or one that led to it) would bring the run back to the same command for ever: that deck is
// not read again, and the commands come from the terminal. The END after the name in each deck
// is never read: it is named, and the run fails.
TEST(BostraStart, DecksThatOpenTheirOwnProjectAgainDoNotGoRound) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> decks;
        const char* repeated;
        std::vector<std::string> unread;  // the lines that name what each DATABASE leaves unread
    };
    const Case cases[] = {
        {"itself",
         {{"decks/a.com", "DATABASE\nA\nEND\n"}},
         "decks/a.com",
         {"** DATABASE LEAVES decks/a.com FOR THE PROJECT a: ITS LINE 3 IS NOT READ\n"}},
        {"a cycle of two",
         {{"decks/a.com", "DATABASE\nB\nEND\n"}, {"decks/b.com", "DATABASE\nA\nEND\n"}},
         "decks/a.com",
         {"** DATABASE LEAVES decks/a.com FOR THE PROJECT b: ITS LINE 3 IS NOT READ\n",
          "** DATABASE LEAVES decks/b.com FOR THE PROJECT a: ITS LINE 3 IS NOT READ\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BostraDir dir;
        for (const auto& [path, text] : c.decks) test::write_file(path, text);
        auto r = test::run_program(test::bostra_exe(), "A\n" + test::go_lines(static_cast<int>(c.unread.size()) + 1) + "END\n",
                                   {}, 30);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        std::vector<std::string> lines = c.unread;
        lines.push_back(std::string("** THE DECK ") + c.repeated +
                        " WAS READ ALREADY IN THIS RUN: COMMANDS NOW COME FROM THE TERMINAL\n");
        lines.push_back(" QORN END OF SESSION");
        EXPECT_TRUE(test::in_order(r.out, lines)) << r.out;
    }
    // Typed at the terminal, the same answer reads the deck again.
    BostraDir dir;
    test::write_file("decks/a.com", "STANDARD\nEND\n");
    auto r = test::run_program(test::bostra_exe(), "A\nDATABASE\nA\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("WAS READ ALREADY"), std::string::npos) << r.out;
    EXPECT_EQ(test::read_file("decks/a.out"), "STANDARD\nEND\n");
}

// A mesh of 2 x 2 elements of a heat problem, from GEOMETRY.
const std::string kMesh =
    "GEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\n0,0,1,0,1,1,0,1\nEND\nEND\nELEMENT\nILOOP=2\nJLOOP=2\n"
    "LINEAR,1,1,REGION=1\nEND\nBOUNDARY\nBOUNDARY=1\nIJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\nEND\nEND\n";

// After DATABASE the cards go to the new project's log; neither log holds DATABASE or its
// answer, and H still lists the lines of the whole run. A session across two projects replays from the two logs: the first project's log
// as its deck with DATABASE and the second's name after it, the second's log as that
// project's deck with END after it. The second log alone does not rebuild what the first
// project's cards built.
TEST(BostraStart, ASessionAcrossTwoProjectsReplaysFromTheirTwoLogs) {
    const std::string first = "STANDARD\nHEAT\n" + kMesh + "END\nEND\n";
    const std::string second = "STANDARD\nHEAT\nSTORAGE\nSAVE\nEND\nEND\nEND\n";
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        std::string a_log, b_log, saved;
        {
            BostraDir dir;
            const auto r = test::run_program(p.exe, "a\n" + first + "DATABASE\nb\n" + second + "H\nEND\n", {}, 30);
            ASSERT_EQ(r.status, 0) << r.out;
            // H lists the lines of the whole run, the first project's too.
            EXPECT_NE(r.out.find(" *   3 *    GEOMETRY  "), std::string::npos) << r.out;
            a_log = test::read_file("decks/a.out");
            b_log = test::read_file("decks/b.out");
            saved = test::read_file("data/b.sav");
        }
        EXPECT_TRUE(a_log.starts_with("STANDARD\nHEAT\n   GEOMETRY\n")) << a_log;
        EXPECT_EQ(a_log.find("DATABASE"), std::string::npos) << a_log;
        EXPECT_EQ(b_log, "STANDARD\nHEAT\n   STORAGE\n      SAVE\n   END\nEND\nEND\n");
        {
            BostraDir dir;
            test::write_file("decks/a.com", a_log + "DATABASE\nb\n");
            test::write_file("decks/b.com", b_log + "END\n");
            const auto r = test::run_program(p.exe, "a\n", {}, 30);
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(test::read_file("data/b.sav"), saved);
        }
        BostraDir dir;
        test::write_file("decks/b.com", b_log + "END\n");
        const auto r = test::run_program(p.exe, "b\n", {}, 30);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(test::read_file("data/b.sav"), saved);
    }
}

// H,n rewinds the log: the replay writes it again from its start with the n lines it runs, and
// the cards after them follow; what ran before the replay beyond those lines is no longer in
// the log nor in H's listing, though its work (the mesh) stays in the run and is saved. The
// log then replays the run from the replay on, not what came before it.
TEST(BostraStart, AReplayRewindsTheLog) {
    for (const test::Program& p : test::bostra_and_quenby()) {
        SCOPED_TRACE(p.name);
        std::string log, saved;
        {
            BostraDir dir;
            const auto r = test::run_program(
                p.exe, "a\nSTANDARD\nHEAT\n" + kMesh + "END\nEND\nSTANDARD\nHEAT\nH,2\nSTORAGE\nSAVE\nEND\nH\nEND\nEND\nEND\n",
                {}, 30);
            ASSERT_EQ(r.status, 0) << r.out;
            log = test::read_file("decks/a.out");
            saved = test::read_file("data/a.sav");
            EXPECT_NE(r.out.find(" *   4 *       SAVE  "), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find(" *   6 *"), std::string::npos) << r.out;
        }
        EXPECT_EQ(log, "STANDARD\nHEAT\n   STORAGE\n      SAVE\n   END\nEND\nEND\n");
        BostraDir dir;
        test::write_file("decks/a.com", log + "END\n");
        EXPECT_EQ(test::run_program(p.exe, "a\n", {}, 30).status, 0);
        EXPECT_NE(test::read_file("data/a.sav"), saved);
    }
}

}  // namespace bostra_start_e2e
