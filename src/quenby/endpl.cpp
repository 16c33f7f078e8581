// endpl: the end of a plot (quenby's: in COMMAND mode the plot's window is closed after one
// key press or click in it).
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/laser/laser.hpp"

namespace bostra {

void endpl() {
    endlsr();
    // closew flushes the picture, waits for the key or click and closes the window; the
    // main routine's closew at the end of the run then finds no window open.
    if (claser.IDEV(1) == 1 && cmode.MODE == 0) closew();
}

}  // namespace bostra
