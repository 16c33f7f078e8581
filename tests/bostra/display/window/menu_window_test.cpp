// The menu window as the plot layer sees it (its recording, no display): the menu column with
// the path of headings, the clearing of rows, the scrolling of the message ring, the listing
// lines, the word list of upmenu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/iwindo.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "ffld/units.hpp"
#include "window_fixture.hpp"

namespace {

using test::Button;

struct MenuColumn : ::testing::Test {
    void SetUp() override {
        test::reset_window_blocks();
        test::build_menu_table();
        bostra::cmode.MODE = 1;
        bostra::machine.MACHINE = 1;
    }
    void TearDown() override { test::reset_window_blocks(); }

    // Menu MENU drawn at depth D with the input at the terminal.
    void draw(int MENU, int D) {
        ffld::iodati.INDENT = 3 * (D - 1) + 1;
        ffld::cinout.IN = ffld::cinout.ITERM;
        bostra::drmenu(MENU);
    }

    // The column-2 buttons below the path of depth D: the choices.
    static std::vector<Button> choices(int D) {
        std::vector<Button> out;
        for (const Button& b : test::buttons())
            if (b.column == 2 && b.row > D) out.push_back(b);
        return out;
    }
};

TEST_F(MenuColumn, FromADeckOnlyTheHeadingOfThePathIsRecorded) {
    test::Project p("case1", "SAVE\n");
    ASSERT_EQ(ffld::cinout.IN, ffld::kDeckUnit);
    ffld::iodati.INDENT = 4;
    test::start_recording();
    bostra::drmenu(35);
    EXPECT_EQ(bostra::mstack.HEAD(2), "DUMP");
    EXPECT_EQ(bostra::mstack.HLEN(2), 4);
    EXPECT_TRUE(test::recorded().empty());
    EXPECT_EQ(bostra::iwindo.IWIN(4), 0);
}

TEST_F(MenuColumn, TheMainMenuWithItsPathAndFixedButtons) {
    test::start_recording();
    draw(18, 1);
    const std::vector<Button> want{
        {1, 1, 2, 1, "HELP"},    {1, 2, 2, 1, "HIST"},      {1, 3, 2, 1, "END"},    {1, 6, 3, 1, " UP"},
        {1, 7, 3, 1, "DOWN"},    {2, 0, 4, 1, "OPTIONS"},   {2, 1, 5, 1, "MAIN"},   {2, 2, 1, 2, "STANDARD"},
        {2, 3, 1, 2, "CUSTOM"},  {2, 4, 1, 2, "DATABASE"},
    };
    EXPECT_EQ(test::buttons(), want);
    // Button rows are 3 percent high from y = 86 - 3 row; column 1 is narrowed by its inset.
    const auto b = test::calls_of("ddrbut");
    EXPECT_EQ(b.front().args, (std::vector<double>{104, 83, 112, 86, 2, 1}));
    EXPECT_EQ(b.back().args, (std::vector<double>{115, 74, 128, 77, 1, 2}));
    EXPECT_EQ(bostra::iwindo.IWIN(4), 18);
    EXPECT_EQ(bostra::iwindo.IWIN(2), 5);

    // One level down the path holds both headings.
    test::start_recording();
    draw(19, 2);
    std::vector<std::string> path;
    for (const Button& b2 : test::buttons())
        if (b2.column == 2 && b2.colour == 5) path.push_back(b2.text);
    EXPECT_EQ(path, (std::vector<std::string>{"MAIN", "STANDARD"}));
    ASSERT_EQ(choices(2).size(), 2u);
    EXPECT_EQ(choices(2)[0], (Button{2, 3, 1, 2, "ELASTICITY"}));
}

TEST_F(MenuColumn, MenusWithoutChoicesOrOutsideTheTable) {
    // Menu 20 without customised problems is its heading alone; numbers outside 1..NMENU
    // (and menus 66 to 100, which nothing registered) have neither heading nor choices.
    struct Case {
        int menu;
        std::string heading;
    };
    for (const Case& c : {Case{20, "CUSTOM"}, Case{-3, " "}, Case{66, " "}, Case{101, " "}, Case{5000, " "}}) {
        SCOPED_TRACE(c.menu);
        test::start_recording();
        draw(c.menu, 2);
        EXPECT_TRUE(choices(2).empty());
        EXPECT_EQ(test::buttons().at(7), (Button{2, 2, 5, 1, c.heading}));
        EXPECT_EQ(bostra::iwindo.IWIN(2), 3);
    }
    test::start_recording();
    draw(0, 1);
    EXPECT_TRUE(test::recorded().empty());
    // A path deeper than the 8 headings it can hold shows the last 8 levels' room only.
    test::start_recording();
    draw(18, 12);
    EXPECT_EQ(bostra::mstack.HEAD(8), "MAIN");
    EXPECT_EQ(choices(8).size(), 3u);
}

TEST_F(MenuColumn, BackToTheMainMenuClearsTheRowsOfTheModuleMenu) {
    draw(21, 2);  // the module menu: 8 items below 2 headings, rows 3 to 9
    EXPECT_EQ(bostra::iwindo.IWIN(2), 10);
    test::start_recording();
    draw(18, 1);
    const auto boxes = test::calls_of("mdrbox");
    ASSERT_EQ(boxes.size(), 2u);
    // First the whole column right of the fixed buttons, up to the window's edge, over the
    // rows 0 to 9 of the old menu; then clmenu's box from the bottom of row 10 (the old first
    // free row) to the top of row 5.
    EXPECT_EQ(boxes[0].args, (std::vector<double>{114, 59, 134, 89, -12}));
    EXPECT_EQ(boxes[1].args, (std::vector<double>{114, 56, 134, 75, -12}));
    // The clearing comes before the choices, so the choice of row 4 is drawn over its edge.
    const auto& calls = test::recorded();
    std::size_t box = 0, last_choice = 0;
    for (std::size_t k = 0; k < calls.size(); ++k) {
        if (calls[k].name == "mdrbox") box = k;
        if (calls[k].name == "ddrbut") last_choice = k;
    }
    EXPECT_LT(box, last_choice);
    EXPECT_EQ(bostra::iwindo.IWIN(2), 5);

    // Going down clears the rows of the new menu only; a monochrome display clears in white.
    test::start_recording();
    draw(21, 2);
    const auto down = test::calls_of("mdrbox");
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].args, (std::vector<double>{114, 59, 134, 89, -12}));
    bostra::machine.MACHINE = 0;
    test::start_recording();
    draw(18, 1);
    EXPECT_EQ(test::calls_of("mdrbox").at(0).args.back(), -1);
}

// The ring lines shown by a scroll: the texts drawn into lines 2 to 4.
std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const auto& t : test::texts_drawn()) out.push_back(std::string(rt::rtrim(t)));
    return out;
}

void fill_ring(int n) {
    for (int i = 1; i <= n; ++i) bostra::ring_add("L" + std::to_string(i));
}

TEST_F(MenuColumn, ScrollingBackAndForthThroughTheRing) {
    auto& b = bostra::cbuftext;
    // Two lines on a ring that never wrapped: nothing to scroll back to.
    fill_ring(2);
    test::start_recording();
    bostra::scrollup();
    EXPECT_TRUE(test::recorded().empty());
    EXPECT_EQ(b.TOP, 3);
    EXPECT_EQ(b.SCROLLED, 0);

    // Five lines: back by one shows lines 4, 3, 2; forward again shows the newest.
    b = {};
    fill_ring(5);
    test::start_recording();
    bostra::scrollup();
    EXPECT_EQ(shown(), (std::vector<std::string>{"L4", "L3", "L2"}));
    EXPECT_EQ(b.SCROLLED, 1);
    bostra::scrollup();
    bostra::scrollup();  // stays at the third line
    EXPECT_EQ(b.TOP, 3);
    test::start_recording();
    bostra::scrolldo();
    bostra::scrolldo();
    bostra::scrolldo();  // stays at the newest
    EXPECT_EQ(shown(), (std::vector<std::string>{"L4", "L3", "L2", "L5", "L4", "L3", "L5", "L4", "L3"}));
    EXPECT_EQ(b.TOP, 5);

    // A wrapped ring (105 lines, ring line k holds L(k + 100) for k <= 5): back across the
    // wrap to line 100, and forward again to line 1, not at once to the newest.
    b = {};
    fill_ring(105);
    ASSERT_EQ(b.LAST, 5);
    for (int i = 0; i < 2; ++i) bostra::scrollup();
    EXPECT_EQ(b.TOP, 3);
    test::start_recording();
    bostra::scrollup();
    EXPECT_EQ(shown(), (std::vector<std::string>{"L100", "L99", "L98"}));
    test::start_recording();
    bostra::scrolldo();
    EXPECT_EQ(shown(), (std::vector<std::string>{"L101", "L100", "L99"}));
    EXPECT_EQ(b.TOP, 1);
    for (int i = 0; i < 10; ++i) bostra::scrolldo();
    EXPECT_EQ(b.TOP, 5);
}

TEST_F(MenuColumn, AListingLineWhileScrolledBackShowsTheNewestLinesFirst) {
    test::Project p("case1", "refine , 12345\n");
    bostra::install_window_services();
    ffld::cinout.IN = ffld::cinout.ITERM;
    bostra::cmode.MODE = 1;
    bostra::machine.MACHINE = 1;
    fill_ring(5);
    bostra::scrollup();
    bostra::scrollup();
    ASSERT_EQ(bostra::cbuftext.SCROLLED, 1);
    bostra::cinput.LINE(2) = "   -# before";
    bostra::cinput.LLEN(2) = 12;
    test::start_recording();
    // A change picked in the window: the line it stands for is logged.
    bostra::scroll(14, "REFINE,     12", "REFINE,12");
    const auto t = shown();
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 3), (std::vector<std::string>{"L5", "L4", "L3"}));
    EXPECT_EQ(bostra::cbuftext.SCROLLED, 0);
    EXPECT_EQ(bostra::cinput.LINE(3).trimmed(), "   -# before");
    EXPECT_EQ(bostra::cinput.LINE(2).trimmed(), "   -+ REFINE,     12");
    EXPECT_EQ(bostra::cinput.LLEN(2), 20);
    // The listing line and the logged command go to the ring; the command to the log.
    EXPECT_EQ(bostra::cbuftext.TEXT(6).trimmed(), "   -+ REFINE,     12");
    rt::units().flush_all();
    EXPECT_EQ(test::read_file("decks/case1.out"), "REFINE,12\n");

    // A line longer than the 74 columns after the prompt is cut at column 80. A listing line is
    // never logged: without a pick, the change's card is (here none was read).
    bostra::scroll(100, std::string(100, 'X'));
    EXPECT_EQ(bostra::cinput.LLEN(2), 80);
    EXPECT_EQ(bostra::cinput.LINE(2).sub(7, 80), std::string(74, 'X'));

    // In COMMAND mode nothing is shown, and the card that made the change is logged as the
    // reader took it, once for all its changes, whatever its listing lines show.
    bostra::cmode.MODE = 0;
    int in = ffld::kDeckUnit, ierr = 0;
    ffld::ffldin(in, ffld::cinout.IOUT, 0, ierr);
    ASSERT_EQ(ierr, 0);
    test::start_recording();
    bostra::scroll(12, "REFINE, ****");
    bostra::scroll(12, "REFINE, ****");
    EXPECT_TRUE(test::recorded().empty());
    EXPECT_EQ(bostra::cinput.LINE(2).sub(7, 80), std::string(74, 'X'));
    rt::units().flush_all();
    EXPECT_EQ(test::read_file("decks/case1.out"), "REFINE,12\nREFINE,12345\n");
}

TEST_F(MenuColumn, UpmenuKeepsAMarkedWordList) {
    auto& c = bostra::cmenu2;
    bostra::upmenu("CREATE", 0);
    bostra::upmenu("A", 0);
    bostra::upmenu("B", 0);
    bostra::upmenu("A", 1);
    ASSERT_EQ(c.NWORD, 2);
    EXPECT_EQ(c.WORD(1).view(), "A       # ");
    EXPECT_EQ(c.WORD(2).view(), "B         ");
    bostra::upmenu("A", 0);
    EXPECT_EQ(c.WORD(1)(9), ' ');
    // The list holds 20 words; CREATE empties it.
    for (int i = 0; i < 30; ++i) bostra::upmenu("W" + std::to_string(i), 1);
    EXPECT_EQ(c.NWORD, 20);
    bostra::upmenu("CREATE", 1);
    EXPECT_EQ(c.NWORD, 0);
}

TEST_F(MenuColumn, TheWindowIsDrawnFromTheBottomUp) {
    test::start_recording();
    bostra::drwind();
    const auto boxes = test::calls_of("mdrbox");
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].args, (std::vector<double>{0, 0, 133, 100, 12}));
    EXPECT_EQ(boxes[1].args, (std::vector<double>{0, 2, 100, 17, 1}));
    EXPECT_EQ(boxes[2].args, (std::vector<double>{100, 2, 134, 100, -12}));  // to the last pixel
    // The four command lines at y = 5, 8, 11, 14, each on its own white strip.
    std::vector<std::vector<double>> moves;
    for (const auto& m : test::calls_of("mmovt")) moves.push_back(m.args);
    EXPECT_EQ(moves, (std::vector<std::vector<double>>{{5, 5}, {5, 8}, {5, 11}, {5, 14}, {110, 95}}));
    EXPECT_EQ(boxes.at(3).args, (std::vector<double>{5, 4, 98, 7, -1}));
    EXPECT_EQ(test::texts_drawn().back().size(), 8u);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(bostra::cinput.LLEN(i), 6);
}

}  // namespace
