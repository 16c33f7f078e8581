// navsto1: the older driver of the flow run, with the older menu and adaptation step.
#include "bostra/iterative/submesh/flow_services.hpp"
#include "bostra/flow/usertg1/flow_driver.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"

namespace bostra {

namespace {

int navsto1_menu(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    flow_services().postldem(UOLD, UNEW);
    return 0;
}

void navsto1_adapt(rt::fmat<double> UOLD, rt::fmat<double> UNEW) { flow_services().adapth(UOLD, UNEW); }

}  // namespace

void navsto1(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    FlowDialogue d;
    d.menu = navsto1_menu;
    d.adapt = navsto1_adapt;
    d.store = {"STORE NEW MESH: IST=(1/0)", "IST"};
    d.store_after_adaptb = d.store;
    d.older = true;
    run_flow_dialogue(UOLD, UNEW, d);
}

}  // namespace bostra
