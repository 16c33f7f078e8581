// Closing the window: xgclosw, xg_close_window.
#include "graph_interf/glue.hpp"

namespace xg {

void xgclosw() { xg_close_window(); }

void xg_close_window() {
    if (glue.dpy == nullptr) return;
    // The loaded font's record belongs to the connection: freed with it.
    if (glue.font_info != nullptr) XFreeFont(glue.dpy, glue.font_info);
    glue.font_info = nullptr;
    // So is the drawing context's: the connection's close does not free its client side.
    if (glue.gc != nullptr) XFreeGC(glue.dpy, glue.gc);
    glue.gc = nullptr;
    XCloseDisplay(glue.dpy);
    // The other variables keep their values; the closed connection is forgotten so that
    // no later call can use it.
    glue.dpy = nullptr;
}

}  // namespace xg
