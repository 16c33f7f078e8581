// install_constrained_services: infnick and melmcon in the services the solve driver calls.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/constrn2.hpp"

namespace bostra {

void install_constrained_services() {
    auto& s = dbase_services();
    s.infnick = infnick;
    s.melmcon = melmcon;
}

}  // namespace bostra
