// wvclps: ends the PostScript page and closes its file.
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/psgr.hpp"
#include "runtime/units.hpp"

namespace narvel {

void wvclps() {
    wvglob1.NPOST = 0;
    wvglob1.IPOST.fill(0);
    if (wvpost1.IUNIT == 0) return;
    flushps();
    auto& units = rt::units();
    units.write_line(wvpost1.IUNIT, " stroke showpage");
    units.write_line(wvpost1.IUNIT, "");
    units.close(wvpost1.IUNIT);
    rt::term_write(" PostScript file closed");
    wvpost1.IUNIT = 0;
}

}  // namespace narvel
