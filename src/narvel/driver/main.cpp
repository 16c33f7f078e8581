// narvel's start-up, first half (MAIN).
#include <array>
#include <complex>
#include <vector>

#include "ffld/readers.hpp"
#include "gutil/dbg.hpp"
#include "gutil/trace.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/constraints/crrr.hpp"
#include "narvel/constraints/logic.hpp"
#include "narvel/retired/retired.hpp"
#include "narvel/driver/startup.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/elements/elements.hpp"
#include "narvel/elements/exact.hpp"
#include "narvel/elements/interp.hpp"
#include "narvel/element_solution/solelmem.hpp"
#include "narvel/generator/generator.hpp"
#include "narvel/geometry/geometry.hpp"
#include "narvel/graphics/frame.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/infinite/infinite.hpp"
#include "narvel/quadrature/quadrature.hpp"
#include "narvel/refinement/refinement_services.hpp"
#include "narvel/services/constraint_services.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The solution gather as the breaks and element updates read it: the element's local vector
// in row 1 of ZSOL (MAXEQNS rows); solelmem fills one row.
void solelmem_rows(int NEL, rt::fmat<std::complex<double>> ZSOL) {
    if (ZSOL.ld() == 1) {
        solelmem(NEL, rt::fvec<std::complex<double>>(ZSOL.data(), ZSOL.ncol()));
        return;
    }
    const long n = ZSOL.ncol() > 0 ? ZSOL.ncol() : 0;
    std::vector<std::complex<double>> row(static_cast<std::size_t>(n));
    solelmem(NEL, rt::fvec<std::complex<double>>(row.data(), n));
    for (long j = 1; j <= n; ++j) ZSOL(1, j) = row[static_cast<std::size_t>(j - 1)];
}

}  // namespace

void MAIN() {
    // Keyword answers come from "files/debug" until an "@" card switches to the terminal.
    initffld();

    // The routines to stop in.
    gutil::read_breakpoint_names();
    const int nrbreaks = gutil::cdbg1.NRBREAKS;
    if (nrbreaks > 0) {
        rt::term_write("SET BREAKPOINTS");
        gutil::Trace::when("MAIN", true).value("NRBREAKS", nrbreaks).stop();
    }
    gutil::Trace(gutil::routine<"main">, "MAIN1").value("NRBREAKS", gutil::cdbg1.NRBREAKS).stop();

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
    // The placeholders that the scalar surface picture reaches.
    display.solelm = [](int NEL, rt::fmat<double> ZSOL) {
        solelm(NEL, rt::fvec<double>(ZSOL.data(), ZSOL.ld() * ZSOL.ncol()));
    };
    display.exact = [](const std::array<double, 3>& X, rt::fvec<double> SOL) {
        exact(rt::fvec<const double>(X.data(), 3), SOL(1));
    };
    // The solution gather that the breaks and the element updates read.
    refinement_services().solelmem = solelmem_rows;
    // The post-processing menu that the trace of an order change offers.
    refinement_services().postldem = postldem;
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
