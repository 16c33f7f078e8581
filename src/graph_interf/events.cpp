// Event input: xgnxtev, xg_get_next_event, xgmouse, xglength, xgflush, xginfo.
#include <X11/keysym.h>

#include <array>

#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "graph_interf/glue.hpp"

namespace xg {

namespace {

// The modifier code of an X state: 8 Shift + 4 Control + 2 Mod1 + 1 Lock.
int modifier_code(unsigned state) {
    return ((state & ShiftMask) ? 8 : 0) + ((state & ControlMask) ? 4 : 0) + ((state & Mod1Mask) ? 2 : 0) +
           ((state & LockMask) ? 1 : 0);
}

// The character a shifted key gives, by the low byte of its symbol (0: no translation).
KeySym shifted(KeySym ks) {
    static constexpr std::array<std::array<char, 2>, 20> table{{
        {'\'', '"'}, {'-', '_'}, {'/', '?'}, {'0', ')'}, {'1', '!'}, {'2', '@'}, {'3', '#'},
        {'4', '$'},  {'5', '%'}, {'6', '^'}, {'7', '&'}, {'8', '*'}, {'9', '('}, {';', ':'},
        {'<', '>'},  {'=', '+'}, {'[', '{'}, {'\\', '|'}, {']', '}'}, {'`', '~'},
    }};
    const KeySym low = ks & 0xFF;
    for (const auto& row : table)
        if (low == static_cast<KeySym>(row[0])) return static_cast<KeySym>(row[1]);
    return 0;
}

// The key code of a key press; false for a modifier key pressed alone.
bool key_code(XKeyEvent& ev, int& ev_val) {
    KeySym ks = XLookupKeysym(&ev, 0);
    glue.shift = static_cast<int>(ev.state & 0xF);
    if (ks == XK_Shift_L || ks == XK_Control_L || ks == XK_Caps_Lock || ks == XK_Alt_L) return false;
    if (ks == XK_Shift_R && !rt::profile().window.right_shift_alone) return false;

    const bool shift_down = (ev.state & ShiftMask) != 0;
    const bool lock_down = (ev.state & LockMask) != 0;
    if (ks >= XK_a && ks <= XK_z && shift_down != lock_down) ks = ks - XK_a + XK_A;
    if (shift_down) {
        if (const KeySym s = shifted(ks); s != 0) ks = s;
    }

    ev_val = modifier_code(ev.state) * 256 + static_cast<int>(ks & 0x10FF);
    if (ks > 255) ev_val |= 128;
    const KeySym low8 = ks & 0xFF;
    if (low8 >= 1 && low8 <= 31) ev_val &= ~4096;
    const KeySym low7 = ks & 0x7F;
    if ((low7 >= 1 && low7 <= 13) || (low7 >= 44 && low7 <= 46) || (low7 >= 48 && low7 <= 57)) ev_val &= ~128;
    return true;
}

// Reports a graphics exposure: every Expose event waiting in the queue is removed first,
// and the count is that of the last event read (0 for a NoExpose read alone).
void graphics_exposure(XEvent& ev, int& ev_type, int& ev_val, int& ev_x, int& ev_y) {
    while (XCheckTypedEvent(glue.dpy, Expose, &ev)) {
    }
    ev_type = kGraphicsExpose;
    switch (ev.type) {
        case Expose: ev_val = ev.xexpose.count; break;
        case GraphicsExpose: ev_val = ev.xgraphicsexpose.count; break;
        default: ev_val = 0; break;
    }
    ev_x = 0;
    ev_y = 0;
}

// Turns one X event into the four integers; false for an event that is skipped.
bool translate(XEvent& ev, int& ev_type, int& ev_val, int& ev_x, int& ev_y) {
    switch (ev.type) {
        case KeyPress:
            if (!key_code(ev.xkey, ev_val)) return false;
            ev_type = kKeyPress;
            ev_x = ev.xkey.x;
            ev_y = glue.window_height - ev.xkey.y;
            return true;
        case ButtonPress:
        case ButtonRelease:
            glue.shift = static_cast<int>(ev.xbutton.state & 0xF);
            ev_type = ev.type == ButtonPress ? kButtonPress : kButtonRelease;
            ev_val = modifier_code(ev.xbutton.state) * 256 + static_cast<int>(ev.xbutton.button);
            ev_x = ev.xbutton.x;
            ev_y = glue.window_height - ev.xbutton.y;
            return true;
        case ConfigureNotify:
            ev_type = kConfigure;
            ev_val = 0;
            set_window_size(ev.xconfigure.width, ev.xconfigure.height);
            ev_x = glue.window_width;
            ev_y = glue.window_height;
            return true;
        case Expose:
            if (rt::profile().window.expose_as_graphics) {
                graphics_exposure(ev, ev_type, ev_val, ev_x, ev_y);
            } else {
                ev_type = kExpose;
                ev_val = ev_x = ev_y = 0;
            }
            return true;
        case GraphicsExpose:
        case NoExpose: graphics_exposure(ev, ev_type, ev_val, ev_x, ev_y); return true;
        default: return false;
    }
}

}  // namespace

void xgnxtev(int& ev_type, int& ev_val, int& ev_x, int& ev_y) { xg_get_next_event(ev_type, ev_val, ev_x, ev_y); }

void xg_get_next_event(int& ev_type, int& ev_val, int& ev_x, int& ev_y) {
    // Waiting for an event of a window that is not open would never end.
    if (glue.dpy == nullptr) rt::fail_run("xgnxtev: no X window is open");
    XEvent ev;
    do {
        XNextEvent(glue.dpy, &ev);
    } while (!translate(ev, ev_type, ev_val, ev_x, ev_y));
}

void xgmouse(int& x, int& y) {
    x = 0;
    y = 0;
    if (glue.dpy == nullptr) return;
    Window root = 0;
    Window child = 0;
    int root_x = 0;
    int root_y = 0;
    int win_x = 0;
    int win_y = 0;
    unsigned mask = 0;
    if (XQueryPointer(glue.dpy, glue.xwindow, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask)) {
        x = win_x;
        y = glue.window_height - win_y;
    }
}

int xglength() { return glue.dpy == nullptr ? 0 : XQLength(glue.dpy); }

void xgflush() {
    if (glue.dpy != nullptr) XFlush(glue.dpy);
}

void xginfo(int& x, int& y, int& mxcol, int& mxx, int& mxy) {
    x = glue.window_width;
    y = glue.window_height;
    mxcol = mxx = mxy = 0;
    if (glue.dpy == nullptr) return;
    mxcol = DefaultVisual(glue.dpy, glue.screen)->map_entries;
    mxx = DisplayWidth(glue.dpy, glue.screen);
    mxy = DisplayHeight(glue.dpy, glue.screen);
    XSync(glue.dpy, False);
    XEvent ev;
    int ev_type = 0;
    int ev_val = 0;
    int ev_x = 0;
    int ev_y = 0;
    while (XQLength(glue.dpy) > 0) {
        XNextEvent(glue.dpy, &ev);
        translate(ev, ev_type, ev_val, ev_x, ev_y);
    }
}

}  // namespace xg
