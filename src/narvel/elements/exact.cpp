// exact: the exact-solution hook of the scalar plot routines; there is none in this program.
#include "ffld/messages.hpp"
#include "narvel/elements/elements.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace narvel {

void exact(rt::fvec<const double> /*X*/, double& /*VALUE*/) {
    rt::term_write(rt::fmt::free("EXACT - DUMMY ROUTINE..."));
    ffld::pause_();
}

}  // namespace narvel
