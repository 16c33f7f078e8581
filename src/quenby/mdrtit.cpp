// mdrtit: the title block of a plot (quenby's: without the user stamp).
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltools/pltools.hpp"

namespace bostra {

void mdrtit() { colormap(title_block()); }

}  // namespace bostra
