// nelbac: a placeholder that stops the run.
#include "bostra/database/dbutil2/dbutil2.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

void nelbac(int /*NEL*/) {
    rt::fail_run(" NELBAC - ROUTINE NOT TESTED YET - STOP");
}

}  // namespace bostra
