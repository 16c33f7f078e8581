// What the flow run's two post-processing menus share: the flow quantities (their titles,
// which are derived from the solution and which are its components), the drawing of one
// quantity of the old solution, the new one or their difference, and the "@" switch of the
// input between the terminal and the command deck.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "runtime/farray.hpp"

namespace bostra {

// The plot kinds of the menus: perspective, contour map, profile (these three draw a quantity
// of the solution chosen), the mesh menu, the momentum arrows, the profile dump, the x-y
// curves, and the profiles of both solutions.
inline constexpr int kFlowTridim = 1;
inline constexpr int kFlowTwodim = 2;
inline constexpr int kFlowProfile = 3;
inline constexpr int kFlowMesh = 4;
inline constexpr int kFlowVector = 5;
inline constexpr int kFlowDumpprof = 6;
inline constexpr int kFlowDrplot = 7;
inline constexpr int kFlowProfile2 = 8;
// The quantity codes: 1 to 13, and 14 to 18 for the profiles.
inline constexpr int kFlowLastQuantity = 18;
// The solutions: old, new, new minus old.
inline constexpr int kFlowOldsol = 1;
inline constexpr int kFlowNewsol = 2;
inline constexpr int kFlowDifference = 3;

// The plot titles of the quantities 1 to 13.
inline constexpr std::array<std::string_view, 13> kFlowTitles = {
    "LOCAL MACH NUMBER", "PRESSURE COEFFICIENT", "SKIN FRICTION COEFFICIENT", "HEAT FLUX COEFFICIENT",
    "DENSITY",           "U - VELOCITY",         "V - VELOCITY",              "PRESSURE",
    "M - MOMENTUM",      "N - MOMENTUM",         "TOTAL ENERGY",              "TEMPERATURE",
    "post-processed heat flux"};

// Whether quantity ICASE is derived from the solution (1 to 4, 6 to 8, 12, 13; for a profile
// also 14 to 18).
bool flow_derived(bool PROFILE, int ICASE);
// The solution component that quantity ICASE is (5 density, 9 and 10 the momentum, 11 the
// total energy: 1 to 4), else 0.
int flow_component(int ICASE);

// Draws with plot kind ITY (kFlowTridim, kFlowTwodim, kFlowProfile) the quantity ICASE of the
// solution IWHAT: a derived quantity as -(100 + ICASE), refused for the difference; a
// component as -K, the difference from a copy (UNEW is not touched). A contour map of a
// derived quantity also writes "unew in postlem:" and the first five total energies of UNEW.
void flow_plot_quantity(int ITY, int IWHAT, int ICASE, int K, rt::fmat<const double> UOLD,
                        rt::fmat<const double> UNEW);

// The plot kind that the current line names (the words TRIDIM, TWODIM, PROFILE, MESH, VECTOR,
// DUMPPROF, DRPLOT, PROFILE2 looked for in this order, the last found winning), or ITY.
int flow_line_kind(int ITY);
// The solution that the current line names (OLDSOL, NEWSOL, NEWSOL-OLDSOL in this order), or
// IWHAT.
int flow_line_solution(int IWHAT);
// NEL=n on the current line: writes " DISPLAY NEL = " n and shows the element error display
// with element n marked for refinement (diserr1 of flow_services()), when ACTIVE(n) says that n
// is an active element of the mesh; otherwise a line saying that it is none, and nothing is
// displayed. False without NEL.
bool flow_line_element(const std::function<bool(int NEL)>& ACTIVE);

// The end of a line of plots and options that came from a file: a first word that nothing took
// is a command the menu does not know, any other word that nothing took a name that neither
// the menu nor its plot knows; either is named with the card's line as an error (the run will
// end with status 1). The line has done what such a line does all the same (a line without a
// plot word repeats the last drawing).
void flow_line_checked();

// What a menu line of the commands both menus share asks of the menu.
enum class FlowMenuLine {
    other,    // none of them: the line names plots and options
    reread,   // read the next line without the listing (a rejected line, "@")
    relist,   // done: list the menu again
    end,      // END: the menu depth is lowered again and the line logged; return
    replay,   // a replay of the command history was started: return at once
};

// Reads the next line of the menu (menu number MENU of the reader) and carries out the commands
// both menus share: "@", SWITCH (writes its two warnings and calls SWAP, which interchanges the
// solutions), "?" (which the reader answered), END and H.
FlowMenuLine flow_menu_line(int MENU, const std::function<void()>& SWAP);

// "@" in field 1: the input moves between the terminal and the command deck, and
// " *** READING SWITCHED ***" is written. False, changing nothing, when the current input is
// neither.
bool flow_switch_input();

}  // namespace bostra
