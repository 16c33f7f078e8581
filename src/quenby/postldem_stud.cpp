// postldem_stud: quenby's post-processing menu of the flow run, its listing ending with ADAPTH
// (END is accepted all the same).
#include "bostra/flow/usertg1/flow_post.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"

namespace bostra {

void postldem_stud(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int& IADAPT) {
    postldem_menu(UOLD, UNEW, IADAPT, PostldemDialogue{.list_end = false});
}

}  // namespace bostra
