// Test support for end-to-end runs whose plots are typed at the terminal: such a plot draws on
// the screen, so the run needs an X server, and a COMMAND-mode run that drew on the screen waits
// for a key press in its window at its end. Needs graph_interf/xvfb.cpp, X11 and XTest.
#pragma once

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>

#include "graph_interf/x_remote.hpp"
#include "graph_interf/xvfb.hpp"
#include "support/run_program.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace test {

// Presses keys in the program's window.
class XKeys : public XRemote {
public:
    using XRemote::XRemote;
    // One Return in the window, given the focus.
    void press_return() {
        XSetInputFocus(dpy_, win_, RevertToPointerRoot, CurrentTime);
        const KeyCode kc = XKeysymToKeycode(dpy_, XK_Return);
        XTestFakeKeyEvent(dpy_, kc, True, 0);
        XTestFakeKeyEvent(dpy_, kc, False, 0);
        XSync(dpy_, False);
    }
};

// Runs EXE with the terminal INPUT on a private X server (DISPLAY names it for the run): once
// the program's window is up, a Return is pressed in it now and then until the run ends, so
// that the wait at the end of the run returns. A server that does not start gives status -2.
inline RunResult run_program_on_x(const std::string& exe, const std::string& input, int timeout_seconds = 90) {
    Xvfb server;
    if (!server.start("1024x768x24").empty()) return RunResult{-2, false, "", "no X server"};
    std::optional<std::string> old;
    if (const char* d = std::getenv("DISPLAY")) old = d;
    setenv("DISPLAY", server.display().c_str(), 1);
    auto run = std::async(std::launch::async, [&] { return run_program(exe, input, {}, timeout_seconds); });
    {
        XKeys keys(server.display());
        while (run.wait_for(std::chrono::milliseconds(300)) != std::future_status::ready)
            if (keys.connected() && keys.find("Dolvane", std::chrono::seconds(1))) keys.press_return();
    }
    RunResult r = run.get();
    if (old)
        setenv("DISPLAY", old->c_str(), 1);
    else
        unsetenv("DISPLAY");
    return r;
}

}  // namespace test
