// solve1: the assembly and solve of the Maxwell system (not built yet).
#include "narvel/constraints/constraints.hpp"
#include "runtime/units.hpp"

namespace narvel {

// Not built yet.
void solve1() { rt::term_write(" solve1: THE SOLVE DRIVER IS NOT BUILT YET"); }

}  // namespace narvel
