// install_dbase_services: the data base's routines in the services the solve driver calls.
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"

namespace bostra {

void install_dbase_services() { dbase_services().nelcon = nelcon; }

}  // namespace bostra
