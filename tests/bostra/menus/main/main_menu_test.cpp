// The main menu in MENU mode, fed from a project deck (the menu window itself is not needed
// while the deck lasts).
#include <gtest/gtest.h>

#include <string>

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
    // Runs the main menu on DECK in MENU mode; returns the error listing and the exit status.
    std::pair<std::string, int> run(const std::string& deck) {
        test::Project p("case1", deck);
        bostra::cmode.MODE = 1;
        // The window is not open: a line wanted from it ends the run.
        ffld::window_services().getcom = [](int, int&) { rt::fail_run(" NO WINDOW"); };
        rt::TerminalRedirect term(test::go_lines(10));
        const int status = test::stop_status([] { bostra::main_menu(); });
        rt::units().flush_all();
        return {test::read_file("decks/case1.err"), status};
    }
};

TEST_F(MenuModeMain, UnknownWordIsAnErrorUnlessTheReaderReportedTheLine) {
    // FOO is unknown; the end of the deck is reported by the reader and gets no second message.
    auto [listing, status] = run("FOO\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(count_of(listing, "*** UNKNOWN OPTION ***"), 1) << listing;
}

TEST_F(MenuModeMain, DefaultIsSilentOnlyInTheModuleMenu) {
    auto [listing, status] = run("DEFAULT\nSTANDARD\nHEAT\nDEFAULT\nFOO\nEND\nEND\nEND\n");
    EXPECT_EQ(status, 0);
    // DEFAULT at the main menu and FOO in the module menu are unknown; DEFAULT there is not.
    EXPECT_EQ(count_of(listing, "*** UNKNOWN OPTION ***"), 2) << listing;
}

}  // namespace
