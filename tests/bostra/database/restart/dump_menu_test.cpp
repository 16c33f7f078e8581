// The STORAGE menu read from a deck: in MENU mode a line no option takes is an error without
// the option list; a replay asked for returns at once with the indent taken back; FILE= and
// UNFORM after the command.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bostra/display/independ/window_blocks.hpp"
#include "dump_fixture.hpp"
#include "ffld/reader.hpp"
#include "ffld/services.hpp"
#include "runtime/stop.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/project.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using test::count_of;
using test::has;

// Reads the deck's first line (STORAGE) as the module menu would, and runs the STORAGE menu at
// the module menu's indent 4.
void run_storage() {
    test::read_command(21, "STORAGE");
    ffld::iodati.INDENT = 4;
    bostra::dump();
}

std::string listing(const char* name) {
    rt::units().flush_all();
    return test::read_file(name);
}

struct StorageDeck : ::testing::Test {
    void SetUp() override {
        bostra::reset_run_state();
        test::reset_dump_blocks();
    }
};

// In MENU mode a line typed into the window that no option takes gets "*** UNKNOWN OPTION ***";
// such a card of the deck is named with its line instead. The end of the deck, which the
// reader reports, gets no message.
TEST_F(StorageDeck, MenuModeAnswersAnUnknownLineWithAnError) {
    test::Project p("case1", "STORAGE\nXYZ\n");
    bostra::cmode.MODE = 1;
    const test::WindowLines window({"XYZ"});
    rt::TerminalRedirect term(test::go_lines(4));
    EXPECT_EQ(test::stop_status([] { run_storage(); }), 1);
    EXPECT_TRUE(test::in_order(listing("decks/case1.err"),
                               {"*** UNKNOWN COMMAND XYZ ***\n LINE 2 OF decks/case1.com: XYZ\n", "*** UNKNOWN OPTION ***\n"}));
    EXPECT_EQ(count_of(listing("decks/case1.err"), "*** UNKNOWN OPTION ***"), 1);
    EXPECT_FALSE(has(term.output(), "OPTIONS ARE"));
    bostra::cmode = {};
}

TEST_F(StorageDeck, FileAndUnformAnywhereAndAReplayReturns) {
    test::Project p("case1", "STORAGE\nSAVE,FILE=T1,UNFORM\nSAVE,FILE=T2\nH,-1\nSAVE,FILE=T3\n");
    rt::TerminalRedirect term;
    run_storage();
    EXPECT_EQ(ffld::cbinrec.IUNWIND, 1);
    EXPECT_EQ(ffld::iodati.INDENT, 4);
    // T1 is text, T2 direct access; the line after the replay request was not read.
    EXPECT_EQ(test::read_file("data/T1").substr(0, 23), "   0.32000000000000E+05");
    EXPECT_EQ(std::filesystem::file_size("data/T2") % 2048, 0u);
    EXPECT_FALSE(std::filesystem::exists("data/T3"));
    EXPECT_FALSE(std::filesystem::exists("data/case1.sav"));
    EXPECT_TRUE(test::in_order(listing("decks/case1.out"),
                               {"   STORAGE\n", "      SAVE,FILE=T1,UNFORM\n", "      SAVE,FILE=T2\n"}));
}

}  // namespace
