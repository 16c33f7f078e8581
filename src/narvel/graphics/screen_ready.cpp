// screen_ready: whether a picture has a screen to go to, before it starts.
#include <string>

#include "graph_interf/xg_additions.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/points.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

bool screen_ready() {
    if (rastcom.MODE == kModeX11 || rastcom.MODE == kModeRaster || points::marker_exists("T4014")) return true;
    std::string name;
    if (xg::display_reachable(name)) return true;
    rt::term_write(name.empty() ? " NO DISPLAY: DISPLAY IS NOT SET, THE PICTURE CANNOT BE DRAWN"
                                : " NO DISPLAY: UNABLE TO OPEN DISPLAY '" + name + "', THE PICTURE CANNOT BE DRAWN");
    rt::term_write(" SET DISPLAY TO AN X DISPLAY, OR CREATE AN EMPTY FILE T4014 TO DRAW TO POSTSCRIPT FILES ONLY");
    // The picture asked for was not drawn: the run goes on, and ends with status 1.
    rt::note_failure();
    return false;
}

}  // namespace narvel
