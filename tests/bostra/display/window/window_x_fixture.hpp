// Fixture of the menu window on a real X server: a private Xvfb reached through DISPLAY, the
// window opened and drawn as the start-up does in MENU mode, real key presses and button
// clicks sent through the XTest extension from a second connection (they wait in the
// window's queue until the routine under test reads them), and pixels read back.
//
// Include this after every other project header: the glue's header brings in Xlib's macros.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/iwindo.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/window/window.hpp"
#include "window_fixture.hpp"
#include "graph_interf/xvfb.hpp"
#include "graph_interf/glue.hpp"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace test {

class MenuWindowX : public ::testing::Test {
protected:
    void SetUp() override {
        // A test that waits for an event that never comes fails instead of hanging.
        alarm(120);
        xg::glue = xg::Glue{};
        ASSERT_EQ(server.start("1024x768x24"), "");
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
        setenv("DISPLAY", server.display().c_str(), 1);
        reset_window_blocks();
        project.emplace("case1");
        build_menu_table();
        ffld::cinout.IN = ffld::cinout.ITERM;
        bostra::cmode.MODE = 1;
        bostra::machine.MACHINE = colour() ? 1 : 0;
        bostra::wsize.WSIZE = 750;
        // The start-up in MENU mode.
        bostra::cxmin = {0, 1, 0, 1};
        bostra::iwindo.IWIN(2) = 1;
        bostra::iwindo.IWIN(4) = 0;
        bostra::claser.IDEV(1) = 1;
        bostra::opwind();
        bostra::enable();
        bostra::setscale();
        bostra::drwind();
        ASSERT_NE(xg::glue.dpy, nullptr);
        // The window is shown: its first exposure is taken off the queue, so that the routines
        // under test meet only the events a test sends.
        int w = 0, h = 0, ncol = 0, sw = 0, sh = 0;
        xg::xginfo(w, h, ncol, sw, sh);
        probe = XOpenDisplay(server.display().c_str());
        ASSERT_NE(probe, nullptr);
    }

    void TearDown() override {
        if (probe != nullptr) XCloseDisplay(probe);
        probe = nullptr;
        xg::xgclosw();
        xg::glue = xg::Glue{};
        reset_window_blocks();
        project.reset();
        server.stop();
        if (saved_display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", saved_display.c_str(), 1);
        alarm(0);
    }

    virtual bool colour() const { return true; }

    // Window percentages as X pixels of the 600 x 450 window (y from the top).
    static int px(double x) { return static_cast<int>(x * 4.5); }
    static int py(double y) { return 450 - static_cast<int>(y * 4.5); }

    // Puts the pointer at window pixel (x, y) (X coordinates) and gives the window the focus.
    void point_at(int x, int y) {
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(probe, xg::glue.xwindow, DefaultRootWindow(probe), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(probe, DefaultScreen(probe), rx, ry, 0);
        XSetInputFocus(probe, xg::glue.xwindow, RevertToPointerRoot, CurrentTime);
        XSync(probe, False);
    }

    // Types TEXT (lower-case letters, digits, ',', '\\', '\r' for Return) into the window.
    void type(const std::string& text) {
        point_at(px(50), py(50));
        for (char c : text) {
            KeySym ks = static_cast<KeySym>(static_cast<unsigned char>(c));
            if (c == '\r') ks = XK_Return;
            if (c == '\\') ks = XK_backslash;
            if (c == ',') ks = XK_comma;
            const KeyCode kc = XKeysymToKeycode(probe, ks);
            ASSERT_NE(kc, 0) << "no key for " << c;
            XTestFakeKeyEvent(probe, kc, True, 0);
            XTestFakeKeyEvent(probe, kc, False, 0);
        }
        XSync(probe, False);
    }

    // Clicks BUTTON at window percentages (x, y).
    void click(double x, double y, unsigned button = 1) { click_pixel(px(x), py(y), button); }
    void click_pixel(int x, int y, unsigned button = 1) {
        point_at(x, y);
        XTestFakeButtonEvent(probe, button, True, 0);
        XTestFakeButtonEvent(probe, button, False, 0);
        XSync(probe, False);
    }

    // The centre of a button of the menu column: column 1 or 2, row from the top.
    static std::array<double, 2> button(int column, int row) {
        return {column == 1 ? 108.0 : 121.5, 87.5 - 3 * row};
    }
    void click_button(int column, int row, unsigned b = 1) {
        const auto c = button(column, row);
        click(c[0], c[1], b);
    }

    // The 8-bit red, green and blue of window pixel (x, y) (X coordinates).
    std::array<int, 3> rgb(int x, int y) {
        XSync(xg::glue.dpy, False);
        XImage* im = XGetImage(probe, xg::glue.xwindow, x, y, 1, 1, AllPlanes, ZPixmap);
        EXPECT_NE(im, nullptr);
        if (im == nullptr) return {-1, -1, -1};
        XColor c{};
        c.pixel = XGetPixel(im, 0, 0);
        XDestroyImage(im);
        XQueryColor(probe, DefaultColormap(probe, DefaultScreen(probe)), &c);
        return {c.red >> 8, c.green >> 8, c.blue >> 8};
    }

    // The finished line that getcom handed over, for menu MENU.
    std::string command(int MENU, int* pick = nullptr) {
        int p = -99;
        bostra::getcom(MENU, p);
        if (pick != nullptr) *pick = p;
        return std::string(rt::rtrim(bostra::typed_line()));
    }

    Xvfb server;
    std::string saved_display;
    std::optional<Project> project;
    Display* probe = nullptr;
};

// Colours of the menu window (map 0) as the server shows them.
inline constexpr std::array<int, 3> kWhite{255, 255, 255};
inline constexpr std::array<int, 3> kBlack{0, 0, 0};
inline constexpr std::array<int, 3> kGrey12{180, 180, 180};  // the background, colour 12

}  // namespace test
