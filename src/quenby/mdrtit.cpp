// mdrtit: the title block of a plot (quenby's: without the user stamp).
#include "bostra/independ/plot.hpp"
#include "bostra/pltools/pltools.hpp"

namespace bostra {

void mdrtit() { colormap(title_block()); }

}  // namespace bostra
