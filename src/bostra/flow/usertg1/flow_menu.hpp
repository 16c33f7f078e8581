// What the flow run's two post-processing menus share: the flow quantities (their titles,
// which are derived from the solution and which are its components), the drawing of one
// quantity of the old solution, the new one or their difference, and the "@" switch of the
// input between the terminal and the command deck.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "bostra/display/window/plot_cards.hpp"
#include "ffld/cards.hpp"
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

// Whether a line that asks plot kind ITY for quantity ICASE of solution IWHAT asks for a derived
// quantity of the difference of the solutions, which no plot draws: then the line is refused
// (with the menu's help topic TOPIC; from a script with its place, and the run fails) before
// anything of it is done, and true is returned.
bool flow_difference_refused(int ITY, int IWHAT, int ICASE, int TOPIC);

// Draws with plot kind ITY (kFlowTridim, kFlowTwodim, kFlowProfile) the quantity ICASE of the
// solution IWHAT: a derived quantity as -(100 + ICASE), refused for the difference; a
// component as -K, the difference from a copy (UNEW is not touched). A contour map of a
// derived quantity also writes "unew in postlem:" and the first five total energies of UNEW.
void flow_plot_quantity(int ITY, int IWHAT, int ICASE, int K, rt::fmat<const double> UOLD,
                        rt::fmat<const double> UNEW);

// What a menu line of the commands both menus share asks of the menu.
enum class FlowMenuLine {
    other,    // none of them: the line names plots and options
    reread,   // read the next line without the listing (a rejected line, "@")
    relist,   // done: list the menu again
    end,      // END: the menu depth is lowered again and the line logged; return
    replay,   // a replay of the command history was started: return at once
};

// ---- The lines of the menus, declared
//
// A line of plots and options holds, anywhere on it, the words both menus share (below), the
// menu's own words, and the options of the plots it may draw (kFlowPlotOptions): a line without
// a plot word repeats the last drawing with its options.

// NEL,n: the element whose error display is shown (left off, or an option word after it: 0,
// which is no element).
inline constexpr ffld::Field kFlowElement[] = {
    {"NEL", ffld::Declared{ffld::ValueKind::integer, {}, ffld::Empty::zero, {}, false}}};

// The words both menus share: the plot kinds TRIDIM, TWODIM, PROFILE (with the profile's name or
// number, which the profile plot takes), MESH (with ON or OFF, which the vector plot takes),
// VECTOR, DUMPPROF, DRPLOT, PROFILE2 (with a profile); NEL,n; the solutions OLDSOL, NEWSOL,
// NEWSOL-OLDSOL (known by its first eight characters, as every word).
inline constexpr ffld::Option kFlowLineWords[] = {
    ffld::Option{"TRIDIM", {}},
    ffld::Option{"TWODIM", {}},
    plotcards::kProfileOption,
    plotcards::kMeshOption,
    ffld::Option{"VECTOR", {}},
    ffld::Option{"DUMPPROF", {}},
    ffld::Option{"DRPLOT", {}},
    plotcards::kProfile2Option,
    ffld::Option{"NEL", kFlowElement, 0},
    ffld::Option{"OLDSOL", {}},
    ffld::Option{"NEWSOL", {}},
    ffld::Option{"NEWSOL-OLDSOL", {}},
};

// The options of the plots a line of the menus may draw: the perspective surface (mapc3dwr), the
// contour map (mapcnc), the profiles and the profile dump (drprof, drprof2, dumpprof), the
// vectors (mapvec), the x-y curves (drplot), the element error display of NEL (diserr1: LEVEL,
// ELSET, YMULT, TG, ART, NOART, ZOOM, among the others') and the flow mesh plot (graphwr, which
// the mesh menu draws from the MESH line in MENU mode).
inline constexpr auto kFlowPlotOptions =
    plotcards::joined<plotcards::kMapc3dwrOptions, plotcards::kMapcncOptions, plotcards::kDrprofOptions,
                      plotcards::kMapvecOptions, plotcards::kDrplotOptions, plotcards::kFlowGraphOptions>();

// The plot kind that the current card names (its plot words in the order TRIDIM, TWODIM,
// PROFILE, MESH, VECTOR, DUMPPROF, DRPLOT, PROFILE2, the last found winning), or ITY; the card
// was taken against a declaration holding kFlowLineWords.
int flow_card_kind(int ITY);
// The solution that the current card names (OLDSOL, NEWSOL, NEWSOL-OLDSOL in this order), or
// IWHAT.
int flow_card_solution(int IWHAT);
// Whether NEL,n of the current card names an element that ACTIVE says is an active element of
// the mesh; otherwise the card is refused with "NEL = n IS NO ACTIVE ELEMENT OF THE MESH:
// NOTHING DISPLAYED" (help topic TOPIC; from a script with its place, and the run will end with
// status 1).
bool flow_card_element(int TOPIC, const std::function<bool(int NEL)>& ACTIVE);
// Writes " DISPLAY NEL = " n and shows the element error display with element NEL marked for
// refinement (diserr1 of flow_services()), which reads its options from the current card.
void flow_display_element(int NEL);

// Reads the next line of menu MENU against its cards CARDS ("?", H, "@", SWITCH, END, and last
// the line of plots and options, which any other line is taken against) and carries out the
// commands both menus share: "@" (flow_switch_input), SWITCH (writes "*** INTERCHANGING UNEW &
// UOLD ***" and "*** BE SURE YOU WANT THAT !!! ***", calls SWAP, which interchanges the
// solutions, and logs the line), END (lowers the menu depth and logs the line) and H (a replay
// started returns at once); "@" when the input is neither the terminal nor the deck is a line
// of plots and options (its card declares theirs). A line the reader refuses is read again
// without the listing.
FlowMenuLine flow_menu_card(int MENU, std::span<const ffld::CardShape> CARDS, const std::function<void()>& SWAP);

// "@" in field 1: the input moves between the terminal and the command deck, and
// " *** READING SWITCHED ***" is written. False, changing nothing, when the current input is
// neither.
bool flow_switch_input();

}  // namespace bostra
