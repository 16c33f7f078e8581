// The main menu in MENU mode, fed from a project deck and from lines typed into the menu window
// (a stand-in of the window's command line).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "bostra/menus/main/main_menu.hpp"
#include "support/project.hpp"
#include "runtime/stop.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

using test::count_of;

struct MenuModeMain : ::testing::Test {
    void SetUp() override { bostra::reset_run_state(); }
    // Runs the main menu on DECK, then the window's LINES, in MENU mode; returns the error
    // listing and the exit status.
    std::pair<std::string, int> run(const std::string& deck, const std::vector<std::string>& lines = {}) {
        test::Project p("case1", deck);
        bostra::cmode.MODE = 1;
        const test::WindowLines window(lines);
        rt::TerminalRedirect term(test::go_lines(10));
        const int status = test::stop_status([] { bostra::main_menu(); });
        rt::units().flush_all();
        return {test::read_file("decks/case1.err"), status};
    }
};

TEST_F(MenuModeMain, UnknownWordIsAnErrorUnlessTheReaderReportedTheLine) {
    // FOO typed is unknown; the end of the deck is reported by the reader and gets no second
    // message.
    auto [listing, status] = run("", {"FOO"});
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(listing.starts_with("*** UNKNOWN OPTION ***\n NO WINDOW\n")) << listing;
    // FOO of the deck is named with its line instead.
    std::tie(listing, status) = run("FOO\n");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(listing.starts_with("*** UNKNOWN COMMAND FOO ***\n LINE 1 OF decks/case1.com: FOO\n NO WINDOW\n")) << listing;
}

TEST_F(MenuModeMain, DefaultIsSilentOnlyInTheModuleMenu) {
    auto [listing, status] = run("", {"DEFAULT", "STANDARD", "HEAT", "DEFAULT", "FOO", "END", "END", "END"});
    EXPECT_EQ(status, 0);
    // DEFAULT at the main menu and FOO in the module menu are unknown; DEFAULT there is not.
    EXPECT_EQ(count_of(listing, "*** UNKNOWN OPTION ***"), 2) << listing;
    // The same from the deck: the two are named with their lines, and the run will end with
    // status 1.
    std::tie(listing, status) = run("DEFAULT\nSTANDARD\nHEAT\nDEFAULT\nFOO\nEND\nEND\nEND\n");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(rt::crunfail.FAILED);
    EXPECT_EQ(listing, "*** UNKNOWN COMMAND DEFAULT ***\n LINE 1 OF decks/case1.com: DEFAULT\n"
                       "*** UNKNOWN COMMAND FOO ***\n LINE 5 OF decks/case1.com: FOO\n")
        << listing;
}

}  // namespace
