// adapth_stud: bostra's h-adaptation step of the flow run, its display questions answered by
// a bare number.
#include "bostra/flow/usertg1/flow_post.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "ffld/readers.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

int adapth_stud_answer() {
    int IANS = 0;
    ffld::readi0(IANS);
    return IANS;
}

}  // namespace

void adapth_stud(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    adapth_step(UOLD, UNEW,
                AdapthDialogue{.errors_prompt = "DISPLAY ERRORS ? 0/1",
                               .lists_prompt = "DISPLAY ELEMENTS TO BE RE-UNREFINED ? 0/1",
                               .answer = adapth_stud_answer});
    int IADAPT = 0;
    postldem_stud(UOLD, UNEW, IADAPT);
}

}  // namespace bostra
