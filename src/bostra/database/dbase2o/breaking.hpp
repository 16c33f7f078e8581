// What the two kinds of break share: the father as read before it is broken, the taking of a
// family, the work on one outer side that the break halves, the writing of the transfer into
// the sons, and the check dialogues of the trace facility.
#pragma once

#include <string_view>

#include "bostra/database/dbase2o/dbase2o.hpp"
#include "gutil/trace.hpp"
#include "runtime/farray.hpp"

namespace bostra::breaking {

// The father: its neighbours NEIG(8) and their facing sides NSIDE(8), its row R0, its nine
// node numbers and orders, the largest order of its mid-side and interior nodes, and the
// boundary numbers of its sides in KIND(5..8) (0 for a side with a neighbour).
struct Father {
    int NEL = 0;
    int R0 = 0;
    rt::Arr1<int, 8> NEIG;
    rt::Arr1<int, 8> NSIDE;
    rt::Arr1<int, 9> LNODES;
    rt::Arr1<int, 9> LORDER;
    int LORDMAX = 1;
    rt::Arr1<int, 8> KIND;
};

// Reads father NEL and clears its row.
void read_father(int NEL, Father& f);

// Takes the next free family for the split of FATHER by TYPE and returns it. The last free
// family is never used, nor one whose son 2 would have no nickname row: the run stops in
// BREAK. With XY (a single cut) the count is also limited to the family table and written
// before the stop.
int take_family(int FATHER, int TYPE, bool XY);

// The first-born-son entry of NEL (in its own family, or of an initial element) := SON1.
void set_first_born(int NEL, int SON1);

// Who takes part in the work on outer side G: V the son at vertex G and W the son at vertex
// G mod 4 + 1 (elements, and their rows).
struct SideSons {
    int V = 0, W = 0, RV = 0, RW = 0;
};

// Trace switches of a break: BREAK (nicknames, sides), BREAK1 (dofs), BREAK2 (coordinates,
// breakxy only).
struct Traces {
    gutil::Trace nick, dof, coord;
    bool xy = false;  // the break is a single cut
};

// Side G of the father after the sons exist: a new or split middle vertex and halves, shared
// with the two smaller neighbours; hanging marks next to one neighbour of the father's size;
// nodes on the boundary's geometry.
void cut_side(const Father& f, int G, const SideSons& s, rt::fmat<double> UOLD, rt::fmat<double> UNEW, int LDIM,
              const Traces& t);

// The dialogues: the dofs of any element (all components, or the first only), until NELP = 0;
// the nicknames of any element after HEADING, until NELP < 1. Printed through the trace T.
void check_dofs(const gutil::Trace& T, rt::fmat<double> UNEW, bool FIRST_ONLY);
void check_nicknames(const gutil::Trace& T, std::string_view HEADING);

// A new mid-side node of order NORD on side s of element NEL, between the nodes LN of its
// vertices s and s mod 4 + 1 (genod1, with cside as set); where a vertex has no node (it
// hangs), the node is placed at the middle of the side's ends as nodcor gives them.
void new_side_node(int NEL, rt::fvec<const int> LN, int s, int NORD, int& NICK, rt::fmat<double> U1,
                   rt::fmat<double> U2, int ICOLU);

// The transfer arrays of one solution array.
struct Arrays {
    Ucorn UCORN;
    Uedge UEDGE;
    Ucentr UCENTR;
};

// The trace of a set of transfer arrays (NPOINTS, NEDGES and NINT of them in use).
void print_arrays(const gutil::Trace& T, const Arrays& a, int NPOINTS, int NEDGES, int NINT);

}  // namespace bostra::breaking
