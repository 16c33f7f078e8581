// mdrtit: the title block of a plot (bostra's: with the user stamp).
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "bostra/display/window/window.hpp"

namespace bostra {

void mdrtit() {
    const int map = title_block();
    identify();
    colormap(map);
}

}  // namespace bostra
