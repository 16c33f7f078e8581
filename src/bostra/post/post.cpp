// post: the post-processing module (not built yet).
#include "bostra/post/post.hpp"
#include "runtime/units.hpp"

namespace bostra {

// Post-processing is not part of this build yet.
void post(rt::fmat<double> /*UOLD*/, rt::fmat<double> /*UNEW*/) { rt::term_write(" POST: POST-PROCESSING IS NOT BUILT YET"); }

}  // namespace bostra
