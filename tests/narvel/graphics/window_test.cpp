// The window layer without an X server: windows on the raster of the marker file "T4014",
// on the page and on the other kinds; scaling, the current window, the echo, the errors and
// the warnings. DISPLAY is unset throughout.
#include <array>
#include <cstdlib>
#include <string>

#include "graph_interf/xg.hpp"
#include "graph_interf/xg_additions.hpp"
#include "support/ghostscript.hpp"
#include "narvel/graphics/graphics_fixture.hpp"
#include "graph_interf/glue.hpp"

namespace {

using narvel::wvglob1;
using narvel::wvglob2;

class Headless : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
        unsetenv("DISPLAY");
        test::write_file("T4014", "");
    }
    void TearDown() override {
        if (!saved_display.empty()) setenv("DISPLAY", saved_display.c_str(), 1);
        GraphicsTest::TearDown();
    }

    std::array<int, 4> open(int kind, std::array<int, 4> view, int win) {
        narvel::openwind(kind, view, win);
        return view;
    }

    std::string saved_display;
};

TEST_F(Headless, ViewportsTakenOnEachDevice) {
    struct Case {
        int kind;
        std::array<int, 4> asked, taken;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}, {0, 0, 600, 480}},          // the whole raster, the window's size
        {0, {0, 0, 5000, 400}, {0, 0, 600, 400}},     // held within the raster
        {0, {100, -5, 300, 200}, {100, 0, 300, 200}}, // a negative corner taken as 0
        {0, {0, 0, 0, 99}, {0, 0, 600, 480}},         // x2 = 0: the height asked is ignored
        {2, {0, 0, 0, 0}, {0, 0, 10, 8}},             // the whole page
        {2, {1, 2, 20, 3}, {1, 2, 10, 3}},            // held within 10 by 8 inches
        {1, {0, 0, 50, 50}, {0, 0, 0, 0}},            // the auxiliary device has no size
        {7, {3, 4, 7000, 9000}, {3, 4, 7000, 9000}},  // another kind: no limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " asked " << c.asked[0] << "," << c.asked[1] << ","
                                          << c.asked[2] << "," << c.asked[3]);
        EXPECT_EQ(open(c.kind, c.asked, 3), c.taken);
        EXPECT_EQ(wvglob1.KIND(3), c.kind);
        EXPECT_EQ(wvglob1.ICUR, 4);
        EXPECT_EQ(wvglob1.ISCAL(3), 0);  // a new window is in device units
        EXPECT_EQ((std::array<int, 4>{wvglob1.IVX1(3), wvglob1.IVY1(3), wvglob1.IVX2(3), wvglob1.IVY2(3)}), c.taken);
        narvel::closwind(3);
    }
    // The raster: no X connection was made, and the screen has the raster's size.
    EXPECT_EQ(narvel::rastcom.MODE, narvel::kModeRaster);
    EXPECT_EQ(narvel::wvscrn.NXSCR, 600);
    EXPECT_EQ(narvel::wvscrn.NYSCR, 480);
    EXPECT_EQ(xg::glue.dpy, nullptr);
    // Nothing is drawn and nothing waits.
    open(0, {0, 0, 0, 0}, 1);
    narvel::drawline(0, 0, 100, 100, 4);
    std::array<double, 6> tri{0, 0, 100, 0, 0, 100};
    narvel::fillpoly(3, rt::fmat<const double>(tri.data(), 2, 3), 4, 4);
    narvel::symbol(10, 10, 1, "TEXT", 0, 4, 4);
    narvel::clrwind(0);
    narvel::closwind(1);
    EXPECT_EQ(xg::glue.dpy, nullptr);
}

TEST_F(Headless, WorldWindowsGiveScaleAndOffset) {
    struct Case {
        std::array<double, 4> range;
        float sx, sy, ox, oy;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, 600, 480, 0, 0},
        {{-1, -1, 1, 1}, 300, 240, 300, 240},
        {{2, 4, 6, 12}, 150, 60, -300, -240},
    };
    open(0, {0, 0, 600, 480}, 0);
    for (const Case& c : cases) {
        narvel::newscale(c.range);
        EXPECT_EQ(wvglob2.SX(0), c.sx);
        EXPECT_EQ(wvglob2.SY(0), c.sy);
        EXPECT_EQ(wvglob2.OX(0), c.ox);
        EXPECT_EQ(wvglob2.OY(0), c.oy);
        EXPECT_EQ(wvglob1.ISCAL(0), 1);
    }
    // The offset comes from the viewport's corner and the scale as stored in 32 bits.
    open(0, {100, 50, 400, 350}, 1);
    test::newscale(0, 0, 3, 7);
    EXPECT_EQ(wvglob2.SX(1), 100.0f);
    EXPECT_EQ(wvglob2.SY(1), static_cast<float>(300.0 / 7.0));
    EXPECT_EQ(wvglob2.OY(1), 50.0f);
    narvel::scaleon(0);
    EXPECT_EQ(wvglob1.ISCAL(1), 0);
    EXPECT_EQ(wvglob1.ISCAL(0), 1);
}

TEST_F(Headless, CurrentWindowAfterClosing) {
    open(0, {0, 0, 0, 0}, 5);
    open(0, {0, 0, 0, 0}, 2);
    open(0, {0, 0, 0, 0}, 7);
    EXPECT_EQ(wvglob1.ICUR, 8);
    narvel::closwind(7);  // the current one: the lowest open window becomes current
    EXPECT_EQ(wvglob1.ICUR, 3);
    narvel::selwind(5);
    narvel::closwind(2);  // not the current one: the current window stays the lowest open
    EXPECT_EQ(wvglob1.ICUR, 6);
    EXPECT_EQ(out(), "");
    narvel::closwind(5);  // the last one: the current number still points at it
    EXPECT_EQ(wvglob1.ICUR, 6);
    EXPECT_EQ(wvglob1.KIND(5), narvel::kKindClosed);
    // The raster ends without a wait.
    EXPECT_EQ(out(), " Graphics closed\n");
    EXPECT_EQ(narvel::wvscrn.IGRAF, 0);
    narvel::closwind(5);  // closed already: nothing
    EXPECT_EQ(out(), "");
}

TEST_F(Headless, ClosingAWindowEndsTheEchoOfTheCurrentWindow) {
    open(0, {0, 0, 0, 0}, 1);
    narvel::setpost(1);
    open(0, {0, 0, 0, 0}, 2);
    narvel::setpost(1);
    EXPECT_EQ(wvglob1.NPOST, 2);
    narvel::selwind(1);
    narvel::closwind(2);  // window 1's echo ends, window 2's flag stays as it was
    EXPECT_EQ(wvglob1.IPOST(1), 0);
    EXPECT_EQ(wvglob1.IPOST(2), 1);
    EXPECT_EQ(wvglob1.NPOST, 1);
    // A page window never takes the echo.
    open(2, {0, 0, 0, 0}, 4);
    EXPECT_EQ(wvglob1.NPOST, 2);
    narvel::setpost(1);
    EXPECT_EQ(wvglob1.IPOST(4), 0);
    EXPECT_EQ(wvglob1.NPOST, 2);
}

TEST_F(Headless, TheMarkerFileLaserEchoesEveryScreenWindow) {
    test::write_file("LASER", "");
    open(0, {0, 0, 0, 0}, 1);
    open(2, {0, 0, 0, 0}, 2);
    open(0, {0, 0, 0, 0}, 3);
    EXPECT_EQ(wvglob1.IPOST(1), 1);
    EXPECT_EQ(wvglob1.IPOST(2), 0);
    EXPECT_EQ(wvglob1.IPOST(3), 1);
    EXPECT_EQ(wvglob1.NPOST, 3);
}

TEST_F(Headless, ClearingFillsTheViewportInDeviceUnitsAndKeepsTheScaling) {
    card("MESH,LASER=clr");
    out();
    open(2, {0, 0, 0, 0}, 0);
    test::newscale(0, 0, 1, 1);
    narvel::clrwind(0);
    EXPECT_EQ(wvglob1.ISCAL(0), 1);
    narvel::scaleon(0);
    narvel::clrwind(0);
    EXPECT_EQ(wvglob1.ISCAL(0), 0);
    narvel::closwind(0);
    // Corners (x1, y1), (x1, y2 - 1), (x2 - 1, y2 - 1), (x2 - 1, y1) of the 10 by 8 inch page.
    const std::string fill = "     0.0     0.0 n\n     0.0   504.0 d\n   648.0   504.0 d\n   648.0     0.0 c\n";
    const std::string ps = file("CLR");
    const auto first = ps.find(fill);
    ASSERT_NE(first, std::string::npos) << ps;
    EXPECT_NE(ps.find(fill, first + fill.size()), std::string::npos) << ps;
    // On the page, from (50, 750 - 648) to (50 + 504, 750), in colour 0, which prints black
    // before any colours are set.
    const test::Rendered r = test::render("CLR");
    test::expect_box(r.box, 50, 102, 554, 750);
    EXPECT_EQ(r.page.at(300, 400), test::kBlack);
    EXPECT_EQ(r.page.at(600, 400), test::kWhite);
    EXPECT_EQ(r.page.at(300, 80), test::kWhite);
}

// The raster's echo is the page of the X window: 10/600 inch per point.
TEST_F(Headless, TheRasterEchoIsTenOver600InchPerPoint) {
    card("MESH,LASER=ras");
    open(0, {0, 0, 0, 0}, 1);
    narvel::setpost(1);
    narvel::drawline(60, 120, 540, 360, 4);
    narvel::closwind(1);
    EXPECT_EQ(out(), " WVOPPS: laser = RAS       \n PostScript send to RAS       \n"
                     " PostScript file closed\n Graphics closed\n");
    const std::string ps = file("RAS");
    EXPECT_NE(ps.find("    72.0   144.0 n\n   648.0   432.0 c\n  s\n"), std::string::npos) << ps;
    // On the page: from (50 + 144, 750 - 72) to (50 + 432, 750 - 648).
    const test::Rendered r = test::render("RAS");
    test::expect_box(r.box, 194, 102, 482, 678);
    EXPECT_EQ(test::missing_along(r.page, 194, 678, 482, 102), 0);
}

TEST_F(Headless, ErrorsPrintTheirReasonAndStopTheRun) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* reason;
    };
    auto bad_open = [](int win) {
        return [win] {
            std::array<int, 4> v{0, 0, 0, 0};
            narvel::openwind(7, v, win);
        };
    };
    const Case cases[] = {
        {"openwind 10", bad_open(10), "  WRONG WINDOW NUMBER\n"},
        {"openwind -1", bad_open(-1), "  WRONG WINDOW NUMBER\n"},
        {"selwind", [] { narvel::selwind(0); }, "  INITIALIZE GRAPHIC\n"},
        {"closwind", [] { narvel::closwind(0); }, "  INITIALIZE GRAPHIC\n"},
        {"setpost", [] { narvel::setpost(1); }, "  INITIALIZE GRAPHIC\n"},
        {"newscale", [] { test::newscale(0, 0, 1, 1); }, "  INITIALIZE GRAPHIC\n"},
        {"scaleon", [] { narvel::scaleon(1); }, "  INITIALIZE GRAPHIC\n"},
        {"other code", [] { narvel::wverr(9); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::reset_graphics_blocks();
        out();
        EXPECT_EQ(test::stop_status(c.call), 1);
        EXPECT_EQ(out(), std::string(" GRAPHICS ERROR : \n") + c.reason);
    }
}

TEST_F(Headless, AnErrorClosesEveryWindowFirst) {
    open(0, {0, 0, 0, 0}, 4);
    open(2, {0, 0, 0, 0}, 6);
    EXPECT_EQ(test::stop_status([] { narvel::wverr(narvel::kErrEndOfProgram); }), 1);
    EXPECT_EQ(out(), " Graphics closed\n GRAPHICS ERROR : \n  END OF PROGRAM \n");
    EXPECT_EQ(wvglob1.KIND(4), narvel::kKindClosed);
    EXPECT_EQ(wvglob1.KIND(6), narvel::kKindClosed);
    EXPECT_EQ(wvglob1.NPOST, 0);
}

TEST_F(Headless, WarningsAreSilentUntilTheHundredth) {
    struct Case {
        const char* what;
        std::function<void()> warn;
        const char* last;
    };
    const Case cases[] = {
        {"window number", [] { narvel::selwind(10); }, " Last message : Window number\n"},
        {"closing window -1", [] { narvel::closwind(-1); }, " Last message : Window number\n"},
        {"polygon size",
         [] {
             std::array<double, 2 * 70> xy{};
             narvel::fillpoly(70, rt::fmat<const double>(xy.data(), 2, 70), 3, 3);
         },
         " Last message : FILLPOLY size\n"},
        {"clip", [] { narvel::wvwarn(narvel::kWarnClip); }, " Last message : Clip error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::reset_graphics_blocks();
        open(0, {0, 0, 0, 0}, 2);
        out();
        for (int k = 1; k <= 99; ++k) c.warn();
        EXPECT_EQ(narvel::wvwar1.NWARN, 99);
        EXPECT_EQ(wvglob1.ICUR, 3);  // a bad window number changes nothing
        EXPECT_EQ(out(), "");
        EXPECT_EQ(test::stop_status(c.warn), 1);
        EXPECT_EQ(out(), std::string(" WVWARN: More warnings than 100.\n") + c.last +
                             " Graphics closed\n GRAPHICS ERROR : \n  END OF PROGRAM \n");
    }
}

TEST_F(Headless, TheMarkerIsLookedForAtEachFirstScreenWindow) {
    open(0, {0, 0, 0, 0}, 1);
    narvel::closwind(1);
    EXPECT_EQ(narvel::rastcom.MODE, narvel::kModeRaster);
    // Without the marker (and without a display) the next picture needs the X window.
    std::filesystem::remove("T4014");
    out();
    EXPECT_EQ(test::stop_status([&] { open(0, {0, 0, 0, 0}, 1); }), 1);
    EXPECT_EQ(xg::glue.dpy, nullptr);
}

TEST_F(Headless, WaitingForAPressWithoutAWindowEndsTheRun) {
    int x = 0, y = 0;
    EXPECT_EQ(test::stop_status([&] { xg::xmousepos(x, y); }), 1);
    EXPECT_EQ(out(), "xmousepos: no X window is open\n");
}

TEST_F(Headless, ReinitialisingForgetsTheWindowsButNotTheirScales) {
    open(0, {0, 0, 0, 0}, 1);
    test::newscale(0, 0, 2, 2);
    narvel::setpost(1);
    std::array<int, 4> v{};
    narvel::openwind(-1, v, 0);
    EXPECT_EQ(wvglob1.KIND(1), narvel::kKindClosed);
    EXPECT_EQ(wvglob1.IPOST(1), 0);
    EXPECT_EQ(wvglob1.NPOST, 0);
    EXPECT_EQ(wvglob1.NSCRN, 0);
    EXPECT_EQ(wvglob1.ICUR, 2);
    EXPECT_EQ(wvglob2.SX(1), 300.0f);
    EXPECT_EQ(wvglob1.ISCAL(1), 1);
}

}  // namespace
