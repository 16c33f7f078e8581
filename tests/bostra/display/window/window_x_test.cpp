// The menu window on a real X server: the window as drawn, command lines assembled from real
// key presses and button clicks, the exposure repaint, the zoom and the picking routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
#include "ffld/reader.hpp"
#include "runtime/units.hpp"
#include "support/bostra_mesh.hpp"
#include "support/text_search.hpp"
#include "window_x_fixture.hpp"

namespace {

using test::kGrey12;
using test::kWhite;
using Rgb = std::array<int, 3>;

// The colours of the buttons (map 0 ramps): the face of a heading (ramp 5), the left bevel of
// a fixed button lit from above (ramp 2, lightest), the left bevel of a choice (ramp 1,
// darkest) and the bottom bevels of a choice in its normal and its highlighted look.
constexpr Rgb kHeadingFace{180, 129, 129};
constexpr Rgb kFixedLeft{175, 240, 237};
constexpr Rgb kChoiceLeft{120, 120, 120};
constexpr Rgb kChoiceBottomNormal{240, 240, 240};
constexpr Rgb kChoiceBottomPicked{120, 120, 120};

class MenuX : public test::MenuWindowX {
protected:
    // Reads one command line as the reader does at the terminal, for menu MENU.
    int read_line(int MENU) {
        int ierr = -1;
        ffld::ffldin(ffld::cinout.IN, ffld::cinout.IOUT, MENU, ierr);
        return ierr;
    }
    std::string word(int i) { return std::string(ffld::iodatc.WORD(i).trimmed()); }

    // X row of the bottom bevel of a menu-column button in row ROW (the face starts above).
    static int bottom_bevel_y(int row) { return 450 - static_cast<int>((86 - 3 * row) * 4.5 + 13.5 / 8); }
    // X row of the middle of button row ROW.
    static int mid_y(int row) { return py(87.5 - 3 * row); }

};

TEST_F(MenuX, TheWindowIsDrawnInPercentagesOfTheDrawingSizeFromTheBottom) {
    EXPECT_EQ(bostra::wsize.WSIZE, 450);
    bostra::drmenu(18);
    // Background everywhere, the command area from 2 to 17 percent up, with its black border.
    EXPECT_EQ(rgb(px(50), py(60)), kGrey12);
    EXPECT_EQ(rgb(px(50), py(1)), kGrey12);
    EXPECT_EQ(rgb(px(50), py(10)), kWhite);
    EXPECT_EQ(rgb(px(50), 450 - px(17)), test::kBlack);
    EXPECT_EQ(rgb(0, py(10)), test::kBlack);
    // The menu column right of 100 percent: HELP in column 1, the heading MAIN and the
    // choice STANDARD in column 2.
    EXPECT_EQ(rgb(469, mid_y(1)), kFixedLeft);
    EXPECT_EQ(rgb(px(125.8), mid_y(1)), kHeadingFace);
    EXPECT_EQ(rgb(519, mid_y(2)), kChoiceLeft);
    EXPECT_EQ(rgb(px(125.8), mid_y(5)), kGrey12);  // below the last choice
}

TEST_F(MenuX, TypedLettersAndReturnHandTheLineToTheReader) {
    type("save\r");
    EXPECT_EQ(read_line(35), 0);
    EXPECT_EQ(ffld::iodati.NFIELD, 1);
    EXPECT_EQ(word(1), "SAVE");
    // The command line is empty again; the command stands in line 2.
    EXPECT_EQ(bostra::cinput.LLEN(1), 6);
    EXPECT_EQ(bostra::cinput.LINE(1).view().substr(0, 6), "   -> ");
    EXPECT_EQ(bostra::cinput.LINE(2).sub(7, 10), "save");
}

TEST_F(MenuX, ChoicesClickedWithButtonTwoAreJoinedUntilReturn) {
    ffld::iodati.INDENT = 1;
    bostra::drmenu(35);  // DUMP: SAVE in row 2, RECOVER in row 3, FILE in row 4
    click_button(2, 2, 2);
    click_button(2, 4, 2);
    type("\r");
    int pick = 0;
    EXPECT_EQ(command(35, &pick), "SAVE,FILE");
    EXPECT_EQ(pick, 4);
    EXPECT_EQ(bostra::iwindo.IWIN(1), 4);
    // SAVE went back to its normal look when FILE was picked and highlighted.
    EXPECT_EQ(rgb(px(121.5), bottom_bevel_y(2)), kChoiceBottomNormal);
    EXPECT_EQ(rgb(px(121.5), bottom_bevel_y(4)), kChoiceBottomPicked);

    // Through the reader: the same clicks give the two fields.
    bostra::drmenu(35);
    click_button(2, 2, 2);
    click_button(2, 4, 2);
    type("\r");
    EXPECT_EQ(read_line(35), 0);
    EXPECT_EQ(word(1), "SAVE");
    EXPECT_EQ(word(2), "FILE");
}

TEST_F(MenuX, EndClickedWithButtonOneIsHandedOverAtOnce) {
    bostra::drmenu(18);
    click_button(1, 3, 1);
    type("x\r");
    EXPECT_EQ(read_line(18), 0);
    EXPECT_EQ(word(1), "END");
    EXPECT_EQ(ffld::iodati.NFIELD, 1);
    // The typed line is the next command.
    EXPECT_EQ(read_line(18), 0);
    EXPECT_EQ(word(1), "X");
    // HELP and HIST give their commands the same way; a choice clicked with button 1 too.
    click_button(1, 1, 1);
    EXPECT_EQ(command(18), "?");
    click_button(1, 2, 1);
    EXPECT_EQ(command(18), "H");
    int pick = 0;
    click_button(2, 3, 1);
    EXPECT_EQ(command(18, &pick), "CUSTOM");
    EXPECT_EQ(pick, 3);
}

TEST_F(MenuX, BackslashTakesBackOneCharacterButNotThePrompt) {
    struct Case {
        std::string keys, line;
    };
    for (const Case& c : {Case{"\\a\r", "a"}, Case{"\\\\\\b\r", "b"}, Case{"ab\\c\r", "ac"}, Case{"a\\\\\\\r", ""}}) {
        SCOPED_TRACE(c.keys);
        type(c.keys);
        EXPECT_EQ(command(35), c.line);
        EXPECT_EQ(bostra::cinput.LINE(2).view().substr(0, 6), "   -> ");
    }
}

TEST_F(MenuX, KeysBeyondTheEightiethColumnAreNotStored) {
    type(std::string(100, 'a') + "\r");
    EXPECT_EQ(command(35), std::string(74, 'a'));
    EXPECT_EQ(bostra::cinput.LLEN(2), 80);
    EXPECT_EQ(bostra::cinput.LLEN(1), 6);
    EXPECT_EQ(bostra::cinput.LINE(1).trimmed(), "   ->");
    // A menu item clicked on a full line is not stored either.
    type(std::string(78, 'b'));
    click_button(2, 2, 1);
    EXPECT_EQ(command(35), std::string(74, 'b'));
}

TEST_F(MenuX, UpAndDownScrollTheMessagesWithoutEndingTheLine) {
    for (int i = 1; i <= 5; ++i) bostra::ring_add("L" + std::to_string(i));
    bostra::drmenu(35);
    click_button(1, 6, 1);  // UP
    click_button(1, 6, 1);
    click_button(1, 7, 1);  // DOWN
    type("x\r");
    EXPECT_EQ(command(35), "x");
    EXPECT_EQ(bostra::cbuftext.TOP, 4);
    EXPECT_EQ(bostra::cbuftext.SCROLLED, 1);
}

TEST_F(MenuX, AnExposureRepaintsTheWindowAndTheMenuOnTheScreen) {
    bostra::drmenu(18);
    bostra::cinput.LINE(3) = "   -> exposed";
    bostra::cinput.LLEN(3) = 13;
    // Clearing the window from another connection sends it an exposure; the wait for the
    // next key repaints it.
    XSync(xg::glue.dpy, False);
    XClearArea(probe, xg::glue.xwindow, 0, 0, 0, 0, True);
    XSync(probe, False);
    ASSERT_EQ(rgb(px(50), py(60)), kWhite);
    ASSERT_EQ(rgb(px(125.8), mid_y(1)), kWhite);
    type("x");
    int kind = -1;
    char key = 0;
    std::array<int, 2> pos{-1, -1};
    bostra::mlocat(kind, key, pos);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(rgb(px(50), py(60)), kGrey12);
    EXPECT_EQ(rgb(px(50), py(10)), kWhite);
    EXPECT_EQ(rgb(469, mid_y(1)), kFixedLeft);
    EXPECT_EQ(rgb(px(125.8), mid_y(1)), kHeadingFace);
    EXPECT_EQ(rgb(519, mid_y(2)), kChoiceLeft);
    EXPECT_EQ(bostra::iwindo.IWIN(4), 18);
    // The command lines are written again: "exposed" (from column 7) in line 3, at 11 percent.
    bool text = false;
    for (int x = px(5) + 6 * 9; x < px(5) + 13 * 9 && !text; ++x)
        for (int y = py(11) - 12; y <= py(11) && !text; ++y) text = rgb(x, y) == test::kBlack;
    EXPECT_TRUE(text);
}

TEST_F(MenuX, MenusOutsideTheTableOfferNothingToClick) {
    for (int menu : {150, -3, 66}) {
        SCOPED_TRACE(menu);
        bostra::drmenu(menu);
        click_button(2, 2, 2);
        type("\r");
        int pick = -1;
        EXPECT_EQ(command(menu, &pick), "");
        EXPECT_EQ(pick, 0);
    }
    bostra::drmenu(18);
    click_button(2, 2, 2);
    type("\r");
    EXPECT_EQ(command(18), "STANDARD");
}

TEST_F(MenuX, AResizeChangesTheDrawingSize) {
    XResizeWindow(probe, xg::glue.xwindow, 800, 600);
    XSync(probe, False);
    type("x\r");
    EXPECT_EQ(command(35), "x");
    EXPECT_EQ(bostra::wsize.WSIZE, 600);
}

TEST_F(MenuX, ZoomFromTwoClicksTakesTheSmallerCornerFromEither) {
    // World point (x, y) is pixel (50 + 100 x, 30 + 100 y) from the bottom left.
    bostra::iscaler.SCALE = 100;
    bostra::iscaler.XOFF = 50;
    bostra::iscaler.YOFF = 30;
    click_pixel(250, 450 - 330);  // world (2, 3)
    click_pixel(150, 450 - 130);  // world (1, 1): lower left of the first
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int izoom = 0;
    bostra::getzoom(xmin, ymin, xmax, ymax, izoom);
    EXPECT_EQ(izoom, 1);
    EXPECT_EQ((std::array<double, 4>{xmin, ymin, xmax, ymax}), (std::array<double, 4>{1, 1, 2, 3}));
    // A key in place of the second click repeats the first position.
    click_pixel(350, 450 - 230);  // world (3, 2)
    type("x");
    bostra::getzoom(xmin, ymin, xmax, ymax, izoom);
    EXPECT_EQ((std::array<double, 4>{xmin, ymin, xmax, ymax}), (std::array<double, 4>{3, 2, 3, 2}));
}

// Picking on a mesh of two unit squares [0, 2] x [0, 1], element 1 on the left; world point
// (x, y) is pixel (100 + 100 x, 100 + 100 y) from the bottom left.
class PickX : public MenuX {
protected:
    void SetUp() override {
        MenuX::SetUp();
        mesh.hand_over();
        bostra::iscaler.SCALE = 100;
        bostra::iscaler.XOFF = 100;
        bostra::iscaler.YOFF = 100;
        bostra::iscaler.SX = bostra::iscaler.SY = 100;
    }
    void click_world(double x, double y, unsigned b = 1) {
        click_pixel(static_cast<int>(100 + 100 * x), 450 - static_cast<int>(100 + 100 * y), b);
    }
    std::vector<int> list(const std::array<int, 51>& l) { return std::vector<int>(l.begin(), l.begin() + 1 + l[0]); }
    // The marks drawn: centre x, y, size and colour of each.
    std::vector<std::vector<double>> marks() {
        std::vector<std::vector<double>> out;
        for (const auto& c : test::calls_of("mmark")) out.push_back(c.args);
        return out;
    }

    test::BostraMesh mesh = test::BostraMesh::rectangle(2, 1);
};

TEST_F(PickX, ASecondPickRemovesAnElementAndAThirdAddsItAgain) {
    click_world(0.5, 0.5);
    click_world(0.5, 0.5);
    click_world(0.2, 0.9);
    click_world(1.5, 0.5);
    type("x");                // picks where the last click was: element 2 again
    click_world(2.5, 0.5);    // outside the mesh: the end
    std::array<int, 51> l{};
    test::start_recording();
    bostra::vinq01(rt::fvec<int>(l));
    EXPECT_EQ(list(l), (std::vector<int>{3, 0, 1, 0}));
    // Each pick marks the element's interior node in colour 0; taking one back covers the
    // mark in the colour of the node's order (2) of map 1.
    EXPECT_EQ(marks(), (std::vector<std::vector<double>>{
                           {0.5, 0.5, 10, 0}, {0.5, 0.5, 10, 2}, {0.5, 0.5, 10, 0}, {1.5, 0.5, 10, 0}, {1.5, 0.5, 10, 2}}));
    EXPECT_EQ(test::calls_of("colormap").size(), 2u);
    for (const auto& c : test::calls_of("colormap")) EXPECT_EQ(c.args[0], 1);
}

TEST_F(PickX, TheFiftyFirstPickEndsTheSelection) {
    rt::TerminalRedirect term(test::go_lines(2));
    // Picks 1, 3, ..., 99 add the element, the even ones take it back: 50 entries.
    for (int i = 0; i < 101; ++i) click_world(0.5, 0.5);
    click_world(1.5, 0.5);  // never reached
    std::array<int, 51> l{};
    bostra::vinq01(rt::fvec<int>(l));
    EXPECT_EQ(l[0], 50);
    EXPECT_EQ(std::count(l.begin() + 1, l.end(), 1), 0);  // the 100th pick took the last back
    rt::units().flush_all();
    const std::string listing = test::read_file("decks/case1.err");
    EXPECT_TRUE(test::has(listing, " ONLY 50 ELEMENTS CAN BE SELECTED")) << listing;
    EXPECT_EQ(bostra::cinput.LINE(2).trimmed(), "   -*  ONLY 50 ELEMENTS CAN BE SELECTED");
    // The click after the end waits for the next reader.
    int ne = -1;
    bostra::vinq02(ne);
    EXPECT_EQ(ne, 2);
}

TEST_F(PickX, AnOrderFromTheLegendThenElements) {
    struct Case {
        int layout;               // iscale word 7
        std::array<double, 2> at;  // the click in percentages
        int choice;
        std::vector<double> box;
    };
    for (const Case& c : {Case{0, {38, 23.5}, 3, {37, 23, 39, 24, 0}}, Case{1, {10.5, 32.5}, 2, {10, 32, 11, 33, 0}}}) {
        SCOPED_TRACE(c.layout);
        bostra::iscale.ISCALE(7) = c.layout;
        click(60, 60);  // no box: wait for the next click
        type("x");      // keys are ignored
        click(c.at[0], c.at[1]);
        click_world(1.5, 0.5);
        type("y");
        click_world(2.5, 0.5);
        std::array<int, 51> l{};
        int choice = 0;
        test::start_recording();
        bostra::vinq03(rt::fvec<int>(l), choice);
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(list(l), (std::vector<int>{1, 2}));
        ASSERT_FALSE(test::calls_of("mdrbox").empty());
        EXPECT_EQ(test::calls_of("mdrbox")[0].args, c.box);
    }
}

TEST_F(PickX, OnePickGivesTheFatherOfASon) {
    ASSERT_TRUE(mesh.split(2, 2));  // sons 3 (left half of 2) and 4
    click_world(1.25, 0.5);
    click_world(0.5, 0.5);
    click_world(2.5, 0.5);
    int nel = -1;
    bostra::vinq02(nel);
    EXPECT_EQ(nel, 2);
    bostra::vinq02(nel);
    EXPECT_EQ(nel, 1);
    bostra::vinq02(nel);
    EXPECT_EQ(nel, 0);
}

TEST_F(PickX, GeneratorNodesNearestToTwoPicks) {
    // No generator node: nothing to mark, the indices are 0.
    click_world(0.5, 0.5);
    click_world(1.5, 0.5);
    int i1 = -1, i2 = -1, j1 = -1, j2 = -1;
    test::start_recording();
    bostra::vinq04(i1, i2, j1, j2);
    EXPECT_EQ((std::array<int, 4>{i1, i2, j1, j2}), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(marks().empty());

    // Three nodes of the generator's store, node n at (10 n, 100 n) of region n, found through
    // the generator's own lookup.
    bostra::init_node_store();
    bostra::install_generator_services();
    bostra::ccon.NGNOD = 3;
    const std::array<std::array<double, 2>, 3> at{{{0, 0}, {1, 0}, {1, 1}}};
    for (int n = 1; n <= 3; ++n) {
        int node = n;
        bostra::fref(10 * n, 100 * n, n, node, 2);
        bostra::cnodet.XNOD(n) = at[static_cast<std::size_t>(n - 1)][0];
        bostra::cnodet.YNOD(n) = at[static_cast<std::size_t>(n - 1)][1];
    }
    click_world(0.9, 0.2);
    click_world(0.1, -0.2);
    test::start_recording();
    bostra::vinq04(i1, i2, j1, j2);
    EXPECT_EQ((std::array<int, 4>{i1, i2, j1, j2}), (std::array<int, 4>{20, 10, 200, 100}));
    EXPECT_EQ(marks(), (std::vector<std::vector<double>>{{1, 0, 10, 4}, {0, 0, 10, 4}}));
    bostra::cnodet = {};
    bostra::cnodix = {};
}

TEST_F(MenuX, ClosingWaitsForOneEventInCommandModeOnly) {
    bostra::closew();  // MENU mode: nothing happens
    EXPECT_NE(xg::glue.dpy, nullptr);
    bostra::cmode.MODE = 0;
    type("q");
    bostra::closew();
    EXPECT_EQ(xg::glue.dpy, nullptr);
    EXPECT_EQ(bostra::cxwind.IOPEN, 0);
}

// The plot layer's colours and marks on the screen.
TEST_F(MenuX, BoxesMarksAndColourMaps) {
    bostra::colormap(1);
    bostra::mdrbox(10, 30, 20, 40, 3);   // orange, entry 43
    bostra::mdrbox(30, 30, 40, 40, -6);  // blue without border
    bostra::mdrbox(50, 30, 60, 40, 508);
    EXPECT_EQ(rgb(px(15), py(35)), (Rgb{255, 162, 0}));
    EXPECT_EQ(rgb(px(10), py(35)), test::kBlack);  // the border
    EXPECT_EQ(rgb(px(35), py(35)), (Rgb{0, 0, 255}));
    EXPECT_EQ(rgb(px(30), py(35)), (Rgb{0, 0, 255}));
    EXPECT_EQ(rgb(px(55), py(35)), (Rgb{200, 200, 200}));
    // A mark of size 20 is 10 pixels wide: the world point (1, 1) is pixel (200, 200).
    bostra::iscaler = {100, 100, 100, 0, 0, 100, 100};
    bostra::mmark(1, 1, 20, 4);
    EXPECT_EQ(rgb(200, 250), (Rgb{255, 0, 0}));
    EXPECT_EQ(rgb(196, 254), (Rgb{255, 0, 0}));
    EXPECT_EQ(rgb(200, 243), kGrey12);
    EXPECT_EQ(rgb(207, 250), kGrey12);
    EXPECT_EQ(bostra::redraw.IREDRAW, 1);
}

class MonoX : public MenuX {
protected:
    bool colour() const override { return false; }
};

// The pixels of the menu column right of the fixed buttons, from the top of row 0 down to the
// bottom of the window, as the server holds them.
std::vector<unsigned long> column_pixels(Display* dpy, Window w) {
    const int x0 = static_cast<int>(114 * 4.5), y0 = 450 - static_cast<int>(89 * 4.5);
    const int width = 600 - x0, height = 450 - y0;
    XImage* im = XGetImage(dpy, w, x0, y0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                           ZPixmap);
    std::vector<unsigned long> px;
    if (im == nullptr) return px;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) px.push_back(XGetPixel(im, x, y));
    XDestroyImage(im);
    return px;
}

// After a menu of long labels and many rows, a menu of short labels looks as it does on a
// window that never showed anything else: no tail of an old label beside a new one, no old
// row below the new menu. In colour and in monochrome.
void check_menus_on_cleared_areas(Display* probe) {
    ffld::iodati.INDENT = 4;  // depth 2: one heading above the menu
    bostra::drmenu(35);
    XSync(xg::glue.dpy, False);
    const auto fresh = column_pixels(probe, xg::glue.xwindow);
    ASSERT_FALSE(fresh.empty());
    for (int m : {16, 19, 11, 35}) bostra::drmenu(m);
    XSync(xg::glue.dpy, False);
    const auto after = column_pixels(probe, xg::glue.xwindow);
    ASSERT_EQ(after.size(), fresh.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < after.size(); ++i) differ += after[i] != fresh[i];
    EXPECT_EQ(differ, 0u) << "pixels of the menu column that the earlier menus left";
}

TEST_F(MenuX, EachMenuIsDrawnOnAClearedArea) { check_menus_on_cleared_areas(probe); }

TEST_F(MonoX, EachMenuIsDrawnOnAClearedArea) { check_menus_on_cleared_areas(probe); }

TEST_F(MonoX, AMonochromeWindowIsWhiteWithBlackButtons) {
    bostra::drmenu(18);
    EXPECT_EQ(rgb(px(50), py(60)), kWhite);
    EXPECT_EQ(rgb(px(50), py(10)), kWhite);
    // Buttons are plain boxes: black except the white choices.
    EXPECT_EQ(rgb(469, mid_y(1)), test::kBlack);
    EXPECT_EQ(rgb(px(125.8), mid_y(1)), test::kBlack);
    EXPECT_EQ(rgb(px(125.8), 88), kWhite);  // below the text of STANDARD
    EXPECT_EQ(rgb(px(125.8), 90), test::kBlack);  // its border
}

}  // namespace
