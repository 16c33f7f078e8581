// Tests of bostra's menu window as the command input reaches it: messages, the ring, the
// command line marks and the menu lookup.
#include <gtest/gtest.h>

#include <string>

#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "support/project.hpp"

namespace {

TEST(MenuWindow, MessagesFillTheCommandAreaAndTheRing) {
    test::reset_ffld_blocks();
    rt::TerminalRedirect term;
    // In MENU mode (MODE 1) messages go to the command lines, so the redirected terminal must stay
    // empty.
    bostra::cmode.MODE = 1;
    ffld::ffldou(0, 5, "first");
    ffld::ffldou(0, 1, "second");
    EXPECT_EQ(term.output(), "");
    EXPECT_EQ(bostra::cinput.LINE(2).trimmed(), "   -! second");
    EXPECT_EQ(bostra::cinput.LINE(3).trimmed(), "   -# first");
    // Six columns of prefix plus the six letters of "second".
    EXPECT_EQ(bostra::cinput.LLEN(2), 12);
    EXPECT_EQ(bostra::cinput.LINE(1).trimmed(), "   ->");
    // With the two above this makes 101 messages, one more than the ring holds, so the last
    // overwrites entry 1.
    for (int i = 3; i <= 101; ++i) ffld::ffldou(0, 0, "msg " + std::to_string(i));
    EXPECT_EQ(bostra::cbuftext.WRAPPED, 1);
    EXPECT_EQ(bostra::cbuftext.LAST, 1);
    EXPECT_EQ(bostra::cbuftext.TEXT(1).trimmed(), "   -> msg 101");
    // The block is global and would carry MENU mode into later tests.
    bostra::cmode = {};
}

TEST(MenuWindow, ALoggedLineIsMarkedAndGoesToTheRing) {
    test::reset_ffld_blocks();
    bostra::cinput.LINE(2) = "   -> RUN";
    bostra::cinput.LLEN(2) = 9;
    bostra::show_logged(true);
    EXPECT_EQ(bostra::cinput.LINE(2).trimmed(), "   -+ RUN");
    EXPECT_EQ(bostra::cinput.LINE(1)(5), '%');
    EXPECT_EQ(bostra::typed_line(), "RUN");
    // A ring entry keeps only the first 72 characters.
    bostra::ring_add(std::string(100, 'R'));
    EXPECT_EQ(bostra::cbuftext.TEXT(bostra::cbuftext.LAST).view(), std::string(72, 'R'));
}

TEST(MenuWindow, MenusAreFoundByTheirFirstItem) {
    test::reset_ffld_blocks();
    bostra::cmenu = {};
    const char* firsts[] = {"MAIN", "MESH", "MAIN"};
    for (int m = 1; m <= 3; ++m) {
        bostra::cmenu.IFIRST(m) = 10 * m;
        bostra::cmenu.ITEM(10 * m) = firsts[m - 1];
    }
    // The search starts after the menu given second and does not wrap round; 0 means none found.
    EXPECT_EQ(bostra::menu_named("MAIN", 0), 1);
    EXPECT_EQ(bostra::menu_named("MAIN", 1), 3);
    EXPECT_EQ(bostra::menu_named("MAIN", 3), 0);
    EXPECT_EQ(bostra::menu_named("PLOT", 0), 0);
    bostra::cmenu = {};
}

}  // namespace
