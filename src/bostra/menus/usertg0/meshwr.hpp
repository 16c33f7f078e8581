// The flow mesh menu: refinement, unrefinement and enrichment of the flow mesh by command, by
// mouse pick or in bulk, with the flow mesh plot. bostra's and quenby's menus differ only in
// their PLOT command; each program's meshwr is that one choice and the shared menu below.
#pragma once

#include <span>

#include "bostra/display/window/menu.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// What differs between the programs' flow mesh menus.
struct MeshwrVariant {
    // The PLOT line: draws the mesh with component code ICOMP (0 the mesh alone; RESET clears
    // it) of UNEW (leading dimension ICOLU). True when a replay was requested there.
    bool (*plot)(rt::fmat<const double> UNEW, int ICOLU, int& ICOMP);
    // Whether the PLOT line itself holds the labels and the plot's options (else the plot asks
    // for them on a label line).
    bool labels_on_plot = false;
};

// bostra's PLOT: the mesh with the options of the PLOT line, the labels among them (NODE,
// ELEMENT, NO-LABEL), of the set named there by ELSET= or else of the current set.
bool meshwr_plain_plot(rt::fmat<const double> UNEW, int ICOLU, int& ICOMP);
// A PLOT that asks for its labels on a line of its own (ELEMENT, NODE, NO-LABEL, ELSET=),
// from which the plot also takes its options.
bool meshwr_labelled_plot(rt::fmat<const double> UNEW, int ICOLU, int& ICOMP);

// The flow mesh menu (menu 65, help topic 16) on the old and the new flow solution, which
// every change carries along: REFINE, REFINEX, REFINEY, UNREFINE, ENRICH of one element, of
// picked elements or in bulk (GLOBAL, ELSET=, BOUNDARY=), COMPONENT= and PLOT. Generated lines
// go to the command line and the command log, so a replay repeats them. Returns on END, or at
// once when a replay was requested.
void meshwr_menu(rt::fmat<double> UOLD, rt::fmat<double> UNEW, const MeshwrVariant& VARIANT);

// The flow mesh menu of this program.
void meshwr(rt::fmat<double> UOLD, rt::fmat<double> UNEW);

}  // namespace bostra
