// mdrtit: the title block of a plot (bostra's: with the user stamp).
#include "bostra/independ/plot.hpp"
#include "bostra/pltools/pltools.hpp"
#include "bostra/window/window.hpp"

namespace bostra {

void mdrtit() {
    const int map = title_block();
    identify();
    colormap(map);
}

}  // namespace bostra
