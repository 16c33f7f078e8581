// wvtext: ends screen graphics after a key, a click or a change of the window.
#include "graph_interf/xg.hpp"
#include "narvel/graphics/grint.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

void wvtext() {
    if (wvscrn.IGRAF == 0) return;
    if (rastcom.MODE == kModeX11) {
        int mxx = 0, mxy = 0;
        xg::xginfo(wvscrn.NXSCR, wvscrn.NYSCR, wvscrn.IGRAF, mxx, mxy);
        rt::term_write(rt::fmt::free("Ev queue :", xg::xglength()));
        int type = 0, val = 0, x = 0, y = 0;
        while (xg::xglength() > 0) xg::xgnxtev(type, val, x, y);
        if (xg::xglength() > 0) rt::term_write(rt::fmt::free("EV!"));
        // Held here until a key, a button, an exposure or a resize of the window.
        xg::xgnxtev(type, val, x, y);
        while (xg::xglength() > 0) xg::xgnxtev(type, val, x, y);
        if (xg::xglength() > 0) rt::term_write(rt::fmt::free("Ev!"));
    }
    rt::term_write(rt::fmt::free("Graphics closed"));
    wvscrn.IGRAF = 0;
}

}  // namespace narvel
