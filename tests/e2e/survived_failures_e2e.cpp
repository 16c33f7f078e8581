// Failures a session goes on after: a command that could not read or write the file it was
// asked for says so, the commands after it still run, and the run ends with status 1, so that
// a deck run from a script does not look successful.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/bostra_dir.hpp"
#include "support/examples.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace survived_failures_e2e {

namespace fs = std::filesystem;

namespace {

using test::go_lines;

const std::string kStorage = "STANDARD\nHEAT\nSTORAGE\n";
// The deck leaves STORAGE and the problem menus; the last END, at the main menu, is typed at
// the terminal, where the end of the session is shown.
const std::string kLeave = "END\nEND\nEND\n";

struct Case {
    const char* name;
    std::function<void()> setup;  // in the project's folder, before the run
    std::string deck;
    int halts;  // error lines, each waiting for go
    int status;
    std::string message;
};

TEST(SurvivedFailures, TheSessionGoesOnAndTheRunEndsWithStatusOne) {
    const Case cases[] = {
        {"SAVE into a folder", [] { fs::create_directories("data/case1.sav/inside"); },
         kStorage + "SAVE\nSAVE,FILE=AFTER\n" + kLeave, 2, 1, "SAVE FAILED, FILE data/case1.sav NOT WRITTEN"},
        {"SAVE beyond the file-size limit", nullptr, kStorage + "SAVE,FILE=BIG\nSAVE,FILE=AFTER\n" + kLeave, 4, 1,
         "SAVE FAILED, FILE data/BIG NOT WRITTEN"},
        {"RECOVER of a missing dump", nullptr, kStorage + "RECOVER,FILE=NONE\nSAVE,FILE=AFTER\n" + kLeave, 2, 1,
         "RECOVER REFUSED: data/NONE"},
        {"RECOVER of a file that is no dump", [] { test::write_file("data/TEXT", "not a dump\n"); },
         kStorage + "RECOVER,UNFORM,FILE=TEXT\nSAVE,FILE=AFTER\n" + kLeave, 3, 1, "RECOVER REFUSED: data/TEXT"},
        {"a missing include file", nullptr, "INCLUDE,NOFILE\n" + kStorage + "SAVE,FILE=AFTER\n" + kLeave, 1, 1,
         "UNABLE TO OPEN INCLUDE FILE:NOFILE"},
        {"a missing EVAL file", nullptr, "EVAL,NONE\n" + kStorage + "SAVE,FILE=AFTER\n" + kLeave, 1, 1,
         "UNABLE TO OPEN INCLUDE FILE:decks/none.eva"},
        {"an include file abandoned", [] { test::write_file("DECKS/LONG.INC", std::string(70000, 'A')); },
         "INCLUDE,LONG\n" + kStorage + "SAVE,FILE=AFTER\n" + kLeave, 0, 1, "DECKS/LONG.INC CANNOT BE READ - FILE ABANDONED"},
        // A command of the deck that the menu does not know is named with its line.
        {"an unknown option", nullptr, kStorage + "XYZ\nSAVE,FILE=AFTER\n" + kLeave, 1, 1,
         "*** UNKNOWN COMMAND XYZ ***\n LINE 4 OF decks/case1.com: XYZ\n"},
        // A file name that is no word saves nothing; the card of the deck is named with its line.
        {"an unreadable file name", nullptr, kStorage + "SAVE,FILE=123\nSAVE,FILE=AFTER\n" + kLeave, 1, 1,
         "** FILE NAME UNREADABLE **\n LINE 4 OF decks/case1.com: SAVE,FILE=123\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::BostraDir dir;
        if (c.setup) c.setup();
        test::write_file("decks/case1.com", c.deck);
        // The file-size limit case: room for the logs, not for a dump.
        const bool limited = std::string(c.name).find("limit") != std::string::npos;
        const std::string typed = "CASE1\n" + go_lines(c.halts) + "END\n";
        auto r = limited ? test::run_program("/bin/sh", typed, {"-c", "ulimit -f 64 && exec \"$0\"", test::bostra_exe()})
                         : test::run_program(test::bostra_exe(), typed);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_TRUE(test::in_order(r.out, {c.message, " QORN END OF SESSION"})) << r.out;
        // The command after the failure ran (beyond the file-size limit it failed too).
        EXPECT_TRUE(test::has(test::read_file("decks/case1.out"), "SAVE,FILE=AFTER\n"));
        EXPECT_EQ(fs::exists("data/AFTER"), !limited);
    }
}

}  // namespace

}  // namespace survived_failures_e2e
