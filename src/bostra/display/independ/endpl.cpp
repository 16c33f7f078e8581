// endpl: the end of a plot (bostra's: the window stays open until the end of the run).
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/device.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/laser/laser.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

void endpl() {
    endlsr();
    if (claser.IDEV(1) != 1) return;
    // The picture is sent to the screen before the program waits for its next command.
    device::dflush();
    if (cmode.MODE == 0) rt::term_write(rt::fmt::free("endpl: do not close window"));
}

}  // namespace bostra
