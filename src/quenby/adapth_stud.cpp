// adapth_stud: quenby's h-adaptation step of the flow run, its display questions answered with
// the field IWS=.
#include "bostra/flow/usertg1/flow_post.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "bostra/flow/usertg1/flow_questions.hpp"

namespace bostra {

namespace {

int adapth_stud_iws(std::string_view) {
    int IWS = 0;
    ask_flow("IWS", IWS);
    return IWS;
}

}  // namespace

void adapth_stud(rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    adapth_step(UOLD, UNEW,
                AdapthDialogue{.errors_prompt = "DISPLAY ERRORS ? (IWS = 0/1)",
                               .lists_prompt = "DISPLAY ELEMENTS TO BE RE-UNREFINED ? (IWS = 0/1)",
                               .answer = adapth_stud_iws});
    int IADAPT = 0;
    postldem_stud(UOLD, UNEW, IADAPT);
}

}  // namespace bostra
