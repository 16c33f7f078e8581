// xgwinsize: the window's size as the X server has it now.
#include "graph_interf/xg_additions.hpp"
#include "graph_interf/glue.hpp"

namespace xg {

void xgwinsize(int& width, int& height) {
    width = 0;
    height = 0;
    if (glue.dpy == nullptr) return;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned w = 0;
    unsigned h = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(glue.dpy, glue.xwindow, &root, &x, &y, &w, &h, &border, &depth) == 0) return;
    // The glue's y flip follows the size too, also when no event has told it yet.
    set_window_size(static_cast<int>(w), static_cast<int>(h));
    width = glue.window_width;
    height = glue.window_height;
}

}  // namespace xg
