// mapc3d: the perspective view of the solution (not built yet).
#include "narvel/graphics/graphics.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Not built yet.
void mapc3d() { rt::term_write(" mapc3d: THE PERSPECTIVE VIEW OF THE SOLUTION IS NOT BUILT YET"); }

}  // namespace narvel
