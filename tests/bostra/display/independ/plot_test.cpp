// The plot layer without a display: the scaling of a plot, the end of a plot, and what the
// primitives record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/laser/laser.hpp"
#include "runtime/units.hpp"
#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/menus/run_state/run_state.hpp"
#include "support/plot_file.hpp"
#include "support/tempdir.hpp"

namespace {

struct Plot : ::testing::Test {
    void SetUp() override {
        bostra::reset_run_state();
        bostra::cplotrec = {};
        bostra::cplotrec.on = true;
        bostra::wsize.WSIZE = 450;
    }
    void TearDown() override {
        bostra::reset_run_state();
        bostra::cplotrec = {};
    }
};

TEST_F(Plot, TheScaleFitsTheWorldWindowIntoTheDataAreaOfItsMode) {
    // Each plot writes a PostScript file, whose page scale is that of the pixels times
    // 550 / WSIZE; mode 4 starts no file.
    const test::TempDir dir;
    std::filesystem::create_directory("print");
    bostra::claser.NAME = "scale";
    struct Case {
        int mode;
        std::array<double, 4> window;    // XMIN, XMAX, YMIN, YMAX
        std::array<double, 7> scale;     // SCALE, XOFF, YOFF, X0, Y0, SX, SY
        std::vector<double> frame;       // the frame box drawn (none in mode 4)
        std::array<int, 4> viewport;
        int orientation;                 // iscale word 7 (-1: left as it was)
    };
    // The layout factors are single-precision constants: 0.6833333 is 0.68333327770233154...
    const std::vector<Case> cases{
        {0, {0, 1, 0, 1}, {307.4999749660492, 71.2500125169754, 112.5, 0, 112.5, 307.4999749660492, 307.4999749660492},
         {0, 25, 100, 93, 1}, {4, 117, 445, 414}, 0},
        {0, {0, 1, 0, 2}, {169.4999858736992, 167.25000478327274, 81.00000321865082, 53.99999879300594,
                           81.00000321865082, 169.4999858736992, 169.4999858736992},
         {12, 18, 100, 93, 1}, {58, 85, 445, 414}, 1},
        // Mode 3 fills the data area: the two scales stay apart.
        {3, {0, 10, 0, 1}, {35.09999871253967, 53.99999879300594, 112.5, 53.99999879300594, 112.5, 35.09999871253967,
                            270.00001072883606},
         {0, 18, 100, 93, 1}, {4, 85, 445, 414}, -1},
        // Mode 4: the whole window, no frame.
        {4, {0, 2, 0, 3}, {225, 0, 0, 0, 0, 225, 150}, {}, {0, 0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        bostra::cplotrec.calls.clear();
        bostra::viewport = {};
        bostra::iscale.ISCALE(7) = -1;
        bostra::cscale.MODE = c.mode;
        bostra::cxmin = {c.window[0], c.window[1], c.window[2], c.window[3]};
        bostra::claser.IDEV(2) = 1;
        bostra::lscale = {};
        bostra::setscale();
        const auto& s = bostra::iscaler;
        const std::array<double, 7> got{s.SCALE, s.XOFF, s.YOFF, s.X0, s.Y0, s.SX, s.SY};
        for (std::size_t k = 0; k < 7; ++k) EXPECT_NEAR(got[k], c.scale[k], 1e-9) << "word " << k + 1;
        const double F = c.mode == 4 ? 0 : 550.0 / 450;
        const auto& l = bostra::lscale;
        const std::array<double, 5> page{l.S, l.OX, l.OY, l.SX, l.SY};
        const std::array<double, 5> pixels{c.scale[0], c.scale[1], c.scale[2], c.scale[5], c.scale[6]};
        for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(page[k], pixels[k] * F, 1e-9) << "lscale word " << k + 1;
        EXPECT_EQ(rt::units().is_open(bostra::kLaserUnit), c.mode != 4);
        bostra::endlsr();
        if (c.mode != 4) {
            EXPECT_TRUE(test::renders("print/scale"));
        }
        bostra::claser.IDEV(2) = 0;
        if (c.frame.empty()) {
            EXPECT_TRUE(bostra::cplotrec.calls.empty());
        } else {
            ASSERT_EQ(bostra::cplotrec.calls.size(), 1u);
            EXPECT_EQ(bostra::cplotrec.calls[0].name, "mdrbox");
            EXPECT_EQ(bostra::cplotrec.calls[0].args, c.frame);
        }
        const std::array<int, 4> view{bostra::viewport.IVIEW(1), bostra::viewport.IVIEW(2), bostra::viewport.IVIEW(3),
                                      bostra::viewport.IVIEW(4)};
        EXPECT_EQ(view, c.viewport);
        EXPECT_EQ(bostra::iscale.ISCALE(7), c.orientation);
    }
}

TEST_F(Plot, PrimitivesRecordWhatTheyWereAskedWithNoDeviceOn) {
    // Without the window nothing reaches the glue, which no test here has opened.
    bostra::mmovt(20, 90);
    bostra::mtext("ABC", 5);
    bostra::mtext("ABCDEF", 2);
    bostra::mtcolor(3);
    bostra::colormap(7);
    const auto& c = bostra::cplotrec.calls;
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[1].text, "ABC  ");
    EXPECT_EQ(c[2].text, "AB");
    // A map number other than 0, 1, 2 loads nothing and keeps the base flag.
    EXPECT_EQ(bostra::clmap.MAP, 7);
    EXPECT_EQ(bostra::clmap.KBASE, 0);
    bostra::colormap(2);
    EXPECT_EQ(bostra::clmap.IBASE, 1);
    EXPECT_EQ(bostra::clmap.KBASE, 0);  // a monochrome display has no map base
    bostra::machine.MACHINE = 1;
    bostra::colormap(2);
    EXPECT_EQ(bostra::clmap.KBASE, 56);
    bostra::colormap(9);
    EXPECT_EQ(bostra::clmap.IBASE, 1);
    EXPECT_EQ(bostra::clmap.KBASE, 0);
}

TEST_F(Plot, NumbersAreDrawnWithTheirDigitsAndOneMoreForNines) {
    const std::vector<std::pair<int, std::string>> cases{
        {7, "7"}, {9, " 9"}, {10, "10"}, {99, " 99"}, {1000, "1000"}, {123456789, "123456789"}, {0, "0"}, {-12, "-12"}};
    for (const auto& [n, text] : cases) {
        SCOPED_TRACE(n);
        bostra::cplotrec.calls.clear();
        bostra::mnum(n);
        // Recorded once, with what is drawn.
        ASSERT_EQ(bostra::cplotrec.calls.size(), 1u);
        EXPECT_EQ(bostra::cplotrec.calls[0].name, "mnum");
        EXPECT_EQ(bostra::cplotrec.calls[0].text, text);
    }
}

TEST_F(Plot, PolygonAndLinePrimitivesSetTheirColourToZeroAndRecordOnce) {
    const rt::Arr2<double, 2, 3> xy{{0, 0, 1, 0, 1, 1}};
    int ic = 5;
    bostra::mpline(3, xy.view(), ic);
    EXPECT_EQ(ic, 0);
    // mline leaves its colour alone while the screen is off (mpline is not called).
    ic = 5;
    bostra::mline(0, 0, 1, 1, ic);
    EXPECT_EQ(ic, 5);
    bostra::iscaler.SCALE = 100;
    bostra::mmark(1, 1, 10, 3);
    const auto& c = bostra::cplotrec.calls;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].name, "mpline");
    EXPECT_EQ(c[1].name, "mline");
    EXPECT_EQ(c[2].name, "mmark");
}

TEST_F(Plot, KeySymbolsToCharactersWithTheShiftState) {
    struct Case {
        int keysym, istate, code;
    };
    const std::vector<Case> cases{
        // Unshifted: the symbol itself, Return and BackSpace as control characters.
        {97, 0, 97}, {65293, 0, 13}, {65288, 0, 8}, {49, 0, 49},
        // A shift key pressed (state 0): shifted from now on.
        {65505, 0, 65505}, {97, 0, 65}, {122, 0, 90}, {49, 0, 33}, {50, 0, 64}, {54, 0, 94}, {57, 0, 40},
        {48, 0, 41}, {45, 0, 95}, {61, 0, 43}, {91, 0, 123}, {93, 0, 125}, {59, 0, 58}, {44, 0, 60},
        {46, 0, 62}, {47, 0, 63}, {32, 0, 32}, {65, 0, 65}, {65293, 0, 65293},
        // The other shift key released (state 1): unshifted again.
        {65506, 1, 65506}, {97, 0, 97}, {49, 0, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keysym) + " " + std::to_string(c.istate));
        EXPECT_EQ(bostra::iascii(c.keysym, c.istate), c.code);
    }
}

TEST_F(Plot, TheEndOfAPlotTypedAtTheTerminalSaysTheWindowStaysOpen) {
    struct Case {
        int mode;    // cmode word 1
        int screen;  // claser word 1
        std::string out;
    };
    const std::vector<Case> cases{
        {0, 1, " endpl: do not close window\n"}, {0, 0, ""}, {1, 1, ""}, {1, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.screen));
        bostra::cmode.MODE = c.mode;
        bostra::claser.IDEV(1) = c.screen;
        rt::TerminalRedirect term;
        bostra::endpl();
        EXPECT_EQ(term.output(), c.out);
    }
}

}  // namespace
