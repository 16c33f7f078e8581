#include "narvel/elements/elements.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Not built yet: reads nothing from "files/input".
void physin() { rt::term_write(" physin: THE MATERIAL DATA INPUT IS NOT BUILT YET"); }

}  // namespace narvel
