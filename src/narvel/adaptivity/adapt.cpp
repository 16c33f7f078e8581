// adapt: the adaptive step of the keyword loop (not built yet).
#include "narvel/adaptivity/adaptivity.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Not built yet.
void adapt() { rt::term_write(" adapt: THE ADAPTIVE STEP IS NOT BUILT YET"); }

}  // namespace narvel
