// A test fixture for the X11 glue: a private Xvfb per test, the glue's block reset, and
// helpers to open the window, read pixels back and wait for events.
//
// Include this after every other project header: glue.hpp brings in Xlib's macros.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <ostream>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"
#include "support/program_profile.hpp"
#include "support/stop_status.hpp"
#include "graph_interf/xvfb.hpp"
#include "graph_interf/glue.hpp"

namespace test {

// A fixed-length text field of N characters holding S (blank-padded).
inline std::string fld(const std::string& s, std::size_t n = 80) {
    std::string t = s;
    t.resize(n, ' ');
    return t;
}

// A field that holds S exactly: one position more, which the glue gives up for its zero.
inline std::string exact(const std::string& s) { return s + " "; }

class XServerTest : public ::testing::Test {
protected:
    // The screen of the test's server ("WxHxD") and further server options.
    virtual std::string screen() const { return "1280x1024x24"; }
    virtual std::vector<std::string> server_options() const { return {}; }

    void SetUp() override {
        // A test that waits for an event that never comes fails instead of hanging.
        alarm(120);
        xg::glue = xg::Glue{};
        bostra::install_profile();
        ASSERT_EQ(server.start(screen(), server_options()), "");
    }

    void TearDown() override {
        xg::xgclosw();
        if (probe != nullptr) XCloseDisplay(probe);
        probe = nullptr;
        server.stop();
        alarm(0);
    }

    // Opens the glue's window on the test's server: program NAME, optional geometry.
    void open(const std::string& geometry = "", const std::string& name = "prog") {
        if (geometry.empty())
            xg::xgopw(3, fld(name), fld("-display"), exact(server.display()), fld(""), fld(""), fld(""));
        else
            xg::xgopw(5, fld(name), fld("-display"), exact(server.display()), fld("-geometry"), fld(geometry),
                      fld(""));
        ASSERT_NE(xg::glue.dpy, nullptr);
    }

    // True when an event is waiting for the glue, or arrives within 10 seconds.
    bool event_pending() {
        Display* dpy = xg::glue.dpy;
        for (int i = 0; i < 1000; ++i) {
            if (XPending(dpy) > 0) return true;
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, 10);
        }
        return false;
    }

    // The next event of the glue (xgnxtev); a test fails at once when none is waiting,
    // instead of blocking.
    struct Event {
        int type = -1, val = 0, x = 0, y = 0;
        bool operator==(const Event&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Event& e) {
            return os << "{" << e.type << ", " << e.val << ", " << e.x << ", " << e.y << "}";
        }
    };
    Event next() {
        Event e;
        if (!event_pending()) {
            ADD_FAILURE() << "no event came";
            return e;
        }
        xg::xgnxtev(e.type, e.val, e.x, e.y);
        return e;
    }

    // Reads events until the window's first exposure (kind 7 in bostra, 5 in narvel).
    void wait_exposed() {
        const int want = rt::profile().window.expose_as_graphics ? xg::kGraphicsExpose : xg::kExpose;
        Event e;
        do {
            e = next();
        } while (e.type != want && e.type != -1);
        ASSERT_EQ(e.type, want);
    }

    // Opens a window, waits until it is shown, and loads white (0) and red (1); clears to white.
    void open_for_drawing(const std::string& geometry = "") {
        open(geometry);
        wait_exposed();
        xg::xgsetcm(0, 255, 255, 255);
        xg::xgsetcm(1, 255, 0, 0);
        xg::xgsetcol(0);
        xg::xg_set_clip(0, 0, xg::glue.window_width, xg::glue.window_height);
        xg::xg_draw_fill_rectangle(0, 0, xg::glue.window_width, xg::glue.window_height);
        xg::xgsetcol(1);
    }

    // The pixel value at X window pixel (x, y), after the server has drawn everything.
    unsigned long pixel(int x, int y) {
        XSync(xg::glue.dpy, False);
        XImage* im = XGetImage(xg::glue.dpy, xg::glue.xwindow, x, y, 1, 1, AllPlanes, ZPixmap);
        EXPECT_NE(im, nullptr);
        if (im == nullptr) return ~0UL;
        const unsigned long p = XGetPixel(im, 0, 0);
        XDestroyImage(im);
        return p;
    }

    // Every pixel of the rectangle (x, y, w, h) of the window, row by row.
    std::vector<unsigned long> pixels(int x, int y, int w, int h) {
        XSync(xg::glue.dpy, False);
        std::vector<unsigned long> out;
        XImage* im = XGetImage(xg::glue.dpy, xg::glue.xwindow, x, y, static_cast<unsigned>(w),
                               static_cast<unsigned>(h), AllPlanes, ZPixmap);
        EXPECT_NE(im, nullptr);
        if (im == nullptr) return out;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) out.push_back(XGetPixel(im, i, j));
        XDestroyImage(im);
        return out;
    }

    // True when X window pixel (x, y) has the colour of entry 1 (red).
    bool lit(int x, int y) { return pixel(x, y) == xg::glue.colors[1].pixel; }

    // A second connection to the test's server, for looking at what the glue did.
    Display* other() {
        if (probe == nullptr) probe = XOpenDisplay(server.display().c_str());
        EXPECT_NE(probe, nullptr);
        return probe;
    }

    Xvfb server;
    Display* probe = nullptr;
};

}  // namespace test
