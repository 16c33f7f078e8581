// The mesh data base's queries: the walk over the active elements, nickname rows, families,
// levels, first-born sons, neighbours, boundary numbers and codes, node coordinates and chain
// lengths; and the hand-over of an initial mesh (counters and free lists).
//
// Every query climbs from an element to its initial ancestor or descends from it, so its cost
// is the element's refinement depth; nothing is cached.
#pragma once

#include <array>
#include <string_view>

#include "runtime/farray.hpp"

namespace bostra {

// How the data-base routines fail: MESSAGE becomes the error message, the error report of
// routine NAME goes to the error listing, and the run ends as terminated in NAME (status 1).
[[noreturn]] void dbase_error(std::string_view NAME, std::string_view MESSAGE);

// The active element after NEL in tree order (initial elements in increasing number, below an
// element son 1 and its descendants before son 2 and its descendants); the first for NEL = 0.
// Called for the last active element, it reports "ERROR IN NELCON" and stops the run.
int nelcon(int NEL);

// NROW: the nickname row of element NEL.
void findno(int NEL, int& NROW);

// The family NRF of element NEL (> nrelin) and its son number NRS (1 or 2).
void faminf(int NEL, int& NRF, int& NRS);

// Whether NEL numbers an element of the mesh: an initial element, or a son of a family in use.
// FIRST: its first son, 0 when the element is active (or does not exist). Any NEL may be asked,
// such as a number a user typed.
bool element_exists(int NEL, int& FIRST);

// LEVEL: the number of families above NEL; NELINI: its initial ancestor.
void findlv(int NEL, int& LEVEL, int& NELINI);

// LEVX: families of split type 2 above NEL; LEVY: families of split type 1; NELINI: its
// initial ancestor.
void findlvxy(int NEL, int& LEVX, int& LEVY, int& NELINI);

// NFS: the first-born son of NEL, 0 when NEL is active.
void findfs(int NEL, int& NFS);

// ISN: the side of element NEIG(IS) that faces NEL (NEIG the neighbour list of NEL from
// neigbr); left unchanged when the two initial ancestors do not face each other.
void findsn(int NEL, rt::fvec<const int> NEIG, int IS, int& ISN);

// IN = 1 when the initial ancestor of NEL is in the current element set, else 0.
void findst(int NEL, int& IN);

// ISET: the element set whose chain holds the initial ancestor of NEL (1 when none).
void findse(int NEL, int& ISET);

// ITYPE: the boundary number of side IS of NEL (0 for NEL = 0). A side that is not on the
// boundary stops the run.
void findty(int NEL, int IS, int& ITYPE);

// NDOF: the length of the degree-of-freedom chain of node NOD; LAST: its last location.
void ndofr(int NOD, int& NDOF, int& LAST);

// Completes the counters and free-list heads of a mesh the generator has filled in (nrelin,
// NRNODE, nicknames, neighbours, coordinates); ICOLU becomes 8000. A mesh of more than 7999
// nodes is refused (error report, the run stops) before anything is changed.
void setcon(int& ICOLU);

// Gives every node of the handed-over mesh one location, builds the three free lists and
// empties the tree.
void setvec();

// The neighbours of active element NEL: NEIG(s) across side s (0 on the boundary), NEIG(s + 4)
// the second neighbour when side s is shared with two smaller elements (the one met first
// going round NEL counterclockwise is NEIG(s)).
void neigbr(int NEL, rt::fvec<int> NEIG);

// The boundary codes of the N sides of NEL: IBC(s) the boundary-condition kind of side s (the
// boundary number itself when its kind is 0), IBC(N + s) the boundary number; both 0 for a
// side with a neighbour.
void decod2(int NEL, int N, rt::fvec<int> IBC);

// XNOD(1..2, 1..9): the coordinates of the nine local nodes of NEL, hanging vertices and the
// points of missing nodes included.
void nodcor(int NEL, rt::fmat<double> XNOD);

// X: the point at ETA (-1 .. 1) of the curve through the nodes N1 (ETA = -1), N2 (ETA = 0)
// and N3 (ETA = 1); the straight side from N1 to N3 when N2 is 0.
void hanoco(int N1, int N2, int N3, double ETA, std::array<double, 2>& X);

// Installs the data base's routines in the services the solve driver calls.
void install_dbase_services();

}  // namespace bostra
