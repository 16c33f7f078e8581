// The X11 glue's variables, and the helpers its routines share.
//
// This header includes Xlib, whose macros (Status, Bool, True, None, ...) clash with
// ordinary names: include it only in the glue's own files and its tests, after every other
// project header.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <string>
#include <string_view>

#include "graph_interf/report.hpp"
#include "graph_interf/xg.hpp"

namespace xg {

// Process-wide state of the glue (zero at start). A close keeps every value except the
// connection itself (dpy becomes null, so that no call uses a closed connection) and the
// loaded font's record (freed with the connection).
struct Glue {
    std::string ProgramName;      // first text of the open call, used in messages
    Display* dpy = nullptr;       // the open display
    int screen = 0;               // its default screen
    Window xwindow = 0;           // the window
    GC gc = nullptr;              // the one drawing context
    Colormap colormap = 0;        // the screen's default colour map
    std::array<XColor, kColors> colors{};  // colour table, indices 0..4099
    XFontStruct* font_info = nullptr;      // the font loaded last
    int window_width = 0;         // the size the glue believes the window has
    int window_height = 0;
    int textloc_x = 0;            // text position in window pixels (already flipped)
    int textloc_y = 0;
    int shift = 0;                // modifier bits (low 4 of the X state) of the last key or button event
    // The clip rectangle as the callers gave it (corners xl, yl, xu, yu, y from the bottom),
    // kept so that it stays at the same place from the bottom when the window's height changes.
    bool clipped = false;
    std::array<int, 4> clip{};
};
inline Glue glue;

// The window's size as the server reports it. Every y of the callers is measured from the
// bottom of the window, so a clip rectangle in force is set again for the new height.
void set_window_size(int width, int height);

// Writes the usage line on standard error and ends the run with status 1.
[[noreturn]] void usage();

// Fills HINTS from the geometry text GEOMETRY (null: none) and the defaults; a negative
// position is measured from the right or bottom of the screen.
void set_sizehints(XSizeHints* hints, int min_width, int min_height, int defwidth, int defheight, int defx,
                   int defy, const char* geometry);

}  // namespace xg
