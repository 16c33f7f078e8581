// dbase_error: the error report and stop shared by the data-base routines.
#include "bostra/database/dbase21/dbase21.hpp"
#include "ffld/messages.hpp"

namespace bostra {

void dbase_error(std::string_view NAME, std::string_view MESSAGE) {
    ffld::errcomc.MESSAGE = MESSAGE;
    ffld::errout(1, NAME);
    ffld::sstop(0, NAME);
}

}  // namespace bostra
