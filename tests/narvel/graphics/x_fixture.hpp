// Fixture of the window layer on a real X server: a private Xvfb that the layer reaches
// through DISPLAY, pixels read back with XGetImage, and clicks sent from a second connection
// while the layer waits.
//
// Include this after every other project header: the glue's header brings in Xlib's macros.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "graph_interf/xvfb.hpp"
#include "narvel/graphics/graphics_fixture.hpp"
#include "graph_interf/glue.hpp"

#include <X11/extensions/XTest.h>

namespace test {

// Clicks mouse button 1 at window pixel (x, y) (X coordinates) from its own connection,
// starting after DELAY and then every 100 ms until it is destroyed.
class Clicker {
public:
    using Clock = std::chrono::steady_clock;

    Clicker(const std::string& display, Window window, int x, int y, std::chrono::milliseconds delay) {
        dpy_ = XOpenDisplay(display.c_str());
        if (dpy_ == nullptr) return;
        Window child = 0;
        XTranslateCoordinates(dpy_, window, DefaultRootWindow(dpy_), x, y, &rx_, &ry_, &child);
        thread_ = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            while (!stop_) {
                // The time is taken before the click can reach anybody.
                if (clicks_++ == 0) first_ = Clock::now();
                XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rx_, ry_, 0);
                XTestFakeButtonEvent(dpy_, 1, True, 0);
                XTestFakeButtonEvent(dpy_, 1, False, 0);
                XSync(dpy_, False);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~Clicker() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (dpy_ != nullptr) XCloseDisplay(dpy_);
    }
    Clicker(const Clicker&) = delete;
    Clicker& operator=(const Clicker&) = delete;

    bool connected() const { return dpy_ != nullptr; }
    int clicks() const { return clicks_; }
    // When the first click was sent (valid once clicks() > 0).
    Clock::time_point first() const { return first_; }

private:
    Display* dpy_ = nullptr;
    int rx_ = 0, ry_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> clicks_{0};
    Clock::time_point first_{};
};

// Clicks in the window "Trevan", wherever it is and whenever it exists, every 100 ms, so that
// every wait of a picture for the user ends.
class WindowClicker {
public:
    explicit WindowClicker(const std::string& display) {
        dpy_ = XOpenDisplay(display.c_str());
        if (dpy_ == nullptr) return;
        thread_ = std::thread([this] {
            while (!stop_) {
                click();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~WindowClicker() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (dpy_ != nullptr) XCloseDisplay(dpy_);
    }
    WindowClicker(const WindowClicker&) = delete;
    WindowClicker& operator=(const WindowClicker&) = delete;
    bool connected() const { return dpy_ != nullptr; }

private:
    void click() {
        const Window root = DefaultRootWindow(dpy_);
        Window r = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (XQueryTree(dpy_, root, &r, &parent, &children, &n) == 0) return;
        Window target = 0;
        for (unsigned i = 0; i < n; ++i) {
            char* name = nullptr;
            if (XFetchName(dpy_, children[i], &name) != 0 && name != nullptr) {
                if (std::string(name) == "Trevan") target = children[i];
                XFree(name);
            }
        }
        if (children != nullptr) XFree(children);
        if (target == 0) return;
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(dpy_, target, root, 300, 240, &rx, &ry, &child);
        XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rx, ry, 0);
        XTestFakeButtonEvent(dpy_, 1, True, 0);
        XTestFakeButtonEvent(dpy_, 1, False, 0);
        XSync(dpy_, False);
    }

    Display* dpy_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

class XWindowTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // A test that waits for an event that never comes fails instead of hanging.
        alarm(180);
        xg::glue = xg::Glue{};
        ASSERT_EQ(server.start("1024x768x24"), "");
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
        setenv("DISPLAY", server.display().c_str(), 1);
    }
    void TearDown() override {
        xg::xgclosw();
        xg::glue = xg::Glue{};
        server.stop();
        if (saved_display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", saved_display.c_str(), 1);
        alarm(0);
        GraphicsTest::TearDown();
    }

    // Opens screen window WIN with VIEW and returns the viewport taken.
    std::array<int, 4> open(std::array<int, 4> view = {0, 0, 0, 0}, int win = 1) {
        narvel::openwind(narvel::kKindScreen, view, win);
        return view;
    }

    // Closes the last screen window, releasing its wait with clicks in the middle of the
    // window; true when the close returned only after the first click.
    bool close_with_click(int win = 1, std::chrono::milliseconds delay = std::chrono::milliseconds(300)) {
        Clicker c(server.display(), xg::glue.xwindow, 300, 240, delay);
        EXPECT_TRUE(c.connected());
        narvel::closwind(win);
        const auto returned = Clicker::Clock::now();
        return c.clicks() > 0 && c.first() <= returned;
    }

    // Window pixels of the rectangle (x, y, w, h) in X coordinates, row by row.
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
    unsigned long pixel(int x, int y) { return pixels(x, y, 1, 1).at(0); }
    // The pixel value of colour K of the glue's table.
    unsigned long colour(int k) { return xg::glue.colors[static_cast<std::size_t>(k)].pixel; }
    // The 8-bit red, green and blue that pixel value P shows.
    std::array<int, 3> rgb(unsigned long p) {
        XColor c{};
        c.pixel = p;
        XQueryColor(xg::glue.dpy, xg::glue.colormap, &c);
        return {c.red >> 8, c.green >> 8, c.blue >> 8};
    }

    Xvfb server;
    std::string saved_display;
};

}  // namespace test
