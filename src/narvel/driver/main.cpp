// narvel's start-up, first half (MAIN).
#include "ffld/readers.hpp"
#include "gutil/dbg.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/interp.hpp"
#include "narvel/elements/solelmem.hpp"
#include "narvel/generator/generator.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/units.hpp"

namespace narvel {

void MAIN() {
    // Keyword answers come from "files/debug" until an "@" card switches to the terminal.
    initffld();

    // The routines to stop in.
    gutil::read_breakpoint_names();
    auto& nrbreaks = gutil::cdbg1.NRBREAKS;
    if (nrbreaks > 0) {
        rt::term_write("SET BREAKPOINTS");
        gutil::dbgprint(1, "MAIN", "NRBREAKS", &nrbreaks, nullptr, 1, 1, 1, 1, 1, 1);
    }
    const int IDBG = gutil::dbgslot("main", "MAIN1");
    if (gutil::cdbg.IPRINT(IDBG + 12) == 1) gutil::dbgprint(1, "MAIN1", "NRBREAKS", &nrbreaks, nullptr, 1, 1, 1, 1, 1, 1);

    // The builders of the constraint tables that const_ calls, and the element geometry.
    auto& constraints = constraint_services();
    constraints.setcnstr = setcnstr;
    constraints.setcnstrt = setcnstrt;
    constraints.setcnstrq = setcnstrq;
    constraints.nodcor = nodcor;
    // The solution as the displays read it.
    auto& display = display_services();
    display.interp = interp;
    display.solelmem = solelmem;
    const_();   // quadrature tables and hanging-node constraint coefficients
    opfil();    // "files/input", "files/output", "files/control"
    geomdat();  // geometry section of "files/input"
    exinit();   // OMEGA from the terminal
    // The exact solutions give the Dirichlet data of the initial mesh; the plane wave of the
    // scattering problems comes from the infinite elements.
    install_exact_solutions();
    install_infinite_services();
    hp2gen();   // mesh section of "files/input", the initial mesh
    morvik();
}

}  // namespace narvel
