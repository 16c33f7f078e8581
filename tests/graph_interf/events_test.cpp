// The X11 glue's event input, against a real X server (Xvfb): real key and button presses
// through the XTest extension, synthetic events through XSendEvent.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "graph_interf/xg_additions.hpp"
#include "graph_interf/xg_fixture.hpp"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class XgEvents : public test::XServerTest {
protected:
    // Puts the pointer at window pixel (x, y) (X coordinates) and gives the window the focus.
    void point_at(int x, int y) {
        Display* dpy = xg::glue.dpy;
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(dpy, xg::glue.xwindow, RootWindow(dpy, xg::glue.screen), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(dpy, xg::glue.screen, rx, ry, 0);
        XSetInputFocus(dpy, xg::glue.xwindow, RevertToParent, CurrentTime);
        XSync(dpy, False);
    }

    void key(KeySym ks, bool down) {
        const KeyCode kc = XKeysymToKeycode(xg::glue.dpy, ks);
        ASSERT_NE(kc, 0) << "no key for symbol " << ks;
        XTestFakeKeyEvent(xg::glue.dpy, kc, down, 0);
    }

    // Sends EV (with the window and display filled in) to the glue's own window.
    void send(XEvent ev) {
        ev.xany.display = xg::glue.dpy;
        ev.xany.window = xg::glue.xwindow;
        XSendEvent(xg::glue.dpy, xg::glue.xwindow, False, 0, &ev);
    }

    void send_key(KeyCode kc, unsigned state, int x = 5, int y = 7) {
        XEvent ev{};
        ev.xkey.type = KeyPress;
        ev.xkey.root = RootWindow(xg::glue.dpy, xg::glue.screen);
        ev.xkey.x = x;
        ev.xkey.y = y;
        ev.xkey.state = state;
        ev.xkey.keycode = kc;
        ev.xkey.same_screen = True;
        send(ev);
    }

    void send_expose(int type, int count) {
        XEvent ev{};
        ev.type = type;
        if (type == Expose) {
            ev.xexpose.width = ev.xexpose.height = 10;
            ev.xexpose.count = count;
        } else if (type == GraphicsExpose) {
            ev.xgraphicsexpose.width = ev.xgraphicsexpose.height = 10;
            ev.xgraphicsexpose.count = count;
        }
        send(ev);
    }
};

// ---- Real input through the server ----

TEST_F(XgEvents, ShiftThenLetterGivesOneCapitalKeyEvent) {
    open("=600x450+10+10");
    wait_exposed();
    point_at(20, 30);
    key(XK_Shift_L, true);
    key(XK_a, true);
    key(XK_a, false);
    key(XK_Shift_L, false);
    XSync(xg::glue.dpy, False);
    EXPECT_EQ(next(), (Event{0, 2113, 20, 420}));
    EXPECT_EQ(xg::glue.shift, ShiftMask);
    EXPECT_EQ(xg::xglength(), 0);
}

TEST_F(XgEvents, CapsLockAndShiftLeaveTheLetterInLowerCase) {
    open("=600x450+10+10");
    wait_exposed();
    point_at(100, 50);
    key(XK_Caps_Lock, true);
    key(XK_Caps_Lock, false);
    key(XK_Shift_L, true);
    key(XK_a, true);
    key(XK_a, false);
    key(XK_Shift_L, false);
    key(XK_Caps_Lock, true);
    key(XK_Caps_Lock, false);
    XSync(xg::glue.dpy, False);
    EXPECT_EQ(next(), (Event{0, 2401, 100, 400}));
    EXPECT_EQ(xg::glue.shift, ShiftMask | LockMask);
}

TEST_F(XgEvents, ControlAndButtonOneGiveModifiedButtonEvents) {
    open("=600x450+10+10");
    wait_exposed();
    point_at(20, 30);
    key(XK_Control_L, true);
    XTestFakeButtonEvent(xg::glue.dpy, 1, True, 0);
    XTestFakeButtonEvent(xg::glue.dpy, 1, False, 0);
    key(XK_Control_L, false);
    XSync(xg::glue.dpy, False);
    EXPECT_EQ(next(), (Event{2, 1025, 20, 420}));
    EXPECT_EQ(xg::glue.shift, ControlMask);
    // The release carries the pressed button in its state too: only the low bits count.
    EXPECT_EQ(next(), (Event{3, 1025, 20, 420}));
    EXPECT_EQ(xg::glue.shift, ControlMask);
}

TEST_F(XgEvents, ResizeIsReportedAndLaterDrawingFlipsAgainstTheNewHeight) {
    open_for_drawing("=600x450+10+10");
    XResizeWindow(xg::glue.dpy, xg::glue.xwindow, 800, 600);
    XSync(xg::glue.dpy, False);
    EXPECT_EQ(next(), (Event{4, 0, 800, 600}));
    EXPECT_EQ(xg::glue.window_width, 800);
    EXPECT_EQ(xg::glue.window_height, 600);
    // The newly exposed part of the window.
    EXPECT_EQ(next(), (Event{7, 0, 0, 0}));

    xg::xgsetclip(0, 0, 800, 600);
    xg::xgdrawl(0, 0, 10, 10);
    EXPECT_TRUE(lit(10, 590));
    EXPECT_FALSE(lit(10, 440));

    // A move is reported with the unchanged size.
    XMoveWindow(xg::glue.dpy, xg::glue.xwindow, 30, 40);
    XSync(xg::glue.dpy, False);
    EXPECT_EQ(next(), (Event{4, 0, 800, 600}));
}

TEST_F(XgEvents, ExposuresAndSkippedStructureEvents) {
    open("=300x200");
    wait_exposed();
    // Unmapping and mapping again gives UnmapNotify and MapNotify (skipped), then Expose.
    XUnmapWindow(xg::glue.dpy, xg::glue.xwindow);
    XMapWindow(xg::glue.dpy, xg::glue.xwindow);
    XSync(xg::glue.dpy, False);
    EXPECT_EQ(next(), (Event{7, 0, 0, 0}));
    // A copy whose source is all visible gives NoExpose: kind 5.
    XCopyArea(xg::glue.dpy, xg::glue.xwindow, xg::glue.xwindow, xg::glue.gc, 0, 0, 10, 10, 20, 20);
    XSync(xg::glue.dpy, False);
    EXPECT_EQ(next(), (Event{5, 0, 0, 0}));
    EXPECT_EQ(xg::xglength(), 0);
}

// ---- Key codes, from synthetic key presses on keys mapped for the test ----

struct KeyCase {
    KeySym ks;
    unsigned state;
    int val;  // -1: the key alone is skipped
};

constexpr unsigned S = ShiftMask, L = LockMask, C = ControlMask, A = Mod1Mask;

const std::vector<KeyCase> kKeyCases{
    {XK_a, 0, 97},
    {XK_a, S, 2113},
    {XK_a, L, 321},
    {XK_a, S | L, 2401},
    {XK_z, S, 2138},
    {XK_a, Mod2Mask | Mod4Mask | Button1Mask, 97},  // higher bits of the state are ignored
    {XK_1, 0, 49},
    {XK_1, S, 2081},
    {XK_minus, S, 2143},
    {XK_grave, S, 2174},
    {XK_bracketleft, S, 2171},
    {XK_comma, S, 2092},   // no translation
    {XK_period, S, 2094},  // no translation
    {XK_c, C, 1123},
    {XK_x, A, 632},
    {XK_Return, 0, 13},
    {XK_Return, S, 2061},
    {XK_BackSpace, 0, 8},
    {XK_Tab, 0, 9},
    {XK_Escape, 0, 155},
    {XK_Left, 0, 4305},
    {XK_Up, 0, 4306},
    {XK_Right, 0, 4307},
    {XK_Down, 0, 4308},
    {XK_Delete, 0, 4351},
    {XK_F1, 0, 4286},
    {XK_KP_0, 0, 4144},
    {XK_KP_9, 0, 4153},
    {XK_KP_0, S, 2048 + 4144},
    {XK_Control_R, 0, 4324},
    {XK_Meta_L, 0, 4327},
    {XK_Shift_Lock, 0, 4326},
    {XK_Shift_L, S, -1},
    {XK_Shift_R, 0, -1},
    {XK_Control_L, 0, -1},
    {XK_Caps_Lock, L, -1},
    {XK_Alt_L, 0, -1},
};

class XgKeys : public XgEvents {
protected:
    static constexpr int kFirst = 200;  // the keys the test maps its symbols to

    // Maps key codes kFirst.. to the symbols of CASES before the glue connects.
    void map_keys(const std::vector<KeyCase>& cases) {
        Display* d = other();
        ASSERT_NE(d, nullptr);
        std::vector<KeySym> syms;
        for (const KeyCase& c : cases) syms.push_back(c.ks);
        syms.push_back(XK_a);  // the marker key, last
        XChangeKeyboardMapping(d, kFirst, 1, syms.data(), static_cast<int>(syms.size()));
        XSync(d, False);
    }

    void check_keys(const std::vector<KeyCase>& cases) {
        map_keys(cases);
        open("=600x450+10+10");
        wait_exposed();
        const int H = 450;
        const KeyCode marker = static_cast<KeyCode>(kFirst + cases.size());
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const KeyCase& c = cases[k];
            SCOPED_TRACE(testing::Message() << "key " << XKeysymToString(c.ks) << " state " << c.state);
            ASSERT_EQ(XkbKeycodeToKeysym(xg::glue.dpy, static_cast<KeyCode>(kFirst + k), 0, 0), c.ks);
            send_key(static_cast<KeyCode>(kFirst + k), c.state, 5 + static_cast<int>(k), 7);
            // A marker after every key shows whether the key itself was skipped.
            send_key(marker, 0, 1, 1);
            XSync(xg::glue.dpy, False);
            if (c.val >= 0) {
                EXPECT_EQ(next(), (Event{0, c.val, 5 + static_cast<int>(k), H - 7}));
                EXPECT_EQ(xg::glue.shift, static_cast<int>(c.state & 0xF));
            }
            EXPECT_EQ(next(), (Event{0, 97, 1, H - 1}));
        }
    }
};

TEST_F(XgKeys, KeyCodesWithTheirModifiers) { check_keys(kKeyCases); }

TEST_F(XgKeys, NarvelReportsTheRightShiftKeyAlone) {
    narvel::install_profile();
    testing::internal::CaptureStderr();
    check_keys({{XK_Shift_R, 0, 4322}, {XK_Shift_L, 0, -1}, {XK_a, S, 2113}});
    testing::internal::GetCapturedStderr();
}

// ---- Exposure kinds ----

TEST_F(XgEvents, GraphicsExposureSwallowsTheWaitingExposures) {
    open("=300x200");
    wait_exposed();
    send_expose(GraphicsExpose, 0);
    send_expose(Expose, 3);
    send_expose(Expose, 2);
    send_expose(Expose, 7);
    XEvent button{};
    button.xbutton.type = ButtonPress;
    button.xbutton.button = 3;
    button.xbutton.x = 11;
    button.xbutton.y = 12;
    send(button);
    XSync(xg::glue.dpy, False);
    ASSERT_EQ(xg::xglength(), 5);
    // One event, with the count of the last exposure read.
    EXPECT_EQ(next(), (Event{5, 7, 0, 0}));
    EXPECT_EQ(xg::xglength(), 1);
    EXPECT_EQ(next(), (Event{2, 3, 11, 188}));

    // A GraphicsExpose alone gives its own count.
    send_expose(GraphicsExpose, 4);
    XSync(xg::glue.dpy, False);
    EXPECT_EQ(next(), (Event{5, 4, 0, 0}));
}

TEST_F(XgEvents, OtherEventsAreSkipped) {
    open("=300x200");
    wait_exposed();
    XEvent prop{};
    prop.type = PropertyNotify;
    send(prop);
    XEvent client{};
    client.type = ClientMessage;
    client.xclient.format = 32;
    send(client);
    XEvent release{};
    release.xbutton.type = ButtonRelease;
    release.xbutton.button = 2;
    release.xbutton.state = ShiftMask | Mod1Mask | Button2Mask;
    release.xbutton.x = 30;
    release.xbutton.y = 40;
    send(release);
    XSync(xg::glue.dpy, False);
    EXPECT_EQ(next(), (Event{3, 10 * 256 + 2, 30, 160}));
    EXPECT_EQ(xg::glue.shift, ShiftMask | Mod1Mask);
}

TEST_F(XgEvents, NarvelReportsEveryExposureAsKindFive) {
    narvel::install_profile();
    testing::internal::CaptureStderr();
    open("=300x200");
    testing::internal::GetCapturedStderr();
    wait_exposed();
    send_expose(Expose, 4);
    send_expose(Expose, 6);
    XSync(xg::glue.dpy, False);
    EXPECT_EQ(next(), (Event{5, 6, 0, 0}));
    EXPECT_EQ(xg::xglength(), 0);
}

// ---- Pointer, queue, flush and information ----

TEST_F(XgEvents, PointerPositionIsReadWithoutEvents) {
    open("=300x200");
    wait_exposed();
    XWarpPointer(xg::glue.dpy, None, xg::glue.xwindow, 0, 0, 0, 0, 40, 50);
    XSync(xg::glue.dpy, False);
    const int queued = xg::xglength();
    int x = -1, y = -1;
    xg::xgmouse(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 150);
    EXPECT_EQ(xg::xglength(), queued);
}

TEST_F(XgEvents, InfoReportsSizesAndEmptiesTheQueue) {
    open("=600x450+10+10");
    // The map and exposure events of the new window are still to come: xginfo reads and
    // drops them and returns without waiting for more.
    int x, y, mxcol, mxx, mxy;
    xg::xginfo(x, y, mxcol, mxx, mxy);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 450);
    EXPECT_EQ(mxcol, 256);
    EXPECT_EQ(mxx, 1280);
    EXPECT_EQ(mxy, 1024);
    EXPECT_EQ(xg::xglength(), 0);

    // A resize waiting in the queue: the sizes returned are those stored before, and the
    // glue follows the resize while emptying the queue.
    XResizeWindow(xg::glue.dpy, xg::glue.xwindow, 800, 600);
    xg::xginfo(x, y, mxcol, mxx, mxy);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 450);
    EXPECT_EQ(xg::glue.window_width, 800);
    EXPECT_EQ(xg::glue.window_height, 600);
    EXPECT_EQ(xg::xglength(), 0);
    xg::xginfo(x, y, mxcol, mxx, mxy);
    EXPECT_EQ(x, 800);
    EXPECT_EQ(y, 600);
}

// The callers' y is measured from the bottom: a clip rectangle in force stays where it was
// from the bottom when the window's height changes, whether the glue learns the new size from
// the resize event or from asking the server; a window opened again clips nothing.
TEST_F(XgEvents, AClipRectangleInForceFollowsTheWindowsHeight) {
    for (const bool from_event : {true, false}) {
        SCOPED_TRACE(from_event ? "event" : "round trip");
        open_for_drawing("=600x450+10+10");
        xg::xgsetclip(100, 50, 300, 200);
        XResizeWindow(xg::glue.dpy, xg::glue.xwindow, 800, 600);
        XSync(xg::glue.dpy, False);
        if (from_event) {
            EXPECT_EQ(next(), (Event{4, 0, 800, 600}));
        } else {
            int w = 0, h = 0;
            xg::xgwinsize(w, h);
            EXPECT_EQ(h, 600);
        }
        xg::xgsetcol(1);
        xg::xgdrfrect(0, 0, 800, 600);
        const int H = 600;
        EXPECT_TRUE(lit(150, H - 100));   // inside, 100 from the bottom
        EXPECT_TRUE(lit(299, H - 199));
        EXPECT_FALSE(lit(150, H - 210));  // above it
        EXPECT_FALSE(lit(150, H - 40));   // below it
        EXPECT_FALSE(lit(310, H - 100));  // right of it
        xg::xgclosw();
    }
    open_for_drawing("=600x450+10+10");
    xg::xgclosw();
    open("=300x200");
    wait_exposed();
    EXPECT_FALSE(xg::glue.clipped);
}

TEST_F(XgEvents, FlushSendsTheBufferedDrawing) {
    open_for_drawing("=200x150");
    Display* d = other();
    ASSERT_NE(d, nullptr);
    auto seen = [&] {
        XImage* im = XGetImage(d, xg::glue.xwindow, 50, 75, 1, 1, AllPlanes, ZPixmap);
        if (im == nullptr) return false;
        const bool red = XGetPixel(im, 0, 0) == xg::glue.colors[1].pixel;
        XDestroyImage(im);
        return red;
    };
    xg::xgdrawl(0, 75, 199, 75);
    // Still in the glue's buffer: the server has not drawn it.
    EXPECT_FALSE(seen());
    xg::xgflush();
    bool drawn = false;
    for (int i = 0; i < 200 && !drawn; ++i) {
        drawn = seen();
        if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(drawn);
}

}  // namespace
