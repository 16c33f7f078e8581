// infeldat: the data of the infinite elements (not built yet).
#include "narvel/infinite/infinite.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Not built yet: builds no ring and asks nothing.
void infeldat() { rt::term_write(" infeldat: THE INFINITE ELEMENTS ARE NOT BUILT YET"); }

}  // namespace narvel
