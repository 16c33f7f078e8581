// postldem: the post-processing menu of pictures (not built yet).
#include "narvel/graphics/graphics.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Not built yet.
void postldem() { rt::term_write(" postldem: THE POST-PROCESSING MENU IS NOT BUILT YET"); }

}  // namespace narvel
