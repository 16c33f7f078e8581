// meshdisp: the display of the mesh (not built yet).
#include "narvel/graphics/graphics.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Not built yet.
void meshdisp() { rt::term_write(" meshdisp: THE MESH DISPLAY IS NOT BUILT YET"); }

}  // namespace narvel
