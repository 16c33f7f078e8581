// mapcnc: the contour map of the solution (not built yet).
#include "narvel/graphics/graphics.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Not built yet.
void mapcnc() { rt::term_write(" mapcnc: THE CONTOUR MAP OF THE SOLUTION IS NOT BUILT YET"); }

}  // namespace narvel
