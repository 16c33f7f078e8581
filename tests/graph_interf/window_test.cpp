// The X11 glue's window, colours and drawing, against a real X server (Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "graph_interf/xg_fixture.hpp"

namespace {

using test::exact;
using test::fld;
using test::stop_status;

// These tests call the glue's entry points and then ask the X server what came of it, through Xlib
// attributes, properties and pixels read back, as well as reading the variables in xg::glue. Most
// start with open() or open_for_drawing(), draw with y counted from the bottom of the window, and
// check with lit(), pixel() or pixels(), which take X rows counted from the top; hence the many H
// - y terms. The state shared between calls is the global xg::glue, reset by the fixture's SetUp.
// Calls that end the run go through stop_status(), which hands back the exit status so that the
// test can go on.
class XgWindow : public test::XServerTest {};

// ---- Opening ----

struct GeometryCase {
    const char* geometry;  // empty: no -geometry option
    int width, height;
    int x, y;              // negative: measured from the right / bottom of the screen
    long flags;            // size hint flags
};

// Size and position are judged separately: a part given by the user sets USSize or USPosition, a
// part left to the default sets PSize or PPosition. A width alone ("=300") does not count as a
// size, so both dimensions fall back to 1000 by 750. "=5x5" counts as given but is raised to 10 by
// 10.
TEST_F(XgWindow, GeometryGivesSizePositionAndHints) {
    const std::array<GeometryCase, 7> cases{{
        {"", 1000, 750, 10, 10, PMinSize | PSize | PPosition},
        {"=600x450+10+10", 600, 450, 10, 10, PMinSize | USSize | USPosition},
        {"=600x450", 600, 450, 10, 10, PMinSize | USSize | PPosition},
        {"=300", 1000, 750, 10, 10, PMinSize | PSize | PPosition},
        {"=5x5", 10, 10, 10, 10, PMinSize | USSize | PPosition},
        {"+40+60", 1000, 750, 40, 60, PMinSize | PSize | USPosition},
        {"-0-0", 1000, 750, -1000, -750, PMinSize | PSize | USPosition},
    }};
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(std::string("geometry '") + c.geometry + "'");
        open(c.geometry);
        Display* dpy = xg::glue.dpy;
        XSync(dpy, False);
        EXPECT_EQ(xg::glue.window_width, c.width);
        EXPECT_EQ(xg::glue.window_height, c.height);

        XWindowAttributes a;
        ASSERT_NE(XGetWindowAttributes(dpy, xg::glue.xwindow, &a), 0);
        const int sw = DisplayWidth(dpy, xg::glue.screen);
        const int sh = DisplayHeight(dpy, xg::glue.screen);
        EXPECT_EQ(a.width, c.width);
        EXPECT_EQ(a.height, c.height);
        // A negative case value is added to the screen size. For "-0-0" on the 1280 by 1024 screen
        // this gives x = 1280 - 1000 = 280 and y = 1024 - 750 = 274; the border width does not
        // enter into it.
        EXPECT_EQ(a.x, c.x >= 0 ? c.x : sw + c.x);
        EXPECT_EQ(a.y, c.y >= 0 ? c.y : sh + c.y);
        EXPECT_EQ(a.border_width, 2);

        XSizeHints hints{};
        long supplied = 0;
        ASSERT_NE(XGetWMNormalHints(dpy, xg::glue.xwindow, &hints, &supplied), 0);
        // The mask keeps the comparison to the size and position bits, so another hint set by the
        // glue would not fail the case.
        EXPECT_EQ(hints.flags & (PMinSize | PSize | PPosition | USSize | USPosition), c.flags);
        // The minimum size hint is fixed and independent of the geometry: it stays 100 even for
        // the window opened at 10 by 10.
        EXPECT_EQ(hints.min_width, 100);
        EXPECT_EQ(hints.min_height, 100);
        xg::xgclosw();
    }
}

TEST_F(XgWindow, NoOptionOpensTheDefaultDisplayWithTheDefaultWindow) {
    // With an argument count of 1 there is no -display option, so the connection depends on this
    // variable. The last argument makes setenv replace a value inherited from the caller's
    // environment.
    setenv("DISPLAY", server.display().c_str(), 1);
    xg::xgopw(1, fld("prog"), fld(""), fld(""), fld(""), fld(""), fld(""));
    ASSERT_NE(xg::glue.dpy, nullptr);
    XWindowAttributes a;
    ASSERT_NE(XGetWindowAttributes(xg::glue.dpy, xg::glue.xwindow, &a), 0);
    EXPECT_EQ(a.width, 1000);
    EXPECT_EQ(a.height, 750);
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.y, 10);
    // The variable belongs to the whole process, so it is removed to keep later tests from finding
    // this server through it.
    unsetenv("DISPLAY");
}

TEST_F(XgWindow, WindowPropertiesEventsAndDrawingContext) {
    open("=600x450+10+10", "Trevan");
    Display* dpy = xg::glue.dpy;
    XSync(dpy, False);
    EXPECT_EQ(xg::glue.ProgramName, "Trevan");

    char* name = nullptr;
    ASSERT_NE(XFetchName(dpy, xg::glue.xwindow, &name), 0);
    // Under the bostra profile, which SetUp installs, the title is this fixed text and not the
    // program name passed to open().
    EXPECT_STREQ(name, "Dolvane");
    XFree(name);
    char* icon = nullptr;
    // A zero return means that the window has no icon name property, so there is nothing to free
    // here.
    EXPECT_EQ(XGetIconName(dpy, xg::glue.xwindow, &icon), 0);

    // The argument vector, with its texts cut after their last non-blank character.
    char** argv = nullptr;
    int argc = 0;
    // XGetCommand reads the WM_COMMAND property back from the server. The five entries are the
    // program name and two pairs of option and value.
    ASSERT_NE(XGetCommand(dpy, xg::glue.xwindow, &argv, &argc), 0);
    ASSERT_EQ(argc, 5);
    EXPECT_STREQ(argv[0], "Trevan");
    EXPECT_STREQ(argv[1], "-display");
    EXPECT_EQ(argv[2], server.display());
    EXPECT_STREQ(argv[3], "-geometry");
    EXPECT_STREQ(argv[4], "=600x450+10+10");
    XFreeStringList(argv);

    XWindowAttributes a;
    ASSERT_NE(XGetWindowAttributes(dpy, xg::glue.xwindow, &a), 0);
    // your_event_mask holds what the asking connection selected, so this must go through the
    // glue's own connection; the probe connection would see its own mask. A change to the events
    // that the glue selects has to change this number too.
    EXPECT_EQ(a.your_event_mask, 163853);
    EXPECT_EQ(a.colormap, xg::glue.colormap);
    EXPECT_EQ(xg::glue.colormap, DefaultColormap(dpy, xg::glue.screen));

    XGCValues v{};
    // XGetGCValues fills only the members named in the mask, so a further check on v needs its bit
    // added here.
    ASSERT_NE(XGetGCValues(dpy, xg::glue.gc, GCFunction | GCForeground | GCBackground | GCFillStyle, &v), 0);
    EXPECT_EQ(v.function, GXcopy);
    EXPECT_EQ(v.foreground, BlackPixel(dpy, xg::glue.screen));
    EXPECT_EQ(v.background, WhitePixel(dpy, xg::glue.screen));
    EXPECT_EQ(v.fill_style, FillSolid);

    // The window is mapped with a white background.
    wait_exposed();
    // XGetImage fails on a window that is not viewable, which is why the exposure is awaited
    // before this read.
    EXPECT_EQ(pixel(300, 200), WhitePixel(dpy, xg::glue.screen));
}

TEST_F(XgWindow, NarvelTitlesTheWindowWithTheProgramNameAndAnnouncesTheDisplay) {
    // This replaces the bostra profile from SetUp and has to come before open(), since the title
    // and the message are produced while the window is opened.
    narvel::install_profile();
    testing::internal::CaptureStderr();
    open("=600x480", "Trevan");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Trevan: Opening display '" + server.display() + "'\n");
    char* name = nullptr;
    ASSERT_NE(XFetchName(xg::glue.dpy, xg::glue.xwindow, &name), 0);
    EXPECT_STREQ(name, "Trevan");
    XFree(name);
}

TEST_F(XgWindow, DisplayOptionWordsAndShortValues) {
    // Only the first two characters of an option word count.
    for (const char* word : {"-d", "-dpy", "-display", "-dxyz"}) {
        SCOPED_TRACE(word);
        // The count of 3 covers the program name, the option word and its value; the remaining
        // fields are blank. exact() adds the one position that the glue gives up, so the display
        // name arrives whole.
        xg::xgopw(3, fld("prog"), fld(word), exact(server.display()), fld(""), fld(""), fld(""));
        EXPECT_NE(xg::glue.dpy, nullptr);
        xg::xgclosw();
    }
    // Up to two characters followed by blanks keep the blanks; three are cut after the last.
    struct Case {
        std::string field;
        std::string shown;
    };
    // The last position of a field is lost first, and only then are blanks considered. "ab" in 10
    // positions leaves 9, shown as "ab" and seven blanks; "a" in 3 leaves "a" and one blank. "abc"
    // has three characters, so its blanks are cut.
    const std::array<Case, 3> cases{{
        {fld("ab", 10), "ab       "},
        {fld("abc", 10), "abc"},
        {fld("a", 3), "a "},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        testing::internal::CaptureStderr();
        // The field goes in as it is, because its length is what the case is about; wrapping it in
        // fld() would pad it to 80 and change the expected text.
        const int status = stop_status([&] { xg::xgopw(3, fld("prog"), fld("-display"), c.field, "", "", ""); });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, "prog:  unable to open display '" + c.shown + "'\n");
        EXPECT_EQ(xg::glue.dpy, nullptr);
    }
}

TEST_F(XgWindow, BadOptionsPrintTheUsageLineAndStopTheRun) {
    const std::vector<std::vector<std::string>> cases{
        {"prog", "-x", "1"},              // unknown option word
        {"prog", "-display"},             // display option without a value
        {"prog", "-geometry"},            // geometry option without a value
        {"prog", "display", ":0"},        // not an option word
        {"prog", "-geometry", "=10x10", "-"},  // a lone dash
    };
    for (const auto& args : cases) {
        // All six fields start blank and only the given ones are overwritten, so each case differs
        // from the others just in its words and in the count passed on.
        std::vector<std::string> f(6, fld(""));
        for (std::size_t k = 0; k < args.size(); ++k) f[k] = fld(args[k]);
        SCOPED_TRACE(args[1]);
        testing::internal::CaptureStderr();
        const int status = stop_status([&] {
            // The count includes the program name. For {"prog", "-display"} it is 2, so the option
            // is the last argument and has no value after it.
            xg::xgopw(static_cast<int>(args.size()), f[0], f[1], f[2], f[3], f[4], f[5]);
        });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, "usage:  prog [-display host:dpy] [-geometry geom]\n");
        EXPECT_EQ(xg::glue.dpy, nullptr);
    }
}

TEST(XgNoServer, UnreachableDisplayStopsTheRun) {
    // This test runs without the fixture and starts no server, so it has to reset the glue and
    // install a profile itself.
    xg::glue = xg::Glue{};
    bostra::install_profile();
    const std::string display = test::unused_display();
    testing::internal::CaptureStderr();
    const int status = stop_status([&] {
        xg::xgopw(3, fld("bostra"), fld("-display"), fld(display), fld(""), fld(""), fld(""));
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "bostra:  unable to open display '" + display + "'\n");
    EXPECT_EQ(xg::glue.dpy, nullptr);
}

TEST_F(XgWindow, CloseAndOpenAgain) {
    open("=600x450");
    xg::xgsetcm(7, 0, 0, 255);
    // The pixel value is kept in a local so that it can be compared after the window, and the
    // connection with it, is gone.
    const unsigned long blue = xg::glue.colors[7].pixel;
    xg::xgsettl(5, 100);
    xg::xgclosw();
    EXPECT_EQ(xg::glue.dpy, nullptr);
    // The other variables keep their values, and calls without a window do nothing.
    EXPECT_EQ(xg::glue.colors[7].pixel, blue);
    EXPECT_EQ(xg::glue.window_height, 450);
    // The text position is stored already flipped: 450 - 100 = 350. Closing leaves it alone.
    EXPECT_EQ(xg::glue.textloc_y, 350);
    xg::xgsetcol(7);
    xg::xgdrawl(0, 0, 10, 10);
    xg::xgclear();
    xg::xgdrtxt("text", 4);
    xg::xgflush();
    // Without a window the event queue counts as empty, whereas asking for the next event, below,
    // ends the run with status 1 instead of waiting.
    EXPECT_EQ(xg::xglength(), 0);
    EXPECT_EQ(test::stop_status([] {
                  int t, v, x, y;
                  xg::xgnxtev(t, v, x, y);
              }),
              1);
    // A new open starts from its own hints.
    open("=300x200");
    EXPECT_EQ(xg::glue.window_width, 300);
    EXPECT_EQ(xg::glue.window_height, 200);
    wait_exposed();
}

// ---- Colours ----

TEST_F(XgWindow, ColourIntensitiesCountModulo256) {
    open_for_drawing("=200x150");
    struct Case {
        int ir, ig, ib;  // given
        int r, g, b;     // 8-bit intensities the pixel shows
    };
    // Each intensity is reduced to its low 8 bits, also when negative: 511 gives 255, 512 gives 0,
    // 300 gives 300 - 256 = 44 and -1 gives 255.
    const std::array<Case, 5> cases{{
        {255, 0, 0, 255, 0, 0},
        {256, 0, 0, 0, 0, 0},
        {511, 512, 300, 255, 0, 44},
        {-1, 0, 255, 255, 0, 255},
        {10, 20, 30, 10, 20, 30},
    }};
    int index = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        xg::xgsetcm(index, c.ir, c.ig, c.ib);
        xg::xgsetcol(index);
        // xgclear paints with the current drawing colour, so the middle of the window shows the
        // colour under test.
        xg::xgclear();
        const unsigned long p = pixel(100, 75);
        EXPECT_EQ(p, xg::glue.colors[static_cast<std::size_t>(index)].pixel);
        XColor shown{};
        shown.pixel = p;
        XQueryColor(xg::glue.dpy, xg::glue.colormap, &shown);
        // XQueryColor reports 16 bits per channel; the shift keeps the upper 8, which compare with
        // the expected intensity.
        EXPECT_EQ(shown.red >> 8, c.r);
        EXPECT_EQ(shown.green >> 8, c.g);
        EXPECT_EQ(shown.blue >> 8, c.b);
        // Each case takes a table entry of its own, so a result cannot come from a colour loaded
        // by an earlier case.
        ++index;
    }
}

TEST_F(XgWindow, ColourIndicesOutsideTheTableAreRefused) {
    open_for_drawing("=200x150");
    // Indices below 0 or from kColors upwards must return without ending the run; kColors - 1 is
    // the last one that is stored.
    xg::xgsetcm(-1, 0, 0, 255);
    xg::xgsetcm(xg::kColors, 0, 0, 255);
    xg::xgsetcm(xg::kColors - 1, 0, 255, 0);
    EXPECT_NE(xg::glue.colors[xg::kColors - 1].pixel, 0UL);
    // An unknown index leaves the drawing colour as it was.
    xg::xgsetcol(1);
    // Entry 1 (red) was chosen just before. Both refused calls must leave it in force, so the
    // clear that follows paints red.
    xg::xgsetcol(xg::kColors);
    xg::xgsetcol(-5);
    xg::xgclear();
    EXPECT_TRUE(lit(100, 75));
    // An entry never allocated gives pixel value 0.
    xg::xgsetcol(99);
    xg::xgclear();
    EXPECT_EQ(pixel(100, 75), 0UL);
}

// ---- Drawing ----

TEST_F(XgWindow, LineIsFlippedAgainstTheWindowHeight) {
    open_for_drawing();  // 1000 by 750
    xg::xgdrawl(0, 0, 10, 10);
    // A y becomes row 750 - y, so the line runs from (0, 750) to (10, 740). Row 750 lies just
    // below the window, which makes (1, 749) the lowest point tested. (10, 10) would be lit if the
    // flip were missing.
    EXPECT_TRUE(lit(10, 740));
    EXPECT_TRUE(lit(5, 745));
    EXPECT_TRUE(lit(1, 749));
    EXPECT_FALSE(lit(10, 10));
    EXPECT_FALSE(lit(11, 739));
}

TEST_F(XgWindow, RectanglesFromCornersInAnyOrder) {
    open_for_drawing("=200x150");
    const int H = 150;
    xg::xgdrfrect(20, 30, 50, 60);
    const auto filled = pixels(0, 0, 200, 150);
    // x 20..49 and X rows H-60..H-31 are painted, nothing else.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            // With H = 150 the painted rows are 90 to 119. The right edge x = 50 and the row H -
            // 30 = 120 are left out, as X does for filled rectangles.
            const bool inside = x >= 20 && x < 50 && y >= H - 60 && y < H - 30;
            // pixels() returns the image row by row, so the index is y times the width of 200 plus
            // x.
            ASSERT_EQ(filled[static_cast<std::size_t>(y * 200 + x)] == xg::glue.colors[1].pixel, inside)
                << "pixel " << x << "," << y;
        }
    // The three other ways to name the same two corners must give exactly the image of the first
    // call.
    for (const std::array<int, 4>& c : {std::array<int, 4>{50, 60, 20, 30}, {50, 30, 20, 60}, {20, 60, 50, 30}}) {
        // Clearing uses the current colour, so white is chosen to wipe the window and red is
        // chosen again before drawing.
        xg::xgsetcol(0);
        xg::xgclear();
        xg::xgsetcol(1);
        xg::xgdrfrect(c[0], c[1], c[2], c[3]);
        EXPECT_EQ(pixels(0, 0, 200, 150), filled) << c[0] << "," << c[1] << "," << c[2] << "," << c[3];
    }

    // The outline covers the edges x = 20 and 50, rows H-60 and H-30; the inside stays.
    xg::xgsetcol(0);
    xg::xgclear();
    xg::xgsetcol(1);
    xg::xgdrrect(50, 60, 20, 30);
    // Unlike the filled form, the outline does reach x = 50 and row H - 30, so it is one pixel
    // wider and higher than the painted area above.
    for (auto [x, y] : {std::pair{20, H - 60}, {50, H - 60}, {20, H - 30}, {50, H - 30}, {35, H - 60}, {50, H - 45}})
        EXPECT_TRUE(lit(x, y)) << x << "," << y;
    EXPECT_FALSE(lit(35, H - 45));
    EXPECT_FALSE(lit(51, H - 45));
}

TEST_F(XgWindow, DrawingOutsideTheClipRectangleLeavesPixelsUntouched) {
    open_for_drawing("=300x200");
    const int H = 200;
    xg::xgsetclip(200, 150, 100, 50);  // corners in any order
    xg::xgdrfrect(0, 0, 300, 200);
    xg::xgdrawl(0, 100, 300, 100);
    const unsigned long white = xg::glue.colors[0].pixel;
    const auto all = pixels(0, 0, 300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            // The clip corners (200, 150) and (100, 50) give columns 100 to 199 and rows 50 to
            // 149. The rectangle covers the whole window and the line crosses all of it, so
            // anything outside that area must come from missing clipping.
            const bool inside = x >= 100 && x < 200 && y >= H - 150 && y < H - 50;
            ASSERT_EQ(all[static_cast<std::size_t>(y * 300 + x)], inside ? xg::glue.colors[1].pixel : white)
                << "pixel " << x << "," << y;
        }
    // A rectangle covering the window lifts the clipping.
    xg::xgsetclip(0, 0, 300, 200);
    xg::xgdrawl(0, 20, 299, 20);
    EXPECT_TRUE(lit(0, H - 20));
    EXPECT_TRUE(lit(299, H - 20));
}

TEST_F(XgWindow, ClearLeavesTheLeftColumnAndTheBottomRow) {
    open_for_drawing("=120x80");
    // The drawing colour is red here, on a window made white by open_for_drawing(). That helper
    // fills with xg_draw_fill_rectangle and not with xgclear, so the column and row that xgclear
    // skips are white beforehand.
    xg::xgclear();
    EXPECT_TRUE(lit(1, 0));
    EXPECT_TRUE(lit(119, 78));
    EXPECT_FALSE(lit(0, 40));
    EXPECT_FALSE(lit(60, 79));
}

TEST_F(XgWindow, PolylinesAreOpenAndPolygonsFilled) {
    open_for_drawing("=200x200");
    const int H = 200;
    const std::array<int, 3> ix{20, 120, 120};
    const std::array<int, 3> iy{20, 20, 120};
    // The triangle has its corners at (20, 20), (120, 20) and (120, 120). The first two probes are
    // the middles of the two drawn edges; (70, 70) is the middle of the edge from the last point
    // back to the first.
    xg::xgdrpoly(3, ix, iy);
    EXPECT_TRUE(lit(70, H - 20));
    EXPECT_TRUE(lit(120, H - 70));
    EXPECT_FALSE(lit(70, H - 70));   // the closing edge is not drawn
    EXPECT_FALSE(lit(100, H - 40));  // nor the inside filled

    xg::xgsetcol(0);
    xg::xgclear();
    xg::xgsetcol(1);
    xg::xgdrfpoly(3, ix, iy);
    EXPECT_TRUE(lit(100, H - 40));
    // The point (40, 100) lies above the slanting edge, outside the triangle but inside its
    // bounding box.
    EXPECT_FALSE(lit(40, H - 100));

    // A non-convex polygon: an arrow head whose notch stays empty.
    const std::array<int, 4> ax{20, 180, 20, 60};
    const std::array<int, 4> ay{20, 100, 180, 100};
    xg::xgsetcol(0);
    xg::xgclear();
    xg::xgsetcol(1);
    xg::xgdrfpoly(4, ax, ay);
    EXPECT_TRUE(lit(100, H - 100));
    // The notch is the corner (60, 100). At that height the shape begins at x = 60, so x = 30 is
    // outside although it lies between the corners at x = 20 and the notch.
    EXPECT_FALSE(lit(30, H - 100));
}

TEST_F(XgWindow, LongPolylinesAreDrawnWholeAndLongPolygonsRefused) {
    open_for_drawing("=400x200");
    const int H = 200;
    // 300 points along the row y = 50, x from 10 to 309: the whole line is drawn.
    std::vector<int> ix(300), iy(300, 50);
    for (int i = 0; i < 300; ++i) ix[static_cast<std::size_t>(i)] = 10 + i;
    xg::xgdrpoly(300, ix, iy);
    // Point i lies at x = 10 + i. The probes take both ends and two runs of neighbours, points 131
    // to 133 and 262 to 264, where a break in the line would show as white.
    for (int x : {10, 141, 142, 143, 272, 273, 274, 309}) EXPECT_TRUE(lit(x, H - 50)) << x;
    EXPECT_FALSE(lit(310, H - 50));

    // A polygon of 101 points (a square with many points on its bottom edge) draws nothing.
    std::vector<int> px, py;
    for (int i = 0; i < 99; ++i) {
        px.push_back(100 + i);
        py.push_back(100);
    }
    // The 99 points on the bottom edge run from x = 100 to 198; the two upper corners (199, 190)
    // and (100, 190) bring the count to 101.
    px.insert(px.end(), {199, 100});
    py.insert(py.end(), {190, 190});
    ASSERT_EQ(px.size(), 101U);
    xg::xgdrfpoly(101, px, py);
    EXPECT_FALSE(lit(150, H - 150));
    // The same square in 100 points is filled.
    px.erase(px.begin() + 1);
    // Both vectors lose the same index so that the pairs stay matched. The point dropped is (101,
    // 100), which lies between its neighbours on the bottom edge, so the shape does not change.
    py.erase(py.begin() + 1);
    xg::xgdrfpoly(100, px, py);
    EXPECT_TRUE(lit(150, H - 150));
}

TEST_F(XgWindow, PointCountsBeyondTheCallersArraysAreNotRead) {
    open_for_drawing("=200x200");
    const std::array<int, 2> ix{10, 100};
    const std::array<int, 2> iy{10, 10};
    // The count says 50 but the arrays hold two points, so only the line from (10, 10) to (100,
    // 10) is drawn, on row 190.
    xg::xgdrpoly(50, ix, iy);
    EXPECT_TRUE(lit(50, 190));
    // Negative and zero counts have no pixel check: the test asks only that these calls return.
    xg::xgdrpoly(-3, ix, iy);
    xg::xgdrfpoly(0, ix, iy);
}

// The bounding box of the pixels of colour 1 in the window: {xmin, ymin, xmax, ymax}, or
// all -1 when there is none.
std::array<int, 4> lit_box(const std::vector<unsigned long>& all, int w, unsigned long colour) {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (all[k] != colour) continue;
        // W must be the width that the pixels were read with. At width 200, index 22050 gives x =
        // 50 and y = 110.
        const int x = static_cast<int>(k) % w;
        const int y = static_cast<int>(k) / w;
        // The first match has to start the box, since taking the minimum with the initial -1 would
        // keep xmin and ymin at -1.
        if (box[0] < 0) box = {x, y, x, y};
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
    return box;
}

TEST_F(XgWindow, TextAtTheFlippedPositionWithoutAdvancing) {
    open_for_drawing("=200x150");
    const int H = 150;
    xg::xgsettl(50, 40);
    EXPECT_EQ(xg::glue.textloc_x, 50);
    EXPECT_EQ(xg::glue.textloc_y, H - 40);
    // The length of 1 decides how much is drawn, so only the first W of the longer text appears.
    xg::xgdrtxt("WWW and more", 1);
    const auto once = pixels(0, 0, 200, 150);
    const auto box = lit_box(once, 200, xg::glue.colors[1].pixel);
    ASSERT_GE(box[0], 0) << "no text drawn";
    // One character, starting at x 50, above the base line at row H - 40.
    XFontStruct* f = XQueryFont(xg::glue.dpy, XGContextFromGC(xg::glue.gc));
    ASSERT_NE(f, nullptr);
    EXPECT_GE(box[0], 50);
    // max_bounds.width is the widest advance of one character, so ink that stays left of 50 plus
    // this width rules out a second W.
    EXPECT_LT(box[2], 50 + f->max_bounds.width);
    EXPECT_GE(box[1], H - 40 - f->ascent);
    EXPECT_LT(box[3], H - 40 + f->descent);
    EXPECT_LT(box[1], H - 40);
    // Given no names, XFreeFontInfo frees just the structure. XUnloadFont would be wrong here, as
    // the font is still in use by the glue's graphics context.
    XFreeFontInfo(nullptr, f, 1);

    // Drawing again does not move: the same pixels.
    xg::xgdrtxt("W", 1);
    EXPECT_EQ(pixels(0, 0, 200, 150), once);
    // A length beyond the text draws the text only; a zero length draws nothing.
    xg::xgsettl(10, 100);
    // The text position was moved to (10, 100), so anything drawn by these two calls would land on
    // white pixels and change the image.
    xg::xgdrtxt("", 5);
    xg::xgdrtxt("W", 0);
    EXPECT_EQ(pixels(0, 0, 200, 150), once);
}

TEST_F(XgWindow, FontsByNameAndMissingFont) {
    open_for_drawing("=200x150");
    const int H = 150;
    XFontStruct* initial = XQueryFont(xg::glue.dpy, XGContextFromGC(xg::glue.gc));
    ASSERT_NE(initial, nullptr);
    const int initial_width = initial->max_bounds.width;
    XFreeFontInfo(nullptr, initial, 1);
    // The later comparison needs a starting font clearly narrower than the 10 pixels of the font
    // loaded next.
    ASSERT_LT(initial_width, 9);

    // The length of 5 cuts the name to "10x20"; the rest of the text must not reach the server.
    xg::xgfont("10x20 and the rest", 5);
    ASSERT_NE(xg::glue.font_info, nullptr);
    EXPECT_EQ(xg::glue.font_info->max_bounds.width, 10);
    XGCValues v{};
    // font_info alone would not prove that drawing uses the new font, so the font is also read
    // from the graphics context and queried on the server.
    ASSERT_NE(XGetGCValues(xg::glue.dpy, xg::glue.gc, GCFont, &v), 0);
    XFontStruct* f = XQueryFont(xg::glue.dpy, v.font);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->max_bounds.width, 10);
    EXPECT_EQ(f->ascent + f->descent, 20);
    XFreeFontInfo(nullptr, f, 1);

    // Text drawn now has the new font's wider letters.
    xg::xgsettl(50, 40);
    xg::xgdrtxt("W", 1);
    const auto box = lit_box(pixels(0, 0, 200, 150), 200, xg::glue.colors[1].pixel);
    ASSERT_GE(box[0], 50);
    // The ink of this W is wider than the widest advance of the starting font, so it cannot have
    // been drawn with that one.
    EXPECT_GT(box[2] - box[0] + 1, initial_width);
    EXPECT_LT(box[2], 60);
    EXPECT_LT(box[3], H - 40 + xg::glue.font_info->descent);

    testing::internal::CaptureStderr();
    const int status = stop_status([] { xg::xgfont("nosuchfont-at-all", 17); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " can not open nosuchfont-at-all font\n");
    EXPECT_EQ(status, 1);
}

// ---- An 8-bit PseudoColor screen, where colour cells run out ----

class XgPseudoColor : public test::XServerTest {
protected:
    // Eight planes give a colour map of 256 cells, few enough to use up within one test.
    std::string screen() const override { return "640x480x8"; }
    // The server option -cc sets the class of the default visual; 3 is the X protocol's number for
    // PseudoColor, which RefusedAllocationStopsTheRun asserts.
    std::vector<std::string> server_options() const override { return {"-cc", "3"}; }

    // Allocates distinct colours until the run stops; returns the index that failed. Every
    // entry allocated before it holds a cell of its own.
    int allocate_until_refused(std::string& out) {
        rt::TerminalRedirect term;
        int index = -1;
        const int status = stop_status([&] {
            for (int i = 0; i < 300; ++i) {
                // Stored before the call, so that after the stop it names the entry that was
                // refused.
                index = i;
                // Red counts modulo 256, so green changes once red wraps: 255 gives (255, 1, 7)
                // and 256 gives (0, 129, 7). No two requests are alike, so the server cannot
                // answer one with a cell shared with an earlier one.
                xg::xgsetcm(i, i, i / 256 * 128 + 1, 7);
            }
        });
        out = term.output();
        EXPECT_EQ(status, 1);
        std::vector<unsigned long> cells;
        // Only the entries before the refused one are collected, as that one received no cell.
        for (int i = 0; i < index; ++i) cells.push_back(xg::glue.colors[static_cast<std::size_t>(i)].pixel);
        std::sort(cells.begin(), cells.end());
        // std::unique drops equal neighbours, so after sorting it returns the end only when no
        // pixel value occurs twice.
        EXPECT_EQ(std::unique(cells.begin(), cells.end()), cells.end());
        // The default colour map already holds black and white, so fewer than 256 cells are left
        // for these colours.
        EXPECT_LT(index, 256);
        return index;
    }
};

TEST_F(XgPseudoColor, RefusedAllocationStopsTheRun) {
    open("=200x150");
    ASSERT_EQ(DefaultVisual(xg::glue.dpy, xg::glue.screen)->c_class, PseudoColor);
    int x, y, mxcol, mxx, mxy;
    xg::xginfo(x, y, mxcol, mxx, mxy);
    EXPECT_EQ(mxcol, 256);
    // These are the dimensions of the screen, not of the 200 by 150 window.
    EXPECT_EQ(mxx, 640);
    EXPECT_EQ(mxy, 480);
    std::string out;
    const int failed = allocate_until_refused(out);
    EXPECT_GT(failed, 0);
    EXPECT_EQ(out, "*** XAllocColor died ; no color " + std::to_string(failed) + " \n");
}

TEST_F(XgPseudoColor, NarvelReportsARefusedAllocationWithoutTheIndex) {
    narvel::install_profile();
    testing::internal::CaptureStderr();
    open("=200x150");
    // The narvel profile announces the display on opening; the text is taken out of the capture
    // and dropped, as it is no part of this check.
    testing::internal::GetCapturedStderr();
    std::string out;
    allocate_until_refused(out);
    EXPECT_EQ(out, "*** XAllocColor died\n");
}

// The tests' servers keep off the low display numbers, which a test of the default display
// (unix:0) needs free whatever runs beside it, and off those that unused_display() gives; two
// servers of one program take two numbers, and each accepts connections.
TEST(XvfbServers, KeepOffTheLowDisplaysAndTheUnusedOnes) {
    test::Xvfb a, b;
    ASSERT_EQ(a.start("320x240x24"), "");
    ASSERT_EQ(b.start("320x240x24"), "");
    EXPECT_NE(a.display(), b.display());
    for (const test::Xvfb* s : {&a, &b}) {
        SCOPED_TRACE(s->display());
        // The display name starts with a colon, which is skipped to reach the number.
        const int n = std::atoi(s->display().c_str() + 1);
        EXPECT_GE(n, 100);
        EXPECT_LT(n, 4000);
        Display* dpy = XOpenDisplay(s->display().c_str());
        ASSERT_NE(dpy, nullptr);
        XCloseDisplay(dpy);
    }
}

}  // namespace
