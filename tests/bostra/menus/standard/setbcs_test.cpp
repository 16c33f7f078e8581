// The boundary-condition menu of the customised problems: kinds by boundary number and name,
// the menu of the current kind, the faulty lines, and END with boundaries left without a kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bostra/menus/standard/standard.hpp"
#include "support/project.hpp"
#include "runtime/stop.hpp"
#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/stop_status.hpp"

namespace {

using bostra::cbcons;
using bostra::cbcons1;
using bostra::cbound;

struct Bconds : ::testing::Test {
    void SetUp() override { bostra::reset_run_state(); }
    // N boundary lines on the boundaries 1 to N.
    static void lines(int n) {
        cbcons.NBLINE = n;
        for (int l = 1; l <= n; ++l) cbcons.NBLN(l) = -l;
    }
};

// Runs the menu on DECK in MENU mode and returns the menu numbers it read its lines with.
std::vector<int> menus_read(const std::string& deck) {
    test::Project p("case1", deck);
    bostra::cmode.MODE = 1;
    std::vector<int> menus;
    ffld::window_services().drmenu = [&menus](int m) { menus.push_back(m); };
    ffld::window_services().getcom = [](int, int&) { rt::fail_run(" NO WINDOW"); };
    rt::TerminalRedirect term(test::go_lines(4));
    EXPECT_EQ(test::stop_status([] { bostra::setbcs0(); }), -1);
    return menus;
}

TEST_F(Bconds, KindsByNumberAndByNameAndTheMenuOfTheKind) {
    lines(5);
    cbcons1.BNAME(2) = "WALL";
    cbcons1.BNAME(5) = "WALL";  // the last boundary of that name counts
    const auto menus = menus_read("KIND=2,BOUNDARY=3,WALL\nKIND=1,BOUNDARY=1,2,4\nEND\n");
    EXPECT_EQ(menus, (std::vector<int>{8, 10, 9}));
    const int want[6] = {0, 1, 1, 2, 1, 2};
    for (int b = 1; b <= 5; ++b) EXPECT_EQ(cbound.IBOUND(b), want[b]) << b;
}

TEST_F(Bconds, KindsOutsideOneToFiveKeepTheBoundaryConditionMenu) {
    const auto menus = menus_read("KIND=7,BOUNDARY=1\nKIND=-3,BOUNDARY=2\nKIND=4,BOUNDARY=3\nEND\n");
    EXPECT_EQ(menus, (std::vector<int>{8, 8, 8, 12}));
    EXPECT_EQ(cbound.IBOUND(1), 7);
    EXPECT_EQ(cbound.IBOUND(2), -3);
    EXPECT_EQ(cbound.IBOUND(3), 4);
}

TEST_F(Bconds, FaultyLinesAreAnsweredAndWhatCameBeforeTheFaultStays) {
    const std::string options = "OPTIONS\n \nKIND=K,BOUNDARY=B1,B2...,BN\nEND\n \n";
    struct Case {
        std::string line, message;
        bool lists;
        std::vector<int> kinds;  // cbound(1..5) afterwards
    };
    const std::vector<Case> cases = {
        {"KIND=1,BOUNDARY=4,0,5", "ONE OF THE BOUNDARY NUMBER IS OUT OF BOUNDS", false, {0, 0, 0, 1, 0}},
        {"KIND=1,BOUNDARY=51", "ONE OF THE BOUNDARY NUMBER IS OUT OF BOUNDS", false, {0, 0, 0, 0, 0}},
        {"KIND=1,BOUNDARY", "BOUNDARY NUMBER UNREADABLE", false, {0, 0, 0, 0, 0}},
        {"KIND=1,BOUNDARY=3,NOSUCH,4", "BOUNDARY UNREADABLE", false, {0, 0, 1, 0, 0}},
        {"KIND=X,BOUNDARY=1", "BOUNDARY KIND NOT INTEGER", false, {0, 0, 0, 0, 0}},
        {"KIND=1", "UNABLE TO FIND KEYWORD BOUNDARY", true, {0, 0, 0, 0, 0}},
        // The KIND card is read against its declaration: a word nothing takes refuses it first
        // (it was answered by the missing BOUNDARY alone before); the options follow, since
        // BOUNDARY is missing.
        {"KIND=1,BOUNDS=1", "*** UNKNOWN NAME BOUNDS ***", true, {0, 0, 0, 0, 0}},
        // Nothing of a card refused by its declaration is done: a value more, an integer
        // beyond the 32 bits.
        {"KIND=1,7,BOUNDARY=2", "KIND TAKES NOTHING MORE ON ITS CARD: 7", false, {0, 0, 0, 0, 0}},
        {"KIND=1,BOUNDARY=2,3E9", "BOUNDARY = 3E9 IS BEYOND THE INTEGERS -2147483648 .. 2147483647", false, {0, 0, 0, 0, 0}},
        {"TYPE=1,BOUNDARY=1", "UNABLE TO FIND KEYWORD KIND", true, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        bostra::reset_run_state();
        test::Project p("case1");
        ffld::cinout.IN = ffld::cinout.ITERM;
        rt::TerminalRedirect term(c.line + "\ngo\nEND\n");
        EXPECT_EQ(test::stop_status([] { bostra::setbcs0(); }), -1) << c.line;
        const std::string out = term.output();
        const std::string answer = c.message + "\nFAKE HELP...\n HELP - type go to continue, anything else ends the run\n" +
                                   (c.lists ? options : "");
        EXPECT_EQ(out.find(answer), 0u) << c.line << "\n" << out;
        for (int b = 1; b <= 5; ++b) EXPECT_EQ(cbound.IBOUND(b), c.kinds[b - 1]) << c.line << " boundary " << b;
    }
}

TEST_F(Bconds, EndIsRefusedWhileABoundaryLineHasNoKind) {
    lines(2);
    cbound.IBOUND(1) = 1;
    test::Project p("case1");
    ffld::cinout.IN = ffld::cinout.ITERM;
    ffld::iodati.INDENT = 1;
    rt::TerminalRedirect term("END\ngo\nKIND=3,BOUNDARY=2\nEND\n");
    EXPECT_EQ(test::stop_status([] { bostra::setbcs0(); }), -1);
    const std::string out = term.output();
    const std::string warning = "WARNING: BOUNDARY#   2 NOT DEFINED\n";
    ASSERT_NE(out.find(warning), std::string::npos) << out;
    EXPECT_EQ(out.find(warning), out.rfind(warning));
    EXPECT_EQ(out.find("BOUNDARY#   1"), std::string::npos);
    EXPECT_EQ(cbound.IBOUND(2), 3);
    EXPECT_EQ(ffld::iodati.INDENT, 1);
    rt::units().flush_all();
    EXPECT_EQ(test::read_file("decks/case1.out"), "   KIND=3,BOUNDARY=2\nEND\n");
}

}  // namespace
