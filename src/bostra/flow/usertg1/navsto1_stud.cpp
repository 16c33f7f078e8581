// navsto1_stud: bostra's driver of the flow run.
#include "bostra/flow/usertg1/flow_driver.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"

namespace bostra {

void navsto1_stud(rt::fmat<double> UOLD, rt::fmat<double> UNEW) { run_flow_dialogue(UOLD, UNEW, flow_dialogue_stud()); }

}  // namespace bostra
