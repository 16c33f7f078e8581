// Placeholders of solvers that are not there: a line and a halt for the operator.
#include "bostra/iterative/userbj/userbj.hpp"
#include "runtime/format.hpp"
#include "runtime/halt.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

void placeholders_stop(const char* line) {
    rt::term_write(rt::fmt::free(line));
    rt::halt_go(" PAUSE - type go to continue, anything else ends the run");
}

}  // namespace

void bjacocg() { placeholders_stop("BJACOCG: FAKE..."); }
void bjacoer() { placeholders_stop("BJACOER: FAKE"); }
void cg() { placeholders_stop("CG: FAKE..."); }
void globstif() { placeholders_stop("GLOBSTFF: FAKE..."); }

}  // namespace bostra
