// install_dbase_services: the data base's routines in the services the solve driver calls.
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/dbase21/dbase21.hpp"

namespace bostra {

void install_dbase_services() { dbase_services().nelcon = nelcon; }

}  // namespace bostra
