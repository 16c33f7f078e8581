// Closing the window: xgclosw, xg_close_window.
#include "graph_interf/glue.hpp"

namespace xg {

void xgclosw() { xg_close_window(); }

void xg_close_window() {
    if (glue.dpy == nullptr) return;
    XCloseDisplay(glue.dpy);
    // The other variables keep their values; the closed connection is forgotten so that
    // no later call can use it.
    glue.dpy = nullptr;
}

}  // namespace xg
