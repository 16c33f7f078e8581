// cnst, cnsti, cnsti1d: the element library's tables (not built yet).
#include "bostra/elem/elem.hpp"
#include "runtime/units.hpp"

namespace bostra {

// The element library is not part of this build yet: its tables stay empty.
void cnst() { rt::term_write(" CNST: THE SHAPE-FUNCTION TABLES ARE NOT BUILT YET"); }
void cnsti() { rt::term_write(" CNSTI: THE CONSTRAINT-COEFFICIENT TABLES ARE NOT BUILT YET"); }
void cnsti1d() { rt::term_write(" CNSTI1D: THE QUADRATURE TABLES ARE NOT BUILT YET"); }

}  // namespace bostra
