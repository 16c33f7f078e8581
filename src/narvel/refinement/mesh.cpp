// mesh: the refinement menu of the keyword loop (not built yet).
#include "narvel/refinement/refinement.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Not built yet: returns to the keyword loop at once.
void mesh() { rt::term_write(" mesh: THE REFINEMENT MENU IS NOT BUILT YET"); }

}  // namespace narvel
