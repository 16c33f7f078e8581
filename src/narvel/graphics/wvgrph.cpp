// wvgrph: sets up the screen device (the X window, or the raster).
#include <string>

#include "graph_interf/xg.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/points.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Reads and drops every event already queued for the window.
void drop_queued_events() {
    int type = 0, val = 0, x = 0, y = 0;
    while (xg::xglength() > 0) xg::xgnxtev(type, val, x, y);
}

void screen_size() {
    int mxx = 0, mxy = 0;
    xg::xginfo(wvscrn.NXSCR, wvscrn.NYSCR, wvscrn.IGRAF, mxx, mxy);
}

}  // namespace

void wvgrph() {
    if (rastcom.MODE == kModeX11) {
        // The window of an earlier picture: forget its input and clear it.
        drop_queued_events();
        if (xg::xglength() > 0) rt::term_write(rt::fmt::free("Events !!"));
        screen_size();
        xg::xgsetcol(0);
        xg::xgclear();
        return;
    }
    // The marker is looked for at every first screen window that has no X window yet.
    if (points::marker_exists("T4014")) {
        rastcom.MODE = kModeRaster;
        wvscrn.NXSCR = kRasterWidth;
        wvscrn.NYSCR = kRasterHeight;
        wvscrn.IGRAF = 1;
        return;
    }
    const std::string name = rt::fpad("Trevan", 80);
    const std::string geometry_option = rt::fpad("-geometry", 80);
    const std::string geometry =
        rt::fpad("=" + std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight), 80);
    const std::string unused = rt::fpad("", 80);
    xg::xgopw(3, name, geometry_option, geometry, unused, unused, unused);
    // The first event of the new window (its exposure), then whatever came with it.
    int type = 0, val = 0, x = 0, y = 0;
    xg::xgnxtev(type, val, x, y);
    drop_queued_events();
    if (xg::xglength() > 0) rt::term_write(rt::fmt::free(" EVENTS !"));
    screen_size();
    initcm();
    rastcom.MODE = kModeX11;
}

}  // namespace narvel
