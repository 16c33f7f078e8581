// PostScript plot files written from plot commands read from a deck (no window): the records
// of the writer, and the pictures Ghostscript renders from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bostra/display/window/plot_cards.hpp"
#include "bostra/display/laser/laser_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/laser/laser.hpp"
#include "ffld/units.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/declared_card.hpp"
#include "support/plot_file.hpp"
#include "support/project.hpp"

namespace {

using Lines = std::vector<std::string>;

// The prolog after the first line of every file.
const Lines kProlog = {
    "  0 setlinewidth /n {0 setgray stroke newpath ",
    " moveto} def ",
    " /c {lineto closepath } def",
    " /arrow {1 0 rlineto -1 0.5 rlineto 0 -1 rlineto",
    "  1 0.5 rlineto } def /a {  rotate dup",
    "  scale arrow initmatrix } def",
    " /s { setgray fill newpath } def",
    " /m {moveto} def  /d {lineto} def  newpath",
    " 50 50 translate newpath",
};

// The frame box (0, 25, 100, 93) of a plot wider than high, filled white and outlined; its
// last point stays in the point buffer.
const Lines kWideFrame = {
    "412.5 0.0 n 38.5 0.0 d 38.5 550.0 d 412.5 550.0 d",
    "412.5 0.0 c",
    "1.000 s                   ",
    "412.5 0.0 n 38.5 0.0 d 38.5 550.0 d 412.5 550.0 d",
};

Lines join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A plot command read from the deck of a project with a print/ folder: the screen stays off,
// so no display is needed (DISPLAY is unset while the test runs). The run state is that of a
// fresh run (drawing size 750).
class PlotFile : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
        unsetenv("DISPLAY");
        term.emplace(test::go_lines(20));
        project.emplace("case1");
        bostra::reset_run_state();
        bostra::cplotrec = {};
        std::filesystem::create_directory("print");
        ffld::cinout.IN = ffld::kDeckUnit;
        bostra::wsize.WSIZE = 750;
        term->clear_output();
    }
    void TearDown() override {
        project.reset();
        term.reset();
        bostra::reset_run_state();
        if (!saved_display.empty()) setenv("DISPLAY", saved_display.c_str(), 1);
    }

    // Reads CARD as the current card and starts a plot of the world window W in mode MODE.
    void start(const std::string& card, bostra::Cxmin w = {0, 2, 0, 1}, int mode = 0) {
        ASSERT_TRUE(test::take_declared(card, bostra::plotcards::kGraphOptions)) << card;
        bostra::cxmin = w;
        bostra::cscale.MODE = mode;
        bostra::start1();
    }
    // The lines of the PostScript file written so far.
    static Lines written(const std::string& path) {
        rt::units().flush(bostra::kLaserUnit);
        return test::file_lines(path);
    }
    // The records of the file after its header.
    static Lines body(const std::string& path) {
        Lines l = test::file_lines(path);
        return l.size() > 10 ? Lines(l.begin() + 10, l.end()) : Lines{};
    }

    std::string saved_display;
    std::optional<rt::TerminalRedirect> term;
    std::optional<test::Project> project;
};

TEST_F(PlotFile, AFrameWithALabelIsWrittenRecordForRecord) {
    start("PLOT,LASER=FRAME");
    EXPECT_EQ(bostra::claser.IDEV(1), 0);
    bostra::mfont(1);
    bostra::mmovt(13, 25);
    bostra::mtext("X", 1);
    bostra::endpl();
    EXPECT_EQ(bostra::claser.IDEV(2), 0);
    const Lines expected = join({{"%!vizra   file: frame     "},
                                 kProlog,
                                 kWideFrame,
                                 {"412.5 0.0 c", "0 setgray stroke", " /Times-Roman findfont 12 scalefont setfont ",
                                  "  412.5  71.5 m ", "  90 rotate (X) show stroke -90 rotate", "412.5 71.5 m",
                                  "0 setgray stroke", " stroke showpage"}});
    EXPECT_EQ(test::file_lines("print/frame"), expected);
    // A plot from the deck says nothing on the terminal.
    EXPECT_EQ(term->output(), "");

    ASSERT_TRUE(test::renders("print/frame"));
    const test::Page page = test::gs_render("print/frame");
    ASSERT_GT(page.width, 0);
    // The frame: white inside, its outline black, at 25 and 93 percent up and 0 and 100 across.
    const auto frame = [](double x, double y) { return test::page_of_percent(x, y); };
    EXPECT_EQ(test::grey_at(page, frame(50, 60)), 255);
    for (const auto& p : {frame(50, 25), frame(50, 93), frame(0, 60), frame(100, 60)}) {
        // The outline is one pixel wide: black within a pixel of the mapped edge.
        int darkest = 255;
        for (double dx = -1; dx <= 1; dx += 0.5)
            for (double dy = -1; dy <= 1; dy += 0.5) darkest = std::min(darkest, test::grey_at(page, {p.x + dx, p.y + dy}));
        EXPECT_EQ(darkest, 0) << p.x << " " << p.y;
    }
    EXPECT_EQ(test::grey_at(page, frame(50, 20)), 255);
}

TEST_F(PlotFile, TheLaserOptionNamesTheFileOrLeavesTheDeviceOff) {
    struct Case {
        std::string card;
        std::string file;  // empty: no file
        bool message;      // a refused name is reported
        bool no_name;      // LASER names no file: the picture goes without it
    };
    const std::vector<Case> cases{
        {"PLOT", "", false, false},
        {"PLOT,LASER=Plot1", "print/plot1", false, false},
        {"PLOT,LASER,A.B_1-2", "print/a.b_1-2", false, false},
        {"PLOT,LASER=3", "", false, true},
        {"PLOT,LASER", "", false, true},
        {"PLOT,LASER=", "", false, true},
        {"PLOT,LASER=A*B", "", true, false},
        {"PLOT,LASER=A:B", "", true, false},
        {"PLOT,LASER='A B'", "", true, false},
        {"PLOT,LASER=A..B", "", true, false},
        {"PLOT,LASER=A\\B", "", true, false},
        {"word:..", "", true, false},
        {"word:.", "", true, false},
        {"word:A/B", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        std::filesystem::remove_all("print");
        std::filesystem::create_directory("print");
        term->clear_output();
        if (c.card.rfind("word:", 0) == 0) {
            // A word the reader never makes of a field, put on the card directly.
            ASSERT_EQ(test::parse_card("PLOT,LASER,X"), 0);
            ffld::iodatc.WORD(3) = c.card.substr(5);
            ASSERT_TRUE(test::take_current(bostra::plotcards::kGraphOptions));
            bostra::cxmin = {0, 2, 0, 1};
            bostra::start1();
        } else {
            start(c.card);
        }
        EXPECT_EQ(bostra::claser.IDEV(2), c.file.empty() ? 0 : 1);
        bostra::endpl();
        std::vector<std::string> made;
        for (const auto& e : std::filesystem::directory_iterator("print")) made.push_back("print/" + e.path().filename().string());
        EXPECT_EQ(made, c.file.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.file});
        EXPECT_EQ(term->output().find("** NOT A NAME FOR A PLOT FILE: ") != std::string::npos, c.message) << term->output();
        EXPECT_EQ(term->output().find("** THE PICTURE IS DRAWN WITHOUT ITS FILE: LASER= NAMES NO FILE") != std::string::npos,
                  c.no_name)
            << term->output();
        // Either way the run will end with status 1: the card asked for a file it did not get.
        EXPECT_EQ(rt::crunfail.FAILED, c.message || c.no_name);
        rt::crunfail = {};
        if (!c.file.empty()) {
            EXPECT_EQ(test::file_lines(c.file).front(), "%!vizra   file: " + c.file.substr(6) +
                                                            std::string(10 - (c.file.size() - 6), ' '));
            EXPECT_TRUE(test::renders(c.file));
        }
    }
}

TEST_F(PlotFile, MovesAndLinesOfThePrimitivesInThePage) {
    start("PLOT,LASER=PRIM");
    bostra::wflush();
    const std::size_t from = written("print/prim").size();
    bostra::mdrbox(10, 10, 20, 20, -1);  // a box without outline: nothing in the file
    int ic = 4;
    // World points of the 2 x 1 window at 750 pixels (375 a unit, world (0, 0) at pixel
    // (0, 256.25)): (0, 0) is the page point (362.1, 0.0), (1, 1) is (87.1, 275.0).
    bostra::mline(0, 0, 1, 1, ic);  // screen off: a move and a draw only
    bostra::mmovea(10, 20);         // page (440.0, 55.0), written at once after a flush
    bostra::mdrawa(30, 20);         // a draw written at once
    bostra::mmovear(12.0, 50.0);
    bostra::mdrawar(40.0, 50.0);
    bostra::mline(1, 5, 1, 1, ic);  // (1, 5) is off the page: its world point is reported
    bostra::endpl();
    const Lines l = test::file_lines("print/prim");
    EXPECT_EQ(Lines(l.begin() + static_cast<long>(from), l.end()),
              (Lines{"362.1 0.0 m 87.1 275.0 d", "0 setgray stroke", "  440.0  55.0 m ", "  440.0 165.0 d ",
                     "440.0 55.0 m", "0 setgray stroke", "  275.0  66.0 m ", "  275.0 220.0 d ",
                     "275.0 66.0 m -1012.9 275.0 m 87.1 275.0 d", "0 setgray stroke", " stroke showpage"}));
    EXPECT_EQ(ic, 4);
    EXPECT_EQ(term->output(), " 1.0 5.0\n");
    EXPECT_TRUE(test::renders("print/prim"));
}

TEST_F(PlotFile, TheSameNameTwiceKeepsTheLastPlot) {
    start("PLOT,LASER=SAME");
    bostra::mfont(2);
    bostra::mmovt(50, 50);
    bostra::mtext("FIRST", 5);
    bostra::endpl();
    start("PLOT,LASER=SAME");
    bostra::mfont(2);
    bostra::mmovt(50, 50);
    bostra::mtext("SECOND", 6);
    bostra::endpl();
    const Lines l = test::file_lines("print/same");
    EXPECT_EQ(std::count(l.begin(), l.end(), " stroke showpage"), 1);
    EXPECT_NE(std::find(l.begin(), l.end(), "  90 rotate (SECOND) show stroke -90 rotate"), l.end());
    EXPECT_EQ(std::find(l.begin(), l.end(), "  90 rotate (FIRST) show stroke -90 rotate"), l.end());
    EXPECT_TRUE(test::renders("print/same"));
}

TEST_F(PlotFile, ThePointBufferWritesFourPointsARecordAndStrokesOnce) {
    start("PLOT,LASER=BUF");
    bostra::wflush();  // the frame's last point and its stroke
    const std::size_t from = written("print/buf").size();
    // A closed path of five points: n d d d at once, c at the next flush.
    for (int k = 1; k <= 5; ++k) bostra::outlsr(k, 10 * k, k == 1 ? 4 : (k == 5 ? 3 : 1));
    Lines l = written("print/buf");
    EXPECT_EQ(Lines(l.begin() + static_cast<long>(from), l.end()),
              (Lines{"1.0 10.0 n 2.0 20.0 d 3.0 30.0 d 4.0 40.0 d"}));
    bostra::wflush();
    bostra::wflush();  // nothing buffered since: no second stroke
    l = written("print/buf");
    EXPECT_EQ(Lines(l.begin() + static_cast<long>(from) + 1, l.end()), (Lines{"5.0 50.0 c", "0 setgray stroke"}));

    // After 500 calls since the last n a plain move is the next n: 499 draws keep the move m,
    // 500 make it n.
    for (int draws : {499, 500}) {
        SCOPED_TRACE(draws);
        bostra::outlsr(100, 100, 4);
        for (int k = 0; k < draws; ++k) bostra::outlsr(100 + k % 7, 200, 1);
        bostra::outlsr(300, 300, 0);
        bostra::wflush();
        l = written("print/buf");
        ASSERT_GE(l.size(), 2u);
        const std::string& last = l[l.size() - 2];
        EXPECT_EQ(last.substr(last.size() - 13), draws == 499 ? "300.0 300.0 m" : "300.0 300.0 n") << last;
    }
    bostra::endpl();
    EXPECT_TRUE(test::renders("print/buf"));
}

TEST_F(PlotFile, FillsAreGreyLevelsOfThePlotsNumberOfLevels) {
    struct Case {
        int levels;
        int code;
        std::string record;
        int grey;  // rendered, 0 to 255
    };
    // 1 - (K - 1)/(L - 1); with fewer than two levels code 1 is white and the others black.
    const std::vector<Case> cases{
        {8, 1, "1.000 s", 255}, {8, 8, "0.000 s", 0}, {8, 4, "0.571 s", 146}, {1, 1, "1.000 s", 255},
        {1, 2, "0.000 s", 0},   {0, 1, "1.000 s", 255}, {0, 3, "0.000 s", 0}, {8, 10, "-0.286 s", 0},
        {8, 0, "1.000 s", 255},  // code 0 fills white
    };
    // One square of a world window 10 x 1 per case, side by side, on a black band, so that a
    // white fill shows.
    start("PLOT,LASER=FILL", {0, 10, 0, 1});
    const rt::Arr2<double, 2, 4> band{{0, 0.1, 10, 0.1, 10, 0.9, 0, 0.9}};
    bostra::claser.IDEV(3) = 2;
    bostra::mfill(4, band.view(), 2);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::to_string(c.levels) + " levels, code " + std::to_string(c.code));
        bostra::claser.IDEV(3) = c.levels;
        const double x = static_cast<double>(k) + 0.25;
        const rt::Arr2<double, 2, 4> sq{{x, 0.25, x + 0.5, 0.25, x + 0.5, 0.75, x, 0.75}};
        bostra::mfill(4, sq.view(), c.code);
        const Lines l = written("print/fill");
        EXPECT_EQ(l.back(), c.record + std::string(19, ' '));
    }
    bostra::endpl();
    ASSERT_TRUE(test::renders("print/fill"));
    const test::Page page = test::gs_render("print/fill");
    // The data area of a 10 x 1 window in mode 0: the whole width (75 pixels a unit), and
    // 0.6833333 of the height from 25 percent up, the unit square centred in it.
    const double ws = 750, s = 75, y0 = 0.25 * ws + (0.6833333 * ws - s) / 2;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const double x = (static_cast<double>(k) + 0.5) * s;
        EXPECT_NEAR(test::grey_at(page, test::page_of_pixel(x, y0 + 0.5 * s, ws)), cases[k].grey, 1);
        // Two pixels inside and outside the square's left edge (world x = k + 0.25).
        const double edge = (static_cast<double>(k) + 0.25) * s;
        EXPECT_NEAR(test::grey_at(page, test::page_of_pixel(edge + 2, y0 + 0.5 * s, ws)), cases[k].grey, 1);
        EXPECT_EQ(test::grey_at(page, test::page_of_pixel(edge - 2, y0 + 0.5 * s, ws)), 0);
    }
    // With one level the frame of the next plot is still white (it is filled before the plot
    // sets its own number of levels).
    bostra::claser.IDEV(3) = 1;
    start("PLOT,LASER=NEXT");
    bostra::endpl();
    EXPECT_EQ(test::file_lines("print/next")[12], "1.000 s" + std::string(19, ' '));
    EXPECT_TRUE(test::renders("print/next"));
}

TEST_F(PlotFile, ClippingToTheWholeWindowOrToTheViewport) {
    start("PLOT,LASER=CLIP");
    bostra::wflush();
    // The viewport of the wide frame at 750 pixels: (7, 195, 742, 690).
    EXPECT_EQ(bostra::viewport.IVIEW(1), 7);
    EXPECT_EQ(bostra::viewport.IVIEW(4), 690);
    std::size_t from = written("print/clip").size();
    bostra::clipon();
    bostra::clipoff();
    Lines l = written("print/clip");
    // Page points of the pixel corners: (550 (1 - y / 750), 550 x / 750).
    EXPECT_EQ(Lines(l.begin() + static_cast<long>(from), l.end()),
              (Lines{" 0 setgray 1 setlinewidth", "407.0 5.1 n 44.0 5.1 d 44.0 544.1 d 407.0 544.1 d", "407.0 5.1 d",
                     "  1 setgray closepath gsave", " clip 0 setlinewidth",
                     " grestore stroke 0 setgray 0 setlinewidth"}));
    from = l.size();
    bostra::wclipon(0, 0, 999, 750);  // the whole window: INT(1.333 * 750) = 999
    bostra::wclipoff();
    l = written("print/clip");
    EXPECT_EQ(Lines(l.begin() + static_cast<long>(from), l.end()),
              (Lines{" 1 setgray", "550.0 0.0 n 0.0 0.0 d 0.0 732.6 d 550.0 732.6 d", "550.0 0.0 d",
                     "  1 setgray closepath gsave", " clip 0 setlinewidth",
                     " grestore stroke 0 setgray 0 setlinewidth"}));
    bostra::endpl();
    EXPECT_TRUE(test::renders("print/clip"));
}

TEST_F(PlotFile, TextsWithParenthesesBackslashesAndFarPointsRender) {
    start("PLOT,LASER=TEXT");
    bostra::mfont(3);
    bostra::mmovt(10, 50);
    bostra::mtext("A(B", 3);
    bostra::mmovt(10, 40);
    bostra::mtext("C\\D)", 4);
    // Labels at world points far off the page. In a 2 x 1 window of mode 0 at 750 pixels a
    // world unit is 375 pixels, world (0, 0) is pixel (0, 256.25) (the data area from 187.5 up,
    // 512.5 high, holds 375 centred), and a pixel is 550 / 750 of a point.
    bostra::mmovet(5, 0.5);  // pixel (1875, 443.75): page (224.6, 1375.0)
    bostra::mtext("FAR", 3);
    bostra::mmovet(1, 5);  // pixel (375, 2131.25): page (-1012.9, 275.0), off the page
    bostra::mtext("HIGH", 4);
    bostra::endpl();
    const Lines l = test::file_lines("print/text");
    auto has = [&l](const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); };
    EXPECT_TRUE(has("  90 rotate (A\\(B) show stroke -90 rotate"));
    EXPECT_TRUE(has("  90 rotate (C\\\\D\\)) show stroke -90 rotate"));
    // The direct moves: five characters where the value fits, seven where it does not.
    EXPECT_TRUE(has("  224.6  1375.0 m ")) << testing::PrintToString(l);
    EXPECT_TRUE(has("  -1012.9 275.0 m ")) << testing::PrintToString(l);
    const test::GsRun r = test::gs_nullpage("print/text");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The move to a point off the page is reported with its world point.
    EXPECT_EQ(term->output(), " 1.0 5.0\n");
}

TEST_F(PlotFile, WithoutThePrintFolderThePlotGoesOnWithoutAFile) {
    std::filesystem::remove_all("print");
    EXPECT_NO_THROW({
        start("PLOT,LASER=GONE");
        EXPECT_EQ(bostra::claser.IDEV(2), 0);
        bostra::mfont(1);
        bostra::mmovt(10, 10);
        bostra::mtext("X", 1);
        bostra::endpl();
    });
    EXPECT_NE(term->output().find("** CANNOT WRITE THE PLOT FILE print/gone"), std::string::npos) << term->output();
    EXPECT_FALSE(std::filesystem::exists("print/gone"));
    // The run has not failed: it ends normally later.
    EXPECT_FALSE(rt::units().failed());
    // The next plot with the folder back writes its file.
    std::filesystem::create_directory("print");
    start("PLOT,LASER=BACK");
    bostra::endpl();
    EXPECT_TRUE(test::renders("print/back"));
}

}  // namespace
