// The command reader as a bostra user meets it: decks, include files, continuation, the log,
// the replay file, history and bad input.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace bostra_reader_e2e {

namespace fs = std::filesystem;

namespace {

struct Project : test::BostraDir {
    explicit Project(const std::string& deck) { test::write_file("decks/case1.com", deck); }
    test::RunResult run(const std::string& typed) { return test::run_program(test::bostra_exe(), "CASE1\n" + typed); }
};

std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// (The card was STANDARD,1/ and 2,3, whose values STANDARD dropped; the main menu reads its
// cards against their declarations now and refuses them: a card of STORAGE's takes the lines.)
TEST(BostraReader, ContinuedCardIsLoggedAsItsLines) {
    Project p("STANDARD\nHEAT\nSTORAGE\nSAVE,/\nUNFORM\n");
    auto r = p.run("END\nEND\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(test::read_file("decks/case1.out"), "STANDARD\nHEAT\n   STORAGE\n      SAVE,/\n      UNFORM\n   END\nEND\nEND\n");
    EXPECT_EQ(fs::file_size("for50"), 8u * 256u);
    // UNFORM on the card's second line is SAVE's: the text form.
    EXPECT_EQ(test::read_file("data/case1.sav").substr(0, 23), "   0.32000000000000E+05");
}

TEST(BostraReader, IncludeFileIsReadLoggedAndEnded) {
    Project p("INCLUDE,FOO\nEND\nCUSTOM\n");
    test::write_file("DECKS/FOO.INC", "# from foo\nstandard\n");
    auto r = p.run("END\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count(r.out, " +++++++++++++ END OF INPUT FILE ++++++++++++++"), 2u);  // include, then deck
    EXPECT_EQ(test::read_file("decks/case1.out"),
              "$INCLUDE,FOO\n# FROM FOO\nSTANDARD\n# END OF INCLUDE\nEND\nCUSTOM\nEND\n");
}

TEST(BostraReader, HistoryListsAndReplays) {
    Project p("STANDARD\nEND\nCUSTOM\nEND\nSTANDARD\n");
    auto r = p.run("H,5\nH,3\nEND\nH\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // H,5 lists the five, H,3 replays the first three (the CUSTOM menu is entered again), then
    // its END continues the file.
    EXPECT_NE(r.out.find(" *   5 * STANDARD"), std::string::npos);
    EXPECT_NE(r.out.find(" *   3 * CUSTOM"), std::string::npos);
    EXPECT_EQ(test::read_file("decks/case1.out"), "STANDARD\nEND\nCUSTOM\nEND\n");
    const std::string last_list = r.out.substr(r.out.rfind(" *   1 *"));
    EXPECT_NE(last_list.find(" *   4 * END"), std::string::npos);
    EXPECT_EQ(last_list.find(" *   5 *"), std::string::npos);
}

TEST(BostraReader, HistoryReplaysFromTheEnd) {
    Project p("STANDARD\nEND\nCUSTOM\nEND\nSTANDARD\n");
    auto r = p.run("H,-2\nEND\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(test::read_file("decks/case1.out"), "STANDARD\nEND\nCUSTOM\nEND\n");
}

TEST(BostraReader, BadCardsGetTheirMessagesAndNeverReachTheMenu) {
    std::string many;
    for (int i = 0; i < 31; ++i) many += "1,";
    Project p("STANDARD,1..5\n" + std::string(80, 'A') + "\n" + many + "\nINCLUDE,NOFILE\n");
    auto r = p.run("go\ngo\ngo\ngo\ngo\ngo\nEND\n");
    EXPECT_EQ(r.status, 1) << r.out;  // the include file could not be read
    for (const char* m : {"EXTRA DECIMAL POINT IN FIELD   2", "** TOO MANY CHARACTERS ON THE LINE",
                          "** LIMIT=79   CURRENT NUMBER= 80", "** ERROR - NUMBER OF INPUT FIELDS EXCEEDS  30",
                          "UNABLE TO OPEN INCLUDE FILE:NOFILE"})
        EXPECT_NE(r.out.find(m), std::string::npos) << m;
    const std::string err = test::read_file("decks/case1.err");
    EXPECT_NE(err.find("EXTRA DECIMAL POINT IN FIELD   2\n LINE 1 OF decks/case1.com: STANDARD,1..5\n"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("\n STANDARD,1..5"), std::string::npos) << err;  // placed once, by its line
    EXPECT_EQ(test::read_file("decks/case1.out"), "");  // no faulty card was logged or run
}

TEST(BostraReader, EndOfTerminalInputEndsTheRunWithStatusOne) {
    Project p("STANDARD\n");
    auto r = p.run("");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("END OF TERMINAL INPUT"), std::string::npos);
    EXPECT_NE(test::read_file("decks/case1.err").find("TERMINATION OCCURED IN ROUTINE--FFLDIN"), std::string::npos);
}

TEST(BostraReader, ProjectPromptRefusesEndBeforeAnyProject) {
    test::BostraDir dir;
    auto r = test::run_program(test::bostra_exe(), "END\ngo\nCASE2\nEND\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("** NO PROJECT HAS BEEN DEFINED ***"), std::string::npos);
    EXPECT_NE(r.out.find(" FORMAT     PROJECT=PROJECT_NAME"), std::string::npos);
    EXPECT_TRUE(fs::exists("decks/case2.out"));
    EXPECT_NE(r.out.find(" QORN END OF SESSION"), std::string::npos);
}

}  // namespace

}  // namespace bostra_reader_e2e
