// Whether a display can be reached before a window is asked for.
#include <X11/Xlib.h>

#include <string>

#include "graph_interf/xg_additions.hpp"

namespace xg {

bool display_reachable(std::string& name, const char* display_name) {
    const char* shown = XDisplayName(display_name);
    name = shown != nullptr ? shown : "";
    Display* dpy = XOpenDisplay(display_name);
    if (dpy == nullptr) return false;
    XCloseDisplay(dpy);
    return true;
}

}  // namespace xg
