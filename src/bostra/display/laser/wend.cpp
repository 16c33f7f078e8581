// wend, endlsr: the end of the PostScript page and of its file.
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/laser/laser.hpp"
#include "runtime/units.hpp"

namespace bostra {

void wend() {
    wflush();
    wrecord(" stroke showpage");
    wplotinf.IW11 = 0;
}

void endlsr() {
    if (claser.IDEV(2) != 1) return;
    wend();
    rt::units().close(kLaserUnit);
    claser.IDEV(2) = 0;
}

}  // namespace bostra
