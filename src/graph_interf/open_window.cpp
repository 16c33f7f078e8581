// Opening the window: xgopw, xg_open_window, usage, set_sizehints.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "graph_interf/glue.hpp"

namespace xg {

namespace {

// Opens the X connection and creates the single window that the other drawing and event routines
// use through the shared `glue` state. Fixed-length caller texts become a C-style argument vector,
// which is parsed for a display and a geometry; the geometry then becomes size hints, and these
// shape the window. The order matters: the program name is stored before anything can fail,
// because the messages use it, and the display and screen are set before the hints are computed,
// because negative positions need the screen's size.
constexpr int kArgTexts = 6;

// The largest window side the glue asks for: X sizes and the glue's rectangles are 16-bit.
constexpr unsigned kMaxSide = 32767;

// A fixed-length text field as a C string: the last position of the field holds the
// terminating zero; with TRIM, trailing blanks (and zeros) from the third character on go too.
std::string field_text(std::string_view field, bool trim) {
    std::string t(field);
    if (t.empty()) return t;
    t.back() = '\0';
    if (trim) {
        // Scans back to the last character that is neither blank nor zero and cuts just after it:
        // an 8-character field "host:0  " ends at index 5, so index 6 becomes zero and "host:0" is
        // returned.
        for (std::size_t i = t.size() - 1; i >= 2; --i) {
            if (t[i] != ' ' && t[i] != '\0') {
                if (i + 1 < t.size()) t[i + 1] = '\0';
                break;
            }
        }
    }
    return std::string(t.c_str());
}

}  // namespace

void xgopw(const int& narg, std::string_view SD0, std::string_view SD1, std::string_view SD2,
           std::string_view SD3, std::string_view SD4, std::string_view SD5) {
    const std::array<std::string_view, kArgTexts> fields{SD0, SD1, SD2, SD3, SD4, SD5};
    // There are six texts and the first one is the program's name.
    const int argc = std::clamp(narg, 1, kArgTexts);
    // These strings own the characters that argv points into, so they must stay unmoved until
    // xg_open_window returns.
    std::array<std::string, kArgTexts> texts;
    std::vector<char*> argv;
    for (int k = 0; k < kArgTexts; ++k) {
        texts[k] = field_text(fields[k], k < narg);
        argv.push_back(texts[k].data());
    }
    argv.push_back(nullptr);
    flush_stdout();
    xg_open_window(argc, argv.data());
}

void usage() {
    rt::fail_run("usage:  " + glue.ProgramName + " [-display host:dpy] [-geometry geom]", rt::kStdErr);
}

void set_sizehints(XSizeHints* hints, int min_width, int min_height, int defwidth, int defheight, int defx,
                   int defy, const char* geometry) {
    int geom_result = NoValue;
    hints->min_width = min_width;
    hints->min_height = min_height;
    hints->width = min_width;
    hints->height = min_height;
    hints->flags = PMinSize;
    hints->x = 0;
    hints->y = 0;
    if (geometry != nullptr) {
        unsigned width = 0;
        unsigned height = 0;
        geom_result = XParseGeometry(geometry, &hints->x, &hints->y, &width, &height);
        // A size counts only when both width and height are given. With a minimum of 10, a width
        // of 5 becomes 10 and 40000 becomes 32767.
        if ((geom_result & WidthValue) && (geom_result & HeightValue)) {
            hints->width = static_cast<int>(std::clamp(width, static_cast<unsigned>(min_width), kMaxSide));
            hints->height = static_cast<int>(std::clamp(height, static_cast<unsigned>(min_height), kMaxSide));
            hints->flags |= USSize;
        }
        if ((geom_result & XValue) && (geom_result & YValue)) hints->flags |= USPosition;
    }
    if (!(hints->flags & USSize)) {
        hints->width = defwidth;
        hints->height = defheight;
        hints->flags |= PSize;
    }
    if (!(hints->flags & USPosition)) {
        hints->x = defx;
        hints->y = defy;
        hints->flags |= PPosition;
    }
    // Needs the final width, so it follows the defaults. For "800x600-20+30" on a screen 1920
    // wide, x goes from -20 to 1920 - 800 - 20 = 1100.
    if (geom_result & XNegative) hints->x += DisplayWidth(glue.dpy, glue.screen) - hints->width;
    if (geom_result & YNegative) hints->y += DisplayHeight(glue.dpy, glue.screen) - hints->height;
}

void xg_open_window(int argc, char** argv) {
    glue.ProgramName = (argc > 0 && argv[0] != nullptr) ? argv[0] : "";
    const char* display_name = nullptr;
    const char* geometry = nullptr;
    // A recognised flag takes the next text as its value and continues; whatever else reaches the
    // bottom of the loop, an empty text included, ends the run through usage.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-') {
            // Only the first two characters count: -d, -display and -dpy all name the display.
            switch (arg[1]) {
                case 'd':
                    if (++i >= argc) usage();
                    display_name = argv[i];
                    continue;
                case 'g':
                    if (++i >= argc) usage();
                    geometry = argv[i];
                    continue;
                default: break;
            }
        }
        usage();
    }

    if (rt::profile().window.announce_display)
        write_stderr(glue.ProgramName + ": Opening display '" + XDisplayName(display_name) + "'");
    // With no -d text the name is null, and Xlib then takes the display from the DISPLAY
    // environment variable.
    glue.dpy = XOpenDisplay(display_name);
    if (glue.dpy == nullptr)
        rt::fail_run(glue.ProgramName + ":  unable to open display '" + XDisplayName(display_name) + "'", rt::kStdErr);
    Display* dpy = glue.dpy;
    glue.screen = DefaultScreen(dpy);

    XSizeHints hints{};
    set_sizehints(&hints, 10, 10, 1000, 750, 10, 10, geometry);
    // The announced minimum; the flags stay as set above.
    hints.min_width = 100;
    hints.min_height = 100;
    // Callers' y values are flipped with this height, so it must be set before any drawing; later
    // ConfigureNotify events update it through set_window_size.
    glue.window_width = hints.width;
    glue.window_height = hints.height;
    // The new window's drawing context clips nothing.
    glue.clipped = false;

    glue.xwindow = XCreateSimpleWindow(dpy, RootWindow(dpy, glue.screen), hints.x, hints.y,
                                       static_cast<unsigned>(hints.width), static_cast<unsigned>(hints.height),
                                       2, BlackPixel(dpy, glue.screen), WhitePixel(dpy, glue.screen));
    const std::string_view titled = rt::profile().window.title;
    const std::string title = titled.empty() ? glue.ProgramName : std::string(titled);
    XSetStandardProperties(dpy, glue.xwindow, title.c_str(), nullptr, None, argv, argc, &hints);
    // Events are selected before the window is mapped, otherwise the first Expose could be missed.
    // StructureNotifyMask brings the ConfigureNotify events that keep the stored size current.
    XSelectInput(dpy, glue.xwindow,
                 KeyPressMask | ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask);
    XMapWindow(dpy, glue.xwindow);

    XGCValues values{};
    values.function = GXcopy;
    values.foreground = BlackPixel(dpy, glue.screen);
    values.background = WhitePixel(dpy, glue.screen);
    values.fill_style = FillSolid;
    // Fields outside the mask keep X's defaults, among them graphics exposures switched on, which
    // is how GraphicsExpose and NoExpose events can reach the event loop.
    glue.gc = XCreateGC(dpy, glue.xwindow, GCFunction | GCForeground | GCBackground | GCFillStyle, &values);
    glue.colormap = DefaultColormap(dpy, glue.screen);
}

}  // namespace xg
