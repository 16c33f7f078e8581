// What the two mesh menus (the MESH level of the generator and the flow mesh menu) share: the
// state of an element number, the refusals they write, the work list of the active elements,
// the options that choose many elements, and the bulk forms of REFINE, UNREFINE and ENRICH.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "bostra/display/window/menu.hpp"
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

// The field after the first KEY of the line; 0 when KEY is not on it as a name (the value of
// another name, BOUNDARY=GLOBAL say, is no option).
int option(std::string_view KEY);
// Whether KEY is on the line anywhere, a value included (COMPONENT=SIGMA-X names the stress).
bool anywhere(std::string_view KEY);
// The words of the lines of the flow mesh menu; the generator's mesh menu has all but the last
// two (REFINEX and REFINEY).
inline constexpr menu::Word kFlowMeshWords[] = {
    {"REFINE"}, {"UNREFINE"}, {"ENRICH"}, {"PLOT"}, {"COMPONENT", menu::Takes::word}, {"GLOBAL"},
    {"ELSET", menu::Takes::word}, {"BOUNDARY", menu::Takes::word}, {"ORDER"}, {"INCREMENT"},
    {"MEAN"}, {"SIGMA-X"}, {"SIGMA-Y"}, {"SIGMA-XY"}, {"REFINEX"}, {"REFINEY"}};
inline constexpr std::span<const menu::Word> kMeshWords{kFlowMeshWords, std::size(kFlowMeshWords) - 2};
// Whether field I is a number; a word; neither.
bool number(int I);
bool word(int I);
bool field_empty(int I);
// The value of field I truncated toward zero.
int int_value(int I);

// What to do with entry NEL of a list of COUNT elements to refine or enrich: change it, skip
// it (a taken-back pick, 0; with SKIP a refined element of a longer list), or end the list
// there after the message (no such element; a refined element).
enum class Entry { change, skip, stop };
Entry entry(int NEL, int COUNT, bool SKIP);

// The list of a single-element line into PICKS (PICKS(1) the count, at most 50): the number in
// field 2, or, with PICKING and field 2 empty, the elements picked in the window; with ORDERS
// the pick starts with an order box: an order 1 to 8 picked there becomes K, MODE 1, HAVE true.
void pick_list(rt::fvec<int> PICKS, bool PICKING, bool ORDERS, int& K, int& MODE, bool& HAVE);

// ORDER= (MODE 1) and INCREMENT= (MODE 0, which wins) of an ENRICH line into K, HAVE true.
// False after the message when the value is no number or lies outside -999999 .. 999999, or when nothing
// has given an order yet.
bool order_options(int& K, int& MODE, bool& HAVE);

// The order of element NEL: that of its interior node, 0 counting as 1.
int order_of(int NEL);

// The active elements in tree order, in the last words of the shared integer work array;
// work_list fills it and returns their number.
int& work(int I);
int work_list();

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

// The label line of a PLOT that asks for labels (menu and help topic 6): ELEMENT asks for the
// element numbers, NODE for the node numbers, ELSET= chooses the set (set 1 without it); then
// DRAW(NODES, ELEMENTS). True when a replay was requested there (nothing is drawn).
bool label_plot(const std::function<void(int NODES, int ELEMENTS)>& DRAW);

// The COMMAND-mode listing of the mesh menus' actions.
void action_listing();

}  // namespace bostra::meshops
