// install_elem_services: the element library's entries of the constrained element and of the
// node routines.
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/flow/elem/elem.hpp"

namespace bostra {

void install_elem_services() {
    auto& s = elem_services();
    s.melem = melem;
    s.bcelem = bcelem;
    s.user1 = user1;
    s.user2 = user2;
    s.user3 = user3;
    s.user4 = user4;
    s.user5 = user5;
    s.user7 = user7;
}

}  // namespace bostra
