// The plot helpers' services to the repaint of the menu window.
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltools/pltools.hpp"

namespace bostra {

void install_pltools_services() {
    auto& p = menu_window_services();
    p.mdrtit = mdrtit;
    p.legend = legend;
}

}  // namespace bostra
