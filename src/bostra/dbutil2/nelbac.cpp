// nelbac: a placeholder that stops the run.
#include "bostra/dbutil2/dbutil2.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

void nelbac(int /*NEL*/) {
    rt::term_write(" NELBAC - ROUTINE NOT TESTED YET - STOP");
    rt::stop_run(rt::kStatusError, "nelbac");
}

}  // namespace bostra
