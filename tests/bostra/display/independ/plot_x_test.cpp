// The plot layer on a real X server: a plot drawn on the screen and into its PostScript file
// at once, the two compared through the page mapping; the X device's routines, the wait for
// events and the repaint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/display/independ/device.hpp"
#include "bostra/display/laser/laser.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "support/plot_file.hpp"
#include "support/stop_status.hpp"
#include "bostra/display/window/window_x_fixture.hpp"
#include "support/declared_card.hpp"
#include "bostra/display/window/plot_cards.hpp"

namespace {

using Rgb = std::array<int, 3>;

class PlotX : public test::MenuWindowX {
protected:
    void SetUp() override {
        MenuWindowX::SetUp();
        setenv("UNAME", "tester", 1);
    }
    void TearDown() override {
        unsetenv("UNAME");
        MenuWindowX::TearDown();
    }
    // Starts a plot of the 2 x 1 world window in mode 0 from CARD, typed at the terminal:
    // world (x, y) is pixel (225 x, 153.75 + 225 y) of the 450-pixel drawing size.
    void start(const std::string& card) {
        std::filesystem::create_directory("print");
        ASSERT_TRUE(test::take_declared(card, bostra::plotcards::kGraphOptions));
        bostra::cxmin = {0, 2, 0, 1};
        bostra::cscale.MODE = 0;
        bostra::start1();
    }
    static double wx(double x) { return 225 * x; }
    static double wy(double y) { return 153.75 + 225 * y; }

    // The screen colour of pixel (X, Y) from the bottom left.
    Rgb screen(double X, double Y) { return rgb(static_cast<int>(X), 450 - static_cast<int>(Y)); }
};

TEST_F(PlotX, BoxesPolygonsAndLinesAgreeOnTheScreenAndInTheFile) {
    start("PLOT,LASER=BOTH");
    EXPECT_EQ(bostra::claser.IDEV(1), 1);
    EXPECT_EQ(bostra::claser.IDEV(2), 1);
    bostra::wflush();
    // Both devices: the line goes to the file as a closed path of its two points (the screen
    // part) and as a move and a draw.
    int ic = 3;
    bostra::mline(0.1, 0.1, 1.9, 0.9, ic);
    EXPECT_EQ(ic, 0);
    bostra::claser.IDEV(3) = 8;
    bostra::colormap(1);
    bostra::mdrbox(70, 30, 90, 40, 4);  // red on the screen, grey 0.571 with an outline in the file
    const rt::Arr2<double, 2, 4> sq{{0.5, 0.25, 1.5, 0.25, 1.5, 0.75, 0.5, 0.75}};
    bostra::mfill(4, sq.view(), 6);     // blue on the screen, grey 0.286 in the file
    bostra::endpl();
    EXPECT_EQ(bostra::claser.IDEV(2), 0);

    // (0.1, 0.1) is pixel (22.5, 176.25), page (334.6, 27.5); (1.9, 0.9) pixel (427.5, 356.25),
    // page (114.6, 522.5).
    const auto lines = test::file_lines("print/both");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "334.6 27.5 n 114.6 522.5 c 334.6 27.5 m 114.6 522.5 d"),
              lines.end());
    ASSERT_TRUE(test::renders("print/both"));
    const test::Page page = test::gs_render("print/both");
    ASSERT_GT(page.width, 0);

    struct Probe {
        const char* what;
        double x, y;  // pixel from the bottom left
        Rgb colour;   // on the screen
        int grey;     // in the file
    };
    const double bx1 = 0.7 * 450, by1 = 0.3 * 450, bx2 = 0.9 * 450, by2 = 0.4 * 450;
    const std::vector<Probe> probes{
        {"inside the square", wx(1.0), wy(0.4), {0, 0, 255}, 73},
        {"just inside its left side", wx(0.5) + 2, wy(0.5), {0, 0, 255}, 73},
        {"just outside its left side", wx(0.5) - 3, wy(0.5), {255, 255, 255}, 255},
        {"just below it", wx(1.2), wy(0.25) - 3, {255, 255, 255}, 255},
        {"inside the box", (bx1 + bx2) / 2, (by1 + by2) / 2, {255, 0, 0}, 146},
        {"just inside its top", (bx1 + bx2) / 2, by2 - 3, {255, 0, 0}, 146},
        {"just above it", (bx1 + bx2) / 2, by2 + 3, {255, 255, 255}, 255},
        {"inside the frame", wx(0.2), wy(0.8), {255, 255, 255}, 255},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(screen(p.x, p.y), p.colour);
        EXPECT_NEAR(test::grey_at(page, test::page_of_pixel(p.x, p.y, 450)), p.grey, 1);
    }
    // The line and the box's outline are black on both, within a pixel of where they belong.
    auto black_near_screen = [&](double x, double y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (screen(x + dx, y + dy) == test::kBlack) return true;
        return false;
    };
    auto black_near_page = [&](double x, double y) {
        const test::PagePoint c = test::page_of_pixel(x, y, 450);
        for (double dx = -1.5; dx <= 1.5; dx += 0.5)
            for (double dy = -1.5; dy <= 1.5; dy += 0.5)
                if (test::grey_at(page, {c.x + dx, c.y + dy}) == 0) return true;
        return false;
    };
    for (const auto& [x, y] : std::vector<std::array<double, 2>>{
             {wx(0.3), wy(0.1 + 0.8 * 0.2 / 1.8)}, {bx1, (by1 + by2) / 2}, {(bx1 + bx2) / 2, by1}}) {
        SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
        EXPECT_TRUE(black_near_screen(x, y));
        EXPECT_TRUE(black_near_page(x, y));
    }
}


// ---- The X device's routines ----

TEST_F(PlotX, ColourMapTwoAndTheBackgroundCodes) {
    bostra::colormap(0);  // map 0's ramps (index 15 among them) stay loaded under map 2
    bostra::colormap(2);
    // Codes 2 to 17 of map 2 in a row of boxes without outline, each 6 percent wide.
    const std::vector<Rgb> map2{{255, 255, 0}, {255, 215, 0}, {255, 175, 0}, {255, 135, 0}, {255, 95, 0},
                                {255, 0, 40},  {255, 0, 120}, {255, 0, 200}, {255, 0, 255}, {205, 0, 255},
                                {155, 0, 255}, {155, 55, 220}, {0, 0, 255}, {55, 25, 230}, {0, 100, 255},
                                {200, 200, 200}};
    for (int k = 2; k <= 17; ++k) bostra::mdrbox(6 * (k - 2), 30, 6 * (k - 1), 40, -k);
    for (int k = 2; k <= 17; ++k) EXPECT_EQ(screen(4.5 * (6 * (k - 2) + 3), 4.5 * 35), map2[static_cast<std::size_t>(k - 2)]) << k;
    // 508: a box in colour 15 of the map (56 + 15), a fill in the table's entry 15 (map 0).
    bostra::mdrbox(10, 50, 20, 60, 508);
    EXPECT_EQ(screen(4.5 * 15, 4.5 * 55), (Rgb{55, 25, 230}));
    const rt::Arr2<double, 2, 4> sq{{200, 200, 250, 200, 250, 250, 200, 250}};
    bostra::device::colfill(4, sq.view(), 508);
    EXPECT_EQ(screen(225, 225), (Rgb{87, 120, 118}));
}

TEST_F(PlotX, SavingAndRestoringTheWindowAreNoticesThatWait) {
    for (auto* f : {bostra::dsave, bostra::drest}) {
        rt::TerminalRedirect term("\n");
        f();
        EXPECT_NE(term.output().find(f == bostra::dsave ? "IN FAKE XGSAVE" : "IN FAKE XGREST"), std::string::npos);
    }
}

TEST_F(PlotX, AButtonNotPressedKeepsItsFace) {
    bostra::colormap(1);
    bostra::mdrbox(10, 30, 40, 60, -6);  // blue underneath
    bostra::ddrbut(10, 30, 40, 60, 1, -1);
    EXPECT_EQ(screen(4.5 * 25, 4.5 * 45), (Rgb{0, 0, 255}));
    bostra::ddrbut(10, 30, 40, 60, 1, 1);
    EXPECT_EQ(screen(4.5 * 25, 4.5 * 45), (Rgb{180, 180, 180}));  // ramp 1, shade 3
}

TEST_F(PlotX, LinesOfThePenAndClipping) {
    bostra::colormap(1);
    bostra::mdrbox(0, 0, 133, 100, -1);  // white
    bostra::device::plotw(20, 20, 3);
    bostra::device::plotw(200, 20, 2);   // a black line
    bostra::device::plotw(200, 100, 5);  // no such code: nothing, the pen stays
    bostra::device::plotw(200, 100, 2);
    EXPECT_EQ(screen(100, 20), test::kBlack);
    EXPECT_EQ(screen(200, 60), test::kBlack);
    EXPECT_EQ(screen(100, 60), test::kWhite);
    EXPECT_EQ(bostra::xgmovs.IX, 200);
    EXPECT_EQ(bostra::xgmovs.IY, 100);

    // Clipped to the viewport of a plot (the wide frame: pixels (4, 117) to (445, 414)),
    // nothing lands outside it.
    bostra::cxmin = {0, 2, 0, 1};
    bostra::cscale.MODE = 0;
    bostra::setscale();
    bostra::mdrbox(0, 0, 133, 100, -1);
    bostra::clipon();
    bostra::mdrbox(0, 0, 133, 100, -4);  // red where it may
    EXPECT_EQ(screen(4, 200), (Rgb{255, 0, 0}));
    EXPECT_EQ(screen(3, 200), test::kWhite);
    EXPECT_EQ(screen(300, 414), (Rgb{255, 0, 0}));
    EXPECT_EQ(screen(300, 415), test::kWhite);
    EXPECT_EQ(screen(500, 300), test::kWhite);
    bostra::clipoff();
    bostra::mdrbox(0, 0, 133, 100, -6);
    EXPECT_EQ(screen(500, 300), (Rgb{0, 0, 255}));
}

TEST_F(PlotX, WithoutClippingTheWindowStaysFourByThreeAfterAResize) {
    XResizeWindow(probe, xg::glue.xwindow, 700, 300);
    XSync(probe, False);
    type("q");
    int kind = -1;
    char key = 0;
    std::array<int, 2> pos{};
    bostra::mlocat(kind, key, pos);  // the resize, then the key
    EXPECT_EQ(key, 'q');
    EXPECT_EQ(bostra::wsize.WSIZE, 300);
    bostra::colormap(1);
    bostra::clipoff();
    bostra::mdrbox(0, 0, 300, 100, -4);  // 900 pixels wide; the clip ends at INT(1.333 * 300)
    XSync(xg::glue.dpy, False);
    auto at = [&](int x, int y) { return rgb(x, 300 - y); };
    EXPECT_EQ(at(398, 150), (Rgb{255, 0, 0}));
    EXPECT_NE(at(400, 150), (Rgb{255, 0, 0}));
    EXPECT_NE(at(650, 150), (Rgb{255, 0, 0}));
}

// The window resized between two plots, in COMMAND mode (the window opened by an earlier plot)
// and in MENU mode, with no event read in between: the next plot takes the new height as its
// drawing size and draws its frame to it (a wide plot of mode 1: 0 to 100 percent wide, 25 to
// 93 percent high, black outline).
TEST_F(PlotX, ThePlotAfterAResizeTakesTheWindowsNewSize) {
    struct Case {
        int mode;
        unsigned width, height;
    };
    for (const Case c : {Case{0, 800, 600}, Case{1, 700, 500}}) {
        SCOPED_TRACE(c.mode);
        bostra::cmode.MODE = c.mode;
        bostra::cstart1.IOPENED = 100;
        const double before = bostra::wsize.WSIZE;
        XResizeWindow(probe, xg::glue.xwindow, c.width, c.height);
        XSync(probe, False);
        ASSERT_TRUE(test::take_declared("PLOT", bostra::plotcards::kGraphOptions));
        bostra::cxmin = {0, 2, 0, 1};
        bostra::cscale.MODE = 1;
        bostra::start1();
        const int H = static_cast<int>(c.height);
        EXPECT_NE(bostra::wsize.WSIZE, before);
        EXPECT_EQ(bostra::wsize.WSIZE, H);
        XSync(xg::glue.dpy, False);
        // Black within a pixel of window pixel (x, y), y from the bottom of the resized window.
        const auto black_near = [&](int x, int y) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (rgb(x + dx, H - (y + dy)) == test::kBlack) return true;
            return false;
        };
        EXPECT_TRUE(black_near(H / 2, static_cast<int>(0.93 * H)));   // the top of the frame
        EXPECT_TRUE(black_near(H / 2, static_cast<int>(0.25 * H)));   // its bottom
        EXPECT_TRUE(black_near(H - 1, static_cast<int>(0.6 * H)));     // its right side
        EXPECT_EQ(rgb(H - 10, H - static_cast<int>(0.6 * H)), test::kWhite);  // inside it
        bostra::endpl();
    }
    bostra::cmode.MODE = 1;
}

// One plot of the 2 x 1 world window in mode 1 (frame 0 to 100 percent wide, 25 to 93 high)
// with a legend box below the frame, drawn before the plot clips a fill to its viewport;
// LASER=NAME writes it to print/<name> too. Every plot ends with the clip off, at the drawing
// size of its day.
void resize_test_plot(const std::string& laser) {
    std::filesystem::create_directory("print");
    ASSERT_TRUE(test::take_declared(laser.empty() ? "PLOT" : "PLOT,LASER=" + laser, bostra::plotcards::kGraphOptions));
    bostra::cxmin = {0, 2, 0, 1};
    bostra::cscale.MODE = 1;
    bostra::start1();
    bostra::claser.IDEV(3) = 8;
    bostra::colormap(1);
    bostra::mdrbox(10, 5, 30, 15, 4);  // the legend: red, outlined
    bostra::clipon();
    const rt::Arr2<double, 2, 4> sq{{0.5, 0.25, 1.5, 0.25, 1.5, 0.75, 0.5, 0.75}};
    bostra::mfill(4, sq.view(), 6);    // blue
    bostra::clipoff();
    rt::TerminalRedirect term;
    bostra::endpl();
}

class ResizeX : public PlotX {
protected:
    // The whole plot at drawing size H in a window of height H: the frame's four sides black
    // (within a pixel), the clipped fill blue, the legend box red.
    void expect_whole_plot(int H);
};

void ResizeX::expect_whole_plot(int H) {
    const auto at = [&](int x, int y) { return rgb(x, H - y); };
    const auto black_near = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (at(x + dx, y + dy) == test::kBlack) return true;
        return false;
    };
    EXPECT_TRUE(black_near(H / 2, static_cast<int>(0.93 * H))) << "top";
    EXPECT_TRUE(black_near(H / 2, static_cast<int>(0.25 * H))) << "bottom";
    EXPECT_TRUE(black_near(0, static_cast<int>(0.6 * H))) << "left";
    EXPECT_TRUE(black_near(H, static_cast<int>(0.6 * H))) << "right";
    // The world point (1, 0.5) is the middle of the data area.
    EXPECT_EQ(at(H / 2, static_cast<int>((0.25 + 0.6833333 / 2) * H)), (Rgb{0, 0, 255})) << "fill";
    EXPECT_EQ(at(H / 5, H / 10), (Rgb{255, 0, 0})) << "legend";
}

// A plot drawn, then the window resized (larger and smaller, seen by the plot's own look at the
// window or by the event wait first), then the plot drawn again: the frame, the fill and the
// legend are whole at the new size, not cut at the old one; and the PostScript of the plot is
// what the same plot writes with no window at that drawing size.
TEST_F(ResizeX, AfterAResizeTheNextPlotIsWholeAtTheNewSizeAndItsFileIsUnchanged) {
    struct Case {
        unsigned width, height;
        bool event_first;
    };
    bostra::cmode.MODE = 0;
    bostra::cstart1.IOPENED = 100;
    resize_test_plot("");
    expect_whole_plot(450);
    for (const Case c : {Case{800, 600, false}, Case{480, 360, false}, Case{900, 675, true}, Case{600, 450, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        XResizeWindow(probe, xg::glue.xwindow, c.width, c.height);
        XSync(probe, False);
        if (c.event_first) {
            type("q");
            int kind = -1;
            char key = 0;
            std::array<int, 2> pos{};
            bostra::mlocat(kind, key, pos);
            EXPECT_EQ(key, 'q');
        }
        // The window is cleared first: what is seen is this plot's.
        XClearArea(probe, xg::glue.xwindow, 0, 0, 0, 0, False);
        XSync(probe, False);
        resize_test_plot("AFTER");
        const int H = static_cast<int>(c.height);
        EXPECT_EQ(bostra::wsize.WSIZE, H);
        expect_whole_plot(H);

        // The same plot with no window at the same drawing size (the files differ in the name
        // their first line gives).
        std::string after = test::read_file("print/after");
        ASSERT_NE(after.find("after"), std::string::npos);
        after.replace(after.find("after"), 5, "alone");
        bostra::cxwind.IOPEN = 0;
        ffld::cinout.IN = 10;
        resize_test_plot("ALONE");
        EXPECT_EQ(bostra::claser.IDEV(1), 0);
        ffld::cinout.IN = ffld::cinout.ITERM;
        bostra::cxwind.IOPEN = 1;
        EXPECT_EQ(after, test::read_file("print/alone"));
    }
    bostra::cmode.MODE = 1;
}

// MENU mode: after a resize, larger or smaller, the menu window is laid out again at the new
// size (the server exposes the resized window, and the wait repaints it), and so after a
// later exposure; a plot that meets a resize no event has reported yet is drawn whole at the
// new size, and the wait then lays the window out at it. The command area (2 to 17 percent,
// white, black border) and the menu column (grey, out to the window's right edge) are where
// the new size puts them.
TEST_F(ResizeX, TheMenuWindowFollowsAResize) {
    const auto expect_layout = [&](int H) {
        const auto at = [&](double xp, double yp) {
            return rgb(static_cast<int>(xp * H / 100), H - static_cast<int>(yp * H / 100));
        };
        EXPECT_EQ(at(50, 10), test::kWhite) << "command area";
        EXPECT_EQ(at(50, 17), test::kBlack) << "its top border";
        EXPECT_EQ(at(50, 2), test::kBlack) << "its bottom border";
        EXPECT_EQ(at(50, 1), test::kGrey12) << "below it";
        EXPECT_EQ(at(132.5, 50), test::kGrey12) << "the menu column";
        EXPECT_EQ(at(132.5, 99), test::kGrey12) << "its top";
    };
    expect_layout(450);
    // The DUMP menu is shown (SAVE in row 2, RECOVER in row 3, FILE in row 4), and a plot drawn.
    ffld::iodati.INDENT = 1;
    bostra::drmenu(35);
    resize_test_plot("");
    expect_whole_plot(450);
    int kind = -1;
    char key = 0;
    std::array<int, 2> pos{};
    // Larger, reported to the wait (the server exposes the resized window: it is repainted).
    XResizeWindow(probe, xg::glue.xwindow, 800, 600);
    XSync(probe, False);
    type("q");
    bostra::mlocat(kind, key, pos);
    EXPECT_EQ(bostra::wsize.WSIZE, 600);
    expect_layout(600);
    // The menu's buttons are where the new size puts them (the heading DUMP in column 2, row
    // 1), and a click on one there picks it.
    const auto at600 = [](double p) { return static_cast<int>(p * 6); };
    EXPECT_EQ(rgb(at600(125.8), 600 - at600(84.5)), (Rgb{180, 129, 129}));
    click_pixel(at600(121.5), 600 - at600(87.5 - 3 * 4), 2);
    type("\r");
    EXPECT_EQ(command(35), "FILE");
    // Smaller, which exposes nothing.
    XResizeWindow(probe, xg::glue.xwindow, 480, 360);
    XSync(probe, False);
    type("q");
    bostra::mlocat(kind, key, pos);
    EXPECT_EQ(bostra::wsize.WSIZE, 360);
    expect_layout(360);
    // An exposure at that size.
    XClearArea(probe, xg::glue.xwindow, 0, 0, 0, 0, True);
    XSync(probe, False);
    type("q");
    bostra::mlocat(kind, key, pos);
    expect_layout(360);
    // A resize that only the next plot sees.
    XResizeWindow(probe, xg::glue.xwindow, 400, 300);
    XSync(probe, False);
    resize_test_plot("");
    EXPECT_EQ(bostra::wsize.WSIZE, 300);
    expect_whole_plot(300);
    type("q");
    bostra::mlocat(kind, key, pos);
    expect_layout(300);
}

TEST_F(PlotX, FarPointsAreCutBeforeTheyReachX) {
    bostra::colormap(1);
    bostra::mdrbox(0, 0, 133, 100, -1);
    // A triangle with a vertex a million pixels to the right: its visible part is filled.
    const rt::Arr2<double, 2, 3> tri{{100, 100, 1e6, 100, 100, 300}};
    bostra::device::colfill(3, tri.view(), 4);
    EXPECT_EQ(screen(300, 150), (Rgb{255, 0, 0}));
    EXPECT_EQ(screen(500, 150), (Rgb{255, 0, 0}));
    EXPECT_EQ(screen(300, 350), test::kWhite);
    EXPECT_EQ(screen(150, 50), test::kWhite);
    // Lines to points far off the window: 40000 pixels would be -25536 in 16 bits.
    bostra::device::plotw(100, 400, 3);
    bostra::device::plotw(40000, 400, 2);
    EXPECT_EQ(screen(300, 400), test::kBlack);
    EXPECT_EQ(screen(590, 400), test::kBlack);
    bostra::device::plotw(550, 420, 3);
    bostra::device::plotw(550, -1e7, 2);
    EXPECT_EQ(screen(550, 200), test::kBlack);
    EXPECT_EQ(screen(550, 10), test::kBlack);
}

TEST_F(PlotX, AClosedWindowIsLeftAlone) {
    bostra::cmode.MODE = 0;
    type("q");
    bostra::closew();
    bostra::closew();  // a second close finds no window
    EXPECT_EQ(bostra::cxwind.IOPEN, 0);
    // The screen still on: the primitives find no window and draw nothing.
    const rt::Arr2<double, 2, 3> tri{{0, 0, 1, 0, 1, 1}};
    int ic = 1;
    bostra::mdrbox(10, 10, 20, 20, 3);
    bostra::mfill(3, tri.view(), 2);
    bostra::mline(0, 0, 1, 1, ic);
    bostra::mmovt(10, 10);
    bostra::mtext("TEXT", 4);
    bostra::clipon();
    bostra::colormap(2);
    {
        rt::TerminalRedirect term;
        bostra::endpl();
    }
    std::array<int, 2> xy{-1, -1};
    bostra::mculoc(xy);
    EXPECT_EQ(xy, (std::array<int, 2>{-1, -1}));
}

// ---- The end of a plot typed at the terminal ----

TEST_F(PlotX, ThePlotIsOnTheScreenWhenItEnds) {
    bostra::cmode.MODE = 0;
    bostra::cstart1.IOPENED = 100;  // the window of this run is open
    start("PLOT");
    bostra::colormap(1);
    bostra::mdrbox(40, 40, 60, 60, -4);
    {
        rt::TerminalRedirect term;
        bostra::endpl();
        EXPECT_EQ(term.output(), " endpl: do not close window\n");
    }
    // Read by the other connection, without a round trip of the window's own connection: the
    // drawing has been sent.
    Rgb seen{};
    for (int k = 0; k < 100; ++k) {
        XImage* im = XGetImage(probe, xg::glue.xwindow, px(50), py(50), 1, 1, AllPlanes, ZPixmap);
        ASSERT_NE(im, nullptr);
        XColor c{};
        c.pixel = XGetPixel(im, 0, 0);
        XDestroyImage(im);
        XQueryColor(probe, DefaultColormap(probe, DefaultScreen(probe)), &c);
        seen = {c.red >> 8, c.green >> 8, c.blue >> 8};
        if (seen == Rgb{255, 0, 0}) break;
        usleep(10000);
    }
    EXPECT_EQ(seen, (Rgb{255, 0, 0}));
}

// ---- Keys, axes and the title block on the screen and in the file ----

TEST_F(PlotX, KeysAndAxesOnTheScreenAndInTheFile) {
    start("PLOT,LASER=KEYS");
    ffld::ctitle.TITLE = "PRESSURE";
    bostra::colormap(2);
    bostra::claser.IDEV(3) = 6;
    const std::array<double, 7> lev{0, 1, 2, 3, 4, 5, 6};
    bostra::mdrsca(rt::fvec<const double>(lev.data(), 7), 6, 1);  // the strip below the plot
    bostra::xdrsca(4, 4);
    bostra::mdrtit();
    bostra::endpl();
    ASSERT_TRUE(test::renders("print/keys"));
    const test::Page page = test::gs_render("print/keys");
    ASSERT_GT(page.width, 0);
    auto file_grey = [&](double x, double y) { return test::grey_at(page, test::page_of_percent(x, y)); };
    // Bands 13 percent wide from 12 percent, 22 to 25 up: colours 1 to 6 of map 2 on the
    // screen, greys 1 - (i - 1) / 5 in the file.
    const std::array<Rgb, 6> colours{{{255, 255, 255}, {255, 255, 0}, {255, 215, 0}, {255, 175, 0}, {255, 135, 0},
                                      {255, 95, 0}}};
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        const double x = 12 + (i - 0.5) * 13 + 2, y = 23.5;  // beside the axis ticks
        EXPECT_EQ(screen(4.5 * x, 4.5 * y), colours[static_cast<std::size_t>(i - 1)]);
        EXPECT_NEAR(file_grey(x, y), 255 * (1 - (i - 1) / 5.0), 1);
    }
    // Black within a pixel (screen) or a point (file) of a line at window percentages (x, y).
    auto black_on_screen = [&](double x, double y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (screen(4.5 * x + dx, 4.5 * y + dy) == test::kBlack) return true;
        return false;
    };
    auto black_in_file = [&](double x, double y) {
        const test::PagePoint c = test::page_of_percent(x, y);
        for (double dx = -1.5; dx <= 1.5; dx += 0.5)
            for (double dy = -1.5; dy <= 1.5; dy += 0.5)
                if (test::grey_at(page, {c.x + dx, c.y + dy}) == 0) return true;
        return false;
    };
    struct Mark {
        const char* what;
        double x, y;
    };
    const std::vector<Mark> marks{
        {"the strip's frame", 50, 18},      {"a level tick", 25, 21.5},      {"the last level tick", 90, 21.5},
        {"the x axis", 50, 25},             {"the y axis", 12, 60},          {"an x tick", 31.5, 24.2},
        {"a long x tick", 51, 23.3},        {"a y tick", 11.3, 40},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.what);
        EXPECT_TRUE(black_on_screen(m.x, m.y));
        EXPECT_TRUE(black_in_file(m.x, m.y));
    }
    // The title block's texts: "PROJECT: " from (2, 95), the title from (50, 95), the stamp
    // from (20, 90): dark pixels just above each start on the screen, and beside it on the
    // turned page.
    for (const auto& [x, y] : std::vector<std::array<double, 2>>{{2, 95}, {50, 95}, {20, 90}}) {
        SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
        bool on_screen = false, in_file = false;
        for (int dx = 0; dx < 40 && !on_screen; ++dx)
            for (int dy = 1; dy < 12 && !on_screen; ++dy) on_screen = screen(4.5 * x + dx, 4.5 * y + dy) == test::kBlack;
        const test::PagePoint c = test::page_of_percent(x, y);
        for (double dy = 0; dy < 40 && !in_file; dy += 0.5)
            for (double dx = 0.5; dx < 10 && !in_file; dx += 0.5) in_file = test::grey_at(page, {c.x - dx, c.y + dy}) < 128;
        EXPECT_TRUE(on_screen);
        EXPECT_TRUE(in_file);
    }
    // The title area is cleared on the screen only (a box without outline): white in the file.
    EXPECT_EQ(file_grey(80, 98), 255);
}

TEST_F(PlotX, TheColumnKeysOfAPlotHigherThanWide) {
    std::filesystem::create_directory("print");
    ASSERT_TRUE(test::take_declared("PLOT,LASER=COLUMN", bostra::plotcards::kGraphOptions));
    bostra::cxmin = {0, 1, 0, 2};
    bostra::cscale.MODE = 1;
    bostra::start1();
    EXPECT_EQ(bostra::iscale.ISCALE(7), 1);
    bostra::colormap(1);
    bostra::claser.IDEV(3) = 8;
    bostra::gdrsca();
    bostra::endpl();
    ASSERT_TRUE(test::renders("print/column"));
    const test::Page page = test::gs_render("print/column");
    ASSERT_GT(page.width, 0);
    // Boxes 3 percent wide from 9, 5 high from 25 up: colours 1 to 8 of map 1, greys
    // 1 - (i - 1) / 7.
    const std::array<Rgb, 8> colours{{{255, 255, 255}, {255, 255, 0}, {255, 162, 0}, {255, 0, 0}, {200, 55, 230},
                                      {0, 0, 255}, {0, 155, 255}, {0, 255, 0}}};
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        const double x = 10.5, y = 25 + 5 * (i - 0.5);
        EXPECT_EQ(screen(4.5 * x, 4.5 * y), colours[static_cast<std::size_t>(i - 1)]);
        EXPECT_NEAR(test::grey_at(page, test::page_of_percent(x, y)), 255 * (1 - (i - 1) / 7.0), 1);
    }
}

// ---- The wait for events and the repaint ----

TEST_F(PlotX, ButtonsAndKeysAsTheWaitReturnsThem) {
    int kind = -1;
    char key = 0;
    std::array<int, 2> pos{};
    // Button 3 released with shift held: "e", whatever the modifier.
    point_at(px(50), py(50));
    const KeyCode shift = XKeysymToKeycode(probe, XK_Shift_L);
    XTestFakeKeyEvent(probe, shift, True, 0);
    XTestFakeButtonEvent(probe, 3, True, 0);
    XTestFakeButtonEvent(probe, 3, False, 0);
    XTestFakeKeyEvent(probe, shift, False, 0);
    XSync(probe, False);
    bostra::mlocat(kind, key, pos);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(key, 'e');
    EXPECT_EQ(pos, (std::array<int, 2>{225, 225}));
    // A press alone and a modifier alone return nothing: the key after them comes first, the
    // release of the button after it.
    XTestFakeButtonEvent(probe, 1, True, 0);
    XTestFakeKeyEvent(probe, shift, True, 0);
    XTestFakeKeyEvent(probe, shift, False, 0);
    XSync(probe, False);
    type("x");
    XTestFakeButtonEvent(probe, 1, False, 0);
    XSync(probe, False);
    bostra::mlocat(kind, key, pos);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(key, 'x');
    bostra::mlocat(kind, key, pos);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(key, 'g');
}

TEST_F(PlotX, ThePointerInPercentages) {
    point_at(px(50), py(20));
    std::array<int, 2> xy{};
    bostra::mculoc(xy);
    EXPECT_EQ(xy, (std::array<int, 2>{50, 20}));
    EXPECT_EQ(bostra::iscale.ISCALE(1), 225);
    EXPECT_EQ(bostra::iscale.ISCALE(2), 90);
}

class RepaintX : public PlotX {
protected:
    // Clears the window from the other connection (an exposure), then a key to end the wait.
    void expose_and_wait() {
        XClearArea(probe, xg::glue.xwindow, 0, 0, 0, 0, True);
        XSync(probe, False);
        type("k");
        int kind = -1;
        char key = 0;
        std::array<int, 2> pos{};
        bostra::mlocat(kind, key, pos);
        EXPECT_EQ(key, 'k');
    }
};

TEST_F(RepaintX, InCommandModeAnExposureRepaintsNothing) {
    bostra::cmode.MODE = 0;
    test::start_recording();
    expose_and_wait();
    EXPECT_TRUE(test::recorded().empty());
}

TEST_F(RepaintX, TheLastTitleAndLegendComeBackOnceAProblemIsChosen) {
    bostra::install_pltools_services();
    ffld::cpname.PNAME = "case1";
    ffld::ctitle.TITLE = "PRESSURE";
    bostra::mdrtit();
    bostra::flegen("MIN=", 0.5);
    bostra::flegen("MAX=", 2.5);
    bostra::flegen("MESH", bostra::kNoLegendValue);
    bostra::legend();  // the list is emptied
    ASSERT_EQ(bostra::clegend.NLEG, 0);

    // Before a problem is chosen, the menu window alone.
    rt::TerminalRedirect term;  // nothing to read: a repaint that asked would end the run
    test::start_recording();
    expose_and_wait();
    EXPECT_FALSE(test::calls_of("mdrbox").empty());
    const auto before = test::texts_drawn();
    EXPECT_EQ(std::count(before.begin(), before.end(), "PRESSURE"), 0);

    bostra::cmode.IPROB = 1;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        test::start_recording();
        expose_and_wait();
        const auto t = test::texts_drawn();
        for (const std::string want : {"PRESSURE", "MIN=0.5            ", "MAX=2.5            ", "MESH"})
            EXPECT_EQ(std::count(t.begin(), t.end(), want), 1) << want;
        EXPECT_EQ(bostra::credraw.TITLE, rt::Text80("PRESSURE"));
        EXPECT_EQ(bostra::credraw.NLEG, 3);
    }
    EXPECT_EQ(term.output().find("UNAME"), std::string::npos);
}

// A plot typed at the terminal when the display cannot be opened: one line names the display,
// the screen is turned off for this plot and every later one (no window, no stop), and the
// menu window's own opening still ends the run.
TEST(PlotNoDisplay, APlotTypedAtTheTerminalWithoutADisplayGoesOnWithoutTheScreen) {
    const std::string display = test::unused_display();
    const char* saved = std::getenv("DISPLAY");
    const std::string old = saved != nullptr ? saved : "";
    setenv("DISPLAY", display.c_str(), 1);
    xg::glue = xg::Glue{};
    test::reset_window_blocks();
    bostra::cstart1 = bostra::Cstart1{};
    ffld::cinout.IN = ffld::cinout.ITERM;
    bostra::cmode.MODE = 0;
    ASSERT_TRUE(test::take_declared("PLOT", bostra::plotcards::kGraphOptions));
    bostra::cxmin = {0, 1, 0, 1};
    const double wsize = bostra::wsize.WSIZE;
    {
        rt::TerminalRedirect term;
        testing::internal::CaptureStderr();
        for (int plot = 1; plot <= 2; ++plot) {
            SCOPED_TRACE(plot);
            EXPECT_EQ(test::stop_status([] {
                          bostra::start1();
                          bostra::endpl();
                          bostra::closew();
                      }),
                      -1);
            EXPECT_EQ(bostra::claser.IDEV(1), 0);
            EXPECT_EQ(bostra::cxwind.IOPEN, 0);
            EXPECT_EQ(bostra::wsize.WSIZE, wsize);  // the drawing size of a deck's plot
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(term.output(), " NO DISPLAY: UNABLE TO OPEN DISPLAY '" + display +
                                     "' - PLOTS GO TO THEIR LASER= FILES ONLY, NOT TO THE SCREEN\n");
    }
    // The menu window needs its display.
    testing::internal::CaptureStderr();
    EXPECT_EQ(test::stop_status([] { bostra::opwind(); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Trevan:  unable to open display '" + display + "'\n");
    if (old.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", old.c_str(), 1);
    bostra::cstart1 = bostra::Cstart1{};
    test::reset_window_blocks();
}

}  // namespace
