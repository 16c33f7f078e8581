// xmousepos: the position of the next mouse-button press in the window.
#include "runtime/stop.hpp"
#include "graph_interf/xg_additions.hpp"
#include "graph_interf/glue.hpp"

namespace xg {

void xmousepos(int& imx, int& imy) {
    // Waiting for a press in a window that is not open would never end.
    if (glue.dpy == nullptr) rt::fail_run("xmousepos: no X window is open");
    // Presses the server has already sent are queued after this round trip; they are dropped.
    XSync(glue.dpy, False);
    XEvent ev;
    while (XCheckWindowEvent(glue.dpy, glue.xwindow, ButtonPressMask, &ev)) {
    }
    XWindowEvent(glue.dpy, glue.xwindow, ButtonPressMask, &ev);
    imx = ev.xbutton.x;
    imy = glue.window_height - ev.xbutton.y;
}

}  // namespace xg
