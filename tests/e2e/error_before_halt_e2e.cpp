// bostra's error messages come before the help halt that follows them: the user reads what
// went wrong, then is asked to type go. When the halt meets the end of the terminal's input,
// the message has still been shown, on the terminal and in the error listing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/bostra_dir.hpp"
#include "support/run_program.hpp"
#include "support/text_search.hpp"

// The file's own namespace keeps its helpers apart from those of the other files of the
// program, which compile together.
namespace error_before_halt_e2e {

namespace fs = std::filesystem;

namespace {

const std::string kHalt = "FAKE HELP...\n HELP - type go to continue, anything else ends the run\n";

struct Case {
    const char* name;
    std::function<void()> setup;
    std::string deck;
    std::string typed;  // the answers before the halt that is left unanswered
    std::vector<std::string> lines;  // the message, line by line, each followed by its halt
};

TEST(ErrorBeforeHalt, TheMessageIsShownFirstThenTheHalt) {
    const std::string storage = "STANDARD\nHEAT\nSTORAGE\n";
    const Case cases[] = {
        {"a refused SAVE name", nullptr, storage + "SAVE,FILE=A..B\n", "CASE1\n",
         {"** FILE NAME UNREADABLE **\n LINE 4 OF decks/case1.com: SAVE,FILE=A..B"}},
        {"a blocked SAVE", [] { fs::create_directories("data/case1.sav/inside"); }, storage + "SAVE\n", "CASE1\ngo\n",
         {" ** SAVE FAILED, FILE data/case1.sav NOT WRITTEN **", " ** data/case1.sav is a directory; IT IS LEFT AS IT WAS **"}},
        {"a refused RECOVER", nullptr, storage + "RECOVER,FILE=NONE\n", "CASE1\n",
         {" ** RECOVER REFUSED: data/NONE **"}},
        {"a refused RECOVER, second line", nullptr, storage + "RECOVER,FILE=NONE\n", "CASE1\ngo\n",
         {" ** RECOVER REFUSED: data/NONE **", " ** CANNOT OPEN data/NONE: No such file or directory; NOTHING HAS BEEN CHANGED **"}},
        {"a missing include file", nullptr, "INCLUDE,NOFILE\n", "CASE1\n",
         {"UNABLE TO OPEN INCLUDE FILE:NOFILE (DECKS/NOFILE.INC: No such file or directory)\n"
          " LINE 1 OF decks/case1.com: INCLUDE,NOFILE"}},
        {"a bad number", nullptr, "STANDARD,1..5\n", "CASE1\n",
         {"EXTRA DECIMAL POINT IN FIELD   2\n LINE 1 OF decks/case1.com: STANDARD,1..5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::BostraDir dir;
        if (c.setup) c.setup();
        test::write_file("decks/case1.com", c.deck);
        auto r = test::run_program(test::bostra_exe(), c.typed);
        EXPECT_EQ(r.status, 1) << r.out;
        // Each line is followed by its halt; the last halt met the end of the input.
        std::vector<std::string> order;
        for (const auto& l : c.lines) order.push_back(l + "\n" + kHalt);
        order.push_back(" *** END OF TERMINAL INPUT - RUN ENDED ***");
        EXPECT_TRUE(test::in_order(r.out, order)) << r.out;
        EXPECT_EQ(test::count_of(r.out, "FAKE HELP..."), static_cast<int>(c.lines.size())) << r.out;
        // Before a project is opened there is no error listing yet.
        if (fs::exists("decks/case1.err")) {
            const std::string listing = test::read_file("decks/case1.err");
            for (const auto& l : c.lines) EXPECT_TRUE(test::has(listing, l)) << listing;
        }
    }
}

}  // namespace

}  // namespace error_before_halt_e2e
