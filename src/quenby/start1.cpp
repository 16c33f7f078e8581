// start1: the start of a plot (quenby's: in COMMAND mode every plot typed at the terminal opens
// a window of its own, which its endpl closes; without a display the plot goes to its
// PostScript file only).
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/plot.hpp"

namespace bostra {

void start1() {
    plot_devices();
    if (cmode.MODE == 0 && claser.IDEV(1) == 1 && screen_ready()) opwind();
    take_window_size();
    setscale();
}

}  // namespace bostra
