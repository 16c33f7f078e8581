// navsto1_stud: quenby's driver of the flow run: its store questions are answered with the
// field IWS=, and the stop for an adaptation chosen after a block is worded its own way.
#include "bostra/flow/usertg1/flow_driver.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"

namespace bostra {

void navsto1_stud(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    FlowDialogue d = flow_dialogue_stud();
    d.store = {"STORE NEW MESH: IWS=(0/1)", "IWS"};
    d.store_after_initial = d.store;
    d.adapt_stop1 = "STOP. For adaptivity you must restart program.";
    d.adapt_stop2 = "Use then:  deck_r  (instead deck).";
    run_flow_dialogue(UOLD, UNEW, d);
}

}  // namespace bostra
