// adapth_step: the h-adaptation of the flow mesh (not built yet).
#include "bostra/usertg1/flow_post.hpp"
#include "runtime/stop.hpp"

namespace bostra {

void adapth_step(rt::fmat<double>, rt::fmat<double>, const AdapthDialogue&) {
    rt::fail_run(" ADAPTH: THE ADAPTATION STEP IS NOT BUILT YET");
}

}  // namespace bostra
