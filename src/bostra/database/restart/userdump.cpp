// userdout, userdin: the user data of every dump, TIME and DT of the flow solver.
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/restart/restart.hpp"

namespace bostra {

void userdout() {
    wrbuf(2, 0, ctime_.TIME);
    wrbuf(2, 0, ctime_.DT);
}

void userdin() {
    int unused = 0;
    rebuf(2, unused, ctime_.TIME);
    rebuf(2, unused, ctime_.DT);
}

}  // namespace bostra
