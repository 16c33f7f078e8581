// start1: the start of a plot (bostra's: the window, once opened, stays open for the run;
// without a display the plot goes to its PostScript file only).
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/plot.hpp"

namespace bostra {

void start1() {
    plot_devices();
    if (cmode.MODE == 0 && claser.IDEV(1) == 1 && cstart1.IOPENED != 100 && screen_ready()) {
        opwind();
        cstart1.IOPENED = 100;
    }
    take_window_size();
    setscale();
}

}  // namespace bostra
