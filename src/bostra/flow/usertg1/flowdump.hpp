// The flow dumps: the whole state of a flow run (the mesh data base, TIME and DT, both solution
// arrays) in the files TAPE1 and TAPE2, in the form of ciunfor (1 text, else direct access).
#pragma once

#include <string_view>

#include "runtime/farray.hpp"

namespace bostra {

// Writes the flow dump NAME of the data base and of UOLD and UNEW (leading dimension ICU). The
// file is written beside NAME and takes its place once complete; a failed write names the
// file, leaves an earlier file of that name as it was and ends the run (status 1). The data
// base is unchanged on return.
void dumpout3(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICU, std::string_view NAME);

// Reads the flow dump NAME into the data base, TIME and DT, UOLD and UNEW. The locations are
// numbered afresh from 1 in element order, the others chained free up to 8000. The whole file
// is read and checked before anything changes; a missing, short, damaged or foreign file ends
// the run with a message naming it, stored tables beyond this program's with "THE STORED DATA
// TOO LARGE - STOP IN DUMPIN"; both with status 1. So does a dump whose content no flow run
// writes, with one message naming the first item at fault: a count or table word outside its
// table or not agreeing with what the dump holds, a nickname that names no node or names one
// otherwise than the elements before it, a node twice in one element, a chain of locations
// that does not fit its node's order, TIME or DT negative or not finite, a value that is not
// finite, a density at a vertex below 1.0E-30, a change between the two solutions that is not
// finite or a DT too small to give it (or a unit change) a finite rate. With a mesh in the
// data base the dump must be built on it (it keeps that mesh's neighbours): the same number of
// initial elements, the same node at each of their corners, at the same place to the 14 digits
// of the text form, and every other node where the refinement of that mesh puts it
// (dump_places.hpp); the first difference is named. A file that cannot be read in the form of
// IUNFOR is named with the form that was expected, or, when it is a dump of the other form,
// with what reads or converts it; a line of a text dump that holds a control character is
// named with its number and the character's code.
void dumpin3(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICU, std::string_view NAME);

// As dumpin3, but U receives the second value of each stored pair (the writer's UNEW). With
// SAME_MESH the dump must hold the mesh in memory as a dump read before left it (the same
// elements, nicknames, node places and number of locations), so that the values of both lie
// in one numbering; another mesh is refused in the same way.
void dumpin4(rt::fmat<double> U, int ICU, std::string_view NAME, bool SAME_MESH = false);

}  // namespace bostra
