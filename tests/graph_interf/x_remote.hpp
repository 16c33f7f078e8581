// A program's window as another client of the X server sees it: the connection, and the
// wait for the mapped window of a given title. Tests derive their own input and read-back
// from it.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include <X11/Xlib.h>

namespace test {

class XRemote {
public:
    explicit XRemote(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {
        // The program's window goes away when the program ends: a late request is no fault.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XRemote() {
        if (dpy_ != nullptr) XCloseDisplay(dpy_);
    }
    XRemote(const XRemote&) = delete;
    XRemote& operator=(const XRemote&) = delete;
    bool connected() const { return dpy_ != nullptr; }

    // Waits for the mapped window titled TITLE.
    bool find(const std::string& title, std::chrono::seconds limit) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            Window root = 0, parent = 0, *kids = nullptr;
            unsigned n = 0;
            if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &kids, &n)) {
                for (unsigned i = 0; i < n && win_ == 0; ++i) {
                    char* name = nullptr;
                    XWindowAttributes a{};
                    if (XFetchName(dpy_, kids[i], &name) && name != nullptr) {
                        if (title == name && XGetWindowAttributes(dpy_, kids[i], &a) && a.map_state == IsViewable)
                            win_ = kids[i];
                        XFree(name);
                    }
                }
                if (kids != nullptr) XFree(kids);
            }
            if (win_ != 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

protected:
    Display* dpy_ = nullptr;
    Window win_ = 0;
};

}  // namespace test
