// dump: SAVE and RECOVER (not built yet).
#include "bostra/restart/restart.hpp"
#include "runtime/units.hpp"

namespace bostra {

// SAVE and RECOVER are not part of this build yet.
void dump() { rt::term_write(" STORAGE: SAVE AND RECOVER ARE NOT BUILT YET"); }

}  // namespace bostra
