// h- and p-refinement.
//
// Element vectors. A geometry vector has 3 rows (the rows past NDIMEN are carried but not
// used) and one column per geometry degree of freedom in node order: one per vertex, p - 1
// per side of order p, then the middle node's. A solution vector has MAXEQNS rows and one
// column per solution degree of freedom; in node order each node's block in turn (vertices:
// one P entry; a side of order p: p + 1 E entries, then p P entries; the middle node: its E
// entries, then its P entries), in field-blocked order (as the gather delivers it) first
// every E entry (sides, middle node), then every P entry (vertices, sides, middle node).
// Element vectors hold every side in the element's direction (vertex j to vertex j + 1).
#pragma once

#include <complex>
#include <functional>
#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "ffld/cards.hpp"
#include "runtime/farray.hpp"

namespace narvel {

// The largest orders an element may carry (every side and middle order): triangles and
// quadrilaterals. Work vectors that hold a whole element are sized for them.
inline constexpr int kMaxOrderTri = 7;
inline constexpr int kMaxOrderQuad = 5;
// Solution entries of an element at those orders (triangle 7,7,7,7: 72 E + 45 P;
// quadrilateral 5,5,5,5,55: 84 E + 49 P) and its geometry columns (3 + 18 + 15, 4 + 16 + 16).
inline constexpr int kMaxDofsTri = 117;
inline constexpr int kMaxDofsQuad = 133;
inline constexpr int kMaxGeomTri = 36;
inline constexpr int kMaxGeomQuad = 36;
// A break transfers orders up to 4 only (the reach of the transfer tables); the vectors of
// the sons of a break hold 55 columns per triangle and 100 per quadrilateral.
inline constexpr int kMaxOrderBreak = 4;
inline constexpr int kSonColsTri = 55;
inline constexpr int kSonColsQuad = 100;

// The interactive refinement menu (keyword REFINE): REFINE, REFINEH, REFINEV, REF-GLO,
// REF-LIST and ENRICH commands from the card reader until END. Every visit opens
// "files/pref_input" on unit 16 (created when missing).
void mesh();

// The cards of REFINE's menu (mesh): REFINE,NEL REFINEH,NEL REFINEV,NEL (NEL an integer from 1
// to MAXELES, the size of the element table files/input gives: the range is the run's), REF-GLO,
// REF-LIST, ENRICH,NEL,ORDER (ORDER 1 to 99), END (which holds its card alone: end_card()), and
// "@", which switches between files/debug and the terminal (what follows it is not read). A card
// holding more than its command takes is refused with " *** TOO MANY FIELDS FOR REFINE: 2 ***".
// Reached by the keyword loop's card REFINE; its cards come from files/debug until an "@".
std::span<const ffld::CardShape> refine_cards();

// The stand-alone driver of the menu, which nothing in the program calls: asks the kind of
// window ("1-B&W" to "5-Color256", the window kinds 2 to 6 of initwin) and starts the
// graphics, creates the piece lists of graphmod (a failure: "GRAPH:", "sth NOT allocated i1-6
// = " with the six statuses, status 1), runs mesh and releases the lists. Another kind ends the
// run with status 1.
void mesh_call();

// Where mesh_call lets a test in (run state; tests reset the block): fail_allocation 1 to 6
// makes the creation of IGTRCU, IGTRNO, IGTR, IGSTR, RGTRZ or RGTR fail; before_menu, when set,
// runs once the lists are created, just before the menu.
struct MeshCallHooks {
    int fail_allocation = 0;
    std::function<void()> before_menu;
};
inline MeshCallHooks mesh_call_hooks;

// The menu's list of elements (REF-GLO, REF-LIST) and the orders of an element, kept between
// visits.
inline constexpr int kMeshListSize = 20000;
struct Cmeshlist {
    rt::Vec1<int> LIST = rt::Vec1<int>(kMeshListSize);
    rt::Arr1<int, 5> NORDER;
};
inline Cmeshlist cmeshlist;

// ---- Room for a refinement step ---------------------------------------------------------------

// A refinement step (a menu command, the breaks of an adaptive step) either completes or leaves
// the mesh and its solution as they were: the tables are checked before it starts, and a step
// that still runs out of element records (MAXELES) or node slots (MAXNODS) half way is undone.
// While a step runs (GUARDS > 0), the breaks and nodgen report a full table by throwing
// NoRoom instead of ending the run. Run state; tests reset the block.
// A step refused for room runs again on tables large enough (TRIAL), to say the sizes that
// would do; PEAK_NODES is the most nodes in use at once, which nodgen keeps.
struct Crefroom {
    int GUARDS = 0;
    bool TRIAL = false;
    int PEAK_NODES = 0;
};
inline Crefroom crefroom;

// While it lives, a full table throws NoRoom rather than ending the run; it ends the guard
// however the guarded work ends.
struct RoomGuard {
    RoomGuard() { ++crefroom.GUARDS; }
    ~RoomGuard() { --crefroom.GUARDS; }
    RoomGuard(const RoomGuard&) = delete;
    RoomGuard& operator=(const RoomGuard&) = delete;
};

struct NoRoom {
    const char* table;    // "MAXELES" or "MAXNODS"
    std::string message;  // the message of the routine that found the table full
};

// A full table met by a break or by nodgen: throws NoRoom inside a step, else writes MESSAGE
// and ends the run.
[[noreturn]] void no_room(const char* table, const std::string& message);

// Free element records and free node slots of the mesh tables.
int free_elements();
int free_nodes();

// Runs STEP as one refinement step of WHO ("MESH", "ADAPT", ...) that needs at least NEED_ELEMS
// element records. Too few free records refuse it before it starts; a table that fills during
// it restores the mesh and the solution. Either refusal writes a message naming MAXELES or
// MAXNODS with the sizes that would do, tells the loop that the command was not done
// (not_done) and returns false.
bool refinement_step(std::string_view WHO, int NEED_ELEMS, const std::function<void()>& STEP);

// A line that a refinement step writes of its own work (the element it breaks); not written
// while the step runs again to measure the tables it needs.
void step_line(const std::string& LINE);

// Element records that breaking active element NEL takes at least (REFINE: 4 for a triangle,
// 6 for a quadrilateral; a one-way break of a quadrilateral: 2).
int records_of_break(int NEL, bool one_way = false);

// ---- Refinement under the 1-irregularity rule --------------------------------------------------

// Breaks the active element NEL isotropically (a triangle into four, a quadrilateral into four
// quarters), after every larger neighbour in its way, and applies the minimum rule to the new
// sons. A chain of more than 10 pending elements: "refine: ii TOO SHORT !!" and the run stops.
// An element to break with an order above 4 is refused with a message; the request is
// abandoned, breaks made before stay.
void refine4(int NEL);
// The same with a refinement kind for a quadrilateral: NREF 1 horizontal, 2 vertical (another
// kind: "ERROR IN REFINE: nref = " and nothing is broken). Larger neighbours are broken only
// in the direction that cuts the side facing the element.
void refine(int NEL, int NREF);

// ---- Order change under the minimum rule ------------------------------------------------------

// Gives the active element NEL the order NEWP (triangle: p in 1..4; quadrilateral: the code
// 10 NEWPH + NEWPV, both digits in 1..4) under the minimum rule: a shared side takes the
// smallest order seen from it (a larger neighbour's side is changed first), a boundary side
// and the middle node take NEWP. A request outside the orders: "enrich: WRONG INPUT...", a line
// with the orders allowed and, where the terminal is typed at, a pause; the mesh unchanged (a
// script's refused request makes the run end with status 1).
void enrich(int NEL, int NEWP);
// The lines that refuse the order NEWP of element NEL (enrich's "WRONG INPUT" line and the
// orders allowed), or none when enrich takes it.
std::vector<std::string> enrich_refusal(int NEL, int NEWP);
// Give the active triangle (4 orders) or quadrilateral (5, the last a code) NEL the orders
// NORDNEW: geometry and solution carried over, Dirichlet sides reset, the changed mid-side
// nodes and the middle node re-created, the elements across a changed side updated. A
// constrained side must keep its order.
void modordt(int NEL, rt::fvec<const int> NORDNEW);
void modordq(int NEL, rt::fvec<const int> NORDNEW);

// ZDOFNEW (MAXEQNS rows, node order) at the orders NORDNEW from ZDOFOLD at NORDOLD, element
// NEL (only its type is read): every entry both orders have keeps its value, new entries are
// zero. Group by group inside each node. A side order below 1, a quadrilateral middle digit
// below 1, or a rise in one direction with a fall in the other end the run.
void inidof1(int NEL, rt::fvec<const int> NORDOLD, rt::fvec<const int> NORDNEW, int MAXEQNS,
             rt::fmat<const std::complex<double>> ZDOFOLD, rt::fmat<std::complex<double>> ZDOFNEW);

// ---- Node records ----------------------------------------------------------------------------

// Creates a node in the head slot of the free node chain and returns its number in NOD: the
// record gets TYPE ("vert", "msid", "mdlt" or "mdlq"), the order NORDER ("mdlq": ph * 10 + pv)
// and the boundary flag NBCOND; coord receives rows 1..NDIMEN of the first NDOFG columns of
// XNOD (3 rows) and zdofs the first NDOF columns of ZDOF (MAXEQNS rows). While the chain runs in slot order the nodes come out as 1, 2, 3, ...
// An empty chain ("ERROR IN NODGEN! NO ROOM FOR A NEW NODE!!!"), another type ("ERROR IN
// NODGEN!!! Type = ") or arrays that cannot be allocated end the run. Traced while its own
// switch or the switch MELMCON3 is 1.
void nodgen(std::string_view TYPE, int NBCOND, int NORDER, rt::fmat<const double> XNOD,
            rt::fmat<const std::complex<double>> ZDOF, int& NOD);

// Gives node NOD the type TYPE ("msid", "mdlt" or "mdlq") and the order NORDER, with new
// arrays sized for them holding the first NDOFG columns of XNOD (rows 1..NDIMEN) and the first
// NDOF columns of ZDOF; its boundary flag stays. The new arrays are filled before the old
// ones are released, so XNOD and ZDOF may even be views of the node's own arrays. Another
// type ("ERROR IN NODMOD!!! Type = "), a number that is no node in use, or arrays that cannot
// be allocated end the run.
void nodmod(std::string_view TYPE, int NOD, int NORDER, rt::fmat<const double> XNOD,
            rt::fmat<const std::complex<double>> ZDOF);

// Gives node NOD back: its arrays are released, its slot becomes the head of the free chain
// (so the next nodgen returns NOD); NRNODS is not lowered. A number that is no node in use
// ends the run (deleting a free slot twice would loop the free chain).
void noddel(int NOD);

// ---- Element vectors -----------------------------------------------------------------------

// Converts row 1 of ZDOF from field-blocked order into node order, in place, for a triangle
// with orders NORDER(1..4) (reordtem) or a quadrilateral with NORDER(1..5) (reordqem; the
// middle code ph * 10 + pv). Other rows and the columns past the element's count are not
// touched. Counts that disagree with celndofem are reported (two lines and a pause); orders
// past the supported maxima end the run.
void reordtem(rt::fvec<const int> NORDER, rt::fmat<std::complex<double>> ZDOF);
void reordqem(rt::fvec<const int> NORDER, rt::fmat<std::complex<double>> ZDOF);
// The same as reordqem for a quadrilateral vector of reals. More than 100 entries: the
// message "REORD: nrdofE,nrdofP,nrdof=" and a pause, and the vector comes back unconverted.
void reordem(rt::fvec<const int> NORDER, rt::fmat<double> DOF);

// Copies the values of the local node NODE of a triangle (cpdoft, nodes 1..7) or a
// quadrilateral (cpdofq, nodes 1..9) with orders NORDER from the element vectors XNOD (NROWG
// rows) and ZSOL (MAXEQNS rows, node order) into XNODA and ZSOLA from column 1 (a vertex: into
// column NODE). A mid-side node with NORIENT = -1 is converted to the opposite direction:
// E1 -> -E2, E2 -> -E1, E(k+2) -> (-1)^k E(k+2), P(j) and geometry column j -> (-1)^(j+1) times
// themselves. A NODE outside the element ("cpdoft: ERROR !! Node = ", "cpdofq: ERROR !! Node
// = ") and, for cpdoft, a side of negative order end the run.
void cpdoft(rt::fvec<const int> NORDER, int NODE, int NORIENT, rt::fmat<const double> XNOD, int NROWG,
            rt::fmat<const std::complex<double>> ZSOL, int MAXEQNS, rt::fmat<double> XNODA,
            rt::fmat<std::complex<double>> ZSOLA);
void cpdofq(rt::fvec<const int> NORDER, int NODE, int NORIENT, rt::fmat<const double> XNOD, int NROWG,
            rt::fmat<const std::complex<double>> ZSOL, int MAXEQNS, rt::fmat<double> XNODA,
            rt::fmat<std::complex<double>> ZSOLA);

// ---- Geometry of new and changed nodes -------------------------------------------------------

// The geometry vectors XNODS(NROWG, kSonColsTri, 4) and orders NORDERS(4, 4) of the four sons
// of triangle NEL with orders NORDER (middle order the largest, at most kMaxOrderBreak) and
// geometry vector XNOD. NVERT(j) = 0: the midpoint of side j becomes a node of its own and it
// and the half sides come from the figure map; otherwise they are constrained, interpolated
// from the father's side. Interior sides and middle nodes come from the figure map. The fifth
// argument is not read. A middle order below a side order: "inicor4: INCONSISTENCY !!".
void inicor4(int NEL, rt::fvec<const int> NORDER, int NROWG, rt::fmat<const double> XNOD, rt::fvec<const int> unused,
             rt::fvec<const int> NVERT, rt::fmat<int> NORDERS, rt::farr3<double> XNODS);

// The same for the two sons of quadrilateral NEL broken horizontally (KIND 1: the cut joins
// the midpoints of sides 4 and 2) or vertically (KIND 2: sides 1 and 3): XNODS(NROWG,
// kSonColsQuad, 2), NORDERS(5, 2). Only the cut sides' NVERT entries are read. A new vertex on
// an unconstrained side of an element in a triangle figure: "Error in inicor2, lab = ".
void inicor2(int NEL, rt::fvec<const int> NORDER, int NROWG, rt::fmat<const double> XNOD, rt::fvec<const int> unused,
             rt::fvec<const int> NVERT, int KIND, rt::fmat<int> NORDERS, rt::farr3<double> XNODS);

// The geometry vector XNODNEW of element NEL at the orders NORDNEW from XNODOLD at NORDOLD:
// vertices and unchanged sides are copied, changed sides and the middle node projected from
// the figure map. NEL neither a triangle nor a quadrilateral: "inicor1: ERROR !!
// ELEMS(Nel)%type = " and XNODNEW is not written.
void inicor1(int NEL, rt::fvec<const int> NORDOLD, rt::fvec<const int> NORDNEW, int NROWG,
             rt::fmat<const double> XNODOLD, rt::fmat<double> XNODNEW);

// ---- Solution of new nodes after a break -----------------------------------------------------

// The solution vectors ZSOLS(MAXEQNS, kSonColsTri, 4) and orders NORDERS(4, 4) of the four
// sons of a triangle with orders NORDER and solution vector ZSOL (node order): the E entries
// reproduce the father's field, every P entry of a son is 0. A middle order below a side
// order, or an order outside 1..kMaxOrderBreak: "inidof4: WRONG INPUT !! Norder = ".
void inidof4(rt::fvec<const int> NORDER, int MAXEQNS, rt::fmat<const std::complex<double>> ZSOL, rt::fmat<int> NORDERS,
             rt::farr3<std::complex<double>> ZSOLS);

// The same for the two sons of a quadrilateral broken horizontally (inidof2_h) or vertically
// (inidof2_v): ZSOLS(MAXEQNS, kSonColsQuad, 2), NORDERS(5, 2). The father's kept vertices and
// whole side carry their values, the P entries of the new nodes are 0.
void inidof2_h(rt::fvec<const int> NORDER, int MAXEQNS, rt::fmat<const std::complex<double>> ZSOL,
               rt::fmat<int> NORDERS, rt::farr3<std::complex<double>> ZSOLS);
void inidof2_v(rt::fvec<const int> NORDER, int MAXEQNS, rt::fmat<const std::complex<double>> ZSOL,
               rt::fmat<int> NORDERS, rt::farr3<std::complex<double>> ZSOLS);

}  // namespace narvel

namespace narvel {

// ---- Element update after a neighbour change -------------------------------------------------

// Brings the mid-side nodes that the active triangle (updatet) or quadrilateral (updateq) NEL
// owns and its middle node up to date: their geometry is projected afresh from the figure map
// and their solution written back from the element's gathered solution; vertices, constrained
// sides and every node's order are left alone. A figure kind other than 1 or 2: "updatet:
// ERROR !! nick = " / "updateq: ERROR !! nick = " and the run stops.
void updatet(int NEL);
void updateq(int NEL);

// ---- Neighbour bookkeeping after a break -----------------------------------------------------

// Points the elements across side NSIDE of the broken element NEL (their side S) at the sons
// SON1 (first half) and SON2 (second half); both the same for a side that was not cut.
// A neighbour family the refinement kinds cannot produce: "update_neig_info: INCONSISTENCY n !!".
void updneig_info(int NEL, int NSIDE, int S, int SON1, int SON2);

// Hands the new vertex NVERT and half-side nodes MSID1, MSID2 of a side of NEL to the smaller
// neighbours NEIG1, NEIG2 across it (their side NEIGSID), converts the interior edges that end
// at the new vertex where their direction changes, and updates the neighbours. A neighbour
// that is neither triangle nor quadrilateral: "update_neig: WRONG ELEMENT TYPE !".
void update_neig(int NEL, int NVERT, int MSID1, int MSID2, int NEIG1, int NEIG2, int NEIGSID);

// Converts the values of mid-side node NOD ("msid"; other types are left alone) to the opposite
// edge direction, in place.
void chnodor(std::string_view TYPE, int NOD);

// ---- Breaks ----------------------------------------------------------------------------------

// Breaks the active triangle NEL into four. A constrained vertex: the refusal on "files/output",
// a pause, and nothing changes.
void breakt4(int NEL);

// Breaks the active quadrilateral NEL into two, horizontally (KIND 1) or vertically (KIND 2).
void breakq2(int NEL, int KIND);
inline void breakq2_h(int NEL) { breakq2(NEL, 1); }
inline void breakq2_v(int NEL) { breakq2(NEL, 2); }

}  // namespace narvel
