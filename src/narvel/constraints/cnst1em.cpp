// cnst1em, cnst2em: father-to-son transfer coefficients of the Maxwell degrees of freedom (not built yet).
#include "narvel/constraints/constraints.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Not built yet.
void cnst1em() { rt::term_write(" cnst1em: THE TRANSFER TABLES OF BROKEN TRIANGLES ARE NOT BUILT YET"); }
void cnst2em() { rt::term_write(" cnst2em: THE TRANSFER TABLES OF BROKEN QUADRILATERALS ARE NOT BUILT YET"); }

}  // namespace narvel
