// What the two mesh menus (the MESH level of the generator and the flow mesh menu) share: the
// state of an element number, the refusals they write, the work list of the active elements,
// the options that choose many elements, and the bulk forms of REFINE, UNREFINE and ENRICH.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "bostra/display/window/menu.hpp"
#include "ffld/cards.hpp"
#include "runtime/farray.hpp"

namespace bostra::meshops {

// What an element number names: an active (unrefined) element, a refined one (with its first
// son), or none (below 1, or a family number above the table or a free family).
enum class Element { active, refined, missing };
Element element(int NEL, int& FIRST);
// Whether NEL is active now.
bool active(int NEL);

// The refusals: " SUCH AN ELEMENT DOES NOT EXIST!"; "THIS ELEMENT HAS ALREADY BEEN REFINED"
// with the four numbers from its first son FIRST; "*** ELEMENT NUMBER UNREADABLE ***";
// "ELEMENT " NEL " HAS NOT BEEN REFINED YET!"; the two lines of an unrefinement the regularity
// rules forbid; the warning of an unrefinement that changed node orders.
void no_element();
void already_refined(int FIRST);
void unreadable_element();
void not_refined_yet(int NEL);
void cannot_unrefine();
void orders_changed(int NEL);
// "*** ELEMENT " NEL " HAS ALREADY GOT" and "*** THIS ORDER OF APPROXIMATION".
void same_order(int NEL);
// "WARNING: REQUEST IMPOSSIBLE" and the order NEL is given instead (LOW: first, else eighth).
void request_impossible(int NEL, bool LOW);

// Clears the flags that say the solution and its estimates are current.
void changed();

// The cards of the two mesh menus (the MESH level of the generator, menu 16, and the flow mesh
// menu, menu 65): "?", H, END, PLOT, REFINE, UNREFINE, ENRICH (and, in the flow mesh menu,
// REFINEX and REFINEY), and a card of options alone (COMPONENT= on a line of its own). An
// operation takes the element number after its word (left off: the elements picked in the
// window) and the options that choose many elements (ELSET=, GLOBAL, BOUNDARY=); ENRICH also
// ORDER= and INCREMENT=; every card COMPONENT= and the options of the plot it redraws (PLOT
// which, LASER=, ZOOM, ...: the generator's mesh plot's, or the flow mesh plot's). In the flow
// mesh menu, PLOT takes the labels (NODE, ELEMENT, NO-LABEL, ELSET=) too when LABELS_ON_PLOT,
// and else asks for them on a label line.
std::span<const ffld::CardShape> generator_mesh_cards();
std::span<const ffld::CardShape> flow_mesh_cards(bool LABELS_ON_PLOT);
// The label line of a PLOT that asks for its labels on a line of its own (menu 6): ELEMENT,
// NODE, NO-LABEL, ELSET= and the options of the plot it draws (the generator's or the flow's).
std::span<const ffld::CardShape> label_cards(bool FLOW);
// The options of the flow mesh plot (graphwr): those of the generator's mesh plot and YMULT,
// TG, ART, NOART, ZOO.
std::span<const ffld::Option> flow_plot_options();

// What to do with entry NEL of a list of COUNT elements to refine or enrich: change it, skip
// it (a taken-back pick, 0; with SKIP a refined element of a longer list), or end the list
// there after the message (no such element; a refined element).
enum class Entry { change, skip, stop };
Entry entry(int NEL, int COUNT, bool SKIP);

// The list of a single-element line into PICKS (PICKS(1) the count, at most 50): the element
// number after the command's word, or, with PICKING and none there, the elements picked in the
// window; with ORDERS the pick starts with an order box: an order 1 to 8 picked there becomes
// K, MODE 1, HAVE true.
void pick_list(rt::fvec<int> PICKS, bool PICKING, bool ORDERS, int& K, int& MODE, bool& HAVE);

// ORDER= (MODE 1) and INCREMENT= (MODE 0, which wins) of an ENRICH line into K, HAVE true.
// False after the message when nothing has given an order yet (the card's declaration refuses
// a value that is no number or lies outside -999999 .. 999999).
bool order_options(int& K, int& MODE, bool& HAVE);

// The order of element NEL: that of its interior node, 0 counting as 1.
int order_of(int NEL);

// The active elements in tree order, in the last words of the shared integer work array;
// work_list fills it and returns their number.
int& work(int I);
int work_list();

// The element number after the command's word of an operation line (0 when there is none), and
// whether none is there.
int element_number();
bool no_element_number();
// The component that COMPONENT= on the line names, as the plots take it (ICOMP: -k for
// component k of the solution, the evaluator's name code for a name, -101 .. -104 for MEAN,
// SIGMA-X, SIGMA-Y, SIGMA-XY of the ELASTICITY problem; unchanged without the option). False,
// after " **UNKNOWN COMPONENT ", for a name the evaluator does not know or a component the
// solution has not (NCOMP components); with OTHER_NUMBER_DRAWS_MESH such a number is said and
// the line goes on with ICOMP 0, the bare mesh.
bool component(int& ICOMP, int NCOMP, bool OTHER_NUMBER_DRAWS_MESH = false);
// The set of ELSET= on the line becomes current (set 1 without it). False when it names no set.
bool elset();
// BOUNDARY= on the line: the boundary number, or the last of the boundary names the word
// equals (0 when none does). BULK := 1 when the option is there. False, after " BOUNDARY
// UNREADABLE ", when it names no boundary.
bool boundary_option(int& NBOUND, int& BULK);

// The bulk forms over every active element (of the current set, on boundary NBOUND when it is
// not 0). refine_all refines; unrefine_all takes refinements back pass after pass while a pass
// both merged and was refused, never offering an element a merge removed, with ALL_LEVELS
// starts over on the elements the merges left active as long as a round merged anything, and
// warns when refusals remain; enrich_all sets the order K (IABS 1) or adds K, logs the line and reports
// the elements unchanged, raised to first or lowered to eighth order.
void refine_all(int NBOUND, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU);
void unrefine_all(int NBOUND, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU, bool ALL_LEVELS);
void enrich_all(int NBOUND, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU, int K, int IABS);

// The label line of a PLOT that asks for labels (menu and help topic 6; label_cards(FLOW)):
// ELEMENT asks for the element numbers, NODE for the node numbers, ELSET= chooses the set (set
// 1 without it); then DRAW(NODES, ELEMENTS). True when a replay was requested there (nothing is
// drawn).
bool label_plot(bool FLOW, const std::function<void(int NODES, int ELEMENTS)>& DRAW);
// ELEMENT and NODE of the current card (a PLOT or label line): DRAW(NODES, ELEMENTS).
void draw_labelled(const std::function<void(int NODES, int ELEMENTS)>& DRAW);

// The COMMAND-mode listing of the mesh menus' actions.
void action_listing();

}  // namespace bostra::meshops
